#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "settings/template_file.h"
#include "tests/settings/posix_file_ops.h"
#include "tests/settings/recording_boxes.h"

namespace boom {
namespace {

namespace fs = std::filesystem;

const char kDefaultFile[] =
    "^320 sec to Explosion ^7\r\n^310 sec to Explosion ^7\r\n^35 sec to Explosion ^7\r\n"
    "^34 sec to Explosion ^7\r\n^33 sec to Explosion ^7\r\n^32 sec to Explosion ^7\r\n"
    "^31 sec to Explosion ^7\r\n^3Dynamite was Defused at: ^7\r\n";

// Each case gets a folder of its own, removed afterwards.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "boomcount-settings.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    paths_.Directory = pattern;
    paths_.File = pattern + "/Boomcount.boom";
  }
  void TearDown() override { fs::remove_all(paths_.Directory); }

  void PutFile(const std::string& text) {
    ASSERT_FALSE(PosixFileOps().WriteFlushed(paths_.File, text));
  }
  std::string FileText() {
    std::string text;
    EXPECT_FALSE(PosixFileOps().ReadAll(paths_.File, text));
    return text;
  }
  std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(paths_.Directory)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  SettingsPaths paths_;
  PosixFileOps files_;
  RecordingBoxes boxes_;
};

TEST_F(SettingsStoreTest, FirstStartWritesTheDefaultFileByteForByte) {
  TemplateSet templates = DefaultTemplates();
  EXPECT_TRUE(LoadOrCreateTemplates(files_, paths_, templates, boxes_));
  EXPECT_EQ(FileText(), kDefaultFile);
  EXPECT_EQ(templates, DefaultTemplates());
  EXPECT_TRUE(boxes_.errors.empty());
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Boomcount.boom"});
}

struct LoadCase {
  const char* name;
  std::string file;
  TemplateSet expected;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
  *out << c.name;
}

class LoadFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadFileTest, FillsTheTemplatesFromLines0To7AndLeavesTheFileAlone) {
  PutFile(GetParam().file);
  TemplateSet templates = DefaultTemplates();
  EXPECT_TRUE(LoadOrCreateTemplates(files_, paths_, templates, boxes_));
  EXPECT_EQ(templates, GetParam().expected);
  EXPECT_EQ(FileText(), GetParam().file);
  EXPECT_TRUE(boxes_.errors.empty());
}

const std::string kLong = std::string(100 << 10, 'w') + "\xe9\x01^7";

