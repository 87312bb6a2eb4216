// The open and save dialogs over a machine's C: drive as a person uses them: a name typed
// (relative or full, the default extension added), folders opened by Enter, double click and
// "Up", a file picked in the list, the refusals (a missing folder, a missing file, an existing
// file with the overwrite prompt), the record's errors, and what the dialog draws.
#include <commdlg.h>
#include <errhandlingapi.h>
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <wingdi.h>
#include <winuser.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SurfaceShots.h"
#include "testsupport/Pump.h"
#include "testsupport/TestMachine.h"
#include "user/WindowSurface.h"

#ifndef LB_GETCURSEL
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETCOUNT 0x018B
#define LB_GETITEMRECT 0x0198
#endif

namespace qw::test {
namespace {

// Scripted steps, each run from the loop that is running (the dialog's, or a box's inside
// it) once the one before has been handled.
std::vector<std::function<void()>> steps;
size_t nextStep = 0;
HWND driver;

LRESULT CALLBACK DriverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP) {
        if (nextStep < steps.size()) steps[nextStep++]();
        if (nextStep < steps.size()) PostMessageA(hwnd, WM_APP, 0, 0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::string Text(HWND hwnd) {
    char text[512] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// The top-level dialog titled `title` that is not `other`.
HWND Dialog(const char* title, HWND other = HWND()) {
    for (HWND w = FindWindowExA(HWND(), HWND(), "#32770", title); w;
         w = FindWindowExA(HWND(), w, "#32770", title))
        if (w != other && IsWindowVisible(w)) return w;
    return HWND();
}

std::vector<std::string> Entries(HWND dlg) {
    HWND list = GetDlgItem(dlg, lst1);
    std::vector<std::string> out;
    auto n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[MAX_PATH] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

int IndexOf(HWND dlg, const std::string& entry) {
    std::vector<std::string> e = Entries(dlg);
    auto it = std::find(e.begin(), e.end(), entry);
    return it == e.end() ? -1 : static_cast<int>(it - e.begin());
}

// A click (or double click) in the middle of a list entry.
void ClickEntry(HWND dlg, const std::string& entry, bool twice) {
    HWND list = GetDlgItem(dlg, lst1);
    RECT r{};
    int i = IndexOf(dlg, entry);
    ASSERT_GE(i, 0) << entry;
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(list, WM_LBUTTONDOWN, 0x0001, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    if (twice) {
        SendMessageA(list, WM_LBUTTONDBLCLK, 0x0001, at);
        SendMessageA(list, WM_LBUTTONUP, 0, at);
    }
}

// Typing into the name field: its characters, then Enter, as posted keyboard input.
void Type(HWND dlg, const std::string& text) {
    HWND edit = GetDlgItem(dlg, edt1);
    SetFocus(edit);
    SetWindowTextA(edit, "");
    for (char c : text) PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
    PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
}

void Click(HWND parent, int id) {
    SendMessageA(GetDlgItem(parent, id), BM_CLICK, 0, 0);
}

constexpr char kFilter[] = "Profiles (*.qwp)\0*.qwp\0Text files\0*.txt;*.log\0All files\0*.*\0";

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        steps.clear();
        nextStep = 0;
        WNDCLASSA wc{};
        wc.lpfnWndProc = DriverProc;
        wc.lpszClassName = "QwDialogDriver";
        RegisterClassA(&wc);
        driver = CreateWindowExA(0, "QwDialogDriver", "", 0, 0, 0, 0, 0, HWND(), HMENU(),
                                 HINSTANCE(), nullptr);
        namespace fs = std::filesystem;
        fs::path c = machine.DriveC();
        fs::create_directories(c / "Profiles" / "Old");
        fs::create_directories(c / "Profiles" / "Archive");
        for (const char* f : {"Profiles/Office.qwp", "Profiles/home.qwp", "Profiles/notes.txt",
                              "Profiles/Old/Travel.qwp"})
            std::ofstream(c / f) << "x";
        file[0] = '\0';
        title[0] = '\0';
        ofn = OPENFILENAMEA{};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = kFilter;
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrFileTitle = title;
        ofn.nMaxFileTitle = sizeof title;
        ofn.lpstrDefExt = "qwp";
    }
    void TearDown() override { DestroyWindow(driver); }
    BOOL Open(const char* caption) {
        ofn.lpstrTitle = caption;
        PostMessageA(driver, WM_APP, 0, 0);
        BOOL ok = GetOpenFileNameA(&ofn);
        EXPECT_EQ(nextStep, steps.size());
        return ok;
    }
    BOOL Save(const char* caption) {
        ofn.lpstrTitle = caption;
        PostMessageA(driver, WM_APP, 0, 0);
        BOOL ok = GetSaveFileNameA(&ofn);
        EXPECT_EQ(nextStep, steps.size());
        return ok;
    }

    TestMachine machine;
    char file[MAX_PATH];
    char title[64];
    OPENFILENAMEA ofn;
};

TEST_F(FileDialogs, OpenTakesATypedNameWithTheDefaultExtension) {
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_LONGNAMES;
    ofn.lpstrInitialDir = "C:\\Profiles";
    HWND dlg;
    steps = {
        [&] {
            dlg = Dialog("Import profiles");
            ASSERT_TRUE(dlg);
            EXPECT_EQ(Text(GetDlgItem(dlg, stc_folder)), "C:\\Profiles");
            EXPECT_EQ(Text(GetDlgItem(dlg, cmb1)), "Profiles (*.qwp)");
            // Folders first, then the files the filter lets through, without regard to case.
            EXPECT_EQ(Entries(dlg),
                      (std::vector<std::string>{"Archive", "Old", "home.qwp", "Office.qwp"}));
            EXPECT_FALSE(GetDlgItem(dlg, chx1));  // OFN_HIDEREADONLY
            Type(dlg, "office");
        },
    };
    ASSERT_TRUE(Open("Import profiles"));
    // The name as typed, found without regard to case, with the default extension.
    EXPECT_STREQ(file, "C:\\Profiles\\office.qwp");
    EXPECT_STREQ(title, "office.qwp");
    EXPECT_EQ(ofn.nFileOffset, 12);
    EXPECT_EQ(ofn.nFileExtension, 19);
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    EXPECT_EQ(ofn.Flags & OFN_EXTENSIONDIFFERENT, 0u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(FileDialogs, OpenGoesThroughFoldersByEnterDoubleClickAndUp) {
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    ofn.lpstrInitialDir = "C:\\";
    HWND dlg;
    auto folder = [&] { return Text(GetDlgItem(dlg, stc_folder)); };
    steps = {
        [&] {
            dlg = Dialog("Open");
            ASSERT_TRUE(dlg);
            EXPECT_EQ(folder(), "C:\\");
            // Enter on a folder chosen in the list opens it.
            HWND list = GetDlgItem(dlg, lst1);
            SetFocus(list);
            SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(IndexOf(dlg, "Profiles")), 0);
            PostMessageA(list, WM_KEYDOWN, VK_RETURN, 0);
        },
        [&] {
            EXPECT_EQ(folder(), "C:\\Profiles");
            ClickEntry(dlg, "Old", true);
        },
        [&] {
            EXPECT_EQ(folder(), "C:\\Profiles\\Old");
            EXPECT_EQ(Entries(dlg), std::vector<std::string>{"Travel.qwp"});
            Click(dlg, psh_up);
            EXPECT_EQ(folder(), "C:\\Profiles");
            // A file clicked in the list is the name; Open takes it.
            ClickEntry(dlg, "home.qwp", false);
            EXPECT_EQ(Text(GetDlgItem(dlg, edt1)), "home.qwp");
            Click(dlg, IDOK);
        },
    };
    ofn.lpstrTitle = nullptr;
    PostMessageA(driver, WM_APP, 0, 0);
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_STREQ(file, "C:\\Profiles\\home.qwp");
}

TEST_F(FileDialogs, TypedPathsAndPatternsResolveAgainstTheFolderShown) {
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    ofn.lpstrInitialDir = "C:\\Profiles\\Old";
    HWND dlg;
    steps = {
        [&] {
            dlg = Dialog("Open");
            Type(dlg, "..\\*.txt");  // a pattern filters the list of the folder it names
        },
        [&] {
            EXPECT_EQ(Text(GetDlgItem(dlg, stc_folder)), "C:\\Profiles");
            EXPECT_EQ(Entries(dlg), (std::vector<std::string>{"Archive", "Old", "notes.txt"}));
            Type(dlg, "Archive");  // a folder's name opens it
        },
        [&] {
            EXPECT_EQ(Text(GetDlgItem(dlg, stc_folder)), "C:\\Profiles\\Archive");
            Type(dlg, "C:\\Profiles\\Old\\Travel");  // a full path
        },
    };
    ofn.lpstrTitle = nullptr;
    PostMessageA(driver, WM_APP, 0, 0);
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_STREQ(file, "C:\\Profiles\\Old\\Travel.qwp");
}

TEST_F(FileDialogs, OpenRefusesAMissingFileAndSaveAMissingFolder) {
    struct Case {
        bool save;
        DWORD flags;
        const char* typed;
        const char* says;  // what the box says
        const char* then;  // typed after the box
        const char* result;
    };
    const Case cases[] = {
        {false, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "Missing", "Missing.qwp\nFile not found.",
         "Office", "C:\\Profiles\\Office.qwp"},
        {true, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_LONGNAMES, "C:\\Nowhere\\Backup",
         "C:\\Nowhere\nThe folder does not exist.", "Backup", "C:\\Profiles\\Backup.qwp"},
        {true, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, "Office",
         "Office.qwp already exists.", "New", "C:\\Profiles\\New.qwp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        steps.clear();
        nextStep = 0;
        ofn.Flags = c.flags;
        ofn.lpstrInitialDir = "C:\\Profiles";
        HWND dlg;
        std::string said;
        steps = {
            [&] {
                dlg = Dialog("Profiles");
                Type(dlg, c.typed);
            },
            [&] {
                // Runs in the box's loop: the box is the dialog's.
                HWND box = Dialog("Profiles", dlg);
                ASSERT_TRUE(box);
                EXPECT_FALSE(IsWindowEnabled(dlg));
                said = Text(GetDlgItem(box, 0xFFFF));
                Click(box, GetDlgItem(box, IDNO) ? IDNO : IDOK);
            },
            [&] {
                EXPECT_TRUE(IsWindowEnabled(dlg));
                Type(dlg, c.then);
            },
        };
        ASSERT_TRUE(c.save ? Save("Profiles") : Open("Profiles"));
        EXPECT_EQ(said.rfind(c.says, 0), 0u) << said;
        EXPECT_STREQ(file, c.result);
    }
}

TEST_F(FileDialogs, SaveWithoutOverwritePromptTakesAnExistingFileAtOnce) {
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_LONGNAMES;
    ofn.lpstrInitialDir = "C:\\Profiles";
    steps = {[] { Type(Dialog("Export"), "Office"); }};
    ASSERT_TRUE(Save("Export"));
    EXPECT_STREQ(file, "C:\\Profiles\\Office.qwp");
}

TEST_F(FileDialogs, CancelAndTheRecordsErrorsAreReported) {
    steps = {[] { Click(Dialog("Open"), IDCANCEL); }};
    ofn.Flags = OFN_HIDEREADONLY;
    ofn.lpstrInitialDir = "C:\\Profiles";
    PostMessageA(driver, WM_APP, 0, 0);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    OPENFILENAMEA wrong = ofn;
    wrong.lStructSize = 20;
    EXPECT_FALSE(GetOpenFileNameA(&wrong));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));

    // A buffer too short for the path: its first two bytes say how many are needed.
    char tiny[8] = {};
    ofn.lpstrFile = tiny;
    ofn.nMaxFile = sizeof tiny;
    steps = {[] { Type(Dialog("Open"), "Office"); }};
    nextStep = 0;
    PostMessageA(driver, WM_APP, 0, 0);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    WORD needed = 0;
    std::memcpy(&needed, tiny, 2);
    EXPECT_EQ(needed, sizeof "C:\\Profiles\\Office.qwp");
}

TEST_F(FileDialogs, ComdlgIsASystemModule) {
    HMODULE lib = LoadLibraryA("comdlg32.dll");
    ASSERT_TRUE(lib);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(lib, "GetOpenFileNameA")),
              reinterpret_cast<void*>(&GetOpenFileNameA));
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(lib, "CommDlgExtendedError")),
              reinterpret_cast<void*>(&CommDlgExtendedError));
}

