#include "ui/dpi.h"

#include <cstdint>

namespace boom::ui {
namespace {

// a * b / c rounded as MulDiv rounds: to the nearest, halves away from zero. c > 0.
int MulDivRounded(int a, int b, int c) {
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const std::int64_t half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Where the client area of `parent` begins in the window's client area, at 96 DPI. A frame has
// no border of its own: its client area is its rectangle.
Point OriginOf(ControlId parent) {
  Point origin;
  for (const ControlRow* row = FindControl(parent); row != nullptr;
       row = FindControl(row->parent)) {
    origin.x += row->rect.left;
    origin.y += row->rect.top;
  }
  return origin;
}

}  // namespace

int ScaleToDpi(int px, int dpi) {
  return MulDivRounded(px, dpi, kLayoutDpi);
}

Rect ScaleToDpi(const Rect& rect, Point parentOrigin, int dpi) {
  const int originX = ScaleToDpi(parentOrigin.x, dpi);
  const int originY = ScaleToDpi(parentOrigin.y, dpi);
  const int left = ScaleToDpi(parentOrigin.x + rect.left, dpi);
  const int top = ScaleToDpi(parentOrigin.y + rect.top, dpi);
  const int right = ScaleToDpi(parentOrigin.x + rect.left + rect.width, dpi);
  const int bottom = ScaleToDpi(parentOrigin.y + rect.top + rect.height, dpi);
  return {left - originX, top - originY, right - left, bottom - top};
}

Rect ScaledRect(const ControlRow& row, int dpi) {
  return ScaleToDpi(row.rect, OriginOf(row.parent), dpi);
}

Size ScaledClientSize(int dpi) {
  return {ScaleToDpi(kForm1.clientWidth, dpi), ScaleToDpi(kForm1.clientHeight, dpi)};
}

Point ScaledWindowPosition(int dpi) {
  return {ScaleToDpi(kForm1.left, dpi), ScaleToDpi(kForm1.top, dpi)};
}

int ScaledFontHeight(int dpi) {
  constexpr int kPointsPerInch = 72;
  return -MulDivRounded(kForm1.fontPoints, dpi, kPointsPerInch);
}

}  // namespace boom::ui
