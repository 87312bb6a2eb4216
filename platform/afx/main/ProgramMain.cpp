// The entry of a program built on the framework: its application object
// (`CMyApp theApp;`) runs through AfxWinMain, whose result is the exit code.
#include <afxwin.h>

#include "CommandLine.h"

int main(int argc, char** argv) {
    std::string commandLine = qw::afx::JoinArguments({argv + (argc > 0 ? 1 : 0), argv + argc});
    return AfxWinMain(GetModuleHandleA(nullptr), HINSTANCE(), commandLine.data(), SW_SHOWDEFAULT);
}
