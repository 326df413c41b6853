// What every end-to-end case starts from: the real Boomcount.exe and the console simulator are
// driven through tests/support; each case begins in a prefix without the settings file, with an
// empty clipboard and with none of the programs of an earlier case left.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "console/console_window.h"
#include "tests/support/boomcount.h"
#include "tests/support/clipboard.h"
#include "ui/form.h"

namespace boom::e2e {

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowA(ui::kForm1Class, nullptr), nullptr) << "a Boomcount of an earlier case";
    ASSERT_EQ(FindWindowA(kConsoleClass, nullptr), nullptr) << "a console of an earlier case";
    testing::RemoveSettingsFile();
    ASSERT_EQ(testing::ReadSettingsFile(), std::nullopt);
    // The first poll examines what the clipboard holds at start-up.
    ASSERT_TRUE(testing::EmptyClipboardNow());
  }
};

}  // namespace boom::e2e
