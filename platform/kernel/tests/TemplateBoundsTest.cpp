// Templates come from files a module's author wrote: a template cut short must be refused
// without reading a byte past its end. Each one is placed so that it ends where a page
// that may not be read begins, so a read past the end ends the test.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "kernel/DialogTemplate.h"
#include "kernel/MenuTemplate.h"

namespace qw {
namespace {

// Bytes that end exactly at an unreadable page.
class AtPageEnd {
public:
    explicit AtPageEnd(const std::vector<BYTE>& bytes) {
        page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* p =
            mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        EXPECT_NE(p, MAP_FAILED);
        base_ = static_cast<BYTE*>(p);
        EXPECT_EQ(mprotect(base_ + page_, page_, PROT_NONE), 0);
        data_ = base_ + page_ - bytes.size();
        std::memcpy(data_, bytes.data(), bytes.size());
        size_ = bytes.size();
    }
    ~AtPageEnd() { munmap(base_, 2 * page_); }
    const BYTE* data() const { return data_; }
    size_t size() const { return size_; }

private:
    size_t page_ = 0;
    BYTE* base_ = nullptr;
    BYTE* data_ = nullptr;
    size_t size_ = 0;
};

void Put16(std::vector<BYTE>& b, uint16_t v) {
    b.push_back(static_cast<BYTE>(v));
    b.push_back(static_cast<BYTE>(v >> 8));
}
void Put32(std::vector<BYTE>& b, uint32_t v) {
    Put16(b, static_cast<uint16_t>(v));
    Put16(b, static_cast<uint16_t>(v >> 16));
}

TEST(TemplateBounds, AnExtendedMenuWhosePopupEndsBeforeItsHelpNumberIsRefused) {
    // Version 1, offset 4, help number; one popup item "A" and then the data ends where
    // the popup's DWORD-aligned help number would begin, two bytes past the end.
    std::vector<BYTE> bytes;
    Put16(bytes, 1);
    Put16(bytes, 4);
    Put32(bytes, 0);
    Put32(bytes, 0);            // type
    Put32(bytes, 0);            // state
    Put32(bytes, 0);            // id
    Put16(bytes, 0x80 | 0x01);  // the last item, and it opens a popup
    Put16(bytes, u'A');
    Put16(bytes, 0);
    ASSERT_EQ(bytes.size() % 4, 2u);  // aligning passes the end
    AtPageEnd place(bytes);
    std::vector<menus::TemplateItem> items;
    EXPECT_FALSE(menus::ReadMenuTemplate(place.data(), place.size(), &items));
}

TEST(TemplateBounds, TemplatesCutAtEveryLengthAreRefused) {
    // A whole standard menu and a whole dialog, each cut short at every length.
    std::vector<BYTE> menu;
    Put16(menu, 0);
    Put16(menu, 0);
    Put16(menu, 0x80);  // the last item
    Put16(menu, 7);
    for (char16_t c : std::u16string(u"Item")) Put16(menu, c);
    Put16(menu, 0);
    std::vector<BYTE> dialog;
    Put32(dialog, 0x80000000);  // WS_POPUP, no font
    Put32(dialog, 0);
    Put16(dialog, 1);  // one item
    for (int i = 0; i < 4; ++i) Put16(dialog, 10);
    Put16(dialog, 0);  // no menu
    Put16(dialog, 0);  // the standard class
    Put16(dialog, 0);  // no title
    Put32(dialog, 0x50000000);
    Put32(dialog, 0);
    for (int i = 0; i < 4; ++i) Put16(dialog, 5);
    Put16(dialog, 1);  // id
    Put16(dialog, 0xFFFF);
    Put16(dialog, 0x0080);  // a button
    Put16(dialog, 0);       // no text
    Put16(dialog, 0);       // no creation data
    {
        std::vector<menus::TemplateItem> items;
        ASSERT_TRUE(menus::ReadMenuTemplate(menu.data(), menu.size(), &items));
        dialogs::DialogTemplate whole;
        ASSERT_TRUE(dialogs::ReadDialogTemplate(dialog.data(), dialog.size(), &whole));
    }
    for (size_t n = 1; n < menu.size(); ++n) {
        AtPageEnd place({menu.begin(), menu.begin() + static_cast<long>(n)});
        std::vector<menus::TemplateItem> items;
        EXPECT_FALSE(menus::ReadMenuTemplate(place.data(), place.size(), &items)) << n;
    }
    for (size_t n = 1; n < dialog.size(); ++n) {
        AtPageEnd place({dialog.begin(), dialog.begin() + static_cast<long>(n)});
        dialogs::DialogTemplate cut;
        EXPECT_FALSE(dialogs::ReadDialogTemplate(place.data(), place.size(), &cut)) << n;
    }
}

}  // namespace
}  // namespace qw
