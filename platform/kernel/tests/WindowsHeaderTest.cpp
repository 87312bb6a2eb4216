// The umbrella header compiles on its own, in either order with its parts, and the
// sizes the product relies on hold together.
#include <fileapi.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <winreg.h>

TEST(WindowsHeader, HandlesAreThirtyTwoBitsAndParametersPointerSized) {
    static_assert(sizeof(HWND) == 4 && sizeof(HKEY) == 4 && sizeof(HANDLE) == 4);
    static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4 && sizeof(BOOL) == 4);
    static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
    HWND window = (HWND)(LPARAM)0x1234;
    EXPECT_EQ((LPARAM)window, 0x1234);
    EXPECT_TRUE(HKEY_LOCAL_MACHINE != HKEY_CURRENT_USER);
    EXPECT_FALSE(HWND(NULL));
}
