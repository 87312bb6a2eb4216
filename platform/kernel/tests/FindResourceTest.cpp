// FindResourceA, FindResourceExA, LoadResource, LockResource, SizeofResource: the bytes a
// module's .rc script was compiled into, by type, name and language.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winbase.h>
#include <winerror.h>
#include <winuser.h>

#include <cstring>
#include <string>

#include "ResourceTestFiles.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

// A null name gives the module of the running program, so the tests look up resources built into
// the test program itself.
HMODULE Self() {
    return GetModuleHandleA(nullptr);
}

// The first string of a string block: its length and first character.
std::u16string FirstString(const std::string& block) {
    // A string is stored as a 16-bit count of UTF-16 units and then the text without a terminator:
    // "Утилита" is the number 7 and 14 bytes. The block must hold all of that, since nothing here
    // checks its size. Copying also avoids reading a WORD from an address that may not be aligned.
    WORD length;
    std::memcpy(&length, block.data(), 2);
    std::u16string text(length, u'\0');
    std::memcpy(text.data(), block.data() + 2, 2u * length);
    return text;
}

TEST(FindResource, TheBytesOfAResourceLieInTheModuleWhileItIsLoaded) {
    test::TestMachine machine;
    SetLastError(qw::test::kSentinel);
    // For RT_STRING the number names a block of sixteen strings, not one string. Block 1 holds
    // strings 0 to 15.
    HRSRC found = FindResourceA(Self(), MAKEINTRESOURCE(1), RT_STRING);
    ASSERT_TRUE(found);
    EXPECT_EQ(GetLastError(), qw::test::kSentinel);
    EXPECT_EQ(FindResourceA(nullptr, "#1", RT_STRING), found);  // NULL: the program
    HGLOBAL loaded = LoadResource(Self(), found);
    ASSERT_TRUE(loaded);
    const void* data = LockResource(loaded);
    ASSERT_NE(data, nullptr);
    // Loading twice must give the same address: the data is the module's own and not a fresh copy
    // for each call.
    EXPECT_EQ(LockResource(LoadResource(Self(), found)), data);
    std::string block(static_cast<const char*>(data), SizeofResource(Self(), found));
    EXPECT_EQ(FirstString(block), u"");  // string 0 is not there, string 1 follows
    // An absent string still takes up its two-byte length of 0, so string 1 starts at byte 2.
    EXPECT_EQ(FirstString(block.substr(2)), u"Утилита");
    EXPECT_FALSE(FreeResource(loaded));  // 0: done, as on Windows

    // A library's resources go with it.
    HMODULE library = LoadLibraryA("QwModTestB.dll");
    ASSERT_TRUE(library);
    HRSRC theirs = FindResourceA(library, MAKEINTRESOURCE(5), RT_MENU);
    ASSERT_TRUE(theirs);
    // Handles from two modules must differ, or a lookup by handle could return the other module's
    // bytes.
    EXPECT_NE(theirs, FindResourceA(Self(), MAKEINTRESOURCE(300), RT_MENU));
    EXPECT_GT(SizeofResource(library, theirs), 0u);
    EXPECT_TRUE(FreeLibrary(library));
    // The handle is out of date now. LockResource has to notice that and return null, since the
    // bytes it stood for went away with the library.
    EXPECT_EQ(LockResource(HGLOBAL(theirs.value)), nullptr);
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(SizeofResource(library, theirs), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(FindResource, ALanguageIsFoundOnlyWhereTheModuleHasIt) {
    test::TestMachine machine;
    struct Case {
        WORD language;
        std::u16string first;  // string 1, or "" when not found
        DWORD error;
    } cases[] = {
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), u"Utility", 0},
        {MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), u"Утилита", 0},
        {MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), u"Утилита", 0},  // the machine's
        {MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), u"", ERROR_RESOURCE_LANG_NOT_FOUND},
        {MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL), u"", ERROR_RESOURCE_LANG_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(qw::test::kSentinel);
        HRSRC found = FindResourceExA(Self(), RT_STRING, MAKEINTRESOURCE(1), c.language);
        // An error of 0 marks a row that must be found. The last error is checked only for the
        // others, which stop here as they have no handle to load.
        if (c.error) {
            EXPECT_FALSE(found) << c.language;
            EXPECT_EQ(GetLastError(), c.error) << c.language;
            continue;
        }
        ASSERT_TRUE(found) << c.language;
        std::string block(static_cast<const char*>(LockResource(LoadResource(Self(), found))),
                          SizeofResource(Self(), found));
        EXPECT_EQ(FirstString(block.substr(2)), c.first) << c.language;
    }
}

TEST(FindResource, TypesAndNamesByNumberTextOrHashNumber) {
    test::TestMachine machine;
    // A named resource: the name compares without regard to case.
    HRSRC config = FindResourceA(Self(), "settings", RT_RCDATA);
    ASSERT_TRUE(config);
    // The length is given because the resource ends in a zero byte that belongs to it: five
    // characters and the zero make 6. Built from the text alone, the string would stop before it.
    EXPECT_EQ(test::Resource(Self(), RT_RCDATA, "Settings"), std::string("key=1\0", 6));
    // "#300" and "#4" are numbers written as text, and RT_MENU is type 4, so both calls must
    // return the same handle.
    EXPECT_EQ(FindResourceA(Self(), "#300", "#4"),
              FindResourceA(Self(), MAKEINTRESOURCE(300), RT_MENU));
    // A type of our own, named by a text.
    EXPECT_EQ(test::Resource(Self(), "QWDATA", MAKEINTRESOURCE(1)), "abc");

    // This library is the row for a module with no resources at all, and has to stay loaded until
    // the loop is done.
    HMODULE none = LoadLibraryA("QwModTestA.dll");
    ASSERT_TRUE(none);
    struct Case {
        const char* what;
        HMODULE module;
        LPCSTR name;
        LPCSTR type;
        DWORD error;
    } cases[] = {
        {"a module without resources", none, MAKEINTRESOURCE(1), RT_STRING,
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"a type the module lacks", Self(), MAKEINTRESOURCE(1), RT_ACCELERATOR,
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"a type that is a bad number", Self(), MAKEINTRESOURCE(1), "#4x",
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"a number the module lacks", Self(), MAKEINTRESOURCE(301), RT_MENU,
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a name the module lacks", Self(), "OTHER", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    // The codes tell how far a lookup got: no resources, then no such type, then no such name in
    // that type. "#4x" must not be read as 4, which would find the menus and fail on the name
    // instead.
    for (const Case& c : cases) {
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(FindResourceA(c.module, c.name, c.type)) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    FreeLibrary(none);
    SetLastError(qw::test::kSentinel);
    // A number that no lookup returned must be refused as a handle, not followed as an address.
    EXPECT_FALSE(LoadResource(Self(), HRSRC(0x1234)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LockResource(HGLOBAL()), nullptr);
}

}  // namespace
}  // namespace qw
