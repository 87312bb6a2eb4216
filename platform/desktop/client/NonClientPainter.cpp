#include "desktop/client/NonClientPainter.h"

namespace qw::desktop {
namespace {
NonClientPainter registered;
}

void RegisterNonClientPainter(const NonClientPainter& painter) {
    registered = painter;
}

const NonClientPainter& NonClientPainting() {
    return registered;
}

}  // namespace qw::desktop
