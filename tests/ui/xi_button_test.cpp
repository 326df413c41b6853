#include "ui/xi_button.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace boom::ui {
namespace {

struct StateColours {
  ButtonState state;
  std::uint32_t face, grad, dark, light, border, text;
};

class ButtonColoursOf : public testing::TestWithParam<StateColours> {};

std::string StateName(const testing::TestParamInfo<StateColours>& param) {
  static const char* const kNames[] = {"Normal", "Over", "Pressed", "Disabled"};
  return kNames[static_cast<int>(param.param.state)];
}

TEST_P(ButtonColoursOf, StateAreTheSchemesColours) {
  const StateColours& c = GetParam();
  const ButtonColours got = ColoursFor(c.state);
  EXPECT_EQ(got.face, FromHex(c.face));
  EXPECT_EQ(got.grad, FromHex(c.grad));
  EXPECT_EQ(got.dark, FromHex(c.dark));
  EXPECT_EQ(got.light, FromHex(c.light));
  EXPECT_EQ(got.border, FromHex(c.border));
  EXPECT_EQ(got.text, FromHex(c.text));
}

INSTANTIATE_TEST_SUITE_P(XiButton1, ButtonColoursOf,
                         testing::Values(StateColours{ButtonState::kNormal, 0xFFFFF0, 0xF9D820,
                                                      0xBBBB00, 0xFFFFF2, 0x646400, 0},
                                         StateColours{ButtonState::kOver, 0xFFFCD5, 0xDCBC05,
                                                      0xA6A600, 0xFFFFCC, 0x646400, 0},
                                         StateColours{ButtonState::kPressed, 0xF5D105, 0xFBF066,
                                                      0xFFF366, 0x848400, 0x646400, 0},
                                         StateColours{ButtonState::kDisabled, 0xEEEEEE, 0xFFFFFF,
                                                      0xD2D2D2, 0xFFFFFF, 0x808080, 0x808080}),
                         StateName);

TEST(XiButton1, FocusRectangleIsOlive) {
  EXPECT_EQ(kFocusRectColour, FromHex(0xBBBB00));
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

int Channel(Rgb c, int i) {
  return i == 0 ? c.r : i == 1 ? c.g : c.b;
}

struct GradientCase {
  std::uint32_t from, to;
  int rows;
};

class Gradient : public testing::TestWithParam<GradientCase> {};

TEST_P(Gradient, RunsFromTheFirstColourToTheSecondWithoutTurningBack) {
  const Rgb from = FromHex(GetParam().from);
  const Rgb to = FromHex(GetParam().to);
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
  const Rgb from = FromHex(GetParam().from);
  const Rgb to = FromHex(GetParam().to);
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

INSTANTIATE_TEST_SUITE_P(XiButton1, Gradient,
                         testing::Values(GradientCase{0xFFFFF0, 0xF9D820, 13},  // normal face
                                         GradientCase{0xFFFCD5, 0xDCBC05, 13},  // mouse over
                                         GradientCase{0xF5D105, 0xFBF066, 13},  // pressed
                                         GradientCase{0xEEEEEE, 0xFFFFFF, 13},  // disabled
                                         GradientCase{0x000000, 0xFFFFFF, 2},
                                         GradientCase{0xFFFFFF, 0x000000, 256},
                                         GradientCase{0x102030, 0x102030, 40}));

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

TEST(Geometry, SaveButtonNestsBorderFrameFaceAndFocus) {
  const ButtonGeometry g = GeometryFor(75, 17, ButtonState::kNormal);
  EXPECT_EQ(g.border, (Rect{0, 0, 75, 17}));
  EXPECT_EQ(g.frame, (Rect{1, 1, 73, 15}));
  EXPECT_EQ(g.face, (Rect{2, 2, 71, 13}));
  EXPECT_EQ(g.focus, (Rect{3, 3, 69, 11}));
  EXPECT_EQ(g.textShift, 0);
}

TEST(Geometry, OnlyThePressedCaptionMoves) {
  EXPECT_EQ(GeometryFor(75, 17, ButtonState::kPressed).textShift, 1);
  EXPECT_EQ(GeometryFor(75, 17, ButtonState::kOver).textShift, 0);
  EXPECT_EQ(GeometryFor(75, 17, ButtonState::kDisabled).textShift, 0);
}

TEST(Geometry, ATinyButtonHasNoNegativeParts) {
  for (int size : {0, 1, 2, 3, 5}) {
    const ButtonGeometry g = GeometryFor(size, size, ButtonState::kNormal);
    for (const Rect& r : {g.border, g.frame, g.face, g.focus}) {
      EXPECT_GE(r.width, 0) << size;
      EXPECT_GE(r.height, 0) << size;
      EXPECT_LE(r.left + r.width, size) << size;
      EXPECT_LE(r.top + r.height, size) << size;
    }
  }
}

}  // namespace
}  // namespace boom::ui
