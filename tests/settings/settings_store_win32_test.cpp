// The settings on the Windows file system. Run under Wine, each run
// in a fresh prefix, so C:\Zapisywane there belongs to this test.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "settings/win32_file_ops.h"
#include "tests/settings/recording_boxes.h"
#include "tests/support/files.h"

namespace boom {
namespace {

using testing::FolderNames;
using testing::IsDirectory;
using testing::ReadFileBytes;
using testing::RemoveFolder;
using testing::WriteFileBytes;

const char kDefaultFile[] =
    "^320 sec to Explosion ^7\r\n^310 sec to Explosion ^7\r\n^35 sec to Explosion ^7\r\n"
    "^34 sec to Explosion ^7\r\n^33 sec to Explosion ^7\r\n^32 sec to Explosion ^7\r\n"
    "^31 sec to Explosion ^7\r\n^3Dynamite was Defused at: ^7\r\n";

// Written here with FormatMessageA, apart from the code under test.
std::string SystemMessage(DWORD code) {
  char buffer[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, buffer, sizeof buffer, nullptr);
  while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r')) {
    --length;
  }
  return std::string(buffer, length);
}

// Holds a file open without sharing, as another program that locked it would.
class LockedFile {
 public:
  explicit LockedFile(const std::string& path)
      : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            0, nullptr)) {}
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  ~LockedFile() { Release(); }
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (held()) {
      CloseHandle(handle_);
      handle_ = INVALID_HANDLE_VALUE;
    }
  }

 private:
  HANDLE handle_;
};

// A folder of each case's own under the temporary directory.
class SettingsWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '-');
    folder_ = std::string(temp) + "boomcount-" + name;
    RemoveFolder(folder_);
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr)) << folder_;
    paths_.Directory = folder_;
    paths_.File = folder_ + "\\Boomcount.boom";
  }
  void TearDown() override { RemoveFolder(folder_); }

  std::string folder_;
  Win32FileOps files_;
  SettingsPaths paths_;
  RecordingBoxes boxes_;
};

TEST(SettingsFirstStart, CreatesTheDirectoryAndTheDefaultFileByteForByte) {
  const SettingsPaths paths;
  ASSERT_EQ(paths.Directory, "C:\\Zapisywane");
  ASSERT_EQ(paths.File, "C:\\Zapisywane\\Boomcount.boom");
  RemoveFolder(paths.Directory);
  ASSERT_EQ(GetFileAttributesA(paths.Directory.c_str()), INVALID_FILE_ATTRIBUTES);

  Win32FileOps files;
  RecordingBoxes boxes;
  CreateSettingsDirectory(files, paths);
  ASSERT_TRUE(IsDirectory(paths.Directory));
  TemplateSet templates = DefaultTemplates();
  EXPECT_TRUE(LoadOrCreateTemplates(files, paths, templates, boxes));

  EXPECT_EQ(ReadFileBytes(paths.File), kDefaultFile);
  EXPECT_EQ(FolderNames(paths.Directory), std::vector<std::string>{"Boomcount.boom"});
  EXPECT_EQ(templates, DefaultTemplates());
  EXPECT_TRUE(boxes.errors.empty());
  EXPECT_EQ(boxes.saved, 0);

  // The next start reads the file it wrote, and an existing directory is not reported.
  CreateSettingsDirectory(files, paths);
  TemplateSet again{};
  EXPECT_TRUE(LoadOrCreateTemplates(files, paths, again, boxes));
  EXPECT_EQ(again, DefaultTemplates());
  EXPECT_TRUE(boxes.errors.empty());
  RemoveFolder(paths.Directory);
}

TEST_F(SettingsWin32Test, CreatingTheDirectoryIgnoresFailure) {
  SettingsPaths nowhere;
  nowhere.Directory = folder_ + "\\no such folder\\Zapisywane";
  CreateSettingsDirectory(files_, nowhere);
  EXPECT_EQ(GetFileAttributesA(nowhere.Directory.c_str()), INVALID_FILE_ATTRIBUTES);
}

struct ReadCase {
  const char* name;
  std::string file;
  TemplateSet expected;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class ExistingFileTest : public SettingsWin32Test,
                         public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ExistingFileTest, IsReadIntoTheTemplatesAndLeftAsItWas) {
  ASSERT_TRUE(WriteFileBytes(paths_.File, GetParam().file));
  TemplateSet templates = DefaultTemplates();
  EXPECT_TRUE(LoadOrCreateTemplates(files_, paths_, templates, boxes_));
  EXPECT_EQ(templates, GetParam().expected);
  EXPECT_TRUE(ReadFileBytes(paths_.File) == GetParam().file);
  EXPECT_TRUE(boxes_.errors.empty());
}

const std::string kHuge = std::string(100 << 20, 'x');

