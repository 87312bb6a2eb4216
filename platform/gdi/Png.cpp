// PNG files of bitmaps (the drawing library writes them).
#include "gdi/Png.h"

#include "gdi/Bitmap.h"

namespace qw::gdi {

bool WritePng(HBITMAP bitmap, const std::string& path) {
    std::shared_ptr<Bitmap> b = Lookup<Bitmap>(bitmap);
    return b && WritePng(b->Pixels(), path);
}

}  // namespace qw::gdi
