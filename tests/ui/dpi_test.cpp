// The layout at a screen's DPI: pixels scaled as MulDiv scales them, nothing changed at 96, and
// the table's rows, whatever they hold, still inside their parents and in the same order of
// edges at 100 % to 300 %.
#include "ui/dpi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace boom::ui {
namespace {

// 100 % to 300 % in Windows' steps of 25 %.
constexpr int kDpis[] = {96, 120, 144, 168, 192, 216, 240, 264, 288};

struct ScaleCase {
  int px, dpi, want;
};

TEST(ScaleToDpi, RoundsToTheNearestWithHalvesAwayFromZeroAsMulDivDoes) {
  const ScaleCase cases[] = {
      {0, 144, 0},     {1, 96, 1},      {1, 120, 1},     {2, 120, 3},     {1, 144, 2},
      {3, 144, 5},     {249, 144, 374}, {324, 192, 648}, {-1, 144, -2},   {-3, 144, -5},
      {-11, 144, -17}, {-2, 120, -3},   {7, 168, 12},    {100, 240, 250}, {381, 144, 572},
  };
  for (const ScaleCase& c : cases) {
    EXPECT_EQ(ScaleToDpi(c.px, c.dpi), c.want) << c.px << " at " << c.dpi;
  }
#if defined(_WIN32)
  for (const int dpi : kDpis) {
    for (int px = -400; px <= 400; ++px) {
      ASSERT_EQ(ScaleToDpi(px, dpi), MulDiv(px, dpi, kLayoutDpi)) << px << " at " << dpi;
    }
  }
#endif
}

// Scaling the size instead of the far edge would part these, or make them overlap.
TEST(ScaleToDpi, EdgesThatMeetAt96MeetAtEveryDpi) {
  constexpr Rect kLeft{1, 0, 1, 1};
  constexpr Rect kRight{2, 0, 1, 1};
  for (const int dpi : kDpis) {
    const Rect left = ScaleToDpi(kLeft, {}, dpi);
    const Rect right = ScaleToDpi(kRight, {}, dpi);
    EXPECT_EQ(left.left + left.width, right.left) << dpi;
  }
}

// A parent a pixel wide at x = 1 and a child that fills it: scaled on its own, relative to the
// parent, the child would stick out.
TEST(ScaleToDpi, AChildThatFillsItsParentAt96FillsItAtEveryDpi) {
  constexpr Rect kParent{1, 1, 1, 1};
  constexpr Rect kChild{0, 0, 1, 1};
  for (const int dpi : kDpis) {
    const Rect parent = ScaleToDpi(kParent, {}, dpi);
    const Rect child = ScaleToDpi(kChild, {kParent.left, kParent.top}, dpi);
    EXPECT_EQ(child, (Rect{0, 0, parent.width, parent.height})) << dpi;
  }
}

TEST(ScaledLayout, At96NothingChanges) {
  for (const ControlRow& row : Controls()) {
    EXPECT_EQ(ScaledRect(row, kLayoutDpi), row.rect) << row.name;
  }
  EXPECT_EQ(ScaledClientSize(kLayoutDpi), (Size{kForm1.clientWidth, kForm1.clientHeight}));
  EXPECT_EQ(ScaledWindowPosition(kLayoutDpi), (Point{kForm1.left, kForm1.top}));
  EXPECT_EQ(ScaledFontHeight(kLayoutDpi), kForm1.fontHeightPx);
}

// The font is kept in points (8 points is 1/9 inch), not scaled from its rounded 96-DPI pixels.
TEST(ScaledLayout, TheWindowsWidthPlaceAndFontAt125To200Percent) {
  const struct {
    int dpi;
    int clientWidth;
    Point position;
    int fontHeight;
  } cases[] = {
      {120, 311, {476, 235}, -13},
      {144, 374, {572, 282}, -16},
      {192, 498, {762, 376}, -21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(ScaledClientSize(c.dpi).width, c.clientWidth);
    EXPECT_EQ(ScaledWindowPosition(c.dpi), c.position);
    EXPECT_EQ(ScaledFontHeight(c.dpi), c.fontHeight);
  }
}

// The client area's height is wherever the status bar ends, at every DPI.
TEST(ScaledLayout, TheStatusBarRunsAlongTheWholeBottomEdgeAtEveryDpi) {
  for (const int dpi : kDpis) {
    const Rect bar = ScaledRect(*FindControl(kStatusBar1), dpi);
    const Size client = ScaledClientSize(dpi);
    EXPECT_EQ(bar.left, 0) << dpi;
    EXPECT_EQ(bar.width, client.width) << dpi;
    EXPECT_EQ(bar.top + bar.height, client.height) << dpi;
  }
}

Size ParentSizeAt(ControlId parent, int dpi) {
  if (parent == kForm) {
    return ScaledClientSize(dpi);
  }
  const Rect frame = ScaledRect(*FindControl(parent), dpi);
  return {frame.width, frame.height};
}

// A label's size is its text's in the font of the DPI; its place is the table's.
TEST(ScaledLayout, EveryControlStaysInsideItsParentAtEveryDpi) {
  for (const int dpi : kDpis) {
    for (const ControlRow& row : Controls()) {
      SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(dpi));
      const Rect r = ScaledRect(row, dpi);
      const Size parent = ParentSizeAt(row.parent, dpi);
      EXPECT_GE(r.left, 0);
      EXPECT_GE(r.top, 0);
      EXPECT_LE(r.left + r.width, parent.width);
      EXPECT_LE(r.top + r.height, parent.height);
    }
  }
}

// Every edge of every control, in the window's client area, along one axis: the window's own, and
// the controls' (a label's near edges only, its far ones come from its text).
std::vector<int> EdgesAlong(bool horizontal, int dpi) {
  const Size client = ScaledClientSize(dpi);
  std::vector<int> edges{0, horizontal ? client.width : client.height};
  for (const ControlRow& row : Controls()) {
    int origin = 0;
    for (const ControlRow* parent = FindControl(row.parent); parent != nullptr;
         parent = FindControl(parent->parent)) {
      const Rect p = ScaledRect(*parent, dpi);
      origin += horizontal ? p.left : p.top;
    }
    const Rect r = ScaledRect(row, dpi);
    const int nearEdge = origin + (horizontal ? r.left : r.top);
    edges.push_back(nearEdge);
    if (row.kind != ControlKind::kLabel) {
      edges.push_back(nearEdge + (horizontal ? r.width : r.height));
    }
  }
  return edges;
}

int Order(int a, int b) {
  return (a > b) - (a < b);
}

// What meets at 96 DPI meets, what lines up lines up, and what keeps apart (or overlaps) keeps
// apart (or overlaps) the same way at every DPI, across frames.
TEST(ScaledLayout, EveryTwoEdgesKeepTheirOrderAtEveryDpi) {
  for (const bool horizontal : {true, false}) {
    const std::vector<int> at96 = EdgesAlong(horizontal, kLayoutDpi);
    for (const int dpi : kDpis) {
      const std::vector<int> scaled = EdgesAlong(horizontal, dpi);
      ASSERT_EQ(scaled.size(), at96.size());
      for (std::size_t i = 0; i < at96.size(); ++i) {
        for (std::size_t j = i + 1; j < at96.size(); ++j) {
          EXPECT_EQ(Order(scaled[i], scaled[j]), Order(at96[i], at96[j]))
              << (horizontal ? "x" : "y") << " edges " << i << " and " << j << " at " << dpi;
        }
      }
    }
  }
}

}  // namespace
}  // namespace boom::ui
