// Renders an SVG drawing at a given pixel size, through rsvg-convert.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qw::art {

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The drawing at width x height (stretched when the drawing's own shape differs). The
// PNG that rsvg-convert writes goes to `scratch`. Throws std::runtime_error on failure.
Picture Render(const std::filesystem::path& svg, int width, int height,
               const std::filesystem::path& scratch);

}  // namespace qw::art
