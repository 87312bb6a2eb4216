// fontconfig and pango, set up on first use, and the faces that draw LOGFONTA requests.
#include "gdi/draw/FontSystem.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "gdi/Charset.h"
#include "kernel/CodePage.h"

namespace qw::gdi::text {
namespace {

// fonts-wine installs its fonts away from fontconfig's path.
constexpr char kWineFonts[] = "/usr/share/wine/fonts";
constexpr char kSystemFonts[] = "/usr/share/fonts";

// Our own configuration, so that text looks the same whatever the user's fontconfig
// says: the system's caches, and Windows' simulations for a face without italics or
// bold (slanted outlines, emboldened strokes). fonts-wine's Tahoma Bold has bold
// advances but the regular outlines (and bold bitmaps for some letters only), so its
// strokes are emboldened and its bitmaps left unused.
constexpr char kConfig[] = R"(<?xml version="1.0"?>
<fontconfig>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <match target="font">
    <test name="family"><string>Tahoma</string></test>
    <test name="weight" compare="more_eq"><const>bold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
  <match target="font">
    <test name="slant" compare="eq"><const>roman</const></test>
    <test target="pattern" name="slant" compare="not_eq"><const>roman</const></test>
    <edit name="matrix" mode="assign">
      <times><name>matrix</name>
        <matrix><double>1</double><double>0.2</double><double>0</double><double>1</double></matrix>
      </times>
    </edit>
    <edit name="slant" mode="assign"><const>oblique</const></edit>
  </match>
  <match target="font">
    <test name="weight" compare="less_eq"><const>medium</const></test>
    <test target="pattern" name="weight" compare="more_eq"><const>semibold</const></test>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
    <edit name="weight" mode="assign"><const>bold</const></edit>
  </match>
</fontconfig>
)";

const char* LanguageOf(unsigned codePage) {
    switch (codePage) {
        case 932:
            return "ja";
        case 1251:
            return "ru";
        default:
            return "en";
    }
}

PangoContext* MakeContext() {
    FcConfig* config = FcConfigCreate();
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfig), FcTrue);
    FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(kWineFonts));
    FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(kSystemFonts));
    PangoFontMap* map = pango_cairo_font_map_new();
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), config);
    FcConfigDestroy(config);  // the font map keeps its reference
    PangoContext* context = pango_font_map_create_context(map);
    g_object_unref(map);  // the context keeps its reference

    cairo_font_options_t* options = cairo_font_options_create();
    // Whole-pixel advances, as GDI's widths are.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 96);
    pango_context_set_round_glyph_positions(context, TRUE);
    pango_context_set_language(context, pango_language_from_string(LanguageOf(codepage::Ansi())));
    return context;
}

// OS/2's Windows ascent and descent, and hhea's, as fractions of the em.
struct Proportions {
    double winAscent = 0.8;
    double winDescent = 0.2;
    double lineAscent = 0.8;
    double lineDescent = 0.2;
    double lineGap = 0;
};

double Metric(hb_font_t* font, hb_ot_metrics_tag_t tag, double scale, double fallback) {
    hb_position_t value = 0;
    if (!hb_ot_metrics_get_position(font, tag, &value)) return fallback;
    return std::abs(value / scale);
}

Proportions ProportionsOf(PangoFont* font) {
    Proportions p;
    hb_font_t* hb = pango_font_get_hb_font(font);
    if (hb == nullptr) return p;
    int xScale = 0, yScale = 0;
    hb_font_get_scale(hb, &xScale, &yScale);
    if (yScale == 0) return p;
    double scale = yScale;
    p.lineAscent = Metric(hb, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, scale, p.lineAscent);
    p.lineDescent = Metric(hb, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, scale, p.lineDescent);
    p.lineGap = Metric(hb, HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP, scale, 0);
    p.winAscent = Metric(hb, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_ASCENT, scale, p.lineAscent);
    p.winDescent = Metric(hb, HB_OT_METRICS_TAG_HORIZONTAL_CLIPPING_DESCENT, scale, p.lineDescent);
    if (p.winAscent + p.winDescent <= 0) p = Proportions{};
    return p;
}

// The advance of a character in pixels, or -1 when the font lacks it.
double Advance(hb_font_t* hb, hb_codepoint_t c, double pixelsPerUnit) {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(hb, c, &glyph)) return -1;
    return hb_font_get_glyph_h_advance(hb, glyph) * pixelsPerUnit;
}

