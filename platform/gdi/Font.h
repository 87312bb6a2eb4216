// A font as the program asked for it (LOGFONTA); what draws it is found on first use.
#pragma once

#include <wingdi.h>

#include <memory>

#include "gdi/GdiObject.h"

namespace qw::gdi {

namespace text {
struct Face;
}

class Font : public Object {
public:
    explicit Font(const LOGFONTA& log);
    DWORD Type() const override { return OBJ_FONT; }
    const LOGFONTA& Log() const { return log_; }
    // The installed font that draws it, at its size; loads the fonts on the first call.
    // Defined in the drawing library; call it there, with the text lock held.
    std::shared_ptr<const text::Face> Face() const;

private:
    LOGFONTA log_;
    mutable std::shared_ptr<const text::Face> face_;
};

}  // namespace qw::gdi
