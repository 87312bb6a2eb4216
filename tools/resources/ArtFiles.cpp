#include "ArtFiles.h"

#include <cstdint>
#include <stdexcept>

namespace qw::art {
namespace {

void Put16(std::string* out, unsigned v) {
    out->push_back(static_cast<char>(v & 0xFF));
    out->push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void InfoHeader(std::string* out, int width, int height, int bitCount, uint32_t imageSize) {
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bitCount));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
}

// The image of one icon or cursor entry: the colour rows and the mask rows, both bottom up,
// the header's height counting both.
std::string IconImage(const Picture& p) {
    const int maskStride = (p.width + 31) / 32 * 4;
    std::string out;
    InfoHeader(&out, p.width, 2 * p.height, 32,
               static_cast<uint32_t>((p.width * 4 + maskStride) * p.height));
    for (int y = p.height - 1; y >= 0; --y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            out.push_back(static_cast<char>(px[2]));
            out.push_back(static_cast<char>(px[1]));
            out.push_back(static_cast<char>(px[0]));
            out.push_back(static_cast<char>(px[3]));
        }
    for (int y = p.height - 1; y >= 0; --y) {
        std::string row(static_cast<size_t>(maskStride), '\0');
        for (int x = 0; x < p.width; ++x)
            if (p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3] == 0)
                row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

std::string Directory(const std::vector<Picture>& pictures, unsigned type,
                      const std::vector<Hotspot>* hotspots) {
    if (pictures.empty()) throw std::runtime_error("no pictures");
    std::string out;
    Put16(&out, 0);
    Put16(&out, type);
    Put16(&out, static_cast<unsigned>(pictures.size()));
    std::vector<std::string> images;
    for (const Picture& p : pictures) images.push_back(IconImage(p));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        if (p.width > 256 || p.height > 256) throw std::runtime_error("larger than 256 pixels");
        out.push_back(static_cast<char>(p.width & 0xFF));  // 256 is written as 0
        out.push_back(static_cast<char>(p.height & 0xFF));
        out.push_back(0);  // no palette
        out.push_back(0);
        if (hotspots) {
            Put16(&out, static_cast<unsigned>((*hotspots)[i].x));
            Put16(&out, static_cast<unsigned>((*hotspots)[i].y));
        } else {
            Put16(&out, 1);
            Put16(&out, 32);
        }
        Put32(&out, static_cast<uint32_t>(images[i].size()));
        Put32(&out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const std::string& image : images) out += image;
    return out;
}

}  // namespace

std::string IconFile(const std::vector<Picture>& pictures) {
    return Directory(pictures, 1, nullptr);
}

std::string CursorFile(const std::vector<Picture>& pictures, const std::vector<Hotspot>& hotspots) {
    if (hotspots.size() != pictures.size()) throw std::runtime_error("a hot spot per picture");
    return Directory(pictures, 2, &hotspots);
}

std::string BitmapFile(const Picture& p) {
    const int stride = (p.width * 3 + 3) / 4 * 4;
    const uint32_t imageSize = static_cast<uint32_t>(stride * p.height);
    std::string out = "BM";
    Put32(&out, 14 + 40 + imageSize);
    Put32(&out, 0);
    Put32(&out, 14 + 40);
    InfoHeader(&out, p.width, p.height, 24, imageSize);
    for (int y = p.height - 1; y >= 0; --y) {
        std::string row(static_cast<size_t>(stride), '\0');
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // Over white: colour * alpha + 255 * (1 - alpha).
                unsigned v = (px[2 - c] * px[3] + 255u * (255u - px[3]) + 127) / 255;
                row[static_cast<size_t>(x * 3 + c)] = static_cast<char>(v);
            }
        }
        out += row;
    }
    return out;
}

}  // namespace qw::art
