// PNG files of what was drawn: the base of screenshots.
#pragma once

#include <wingdi.h>

#include <string>

#include "gdi/Surface.h"

namespace qw::gdi {

// Writes the pixels as an opaque RGB picture; false when the file cannot be written.
bool WritePng(const PixelBuffer& pixels, const std::string& path);

// A bitmap's pixels; false (ERROR_INVALID_HANDLE) when `bitmap` is none.
bool WritePng(HBITMAP bitmap, const std::string& path);

}  // namespace qw::gdi
