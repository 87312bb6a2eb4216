// LoadIconA, LoadCursorA, CopyIcon and DestroyIcon, with a sentinel last error.
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winerror.h>
#include <winuser.h>

#include <string>

#include "kernel/IconImage.h"
#include "kernel/Icons.h"
#include "testsupport/LastError.h"
#include "testsupport/TestMachine.h"

// The program's icons 128 and 200 are in KernelTests.rc, the library's 1 and 7 in
// libs/IconLib.rc.

namespace qw {
namespace {

struct Result {
    HICON icon;
    DWORD error;
};

Result Icon(HINSTANCE module, LPCSTR name) {
    SetLastError(qw::test::kSentinel);
    HICON icon = LoadIconA(module, name);
    return {icon, GetLastError()};
}

Result Cursor(HINSTANCE module, LPCSTR name) {
    SetLastError(qw::test::kSentinel);
    HCURSOR cursor = LoadCursorA(module, name);
    return {cursor, GetLastError()};
}

// The source, and the name where the icon has one.
std::string Identity(HICON icon) {
    icons::Identity identity;
    if (!icons::Describe(icon, &identity)) return "none";
    return identity.name.empty() ? identity.source : identity.source + " " + identity.name;
}

std::string Size(HICON icon) {
    images::Image image;
    if (!icons::IconPixels(icon, &image)) return "none";
    return std::to_string(image.width) + "x" + std::to_string(image.height);
}

HMODULE Self() {
    return GetModuleHandleA(nullptr);
}

TEST(IconResource, TheSystemsIconsAndCursorsAreSharedHandles) {
    test::TestMachine machine;
    Result application = Icon(HINSTANCE(), IDI_APPLICATION);
    ASSERT_TRUE(application.icon);
    EXPECT_EQ(application.error, qw::test::kSentinel);
    EXPECT_EQ(Icon(HINSTANCE(), IDI_APPLICATION).icon, application.icon);
    EXPECT_EQ(Icon(HINSTANCE(), "#32512").icon, application.icon);
    EXPECT_EQ(Icon(HINSTANCE(), IDI_ERROR).icon, Icon(HINSTANCE(), IDI_HAND).icon);
    EXPECT_NE(Icon(HINSTANCE(), IDI_ERROR).icon, application.icon);
    Result arrow = Cursor(HINSTANCE(), IDC_ARROW);
    ASSERT_TRUE(arrow.icon);
    EXPECT_NE(arrow.icon, application.icon);  // the same number, another type
    EXPECT_EQ(Identity(application.icon), "user32.dll,-32512 IDI_APPLICATION");
    EXPECT_EQ(Identity(Cursor(HINSTANCE(), IDC_HELP).icon), "user32.dll,-32651 IDC_HELP");
    // They have our artwork, at the system's size.
    EXPECT_EQ(Size(application.icon), "32x32");
    EXPECT_EQ(Size(arrow.icon), "32x32");

    // Nothing to free: destroying one changes nothing.
    SetLastError(qw::test::kSentinel);
    EXPECT_TRUE(DestroyIcon(application.icon));
    EXPECT_EQ(GetLastError(), qw::test::kSentinel);
    EXPECT_EQ(Identity(application.icon), "user32.dll,-32512 IDI_APPLICATION");
}

TEST(IconResource, MissingResourcesFailAsWindowsSaysWhy) {
    test::TestMachine machine;
    HMODULE strings = LoadLibraryA("QwModTestB.dll");  // a string table, no icons
    HMODULE none = LoadLibraryA("QwModTestA.dll");     // no resources at all
    HMODULE onlyIcons = LoadLibraryA("QwIconLib.dll");
    ASSERT_TRUE(strings && none && onlyIcons);
    struct Case {
        const char* what;
        Result result;
        DWORD error;
    } cases[] = {
        {"a number the module lacks", Icon(Self(), MAKEINTRESOURCE(129)),
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a name, not a number", Icon(Self(), "Quellwatt"), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a bad number", Icon(Self(), "#12x"), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a module without icons", Icon(strings, MAKEINTRESOURCE(1)),
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"a module without resources", Icon(none, MAKEINTRESOURCE(1)),
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"a system icon in a module", Icon(Self(), IDI_APPLICATION), ERROR_RESOURCE_NAME_NOT_FOUND},
        {"no system icon of that number", Icon(HINSTANCE(), MAKEINTRESOURCE(128)),
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a module without cursors", Cursor(onlyIcons, MAKEINTRESOURCE(1)),
         ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"an icon's number as a cursor", Cursor(Self(), MAKEINTRESOURCE(128)),
         ERROR_RESOURCE_NAME_NOT_FOUND},
        {"a cursor of a module without resources", Cursor(none, IDC_ARROW),
         ERROR_RESOURCE_DATA_NOT_FOUND},
        {"no system cursor of that number", Cursor(HINSTANCE(), MAKEINTRESOURCE(32647)),
         ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result.icon) << c.what;
        EXPECT_EQ(c.result.error, c.error) << c.what;
    }

    // The string side tells the same kinds apart.
    char text[16];
    SetLastError(qw::test::kSentinel);
    EXPECT_EQ(LoadStringA(onlyIcons, 1, text, sizeof text), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
    for (HMODULE m : {strings, none, onlyIcons}) FreeLibrary(m);
}

TEST(IconResource, AModulesIconIsLoadedOnceAndKnowsWhatItIs) {
    test::TestMachine machine;
    Result icon = Icon(Self(), MAKEINTRESOURCE(128));
    ASSERT_TRUE(icon.icon);
    EXPECT_EQ(icon.error, qw::test::kSentinel);
    EXPECT_EQ(Icon(Self(), MAKEINTRESOURCE(128)).icon, icon.icon);
    EXPECT_EQ(Icon(Self(), "#128").icon, icon.icon);
    EXPECT_NE(Icon(Self(), MAKEINTRESOURCE(200)).icon, icon.icon);
    EXPECT_EQ(Identity(icon.icon), "kernel_tests,-128");
    EXPECT_EQ(Size(icon.icon), "32x32");

    HMODULE library = LoadLibraryA("QwIconLib.dll");
    ASSERT_TRUE(library);
    Result theirs = Icon(library, MAKEINTRESOURCE(7));
    ASSERT_TRUE(theirs.icon);
    EXPECT_EQ(Identity(theirs.icon), "QwIconLib.dll,-7");
    EXPECT_TRUE(FreeLibrary(library));
}

TEST(IconResource, CopiesAreTheCallersToDestroyAndOutliveTheModule) {
    test::TestMachine machine;
    HMODULE library = LoadLibraryA("QwIconLib.dll");
    ASSERT_TRUE(library);
    HICON shared = LoadIconA(library, MAKEINTRESOURCE(1));
    ASSERT_TRUE(shared);
    SetLastError(qw::test::kSentinel);
    HICON copy = CopyIcon(shared);
    ASSERT_TRUE(copy);
    EXPECT_EQ(GetLastError(), qw::test::kSentinel);
    EXPECT_NE(copy, shared);
    EXPECT_EQ(Identity(copy), Identity(shared));
    EXPECT_TRUE(DestroyIcon(shared));  // a shared icon stays
    EXPECT_EQ(Identity(shared), "QwIconLib.dll,-1");

    // A shared icon lives as long as its module; the copy is the caller's, pixels and all.
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(Identity(shared), "none");
    EXPECT_EQ(Size(shared), "none");
    EXPECT_EQ(Identity(copy), "QwIconLib.dll,-1");
    EXPECT_EQ(Size(copy), "32x32");
    HICON systemCopy = CopyIcon(LoadIconA(HINSTANCE(), IDI_WARNING));
    EXPECT_EQ(Identity(systemCopy), "user32.dll,-32515 IDI_WARNING");

    for (HICON gone : {shared, HICON(), HICON(0x1234)}) {
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(CopyIcon(gone));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_CURSOR_HANDLE));
        SetLastError(qw::test::kSentinel);
        EXPECT_FALSE(DestroyIcon(gone));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_CURSOR_HANDLE));
    }
    EXPECT_TRUE(DestroyIcon(copy));
    SetLastError(qw::test::kSentinel);
    EXPECT_FALSE(DestroyIcon(copy));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_CURSOR_HANDLE));
    EXPECT_TRUE(DestroyIcon(systemCopy));
}

}  // namespace
}  // namespace qw
