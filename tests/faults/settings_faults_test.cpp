// Settings files no one would write by hand, one held by another program, and a Save that
// cannot write: the tool starts, counts down on time, and leaves the player's file as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "settings/template_file.h"
#include "tests/faults/fault_support.h"
#include "ui/layout.h"

namespace boom::faults {

using namespace boom::ui;
namespace {

// The shortest watch here runs for about seven seconds, a probe every 100 ms or so.
constexpr int kMinProbes = 30;

HWND Field(HWND form, int id) {
  const ControlRow* row = FindControl(id);
  const HWND parent = row->parent == kForm ? form : GetDlgItem(form, row->parent);
  return GetDlgItem(parent, id);
}

std::string TextOf(HWND window) {
  std::string text(4096, '\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 5000, &got);
  text.resize(got);
  return text;
}

// The templates as the fields show them: each line up to its first NUL.
TemplateSet AsFieldsShow(const TemplateSet& templates) {
  TemplateSet shown;
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    shown[i] = ThroughWindow(templates[i].substr(0, templates[i].find('\0')));
  }
  return shown;
}

TemplateSet FieldTexts(HWND form) {
  TemplateSet texts;
  for (const ControlRow& row : Controls()) {
    if (row.templateIndex != kNoTemplate) {
      texts[static_cast<std::size_t>(row.templateIndex)] = TextOf(Field(form, row.id));
    }
  }
  return texts;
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
  ASSERT_TRUE(run.Sim().Ready());
  const HWND form = run.Tool().WaitForForm(true, 60000);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(run.Tool().WaitForBox("Boomcount", 0), nullptr) << "an error box came";
  const TemplateSet shown = AsFieldsShow(ParseTemplateFile(c.bytes));
  EXPECT_EQ(FieldTexts(form), shown);

  const std::optional<std::int64_t> seenMs = run.WaitForPlant();
  ASSERT_TRUE(seenMs) << run.Sim().Describe(kDescribedTextBytes);
  ExpectAnsweringUntil(form, *seenMs + 21000, kMinProbes);
  EXPECT_EQ(CheckExecs(run.Sim().EventsOf("exec"), *seenMs, Countdown(shown, kPlace, 20000)), "")
      << run.Sim().Describe(kDescribedTextBytes);
  run.Tool().End();
  EXPECT_TRUE(ReadFileBytes(SettingsFileName) == c.bytes) << "the settings file changed";
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsFile, ::testing::ValuesIn(FileCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// Another program holds the file without sharing while the tool starts: the error box names
// the file, the tool runs on the defaults, and the file is not overwritten with them.
TEST(SettingsFault, AFileLockedAtStartUpGivesAnErrorBoxAndStaysAsItWas) {
  constexpr DWORD kLockMs = 6000;
  testing::ChildProcess locker;
  ReadyEvent locked;
  PlantRun run(TestSettingsBytes(), {}, [&] {
    ASSERT_TRUE(locker.Start(testing::ProgramPath(kFaultHelper),
                             {"lock", SettingsFileName, std::to_string(kLockMs), locked.Name()}));
    ASSERT_TRUE(locked.Wait(10000));
  });
  ASSERT_TRUE(run.Sim().Ready());
  const HWND box = run.Tool().WaitForBox("Boomcount", 20000);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(BoxText(box).find(SettingsFileName), std::string::npos) << BoxText(box);
  // The window exists behind its start-up box, and answers from the box's loop.
  const HWND hidden = run.Tool().WaitForForm(false, 1000);
  ASSERT_NE(hidden, nullptr);
  EXPECT_TRUE(Answers(hidden));
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  const HWND form = run.Tool().WaitForForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(FieldTexts(form), AsFieldsShow(DefaultTemplates()));

  const std::optional<std::int64_t> seenMs = run.WaitForPlant();
  ASSERT_TRUE(seenMs) << run.Sim().Describe(kDescribedTextBytes);
  ExpectAnsweringUntil(form, *seenMs + 21000, kMinProbes);
  EXPECT_EQ(
      CheckExecs(run.Sim().EventsOf("exec"), *seenMs, Countdown(DefaultTemplates(), kPlace, 20000)),
      "")
      << run.Sim().Describe(kDescribedTextBytes);
  EXPECT_EQ(locker.WaitExit(10000), 0u);
  run.Tool().End();
  EXPECT_EQ(ReadFileBytes(SettingsFileName), TestSettingsBytes());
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
  ASSERT_TRUE(run.Sim().Ready());
  const HWND form = run.Tool().WaitForForm();
  ASSERT_NE(form, nullptr);
  testing::ChildProcess locker;
  ReadyEvent locked;
  if (c.holdTheFile) {
    ASSERT_TRUE(locker.Start(testing::ProgramPath(kFaultHelper),
                             {"lock", SettingsFileName, "20000", locked.Name()}));
    ASSERT_TRUE(locked.Wait(10000));
  } else {
    ASSERT_TRUE(CreateDirectoryA(temporary.c_str(), nullptr));
  }
  const std::optional<std::int64_t> seenMs = run.WaitForPlant();
  ASSERT_TRUE(seenMs) << run.Sim().Describe(kDescribedTextBytes);
  AnswerWatch watch(form);

  // The player types a new 20-second template and saves it before that announcement is due.
  testing::PumpMessagesUntil(*seenMs + 4000);
  const std::string typed = "^1typed twenty ^7";
  const HWND edit1 = Field(form, kEdit1);
  SendMessageTimeoutA(edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()),
                      SMTO_ABORTIFHUNG, 5000, nullptr);
  PostMessageA(form, WM_COMMAND, MAKEWPARAM(kXiButton1, BN_CLICKED),
               reinterpret_cast<LPARAM>(Field(form, kXiButton1)));
  const HWND box = run.Tool().WaitForBox("Boomcount", 5000);
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_NE(BoxText(box).find(SettingsFileName), std::string::npos) << BoxText(box);
  // The box stays open over the 20-second tick: the countdown runs on behind it.
  testing::PumpMessagesUntil(*seenMs + 12000);
  EXPECT_EQ(run.Tool().WaitForBox("Saved", 0), nullptr);
  watch.Stop();
  ExpectAnswered(watch, kMinProbes);
  // Under Wine without a window manager, a shown window's destruction holds its thread for
  // about two seconds; a stall of the tool's thread like any other, which the countdown must
  // ride out without losing time. The window is asked again once the box is gone.
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(
      testing::PumpUntil([&] { return run.Tool().WaitForBox("Boomcount", 0) == nullptr; }, 5000));
  EXPECT_TRUE(testing::PumpUntil([&] { return Answers(form); }, 5000));
  ExpectAnsweringUntil(form, *seenMs + 21000, kMinProbes);
  EXPECT_EQ(run.Tool().WaitForBox("Saved", 0), nullptr);
  EXPECT_EQ(TextOf(edit1), typed);

  std::vector<Expected> expected = Countdown(TestTemplates(), kPlace, 20000);
  expected[0].command = ComposeAnnouncement(std::string(kStartChatCommand), typed, kPlace);
  EXPECT_EQ(CheckExecs(run.Sim().EventsOf("exec"), *seenMs, expected), "")
      << run.Sim().Describe(kDescribedTextBytes);
  run.Tool().End();
  locker.End();
  EXPECT_EQ(ReadFileBytes(SettingsFileName), TestSettingsBytes());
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