TEST_F(FileDialogs, DialogDrawsTheFolderListWithTheSelection) {
    ofn.Flags = OFN_FILEMUSTEXIST;  // the read-only box shown
    ofn.lpstrInitialDir = "C:\\Profiles";
    steps = {
        [] {
            HWND dlg = Dialog("Open");
            ASSERT_TRUE(dlg);
            EXPECT_TRUE(GetDlgItem(dlg, chx1));
            ClickEntry(dlg, "Office.qwp", false);
            RedrawWindow(dlg, nullptr, HRGN(),
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            KeepSurface(dlg, "opendialog");
            HWND list = GetDlgItem(dlg, lst1);
            RECT w, row;
            GetWindowRect(dlg, &w);
            SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(IndexOf(dlg, "Office.qwp")),
                         reinterpret_cast<LPARAM>(&row));
            // A pixel of the list, by its client coordinates.
            auto at = [&](LONG x, LONG y) {
                POINT pt{x, y};
                ClientToScreen(list, &pt);
                uint32_t p = 0;
                EXPECT_TRUE(user::ReadSurfacePixel(dlg, pt.x - w.left, pt.y - w.top, &p));
                return p;
            };
            // The selected row is highlighted at its right end; the row under it is the
            // list's white; a folder's mark is yellow.
            EXPECT_EQ(at(row.right - 20, row.top + 3), Pixel(GetSysColor(COLOR_HIGHLIGHT)));
            EXPECT_EQ(at(row.right - 20, row.bottom + 3), Pixel(GetSysColor(COLOR_WINDOW)));
            RECT first;
            SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
            EXPECT_EQ(at(first.left + 10, (first.top + first.bottom) / 2), 0xF0C850u);
            Click(dlg, IDCANCEL);
        },
    };
    PostMessageA(driver, WM_APP, 0, 0);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
}

}  // namespace
}  // namespace qw::test
