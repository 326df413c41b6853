// What the Save button's looks must mean in each state (raised or sunk, readable, greyed when
// disabled), its gradient's steps and its parts' places.
#include "ui/xi_button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/dpi.h"

namespace boom::ui {
namespace {

constexpr ButtonState kStates[] = {ButtonState::kNormal, ButtonState::kOver, ButtonState::kPressed,
                                   ButtonState::kDisabled};
constexpr ButtonState kEnabledStates[] = {ButtonState::kNormal, ButtonState::kOver,
                                          ButtonState::kPressed};

const char* NameOf(ButtonState state) {
  static const char* const kNames[] = {"Normal", "Over", "Pressed", "Disabled"};
  return kNames[static_cast<int>(state)];
}

// Perceived brightness, 0 to 255 (ITU-R BT.601 weights).
double Brightness(Rgb c) {
  return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

int Channel(Rgb c, int i) {
  return i == 0 ? c.r : i == 1 ? c.g : c.b;
}

bool IsGrey(Rgb c) {
  return c.r == c.g && c.g == c.b;
}

// Up, the frame is lit from the top left, so the button stands out; pressed, the light and dark
// edges change places, so it sinks in.
TEST(XiButton1, StandsOutWhenUpAndSinksInWhenPressed) {
  for (const ButtonState state : kStates) {
    const ButtonColours c = ColoursFor(state);
    if (state == ButtonState::kPressed) {
      EXPECT_LT(Brightness(c.light), Brightness(c.dark)) << NameOf(state);
    } else {
      EXPECT_GT(Brightness(c.light), Brightness(c.dark)) << NameOf(state);
    }
  }
}

// The face is lightest at its top while up, and darkest there while pressed.
TEST(XiButton1, TheGradientTurnsOverWhenPressed) {
  for (const ButtonState state : kEnabledStates) {
    const ButtonColours c = ColoursFor(state);
    if (state == ButtonState::kPressed) {
      EXPECT_LT(Brightness(c.face), Brightness(c.grad)) << NameOf(state);
    } else {
      EXPECT_GT(Brightness(c.face), Brightness(c.grad)) << NameOf(state);
    }
  }
}

// The caption is readable on every row of the face, disabled too (greyed, but not gone).
TEST(XiButton1, TheCaptionStandsOutFromBothEndsOfTheFaceInEveryState) {
  constexpr double kReadable = 100;
  for (const ButtonState state : kStates) {
    const ButtonColours c = ColoursFor(state);
    EXPECT_GE(std::abs(Brightness(c.text) - Brightness(c.face)), kReadable) << NameOf(state);
    EXPECT_GE(std::abs(Brightness(c.text) - Brightness(c.grad)), kReadable) << NameOf(state);
  }
}

TEST(XiButton1, HotTrackingAndPressingChangeTheFaceButNotTheCaptionOrTheBorder) {
  const ButtonColours normal = ColoursFor(ButtonState::kNormal);
  for (const ButtonState state : kEnabledStates) {
    const ButtonColours c = ColoursFor(state);
    EXPECT_EQ(c.text, normal.text) << NameOf(state);
    EXPECT_EQ(c.border, normal.border) << NameOf(state);
    if (state != ButtonState::kNormal) {
      EXPECT_NE(c.face, normal.face) << NameOf(state);
      EXPECT_NE(c.grad, normal.grad) << NameOf(state);
    }
  }
  EXPECT_NE(ColoursFor(ButtonState::kOver), ColoursFor(ButtonState::kPressed));
}

TEST(XiButton1, DisabledIsAllGreyWithAGreyedCaption) {
  const ButtonColours c = ColoursFor(ButtonState::kDisabled);
  for (const Rgb colour : {c.face, c.grad, c.dark, c.light, c.border, c.text}) {
    EXPECT_TRUE(IsGrey(colour)) << int{colour.r} << "," << int{colour.g} << "," << int{colour.b};
  }
  const ButtonColours normal = ColoursFor(ButtonState::kNormal);
  EXPECT_FALSE(IsGrey(normal.grad));
  EXPECT_GT(Brightness(c.text), Brightness(normal.text));
}

// The focus rectangle is drawn in the frame's own dark shade, and shows on every row of the face
// up or hot.
TEST(XiButton1, TheFocusRectangleIsTheFramesDarkAndShowsOnTheFace) {
  EXPECT_EQ(kFocusRectColour, ColoursFor(ButtonState::kNormal).dark);
  for (const ButtonState state : {ButtonState::kNormal, ButtonState::kOver}) {
    const ButtonColours c = ColoursFor(state);
    for (const Band& band : GradientBands(c.face, c.grad, 0, 13)) {
      EXPECT_NE(band.colour, kFocusRectColour) << NameOf(state) << " row " << band.top;
    }
  }
}

// The Save button at its size in the layout table, at 100 %, 150 % and 200 %: its face runs from
// the state's face colour on its top row to its gradient colour on its bottom row, a step on every
// row where its colours have that many steps (the disabled grey: 18 shades, 26 rows at 200 %).
TEST(XiButton1, TheSaveButtonsFaceRunsFromTheFaceColourToTheGradientColourAStepARow) {
  const ControlRow* save = FindControl(kXiButton1);
  ASSERT_NE(save, nullptr);
  for (const int dpi : {96, 144, 192}) {
    for (const ButtonState state : kStates) {
      SCOPED_TRACE(NameOf(state) + std::string(" at ") + std::to_string(dpi));
      const Rect place = ScaledRect(*save, dpi);
      const ButtonGeometry g = GeometryFor(place.width, place.height, state, dpi);
      const ButtonColours c = ColoursFor(state);
      const std::vector<Band> bands = GradientBands(c.face, c.grad, g.face.top, g.face.height);
      ASSERT_FALSE(bands.empty());
      int steps = 0;
      for (int i = 0; i < 3; ++i) {
        steps = std::max(steps, std::abs(Channel(c.grad, i) - Channel(c.face, i)));
      }
      if (steps + 1 >= g.face.height) {
        EXPECT_EQ(bands.size(), static_cast<std::size_t>(g.face.height));
      }
      EXPECT_EQ(bands.front().top, g.face.top);
      EXPECT_EQ(bands.front().colour, c.face);
      EXPECT_EQ(bands.back().top + bands.back().height, g.face.top + g.face.height);
      EXPECT_EQ(bands.back().colour, c.grad);
    }
  }
}

struct StateCase {
  bool enabled, pressed, hot;
  ButtonState want;
};

TEST(XiButton1, StateFollowsEnabledPressedAndHot) {
  const std::vector<StateCase> cases{
      {true, false, false, ButtonState::kNormal},    {true, false, true, ButtonState::kOver},
      {true, true, false, ButtonState::kPressed},    {true, true, true, ButtonState::kPressed},
      {false, false, false, ButtonState::kDisabled}, {false, false, true, ButtonState::kDisabled},
      {false, true, false, ButtonState::kDisabled},  {false, true, true, ButtonState::kDisabled},
  };
  for (const StateCase& c : cases) {
    EXPECT_EQ(StateOf(c.enabled, c.pressed, c.hot), c.want) << c.enabled << c.pressed << c.hot;
  }
}

struct GradientCase {
  Rgb from, to;
  int rows;
};

class Gradient : public testing::TestWithParam<GradientCase> {};

TEST_P(Gradient, RunsFromTheFirstColourToTheSecondWithoutTurningBack) {
  const Rgb from = GetParam().from;
  const Rgb to = GetParam().to;
  const int rows = GetParam().rows;
  EXPECT_EQ(GradientRow(from, to, 0, rows), from);
  EXPECT_EQ(GradientRow(from, to, rows - 1, rows), to);
  for (int row = 1; row < rows; ++row) {
    const Rgb before = GradientRow(from, to, row - 1, rows);
    const Rgb here = GradientRow(from, to, row, rows);
    for (int i = 0; i < 3; ++i) {
      const int direction = Channel(to, i) - Channel(from, i);
      const int step = Channel(here, i) - Channel(before, i);
      EXPECT_GE(step * direction, 0) << "row " << row << " channel " << i;
      // A linear gradient moves each row by the same amount, give or take rounding.
      EXPECT_LE(std::abs(step), std::abs(direction) / (rows - 1) + 1) << "row " << row;
    }
  }
}

TEST_P(Gradient, BandsCoverEveryRowOnceWithTheRowsColours) {
  const Rgb from = GetParam().from;
  const Rgb to = GetParam().to;
  const int rows = GetParam().rows;
  constexpr int kTop = 2;
  const std::vector<Band> bands = GradientBands(from, to, kTop, rows);
  ASSERT_FALSE(bands.empty());
  int next = kTop;
  for (std::size_t i = 0; i < bands.size(); ++i) {
    EXPECT_EQ(bands[i].top, next);
    EXPECT_GT(bands[i].height, 0);
    for (int row = bands[i].top; row < bands[i].top + bands[i].height; ++row) {
      EXPECT_EQ(bands[i].colour, GradientRow(from, to, row - kTop, rows)) << "row " << row;
    }
    if (i > 0) {
      EXPECT_NE(bands[i].colour, bands[i - 1].colour) << "band " << i << " not merged";
    }
    next = bands[i].top + bands[i].height;
  }
  EXPECT_EQ(next, kTop + rows);
}

// The button's own gradients at its face's height, and the extremes.
std::vector<GradientCase> GradientCases() {
  std::vector<GradientCase> cases;
  for (const ButtonState state : kStates) {
    cases.push_back({ColoursFor(state).face, ColoursFor(state).grad, 13});
  }
  cases.push_back({FromHex(0x000000), FromHex(0xFFFFFF), 2});
  cases.push_back({FromHex(0xFFFFFF), FromHex(0x000000), 256});
  cases.push_back({FromHex(0x102030), FromHex(0x102030), 40});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(XiButton1, Gradient, testing::ValuesIn(GradientCases()));

TEST(GradientRows, MiddleRowOfAnOddHeightIsTheRoundedMean) {
  EXPECT_EQ(GradientRow(FromHex(0x000000), FromHex(0xFF0A01), 1, 3), (Rgb{128, 5, 1}));
  EXPECT_EQ(GradientRow(FromHex(0xFF0A01), FromHex(0x000000), 1, 3), (Rgb{127, 5, 0}));
}

TEST(GradientRows, OneRowIsTheFirstColourAndNoRowsAreNoBands) {
  EXPECT_EQ(GradientRow(FromHex(0x112233), FromHex(0xFFFFFF), 0, 1), FromHex(0x112233));
  EXPECT_EQ(GradientBands(FromHex(0x112233), FromHex(0xFFFFFF), 0, 1).size(), 1u);
  EXPECT_TRUE(GradientBands(FromHex(0x112233), FromHex(0xFFFFFF), 0, 0).empty());
}

TEST(GradientRows, EqualColoursAreOneBand) {
  const auto bands = GradientBands(FromHex(0xABCDEF), FromHex(0xABCDEF), 5, 30);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0], (Band{5, 30, FromHex(0xABCDEF)}));
}

TEST(GradientRows, ASmallDifferenceOverManyRowsIsFewBands) {
  // Two values of one channel over 100 rows: the lower half one colour, the upper the other.
  const auto bands = GradientBands(FromHex(0x000000), FromHex(0x000001), 0, 100);
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0].height + bands[1].height, 100);
}

