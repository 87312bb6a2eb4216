// ShellExecuteA and ShellExecuteW for the "open" verb on programs. The program is found as
// kernel/ProgramSearch.h describes for the shell; its command line is its quoted Windows
// path followed by the parameters, which reach it split into argv by the C runtime's rules:
// nothing is ever handed to a command interpreter.
#include <errhandlingapi.h>
#include <shellapi.h>
#include <winerror.h>

#include <string>

#include "kernel/CodePage.h"
#include "kernel/ProcessSpawn.h"
#include "kernel/ProgramFile.h"
#include "kernel/ProgramSearch.h"

using namespace qw;

namespace {

// What ShellExecute returns on success: any value above 32.
const HINSTANCE kSuccess(42);

HINSTANCE Result(DWORD code) {
    SetLastError(code);
    return HINSTANCE(code);
}

bool IsProgramName(const std::string& path) {
    size_t dot = path.find_last_of(".\\");
    if (dot == std::string::npos || path[dot] != '.') return false;
    std::string extension = path.substr(dot);
    return codepage::EqualNoCaseAnsi(extension, ".exe") ||
           codepage::EqualNoCaseAnsi(extension, ".com");
}

HINSTANCE Execute(LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show) {
    if (verb != nullptr && verb[0] != '\0' && !codepage::EqualNoCaseAnsi(verb, "open"))
        return Result(SE_ERR_NOASSOC);  // no other verb is registered for anything
    if (file == nullptr || file[0] == '\0') return Result(ERROR_FILE_NOT_FOUND);
    programs::Found program;
    DWORD error = 0;
    std::string folder = directory != nullptr ? directory : "";
    if (!programs::ForShell(file, folder, &program, &error))
        return Result(error == ERROR_PATH_NOT_FOUND  ? SE_ERR_PNF
                      : error == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED
                                                     : SE_ERR_FNF);
    // Documents would open through their file type's association; none is registered.
    if (!IsProgramName(program.windows)) return Result(SE_ERR_NOASSOC);
    DWORD check = programs::CheckProgram(program.host);
    if (check != ERROR_SUCCESS)
        return Result(check == ERROR_ACCESS_DENIED ? SE_ERR_ACCESSDENIED : ERROR_BAD_FORMAT);

    processes::SpawnRequest request;
    request.program = program.host;
    request.commandLine = "\"" + program.windows + "\"";
    if (parameters != nullptr && parameters[0] != '\0')
        request.commandLine += std::string(" ") + parameters;
    if (!folder.empty()) {
        std::filesystem::path host;
        if (!processes::ResolveDirectory(folder, &host, &error)) return Result(SE_ERR_PNF);
        request.directory = host;
    }
    request.startup.flags = 0x1;  // STARTF_USESHOWWINDOW
    request.startup.showWindow = static_cast<WORD>(show);
    if (!processes::Spawn(request, &error))
        return Result(error == ERROR_NOT_ENOUGH_MEMORY ? SE_ERR_OOM : error);
    return kSuccess;
}

std::string Narrow(LPCWSTR text, bool* ok) {
    if (text == nullptr) return {};
    std::u16string_view view(text);
    bool converted = true;
    std::string out = codepage::WideToAnsi(view, &converted);
    if (!converted) *ok = false;
    return out;
}

}  // namespace

HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                               LPCSTR lpDirectory, INT nShowCmd) {
    (void)hwnd;  // the owner of error dialogs, which the stand-in never shows
    return Execute(lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd);
}

HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                               LPCWSTR lpDirectory, INT nShowCmd) {
    (void)hwnd;
    // The ANSI calls underneath take the machine's code page; text outside it cannot name
    // anything there.
    bool ok = true;
    std::string verb = Narrow(lpOperation, &ok);
    std::string file = Narrow(lpFile, &ok);
    std::string parameters = Narrow(lpParameters, &ok);
    std::string directory = Narrow(lpDirectory, &ok);
    if (!ok) return Result(ERROR_FILE_NOT_FOUND);
    return Execute(lpOperation != nullptr ? verb.c_str() : nullptr,
                   lpFile != nullptr ? file.c_str() : nullptr,
                   lpParameters != nullptr ? parameters.c_str() : nullptr,
                   lpDirectory != nullptr ? directory.c_str() : nullptr, nShowCmd);
}
