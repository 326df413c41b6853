// GDI drawing of the window's own looks: the gradient Save button and the flat frames and edit
// borders. What to draw is decided in xi_button.h; these only carry it out.
#pragma once

#include <windows.h>

#include <string_view>

#include "ui/layout.h"
#include "ui/xi_button.h"

namespace boom::ui {

COLORREF ToColorRef(Rgb c);

// The colour a table row names, or `fallback` for the class's own.
COLORREF Resolve(const Colour& colour, COLORREF fallback);

// Draws the owner-drawn button of `item` in its current state, for a window at `dpi`; `hot` while
// the mouse is over it.
void PaintXiButton(const DRAWITEMSTRUCT& item, bool hot, HFONT font, int dpi);

// A group box drawn flat for a window at `dpi`: background, a line a pixel wide at 96 DPI, and the
// caption on the line.
void PaintFlatFrame(HWND frame, HDC dc, HFONT font, COLORREF text, COLORREF background, int dpi);

// A flat border over the whole non-client edge of a WS_BORDER control, as wide as the system
// made that edge.
void PaintFlatBorder(HWND control);

}  // namespace boom::ui
