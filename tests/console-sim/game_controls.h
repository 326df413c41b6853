// The controls of the game's console, which the simulator makes in either flavour: a one-line
// input first, the buttons Copy, Clear and Quit by their ids, and a read-only, many-line output as
// the last Edit.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/console_sim.h"
#include "tests/support/window_access.h"
#include "tools/console-sim/protocol.h"

namespace boom::testing {

inline void ExpectTheGamesControls(HWND console) {
  const HWND input = SimInputOf(console);
  ASSERT_TRUE(input);
  EXPECT_EQ(GetWindowLongA(input, GWL_STYLE) & ES_MULTILINE, 0) << "the first Edit is one line";
  EXPECT_EQ(GetDlgCtrlID(input), sim::kEditInput);
  const struct {
    int id;
    const char* caption;
  } buttons[] = {
      {sim::kButtonCopy, "Copy"}, {sim::kButtonClear, "Clear"}, {sim::kButtonQuit, "Quit"}};
  for (const auto& button : buttons) {
    const HWND hwnd = GetDlgItem(console, button.id);
    EXPECT_EQ(ClassOf(hwnd), "Button") << button.id;
    EXPECT_EQ(TextOf(hwnd), button.caption) << button.id;
  }
  const HWND output = SimOutputOf(console);
  ASSERT_TRUE(output);
  EXPECT_EQ(GetDlgCtrlID(output), sim::kEditOutput);
  const LONG style = GetWindowLongA(output, GWL_STYLE);
  EXPECT_NE(style & ES_MULTILINE, 0);
  EXPECT_NE(style & ES_READONLY, 0);
  EXPECT_FALSE(FindWindowExA(console, output, "Edit", nullptr)) << "the output is the last Edit";
}

}  // namespace boom::testing