// The Save button's size at each DPI, its lines a pixel at 96 and at 120 (1.25 rounds down),
// two at 150 % and 200 % (1.5 rounds up).
struct NestingCase {
  int dpi, width, height, line;
  Rect frame, face, focus;
};

TEST(Geometry, SaveButtonNestsBorderFrameFaceAndFocusInLinesOfItsDpi) {
  const NestingCase cases[] = {
      {96, 75, 17, 1, {1, 1, 73, 15}, {2, 2, 71, 13}, {3, 3, 69, 11}},
      {120, 94, 22, 1, {1, 1, 92, 20}, {2, 2, 90, 18}, {3, 3, 88, 16}},
      {144, 113, 25, 2, {2, 2, 109, 21}, {4, 4, 105, 17}, {6, 6, 101, 13}},
      {192, 150, 34, 2, {2, 2, 146, 30}, {4, 4, 142, 26}, {6, 6, 138, 22}},
  };
  for (const NestingCase& c : cases) {
    SCOPED_TRACE(c.dpi);
    const ButtonGeometry g = GeometryFor(c.width, c.height, ButtonState::kNormal, c.dpi);
    EXPECT_EQ(g.line, c.line);
    EXPECT_EQ(g.border, (Rect{0, 0, c.width, c.height}));
    EXPECT_EQ(g.frame, c.frame);
    EXPECT_EQ(g.face, c.face);
    EXPECT_EQ(g.focus, c.focus);
    EXPECT_EQ(g.textShift, 0);
    // Pressed, the caption moves by a line; no other state moves it.
    EXPECT_EQ(GeometryFor(c.width, c.height, ButtonState::kPressed, c.dpi).textShift, c.line);
    EXPECT_EQ(GeometryFor(c.width, c.height, ButtonState::kOver, c.dpi).textShift, 0);
    EXPECT_EQ(GeometryFor(c.width, c.height, ButtonState::kDisabled, c.dpi).textShift, 0);
  }
}

TEST(Geometry, ATinyButtonHasNoNegativeParts) {
  for (const int dpi : {96, 192}) {
    for (int size : {0, 1, 2, 3, 5}) {
      const ButtonGeometry g = GeometryFor(size, size, ButtonState::kNormal, dpi);
      for (const Rect& r : {g.border, g.frame, g.face, g.focus}) {
        EXPECT_GE(r.width, 0) << size << " at " << dpi;
        EXPECT_GE(r.height, 0) << size << " at " << dpi;
        EXPECT_LE(r.left + r.width, size) << size << " at " << dpi;
        EXPECT_LE(r.top + r.height, size) << size << " at " << dpi;
      }
    }
  }
}

}  // namespace
}  // namespace boom::ui
