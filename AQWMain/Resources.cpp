// The resources of AQWMain.exe: its icon and its string table.
#include <qwresource.h>

#include "resource.h"

QW_ICONTABLE({IDR_MAINFRAME, "AQWMain"});

QW_STRINGTABLE({IDS_CAPTION, "Утилита ARVENTO Quellwatt"},
               {IDS_NOT_SUPPORTED_OS,
                "Утилита ARVENTO Quellwatt несовместима с данной версией Windows."},
               {IDS_ALREADY_RUNNING, "Утилита ARVENTO Quellwatt уже запущена."},
               {IDS_PEAK_SHIFT_REFUSED,
                "В режимах пиковых нагрузок \"Батарея не заряжена\" или \"Питание от сети "
                "отключено\" профиль изменить НЕЛЬЗЯ.  "},
               {IDS_NO_COMMON_MODULES,
                "Общие модули ARVENTO не загружены корректно. Утилитой "
                "ARVENTO Quellwatt пользоваться нельзя."});
