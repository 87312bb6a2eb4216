#include "kernel/Dib.h"

#include <vector>

#include "kernel/ResourceReader.h"

namespace qw::images {
namespace {

using resources::ValueAt;

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr int kMaxSide = 0x8000;

struct Header {
    uint32_t size;
    int width;
    int height;  // of the picture; an icon's mask not counted
    bool topDown;
    int bitCount;
    uint32_t compression;
    uint32_t colours;
};

bool ReadHeader(const uint8_t* data, size_t size, DibUse use, Header* h) {
    if (size < 40) return false;
    h->size = ValueAt<uint32_t>(data);
    if (h->size != 40 && h->size != 108 && h->size != 124) return false;
    if (h->size > size) return false;
    int32_t width = static_cast<int32_t>(ValueAt<uint32_t>(data + 4));
    int32_t height = static_cast<int32_t>(ValueAt<uint32_t>(data + 8));
    h->bitCount = ValueAt<uint16_t>(data + 14);
    h->compression = ValueAt<uint32_t>(data + 16);
    h->colours = ValueAt<uint32_t>(data + 32);
    h->topDown = height < 0 && use == DibUse::Bitmap;
    if (height < 0 && use == DibUse::Icon) return false;
    if (height < 0) height = -height;
    if (use == DibUse::Icon) height /= 2;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    h->width = width;
    h->height = height;
    switch (h->bitCount) {
        case 1:
        case 4:
        case 8:
        case 24:
            return h->compression == kBiRgb;
        case 16:
        case 32:
            return h->compression == kBiRgb || h->compression == kBiBitfields;
        default:
            return false;
    }
}

size_t Stride(int width, int bitCount) {
    return (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
}

// One channel through a bit mask, scaled to 8 bits.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!(mask & (1u << shift))) ++shift;
    uint32_t max = mask >> shift;
    return (((pixel & mask) >> shift) * 255 + max / 2) / max;
}

}  // namespace

bool DibSize(const uint8_t* data, size_t size, DibUse use, int* width, int* height, int* bitCount) {
    Header h;
    if (!ReadHeader(data, size, use, &h)) return false;
    *width = h.width;
    *height = h.height;
    *bitCount = h.bitCount;
    return true;
}

bool DecodeDib(const uint8_t* data, size_t size, DibUse use, Image* out) {
    Header h;
    if (!ReadHeader(data, size, use, &h)) return false;
    size_t at = h.size;
    uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    if (h.bitCount == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (h.compression == kBiBitfields) {
        if (h.size == 40) {
            if (at + 12 > size) return false;
            for (int i = 0; i < 3; ++i) masks[i] = ValueAt<uint32_t>(data + at + 4 * i);
            at += 12;
        } else {
            for (int i = 0; i < 3; ++i) masks[i] = ValueAt<uint32_t>(data + 40 + 4 * i);
        }
    }
    std::vector<uint32_t> palette;
    if (h.bitCount <= 8) {
        size_t count = h.colours ? h.colours : size_t{1} << h.bitCount;
        if (count > 256 || at + 4 * count > size) return false;
        for (size_t i = 0; i < count; ++i)
            palette.push_back(ValueAt<uint32_t>(data + at + 4 * i) & 0xFFFFFF);
        at += 4 * count;
    }
    const size_t stride = Stride(h.width, h.bitCount);
    const size_t maskStride = Stride(h.width, 1);
    const size_t colourBytes = stride * h.height;
    const size_t maskBytes = use == DibUse::Icon ? maskStride * h.height : 0;
    if (at > size || size - at < colourBytes + maskBytes) return false;
    const uint8_t* bits = data + at;
    const uint8_t* mask = bits + colourBytes;

    out->width = h.width;
    out->height = h.height;
    out->pixels.assign(static_cast<size_t>(h.width) * h.height, 0);
    bool anyAlpha = false;
    for (int y = 0; y < h.height; ++y) {
        const int row = h.topDown ? y : h.height - 1 - y;
        const uint8_t* r = bits + stride * row;
        for (int x = 0; x < h.width; ++x) {
            uint32_t rgb = 0, alpha = 0;
            switch (h.bitCount) {
                case 1:
                case 4:
                case 8: {
                    size_t bit = static_cast<size_t>(x) * h.bitCount;
                    unsigned index =
                        (r[bit / 8] >> (8 - h.bitCount - bit % 8)) & ((1u << h.bitCount) - 1);
                    rgb = index < palette.size() ? palette[index] : 0;
                    break;
                }
                case 16:
                case 32: {
                    uint32_t p = h.bitCount == 16 ? ValueAt<uint16_t>(r + 2 * x)
                                                  : ValueAt<uint32_t>(r + 4 * x);
                    rgb = Channel(p, masks[0]) << 16 | Channel(p, masks[1]) << 8 |
                          Channel(p, masks[2]);
                    if (h.bitCount == 32 && h.compression == kBiRgb) alpha = p >> 24;
                    break;
                }
                case 24:
                    rgb = r[3 * x] | r[3 * x + 1] << 8 | r[3 * x + 2] << 16;
                    break;
            }
            anyAlpha = anyAlpha || alpha != 0;
            out->pixels[static_cast<size_t>(y) * h.width + x] = alpha << 24 | rgb;
        }
    }
    for (int y = 0; y < h.height; ++y) {
        const uint8_t* m = mask + maskStride * (h.height - 1 - y);
        for (int x = 0; x < h.width; ++x) {
            uint32_t& p = out->pixels[static_cast<size_t>(y) * h.width + x];
            uint32_t a;
            if (anyAlpha)
                a = p >> 24;
            else if (use == DibUse::Icon)
                a = (m[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
            else
                a = 255;
            if (use == DibUse::Bitmap && anyAlpha) continue;  // premultiplied already
            uint32_t c[3] = {p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF};
            for (uint32_t& v : c) v = (v * a + 127) / 255;
            p = a << 24 | c[2] << 16 | c[1] << 8 | c[0];
        }
    }
    return true;
}

}  // namespace qw::images