// The widths that TEXTMETRIC reports: the average of lower-case letters and the space
// weighted by their frequency in English text (OS/2's classic definition), the widest
// advance, and whether every character is as wide as the others.
void Widths(PangoFont* font, TEXTMETRICA* tm) {
    hb_font_t* hb = pango_font_get_hb_font(font);
    if (hb == nullptr) return;
    int xScale = 0, yScale = 0;
    hb_font_get_scale(hb, &xScale, &yScale);
    double perUnit = 1.0 / PANGO_SCALE;
    static constexpr int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                         56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
    double sum = 0;
    for (int i = 0; i < 27; ++i) {
        double a = Advance(hb, i == 26 ? ' ' : 'a' + i, perUnit);
        if (a < 0) {
            sum = -1;
            break;
        }
        sum += a * kWeights[i];
    }
    double x = Advance(hb, 'x', perUnit);
    tm->tmAveCharWidth = static_cast<LONG>(std::lround(sum >= 0 ? sum / 1000 : std::max(x, 0.0)));
    // hhea's widest advance.
    hb_face_t* face = hb_font_get_face(hb);
    hb_blob_t* hhea = hb_face_reference_table(face, HB_TAG('h', 'h', 'e', 'a'));
    unsigned length = 0;
    const char* data = hb_blob_get_data(hhea, &length);
    unsigned upem = hb_face_get_upem(face);
    if (length >= 12 && upem > 0) {
        unsigned widest = (static_cast<uint8_t>(data[10]) << 8) | static_cast<uint8_t>(data[11]);
        tm->tmMaxCharWidth = static_cast<LONG>(std::lround(
            widest * (xScale / static_cast<double>(PANGO_SCALE)) / static_cast<double>(upem)));
    }
    hb_blob_destroy(hhea);
    double narrow = Advance(hb, 'i', perUnit), wide = Advance(hb, 'W', perUnit);
    bool fixed = narrow > 0 && std::abs(narrow - wide) < 0.01;
    // Windows sets the "fixed pitch" bit for a variable-pitch font.
    tm->tmPitchAndFamily = (fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE;
}

PangoFontDescription* Describe(const std::string& families, int em, const LOGFONTA& log) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, families.c_str());
    pango_font_description_set_absolute_size(d, em * PANGO_SCALE);
    int weight = log.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(log.lfWeight, 100, 1000);
    pango_font_description_set_weight(d, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(d, log.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return d;
}

std::shared_ptr<const Face> Make(const LOGFONTA& log) {
    auto face = std::make_shared<Face>();
    face->families = FamiliesFor(log);
    PangoContext* context = Context();

    // The face's proportions decide the size that a cell height asks for.
    PangoFontDescription* probe = Describe(face->families, 64, log);
    PangoFont* probeFont = pango_context_load_font(context, probe);
    Proportions p = probeFont ? ProportionsOf(probeFont) : Proportions{};
    if (probeFont) g_object_unref(probeFont);
    pango_font_description_free(probe);

    // A negative height is the character height (the em), a positive one the cell's
    // (ascent + descent); 0 asks for Windows' default cell of 16 pixels.
    LONG height = log.lfHeight == 0 ? 16 : log.lfHeight;
    double cell = p.winAscent + p.winDescent;
    int em = height < 0 ? -height : std::max(1, static_cast<int>(std::lround(height / cell)));
    face->em = em;
    TEXTMETRICA& tm = face->metrics;
    tm.tmAscent = static_cast<LONG>(std::lround(p.winAscent * em));
    tm.tmDescent =
        height > 0 ? height - tm.tmAscent : static_cast<LONG>(std::lround(p.winDescent * em));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - em);
    double lineSpacing = p.lineAscent + p.lineDescent + p.lineGap;
    tm.tmExternalLeading = std::max<LONG>(0, std::lround((lineSpacing - cell) * em));

    face->description = Describe(face->families, em, log);
    face->attributes = pango_attr_list_new();
    // GDI places each character by its own advance: no kerning, no ligatures.
    pango_attr_list_insert(face->attributes,
                           pango_attr_font_features_new("kern 0, liga 0, clig 0"));
    if (log.lfUnderline)
        pango_attr_list_insert(face->attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (log.lfStrikeOut)
        pango_attr_list_insert(face->attributes, pango_attr_strikethrough_new(TRUE));

    PangoFont* font = pango_context_load_font(context, face->description);
    if (font) {
        Widths(font, &tm);
        PangoFontDescription* got = pango_font_describe(font);
        tm.tmWeight = pango_font_description_get_weight(got);
        pango_font_description_free(got);
        g_object_unref(font);
    }
    if (tm.tmWeight == 0) tm.tmWeight = log.lfWeight == 0 ? FW_NORMAL : log.lfWeight;
    // Windows' requested weight wins when the face only simulates it.
    if (log.lfWeight >= FW_SEMIBOLD && tm.tmWeight < FW_SEMIBOLD) tm.tmWeight = FW_BOLD;
    BYTE family = log.lfPitchAndFamily & 0xF0;
    if (family == FF_DONTCARE)
        family = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? FF_SWISS : FF_MODERN;
    tm.tmPitchAndFamily |= family;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = log.lfItalic ? 0xFF : 0;
    tm.tmUnderlined = log.lfUnderline ? 0xFF : 0;
    tm.tmStruckOut = log.lfStrikeOut ? 0xFF : 0;
    tm.tmCharSet = log.lfCharSet == DEFAULT_CHARSET ? gdi::MachineCharset() : log.lfCharSet;
    return face;
}

std::string KeyOf(const LOGFONTA& log) {
    std::string key(log.lfFaceName, strnlen(log.lfFaceName, LF_FACESIZE));
    key = codepage::FoldAnsi(key);
    key += '\n' + std::to_string(log.lfHeight) + ',' + std::to_string(log.lfWeight) + ',' +
           std::to_string(log.lfItalic != 0) + std::to_string(log.lfUnderline != 0) +
           std::to_string(log.lfStrikeOut != 0) + ',' + std::to_string(log.lfCharSet) + ',' +
           std::to_string(log.lfPitchAndFamily);
    return key;
}

}  // namespace

Face::~Face() {
    if (description) pango_font_description_free(description);
    if (attributes) pango_attr_list_unref(attributes);
}

std::mutex& Mutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

PangoContext* Context() {
    static PangoContext* context = MakeContext();
    return context;
}

std::shared_ptr<const Face> Realize(const LOGFONTA& log) {
    static auto* faces = new std::map<std::string, std::shared_ptr<const Face>>;
    std::string key = KeyOf(log);
    auto it = faces->find(key);
    if (it != faces->end()) return it->second;
    std::shared_ptr<const Face> face = Make(log);
    faces->emplace(std::move(key), face);
    return face;
}

}  // namespace qw::gdi::text
