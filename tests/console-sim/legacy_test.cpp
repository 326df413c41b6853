#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/console-sim/console_text.h"

namespace boom::sim {
namespace {

// The limits and the extra are what the count of printed characters works with. With an extra of
// 1, a single legacy print of 32767 characters counts as 32768 and still fits, while one of 32768
// does not.
TEST(ConsoleSimFlavour, EachFlavourHasItsClassTitleAndLimit) {
  EXPECT_EQ(ConsoleClass(Flavour::kOriginal), "ET WinConsole");
  EXPECT_EQ(DefaultTitle(Flavour::kOriginal), "ET Console");
  EXPECT_EQ(OutputLimit(Flavour::kOriginal), 16384u);
  EXPECT_EQ(ConsoleClass(Flavour::kLegacy), "ET: Legacy WinConsole");
  EXPECT_EQ(DefaultTitle(Flavour::kLegacy), "ET Legacy Console");
  EXPECT_EQ(OutputLimit(Flavour::kLegacy), 32768u);
  EXPECT_EQ(PrintCountExtra(Flavour::kOriginal), 0u);
  EXPECT_EQ(PrintCountExtra(Flavour::kLegacy), 1u);
}

// Eight columns is a minimum, not a cut: 123456 gets two leading spaces, 99999999 fills the field,
// and 100000000 widens it to nine digits, still followed by the space.
TEST(ConsoleSimTimeStamp, ServerTimeRightAlignedInEightThenASpace) {
  const struct {
    std::int64_t ms;
    const char* stamp;
  } cases[] = {
      {0, "       0 "},       {7, "       7 "},        {123456, "  123456 "},
      {9999999, " 9999999 "}, {99999999, "99999999 "}, {100000000, "100000000 "},
      {1234567, " 1234567 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeStamp(c.ms), c.stamp) << c.ms;
  }
}

// The server's time, the fuse's clock: from the value it had when the simulator started, on
// across every map restart and change of map; only another server has another.
TEST(ConsoleSimServerClock, RunsFromItsStartValueAndOnlyAnotherServerHasAnother) {
  ServerClock fresh;
  EXPECT_EQ(fresh.Ms(0), 0);
  EXPECT_EQ(fresh.Ms(2500), 2500);
  ServerClock running(123456789);
  EXPECT_EQ(running.Ms(0), 123456789) << "a server that has run for a day and more";
  EXPECT_EQ(running.Ms(1000), 123457789);
  running.Join(5000, 42);
  EXPECT_EQ(running.Ms(5000), 42) << "another server's time";
  EXPECT_EQ(running.Ms(5250), 292);
}

// The stamp a print gets: the newest snapshot's server time, one trip down behind the server's;
// 0 from a drop to the next snapshot, held through a video restart's load, never back.
TEST(ConsoleSimClientSnapshots, StampsTheNewestSnapshotWhichADropZeroesAndALoadHolds) {
  const struct {
    const char* what;
    std::int64_t serverMs;
    std::optional<SnapshotStep> step;    // none: a print
    std::optional<std::int64_t> downMs;  // a packet arrived before the print, that long under way
    std::int64_t stamp;
  } steps[] = {
      {"a print at once", 1000, std::nullopt, std::nullopt, 1000},
      {"a packet 50 ms under way", 2000, std::nullopt, 50, 1950},
      {"the next print", 2100, std::nullopt, std::nullopt, 2050},
      {"a faster packet", 2200, std::nullopt, 10, 2190},
      {"a slower one never goes back", 2210, std::nullopt, 90, 2190},
      {"then runs on", 2400, std::nullopt, std::nullopt, 2310},
      {"the drop", 2500, SnapshotStep::kDrop, std::nullopt, 0},
      {"loading", 3500, std::nullopt, std::nullopt, 0},
      {"the first snapshot", 3700, SnapshotStep::kResume, std::nullopt, 3610},
      {"a video restart's load", 4000, SnapshotStep::kFreeze, std::nullopt, 3910},
      {"held while it loads", 5000, std::nullopt, std::nullopt, 3910},
      {"resumed", 5200, SnapshotStep::kResume, std::nullopt, 5110},
      {"a drop", 6000, SnapshotStep::kDrop, std::nullopt, 0},
      {"a load's hold after a drop stays 0", 6100, SnapshotStep::kFreeze, std::nullopt, 0},
      {"another server, lower", 10, SnapshotStep::kResume, std::nullopt, 0},
      {"its clock", 500, std::nullopt, std::nullopt, 410},
  };
  ClientSnapshots snapshots;
  for (const auto& s : steps) {
    if (s.downMs) {
      snapshots.Arrived(*s.downMs);
    }
    if (s.step) {
      snapshots.Step(*s.step, s.serverMs);
    }
    EXPECT_EQ(snapshots.StampMs(s.serverMs), s.stamp) << s.what;
  }
}

// A run of the engine's prints, each "S:text" (stamped at S ms when it begins a line) or "=text"
// (the echo, unstamped), and the output they make together.
struct StampCase {
  // Becomes the suffix of the test's name, so it must be unique in the suite and hold only
  // letters, digits or underscores.
  const char* name;
  std::vector<std::string> prints;
  std::string output;
};

class LineStamperTest : public ::testing::TestWithParam<StampCase> {};

// One stamper serves the whole run, since whether a print is stamped depends on how the text
// before it ended. In "10:Plan", "20:ted at the " only the first begins a line, so the 20 never
// shows.
TEST_P(LineStamperTest, APrintThatBeginsALineGetsOneStamp) {
  LineStamper stamper;
  std::string output;
  for (const std::string& print : GetParam().prints) {
    if (print.starts_with('=')) {
      const std::string text = print.substr(1);
      // The stamper has to see the echo although it adds nothing to it: after "10:half", the echo
      // "]echo x\r\n" ends the line, and so the print at 20 is stamped.
      stamper.Pass(text);
      output += text;
    } else {
      const std::size_t colon = print.find(':');
      // Splits at the first colon, so the printed text may hold colons of its own. An empty text,
      // as in "5:", must yield no stamp at all.
      output += stamper.Stamp(print.substr(colon + 1), std::stoll(print.substr(0, colon)));
    }
  }
  EXPECT_EQ(output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineStamperTest,
    ::testing::Values(
        StampCase{"OneLine",
                  {"123456:Planted at the North Gate.\r\n"},
                  "  123456 Planted at the North Gate.\r\n"},
        StampCase{"MultiLinePrintOnItsFirstLineOnly",
                  {"42:one\r\ntwo\r\nthree\r\n", "43:four\r\n"},
                  "      42 one\r\ntwo\r\nthree\r\n      43 four\r\n"},
        StampCase{"EmptyFirstLineToo",
                  {"5:\r\nMatch is UNPAUSED\r\n\r\n", "6:FIGHT!\r\n"},
                  "       5 \r\nMatch is UNPAUSED\r\n\r\n       6 FIGHT!\r\n"},
        StampCase{"NothingPrintedNothingStamped", {"5:", "6:"}, ""},
        StampCase{"PrintWithoutBreakIsContinuedUnstamped",
                  {"10:Planted at ", "20:the Depot.\r\n", "30:next\r\n"},
                  "      10 Planted at the Depot.\r\n      30 next\r\n"},
        StampCase{"PiecesOfOneLine",
                  {"10:Plan", "20:ted at the ", "30:Depot.", "40:\r\n"},
                  "      10 Planted at the Depot.\r\n"},
        StampCase{
            "ABreakInsideAPrintStartsNoStamp", {"10:a\r\nb", "20:c\r\n"}, "      10 a\r\nbc\r\n"},
        StampCase{"EchoIsNotStamped",
                  {"=]say_team hi\r\n", "7:Planted at the Gate.\r\n"},
                  "]say_team hi\r\n       7 Planted at the Gate.\r\n"},
        StampCase{"EchoAfterAPartialLineEndsIt",
                  {"10:half", "=]echo x\r\n", "20:whole\r\n"},
                  "      10 half]echo x\r\n      20 whole\r\n"},
        StampCase{"EchoBeforeAPartialPrint",
                  {"=]cmd\r\n", "10:a", "20:b\r\n"},
                  "]cmd\r\n      10 ab\r\n"},
        StampCase{"EmptyEchoChangesNothing", {"10:a", "=", "20:b\r\n"}, "      10 ab\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ConsoleSimEngineUtf8, BytesThatAreNotUtf8BecomeTheirLatin1Characters) {
  // In the second row the letter e is written \x65 because a hex escape takes in all the hex
  // digits after it: a plain e behind \xa9 would become part of that escape.
  const struct {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"plain", "plain"},
      {"Plant\xc3\xa9\x65 \xc3\xa0", "Plant\xc3\xa9\x65 \xc3\xa0"},  // valid: kept
      {"D\xe9j\xe0", "D\xc3\xa9j\xc3\xa0"},                          // Latin-1 of an old client
      {"\xd0\x97\xd0\xb0", "\xd0\x97\xd0\xb0"},                      // Cyrillic
      {"\xed\x95\x9c", "\xed\x95\x9c"},                              // Hangul
      {"\xf0\x9f\x92\xa3", "\xf0\x9f\x92\xa3"},                      // four bytes
      {"\xc3", "\xc3\x83"},                                          // cut short
      {"\xc3z", "\xc3\x83z"},
      {"\xc0\xaf", "\xc3\x80\xc2\xaf"},                          // overlong
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},              // a surrogate
      {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},  // past U+10FFFF
      {"\xa9", "\xc2\xa9"},                                      // a lone continuation
  };
  for (const auto& c : cases) {
    // Each byte of a bad sequence is converted alone: E9 becomes C3 A9, and the overlong C0 AF
    // becomes C3 80 C2 AF. In "\xc3z" only the C3 changes and the z stays.
    EXPECT_EQ(EngineUtf8(c.bytes), c.utf8) << ::testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace boom::sim
