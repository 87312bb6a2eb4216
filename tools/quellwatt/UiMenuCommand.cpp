// quellwatt ui menu --text TEXT|--id N: choose an item of the open popup menu as a
// person would, by moving onto it and clicking, through a submenu when it lies in one.
// The menu's windows tell where an item is (user/MenuQuery.h).
#include <errhandlingapi.h>
#include <synchapi.h>
#include <winuser.h>

#include <iostream>

#include "Command.h"
#include "DesktopVerbs.h"
#include "UiMenu.h"
#include "desktop/client/InputScript.h"
#include "kernel/CodePage.h"
#include "user/MenuQuery.h"

namespace qw::cli::ui {

const char kMenuUsage[] =
    "ui menu --text TEXT|--id N\tchoose the item of the open popup menu with that text "
    "(without \"&\") or command id: move onto it and click, opening its submenus on the way";

namespace {

constexpr int kLevels = 8;             // submenus followed at most
constexpr int kOpenWaits = 2000;       // 1 ms each: a submenu opens on the menu's own thread
constexpr UINT kAnswerTimeout = 5000;  // ms

struct Query {
    ULONG_PTR kind;
    std::string data;
};

// Where to click for the item, as the menu answers; 0 when it has none.
DWORD Ask(HWND menu, const Query& query) {
    COPYDATASTRUCT cds{query.kind, static_cast<DWORD>(query.data.size()),
                       const_cast<char*>(query.data.data())};
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(menu, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), SMTO_ABORTIFHUNG,
                             kAnswerTimeout, &answer))
        throw Failure("the menu did not answer (error " + std::to_string(GetLastError()) + ")");
    return static_cast<DWORD>(answer);
}

// The mouse moved onto `screen` and clicked there: posted to the menu window in its
// client coordinates, as the capture window gets them (the menu maps them to the
// screen). Where the desktop takes injected input, this is a click at the point.
void ClickAt(HWND menu, POINT screen) {
    (void)menu;
    if (!desktop::script::Click(screen.x, screen.y)) throw Failure("the click did not land");
}

Query Parse(const std::vector<std::string>& args) {
    if (args.size() != 2) throw UsageError("ui menu takes --text TEXT or --id N");
    if (args[0] == "--text") return Query{user::menu::kFindByText, codepage::Utf8ToAnsi(args[1])};
    if (args[0] != "--id") throw UsageError("ui menu takes --text TEXT or --id N");
    size_t used = 0;
    unsigned long id = 0;
    try {
        id = std::stoul(args[1], &used, 0);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != args[1].size() || id > 0xFFFF) throw UsageError("--id wants a number 0..65535");
    DWORD value = static_cast<DWORD>(id);
    return Query{user::menu::kFindById, std::string(reinterpret_cast<char*>(&value), sizeof value)};
}

}  // namespace

int Menu(const std::vector<std::string>& args, const Options& options) {
    Query query = Parse(args);
    RequireRunningDesktop();
    HWND menu = FindWindowA("#32768", nullptr);
    if (!menu) throw Failure("no menu is open");
    DWORD answer = Ask(menu, query);
    for (int level = 0; level < kLevels; ++level) {
        if (answer == 0) throw Failure("the open menu has no item " + args[0] + " " + args[1]);
        POINT at = user::menu::QueryPoint(answer);
        ClickAt(menu, at);
        if (!(answer & user::menu::kOpensSubmenu)) {
            if (options.json)
                std::cout << "{\"x\":" << at.x << ",\"y\":" << at.y << "}\n";
            else
                std::cout << "clicked " << at.x << "," << at.y << "\n";
            return kOk;
        }
        // The click opens the submenu once the menu's thread took it; until then the
        // menu answers as before.
        DWORD next = answer;
        for (int wait = 0; wait < kOpenWaits && next == answer; ++wait) {
            Sleep(1);
            next = Ask(menu, query);
        }
        if (next == answer) throw Failure("the submenu did not open");
        answer = next;
    }
    throw Failure("the item lies deeper than " + std::to_string(kLevels) + " submenus");
}

}  // namespace qw::cli::ui
