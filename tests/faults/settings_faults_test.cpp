// Settings files no one would write by hand, one held by another program, and a Save that
// cannot write: the tool starts, counts down on time, and leaves the player's file as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "settings/template_file.h"
#include "tests/faults/fault_support.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"
#include "tests/support/pump.h"
#include "ui/layout.h"

namespace boom::faults {

using namespace boom::ui;
namespace {

using ::testing::HasSubstr;
using ::testing::Optional;

// The shortest watch here runs for about seven seconds, a probe every 100 ms or so.
constexpr int kMinProbes = 30;

// The templates as the fields show them: each line up to its first NUL.
TemplateSet AsFieldsShow(const TemplateSet& templates) {
  TemplateSet shown;
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    shown[i] = ThroughWindow(templates[i].substr(0, templates[i].find('\0')));
  }
  return shown;
}

std::string Filler(std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  while (text.size() < bytes) {
    text += "filler line that is no template at all, as long as any template\r\n";
  }
  text.resize(bytes);
  return text;
}

// The same bytes for every run: a fixed generator, every value from 0 to 255 in it.
std::string BinaryBytes(std::size_t count) {
  std::string bytes;
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    bytes += static_cast<char>(i < 256 ? i : (state >> 16) & 0xFF);
  }
  return bytes;
}

struct FileCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const FileCase& c, std::ostream* out) {
  *out << c.name;
}

const std::vector<FileCase>& FileCases() {
  static const std::vector<FileCase> cases = {
      {"HundredMebibytesAfterTheEightTemplates",
       {TestSettingsBytes() + Filler((100u << 20) - TestSettingsBytes().size())}},
      {"HundredMebibytesOfLongLines", Filler(100u << 20)},
      {"BinaryBytes", BinaryBytes(64u << 10)},
  };
  return cases;
}

class SettingsFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(SettingsFile, StartsCountsDownWithItsTemplatesAndIsLeftAsItWas) {
  const FileCase& c = GetParam();
  PlantRun run(c.bytes);
  ASSERT_TRUE(run.Sim().Ready()) << run.Sim().Describe();
  const HWND form = run.Tool().WaitForForm(Boomcount::Shown::kYes, kStartWithHugeSettingsWithinMs);
  ASSERT_NE(form, nullptr) << run.Tool().Describe();
  EXPECT_EQ(run.Tool().WaitForBox("Boomcount", 0), nullptr) << "an error box came";
  const TemplateSet shown = AsFieldsShow(ParseTemplateFile(c.bytes));
  EXPECT_EQ(TemplateFieldTexts(run.Tool()), shown);

  const std::optional<std::int64_t> seenMs = run.WaitForPlant();
  ASSERT_TRUE(seenMs) << run.Sim().Describe(kDescribedTextBytes);
  ExpectAnsweringUntil(form, *seenMs + 21000, kMinProbes);
  EXPECT_EQ(CheckExecs(run.Sim().EventsOf("exec"), *seenMs, Countdown(shown, kPlace, 20000),
                       kAnnouncedAfterCopyBesideFault),
            "")
      << run.Sim().Describe(kDescribedTextBytes);
  run.Tool().End();
  EXPECT_TRUE(ReadSettingsFile() == c.bytes) << "the settings file changed";
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsFile, ::testing::ValuesIn(FileCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// Another program holds the file without sharing while the tool starts: the error box names
// the file, the tool runs on the defaults, and the file is not overwritten with them.
TEST(SettingsFault, AFileLockedAtStartUpGivesAnErrorBoxAndStaysAsItWas) {
  constexpr DWORD kLockMs = 6000;
  ChildProcess locker;
  NamedEvent locked;
  PlantRun run(TestSettingsBytes(), {}, [&] {
    ASSERT_TRUE(locker.Start(ProgramPath(kHelperExe),
                             {"lock", SettingsFileName, std::to_string(kLockMs), locked.Name()}));
    ASSERT_TRUE(locked.Wait(kStartWithinMs));
  });
  ASSERT_TRUE(run.Sim().Ready()) << run.Sim().Describe();
  const HWND box = run.Tool().WaitForBox("Boomcount", kStartWithinMs);
  ASSERT_NE(box, nullptr) << run.Tool().Describe();
  EXPECT_THAT(MessageOf(box), Optional(HasSubstr(SettingsFileName)));
  // The window exists behind its start-up box, and answers from the box's loop.
  const HWND hidden = run.Tool().WaitForForm(Boomcount::Shown::kOrHidden, kReplyWithinMs);
  ASSERT_NE(hidden, nullptr);
  EXPECT_TRUE(Answers(hidden));
  EXPECT_TRUE(PressOk(box));
  const HWND form = run.Tool().WaitForForm();
  ASSERT_NE(form, nullptr) << run.Tool().Describe();
  EXPECT_EQ(TemplateFieldTexts(run.Tool()), AsFieldsShow(DefaultTemplates()));

  const std::optional<std::int64_t> seenMs = run.WaitForPlant();
  ASSERT_TRUE(seenMs) << run.Sim().Describe(kDescribedTextBytes);
  ExpectAnsweringUntil(form, *seenMs + 21000, kMinProbes);
  EXPECT_EQ(
      CheckExecs(run.Sim().EventsOf("exec"), *seenMs, Countdown(DefaultTemplates(), kPlace, 20000),
                 kAnnouncedAfterCopyBesideFault),
      "")
      << run.Sim().Describe(kDescribedTextBytes);
  EXPECT_EQ(locker.WaitExit(kHelperEndsWithinMs), 0u);
  run.Tool().End();
  EXPECT_EQ(ReadSettingsFile(), TestSettingsBytes());
}

// Save when nothing can be written where the file lives. As root under Wine a read-only
// attribute does not stop a write, so the folder is made unwritable in the two ways a write
// there really fails: the temporary file's place is taken by a folder, or the file is held
// open without sharing by another program, so that it cannot be replaced.
struct SaveCase {
  const char* name;
  bool holdTheFile;
};

void PrintTo(const SaveCase& c, std::ostream* out) {
  *out << c.name;
}

class SaveFault : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveFault, ShowsTheErrorKeepsTheTypedTemplateCountsOnAndLeavesTheFile) {
  const SaveCase& c = GetParam();
  const std::string temporary = TemporaryPathFor(SettingsFileName);
  PlantRun run(TestSettingsBytes());
  ASSERT_TRUE(run.Sim().Ready()) << run.Sim().Describe();
  const HWND form = run.Tool().WaitForForm();
  ASSERT_NE(form, nullptr) << run.Tool().Describe();
  ChildProcess locker;
  NamedEvent locked;
  if (c.holdTheFile) {
    ASSERT_TRUE(
        locker.Start(ProgramPath(kHelperExe), {"lock", SettingsFileName, "20000", locked.Name()}));
    ASSERT_TRUE(locked.Wait(kStartWithinMs));
  } else {
    ASSERT_TRUE(CreateDirectoryA(temporary.c_str(), nullptr));
  }
  const std::optional<std::int64_t> seenMs = run.WaitForPlant();
  ASSERT_TRUE(seenMs) << run.Sim().Describe(kDescribedTextBytes);
  AnswerWatch watch(form);

