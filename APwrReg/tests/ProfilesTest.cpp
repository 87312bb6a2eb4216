// Profiles through CRegistry: numbers, limits, replacing, deleting, enumerating,
// texts cut to fit, and stored values the reader refuses.
#include <gtest/gtest.h>

#include <vector>

#include "StoreTesting.h"

namespace apwrreg::test {
namespace {

std::string ProfileKey(USHORT id) {
    char key[64];
    std::snprintf(key, sizeof key, "%s\\%03u", kProfileList, static_cast<unsigned>(id));
    return key;
}

std::vector<USHORT> Enumerated() {
    CRegistry store;
    std::vector<USHORT> ids;
    AQW_PROFILE p;
    for (int index = 0; store.EnumProfile(&index, &p); ++index)
        ids.push_back(p.Profile.usProfileID);
    return ids;
}

TEST(Profiles, AddGivesTheLowestFreeNumberAboveEightAndClearsTheBuiltInMark) {
    InstalledMachine m;
    CRegistry store;
    AQW_PROFILE p = MakeProfile("Added", 3);  // the number asked for is not used
    p.Profile.ulBuiltIn = 1;
    std::vector<USHORT> ids;
    for (int i = 0; i < 4; ++i) {
        USHORT id = 0;
        ASSERT_NE(store.AddProfile(&p, &id), 0);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<USHORT>{9, 10, 11, 12}));
    ASSERT_NE(store.DeleteProfile(10), 0);
    USHORT id = 0;
    ASSERT_NE(store.AddProfile(&p, &id), 0);
    EXPECT_EQ(id, 10);
    AQW_PROFILE stored;
    ASSERT_NE(store.ReadProfile(10, &stored), 0);
    EXPECT_EQ(stored.Profile.usProfileID, 10);
    EXPECT_EQ(stored.Profile.ulBuiltIn, 0u);
    EXPECT_STREQ(stored.Name, "Added");
    EXPECT_EQ(Enumerated(), (std::vector<USHORT>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(Profiles, The129thProfileIsRefused) {
    InstalledMachine m;
    CRegistry store;
    AQW_PROFILE p = MakeProfile("Many");
    USHORT id = 0;
    for (int i = 8; i < 128; ++i) ASSERT_NE(store.AddProfile(&p, &id), 0) << i;
    EXPECT_EQ(id, 128);
    EXPECT_EQ(store.GetProfileCount(), 128);
    SetLastError(kSentinel);
    id = 0;
    EXPECT_EQ(store.AddProfile(&p, &id), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_MAKE));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(store.GetProfileCount(), 128);
    int index = 128;
    AQW_PROFILE last;
    SetLastError(kSentinel);
    EXPECT_EQ(store.EnumProfile(&index, &last), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
}

TEST(Profiles, WriteReplacesTheProfileOfItsNumberAndOnlyAnExistingOne) {
    InstalledMachine m;
    CRegistry store;
    AQW_PROFILE p;
    ASSERT_NE(store.ReadProfile(3, &p), 0);
    p.Profile.usBrightness = 2;
    p.Profile.ulBuiltIn = 0;  // not the writer's to change
    std::strcpy(p.Comment, "line one\r\nline two");
    ASSERT_NE(store.WriteProfile(&p), 0);
    AQW_PROFILE back;
    ASSERT_NE(store.ReadProfile(3, &back), 0);
    EXPECT_EQ(back.Profile.usBrightness, 2);
    EXPECT_EQ(back.Profile.ulBuiltIn, 1u);
    EXPECT_STREQ(back.Comment, "line one\r\nline two");
    EXPECT_EQ(store.GetProfileCount(), 8);

    AQW_PROFILE unknown = MakeProfile("Nobody", 42);
    SetLastError(kSentinel);
    EXPECT_EQ(store.WriteProfile(&unknown), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(store.GetProfileCount(), 8);
}

TEST(Profiles, DeleteTakesOnlyAProfileTheUserMadeAndNoneTheStoreNames) {
    InstalledMachine m;
    CRegistry store;
    AQW_PROFILE p = MakeProfile("Mine");
    USHORT mine = 0;
    ASSERT_NE(store.AddProfile(&p, &mine), 0);
    struct Case {
        const char* what;
        USHORT id;
        DWORD error;
    } cases[] = {{"installed", 3, ERROR_ACCESS_DENIED}, {"missing", 77, ERROR_FILE_NOT_FOUND}};
    for (const Case& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(store.DeleteProfile(c.id), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    ASSERT_NE(store.SetActiveID(mine), 0);
    SetLastError(kSentinel);
    EXPECT_EQ(store.DeleteProfile(mine), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ASSERT_NE(store.SetActiveID(1), 0);
    ASSERT_NE(store.SetDCStandardID(mine), 0);
    EXPECT_EQ(store.DeleteProfile(mine), 0);
    ASSERT_NE(store.SetDCStandardID(2), 0);
    EXPECT_NE(store.DeleteProfile(mine), 0);
    EXPECT_EQ(store.GetProfileCount(), 8);
    HKEY key{};
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ProfileKey(mine).c_str(), 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

TEST(Profiles, ProfileNumbersMustNameAProfile) {
    InstalledMachine m;
    CRegistry store;
    for (USHORT id : {USHORT(0), USHORT(9)}) {
        SetLastError(kSentinel);
        EXPECT_EQ(store.SetActiveID(id), 0) << id;
        EXPECT_EQ(store.SetACStandardID(id), 0) << id;
    }
    USHORT active = 0;
    ASSERT_NE(store.GetActiveID(&active), 0);
    EXPECT_EQ(active, 1);
}

TEST(Profiles, TextsLongerThanTheirBuffersAreCutToFit) {
    InstalledMachine m;
    CRegistry store;
    AQW_PROFILE p;
    // Every buffer full to its last byte: no terminator anywhere.
    std::memset(&p, 'x', sizeof p);
    p.Profile = MakeProfile("").Profile;
    USHORT id = 0;
    ASSERT_NE(store.AddProfile(&p, &id), 0);
    struct Text {
        const char* value;
        size_t size;
    } texts[] = {{"Name", 121}, {"Comment", 2049}, {"Icon", 264}, {"Interlock", 260}};
    for (const Text& t : texts) {
        RawValue v = ReadRaw(HKEY_LOCAL_MACHINE, ProfileKey(id), t.value);
        EXPECT_EQ(v.type, static_cast<DWORD>(REG_SZ)) << t.value;
        EXPECT_EQ(v.data, std::string(t.size - 1, 'x') + '\0') << t.value;
    }
    AQW_PROFILE back;
    ASSERT_NE(store.ReadProfile(id, &back), 0);
    EXPECT_EQ(std::string(back.Name), std::string(120, 'x'));
    EXPECT_EQ(std::string(back.Comment), std::string(2048, 'x'));
    EXPECT_EQ(std::string(back.Icon), std::string(263, 'x'));
    EXPECT_EQ(std::string(back.Interlock), std::string(259, 'x'));
}

TEST(Profiles, AStoredValueOfTheWrongTypeOrSizeIsRefusedByTheReader) {
    struct Case {
        const char* what;
        const char* value;
        DWORD type;
        std::string data;
    };
    std::string block(80, '\0');
    block[0] = 3;
    std::string otherNumber = block;
    otherNumber[0] = 4;
    const Case cases[] = {
        {"short block", "Profile", REG_BINARY, block.substr(0, 79)},
        {"long block", "Profile", REG_BINARY, block + '\0'},
        {"block as text", "Profile", REG_SZ, block},
        {"block of another number", "Profile", REG_BINARY, otherNumber},
        {"name one too long", "Name", REG_SZ, std::string(121, 'n') + '\0'},
        {"name without room for its terminator", "Name", REG_SZ, std::string(121, 'n')},
        {"name as binary", "Name", REG_BINARY, std::string("abc", 4)},
        {"comment too long", "Comment", REG_SZ, std::string(2049, 'c') + '\0'},
        {"icon too long", "Icon", REG_SZ, std::string(264, 'i') + '\0'},
        {"program as a number", "Interlock", REG_DWORD, std::string(4, '\0')},
    };
    InstalledMachine m;
    CRegistry store;
    AQW_PROFILE before;
    ASSERT_NE(store.ReadProfile(3, &before), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(WriteRaw(HKEY_LOCAL_MACHINE, ProfileKey(3), c.value, c.type, c.data.data(),
                           static_cast<DWORD>(c.data.size())),
                  ERROR_SUCCESS);
        AQW_PROFILE out;
        std::memset(&out, 0x5A, sizeof out);
        AQW_PROFILE untouched = out;
        SetLastError(kSentinel);
        EXPECT_EQ(store.ReadProfile(3, &out), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
        EXPECT_TRUE(SameBytes(out, untouched));
        int index = 2;
        EXPECT_EQ(store.EnumProfile(&index, &out), 0);
        ASSERT_NE(store.WriteProfile(&before), 0);
    }
    // A value that is not there at all.
    HKEY key{};
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, ProfileKey(5).c_str(), 0, KEY_WRITE, &key),
              ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueA(key, "Interlock"), ERROR_SUCCESS);
    RegCloseKey(key);
    AQW_PROFILE out;
    SetLastError(kSentinel);
    EXPECT_EQ(store.ReadProfile(5, &out), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Profiles, ASubkeyThatNamesNoProfileBreaksTheEnumerationThere) {
    InstalledMachine m;
    HKEY list{}, odd{};
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_WRITE, &list), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(list, "00x", 0, nullptr, 0, KEY_WRITE, nullptr, &odd, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(odd);
    RegCloseKey(list);
    EXPECT_EQ(Enumerated(), (std::vector<USHORT>{1, 2, 3, 4, 5, 6, 7, 8}));  // "00x" sorts last
    CRegistry store;
    AQW_PROFILE p = MakeProfile("Next");
    USHORT id = 0;
    SetLastError(kSentinel);
    EXPECT_EQ(store.AddProfile(&p, &id), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

}  // namespace
}  // namespace apwrreg::test
