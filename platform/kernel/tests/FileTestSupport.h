// Small helpers for the file tests: a fresh machine with files on its C: drive.
#pragma once

#include <errhandlingapi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kernel/CodePage.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw::test {

class DriveC : public ::testing::Test {
protected:
    // Makes a file below drive_c ("WINDOWS/a.txt", UTF-8 names) with the text.
    std::filesystem::path Put(const std::string& relative, const std::string& text = "") {
        std::filesystem::path p = machine_.DriveC() / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    std::filesystem::path Folder(const std::string& relative) {
        std::filesystem::path p = machine_.DriveC() / relative;
        std::filesystem::create_directories(p);
        return p;
    }
    std::string Read(const std::string& relative) {
        std::ifstream in(machine_.DriveC() / relative, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& relative) {
        return std::filesystem::exists(machine_.DriveC() / relative);
    }
    // A Windows path written in UTF-8, as the program's ANSI text.
    static std::string Ansi(const std::string& utf8) { return codepage::Utf8ToAnsi(utf8); }

    TestMachine machine_;
};

}  // namespace qw::test
