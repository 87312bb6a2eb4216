// The standard controls' window classes, registered in each process on first need
// (desktop/client/SystemClasses.h).
#pragma once

namespace qw::user::controls {

void RegisterButtonClass();     // "Button"
void RegisterStaticClass();     // "Static"
void RegisterEditClass();       // "Edit"
void RegisterListBoxClass();    // "ListBox" and "ComboLBox"
void RegisterComboBoxClass();   // "ComboBox"
void RegisterScrollBarClass();  // "ScrollBar"

}  // namespace qw::user::controls
