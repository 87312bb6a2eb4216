// Dialog templates as windres compiles KernelTests.rc's DIALOG 400 and DIALOGEX 401, read
// back by the dialog manager's reader.
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winbase.h>
#include <winuser.h>

#include "ResourceTestFiles.h"
#include "kernel/CodePage.h"
#include "kernel/DialogTemplate.h"
#include "testsupport/TestMachine.h"

namespace qw {
namespace {

using resources::ResId;

dialogs::DialogTemplate Read(WORD id) {
    std::string bytes = test::Resource(GetModuleHandleA(nullptr), RT_DIALOG, MAKEINTRESOURCE(id));
    dialogs::DialogTemplate t;
    EXPECT_TRUE(
        dialogs::ReadDialogTemplate(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &t));
    // A template cut short is refused, wherever it is cut.
    for (size_t n = 0; n + 4 < bytes.size(); n += 7) {  // not into the padding at the end
        dialogs::DialogTemplate partial;
        EXPECT_FALSE(
            dialogs::ReadDialogTemplate(reinterpret_cast<const BYTE*>(bytes.data()), n, &partial))
            << n;
    }
    return t;
}

TEST(DialogTemplate, TheStandardFormWithItsFontAndControls) {
    test::TestMachine machine;
    dialogs::DialogTemplate t = Read(400);
    EXPECT_FALSE(t.extended);
    EXPECT_EQ(t.style, 0x80C800C0u);
    EXPECT_EQ(t.x, 10);
    EXPECT_EQ(t.y, 20);
    EXPECT_EQ(t.cx, 270);
    EXPECT_EQ(t.cy, 82);
    EXPECT_EQ(t.menu, ResId::Number(0));
    EXPECT_EQ(t.title, u"О программе");
    ASSERT_TRUE(t.hasFont);
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.typeface, u"MS Sans Serif");
    ASSERT_EQ(t.items.size(), 3u);
    // The icon: a static (0x0082) whose title is the icon's resource number.
    EXPECT_EQ(t.items[0].windowClass, ResId::Number(0x0082));
    EXPECT_EQ(t.items[0].title, ResId::Number(128));
    EXPECT_EQ(t.items[0].id, 1000u);
    EXPECT_EQ(t.items[0].x, 10);
    EXPECT_EQ(t.items[0].y, 10);
    EXPECT_EQ(t.items[1].title.text, u"Утилита ARVENTO Quellwatt");
    EXPECT_EQ(t.items[1].x, 40);
    EXPECT_EQ(t.items[2].windowClass, ResId::Number(0x0080));
    EXPECT_EQ(t.items[2].id, 1u);
    EXPECT_EQ(t.items[2].style & 0x0F, 1u);  // BS_DEFPUSHBUTTON
}

TEST(DialogTemplate, TheExtendedFormWithHelpNumbersWeightAndClassNames) {
    test::TestMachine machine;
    dialogs::DialogTemplate t = Read(401);
    EXPECT_TRUE(t.extended);
    EXPECT_EQ(t.helpId, 55u);
    EXPECT_EQ(t.exStyle, 0x8u);
    EXPECT_EQ(t.title, u"Initialization wizard");
    EXPECT_EQ(t.typeface, u"Tahoma");
    EXPECT_EQ(t.pointSize, 8);
    EXPECT_EQ(t.weight, 700);
    EXPECT_TRUE(t.italic);
    EXPECT_EQ(t.charset, 204);
    ASSERT_EQ(t.items.size(), 2u);
    EXPECT_EQ(t.items[0].helpId, 99u);
    EXPECT_EQ(t.items[0].exStyle, 0x20u);
    EXPECT_EQ(t.items[0].title.text, u"Ready");
    EXPECT_EQ(t.items[1].id, 70000u);  // the extended form's numbers are 32 bits
    // Class names compare without regard to case (windres writes them in capitals).
    EXPECT_EQ(codepage::FoldWide(t.items[1].windowClass.text), u"MSCTLS_TRACKBAR32");
    EXPECT_EQ(t.items[1].style, 0x50010000u);
}

}  // namespace
}  // namespace qw
