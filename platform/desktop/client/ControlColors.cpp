// The registered control colourer behind DefWindowProc's WM_CTLCOLOR*.
#include "desktop/client/ControlColors.h"

#include <atomic>

namespace qw::desktop {
namespace {
std::atomic<ControlColorer> colorer{nullptr};
}

void RegisterControlColorer(ControlColorer c) {
    colorer = c;
}

LRESULT DefControlColor(UINT message, HDC dc) {
    ControlColorer c = colorer.load();
    return c != nullptr && dc ? c(message, dc) : 0;
}

}  // namespace qw::desktop
