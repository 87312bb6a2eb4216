// The open and save dialogs: GetOpenFileNameA, GetSaveFileNameA and CommDlgExtendedError, a
// drawn dialog over the machine's folders (the kernel maps C: into the machine), and
// "comdlg32.dll" as a system module.
#include <commdlg.h>
#include <errhandlingapi.h>
#include <fileapi.h>
#include <processenv.h>
#include <stringapiset.h>
#include <winuser.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FileList.h"
#include "FileNames.h"
#include "kernel/ModuleTable.h"
#include "kernel/Unsupported.h"
#include "user/dialog/DialogTemplateWriter.h"

namespace qw::comdlg {
namespace {

// Shows a modal file picker from a template built in memory and writes the chosen path back into
// the caller's OPENFILENAMEA. Run checks the structure, keeps one FileDialog on its stack and
// passes its address to DialogProc, which stores it in DWLP_USER. Fill lists the current folder;
// Accept moves to another folder, changes the pattern, warns and stays open, or gives the final
// path to Store and ends the dialog. Failure codes go to this per-thread variable, which Run
// clears on entry, so a caller must read it before its next dialog on that thread.
thread_local DWORD lastError = 0;

// Ordinals by which a dialog template names the predefined window classes; the list box is given
// by class name instead, with ordinal 0.
constexpr uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

struct FileDialog {
    // Belongs to the caller and is both input and output: its flags are read throughout, and Store
    // writes the result into it.
    OPENFILENAMEA* ofn = nullptr;
    bool save = false;
    std::string title;
    std::string folder;
    std::vector<Filter> filters;
    // Zero-based, while nFilterIndex in the caller's structure counts from 1; Run subtracts the 1
    // and Store adds it back.
    size_t filterIndex = 0;
    // While this is not empty it overrides the chosen filter, also after moving to another folder.
    std::vector<std::string> typedPatterns;  // a pattern typed as the name
    bool accepted = false;
};

std::vector<unsigned char> BuildTemplate(const FileDialog& d) {
    bool readOnlyBox = !(d.ofn->Flags & OFN_HIDEREADONLY);
    // The 14 extra units make room for the read-only box, which ends at 172 + 10 = 182. Without it
    // the lowest control is Cancel, ending at 154 + 14 = 168.
    short h = readOnlyBox ? 188 : 174;
    user::dialog::DialogTemplateWriter out(
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_CENTER,
        WS_EX_CONTROLPARENT, 260, h, d.title);
    // Every control of the dialog is shown.
    auto item = [&out](DWORD style, DWORD exStyle, short x, short y, short cx, short cy, WORD id,
                       uint16_t classOrdinal, const char* className, const std::string& text) {
        out.Item(style | WS_CHILD | WS_VISIBLE, exStyle, x, y, cx, cy, id, classOrdinal, className,
                 text);
    };
    item(SS_LEFT, 0, 7, 9, 40, 8, stc4, kStatic, nullptr, "Look &in:");
    // SS_NOPREFIX keeps an ampersand in a folder name as a plain character instead of an underline
    // mark.
    item(SS_LEFT | SS_NOPREFIX, 0, 48, 9, 170, 8, stc_folder, kStatic, nullptr, "");
    item(BS_PUSHBUTTON | WS_TABSTOP, 0, 222, 6, 31, 14, psh_up, kButton, nullptr, "&Up");
    item(kFileListStyle, 0, 7, 24, 246, 108, lst1, 0, "ListBox", "");
    // Must come directly before the edit control, since a label's mnemonic moves the focus to the
    // control that follows it.
    item(SS_LEFT, 0, 7, 140, 50, 8, stc3, kStatic, nullptr, "File &name:");
    item(ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, WS_EX_CLIENTEDGE, 60, 138, 135, 13, edt1, kEdit,
         nullptr, "");
    item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 203, 137, 50, 14, IDOK, kButton, nullptr,
         d.save ? "&Save" : "&Open");
    item(SS_LEFT, 0, 7, 157, 50, 8, stc2, kStatic, nullptr, "Files of &type:");
    item(SS_LEFT | SS_NOPREFIX, 0, 60, 157, 135, 8, cmb1, kStatic, nullptr, "");
    item(BS_PUSHBUTTON | WS_TABSTOP, 0, 203, 154, 50, 14, IDCANCEL, kButton, nullptr, "Cancel");
    if (readOnlyBox)
        item(BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0, 60, 172, 100, 10, chx1, kButton, nullptr,
             "Open as &read-only");
    return out.Take();
}

// Typed patterns win, then those of the chosen filter; with neither, "*.*" is used, so the result
// is never empty.
std::vector<std::string> Patterns(const FileDialog& d) {
    if (!d.typedPatterns.empty()) return d.typedPatterns;
    if (d.filterIndex < d.filters.size() && !d.filters[d.filterIndex].patterns.empty())
        return d.filters[d.filterIndex].patterns;
    return {"*.*"};
}

bool Less(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // above 127 can be.
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

void Fill(HWND dlg, FileDialog& d) {
    std::vector<std::string> folders, files;
    std::vector<std::string> patterns = Patterns(d);
    WIN32_FIND_DATAA found;
    // Avoids a doubled backslash at a drive's root: "C:\" becomes "C:\*" and "C:\docs" becomes
    // "C:\docs\*".
    std::string all = d.folder + (d.folder.ends_with('\\') ? "*" : "\\*");
    HANDLE find = FindFirstFileA(all.c_str(), &found);
    // A folder that cannot be read simply leaves the list empty; no message is shown.
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            // In a do-while loop, continue still evaluates the condition, so the search moves on
            // to the next entry.
            if (name == "." || name == "..") continue;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) &&
                !(d.ofn->Flags & OFN_FORCESHOWHIDDEN))
                continue;
            // Folders skip the pattern test, so one can always be opened whatever the filter is.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                folders.push_back(name);
            } else if (std::any_of(patterns.begin(), patterns.end(),
                                   [&](const std::string& p) { return Matches(p, name); })) {
                files.push_back(name);
            }
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    std::sort(folders.begin(), folders.end(), Less);
    std::sort(files.begin(), files.end(), Less);
    HWND list = GetDlgItem(dlg, lst1);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& f : folders) {
        auto i = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
        // Item data 1 marks a folder; files keep the default 0. SelectedFolder and the
        // LBN_SELCHANGE handler tell the two apart by this alone.
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 1);
    }
    for (const std::string& f : files)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
    SetDlgItemTextA(dlg, stc_folder, d.folder.c_str());
    std::string type = d.filterIndex < d.filters.size() ? d.filters[d.filterIndex].description : "";
    if (!d.typedPatterns.empty()) {
        type.clear();
        // Shows the typed patterns in place of the filter's description, joined as in
        // "*.txt;*.log".
        for (const std::string& p : d.typedPatterns) type += (type.empty() ? "" : ";") + p;
    }
    SetDlgItemTextA(dlg, cmb1, type.c_str());
}

