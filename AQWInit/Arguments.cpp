#include "Arguments.h"

#include <fileapi.h>
#include <processthreadsapi.h>
#include <stringapiset.h>
#include <wintypes.h>

#include <cctype>
#include <cstring>

namespace {

// The shell's rules for a command line: blanks separate; quotes group; 2n backslashes
// before a quote give n and the quote groups, 2n+1 give n and a literal quote; the
// program's name ends at the first blank outside quotes and keeps its backslashes.
std::vector<std::u16string> Split(const char16_t* p) {
    std::vector<std::u16string> args;
    if (p == nullptr) return args;
    std::u16string program;
    bool quoted = false;
    for (; *p && (quoted || (*p != u' ' && *p != u'\t')); ++p) {
        if (*p == u'"')
            quoted = !quoted;
        else
            program += *p;
    }
    args.push_back(program);
    for (;;) {
        while (*p == u' ' || *p == u'\t') ++p;
        if (!*p) break;
        std::u16string arg;
        quoted = false;
        while (*p && (quoted || (*p != u' ' && *p != u'\t'))) {
            size_t slashes = 0;
            while (*p == u'\\') ++slashes, ++p;
            if (*p == u'"') {
                arg.append(slashes / 2, u'\\');
                if (slashes % 2) {
                    arg += u'"';
                } else if (quoted && p[1] == u'"') {
                    arg += u'"';
                    ++p;
                } else {
                    quoted = !quoted;
                }
                ++p;
            } else {
                arg.append(slashes, u'\\');
                if (*p && (quoted || (*p != u' ' && *p != u'\t'))) arg += *p++;
            }
        }
        args.push_back(arg);
    }
    return args;
}

bool IsSwitch(const std::string& arg, char letter) {
    return arg.size() == 2 && (arg[0] == '/' || arg[0] == '-') &&
           (arg[1] == letter || arg[1] == letter - 'A' + 'a');
}

}  // namespace

ResultCode ReadArguments(std::vector<std::string>* pArgs) {
    pArgs->clear();
    for (const std::u16string& wide : Split(reinterpret_cast<const char16_t*>(GetCommandLineW()))) {
        // The ANSI code page, not the OEM one: the path of "/D" goes into the registry, where
        // every program reads texts as ANSI; an OEM path would come out as other letters.
        BOOL bDefault = FALSE;
        int nSize = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.c_str()), -1,
                                        nullptr, 0, nullptr, &bDefault);
        if (nSize <= 0) return RESULT_INVALID_PARAMETER;
        std::string arg(nSize, '\0');
        WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.c_str()), -1, arg.data(),
                            nSize, nullptr, &bDefault);
        // A character the code page lacks would become another name: refuse it.
        if (bDefault) return RESULT_INVALID_PARAMETER;
        arg.resize(nSize - 1);
        pArgs->push_back(arg);
    }
    return RESULT_SUCCESS;
}

ResultCode ParseSilent(const std::vector<std::string>& args, bool* pbSilent) {
    *pbSilent = false;
    for (const std::string& arg : args) {
        if (!IsSwitch(arg, 'S')) continue;
        if (*pbSilent) return RESULT_INVALID_PARAMETER;
        *pbSilent = true;
    }
    return RESULT_SUCCESS;
}

bool IsValidProgramPath(const std::string& path) {
    if (path.empty() || path.size() >= MAX_PATH) return false;
    // Drive "X:", then a directory that ends in a backslash, a name and ".ext".
    if (path.size() < 3 || path[1] != ':' || !std::isalpha(static_cast<unsigned char>(path[0])))
        return false;
    size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos || slash < 2) return false;
    std::string directory = path.substr(2, slash - 1);
    std::string file = path.substr(slash + 1);
    size_t dot = file.rfind('.');
    if (directory.empty() || dot == std::string::npos || dot == 0 || dot + 1 == file.size())
        return false;
    return true;
}

std::string LongForm(const std::string& path) {
    char szLong[MAX_PATH];
    DWORD dwLength = GetLongPathNameA(path.c_str(), szLong, sizeof(szLong));
    if (dwLength == 0 || dwLength >= sizeof(szLong)) return path;
    return std::string(szLong, dwLength);
}

ResultCode ParseLink(const std::vector<std::string>& args, std::string* pPath) {
    pPath->clear();
    bool bGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!IsSwitch(args[i], 'D')) continue;
        if (bGiven || i + 1 >= args.size()) return RESULT_INVALID_PARAMETER;
        bGiven = true;
        std::string path = LongForm(args[++i]);
        if (!IsValidProgramPath(path)) return RESULT_INVALID_PARAMETER;
        *pPath = path;
    }
    return RESULT_SUCCESS;
}

ResultCode ParseEnergyStar(const std::vector<std::string>& args, bool* pbGiven, int* pnMinutes) {
    *pbGiven = false;
    *pnMinutes = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (!IsSwitch(args[i], 'E')) continue;
        if (*pbGiven || i + 1 >= args.size()) return RESULT_INVALID_PARAMETER;
        const std::string& value = args[++i];
        if (value != "0" && value != "15" && value != "30") return RESULT_INVALID_PARAMETER;
        *pbGiven = true;
        *pnMinutes = std::stoi(value);
    }
    return RESULT_SUCCESS;
}
