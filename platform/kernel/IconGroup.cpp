#include "kernel/IconGroup.h"

#include <cstdlib>

#include "kernel/Dib.h"
#include "kernel/ResourceReader.h"

namespace qw::icons {
namespace {

using resources::ValueAt;

// Fills the candidate's size from its DIB; false when this system cannot read it.
bool Describe(const uint8_t* dib, size_t size, Candidate* c) {
    c->dib = dib;
    c->size = size;
    return images::DibSize(dib, size, images::DibUse::Icon, &c->width, &c->height, &c->bitCount);
}

}  // namespace

bool GroupFromDirectory(const uint8_t* directory, size_t size, bool cursor,
                        const ImageLookup& image, Group* out) {
    // NEWHEADER: reserved, type (1 icon, 2 cursor), count; then 14-byte entries whose last
    // word is the image's resource number.
    if (size < 6 || ValueAt<uint16_t>(directory + 2) != (cursor ? 2 : 1)) return false;
    const size_t count = ValueAt<uint16_t>(directory + 4);
    if (size < 6 + 14 * count) return false;
    out->cursor = cursor;
    out->images.clear();
    for (size_t i = 0; i < count; ++i) {
        WORD id = ValueAt<uint16_t>(directory + 6 + 14 * i + 12);
        const uint8_t* data = nullptr;
        size_t length = 0;
        if (!image(id, &data, &length)) continue;
        Candidate c;
        if (cursor) {
            if (length < 4) continue;
            c.hotspotX = ValueAt<uint16_t>(data);
            c.hotspotY = ValueAt<uint16_t>(data + 2);
            data += 4;
            length -= 4;
        }
        if (Describe(data, length, &c)) out->images.push_back(c);
    }
    return true;
}

bool GroupFromFile(const uint8_t* file, size_t size, Group* out) {
    // ICONDIR: reserved 0, type, count; 16-byte entries with the image's size and offset.
    if (size < 6 || ValueAt<uint16_t>(file) != 0) return false;
    const unsigned type = ValueAt<uint16_t>(file + 2);
    const size_t count = ValueAt<uint16_t>(file + 4);
    if ((type != 1 && type != 2) || count == 0 || size < 6 + 16 * count) return false;
    out->cursor = type == 2;
    out->images.clear();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = file + 6 + 16 * i;
        uint32_t length = ValueAt<uint32_t>(e + 8), offset = ValueAt<uint32_t>(e + 12);
        if (offset > size || length > size - offset) return false;
        Candidate c;
        if (out->cursor) {
            c.hotspotX = ValueAt<uint16_t>(e + 4);
            c.hotspotY = ValueAt<uint16_t>(e + 6);
        }
        if (Describe(file + offset, length, &c)) out->images.push_back(c);
    }
    return true;
}

const Candidate* Choose(const Group& group, int cx, int cy) {
    const Candidate* best = nullptr;
    auto distance = [&](const Candidate& c) {
        return std::abs(c.width - cx) + std::abs(c.height - cy);
    };
    for (const Candidate& c : group.images) {
        if (best == nullptr) {
            best = &c;
            continue;
        }
        int dc = distance(c), db = distance(*best);
        if (dc != db) {
            if (dc < db) best = &c;
            continue;
        }
        int ac = c.width * c.height, ab = best->width * best->height;
        if (ac != ab) {
            if (ac > ab) best = &c;
            continue;
        }
        if (c.bitCount > best->bitCount) best = &c;
    }
    return best;
}

bool Decode(const Candidate& candidate, int cx, int cy, Picture* out) {
    images::Image image;
    if (!images::DecodeDib(candidate.dib, candidate.size, images::DibUse::Icon, &image))
        return false;
    int width = cx > 0 ? cx : image.width, height = cy > 0 ? cy : image.height;
    out->hotspotX = candidate.hotspotX * width / image.width;
    out->hotspotY = candidate.hotspotY * height / image.height;
    out->image = images::Scaled(image, width, height);
    return true;
}

}  // namespace qw::icons