INSTANTIATE_TEST_SUITE_P(
    Files, LoadFileTest,
    ::testing::Values(
        LoadCase{"DefaultFile", kDefaultFile, DefaultTemplates()},
        LoadCase{"FiveLines", "a\r\nb\r\nc\r\nd\r\ne\r\n", {"a", "b", "c", "d", "e", "", "", ""}},
        LoadCase{"TenLines",
                 "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\n",
                 {"a", "b", "c", "d", "e", "f", "g", "h"}},
        LoadCase{"LfEnds", "a\nb\nc\nd\ne\nf\ng\nh\n", {"a", "b", "c", "d", "e", "f", "g", "h"}},
        LoadCase{"NoBreakAfterLast",
                 "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh",
                 {"a", "b", "c", "d", "e", "f", "g", "h"}},
        LoadCase{"LoneCr", "a\rb\rc\rd\re\rf\rg\rh\r", {"a", "b", "c", "d", "e", "f", "g", "h"}},
        LoadCase{"EmptyTemplates", "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n", {}},
        LoadCase{"EmptyFile", "", {}},
        LoadCase{"BinaryBytes",
                 std::string("a\0b\r\n\xff\x1a\r\n", 8),
                 {std::string("a\0b", 3), "\xff\x1a", "", "", "", "", "", ""}},
        LoadCase{"VeryLongTemplate",
                 "a\r\n" + kLong + "\r\nc\r\n",
                 {"a", kLong, "c", "", "", "", "", ""}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsStoreTest, TenLineFileSavesBackAsEight) {
  PutFile("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
  TemplateSet templates = DefaultTemplates();
  ASSERT_TRUE(LoadOrCreateTemplates(files_, paths_, templates, boxes_));
  const TemplateSet fields = templates;
  EXPECT_TRUE(SaveTemplates(files_, paths_, fields, boxes_));
  EXPECT_EQ(FileText(), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
}

TEST_F(SettingsStoreTest, SaveWritesTheFieldsAndConfirms) {
  PutFile(kDefaultFile);
  const TemplateSet fields{"", "b", kLong, "d", "", "f", "g", "h"};
  EXPECT_TRUE(SaveTemplates(files_, paths_, fields, boxes_));
  EXPECT_EQ(FileText(), "\r\nb\r\n" + kLong + "\r\nd\r\n\r\nf\r\ng\r\nh\r\n");
  EXPECT_EQ(boxes_.saved, 1);
  EXPECT_TRUE(boxes_.errors.empty());
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Boomcount.boom"});

  TemplateSet readBack = DefaultTemplates();
  EXPECT_TRUE(LoadOrCreateTemplates(files_, paths_, readBack, boxes_));
  EXPECT_EQ(readBack, fields);
}

TEST_F(SettingsStoreTest, SaveReplacesATemporaryFileLeftByAKilledSave) {
  PutFile(kDefaultFile);
  ASSERT_FALSE(files_.WriteFlushed(TemporaryPathFor(paths_.File), "half of a fi"));
  TemplateSet readBack = DefaultTemplates();
  EXPECT_TRUE(LoadOrCreateTemplates(files_, paths_, readBack, boxes_));
  EXPECT_EQ(readBack, DefaultTemplates());

  const TemplateSet fields{"1", "2", "3", "4", "5", "6", "7", "8"};
  EXPECT_TRUE(SaveTemplates(files_, paths_, fields, boxes_));
  EXPECT_EQ(FileText(), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Boomcount.boom"});
}

struct FailedSaveCase {
  const char* name;
  FailingFileOps::Fail fail;
};

void PrintTo(const FailedSaveCase& c, std::ostream* out) {
  *out << c.name;
}

class FailedSaveTest : public SettingsStoreTest,
                       public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSaveTest, LeavesTheOldFileIntactAndRemovesTheTemporaryFile) {
  const std::string before = "old 1\r\nold 2\r\nold 3\r\n";
  PutFile(before);
  FailingFileOps failing(GetParam().fail);
  const TemplateSet fields{"typed 1", "typed 2", "typed 3", "typed 4",
                           "typed 5", "typed 6", "typed 7", "typed 8"};

  EXPECT_FALSE(SaveTemplates(failing, paths_, fields, boxes_));

  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Boomcount.boom"});
  EXPECT_EQ(boxes_.errors, std::vector<std::string>{"Cannot write \"" + paths_.File +
                                                    "\": " + FailingFileOps::kReason});
  EXPECT_EQ(boxes_.saved, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedSaveTest,
    ::testing::Values(FailedSaveCase{"WriteHalfway", FailingFileOps::Fail::kWriteHalfway},
                      FailedSaveCase{"Replace", FailingFileOps::Fail::kReplace}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsStoreTest, FirstStartThatCannotWriteKeepsTheDefaultsAndLeavesNoFile) {
  FailingFileOps failing(FailingFileOps::Fail::kWriteHalfway);
  TemplateSet templates = DefaultTemplates();
  EXPECT_FALSE(LoadOrCreateTemplates(failing, paths_, templates, boxes_));
  EXPECT_EQ(templates, DefaultTemplates());
  EXPECT_EQ(boxes_.errors, std::vector<std::string>{"Cannot write \"" + paths_.File +
                                                    "\": " + FailingFileOps::kReason});
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(SettingsStoreTest, StartUpThatCannotReadKeepsTheDefaults) {
  PutFile("a\r\nb\r\n");
  FailingFileOps failing(FailingFileOps::Fail::kRead);
  TemplateSet templates = DefaultTemplates();
  EXPECT_FALSE(LoadOrCreateTemplates(failing, paths_, templates, boxes_));
  EXPECT_EQ(templates, DefaultTemplates());
  EXPECT_EQ(boxes_.errors, std::vector<std::string>{"Cannot read \"" + paths_.File +
                                                    "\": " + FailingFileOps::kReason});
  EXPECT_EQ(FileText(), "a\r\nb\r\n");
}

TEST_F(SettingsStoreTest, StartUpWithADirectoryWhereTheFileShouldBeShowsTheReason) {
  fs::create_directory(paths_.File);
  TemplateSet templates = DefaultTemplates();
  EXPECT_FALSE(LoadOrCreateTemplates(files_, paths_, templates, boxes_));
  EXPECT_EQ(templates, DefaultTemplates());
  ASSERT_EQ(boxes_.errors.size(), 1u);
  EXPECT_EQ(boxes_.errors[0], "Cannot read \"" + paths_.File + "\": " + std::strerror(EISDIR));
  EXPECT_TRUE(fs::is_directory(paths_.File));
}

}  // namespace
}  // namespace boom
