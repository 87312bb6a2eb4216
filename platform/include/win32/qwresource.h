// A module's string and icon resources. On Windows they are compiled into the module's
// file; here a module declares its tables in one of its own sources:
//
//     QW_STRINGTABLE({IDS_CAPTION, "Утилита ARVENTO Quellwatt"}, {IDS_OTHER, "..."});
//     QW_ICONTABLE({IDR_MAINFRAME, "AQWMain"});
//
// and LoadStringA and LoadIconA find them by the module's handle (the tables lie in the
// module's data). Texts are written in UTF-8 and come out in the machine's ANSI code
// page. An icon has no pixels here: its number and its name are what a person can see
// of it (the notification area shows them).
#pragma once

#include <initializer_list>

#include "wintypes.h"

namespace qw::resources {

struct StringEntry {
    UINT uID;
    const char* pszUtf8;
};

class StringTable {
public:
    StringTable(std::initializer_list<StringEntry> entries);
    ~StringTable();
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;
};

struct IconEntry {
    WORD wID;
    const char* pszNameUtf8;
};

class IconTable {
public:
    IconTable(std::initializer_list<IconEntry> entries);
    ~IconTable();  // the module's icons loaded by LoadIconA go with it
    IconTable(const IconTable&) = delete;
    IconTable& operator=(const IconTable&) = delete;
};

}  // namespace qw::resources

#define QW_ICONTABLE(...)                                        \
    static const ::qw::resources::IconTable qwModuleIconTable_ { \
        __VA_ARGS__                                              \
    }

#define QW_STRINGTABLE(...)                                          \
    static const ::qw::resources::StringTable qwModuleStringTable_ { \
        __VA_ARGS__                                                  \
    }
