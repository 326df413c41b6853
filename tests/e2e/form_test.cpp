// What the user does in Boomcount's window, and what it shows: the channel selector, the template
// fields, Save, closing it, the status bar's mail link, and the status line through a match.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "console/console_sight.h"
#include "runtime/status_text.h"
#include "settings/settings_store.h"
#include "tests/e2e/end_to_end.h"
#include "tests/support/announcements.h"
#include "tests/support/console_sim.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"
#include "tracker/templates.h"
#include "tracker/tracker.h"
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

// The seconds a status line shows for the dynamite at `place`, counting or paused; none when it
// shows none.
std::optional<int> SecondsShown(const std::string& line, const std::string& place, bool paused) {
  const std::regex pattern(place + ": ([0-9]+) s" + (paused ? ", paused" : ""));
  std::smatch shown;
  if (!std::regex_match(line, shown, pattern)) {
    return std::nullopt;
  }
  return std::stoi(shown[1].str());
}

// What the window's status line says as a match plays beside it: that the tool looks for the
// console, the console found, a plant and its seconds going down, a pause that keeps them, the
// resume counting on from them, the defusal, and the console gone.
TEST_F(Form, TheStatusLineSaysWhatTheToolSeesThroughAMatch) {
  Boomcount app;
  ASSERT_NE(app.WaitForForm(), nullptr) << app.Describe();
  const std::string looking = runtime::StatusText(Tracker{}, ConsoleSight{}, 0);
  const std::string followed = runtime::StatusText(
      Tracker{}, ConsoleSight{Seen::kFollowed, Client::kOriginal, Road::kInPlace}, 0);
  const auto says = [](const std::string& want) {
    return [want](const std::string& line) { return line == want; };
  };
  EXPECT_EQ(WaitForStatusLine(app, says(looking)), looking);

  std::optional<ConsoleSim> sim(std::in_place);
  ASSERT_TRUE(sim->Ready()) << sim->Describe();
  EXPECT_EQ(WaitForStatusLine(app, says(followed)), followed);
  ASSERT_TRUE(ToolHasRead(*sim)) << sim->Describe();

  const std::string place = "North Gate";
  ASSERT_TRUE(sim->PlayedAt("plant the " + place)) << sim->Describe();
  const auto counting = [&](const std::function<bool(int)>& seconds) {
    return [&, seconds](const std::string& line) {
      const std::optional<int> shown = SecondsShown(line, place, false);
      return shown && seconds(*shown);
    };
  };
  std::string line = WaitForStatusLine(app, counting([](int) { return true; }));
  const std::optional<int> planted = SecondsShown(line, place, false);
  ASSERT_TRUE(planted) << line;
  EXPECT_GE(*planted, 28) << line;
  EXPECT_LE(*planted, 30) << line;
  line = WaitForStatusLine(app, counting([&](int s) { return s <= *planted - 2; }));
  EXPECT_EQ(SecondsShown(line, place, false), *planted - 2) << "the seconds going down";

  ASSERT_TRUE(sim->PlayedAt("pause referee")) << sim->Describe();
  line = WaitForStatusLine(
      app, [&](const std::string& shown) { return SecondsShown(shown, place, true).has_value(); });
  const std::optional<int> kept = SecondsShown(line, place, true);
  ASSERT_TRUE(kept) << line;
  PumpMessagesFor(2'500);
  EXPECT_EQ(StatusLineText(app), line) << "a pause keeps the seconds";

  ASSERT_TRUE(sim->PlayedAt("unpause referee")) << sim->Describe();
  ASSERT_TRUE(sim->PlayedAt("fight")) << sim->Describe();
  line = WaitForStatusLine(app, counting([](int) { return true; }));
  EXPECT_EQ(SecondsShown(line, place, false), *kept) << line << ": counts on from its pause";
  line = WaitForStatusLine(app, counting([&](int s) { return s < *kept; }));
  EXPECT_EQ(SecondsShown(line, place, false), *kept - 1) << line;

  ASSERT_TRUE(sim->PlayedAt("defuse the " + place)) << sim->Describe();
  EXPECT_EQ(WaitForStatusLine(app, says(followed)), followed);

  sim.reset();
  EXPECT_EQ(WaitForStatusLine(app, says(looking)), looking);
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
