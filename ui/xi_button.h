// What the gradient Save button looks like in each state, decided apart from any drawing so
// that it is tested natively; the window code only hands these answers to GDI.
#pragma once

#include <vector>

#include "ui/layout.h"

namespace boom::ui {

enum class ButtonState { kNormal, kOver, kPressed, kDisabled };

struct ButtonColours {
  Rgb face;    // top of the gradient
  Rgb grad;    // bottom of the gradient
  Rgb dark;    // bottom and right edge of the 3D frame
  Rgb light;   // top and left edge of the 3D frame
  Rgb border;  // the outermost line
  Rgb text;
  friend constexpr bool operator==(const ButtonColours&, const ButtonColours&) = default;
};

inline constexpr Rgb kFocusRectColour = FromHex(0xBBBB00);

// A disabled button ignores the mouse; pressed wins over hot.
ButtonState StateOf(bool enabled, bool pressed, bool hot);

ButtonColours ColoursFor(ButtonState state);

// One horizontal stripe of the gradient, rows [top, top + height).
struct Band {
  int top;
  int height;
  Rgb colour;
  friend constexpr bool operator==(const Band&, const Band&) = default;
};

// The colour of row `row` of a vertical gradient of `rows` rows running from `from` (row 0) to
// `to` (the last row), linear in each channel and rounded to the nearest value.
Rgb GradientRow(Rgb from, Rgb to, int row, int rows);

// The gradient over rows [top, top + rows), with neighbouring rows of equal colour merged into
// one band so that a flat gradient costs one fill.
std::vector<Band> GradientBands(Rgb from, Rgb to, int top, int rows);

// Where each part of the button goes in a client area of width x height. Its lines are a pixel
// wide at 96 DPI and scaled with the button at other DPIs.
struct ButtonGeometry {
  int line;       // the width of every line below
  Rect border;    // the outline in the border colour
  Rect frame;     // inside it: light on top and left, dark on bottom and right
  Rect face;      // the gradient, inside the frame
  Rect focus;     // the focus rectangle, inside the face
  int textShift;  // the caption moves right and down by this much while pressed
};

ButtonGeometry GeometryFor(int width, int height, ButtonState state, int dpi);

}  // namespace boom::ui
