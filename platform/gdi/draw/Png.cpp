// PNG files through cairo.
#include <cairo.h>

#include "gdi/draw/Entries.h"

namespace qw::gdi::draw {

// Wraps the caller's pixels in a cairo surface without copying them and has cairo encode that to
// the path. An empty buffer or any cairo error, such as an unwritable file, gives false.
bool WritePng(const PixelBuffer& pixels, const std::string& path) {
    if (pixels.top == nullptr || pixels.width <= 0 || pixels.height <= 0) return false;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels.top, CAIRO_FORMAT_RGB24, pixels.width,
                                            pixels.height, static_cast<int>(pixels.stride));
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace qw::gdi::draw