INSTANTIATE_TEST_SUITE_P(
    Files, ExistingFileTest,
    ::testing::Values(
        ReadCase{"FiveLfLines", "a\nb\nc\nd\ne", {"a", "b", "c", "d", "e", "", "", ""}},
        ReadCase{"TenLines",
                 "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\n",
                 {"a", "b", "c", "d", "e", "f", "g", "h"}},
        ReadCase{"BinaryBytes",
                 std::string("\0\x01\xff\r\r\x1a\xe9\n", 8),
                 {std::string("\0\x01\xff", 3), "", "\x1a\xe9", "", "", "", "", ""}},
        ReadCase{"HundredMiBFirstLine",
                 kHuge + "\r\nsecond\r\n",
                 {kHuge, "second", "", "", "", "", "", ""}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsWin32Test, SaveWritesEightLinesAndConfirms) {
  ASSERT_TRUE(WriteFileBytes(paths_.File, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n"));
  TemplateSet templates = DefaultTemplates();
  ASSERT_TRUE(LoadOrCreateTemplates(files_, paths_, templates, boxes_));
  TemplateSet fields = templates;
  fields[7] = "defused " + std::string(100 << 10, 'd');
  EXPECT_TRUE(SaveTemplates(files_, paths_, fields, boxes_));
  EXPECT_EQ(ReadFileBytes(paths_.File), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n" + fields[7] + "\r\n");
  EXPECT_EQ(FolderNames(folder_), std::vector<std::string>{"Boomcount.boom"});
  EXPECT_EQ(boxes_.saved, 1);
  EXPECT_TRUE(boxes_.errors.empty());
}

// A file that cannot be written or read, made the ways that work for a root process under Wine.
enum class Block { kLockedWithoutSharing, kDirectoryInItsPlace };

struct BlockCase {
  const char* name;
  Block block;
  std::vector<DWORD> reasons;  // The system errors that may explain it.
};

void PrintTo(const BlockCase& c, std::ostream* out) {
  *out << c.name;
}

class BlockedFileTest : public SettingsWin32Test, public ::testing::WithParamInterface<BlockCase> {
 protected:
  static constexpr char kBefore[] = "old 1\r\nold 2\n";

  void SetUp() override {
    SettingsWin32Test::SetUp();
    if (GetParam().block == Block::kLockedWithoutSharing) {
      ASSERT_TRUE(WriteFileBytes(paths_.File, kBefore));
      lock_ = std::make_unique<LockedFile>(paths_.File);
      ASSERT_TRUE(lock_->held());
    } else {
      ASSERT_TRUE(CreateDirectoryA(paths_.File.c_str(), nullptr));
    }
  }

  void ExpectOneErrorBox(const std::string& verb) {
    ASSERT_EQ(boxes_.errors.size(), 1u);
    const std::string head = verb + " \"" + paths_.File + "\": ";
    const std::string& text = boxes_.errors[0];
    ASSERT_TRUE(text.starts_with(head)) << text;
    std::vector<std::string> allowed;
    for (DWORD code : GetParam().reasons) {
      allowed.push_back(SystemMessage(code));
    }
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), text.substr(head.size())), allowed.end())
        << text;
  }

  // The file on disk is what it was, and no temporary file is left beside it.
  void ExpectFileAsBefore() {
    if (lock_) {
      lock_->Release();
      EXPECT_EQ(ReadFileBytes(paths_.File), kBefore);
    } else {
      EXPECT_TRUE(IsDirectory(paths_.File));
    }
    EXPECT_EQ(FolderNames(folder_), std::vector<std::string>{"Boomcount.boom"});
  }

  std::unique_ptr<LockedFile> lock_;
};

TEST_P(BlockedFileTest, SaveShowsTheReasonAndTheNameAndKeepsTheFile) {
  const TemplateSet fields{"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8"};
  EXPECT_FALSE(SaveTemplates(files_, paths_, fields, boxes_));
  ExpectOneErrorBox("Cannot write");
  EXPECT_EQ(boxes_.saved, 0);
  ExpectFileAsBefore();
}

TEST_P(BlockedFileTest, StartUpShowsTheReasonAndTheNameAndKeepsTheDefaults) {
  TemplateSet templates = DefaultTemplates();
  EXPECT_FALSE(LoadOrCreateTemplates(files_, paths_, templates, boxes_));
  ExpectOneErrorBox("Cannot read");
  EXPECT_EQ(templates, DefaultTemplates());
  ExpectFileAsBefore();
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockedFileTest,
                         ::testing::Values(BlockCase{"LockedWithoutSharing",
                                                     Block::kLockedWithoutSharing,
                                                     {ERROR_SHARING_VIOLATION,
                                                      ERROR_ACCESS_DENIED}},
                                           BlockCase{"DirectoryInItsPlace",
                                                     Block::kDirectoryInItsPlace,
                                                     {ERROR_ACCESS_DENIED}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SettingsWin32Test, StartUpThatCannotCreateTheFileKeepsTheDefaults) {
  paths_.File = folder_ + "\\no such folder\\Boomcount.boom";
  TemplateSet templates = DefaultTemplates();
  EXPECT_FALSE(LoadOrCreateTemplates(files_, paths_, templates, boxes_));
  EXPECT_EQ(boxes_.errors, std::vector<std::string>{"Cannot write \"" + paths_.File +
                                                    "\": " + SystemMessage(ERROR_PATH_NOT_FOUND)});
  EXPECT_EQ(templates, DefaultTemplates());
  EXPECT_TRUE(FolderNames(folder_).empty());
}

TEST_F(SettingsWin32Test, StartUpRefusesAFileTooLargeForTheAddressSpace) {
  // Sparse: the size is there without writing it.
  const HANDLE file =
      CreateFileA(paths_.File.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  size.QuadPart = 3ll << 30;
  ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file));
  CloseHandle(file);

  TemplateSet templates = DefaultTemplates();
  EXPECT_FALSE(LoadOrCreateTemplates(files_, paths_, templates, boxes_));
  ASSERT_EQ(boxes_.errors.size(), 1u);
  EXPECT_TRUE(boxes_.errors[0].starts_with("Cannot read \"" + paths_.File + "\": "))
      << boxes_.errors[0];
  EXPECT_EQ(templates, DefaultTemplates());
}

}  // namespace
}  // namespace boom