// Does not check the folder, so callers pass one they have tested or taken from the list.
void Navigate(HWND dlg, FileDialog& d, const std::string& folder) {
    d.folder = folder;
    Fill(dlg, d);
}

std::string ListText(HWND list, int index) {
    auto n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n < 0) return {};
    // LB_GETTEXT also writes a terminating null, so the buffer is one longer than the text and is
    // trimmed afterwards.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

// The selected entry when it is a folder: its full path; else empty.
std::string SelectedFolder(HWND dlg, const FileDialog& d) {
    HWND list = GetDlgItem(dlg, lst1);
    auto sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives a negative value when nothing is selected, which must be ruled out before
    // it is used as an index.
    if (sel < 0 || !SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0)) return {};
    return Resolve(d.folder, ListText(list, static_cast<int>(sel)));
}

void Warn(HWND dlg, const FileDialog& d, const std::string& text, UINT type = MB_OK) {
    MessageBoxA(dlg, text.c_str(), d.title.c_str(), type | MB_ICONWARNING);
}

bool SameText(const std::string& a, const std::string& b) {
    // Comparing the sizes first keeps std::equal from reading past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Writes the result into the caller's structure. When the path and its null do not fit, it returns
// false and leaves the other fields, the flags and the current directory untouched.
bool Store(FileDialog& d, const std::string& path, bool readOnly) {
    OPENFILENAMEA* ofn = d.ofn;
    if (!ofn->lpstrFile || ofn->nMaxFile < path.size() + 1) {
        lastError = FNERR_BUFFERTOOSMALL;
        if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
            // The first two bytes of the buffer receive the size needed, null included: a path of
            // 299 characters stores 300. Larger sizes are capped at 0xFFFF to fit the WORD.
            auto needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn->lpstrFile, &needed, 2);
        }
        return false;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    // Without a backslash rfind gives npos, and adding 1 wraps it to 0, so the whole path counts
    // as the name.
    size_t offset = path.rfind('\\') + 1;
    std::string name = path.substr(offset);
    size_t dot = name.rfind('.');
    ofn->nFileOffset = static_cast<WORD>(offset);
    // For "C:\docs\a.txt" the name starts at 8 and its dot is at 1, so the extension starts at 10.
    // A name without a dot stores 0.
    ofn->nFileExtension = dot == std::string::npos ? 0 : static_cast<WORD>(offset + dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        // A title that is too long is cut without an error: a buffer of 8 holds 7 characters and
        // the null.
        size_t n = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, name.c_str(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    // Both flags may still be set from the caller's input, so they are cleared before being set to
    // match this result.
    ofn->Flags &= ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (readOnly) ofn->Flags |= OFN_READONLY;
    if (ofn->lpstrDefExt && !SameText(ExtensionOf(name), ofn->lpstrDefExt))
        ofn->Flags |= OFN_EXTENSIONDIFFERENT;
    if (!d.filters.empty()) ofn->nFilterIndex = static_cast<DWORD>(d.filterIndex + 1);
    if (!(ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryA(FolderOf(path).c_str());
    return true;
}

// Handles Enter, the default button and a double-click. Only the last step ends the dialog; each
// earlier return leaves it open for another try. fromList says the action came from the list,
// which makes a selected folder win over typed text.
void Accept(HWND dlg, FileDialog& d, bool fromList) {
    char buffer[MAX_PATH * 2] = {};
    GetDlgItemTextA(dlg, edt1, buffer, sizeof buffer);
    std::string text = buffer;
    // For text of spaces only, find_first_not_of gives npos and the erase removes everything.
    text.erase(0, text.find_first_not_of(' '));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    std::string selectedFolder = SelectedFolder(dlg, d);
    if (!selectedFolder.empty() && (fromList || text.empty())) {
        SetDlgItemTextA(dlg, edt1, "");
        Navigate(dlg, d, selectedFolder);
        return;
    }
    if (text.empty()) return;
    if (HasWildcard(text)) {
        std::string folderPart = text.find('\\') != std::string::npos ? FolderOf(text) : "";
        if (!folderPart.empty()) {
            std::string to = Resolve(d.folder, folderPart);
            if (to.empty() || !IsFolder(to)) {
                Warn(dlg, d,
                     folderPart + "\nThe folder does not exist.\nCheck the path and try again.");
                return;
            }
            // The list is not refilled yet, because the Fill below must see the new patterns as
            // well.
            d.folder = to;
        }
        d.typedPatterns.clear();
        std::string patterns = NameOf(text);
        // "*.txt;*.log" gives pieces at 0 to 5 and 6 to 11, then start becomes 12 and the loop
        // ends. Empty pieces, as between two semicolons, are dropped.
        for (size_t start = 0; start <= patterns.size();) {
            size_t end = std::min(patterns.find(';', start), patterns.size());
            if (end > start) d.typedPatterns.push_back(patterns.substr(start, end - start));
            start = end + 1;
        }
        SetDlgItemTextA(dlg, edt1, "");
        Fill(dlg, d);
        return;
    }
    std::string path = Resolve(d.folder, text);
    // The search for a colon starts at index 2 to pass over the one in a drive prefix such as
    // "C:".
    if (path.empty() || path.find_first_of("<>|\"") != std::string::npos ||
        path.find(':', 2) != std::string::npos) {
        Warn(dlg, d, text + "\nThe file name is not valid.");
        return;
    }
    // Tested before the file checks so that typing a folder's name opens it rather than returning
    // it as the chosen file.
    if (IsFolder(path)) {
        SetDlgItemTextA(dlg, edt1, "");
        Navigate(dlg, d, path);
        return;
    }
    DWORD flags = d.ofn->Flags;
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(FolderOf(path))) {
        Warn(dlg, d,
             FolderOf(path) + "\nThe folder does not exist.\nCheck the path and try again.");
        return;
    }
    if (d.ofn->lpstrDefExt && *d.ofn->lpstrDefExt && ExtensionOf(NameOf(path)).empty()) {
        std::string withExt = path + "." + d.ofn->lpstrDefExt;
        // Saving always adds the default extension. Opening "notes" with "txt" keeps the bare name
        // only when "notes" exists and "notes.txt" does not.
        if (d.save || Exists(withExt) || !Exists(path)) path = withExt;
    }
    if (!d.save && (flags & OFN_FILEMUSTEXIST) && !Exists(path)) {
        Warn(dlg, d, NameOf(path) + "\nFile not found.\nCheck the file name and try again.");
        return;
    }
    // Comes after the extension is added, so the question is about the file that will really be
    // returned.
    if (d.save && (flags & OFN_OVERWRITEPROMPT) && Exists(path)) {
        std::string q = NameOf(path) + " already exists.\nDo you want to replace it?";
        if (MessageBoxA(dlg, q.c_str(), d.title.c_str(), MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
    }
    bool readOnly = IsDlgButtonChecked(dlg, chx1) == BST_CHECKED;
    d.accepted = Store(d, path, readOnly);
    // A failed Store closes the dialog too; the caller then gets FALSE with FNERR_BUFFERTOOSMALL
    // in lastError.
    EndDialog(dlg, d.accepted ? IDOK : IDCANCEL);
}

// Picks the first folder that exists: the one named by lpstrFile, then lpstrInitialDir, then the
// current directory. The name is set only when lpstrFile is not itself a folder; if its folder
// part is missing, the whole given text becomes the name.
std::string StartFolder(const FileDialog& d, std::string* name) {
    const OPENFILENAMEA* ofn = d.ofn;
    char cwd[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof cwd, cwd);
    std::string given = ofn->lpstrFile ? ofn->lpstrFile : "";
    if (!given.empty()) {
        std::string path = Resolve(cwd, given);
        if (!path.empty() && IsFolder(path)) return path;
        if (given.find('\\') != std::string::npos && !path.empty() && IsFolder(FolderOf(path))) {
            *name = NameOf(path);
            return FolderOf(path);
        }
        *name = given;
    }
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) {
        std::string dir = Resolve(cwd, ofn->lpstrInitialDir);
        if (!dir.empty() && IsFolder(dir)) return dir;
    }
    return Resolve(cwd, ".");
}

INT_PTR CALLBACK DialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* d = reinterpret_cast<FileDialog*>(GetWindowLongPtrA(dlg, DWLP_USER));
    switch (msg) {
        case WM_INITDIALOG: {
            d = reinterpret_cast<FileDialog*>(lParam);
            // Has to be stored before later messages arrive, since they find the FileDialog only
            // through DWLP_USER.
            SetWindowLongPtrA(dlg, DWLP_USER, lParam);
            std::string name;
            d->folder = StartFolder(*d, &name);
            Fill(dlg, *d);
            SetDlgItemTextA(dlg, edt1, name.c_str());
            if (!(d->ofn->Flags & OFN_HIDEREADONLY) && (d->ofn->Flags & OFN_READONLY))
                CheckDlgButton(dlg, chx1, BST_CHECKED);
            SetFocus(GetDlgItem(dlg, edt1));
            // FALSE tells the dialog manager to leave the focus where SetFocus has just put it.
            return FALSE;
        }
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // This message can arrive before WM_INITDIALOG, while d is still null, so the case
            // must not use d.
            if (mis->CtlID != lst1) return FALSE;
            MeasureFileRow(dlg, mis);
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (dis->CtlID != lst1) return FALSE;
            DrawFileRow(*dis);
            return TRUE;
        }
        case WM_COMMAND: {
            if (!d) return FALSE;
            WORD id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == IDOK) {
                Accept(dlg, *d, GetFocus() == GetDlgItem(dlg, lst1));
            } else if (id == IDCANCEL) {
                EndDialog(dlg, IDCANCEL);
            } else if (id == psh_up && code == BN_CLICKED) {
                std::string up = FolderOf(d->folder);
                // An empty or unchanged parent means there is nowhere higher to go, and the list
                // stays as it is.
                if (!up.empty() && up != d->folder) Navigate(dlg, *d, up);
            } else if (id == lst1 && code == LBN_SELCHANGE) {
                HWND list = GetDlgItem(dlg, lst1);
                auto sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
                // Only files are copied to the name box; selecting a folder leaves typed text
                // alone.
                if (sel >= 0 && !SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0))
                    SetDlgItemTextA(dlg, edt1, ListText(list, static_cast<int>(sel)).c_str());
            } else if (id == lst1 && code == LBN_DBLCLK) {
                Accept(dlg, *d, true);
            }
            return TRUE;
        }
    }
    return FALSE;
}

