/*
 * Checks the conversion between a set of eight templates and the text of the settings file,
 * working on strings in memory alone. Formatting is compared with literal text, parsing runs over
 * a table of line ends and line counts, and a last table sends sets through both and expects them
 * back unchanged. Together they fix the format: eight lines written with CR LF, while CR, LF and
 * CR LF are all accepted on reading.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "settings/template_file.h"

namespace boom {
namespace {

TEST(FormatTemplateFile, DefaultFileIsTheEightDefaultsEachEndedByCrLf) {
  EXPECT_EQ(FormatTemplateFile(DefaultTemplates()),
            "^320 sec to Explosion ^7\r\n^310 sec to Explosion ^7\r\n^35 sec to Explosion ^7\r\n"
            "^34 sec to Explosion ^7\r\n^33 sec to Explosion ^7\r\n^32 sec to Explosion ^7\r\n"
            "^31 sec to Explosion ^7\r\n^3Dynamite was Defused at: ^7\r\n");
}

// An empty template still takes up its line; without it, later templates would move up on reading.
TEST(FormatTemplateFile, EmptyTemplatesAreEmptyLines) {
  EXPECT_EQ(FormatTemplateFile(TemplateSet{}), "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
}

struct ParseCase {
  const char* name;
  std::string file;
  TemplateSet expected;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << c.name;
}

class ParseTemplateFileTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTemplateFileTest, ReadsLines0To7) {
  EXPECT_EQ(ParseTemplateFile(GetParam().file), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ParseTemplateFileTest,
    ::testing::Values(
        ParseCase{"CrLf",
                  "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\n",
                  {"a", "b", "c", "d", "e", "f", "g", "h"}},
        ParseCase{"FiveLines", "a\r\nb\r\nc\r\nd\r\ne\r\n", {"a", "b", "c", "d", "e", "", "", ""}},
        ParseCase{"TenLines",
                  "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\n",
                  {"a", "b", "c", "d", "e", "f", "g", "h"}},
        ParseCase{"LfEnds", "a\nb\nc\nd\ne\nf\ng\nh\n", {"a", "b", "c", "d", "e", "f", "g", "h"}},
        ParseCase{"NoBreakAfterLast",
                  "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh",
                  {"a", "b", "c", "d", "e", "f", "g", "h"}},
        ParseCase{"LoneCr", "a\rb\rc\rd\re\rf\rg\rh\r", {"a", "b", "c", "d", "e", "f", "g", "h"}},
        ParseCase{"MixedAndEmpty", "a\r\n\n\rd\r\n", {"a", "", "", "d", "", "", "", ""}},
        ParseCase{"Empty", "", {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TemplateFile, TenLineFileSavesBackAsEight) {
  const TemplateSet read = ParseTemplateFile("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
  EXPECT_EQ(FormatTemplateFile(read), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n");
}

struct RoundTripCase {
  const char* name;
  TemplateSet templates;
};

// Keeps failure output short, as a set here can hold a 1 MiB template.
void PrintTo(const RoundTripCase& c, std::ostream* out) {
  *out << c.name;
}

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Holds for templates without CR or LF, as in the sets below; a break inside one would split it
// into two lines.
TEST_P(RoundTripTest, WrittenTemplatesReadBackWholeEachInItsOwnLine) {
  EXPECT_EQ(ParseTemplateFile(FormatTemplateFile(GetParam().templates)), GetParam().templates);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, RoundTripTest,
    ::testing::Values(
        RoundTripCase{"Defaults", DefaultTemplates()}, RoundTripCase{"AllEmpty", {}},
        RoundTripCase{"SomeEmpty", {"", "b", "", "", "e", "", "", "h"}},
        RoundTripCase{"LongTemplate100KiB",
                      {"a", "b", "c", std::string(100 << 10, 'x') + "\xe9^7", "e", "f", "g", "h"}},
        RoundTripCase{"LongTemplate1MiBLast",
                      {"a", "b", "c", "d", "e", "f", "g", std::string(1 << 20, 'y')}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace boom
