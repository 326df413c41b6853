/*
 * Checks the simulator's logic as plain functions and small state holders, without a window or a
 * clock. Printed text is first cleaned of colour codes and given CR LF breaks; a running count
 * then decides whether a print is appended or replaces the output, and a record of uncopied text
 * tells what a replacement or a clear wiped before any copy took it. The two state holders depend
 * on the order of calls, so their cases are sequences run on one object. The rest covers the input
 * side: escapes, millisecond values, the timed script and the command line, where a failure comes
 * back as an empty optional or an error text.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/console-sim/sim_core.h"

namespace boom::sim {
namespace {

struct TextCase {
  // Used as the test's name suffix, so keep it unique and free of spaces and punctuation.
  const char* name;
  std::string printed;
  std::string original;  // the output of the original's console
  std::string modern;    // of the modern client's
};

class ConsoleTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConsoleTextTest, ColourCodesGoAndBreaksBecomeCrLfAsEachFlavourDoes) {
  // The original drops a '^' with whatever byte follows, unless that is another '^' or the end of
  // the text. So "a^ 3b" gives "a3b", and "a^\nb" loses its line break with the caret.
  EXPECT_EQ(ConsoleText(GetParam().printed, Flavour::kOriginal), GetParam().original);
  // Here the byte after the '^' must not be a blank, a control byte or DEL, or both stay: "a^\nb"
  // keeps its caret and the LF still becomes CR LF. In both flavours "^^7x" gives "^x", because
  // the second caret is tested afresh, and LF CR is one break while CR LF is two.
  EXPECT_EQ(ConsoleText(GetParam().printed, Flavour::kLegacy), GetParam().modern);
}

// Where the flavours differ: a '^' before a blank, a control byte or DEL.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleTextTest,
    ::testing::Values(TextCase{"Empty", "", "", ""},
                      TextCase{"Plain", "Planted at", "Planted at", "Planted at"},
                      TextCase{"ColourDigit", "^1Planted at ^7the Gate", "Planted at the Gate",
                               "Planted at the Gate"},
                      TextCase{"ColourAnyPrintable", "a^xb^!c^~d", "abcd", "abcd"},
                      TextCase{"CaretAndHighByteGoTogether", "a^\xe9z^\xc3\xa9", "az\xa9",
                               "az\xa9"},
                      TextCase{"CaretBeforeSpace", "a^ 3b", "a3b", "a^ 3b"},
                      TextCase{"CaretBeforeTab", "a^\tb", "ab", "a^\tb"},
                      TextCase{"CaretBeforeControlByte", "a^\x01z", "az", "a^\x01z"},
                      TextCase{"CaretBeforeDel", "a^\x7fz", "az", "a^\x7fz"},
                      TextCase{"CaretBeforeLineBreak", "a^\nb", "ab", "a^\r\nb"},
                      TextCase{"CaretBeforeCr", "a^\rb", "ab", "a^\r\nb"},
                      TextCase{"DoubleCaretKeepsFirstAndTestsSecond", "^^7x", "^x", "^x"},
                      TextCase{"DoubleCaretBeforeDigit", "a^^1b", "a^b", "a^b"},
                      TextCase{"CaretsOnly", "^^^^", "^^^^", "^^^^"},
                      TextCase{"TrailingCaretStays", "ab^", "ab^", "ab^"},
                      TextCase{"CaretBeforeNulStays", std::string("ab^\0c", 5), "ab^", "ab^"},
                      TextCase{"StopsAtNul", std::string("a\0b", 3), "a", "a"},
                      TextCase{"Lf", "a\nb\n", "a\r\nb\r\n", "a\r\nb\r\n"},
                      TextCase{"Cr", "a\rb", "a\r\nb", "a\r\nb"},
                      TextCase{"LfCrIsOneBreak", "a\n\rb", "a\r\nb", "a\r\nb"},
                      TextCase{"CrLfIsTwoBreaks", "a\r\nb", "a\r\n\r\nb", "a\r\n\r\nb"},
                      TextCase{"LfLfCr", "\n\n\r", "\r\n\r\n", "\r\n\r\n"},
                      TextCase{"HighBytesKept", "\xe9\xff", "\xe9\xff", "\xe9\xff"}),
    [](const auto& p) { return std::string(p.param.name); });

// Prints of so many characters in a row, and whether each replaced the output.
struct CountCase {
  const char* name;
  Flavour flavour;
  // Lengths in characters, without the extra one that the modern flavour counts for each print.
  std::vector<std::size_t> prints;
  std::vector<bool> replaced;
};

class OutputCountTest : public ::testing::TestWithParam<CountCase> {};

// The replacing print is itself the start of the new count. In the original, 16000 + 385 = 16385
// passes 16384 and leaves 385; 15999 more makes exactly 16384, which still fits, and 1 more
// replaces again. Restarting from zero would miss that last replacement.
TEST_P(OutputCountTest, ReplacesOnceTheCountSinceTheLastReplacementPassesTheLimit) {
  OutputCount count(GetParam().flavour);
  std::vector<bool> replaced;
  for (const std::size_t units : GetParam().prints) {
    // The call both adds the print to the count and answers, so it must be made exactly once for
    // each print, in order.
    replaced.push_back(count.Replaces(units));
  }
  EXPECT_EQ(replaced, GetParam().replaced);
}

constexpr Flavour kOriginal = Flavour::kOriginal;
constexpr Flavour kModern = Flavour::kLegacy;

// The modern cases include one extra per print: 32766 characters count as 32767, the first empty
// print makes 32768, and the second passes the limit. In its long run, 32000 and 800 count as
// 32001 + 801 = 32802, which replaces and leaves 801; 31966 then counts 31967 and lands on 32768
// exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputCountTest,
    ::testing::Values(
        CountCase{"OriginalUpToTheLimitAppends", kOriginal, {16000, 384}, {false, false}},
        CountCase{"OriginalOnePastReplaces", kOriginal, {16000, 385}, {false, true}},
        CountCase{"OriginalOnePrintPastTheLimit", kOriginal, {16385}, {true}},
        CountCase{"OriginalCountsAgainFromTheReplacingPrint",
                  kOriginal,
                  {16000, 385, 15999, 1},
                  {false, true, false, true}},
        CountCase{"OriginalEmptyPrintsAddNothing",
                  kOriginal,
                  {16384, 0, 0, 1},
                  {false, false, false, true}},
        CountCase{"ModernCountsOneMorePerPrint", kModern, {32767}, {false}},
        CountCase{"ModernOneMorePerPrintPassesIt", kModern, {32768}, {true}},
        CountCase{"ModernManyPrints", kModern, {16383, 16382}, {false, false}},
        CountCase{"ModernManyPrintsOnePast", kModern, {16383, 16384}, {false, true}},
        CountCase{"ModernEmptyPrintsCountOne", kModern, {32766, 0, 0}, {false, false, true}},
        CountCase{"ModernCountsAgainFromTheReplacingPrint",
                  kModern,
                  {32000, 800, 31966, 1},
                  {false, true, false, true}}),
    [](const auto& p) { return std::string(p.param.name); });

// One step on the output: a print (appended or replacing it), a copy, or a clear and what that
// clear wipes unseen.
struct OutputStep {
  enum Kind { kPrint, kReplace, kCopy, kClear };
  // Not explicit, and with a default for the last argument, so that the case tables can write a
  // step as a short braced pair such as {S::kPrint, "a"}.
  OutputStep(Kind k, std::string t, std::string w = {})
      : kind(k), text(std::move(t)), wiped(std::move(w)) {}
  // Decides how `text` is read: as input for a print or a replacement, as the expected result for
  // a clear, and not at all for a copy.
  Kind kind;
  std::string text;   // printed, or the text the clear must report
  std::string wiped;  // kReplace: what the replacement must report
};

struct UncopiedCase {
  const char* name;
  std::vector<OutputStep> steps;
};

class UncopiedTextTest : public ::testing::TestWithParam<UncopiedCase> {};

// Text is pending from its print until a copy, a clear or a replacement, and each of these ends
// it, so nothing is reported twice. The same object must live through all the steps.
TEST_P(UncopiedTextTest, ClearOrReplacementReportsExactlyWhatNoCopyHeld) {
  UncopiedText uncopied;
  // Raised before each step runs, so a failure message counts steps from 1.
  std::size_t step = 0;
  for (const OutputStep& s : GetParam().steps) {
    ++step;
    switch (s.kind) {
      case OutputStep::kPrint:
      case OutputStep::kReplace:
        // A plain print has an empty `wiped`, so this also checks that appending reports nothing.
        EXPECT_EQ(uncopied.Printed(s.text, s.kind == OutputStep::kReplace), s.wiped)
            << "step " << step;
        break;
      case OutputStep::kCopy:
        // A copy takes the whole output, so it leaves nothing pending, whether or not it came
        // after earlier copies.
        uncopied.Copied();
        break;
      case OutputStep::kClear:
        // Must return the pending prints joined in order, and forget them: a second clear right
        // after it gives an empty text.
        EXPECT_EQ(uncopied.Cleared(), s.text) << "step " << step;
        break;
    }
  }
}

using S = OutputStep;

// In the case of a replacement after "a", the print of "b" reports "a" and becomes the first
// pending text itself; with "c" appended, the clear then reports "bc". After a copy, the same
// replacement reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, UncopiedTextTest,
    ::testing::Values(
        UncopiedCase{"NothingPrinted", {{S::kClear, ""}, {S::kCopy, ""}, {S::kClear, ""}}},
        UncopiedCase{"CopiedThenCleared", {{S::kPrint, "a\r\n"}, {S::kCopy, ""}, {S::kClear, ""}}},
        UncopiedCase{
            "PrintedBetweenCopyAndClear",
            {{S::kPrint, "a\r\n"}, {S::kCopy, ""}, {S::kPrint, "b\r\n"}, {S::kClear, "b\r\n"}}},
        UncopiedCase{
            "SeveralPrintsInTheWindowInOrder",
            {{S::kCopy, ""}, {S::kPrint, "b"}, {S::kPrint, "c\r\n"}, {S::kClear, "bc\r\n"}}},
        UncopiedCase{"ClearWithoutAnyCopyWipesAll", {{S::kPrint, "a"}, {S::kClear, "a"}}},
        UncopiedCase{"ForgottenOnceReported",
                     {{S::kPrint, "a"},
                      {S::kClear, "a"},
                      {S::kClear, ""},
                      {S::kPrint, "b"},
                      {S::kClear, "b"}}},
        UncopiedCase{
            "ReplacingPrintWipesTheEarlierText",
            {{S::kPrint, "a"}, {S::kReplace, "b", "a"}, {S::kPrint, "c"}, {S::kClear, "bc"}}},
        UncopiedCase{"ReplacingPrintAfterACopyWipesNothingUnseen",
                     {{S::kPrint, "a"}, {S::kCopy, ""}, {S::kReplace, "b", ""}, {S::kClear, "b"}}},
        UncopiedCase{"CopyAfterTheWindowTakesAll",
                     {{S::kCopy, ""}, {S::kPrint, "a"}, {S::kCopy, ""}, {S::kClear, ""}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ConsoleSimEscapes, DecodeKnownEscapes) {
  // The input is a raw string, so the decoder sees the backslashes themselves. \x takes two hex
  // digits in either case, as \xfF shows.
  EXPECT_EQ(DecodeEscapes(R"(a\nb\r\t\\\x41\x7e\xfF)"), std::string("a\nb\r\t\\A~\xff"));
  // A decoded NUL is an ordinary byte of the result. The expected string is built by length,
  // because a literal would end at the NUL and be empty.
  EXPECT_EQ(DecodeEscapes(R"(\x00)"), std::string(1, '\0'));
  EXPECT_EQ(DecodeEscapes(""), "");
}

TEST(ConsoleSimEscapes, RejectBadEscapes) {
  // Covers a backslash at the end, unknown letters, and \x with fewer than two digits or with one
  // that is not hex.
  for (const char* bad : {R"(\)", R"(a\q)", R"(\x4)", R"(\xg1)", R"(\x)", R"(\"")"}) {
    EXPECT_FALSE(DecodeEscapes(bad).has_value()) << bad;
  }
}

// Line breaks and backslashes are escaped and the tab stays as it is. The backslash must be
// doubled, or the text's own backslash and n would read back as a line feed.
TEST(ConsoleSimEscapes, LogTextStaysOnOneLineAndReadsBack) {
  const std::string text = "a\r\nb\\n\tc";
  const std::string escaped = EscapeLogText(text);
  EXPECT_EQ(escaped, R"(a\r\nb\\n)"
                     "\tc");
  EXPECT_EQ(DecodeEscapes(escaped), text);
}

// Signs, blanks, fractions and exponents are refused, not skipped or cut off. Eighteen nines fit a
// signed 64-bit value; nineteen exceed its maximum and must fail instead of wrapping round.
TEST(ConsoleSimMs, DigitsOnly) {
  EXPECT_EQ(ParseMs("0"), 0);
  EXPECT_EQ(ParseMs("16384"), 16384);
  EXPECT_EQ(ParseMs("999999999999999999"), 999999999999999999);
  for (const char* bad : {"", "-1", "+1", " 1", "1 ", "1.5", "1e3", "9999999999999999999"}) {
    EXPECT_FALSE(ParseMs(bad).has_value()) << bad;
  }
}

// The doubled backslashes reach the parser as script escapes, while the single ones are real line
// ends, of which CR LF is accepted too. Just one space separates time and text, so the second
// space on the line at 50 belongs to the text.
TEST(ConsoleSimScript, ReadsTimedLinesSkippingBlanksAndComments) {
  const Script script = ParseScript(
      "# a comment\n"
      "100 Planted at the Gate.\\n\r\n"
      "\n"
      "   \n"
      "50  two spaces ^1kept\\r\\n\n"
      "2500\n"
      "7 #not a comment");
  ASSERT_EQ(script.error, "");
  // Stops before the indexing below if the count is off. The lines keep the order of the script,
  // not of their times: 100 stays ahead of 50.
  ASSERT_EQ(script.lines.size(), 4u);
  EXPECT_EQ(script.lines[0].atMs, 100);
  EXPECT_EQ(script.lines[0].text, "Planted at the Gate.\n");
  EXPECT_EQ(script.lines[1].atMs, 50);
  EXPECT_EQ(script.lines[1].text, " two spaces ^1kept\r\n");
  EXPECT_EQ(script.lines[2].atMs, 2500);
  // A time with nothing after it is a valid line with an empty text.
  EXPECT_EQ(script.lines[2].text, "");
  // '#' opens a comment only at the start of a line, and the last line needs no line end.
  EXPECT_EQ(script.lines[3].text, "#not a comment");
}

// An action's name follows the time's colon directly. A blank after the time makes the rest
// printed text, whatever it holds.
TEST(ConsoleSimScript, ActionsAfterAColon) {
  const Script script = ParseScript(
      "100:event plant the Depot\n"
      "200:pieces Planted at |the ^1Depot.|\\n\n"
      "300:pieces one\\x7ctwo\n"
      "400:clear\n"
      "500:enter clear\n"
      "600:enter say_team a\\x20b\n"
      "700 a:b c\n");
  ASSERT_EQ(script.error, "");
  ASSERT_EQ(script.lines.size(), 7u);
  EXPECT_EQ(script.lines[0].action, ScriptAction::kEvent);
  EXPECT_EQ(script.lines[0].text, "plant the Depot");
  EXPECT_EQ(script.lines[1].action, ScriptAction::kPieces);
  EXPECT_EQ(script.lines[1].pieces,
            (std::vector<std::string>{"Planted at ", "the ^1Depot.", "\n"}));
  // Pieces are split at '|' before their escapes are decoded, so \x7c puts a '|' inside a piece
  // without dividing it.
  EXPECT_EQ(script.lines[2].pieces, (std::vector<std::string>{"one|two"}));
  EXPECT_EQ(script.lines[3].action, ScriptAction::kClear);
  EXPECT_EQ(script.lines[4].action, ScriptAction::kEnter);
  // Here "clear" is text to enter, not the clear action of the line before.
  EXPECT_EQ(script.lines[4].text, "clear");
  EXPECT_EQ(script.lines[5].text, "say_team a b");
  EXPECT_EQ(script.lines[5].atMs, 600);
  EXPECT_EQ(script.lines[6].action, ScriptAction::kPrint) << "a colon in the text is text";
  EXPECT_EQ(script.lines[6].text, "a:b c");
}

TEST(ConsoleSimScript, NamesTheFirstBadLine) {
  EXPECT_EQ(ParseScript("1 a\nx b\n").error, "line 2: expected MS TEXT or MS:ACTION ARGS");
  EXPECT_EQ(ParseScript("\n\n-5 a\n").error, "line 3: expected MS TEXT or MS:ACTION ARGS");
  EXPECT_EQ(ParseScript("1 ok\n2 bad\\q\n").error, "line 2: bad escape in TEXT");
  EXPECT_EQ(ParseScript("1: a\n").error, "line 1: expected MS TEXT or MS:ACTION ARGS");
  EXPECT_EQ(ParseScript("1:jump a\n").error, "line 1: no action 'jump'");
  EXPECT_EQ(ParseScript("1:event plant\n").error, "line 1: no game event 'plant'");
  EXPECT_EQ(ParseScript("1:pieces a|\\q\n").error, "line 1: bad escape in a piece");
  EXPECT_EQ(ParseScript("1:clear now\n").error, "line 1: clear takes nothing");
}

TEST(ConsoleSimOptions, EveryOptionIsRead) {
  const Options options =
      ParseOptions({"--script", "s.txt", "--log", "l.txt", "--start-late", "700", "--hang",
                    "1000:2000", "--hang", "5000:0", "--reopen-every", "3000:500", "--quit-after",
                    "9000", "--show", "600:40"});
  ASSERT_EQ(options.error, "");
  EXPECT_EQ(options.scriptPath, "s.txt");
  EXPECT_EQ(options.logPath, "l.txt");
  // The values are read as whole milliseconds, without a unit.
  EXPECT_EQ(options.startLateMs, 700);
  // `--hang` may be repeated: each use adds an entry, in the order given. The length is checked
  // first because the entries are indexed below.
  ASSERT_EQ(options.hangs.size(), 2u);
  EXPECT_EQ(options.hangs[0].atMs, 1000);
  EXPECT_EQ(options.hangs[0].forMs, 2000);
  EXPECT_EQ(options.hangs[1].atMs, 5000);
  // A length of 0 is accepted for a hang, though both numbers must be written out.
  EXPECT_EQ(options.hangs[1].forMs, 0);
  EXPECT_EQ(options.reopenEveryMs, 3000);
  EXPECT_EQ(options.reopenGoneMs, 500);
  EXPECT_EQ(options.quitAfterMs, 9000);
  EXPECT_EQ(options.showAt, (std::pair<std::int64_t, std::int64_t>{600, 40}));
}

// No arguments is a valid command line. A `reopenEveryMs` of 0 can only mean that the option is
// absent, since an explicit 0 is refused; the quit and show times are optionals and stay empty.
TEST(ConsoleSimOptions, DefaultsWithoutArguments) {
  const Options options = ParseOptions({});
  EXPECT_EQ(options.error, "");
  EXPECT_EQ(options.scriptPath, "");
  EXPECT_EQ(options.logPath, "");
  EXPECT_EQ(options.startLateMs, 0);
  EXPECT_TRUE(options.hangs.empty());
  EXPECT_EQ(options.reopenEveryMs, 0);
  EXPECT_FALSE(options.quitAfterMs.has_value());
  EXPECT_FALSE(options.showAt.has_value());
}

// The part after the colon may be left out here, unlike in `--hang` and `--show`, where a single
// number is an error.
TEST(ConsoleSimOptions, ReopenGoneDefaultsToZero) {
  const Options options = ParseOptions({"--reopen-every", "1500"});
  EXPECT_EQ(options.error, "");
  EXPECT_EQ(options.reopenEveryMs, 1500);
  EXPECT_EQ(options.reopenGoneMs, 0);
}

TEST(ConsoleSimOptions, BadCommandLinesAreRefused) {
  // A gone time as long as the whole period, 1000:1000, is refused while 3000:500 is taken. A good
  // option does not hide a later bad one: `--log a` is fine, but "1s" still fails the line.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus", "1"},
      {"--log"},
      {"stray"},
      {"--start-late", "-1"},
      {"--start-late", "soon"},
      {"--hang", "1000"},
      {"--hang", "1000:"},
      {"--hang", ":5"},
      {"--reopen-every", "0"},
      {"--reopen-every", "1000:1000"},
      {"--reopen-every", "1:x"},
      {"--quit-after", ""},
      {"--script", ""},
      {"--log", "a", "--quit-after", "1s"},
      {"--show", "600"},
      {"--language", "xx"},
      {"--language", "EN"},
      {"--language", ""},
      {"--untagged", "yes"},
  };
  for (const auto& args : bad) {
    // Any error text will do; the arguments are printed because the loop has no other label for a
    // failing case.
    EXPECT_NE(ParseOptions(args).error, "") << ::testing::PrintToString(args);
  }
}

}  // namespace
}  // namespace boom::sim
