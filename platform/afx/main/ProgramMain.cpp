// The entry of a program built on the framework: its application object
// (`CMyApp theApp;`) runs through AfxWinMain, whose result is the exit code.
#include <afxwin.h>

#include "CommandTail.h"

int main() {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    int show = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : SW_SHOWDEFAULT;
    return AfxWinMain(GetModuleHandleA(nullptr), HINSTANCE(),
                      qw::afx::CommandTail(GetCommandLineA()), show);
}
