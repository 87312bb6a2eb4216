// The desktop folder as the applet uses it for a profile's icon: a file's path parsed into
// an item, its icon extractor, the icon at a position in two sizes, everything released.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <winerror.h>
#include <winuser.h>

#include <filesystem>
#include <string>

#include "kernel/CodePage.h"
#include "kernel/IconImage.h"
#include "kernel/Icons.h"
#include "kernel/WinPath.h"
#include "testsupport/TestMachine.h"

namespace {

std::string IconLibrary() {
    return qw::paths::ToWindows(std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                                "QwIconLib.dll");
}

std::string Describe(HICON icon) {
    qw::icons::Identity identity;
    qw::images::Image image;
    if (!qw::icons::Describe(icon, &identity) || !qw::icons::IconPixels(icon, &image))
        return "none";
    return identity.source + " " + std::to_string(image.width) + "x" + std::to_string(image.height);
}

TEST(DesktopFolder, AFilesIconsThroughItsExtractor) {
    qw::test::TestMachine machine;
    IShellFolder* desktop = nullptr;
    ASSERT_EQ(SHGetDesktopFolder(&desktop), S_OK);
    const std::string file = IconLibrary();
    std::u16string wide = qw::codepage::AnsiToWide(file);
    PIDLIST_RELATIVE pidl = nullptr;
    ULONG eaten = 0, attributes = SFGAO_FILESYSTEM | SFGAO_FOLDER;
    ASSERT_EQ(desktop->ParseDisplayName(HWND(), nullptr, wide.data(), &eaten, &pidl, &attributes),
              S_OK);
    EXPECT_EQ(eaten, wide.size());
    EXPECT_EQ(attributes, ULONG(SFGAO_FILESYSTEM));

    IExtractIconA* extract = nullptr;
    PCUITEMID_CHILD items[] = {pidl};
    ASSERT_EQ(desktop->GetUIObjectOf(HWND(), 1, items, IID_IExtractIconA, nullptr,
                                     reinterpret_cast<void**>(&extract)),
              S_OK);
    char location[260];
    int index = -1;
    UINT flags = 0;
    EXPECT_EQ(extract->GetIconLocation(0, location, sizeof(location), &index, &flags), S_OK);
    EXPECT_EQ(std::string(location), file);
    EXPECT_EQ(index, 0);

    struct Case {
        UINT index;
        HRESULT hr;
        std::string large, small;
    } cases[] = {{0, S_OK, "QwIconLib.dll,-1 48x48", "QwIconLib.dll,-1 16x16"},
                 {1, S_OK, "QwIconLib.dll,-7 48x48", "QwIconLib.dll,-7 16x16"},
                 {2, S_FALSE, "none", "none"}};
    for (const Case& c : cases) {
        HICON large{}, small{};
        EXPECT_EQ(extract->Extract(file.c_str(), c.index, &large, &small, MAKELONG(48, 16)), c.hr)
            << c.index;
        EXPECT_EQ(Describe(large), c.large) << c.index;
        EXPECT_EQ(Describe(small), c.small) << c.index;
        if (large) DestroyIcon(large);
        if (small) DestroyIcon(small);
    }
    EXPECT_EQ(extract->Release(), 0u);

    IMalloc* malloc = nullptr;
    ASSERT_EQ(SHGetMalloc(&malloc), S_OK);
    malloc->Free(pidl);
    EXPECT_EQ(desktop->Release(), 0u);
}

TEST(DesktopFolder, WhatItCannotGiveIsRefused) {
    qw::test::TestMachine machine;
    IShellFolder* desktop = nullptr;
    ASSERT_EQ(SHGetDesktopFolder(&desktop), S_OK);
    std::u16string missing = u"C:\\Nowhere\\Gone.dll";
    PIDLIST_RELATIVE pidl = reinterpret_cast<PIDLIST_RELATIVE>(1);
    EXPECT_EQ(desktop->ParseDisplayName(HWND(), nullptr, missing.data(), nullptr, &pidl, nullptr),
              HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(pidl, nullptr);

    std::u16string file = qw::codepage::AnsiToWide(IconLibrary());
    ASSERT_EQ(desktop->ParseDisplayName(HWND(), nullptr, file.data(), nullptr, &pidl, nullptr),
              S_OK);
    PCUITEMID_CHILD items[] = {pidl};
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(desktop->GetUIObjectOf(HWND(), 1, items, IID_IShellExtInit, nullptr, &object),
              E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(desktop->GetUIObjectOf(HWND(), 2, items, IID_IExtractIconA, nullptr, &object),
              E_INVALIDARG);
    EXPECT_EQ(desktop->GetAttributesOf(1, items, nullptr), E_NOTIMPL);
    EXPECT_NE(machine.ReadFile("platform.log").find("IShellFolder::GetAttributesOf"),
              std::string::npos);
    ILFree(pidl);
    EXPECT_EQ(desktop->Release(), 0u);
}

}  // namespace
