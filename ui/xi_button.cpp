#include "ui/xi_button.h"

#include <algorithm>
#include <cstdint>

#include "ui/dpi.h"

namespace boom::ui {

ButtonState StateOf(bool enabled, bool pressed, bool hot) {
  if (!enabled) {
    return ButtonState::kDisabled;
  }
  if (pressed) {
    return ButtonState::kPressed;
  }
  return hot ? ButtonState::kOver : ButtonState::kNormal;
}

ButtonColours ColoursFor(ButtonState state) {
  switch (state) {
    case ButtonState::kNormal:
      return {FromHex(0xFFFFF0), FromHex(0xF9D820), FromHex(0xBBBB00),
              FromHex(0xFFFFF2), FromHex(0x646400), FromHex(0x000000)};
    case ButtonState::kOver:
      return {FromHex(0xFFFCD5), FromHex(0xDCBC05), FromHex(0xA6A600),
              FromHex(0xFFFFCC), FromHex(0x646400), FromHex(0x000000)};
    case ButtonState::kPressed:
      return {FromHex(0xF5D105), FromHex(0xFBF066), FromHex(0xFFF366),
              FromHex(0x848400), FromHex(0x646400), FromHex(0x000000)};
    case ButtonState::kDisabled:
      return {FromHex(0xEEEEEE), FromHex(0xFFFFFF), FromHex(0xD2D2D2),
              FromHex(0xFFFFFF), FromHex(0x808080), FromHex(0x808080)};
  }
  return ColoursFor(ButtonState::kNormal);
}

namespace {

std::uint8_t Mix(std::uint8_t from, std::uint8_t to, int row, int last) {
  // Rounded to nearest; integer-only so that both compilers agree to the last bit.
  const int delta = (static_cast<int>(to) - static_cast<int>(from)) * row;
  const int step = delta >= 0 ? (delta + last / 2) / last : -((-delta + last / 2) / last);
  return static_cast<std::uint8_t>(static_cast<int>(from) + step);
}

}  // namespace

Rgb GradientRow(Rgb from, Rgb to, int row, int rows) {
  if (rows <= 1) {
    return from;
  }
  const int last = rows - 1;
  row = std::clamp(row, 0, last);
  return {Mix(from.r, to.r, row, last), Mix(from.g, to.g, row, last), Mix(from.b, to.b, row, last)};
}

std::vector<Band> GradientBands(Rgb from, Rgb to, int top, int rows) {
  std::vector<Band> bands;
  for (int row = 0; row < rows; ++row) {
    const Rgb colour = GradientRow(from, to, row, rows);
    if (!bands.empty() && bands.back().colour == colour) {
      ++bands.back().height;
    } else {
      bands.push_back({top + row, 1, colour});
    }
  }
  return bands;
}

namespace {

Rect Inset(Rect r, int by) {
  const int w = std::max(0, r.width - 2 * by);
  const int h = std::max(0, r.height - 2 * by);
  return {r.left + std::min(by, r.width / 2), r.top + std::min(by, r.height / 2), w, h};
}

}  // namespace

ButtonGeometry GeometryFor(int width, int height, ButtonState state, int dpi) {
  const int line = ScaleToDpi(1, dpi);
  const Rect border{0, 0, std::max(0, width), std::max(0, height)};
  const Rect frame = Inset(border, line);
  const Rect face = Inset(frame, line);
  const Rect focus = Inset(face, line);
  return {line, border, frame, face, focus, state == ButtonState::kPressed ? line : 0};
}

}  // namespace boom::ui
