#include "desktop/server/ScreenText.h"

namespace qw::desktop::server {
namespace {
TextPainter registered;
}

void RegisterTextPainter(const TextPainter& painter) {
    registered = painter;
}

const TextPainter& ScreenTextPainter() {
    return registered;
}

}  // namespace qw::desktop::server
