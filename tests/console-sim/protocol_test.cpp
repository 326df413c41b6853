// The escapes that the script, the replay's scenarios and the event log share, and millisecond
// counts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tools/console-sim/protocol.h"

namespace boom::sim {
namespace {

struct EscapeCase {
  const char* text;
  std::optional<std::string> decoded;  // none: refused
};

class DecodeEscapesTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(DecodeEscapesTest, KnowsFiveEscapesAndRefusesEveryOther) {
  EXPECT_EQ(DecodeEscapes(GetParam().text), GetParam().decoded) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeEscapesTest,
    ::testing::Values(EscapeCase{R"(a\nb\r\t\\\x41\x7e\xfF)", std::string("a\nb\r\t\\A~\xff")},
                      EscapeCase{R"(\x41\xff\x00)", std::string("A\xff\0", 3)},
                      EscapeCase{"", std::string()},
                      EscapeCase{R"(^3 "q";)", std::string(R"(^3 "q";)")},
                      EscapeCase{R"(\)", std::nullopt}, EscapeCase{R"(a\q)", std::nullopt},
                      EscapeCase{R"(\a)", std::nullopt}, EscapeCase{R"(\x4)", std::nullopt},
                      EscapeCase{R"(\xg1)", std::nullopt}, EscapeCase{R"(\x)", std::nullopt},
                      EscapeCase{R"(\"")", std::nullopt}));

TEST(ConsoleSimEscapes, LogTextStaysOnOneLineAndReadsBack) {
  const std::string text = "a\r\nb\\n\tc\\x41";
  const std::string escaped = EscapeLogText(text);
  EXPECT_EQ(escaped, R"(a\r\nb\\n)"
                     "\t"
                     R"(c\\x41)");
  EXPECT_EQ(escaped.find('\n'), std::string::npos);
  EXPECT_EQ(DecodeEscapes(escaped), text);
}

TEST(ConsoleSimMs, DigitsOnly) {
  EXPECT_EQ(ParseMs("0"), 0);
  EXPECT_EQ(ParseMs("16384"), 16384);
  EXPECT_EQ(ParseMs("999999999999999999"), 999999999999999999);
  for (const char* bad : {"", "-1", "+1", " 1", "1 ", "1.5", "1e3", "9999999999999999999"}) {
    EXPECT_FALSE(ParseMs(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace boom::sim
