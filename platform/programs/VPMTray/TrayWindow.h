// VPMTray.exe without a command: the profile manager's tray window (TrayWindow.cpp).
#pragma once

#include <string>

// Runs until the window closes; the exit status.
int RunTray(const std::u16string& key);
