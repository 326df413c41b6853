// What the user does in Boomcount's window: the channel selector, the template fields, Save,
// closing it, and the status bar's mail link.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "tests/e2e/end_to_end.h"
#include "tests/support/announcements.h"
#include "tests/support/console_sim.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"
#include "tracker/templates.h"
#include "ui/layout.h"

namespace boom::e2e {
namespace {

using namespace boom::testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Optional;

std::string FileOf(std::span<const std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line + "\r\n";
  }
  return bytes;
}

// Texts a user might type: an empty one, spaces at the ends, characters of the ANSI code page.
const TemplateSet kEdited = {"Twenty left at ", "",     "  five ^1", "^34 \xB1 ", "3 @ ",
                             "two\t",           "^31 ", "Gone: "};

using Form = EndToEnd;

TEST_F(Form, PickedChannelsChangeTheNextAnnouncementAndATypedWordDoesNot) {
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(ToolHasRead(sim)) << sim.Describe();

  // Each step ends with a plant and its defusal read together: the defusal is announced at once.
  const struct {
    const char* doing;
    std::function<bool()> act;
    const char* selectorShows;
    const char* place;
    const char* announced;
  } steps[] = {
      {"nothing", [] { return true; }, "Team", "Depot",
       "say_team ^3Dynamite was Defused at: ^7Depot."},
      {"picking FireTeam", [&] { return PickChannel(app, "FireTeam"); }, "FireTeam", "Bridge",
       "say_buddy ^3Dynamite was Defused at: ^7Bridge."},
      {"typing a word", [&] { return TypeIntoSelector(app, "Radio"); }, "Radio", "Tunnel",
       "say_buddy ^3Dynamite was Defused at: ^7Tunnel."},
      {"picking Echo", [&] { return PickChannel(app, "Echo"); }, "Echo", "Gate",
       "echo ^3Dynamite was Defused at: ^7Gate."},
  };
  std::vector<std::string> announced;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.doing);
    ASSERT_TRUE(step.act());
    EXPECT_EQ(TextOf(app.Control(ui::kComboBox1)), step.selectorShows);
    const std::string place = step.place;
    ASSERT_TRUE(sim.PlayedTogetherAt({"plant the " + place, "defuse the " + place}))
        << sim.Describe();
    announced.push_back(step.announced);
    ASSERT_TRUE(sim.WaitForCount("exec", announced.size())) << sim.Describe();
    EXPECT_THAT(sim.TextsOf("exec"), ElementsAreArray(announced)) << sim.Describe();
  }
}

TEST_F(Form, AnEditedFieldChangesTheRunningCountdownWithoutBeingSaved) {
  ASSERT_TRUE(WriteSettingsFile(FileOf(DefaultTemplates())));
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  ConsoleSim sim;
  ASSERT_TRUE(sim.Ready()) << sim.Describe();
  ASSERT_TRUE(ToolHasRead(sim)) << sim.Describe();
  const std::optional<std::int64_t> armedMs = sim.PlayedAt("plant the North Gate");
  ASSERT_TRUE(armedMs) << sim.Describe();
  ASSERT_TRUE(sim.WaitForCount("exec", 1, 10000 + kReplyWithinMs)) << sim.Describe();
  // Between the 20-second line and the 10-second line: the countdown runs.
  ASSERT_TRUE(SetTextOf(app.Control(ui::kEdit3), "^3FIVE seconds, run from ^7"));

  ASSERT_TRUE(sim.WaitForCount("exec", 4, 16000 + kReplyWithinMs)) << sim.Describe();
  TemplateSet texts = DefaultTemplates();
  texts[2] = "^3FIVE seconds, run from ^7";
  // Four announcements: the countdown's first four, the third from the edited field.
  EXPECT_EQ(CheckExecs(sim.EventsOf("exec"), *armedMs, Countdown(texts, "North Gate.", 26000),
                       kAnnouncedAfterPrint),
            "")
      << sim.Describe();
  EXPECT_THAT(sim.TextsOf("exec"), ElementsAre("say_team ^320 sec to Explosion ^7North Gate.",
                                               "say_team ^310 sec to Explosion ^7North Gate.",
                                               "say_team ^3FIVE seconds, run from ^7North Gate.",
                                               "say_team ^34 sec to Explosion ^7North Gate."))
      << sim.Describe();
  EXPECT_EQ(ReadSettingsFile(), FileOf(DefaultTemplates())) << "nothing was saved";
}

TEST_F(Form, SaveWritesTheEightFieldsAndConfirms) {
  Boomcount app;
  const HWND form = app.WaitForForm();
  ASSERT_NE(form, nullptr) << app.Describe();
  ASSERT_EQ(ReadSettingsFile(), FileOf(DefaultTemplates())) << "the first start writes defaults";
  ASSERT_TRUE(SetTemplateFieldTexts(app, kEdited));

  ClickSave(app);
  const HWND box = app.WaitForBox("Saved", kReplyWithinMs);
  ASSERT_NE(box, nullptr) << app.Describe();
  EXPECT_EQ(GetWindow(box, GW_OWNER), form) << "the box is modal to the window";
  EXPECT_EQ(MessageOf(box), "Settings was saved.");
  // The box is modal: the file is written before it shows.
  EXPECT_EQ(ReadSettingsFile(), FileOf(kEdited));
  ASSERT_TRUE(PressOk(box));
  EXPECT_EQ(ReadSettingsFile(), FileOf(kEdited));
  EXPECT_THAT(app.VisibleWindows(), ElementsAre(form)) << app.Describe();
}

