// The text engine of the process: fontconfig with a configuration of our own (the
// system's fonts and the Windows-compatible ones of fonts-wine), pango over cairo, and
// the faces that draw LOGFONTA requests. Nothing is loaded before the first text call,
// and everything here is used under one lock.
#pragma once

#include <pango/pangocairo.h>
#include <wingdi.h>

#include <memory>
#include <mutex>
#include <string>

namespace qw::gdi::text {

std::mutex& Mutex();

// The context every layout is made in (loads the fonts on the first call).
PangoContext* Context();

// What draws a LOGFONTA: pango's description of it and the metrics Windows would report.
struct Face {
    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face();

    std::string families;  // installed families, best first
    int em = 0;            // the character height in pixels
    TEXTMETRICA metrics{};
    PangoFontDescription* description = nullptr;
    PangoAttrList* attributes = nullptr;
};

// The face for a font, made once per distinct request.
std::shared_ptr<const Face> Realize(const LOGFONTA& log);

// The installed families that draw a face name, best first, as a pango family list.
std::string FamiliesFor(const LOGFONTA& log);

}  // namespace qw::gdi::text
