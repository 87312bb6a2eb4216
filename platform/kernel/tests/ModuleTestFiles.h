// Where the module tests find their libraries, and files they place elsewhere.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/WinPath.h"

namespace qw::test {

// The test program's folder (build/tests), which holds QwModTestA.dll and QwModTestB.dll.
inline std::filesystem::path ProgramFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

inline std::string WindowsPathOf(const std::filesystem::path& host) {
    return paths::ToWindows(host);
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A copy of a test library under another name and folder.
inline void CopyLibrary(const std::string& library, const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(ProgramFolder() / library, to);
}

}  // namespace qw::test
