// A dialog template made in memory (the DLGTEMPLATE form, with DS_SETFONT's font), for the
// dialogs the platform builds itself: message boxes, the open and save dialogs, the property
// sheet's frame. The dialog manager reads it as it reads a template from a module's resources.
#pragma once

#include <stringapiset.h>
#include <winuser.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qw::user::dialog {

class DialogTemplateWriter {
public:
    // The dialog at (0, 0) of `cx` by `cy` dialog units (DS_SETFONT is added).
    DialogTemplateWriter(DWORD style, DWORD exStyle, short cx, short cy,
                         const std::string& ansiCaption, WORD points = 8,
                         const char* face = "MS Shell Dlg") {
        Dword(style | DS_SETFONT);
        Dword(exStyle);
        Word(0);  // cdit, filled in by Take
        for (short v : {short(0), short(0), cx, cy}) Word(static_cast<uint16_t>(v));
        Word(0);  // no menu
        Word(0);  // the dialog class
        Text(ansiCaption);
        Word(points);
        Text(face);
    }

    // One control, its style as given (WS_CHILD, WS_VISIBLE included or not); a class by
    // name, or with className null by its ordinal (0x0080 "Button", 0x0081 "Edit", 0x0082
    // "Static").
    void Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, WORD id,
              uint16_t classOrdinal, const char* className, const std::string& ansiText) {
        while (bytes_.size() % 4) bytes_.push_back(0);
        Dword(style);
        Dword(exStyle);
        for (short v : {x, y, cx, cy}) Word(static_cast<uint16_t>(v));
        Word(id);
        if (className) {
            Text(className);
        } else {
            Word(0xFFFF);
            Word(classOrdinal);
        }
        Text(ansiText);
        Word(0);  // no creation data
        ++count_;
    }

    std::vector<unsigned char> Take() {
        std::memcpy(bytes_.data() + 8, &count_, 2);  // cdit
        return std::move(bytes_);
    }

private:
    void Word(uint16_t w) { Raw(&w, 2); }
    void Dword(uint32_t d) { Raw(&d, 4); }
    void Text(const std::string& ansi) {
        if (!ansi.empty()) {
            int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), static_cast<int>(ansi.size()),
                                        nullptr, 0);
            std::u16string wide(static_cast<size_t>(std::max(n, 0)), u'\0');
            if (n > 0)
                MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), static_cast<int>(ansi.size()),
                                    reinterpret_cast<LPWSTR>(wide.data()), n);
            for (char16_t c : wide) Word(c);
        }
        Word(0);
    }
    void Raw(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    std::vector<unsigned char> bytes_;
    uint16_t count_ = 0;
};

}  // namespace qw::user::dialog
