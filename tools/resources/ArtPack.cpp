// qwartpack DRAWING.svg OUT.ico|OUT.cur|OUT.bmp
//
// Renders our artwork at build time. The drawing's root element says how, in the
// namespace "urn:quellwatt:art":
//   qw:sizes="16 32 48"   the images of an icon (the default) or cursor (32), as N or WxH;
//                         a bitmap has one (its viewBox's size when none is given)
//   qw:hotspot="X Y"      a cursor's hot spot, in the drawing's viewBox units
#include <fstream>
#include <iostream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "ArtFiles.h"
#include "SvgRender.h"

namespace {

using qw::art::Picture;

struct Size {
    int width;
    int height;
};

// The defaults stand for "not given": an empty sizes list makes Pack choose by output type, a zero
// view extent makes ReadDrawing fail, and hasHotspot tells a hot spot at 0 0 from a missing one.
struct Drawing {
    std::vector<Size> sizes;
    double viewWidth = 0;
    double viewHeight = 0;
    double hotspotX = 0;
    double hotspotY = 0;
    bool hasHotspot = false;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Commas count as spaces, so "0,0,24,24" and "0 0 24 24" give the same four numbers. Reading stops
// at the first word that is not a number and keeps what came before, so callers check the count.
std::vector<double> Numbers(const std::string& text) {
    std::vector<double> numbers;
    std::istringstream in(std::regex_replace(text, std::regex(","), " "));
    for (double n; in >> n;) numbers.push_back(n);
    return numbers;
}

// Searches the text of the first <svg tag instead of parsing XML, so the qw prefix must be spelled
// exactly so and values must be in double quotes. Other attributes are passed over.
Drawing ReadDrawing(const std::filesystem::path& svg) {
    std::string text = ReadFile(svg);
    size_t begin = text.find("<svg");
    size_t end = text.find('>', begin);
    // One check after both searches is enough: a search that starts at npos also returns npos.
    if (begin == std::string::npos || end == std::string::npos)
        throw std::runtime_error(svg.string() + ": no <svg> element");
    std::string root = text.substr(begin, end - begin);
    Drawing d;
    static const std::regex attribute(R"re(([\w:-]+)\s*=\s*"([^"]*)")re");
    for (auto it = std::sregex_iterator(root.begin(), root.end(), attribute);
         it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[1], value = (*it)[2];
        if (name == "viewBox") {
            std::vector<double> box = Numbers(value);
            if (box.size() != 4) throw std::runtime_error(svg.string() + ": bad viewBox");
            // A viewBox is min-x, min-y, width, height; just the extents are kept.
            d.viewWidth = box[2];
            d.viewHeight = box[3];
        } else if (name == "qw:sizes") {
            std::istringstream in(value);
            for (std::string word; in >> word;) {
                // The whole word must match: "48" gives 48x48, "64x32" gives 64 by 32, and "32x"
                // is refused. A number too large for int makes stoi throw, which main reports like
                // other errors.
                static const std::regex size(R"((\d+)(?:x(\d+))?)");
                std::smatch m;
                if (!std::regex_match(word, m, size))
                    throw std::runtime_error(svg.string() + ": bad size " + word);
                int w = std::stoi(m[1]);
                d.sizes.push_back({w, m[2].matched ? std::stoi(m[2]) : w});
            }
        } else if (name == "qw:hotspot") {
            std::vector<double> at = Numbers(value);
            if (at.size() != 2) throw std::runtime_error(svg.string() + ": bad hot spot");
            d.hotspotX = at[0];
            d.hotspotY = at[1];
            d.hasHotspot = true;
        }
    }
    // Also catches an absent viewBox, and keeps Pack from dividing by zero when it scales the hot
    // spot.
    if (d.viewWidth <= 0 || d.viewHeight <= 0)
        throw std::runtime_error(svg.string() + ": the drawing needs a viewBox");
    return d;
}

void Pack(const std::filesystem::path& svg, const std::filesystem::path& out) {
    Drawing d = ReadDrawing(svg);
    std::string kind = out.extension().string();
    // The extension is compared exactly, lower case included. A bitmap's fallback size drops
    // fractions: a viewBox 24.5 wide gives 24 pixels.
    if (d.sizes.empty()) {
        if (kind == ".ico")
            d.sizes = {{16, 16}, {32, 32}, {48, 48}};
        else if (kind == ".cur")
            d.sizes = {{32, 32}};
        else
            d.sizes = {{static_cast<int>(d.viewWidth), static_cast<int>(d.viewHeight)}};
    }
    // Appended to the full name, so app.ico uses app.ico.png beside it. One path serves each size
    // in turn because Render deletes the file before it returns.
    std::filesystem::path scratch = out;
    scratch += ".png";
    std::vector<Picture> pictures;
    std::vector<qw::art::Hotspot> hotspots;
    for (Size s : d.sizes) {
        pictures.push_back(qw::art::Render(svg, s.width, s.height, scratch));
        // Scales from viewBox units to this image's pixels, rounding toward zero: x = 5 in a
        // 32-wide viewBox gives 5 * 48 / 32 = 7.5, so 7, at 48 pixels. Entries stay in step with
        // pictures by index.
        hotspots.push_back({static_cast<int>(d.hotspotX * s.width / d.viewWidth),
                            static_cast<int>(d.hotspotY * s.height / d.viewHeight)});
    }
    std::string file;
    if (kind == ".ico") {
        file = qw::art::IconFile(pictures);
    } else if (kind == ".cur") {
        if (!d.hasHotspot) throw std::runtime_error(svg.string() + ": a cursor needs qw:hotspot");
        file = qw::art::CursorFile(pictures, hotspots);
    } else if (kind == ".bmp") {
        if (pictures.size() != 1)
            throw std::runtime_error(svg.string() + ": a bitmap has one size");
        file = qw::art::BitmapFile(pictures[0]);
    } else {
        throw std::runtime_error(out.string() + ": not .ico, .cur or .bmp");
    }
    // Opened once the whole file is in memory, so a failed render or a wrong size count never
    // truncates the output.
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o.write(file.data(), static_cast<std::streamsize>(file.size()));
    // Flushing brings out errors still held in the buffer, and the stream's state also carries an
    // earlier failed open or write.
    if (!o.flush()) throw std::runtime_error("cannot write " + out.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qwartpack DRAWING.svg OUT.ico|OUT.cur|OUT.bmp\n";
        return 2;
    }
    try {
        Pack(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "qwartpack: " << e.what() << "\n";
        // Removes a stale or partial output, so that a build going by file times does not take it
        // for up to date.
        std::filesystem::remove(argv[2]);
        return 1;
    }
    return 0;
}
