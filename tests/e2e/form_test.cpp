// What the user does in Boomcount's window: the channel selector, the template fields and Save.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "tests/e2e/e2e_support.h"
#include "timers/win_timer.h"
#include "tracker/templates.h"
#include "ui/layout.h"

namespace boom::e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The template fields in template order, from the layout table.
std::vector<int> FieldIds() {
  std::vector<int> ids(kTemplateCount);
  for (const ui::ControlRow& row : ui::Controls()) {
    if (row.templateIndex != ui::kNoTemplate) {
      ids.at(static_cast<std::size_t>(row.templateIndex)) = row.id;
    }
  }
  return ids;
}

std::vector<std::string> FieldTexts(const Boomcount& app) {
  std::vector<std::string> texts;
  for (const int id : FieldIds()) {
    texts.push_back(TextOf(app.Control(id)));
  }
  return texts;
}

bool SetFields(const Boomcount& app, const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    if (!SetTextOf(app.Control(FieldIds()[i]), texts[i])) {
      return false;
    }
  }
  return true;
}

std::string FileOf(std::span<const std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line + "\r\n";
  }
  return bytes;
}

// Texts a user might type: an empty one, spaces at the ends, characters of the ANSI code page.
const std::vector<std::string> kEdited = {
    "Twenty left at ", "", "  five ^1", "^34 \xB1 ", "3 @ ", "two\t", "^31 ", "Gone: "};

using Form = EndToEnd;

TEST_F(Form, PickedChannelsChangeTheNextAnnouncementAndATypedWordDoesNot) {
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr);
  testing::ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());

  // Each step ends with a plant and its defusal in one text, which is announced at once.
  const struct {
    const char* doing;
    std::function<bool()> act;
    const char* selectorShows;
    const char* place;
    const char* announced;
  } steps[] = {
      {"nothing", [] { return true; }, "Team", "Depot",
       "say_team ^3Dynamite was Defused at: ^7Depot"},
      {"picking FireTeam", [&] { return PickChannel(app, "FireTeam"); }, "FireTeam", "Bridge",
       "say_buddy ^3Dynamite was Defused at: ^7Bridge"},
      {"typing a word", [&] { return TypeIntoSelector(app, "Radio"); }, "Radio", "Tunnel",
       "say_buddy ^3Dynamite was Defused at: ^7Tunnel"},
      {"picking Echo", [&] { return PickChannel(app, "Echo"); }, "Echo", "Gate",
       "echo ^3Dynamite was Defused at: ^7Gate"},
  };
  std::vector<std::string> announced;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.doing);
    ASSERT_TRUE(step.act());
    EXPECT_EQ(TextOf(app.Control(ui::kComboBox1)), step.selectorShows);
    const std::string place = step.place;
    ASSERT_TRUE(PrintSeen(sim, "Planted at the " + place + "\nDefused at the " + place + "\n"));
    announced.push_back(step.announced);
    ASSERT_TRUE(sim.WaitForCount("exec", announced.size(), kAnswerTimeoutMs)) << sim.Describe();
    EXPECT_THAT(Execs(sim), ElementsAreArray(announced)) << sim.Describe();
  }
}

