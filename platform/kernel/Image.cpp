/*
 * Resamples 32-bit pixels by averaging the source area that each destination pixel covers. The
 * weights are worked out per axis, once for the columns and once for the rows, and multiplied for
 * each source pixel. Since colours are premultiplied, the four channels can be averaged alike
 * without transparent pixels tinting the edges.
 */
#include "kernel/Image.h"

#include <algorithm>
#include <cmath>

namespace qw::images {
namespace {

// The weights of the source pixels that destination pixel `d` of `dstSize` covers.
struct Span {
    int first;
    std::vector<double> weights;
};

std::vector<Span> Spans(int srcSize, int dstSize) {
    std::vector<Span> spans(static_cast<size_t>(dstSize));
    // Going from 3 pixels to 2 gives a scale of 1.5: pixel 0 covers 0 to 1.5 with weights 2/3 and
    // 1/3, pixel 1 starts at source pixel 1 with 1/3 and 2/3. Dividing by the scale makes each
    // span's weights add up to 1.
    const double scale = static_cast<double>(srcSize) / dstSize;
    for (int d = 0; d < dstSize; ++d) {
        double begin = d * scale, end = (d + 1) * scale;
        Span& s = spans[static_cast<size_t>(d)];
        s.first = static_cast<int>(std::floor(begin));
        for (int i = s.first; i < srcSize && i < end; ++i)
            s.weights.push_back((std::min<double>(i + 1, end) - std::max<double>(i, begin)) /
                                scale);
    }
    return spans;
}

}  // namespace

Image Scaled(const Image& source, int width, int height) {
    if (source.width == width && source.height == height) return source;
    Image out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    const std::vector<Span> xs = Spans(source.width, width), ys = Spans(source.height, height);
    for (int y = 0; y < height; ++y) {
        const Span& sy = ys[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const Span& sx = xs[static_cast<size_t>(x)];
            double sum[4] = {0, 0, 0, 0};
            for (size_t j = 0; j < sy.weights.size(); ++j)
                for (size_t i = 0; i < sx.weights.size(); ++i) {
                    uint32_t p =
                        source.At(sx.first + static_cast<int>(i), sy.first + static_cast<int>(j));
                    double w = sx.weights[i] * sy.weights[j];
                    for (int c = 0; c < 4; ++c) sum[c] += w * ((p >> (8 * c)) & 0xFF);
                }
            uint32_t p = 0;
            // Rounding comes last, on the full sum; the clamp keeps a channel from spilling into
            // its neighbour.
            for (int c = 0; c < 4; ++c)
                p |= static_cast<uint32_t>(std::clamp(std::lround(sum[c]), 0L, 255L)) << (8 * c);
            out.pixels[static_cast<size_t>(y) * width + x] = p;
        }
    }
    return out;
}

}  // namespace qw::images
