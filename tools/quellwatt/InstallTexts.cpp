#include "InstallTexts.h"

namespace qw::cli {
namespace {

const std::vector<Caption> kRussian = {
    {"Power Schemes", "Схемы управления питанием"},
    {"Advanced", "Дополнительно"},
    {"Alarms", "Сигналы"},
    {"Hibernate", "Спящий режим"},
    {"Save Scheme", "Сохранение схемы"},
    {"Delete", "&Удалить"},
    {"Show icon", "&Всегда отображать значок на панели задач"},
    {"Save OK", "OK"},
    {"Save As Edit", "Сохранить данную схему управления питанием как:"},
    {"Enable Hibernation", "&Разрешить использование спящего режима"},
};

const std::vector<Caption> kEnglish = {
    {"Power Schemes", "Power Schemes"},
    {"Advanced", "Advanced"},
    {"Alarms", "Alarms"},
    {"Hibernate", "Hibernate"},
    {"Save Scheme", "Save Scheme"},
    {"Delete", "&Delete"},
    {"Show icon", "&Always show icon on the taskbar"},
    {"Save OK", "OK"},
    {"Save As Edit", "Save this power scheme as:"},
    {"Enable Hibernation", "Enable &hibernation"},
};

const char* const kTopics[] = {
    "Утилита ARVENTO Quellwatt",
    "Базовые настройки: яркость экрана, быстродействие процессора, способ охлаждения",
    "Отключение монитора и жесткого диска, ждущий и спящий режимы",
    "Установочные действия: кнопки, крышка, сигналы батареи",
    "Настройка профилей: создание, копирование, удаление",
    "Мастер создания профиля",
    "Программа, включающая профиль",
    "Импорт и экспорт настроек",
    "Параметры установки",
};

std::string Topics(const char* variant, const char* machine, bool processor) {
    std::string text = std::string("Справка утилиты ARVENTO Quellwatt (") + variant + ": " +
                       machine + ")\r\n\r\nРазделы:\r\n";
    for (const char* topic : kTopics) {
        std::string t = topic;
        // Without processor control the topic speaks of the screen and cooling only.
        if (!processor && t.rfind("Базовые", 0) == 0)
            t = "Базовые настройки: яркость экрана, способ охлаждения";
        text += "  " + t + "\r\n";
    }
    return text;
}

}  // namespace

const std::vector<Caption>& PowerOptionsCaptions(const std::string& language) {
    // No Japanese texts are kept here yet; the English dialog texts stand in.
    return language == "ru" ? kRussian : kEnglish;
}

std::vector<HelpFile> HelpFiles() {
    return {
        {"AVidOzae_B.chm", Topics("B", "процессор с несколькими уровнями быстродействия", true)},
        {"AVidOzae_C.chm", Topics("C", "без управления процессором", false)},
        {"AVidOzae_P.chm", Topics("P", "процессор с четырьмя уровнями быстродействия", true)},
    };
}

}  // namespace qw::cli