  // The player types a new 20-second template and saves it before that announcement is due.
  PumpMessagesUntil(*seenMs + 4000);
  const std::string typed = "^1typed twenty ^7";
  const HWND edit1 = run.Tool().Control(kEdit1);
  SetTextOf(edit1, typed);
  PostMessageA(form, WM_COMMAND, MAKEWPARAM(kXiButton1, BN_CLICKED),
               reinterpret_cast<LPARAM>(run.Tool().Control(kXiButton1)));
  const HWND box = run.Tool().WaitForBox("Boomcount", kReplyWithinMs);
  ASSERT_NE(box, nullptr) << "no error box; " << run.Tool().Describe();
  EXPECT_THAT(MessageOf(box), Optional(HasSubstr(SettingsFileName)));
  // The box stays open over the 20-second tick: the countdown runs on behind it.
  PumpMessagesUntil(*seenMs + 12000);
  EXPECT_EQ(run.Tool().WaitForBox("Saved", 0), nullptr);
  watch.Stop();
  ExpectAnswered(watch, kMinProbes);
  // Under Wine without a window manager, a shown window's destruction holds its thread for
  // about two seconds; a stall of the tool's thread like any other, which the countdown must
  // ride out without losing time. The window is asked again once the box is gone.
  EXPECT_TRUE(PressOk(box));
  EXPECT_TRUE(PumpUntil([&] { return Answers(form); }, kReplyWithinMs));
  ExpectAnsweringUntil(form, *seenMs + 21000, kMinProbes);
  EXPECT_EQ(run.Tool().WaitForBox("Saved", 0), nullptr);
  EXPECT_EQ(TextOf(edit1), typed);

  std::vector<Expected> expected = Countdown(TestTemplates(), kPlace, 20000);
  expected[0].command = ComposeAnnouncement(std::string(kStartChatCommand), typed, kPlace);
  EXPECT_EQ(
      CheckExecs(run.Sim().EventsOf("exec"), *seenMs, expected, kAnnouncedAfterCopyBesideFault), "")
      << run.Sim().Describe(kDescribedTextBytes);
  run.Tool().End();
  locker.End();
  EXPECT_EQ(ReadSettingsFile(), TestSettingsBytes());
  if (c.holdTheFile) {
    EXPECT_EQ(GetFileAttributesA(temporary.c_str()), INVALID_FILE_ATTRIBUTES)
        << "the temporary file was left behind";
  }
  RemoveDirectoryA(temporary.c_str());
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveFault,
                         ::testing::Values(SaveCase{"TemporaryFilesPlaceTakenByAFolder", false},
                                           SaveCase{"FileHeldOpenByAnotherProgram", true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace boom::faults
