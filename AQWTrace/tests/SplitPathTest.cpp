#include <gtest/gtest.h>

#include <string>

#include "AQWTrace.h"

namespace {

struct Parts {
    std::string drive, directory, name, extension;
};

Parts Split(const char* path) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    SplitPath(path, drive, dir, name, ext);
    return {drive, dir, name, ext};
}

TEST(SplitPath, FollowsTheRulesOfSplitpath) {
    struct Case {
        const char* path;
        Parts parts;
    };
    const Case cases[] = {
        {"C:\\Program Files\\ARVENTO\\Quellwatt\\AQWMain.exe",
         {"C:", "\\Program Files\\ARVENTO\\Quellwatt\\", "AQWMain", ".exe"}},
        {"Z:\\work\\build\\bin\\AQWMain.exe", {"Z:", "\\work\\build\\bin\\", "AQWMain", ".exe"}},
        {"AQWMain.exe", {"", "", "AQWMain", ".exe"}},
        {"C:AQWMain.exe", {"C:", "", "AQWMain", ".exe"}},
        {"C:\\", {"C:", "\\", "", ""}},
        {"C:", {"C:", "", "", ""}},
        {"\\\\server\\share\\backup.tar.gz", {"", "\\\\server\\share\\", "backup.tar", ".gz"}},
        {"C:/Temp/mixed\\slash.txt", {"C:", "/Temp/mixed\\", "slash", ".txt"}},
        {"dir.d\\name", {"", "dir.d\\", "name", ""}},  // a dot in the directory is no extension
        {"name.", {"", "", "name", "."}},
        {".profile", {"", "", "", ".profile"}},
        {"..", {"", "", ".", "."}},
        {"\xcf\xe0\xef\xea\xe0\\\xf4\xe0\xe9\xeb.txt",  // "Папка\файл.txt" in code page 1251
         {"", "\xcf\xe0\xef\xea\xe0\\", "\xf4\xe0\xe9\xeb", ".txt"}},
        {"", {"", "", "", ""}},
        {nullptr, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path != nullptr ? c.path : "(null)");
        Parts p = Split(c.path);
        EXPECT_EQ(p.drive, c.parts.drive);
        EXPECT_EQ(p.directory, c.parts.directory);
        EXPECT_EQ(p.name, c.parts.name);
        EXPECT_EQ(p.extension, c.parts.extension);
    }
}

TEST(SplitPath, CutsPartsToTheirBuffers) {
    std::string longDir = "C:\\" + std::string(300, 'd') + "\\";
    std::string path = longDir + std::string(300, 'n') + "." + std::string(300, 'e');
    Parts p = Split(path.c_str());
    EXPECT_EQ(p.directory, longDir.substr(2, _MAX_DIR - 1));
    EXPECT_EQ(p.name, std::string(_MAX_FNAME - 1, 'n'));
    EXPECT_EQ(p.extension, "." + std::string(_MAX_EXT - 2, 'e'));
}

TEST(SplitPath, SkipsNullOutputs) {
    // AQWMain's use: only drive and directory, joined to its program's folder.
    char drive[_MAX_DRIVE] = "#", dir[_MAX_DIR] = "#";
    SplitPath("C:\\Program Files\\ARVENTO\\Quellwatt\\AQWMain.exe", drive, dir, nullptr, nullptr);
    EXPECT_EQ(std::string(drive) + dir, "C:\\Program Files\\ARVENTO\\Quellwatt\\");
    char ext[_MAX_EXT] = "#";
    SplitPath("a\\b.cpl", nullptr, nullptr, nullptr, ext);
    EXPECT_STREQ(ext, ".cpl");
}

}  // namespace
