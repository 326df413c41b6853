// The clipboard road's read: the clipboard's text read from another program's memory block while
// the clipboard is open, up to its first NUL and never past its end; none while another program
// holds it open. What a read is to the road is the native tests' (tests/console/roads_test.cpp).
#include "console/clipboard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/processes.h"
#include "tests/support/tolerances.h"

namespace boom {
namespace {

using testing::Hex;
using ::testing::Optional;
using testing::RunHelper;

// Another program puts `text` (and a NUL) on the clipboard.
void OtherProgramCopies(const std::string& text) {
  ASSERT_THAT(RunHelper({"text", Hex(text)}), Optional(0u));
}

// What a read of the clipboard handed on, kept past the clipboard's closing; none for a read
// that found it busy or unreadable.
std::optional<std::string> ReadClipboard() {
  std::optional<std::string> read;
  int calls = 0;
  ReadClipboardText([&](std::optional<std::string_view> text) {
    ++calls;
    if (text) {
      read = std::string(*text);
    }
  });
  EXPECT_EQ(calls, 1) << "each read hands on once";
  return read;
}

TEST(ReadClipboardText, HandsOnAnotherProgramsTextAsItWasPut) {
  OtherProgramCopies("Planted at the North Gate.\n");
  EXPECT_THAT(ReadClipboard(), Optional(std::string("Planted at the North Gate.\n")));
}

TEST(ReadClipboardText, APictureOnlyClipboardReadsAsEmptyText) {
  OtherProgramCopies("Defused at the Depot.");
  ASSERT_THAT(ReadClipboard(), Optional(std::string("Defused at the Depot.")));
  ASSERT_THAT(RunHelper({"bitmap"}), Optional(0u));
  EXPECT_THAT(ReadClipboard(), Optional(std::string()));
}

struct BlockCase {
  const char* name;
  std::string bytes;     // exactly the memory block
  std::string expected;  // the text read
};

void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<BlockCase> kBlocks{
    {"WithoutNul", "Planted at the North Gate.", "Planted at the North Gate."},
    {"WithoutNulLong", std::string(4099, 'x'), std::string(4099, 'x')},
    {"EndingInNul", std::string("Planted at A\r\n\0", 15), "Planted at A\r\n"},
    {"WithNulInside", std::string("Defused at X\0junk", 17), "Defused at X"},
    {"StartingWithNul", std::string("\0Planted at Y", 13), ""},
};

// A block whose memory goes on, just past its end, with more text and no NUL: a read that looks
// for the NUL instead of stopping at GlobalSize would take that text too.
HGLOBAL BlockWithTextPastItsEnd(std::string_view bytes) {
  constexpr std::size_t kPast = 64;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + kPast);
  auto* memory = static_cast<char*>(GlobalLock(block));
  std::memcpy(memory, bytes.data(), bytes.size());
  std::memset(memory + bytes.size(), 'z', kPast);
  GlobalUnlock(block);
  // Shrunk in place: the bytes past the new end stay where they were.
  return GlobalReAlloc(block, bytes.size(), 0);
}

class ClipboardBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ClipboardBlock, IsReadUpToItsFirstNulAndNeverPastItsEnd) {
  const BlockCase& c = GetParam();
  const HGLOBAL block = BlockWithTextPastItsEnd(c.bytes);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(GlobalSize(block), c.bytes.size());
  std::optional<std::string> read;
  {
    const LockedClipboardText locked(block);
    if (const auto text = locked.Text()) {
      read = std::string(*text);
    }
  }
  GlobalFree(block);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->size(), c.expected.size());
  EXPECT_EQ(*read, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ClipboardBlock, ::testing::ValuesIn(kBlocks),
                         [](const auto& param) { return std::string(param.param.name); });

// The same through another program's clipboard. Wine itself ends every CF_TEXT block in a NUL
// (it overwrites the last byte), so there only blocks that hold one come back as they were put.
class ClipboardBlockFromAnotherProgram : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ClipboardBlockFromAnotherProgram, IsReadUpToItsFirstNul) {
  const BlockCase& c = GetParam();
  ASSERT_THAT(RunHelper({"raw", Hex(c.bytes)}), Optional(0u));
  EXPECT_THAT(ReadClipboard(), Optional(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Blocks, ClipboardBlockFromAnotherProgram,
                         ::testing::Values(kBlocks[2], kBlocks[3], kBlocks[4]),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ReadClipboardText, AClipboardAnotherProgramHoldsOpenIsNotRead) {
  OtherProgramCopies("first text");
  ASSERT_THAT(ReadClipboard(), Optional(std::string("first text")));

  // Another program fills the clipboard and keeps it open.
  const std::string readyName = "boom-clipboard-ready-" + std::to_string(GetCurrentProcessId());
  const std::string releaseName = "boom-clipboard-release-" + std::to_string(GetCurrentProcessId());
  const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, readyName.c_str());
  const HANDLE release = CreateEventA(nullptr, TRUE, FALSE, releaseName.c_str());
  testing::ChildProcess holder;
  ASSERT_TRUE(holder.Start(testing::ProgramPath(testing::kHelperExe),
                           {"hold", Hex("Planted at the North Gate."), readyName, releaseName}));
  ASSERT_EQ(WaitForSingleObject(ready, testing::kHelperEndsWithinMs), WAIT_OBJECT_0);

  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ReadClipboard(), std::nullopt);
  }

  SetEvent(release);
  EXPECT_THAT(holder.WaitExit(testing::kHelperEndsWithinMs), Optional(0u));
  EXPECT_THAT(ReadClipboard(), Optional(std::string("Planted at the North Gate.")))
      << "the next read after the busy ones reads it";
  CloseHandle(ready);
  CloseHandle(release);
}

}  // namespace
}  // namespace boom
