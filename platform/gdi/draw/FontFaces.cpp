// Which installed fonts draw the faces that Windows programs ask for.
//
// fonts-wine's Tahoma (and its bold) is metric-compatible with Windows' Tahoma and has
// Cyrillic; it draws "Tahoma" and the dialog faces. Windows XP draws "MS Shell Dlg 2"
// with Tahoma too, and Tahoma was made to the metrics of "MS Sans Serif" (8 points: a
// 13-pixel cell with an 11-pixel ascent in both; the bitmap-only MS Sans Serif of
// fonts-wine cannot be laid out by pango). Japanese comes from IPA P Gothic (fonts-
// ipafont-gothic), after the face itself, so that Latin and Cyrillic keep their face.
#include <cctype>
#include <string>
#include <string_view>

#include "gdi/draw/FontSystem.h"
#include "kernel/CodePage.h"

namespace qw::gdi::text {
namespace {

struct Mapping {
    std::string_view face;  // folded to lower case
    const char* families;
};

constexpr char kJapanese[] = "IPAPGothic";

constexpr Mapping kMappings[] = {
    {"tahoma", "Tahoma"},
    {"ms sans serif", "Tahoma"},
    {"ms shell dlg", "Tahoma"},
    {"ms shell dlg 2", "Tahoma"},
    {"microsoft sans serif", "Tahoma"},
    {"system", "Tahoma"},
    {"ms ui gothic", "IPAPGothic"},
    {"ms pgothic", "IPAPGothic"},
    {"ms gothic", "IPAGothic"},
    {"courier", "DejaVu Sans Mono"},
    {"courier new", "DejaVu Sans Mono"},
    {"fixedsys", "DejaVu Sans Mono"},
    {"terminal", "DejaVu Sans Mono"},
    {"lucida console", "DejaVu Sans Mono"},
};

std::string Folded(const char* name, size_t max) {
    std::string folded;
    for (size_t i = 0; i < max && name[i] != '\0'; ++i)
        folded += static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return folded;
}

}  // namespace

std::string FamiliesFor(const LOGFONTA& log) {
    std::string face = Folded(log.lfFaceName, LF_FACESIZE);
    for (const Mapping& m : kMappings)
        if (face == m.face) return std::string(m.families) + "," + kJapanese;
    // A face the machine lacks: by its pitch, as Windows' font mapper chooses.
    std::string fallback =
        (log.lfPitchAndFamily & 0x03) == FIXED_PITCH ? "DejaVu Sans Mono" : "Tahoma";
    if (face.empty()) return fallback + "," + kJapanese;
    std::string asked = codepage::AnsiToUtf8(std::string_view(log.lfFaceName, face.size()));
    std::erase(asked, ',');  // a comma would split pango's family list
    return asked + "," + fallback + "," + kJapanese;
}

}  // namespace qw::gdi::text