BOOL Run(LPOPENFILENAMEA ofn, bool save) {
    lastError = 0;
    // Accepts the current structure size and the shorter older one; any other size is refused
    // before further fields are read.
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEA) &&
                 ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400A)) {
        lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (ofn->Flags &
        (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE | OFN_ALLOWMULTISELECT)) {
        RefuseUnsupported(std::string(save ? "GetSaveFileNameA" : "GetOpenFileNameA") + ": " +
                          FlagNames(ofn->Flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE |
                                                  OFN_ENABLETEMPLATEHANDLE | OFN_ALLOWMULTISELECT),
                                    {{OFN_ENABLEHOOK, "OFN_ENABLEHOOK"},
                                     {OFN_ENABLETEMPLATE, "OFN_ENABLETEMPLATE"},
                                     {OFN_ENABLETEMPLATEHANDLE, "OFN_ENABLETEMPLATEHANDLE"},
                                     {OFN_ALLOWMULTISELECT, "OFN_ALLOWMULTISELECT"}}));
        lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    FileDialog d;
    d.ofn = ofn;
    d.save = save;
    d.filters = ParseFilters(ofn->lpstrFilter);
    d.title = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    // An index of 0 or one past the last filter falls back to the first filter.
    if (ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= d.filters.size())
        d.filterIndex = ofn->nFilterIndex - 1;
    std::vector<unsigned char> tmpl = BuildTemplate(d);
    INT_PTR result =
        DialogBoxIndirectParamA(HINSTANCE(), reinterpret_cast<LPCDLGTEMPLATEA>(tmpl.data()),
                                ofn->hwndOwner, DialogProc, reinterpret_cast<LPARAM>(&d));
    if (result == -1) {
        lastError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    // Cancelling also returns FALSE but leaves lastError at 0, which is how a caller tells it from
    // a failure.
    return d.accepted ? TRUE : FALSE;
}

}  // namespace
}  // namespace qw::comdlg

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn) {
    return qw::comdlg::Run(ofn, false);
}
BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn) {
    return qw::comdlg::Run(ofn, true);
}
DWORD WINAPI CommDlgExtendedError(void) {
    return qw::comdlg::lastError;
}

namespace {
const qw::modules::SystemModuleRegistration kComdlg32{
    "comdlg32.dll",
    {QW_SYSTEM_EXPORT(CommDlgExtendedError, 0), QW_SYSTEM_EXPORT(GetOpenFileNameA, 0),
     QW_SYSTEM_EXPORT(GetSaveFileNameA, 0)}};
}  // namespace
