// The layout at a screen's DPI. The table and kForm1 are written in pixels at 96 dots per inch; a
// window on a screen of more (Windows' 150 % is 144, 200 % is 192) shows every position, size and
// font scaled by dpi / 96, so that it looks as large as at 96 and is drawn sharp. Portable: the
// window and its tests scale alike, and every row of the table is scaled the same way, whatever
// it holds.
#pragma once

#include "ui/layout.h"

namespace boom::ui {

// The DPI the layout table and kForm1 are written for.
inline constexpr int kLayoutDpi = 96;

struct Point {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(Point, Point) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(Size, Size) = default;
};

// `px` pixels at 96 DPI in pixels at `dpi`, rounded to the nearest with halves away from zero, as
// MulDiv(px, dpi, 96) rounds. At 96 nothing changes.
int ScaleToDpi(int px, int dpi);

// `rect` relative to a parent whose client area begins at `parentOrigin` in the window's client
// area, both at 96 DPI: the same rectangle at `dpi`, relative to the parent scaled alike. The
// edges are scaled where they stand in the window rather than the size, so that edges that meet,
// line up or keep apart at 96 DPI do at every DPI, in whichever frame they lie.
Rect ScaleToDpi(const Rect& rect, Point parentOrigin, int dpi);

// Where the row's control goes at `dpi`, relative to its parent's client area as the table's
// rectangle is. A label's width and height stay zero: it is fitted to its text in the font of
// that DPI.
Rect ScaledRect(const ControlRow& row, int dpi);

// The window's client area, its top-left corner on the screen, and its font's height as
// CreateFont takes it (kForm1.fontPoints at `dpi`), at `dpi`.
Size ScaledClientSize(int dpi);
Point ScaledWindowPosition(int dpi);
int ScaledFontHeight(int dpi);

}  // namespace boom::ui
