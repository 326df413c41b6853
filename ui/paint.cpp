#include "ui/paint.h"

#include <string>

#include "console/window_text.h"
#include "ui/dpi.h"

namespace boom::ui {
namespace {

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  SetDCBrushColor(dc, colour);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// A line `width` pixels wide along the inside of `r`.
void Outline(HDC dc, const RECT& r, COLORREF colour, int width) {
  Fill(dc, {r.left, r.top, r.right, r.top + width}, colour);
  Fill(dc, {r.left, r.bottom - width, r.right, r.bottom}, colour);
  Fill(dc, {r.left, r.top, r.left + width, r.bottom}, colour);
  Fill(dc, {r.right - width, r.top, r.right, r.bottom}, colour);
}

RECT ToRect(const Rect& r, POINT origin) {
  return {origin.x + r.left, origin.y + r.top, origin.x + r.left + r.width,
          origin.y + r.top + r.height};
}

}  // namespace

COLORREF ToColorRef(Rgb c) {
  return RGB(c.r, c.g, c.b);
}

COLORREF Resolve(const Colour& colour, COLORREF fallback) {
  switch (colour.source) {
    case Colour::Source::kSystem:
      return GetSysColor(static_cast<int>(colour.system));
    case Colour::Source::kFixed:
      return ToColorRef(colour.fixed);
    case Colour::Source::kDefault:
      break;
  }
  return fallback;
}

void PaintXiButton(const DRAWITEMSTRUCT& item, bool hot, HFONT font, int dpi) {
  const HDC dc = item.hDC;
  const POINT origin{item.rcItem.left, item.rcItem.top};
  const ButtonState state =
      StateOf((item.itemState & ODS_DISABLED) == 0, (item.itemState & ODS_SELECTED) != 0, hot);
  const ButtonColours colours = ColoursFor(state);
  const ButtonGeometry geometry = GeometryFor(item.rcItem.right - item.rcItem.left,
                                              item.rcItem.bottom - item.rcItem.top, state, dpi);
  const int line = geometry.line;

  Outline(dc, ToRect(geometry.border, origin), ToColorRef(colours.border), line);

  const RECT frame = ToRect(geometry.frame, origin);
  Fill(dc, {frame.left, frame.top, frame.right, frame.top + line}, ToColorRef(colours.light));
  Fill(dc, {frame.left, frame.top, frame.left + line, frame.bottom}, ToColorRef(colours.light));
  Fill(dc, {frame.left, frame.bottom - line, frame.right, frame.bottom}, ToColorRef(colours.dark));
  Fill(dc, {frame.right - line, frame.top, frame.right, frame.bottom}, ToColorRef(colours.dark));

  const RECT face = ToRect(geometry.face, origin);
  for (const Band& band :
       GradientBands(colours.face, colours.grad, face.top, geometry.face.height)) {
    Fill(dc, {face.left, band.top, face.right, band.top + band.height}, ToColorRef(band.colour));
  }

  const std::string caption = WindowText(item.hwndItem);
  RECT textRect = face;
  OffsetRect(&textRect, geometry.textShift, geometry.textShift);
  const HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(colours.text));
  DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &textRect,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);

  if ((item.itemState & ODS_FOCUS) != 0) {
    Outline(dc, ToRect(geometry.focus, origin), ToColorRef(kFocusRectColour), line);
  }
}

void PaintFlatFrame(HWND frame, HDC dc, HFONT font, COLORREF text, COLORREF background, int dpi) {
  RECT client;
  GetClientRect(frame, &client);
  Fill(dc, client, background);

  const HGDIOBJ oldFont = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  const std::string caption = WindowText(frame);
  SIZE extent{};
  GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);

  // The line runs through the middle of the caption, as a group box's does.
  const RECT line{client.left, client.top + metrics.tmHeight / 2, client.right, client.bottom};
  Outline(dc, line, GetSysColor(COLOR_BTNSHADOW), ScaleToDpi(1, dpi));

  const int captionLeft = ScaleToDpi(8, dpi);
  const int captionPad = ScaleToDpi(2, dpi);
  if (!caption.empty()) {
    Fill(dc,
         {captionLeft - captionPad, client.top, captionLeft + extent.cx + captionPad,
          client.top + metrics.tmHeight},
         background);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    TextOutA(dc, captionLeft, client.top, caption.c_str(), static_cast<int>(caption.size()));
  }
  SelectObject(dc, oldFont);
}

void PaintFlatBorder(HWND control) {
  const HDC dc = GetWindowDC(control);
  if (dc == nullptr) {
    return;
  }
  RECT window;
  GetWindowRect(control, &window);
  // The edge's width is the system's (a pixel under Wine at every DPI): where the client area
  // begins inside the window.
  POINT client{0, 0};
  ClientToScreen(control, &client);
  const RECT whole{0, 0, window.right - window.left, window.bottom - window.top};
  Outline(dc, whole, GetSysColor(COLOR_BTNSHADOW), static_cast<int>(client.x - window.left));
  ReleaseDC(control, dc);
}

}  // namespace boom::ui
