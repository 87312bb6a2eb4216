// A module's string resources. On Windows they are compiled into the module's file;
// here a module declares its table in one of its own sources:
//
//     QW_STRINGTABLE({IDS_CAPTION, "Утилита ARVENTO Quellwatt"}, {IDS_OTHER, "..."});
//
// and LoadStringA finds it by the module's handle (the table lies in the module's
// data). Texts are written in UTF-8 and come out in the machine's ANSI code page.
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

}  // namespace qw::resources

#define QW_STRINGTABLE(...)                                          \
    static const ::qw::resources::StringTable qwModuleStringTable_ { \
        __VA_ARGS__                                                  \
    }
