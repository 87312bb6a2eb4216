// The process's copy of what it learnt from the desktop's atom table: atoms
// never change while a desktop runs, so a name is asked for once.
#pragma once

#include <windef.h>

#include <string>

namespace qw::desktop::atoms {

// The atom of `name` (registered if new); 0 with the last error set.
UINT Add(const std::string& name);
// The name of an atom; false with the last error set.
bool Name(UINT atom, std::string* name);
// A class or atom argument (a string, or an atom in the low word) as a name.
bool ClassName(LPCSTR nameOrAtom, std::string* name);

}  // namespace qw::desktop::atoms
