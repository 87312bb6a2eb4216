// An icon or cursor as Windows stores it: a group of images of several sizes. In a module
// the group is an RT_GROUP_ICON (RT_GROUP_CURSOR) directory naming RT_ICON (RT_CURSOR)
// resources by number; in an .ico (.cur) file the directory points into the file.
#pragma once

#include <wintypes.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "kernel/Image.h"

namespace qw::icons {

struct Candidate {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    const uint8_t* dib = nullptr;  // the image's DIB (a cursor's without its hot spot)
    size_t size = 0;
    int hotspotX = 0;
    int hotspotY = 0;
};

struct Group {
    bool cursor = false;
    std::vector<Candidate> images;  // only those this system can read
};

// A module's group: its directory and the module's RT_ICON or RT_CURSOR resources by number.
using ImageLookup = std::function<bool(WORD id, const uint8_t** data, size_t* size)>;
bool GroupFromDirectory(const uint8_t* directory, size_t size, bool cursor,
                        const ImageLookup& image, Group* out);

// An .ico or .cur file's one group.
bool GroupFromFile(const uint8_t* file, size_t size, Group* out);

// The image Windows takes for a cx x cy request: the same size, else the nearest (the
// sum of the differences of width and height), a larger one before a smaller one as
// scaling down looks better, then the one with more colours. Null for an empty group.
const Candidate* Choose(const Group& group, int cx, int cy);

struct Picture {
    images::Image image;
    int hotspotX = 0;
    int hotspotY = 0;
};

// The chosen image decoded and, unless it has that size, scaled to cx x cy (0 keeps its
// own size); the hot spot scales along.
bool Decode(const Candidate& candidate, int cx, int cy, Picture* out);

}  // namespace qw::icons
