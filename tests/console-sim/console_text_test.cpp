// The console's text: each flavour's colour stripping, the output's count towards its
// replacement, and what no copy has taken yet.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/console-sim/console_text.h"

namespace boom::sim {
namespace {

struct TextCase {
  const char* name;
  std::string printed;
  std::string original;  // the output of the original's console
  std::string modern;    // of the modern client's
};

class ConsoleTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConsoleTextTest, ColourCodesGoAndBreaksBecomeCrLfAsEachFlavourDoes) {
  EXPECT_EQ(ConsoleText(GetParam().printed, Flavour::kOriginal), GetParam().original);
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
  std::vector<std::size_t> prints;
  std::vector<bool> replaced;
};

class OutputCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(OutputCountTest, ReplacesOnceTheCountSinceTheLastReplacementPassesTheLimit) {
  OutputCount count(GetParam().flavour);
  std::vector<bool> replaced;
  for (const std::size_t units : GetParam().prints) {
    replaced.push_back(count.Replaces(units));
  }
  EXPECT_EQ(replaced, GetParam().replaced);
}

constexpr Flavour kOriginal = Flavour::kOriginal;
constexpr Flavour kModern = Flavour::kLegacy;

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
  OutputStep(Kind k, std::string t, std::string w = {})
      : kind(k), text(std::move(t)), wiped(std::move(w)) {}
  Kind kind;
  std::string text;   // printed, or the text the clear must report
  std::string wiped;  // kReplace: what the replacement must report
};

struct UncopiedCase {
  const char* name;
  std::vector<OutputStep> steps;
};

class UncopiedTextTest : public ::testing::TestWithParam<UncopiedCase> {};

TEST_P(UncopiedTextTest, ClearOrReplacementReportsExactlyWhatNoCopyHeld) {
  UncopiedText uncopied;
  std::size_t step = 0;
  for (const OutputStep& s : GetParam().steps) {
    ++step;
    switch (s.kind) {
      case OutputStep::kPrint:
      case OutputStep::kReplace:
        EXPECT_EQ(uncopied.Printed(s.text, s.kind == OutputStep::kReplace), s.wiped)
            << "step " << step;
        break;
      case OutputStep::kCopy:
        uncopied.Copied();
        break;
      case OutputStep::kClear:
        EXPECT_EQ(uncopied.Cleared(), s.text) << "step " << step;
        break;
    }
  }
}

using S = OutputStep;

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

}  // namespace
}  // namespace boom::sim