// Closing is no Save: the player's file stays as it was, and the next start shows it.
TEST_F(Form, ClosingTheWindowAfterAnEditWithoutSaveLeavesTheFileAsItWas) {
  const TemplateSet onDisk = {"a", "b", "c", "d", "e", "f", "g", "h"};
  ASSERT_TRUE(WriteSettingsFile(FileOf(onDisk)));
  const std::vector<std::string> namesBefore = SettingsFolderNames();
  {
    Boomcount app;
    ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
    ASSERT_EQ(TemplateFieldTexts(app), onDisk);
    ASSERT_TRUE(SetTemplateFieldTexts(app, kEdited));
    ASSERT_EQ(TemplateFieldTexts(app), kEdited) << "the edit did not reach the fields";
    EXPECT_TRUE(app.CloseAndWait()) << app.Describe();
  }
  EXPECT_EQ(ReadSettingsFile(), FileOf(onDisk));
  EXPECT_EQ(SettingsFolderNames(), namesBefore) << "something was written beside the file";

  Boomcount next;
  ASSERT_NE(next.WaitForForm(), nullptr) << next.Describe();
  EXPECT_EQ(TemplateFieldTexts(next), onDisk);
}

// The mail link opens in whatever program the system has for mailto: here a recorder of the
// test's own, registered in this private prefix in place of Wine's.
TEST_F(Form, AClickOnTheStatusBarOpensTheMailLink) {
  const std::string record = TempFilePath("mailto-opened");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "mailto\\shell\\open\\command", 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::string command =
      "\"" + ProgramPath(kHelperExe) + "\" record \"" + record + "\" \"%1\"";
  const LONG set =
      RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                     static_cast<DWORD>(command.size() + 1));
  RegCloseKey(key);
  ASSERT_EQ(set, ERROR_SUCCESS);

  Boomcount app;
  const HWND form = app.WaitForForm();
  ASSERT_NE(form, nullptr) << app.Describe();
  EXPECT_EQ(ReadFileBytes(record), std::nullopt) << "opened before the click";
  ClickStatusBar(app);
  std::optional<std::string> opened;
  PumpUntil([&] { return (opened = ReadFileBytes(record)).has_value(); }, kReplyWithinMs);
  // Asked to open maximised, with the address and nothing else.
  EXPECT_EQ(opened, "show " + std::to_string(SW_SHOWMAXIMIZED) +
                        "\nmailto:" + std::string(ui::kContactAddress) + "\n");
  EXPECT_TRUE(Answers(form));
  EXPECT_THAT(app.VisibleWindows(), ElementsAre(form)) << app.Describe();
}

// What stands in the way of the write: the file held open without sharing, or a folder where
// the file should be (processes run as root under Wine ignore the read-only attribute).
struct Obstacle {
  const char* name;
  bool folder;
};

class SaveFailure : public EndToEnd, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(SaveFailure, ShowsTheErrorBoxKeepsTheFieldsAndLeavesTheDiskAsItWas) {
  const TemplateSet onDisk = {"a", "b", "c", "d", "e", "f", "g", "h"};
  ASSERT_TRUE(WriteSettingsFile(FileOf(onDisk)));
  Boomcount app;
  const HWND form = app.WaitForForm();
  ASSERT_NE(form, nullptr) << app.Describe();
  ASSERT_EQ(TemplateFieldTexts(app), onDisk);
  ASSERT_TRUE(SetTemplateFieldTexts(app, kEdited));

  HANDLE held = INVALID_HANDLE_VALUE;
  if (GetParam().folder) {
    ASSERT_TRUE(DeleteFileA(SettingsFileName));
    ASSERT_TRUE(CreateDirectoryA(SettingsFileName, nullptr));
  } else {
    held = CreateFileA(SettingsFileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
  }
  const std::vector<std::string> namesBefore = SettingsFolderNames();

  ClickSave(app);
  const HWND box = app.WaitForBox("Boomcount", kReplyWithinMs);
  EXPECT_NE(box, nullptr) << app.Describe();
  if (box != nullptr) {
    EXPECT_EQ(GetWindow(box, GW_OWNER), form);
    EXPECT_THAT(MessageOf(box), Optional(HasSubstr(SettingsFileName)));
    EXPECT_TRUE(PressOk(box));
  }
  // No confirmation follows the error.
  PumpMessagesFor(kNothingMoreWithinMs);
  EXPECT_EQ(app.WaitForBox("Saved", 0), nullptr);
  EXPECT_EQ(TemplateFieldTexts(app), kEdited);
  EXPECT_EQ(SettingsFolderNames(), namesBefore) << "no leftover of the failed write";

  if (GetParam().folder) {
    EXPECT_TRUE(IsDirectory(SettingsFileName));
    EXPECT_TRUE(RemoveDirectoryA(SettingsFileName)) << "the folder is still empty";
  } else {
    CloseHandle(held);
    EXPECT_EQ(ReadSettingsFile(), FileOf(onDisk));
  }
}

INSTANTIATE_TEST_SUITE_P(Obstacles, SaveFailure,
                         ::testing::Values(Obstacle{"FileHeldOpen", false},
                                           Obstacle{"FolderInItsPlace", true}),
                         [](const ::testing::TestParamInfo<Obstacle>& tested) {
                           return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace boom::e2e
