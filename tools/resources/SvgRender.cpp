/*
 * Turns a drawing into pixels in two steps joined by a scratch PNG: a child process writes it,
 * then libpng reads it back into memory. Each step throws on failure, so a Picture is returned
 * only when both worked and the size is the one asked for.
 */
#include "SvgRender.h"

#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

extern char** environ;

namespace qw::art {
namespace {

// Takes args by value because the spawn call wants mutable char pointers, which point into these
// strings until the child has started.
void Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    // A missing program may show up only here, as exit status 127, since posix_spawnp can succeed
    // before the exec fails.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(args[0] + " failed on " + args.back());
}

Picture ReadPng(const std::filesystem::path& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        throw std::runtime_error(file.string() + ": " + image.message);
    // Must be set between the two read calls: it makes libpng convert any PNG to four bytes a
    // pixel, and PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGBA;
    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr))
        throw std::runtime_error(file.string() + ": " + image.message);
    return picture;
}

}  // namespace

Picture Render(const std::filesystem::path& svg, int width, int height,
               const std::filesystem::path& scratch) {
    Run({"rsvg-convert", "--format=png", "--width=" + std::to_string(width),
         "--height=" + std::to_string(height), "--output=" + scratch.string(), svg.string()});
    Picture picture = ReadPng(scratch);
    std::filesystem::remove(scratch);
    if (picture.width != width || picture.height != height)
        throw std::runtime_error(svg.string() + ": rendered at another size");
    return picture;
}

}  // namespace qw::art
