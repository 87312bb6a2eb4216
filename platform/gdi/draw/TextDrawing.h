// Text on a DC: one line at a time, in the DC's font and colours.
#pragma once

#include <wingdi.h>

#include <string>

#include "gdi/DeviceContext.h"
#include "gdi/draw/TextLine.h"

namespace qw::gdi::text {

// The characters of an ANSI text (the machine's code page); a negative count means up
// to the terminating zero.
std::u16string Wide(LPCSTR text, int count);

struct LineStyle {
    int underline = -1;          // the character to underline (a mnemonic), or none
    bool drawText = true;        // false: the underline alone (DT_PREFIXONLY)
    const RECT* clip = nullptr;  // drawn only inside, in the DC's coordinates
};

// Draws `line` with its cell's top-left corner at (x, top): the cell in the background
// colour first when the DC's mode is OPAQUE, then the text in the text colour.
void DrawLine(DeviceContext& dc, const Face& face, const Line& line, int x, int top,
              const LineStyle& style = {});

}  // namespace qw::gdi::text
