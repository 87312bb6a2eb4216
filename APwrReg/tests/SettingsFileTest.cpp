// Export and import of the settings file: the file on the machine's drive, a
// round trip back to the same store, and files the importer refuses.
#include <gtest/gtest.h>
#include <privateprofile.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "SettingsFile.h"
#include "StoreTesting.h"

namespace apwrreg::test {
namespace {

std::string ReadHost(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteHost(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// The exported text with the first match of `pattern` replaced.
std::string Edit(const std::string& text, const std::string& pattern, const std::string& with) {
    return std::regex_replace(text, std::regex(pattern), with,
                              std::regex_constants::format_first_only);
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        CRegistry store;
        ASSERT_NE(store.ExportAPwrSetting("C:\\backup.$$$", 0), 0) << GetLastError();
        exported_ = ReadHost(m_.Machine().DriveC() / "backup.$$$");
    }

    InstalledMachine m_;
    std::string exported_;
};

TEST_F(SettingsFile, TheFileCarriesVersionAndProfileManagementForThePrivateProfileReader) {
    char version[30];
    GetPrivateProfileStringA("Quellwatt", "CurrentVersion", "ERROR_CANNOT_GET_PROFILE_STR", version,
                             sizeof version, "C:\\backup.$$$");
    EXPECT_STREQ(version, "7.02.00");
    char text[1024];
    GetPrivateProfileStringA("Quellwatt", "ProfileManagement", "ERROR_CANNOT_GET_PROFILE_STR", text,
                             sizeof text, "C:\\backup.$$$");
    CRegistry store;
    BYTE block[64];
    ASSERT_EQ(store.StrToBinary(text, block, sizeof block), 36);
    auto word = [&](int offset) { return block[offset] | block[offset + 1] << 8; };
    EXPECT_EQ(word(26), 1);
    EXPECT_EQ(word(28), 1);
    EXPECT_EQ(word(30), 2);
    GetPrivateProfileStringA("Quellwatt", "NoSuchKey", "ERROR_CANNOT_GET_PROFILE_STR", text,
                             sizeof text, "C:\\backup.$$$");
    EXPECT_STREQ(text, "ERROR_CANNOT_GET_PROFILE_STR");
    // Every profile has a section of its own.
    for (int id = 1; id <= 8; ++id) {
        char section[16];
        std::snprintf(section, sizeof section, "Profile%03d", id);
        GetPrivateProfileStringA(section, "Profile", "", text, sizeof text, "C:\\backup.$$$");
        EXPECT_EQ(std::strlen(text), 160u) << section;
    }
}

TEST_F(SettingsFile, ExportChangeAndImportGivesTheStoreBackByteForByte) {
    auto before = StoreSnapshot();
    CRegistry store;
    AQW_PROFILE p;
    ASSERT_NE(store.ReadProfile(2, &p), 0);
    p.Profile.usBrightness = 1;
    std::strcpy(p.Comment, "changed");
    ASSERT_NE(store.WriteProfile(&p), 0);
    ASSERT_NE(store.ReadProfile(6, &p), 0);
    std::strcpy(p.Interlock, "C:\\Program Files\\Player\\player.exe");
    ASSERT_NE(store.WriteProfile(&p), 0);
    ASSERT_NE(store.EnableAutochange(0), 0);
    AQW_PROFILE added = MakeProfile(Ansi("Новый; [профиль] = \"с кавычками\""));
    std::strcpy(added.Comment, "two\r\nlines");
    USHORT id = 0;
    ASSERT_NE(store.AddProfile(&added, &id), 0);
    ASSERT_NE(store.SetActiveID(id), 0);
    ASSERT_NE(store.ExportAPwrSetting("C:\\changed.$$$", 0), 0);
    auto changed = StoreSnapshot();
    ASSERT_NE(changed, before);

    ASSERT_NE(store.ImportAPwrSetting("C:\\backup.$$$"), 0) << GetLastError();
    EXPECT_EQ(StoreSnapshot(), before);
    // And forward again, with the added profile and its texts as they were.
    ASSERT_NE(store.ImportAPwrSetting("C:\\changed.$$$"), 0) << GetLastError();
    EXPECT_EQ(StoreSnapshot(), changed);
    AQW_PROFILE back, expected = added;
    expected.Profile.usProfileID = id;
    ASSERT_NE(store.ReadProfile(id, &back), 0);
    EXPECT_TRUE(SameBytes(back, expected));
}

TEST_F(SettingsFile, TheFactoryExportIsTheFreshStoresExport) {
    CRegistry store;
    ASSERT_NE(store.EnableAutochange(0), 0);
    ASSERT_NE(store.ExportAPwrSetting("C:\\factory.$$$", 1), 0);
    EXPECT_EQ(ReadHost(m_.Machine().DriveC() / "factory.$$$"), exported_);
}

TEST_F(SettingsFile, ImportKeepsTheNumberOfThisMachinesPowerScheme) {
    CRegistry store;
    std::string other = exported_;
    // A file from a machine whose product scheme was number 9.
    size_t at = other.find("ProfileManagement=") + std::string("ProfileManagement=").size();
    other.replace(at + 68, 4, "0900");
    WriteHost(m_.Machine().DriveC() / "other.$$$", other);
    ASSERT_NE(store.ImportAPwrSetting("C:\\other.$$$"), 0) << GetLastError();
    RawValue pm = ReadRaw(HKEY_LOCAL_MACHINE, kProductKey, "ProfileManagement");
    ASSERT_EQ(pm.data.size(), 36u);
    EXPECT_EQ(static_cast<BYTE>(pm.data[34]) | static_cast<BYTE>(pm.data[35]) << 8,
              APWRREG_NO_SCHEME);
}

TEST_F(SettingsFile, EveryMalformedFileIsRefusedAndTheStoreStaysAsItWas) {
    std::string tooMany = exported_;
    tooMany = Edit(tooMany, "ProfileCount=8", "ProfileCount=128");
    {
        // 121 more copies of the last profile under new numbers: 129 in all.
        size_t last = exported_.find("[Profile008]");
        std::string section = exported_.substr(last);
        for (int id = 9; id <= 129; ++id) {
            char name[16], number[8];
            std::snprintf(name, sizeof name, "[Profile%03d]", id);
            std::snprintf(number, sizeof number, "%02X%02X", id & 0xFF, id >> 8);
            std::string copy = Edit(section, "\\[Profile008\\]", name);
            copy = Edit(copy, "Profile=0800", std::string("Profile=") + number);
            tooMany += copy;
        }
    }
    const std::string pmKey = "ProfileManagement=([0-9A-F]{52})0100";  // bytes 0..25, active 1
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no main section", Edit(exported_, "\\[Quellwatt\\]", "[Other]")},
        {"main section twice", exported_ + "[quellwatt]\r\n"},
        {"unknown section", exported_ + "[Extra]\r\nKey=1\r\n"},
        {"key before any section", "Key=1\r\n" + exported_},
        {"line without '='", Edit(exported_, "AutoChange=1", "AutoChange")},
        {"unclosed section", Edit(exported_, "\\[Profile003\\]", "[Profile003")},
        {"no version", Edit(exported_, "CurrentVersion=7.02.00\r\n", "")},
        {"version not a version",
         Edit(exported_, "CurrentVersion=7.02.00", "CurrentVersion=seven")},
        {"newer version", Edit(exported_, "CurrentVersion=7.02.00", "CurrentVersion=7.03.00")},
        {"management not hex", Edit(exported_, "ProfileManagement=00", "ProfileManagement=0G")},
        {"management odd length", Edit(exported_, "ProfileManagement=00", "ProfileManagement=0")},
        {"management 35 bytes", Edit(exported_, "ProfileManagement=0000", "ProfileManagement=00")},
        {"management 37 bytes", Edit(exported_, "ProfileManagement=00", "ProfileManagement=0000")},
        {"no management", Edit(exported_, "ProfileManagement=[0-9A-F]*\r\n", "")},
        {"action 33 bytes", Edit(exported_, "Action=0100", "Action=01")},
        {"option 2", Edit(exported_, "AutoChange=1", "AutoChange=2")},
        {"option not a number", Edit(exported_, "TrayIcon=1", "TrayIcon=yes")},
        {"option twice", Edit(exported_, "TrayIcon=1", "TrayIcon=1\r\ntrayicon=1")},
        {"unknown option", Edit(exported_, "TrayIcon=1", "TrayIcon=1\r\nColour=1")},
        {"count too low", Edit(exported_, "ProfileCount=8", "ProfileCount=7")},
        {"count too high", Edit(exported_, "ProfileCount=8", "ProfileCount=9")},
        {"block 79 bytes", Edit(exported_, "Profile=0300", "Profile=03")},
        {"block of another number", Edit(exported_, "Profile=0300", "Profile=0400")},
        {"profile number given twice", Edit(exported_, "\\[Profile004\\]", "[profile003]")},
        {"profile number 0", Edit(exported_, "\\[Profile005\\]", "[Profile000]")},
        {"profile section not a number", Edit(exported_, "\\[Profile005\\]", "[Profile05x]")},
        {"name 121 characters",
         Edit(exported_, "Name=[0-9A-F]*", "Name=" + Hex(std::string(121, 'n')))},
        {"name with a null", Edit(exported_, "Name=[0-9A-F]*", "Name=41004200")},
        {"comment 2049 characters",
         Edit(exported_, "Comment=[0-9A-F]*", "Comment=" + Hex(std::string(2049, 'c')))},
        {"text not hex", Edit(exported_, "\r\nIcon=[0-9A-F]*", "\r\nIcon=C:\\icon.ico")},
        {"no program key", Edit(exported_, "Interlock=\r\n", "")},
        {"unknown profile key", Edit(exported_, "Interlock=\r\n", "Interlock=\r\nExtra=00\r\n")},
        {"active profile not in the file", Edit(exported_, pmKey, "ProfileManagement=$012A00")},
        {"standard profile not in the file",
         Edit(exported_, "ProfileCount=8", "ProfileCount=7")
             .replace(exported_.find("[Profile002]"),
                      exported_.find("[Profile003]") - exported_.find("[Profile002]"), "")},
        {"more than 128 profiles", tooMany},
        {"a null character", Edit(exported_, "AutoChange=1", std::string("AutoChange=1\0", 13))},
        {"too large", exported_ + std::string(2u << 20, ';')},
    };
    CRegistry store;
    auto before = StoreSnapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.text, exported_);
        WriteHost(m_.Machine().DriveC() / "bad.$$$", c.text);
        {
            Settings s;
            std::string why;
            bool ok = ParseSettings(c.text, &s, &why);
            printf("%s -> %d %s\n", c.what, ok, why.c_str());
        }
        SetLastError(kSentinel);
        EXPECT_EQ(store.ImportAPwrSetting("C:\\bad.$$$"), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
        EXPECT_EQ(StoreSnapshot(), before);
    }
    SetLastError(kSentinel);
    EXPECT_EQ(store.ImportAPwrSetting("C:\\missing.$$$"), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The valid file still imports: the table's files differ from it in their fault alone.
    WriteHost(m_.Machine().DriveC() / "bad.$$$", exported_);
    EXPECT_NE(store.ImportAPwrSetting("C:\\bad.$$$"), 0);
}

TEST_F(SettingsFile, ExportIntoAFolderWithoutWriteAccessIsDenied) {
    std::filesystem::path locked = m_.Machine().DriveC() / "Locked";
    std::filesystem::create_directory(locked);
    chmod(locked.c_str(), 0555);
    CRegistry store;
    SetLastError(0);
    EXPECT_EQ(store.ExportAPwrSetting("C:\\Locked\\settings.$$$", 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(std::filesystem::exists(locked / "settings.$$$"));
    chmod(locked.c_str(), 0755);
}

}  // namespace
}  // namespace apwrreg::test