TEST_F(Form, AnEditedFieldChangesTheRunningCountdownWithoutBeingSaved) {
  ASSERT_TRUE(WriteSettingsFile(FileOf(DefaultTemplates())));
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr);
  testing::ConsoleSim sim;
  ASSERT_TRUE(sim.Ready());
  const std::optional<std::int64_t> armedMs = PrintSeen(sim, "Planted at the North Gate.\n");
  ASSERT_TRUE(armedMs);
  ASSERT_TRUE(sim.WaitForCount("exec", 1, 10000 + kAnswerTimeoutMs)) << sim.Describe();
  // Between the 20-second line and the 10-second line: the countdown runs.
  ASSERT_TRUE(SetTextOf(app.Control(ui::kEdit3), "^3FIVE seconds, run from ^7"));

  ASSERT_TRUE(sim.WaitForCount("exec", 4, 16000 + kAnswerTimeoutMs)) << sim.Describe();
  const std::vector<testing::LogEvent> execs = sim.EventsOf("exec");
  EXPECT_THAT(Execs(sim), ElementsAre("say_team ^320 sec to Explosion ^7North Gate.",
                                      "say_team ^310 sec to Explosion ^7North Gate.",
                                      "say_team ^3FIVE seconds, run from ^7North Gate.",
                                      "say_team ^34 sec to Explosion ^7North Gate."))
      << sim.Describe();
  const std::int64_t seconds[] = {10, 20, 25, 26};
  for (std::size_t i = 0; i < std::size(seconds); ++i) {
    EXPECT_GE(execs[i].ms - *armedMs, seconds[i] * 1000 - kEarlyMs) << execs[i].text;
    EXPECT_LE(execs[i].ms - *armedMs, seconds[i] * 1000 + kLateMs) << execs[i].text;
  }
  EXPECT_EQ(ReadSettingsFile(), FileOf(DefaultTemplates())) << "nothing was saved";
}

TEST_F(Form, SaveWritesTheEightFieldsAndConfirms) {
  Boomcount app;
  const HWND form = app.WaitForForm();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(ReadSettingsFile(), FileOf(DefaultTemplates())) << "the first start writes defaults";
  ASSERT_TRUE(SetFields(app, kEdited));

  ClickSave(app);
  HWND box = nullptr;
  ASSERT_TRUE(testing::PumpUntil([&] { return (box = MessageBoxOf(app.ProcessId(), "Saved")); },
                                 kAnswerTimeoutMs));
  EXPECT_EQ(GetWindow(box, GW_OWNER), form) << "the box is modal to the window";
  EXPECT_EQ(MessageOf(box), "Settings was saved.");
  // The box is modal: the file is written before it shows.
  EXPECT_EQ(ReadSettingsFile(), FileOf(kEdited));
  ASSERT_TRUE(PressOk(box));
  EXPECT_EQ(ReadSettingsFile(), FileOf(kEdited));
  EXPECT_THAT(TopLevelWindowsOf(app.ProcessId(), true), ElementsAre(form));
}

// What stands in the way of the write: the file held open without sharing, or a folder where
// the file should be (processes run as root under Wine ignore the read-only attribute).
struct Obstacle {
  const char* name;
  bool folder;
};

class SaveFailure : public EndToEnd, public ::testing::WithParamInterface<Obstacle> {};

TEST_P(SaveFailure, ShowsTheErrorBoxKeepsTheFieldsAndLeavesTheDiskAsItWas) {
  const std::vector<std::string> onDisk = {"a", "b", "c", "d", "e", "f", "g", "h"};
  ASSERT_TRUE(WriteSettingsFile(FileOf(onDisk)));
  Boomcount app;
  const HWND form = app.WaitForForm();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(FieldTexts(app), onDisk);
  ASSERT_TRUE(SetFields(app, kEdited));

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
  HWND box = nullptr;
  EXPECT_TRUE(testing::PumpUntil(
      [&] { return (box = MessageBoxOf(app.ProcessId(), "Boomcount")) != nullptr; },
      kAnswerTimeoutMs));
  if (box != nullptr) {
    EXPECT_EQ(GetWindow(box, GW_OWNER), form);
    EXPECT_THAT(MessageOf(box), HasSubstr(SettingsFileName));
    EXPECT_TRUE(PressOk(box));
  }
  // No confirmation follows the error.
  testing::PumpMessagesFor(500);
  EXPECT_EQ(MessageBoxOf(app.ProcessId(), "Saved"), nullptr);
  EXPECT_EQ(FieldTexts(app), kEdited);
  EXPECT_EQ(SettingsFolderNames(), namesBefore) << "no leftover of the failed write";

  if (GetParam().folder) {
    EXPECT_NE(GetFileAttributesA(SettingsFileName) & FILE_ATTRIBUTE_DIRECTORY, 0u);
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
