/*
 * Checks how a typed console command is built from a command word, a template and a place. An item
 * index picks the word, which then stands once at the front of a line, followed by one
 * announcement or several joined by a separator. The tests pin down which bytes are dropped from
 * the place and how the result is held to 255 bytes. They share no state: each one passes its own
 * literals, and a command string changed in place is local to its test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "tracker/templates.h"

namespace boom {
namespace {

// The seven countdown templates name the moments of the countdown, 20 down to 1 second before the
// explosion, in the settings file's order; the defusal's comes last. Every one ends in "^7", so
// that the place follows in white.
TEST(DefaultTemplates, NameTheSevenMomentsInFileOrderThenTheDefusal) {
  const TemplateSet& t = DefaultTemplates();
  const int moments[] = {20, 10, 5, 4, 3, 2, 1};
  // The number follows the "^3" directly, so template 0 reads "^320 sec to Explosion ^7".
  for (std::size_t i = 0; i < std::size(moments); ++i) {
    EXPECT_EQ(t[i], "^3" + std::to_string(moments[i]) + " sec to Explosion ^7") << "template " << i;
  }
  EXPECT_EQ(t[kTemplateDefused], "^3Dynamite was Defused at: ^7");
  // Seven moments plus the defusal make the count, so adding a template without extending this
  // test stops the build.
  static_assert(std::size(moments) + 1 == kTemplateCount);
}

struct ChannelCase {
  // 0 to 3 pick a word; any other value must leave the command as it was.
  int itemIndex;
  const char* expected;
};

class SelectChannelTest : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(SelectChannelTest, SetsTheCommandWordOrLeavesIt) {
  std::string command = "say_team";
  SelectChannel(command, GetParam().itemIndex);
  EXPECT_EQ(command, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ChannelTable, SelectChannelTest,
                         ::testing::Values(ChannelCase{0, "echo"}, ChannelCase{1, "say_buddy"},
                                           ChannelCase{2, "say_team"}, ChannelCase{3, "say"},
                                           ChannelCase{-1, "say_team"}, ChannelCase{4, "say_team"},
                                           ChannelCase{INT32_MIN, "say_team"}));

// Index 1 first moves the command off its starting word, so -1 is shown to keep the latest pick
// and not to restore "say_team".
TEST(SelectChannel, TypedTextKeepsTheCommandPickedBefore) {
  std::string command = "say_team";
  SelectChannel(command, 1);
  SelectChannel(command, -1);
  EXPECT_EQ(command, "say_buddy");
}

struct ComposeCase {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* name;
  const char* templateText;
  const char* place;
  const char* expected;
};

class ComposeAnnouncementTest : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(ComposeAnnouncementTest, JoinsCommandSpaceTemplateAndPlace) {
  const ComposeCase& c = GetParam();
  EXPECT_EQ(ComposeAnnouncement("say_team", c.templateText, c.place), c.expected);
}

// Only the place is cleaned; the template keeps its semicolon and quotes. The literal is split
// after \xfc because the "c" of "cke" is a hex digit and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeAnnouncementTest,
    ::testing::Values(
        ComposeCase{"Default", "^320 sec to Explosion ^7", "North Gate.",
                    "say_team ^320 sec to Explosion ^7North Gate."},
        ComposeCase{"EmptyTemplate", "", "North Gate.", "say_team North Gate."},
        ComposeCase{"EmptyPlace", "^31 sec to Explosion ^7", "",
                    "say_team ^31 sec to Explosion ^7"},
        ComposeCase{"NoTrimming", "  go ", " X ", "say_team   go  X "},
        ComposeCase{"SemicolonInPlaceDropped", "boom ", "Gate;quit", "say_team boom Gatequit"},
        ComposeCase{"QuotesInPlaceDropped", "boom ", "\"Gate\";\"quit\"", "say_team boom Gatequit"},
        ComposeCase{"ControlsInPlaceDropped", "boom ", "Ga\x01te\r\n\t\x1f", "say_team boom Gate"},
        ComposeCase{"TemplateKeptVerbatim", "a;b \"c\" ", "d", "say_team a;b \"c\" d"},
        ComposeCase{"HighBytesKept", "",
                    "Br\xfc"
                    "cke",
                    "say_team Br\xfc"
                    "cke"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ComposeAnnouncement, UsesTheCommandWordGiven) {
  EXPECT_EQ(ComposeAnnouncement("say_buddy", "x ", "y"), "say_buddy x y");
}

TEST(ComposeAnnouncement, IsCutToTheConsolesInputLineAfterThePlaceIsCleaned) {
  const std::string longTemplate(240, 't');
  // 9 + 240 bytes, then the cleaned place "abcdefgh" of which 6 bytes fit.
  EXPECT_EQ(ComposeAnnouncement("say_team", longTemplate,
                                "a;b\"c\x01"
                                "defgh"),
            "say_team " + longTemplate + "abcdef");
  // The raw place has 11 bytes, of which 6 remain after cleaning, and 249 + 6 is exactly 255.
  // Cutting first would keep "a;b;c;" and leave just "abc", 252 bytes in all.
  EXPECT_EQ(ComposeAnnouncement("say_team", longTemplate, "a;b;c;d;e;f").size(), 255u);
  EXPECT_EQ(ComposeAnnouncement("say_team", longTemplate, "a;b;c;d;e;f"),
            "say_team " + longTemplate + "abcdef");
  // 9 + 246 is 255, the longest line that loses nothing.
  EXPECT_EQ(ComposeAnnouncement("say_team", std::string(246, 'u'), ""),
            "say_team " + std::string(246, 'u'))
      << "exactly 255 bytes stay whole";
}

// The command word appears once, " ^7| " stands between announcements, and each place is cleaned
// as in a single one.
TEST(ComposeLine, JoinsTheAnnouncementsInOrderWithTheSeparator) {
  const AnnouncementText parts[] = {{"^35 sec to Explosion ^7", "North Gate."},
                                    {"^34 sec to Explosion ^7", "De;pot."}};
  EXPECT_EQ(ComposeLine("say_team", parts),
            "say_team ^35 sec to Explosion ^7North Gate. ^7| ^34 sec to Explosion ^7Depot.");
  // A single announcement gets no separator.
  EXPECT_EQ(ComposeLine("say", std::span(parts, 1)), "say ^35 sec to Explosion ^7North Gate.");
}

// The command, first announcement and separator take 9 + 131 + 5 = 145 bytes, so 110 bytes of the
// second template fit; its place and the third announcement are lost.
TEST(ComposeLine, CutsTheWholeLineToTheConsolesInputLine) {
  const std::string half(130, 'h');
  const AnnouncementText parts[] = {{half, "A"}, {half, "B"}, {half, "C"}};
  const std::string line = ComposeLine("say_team", parts);
  EXPECT_EQ(line, ("say_team " + half + "A ^7| " + half).substr(0, 255));
}

TEST(IsChatCommand, EveryWordButEchoGoesToTheServer) {
  EXPECT_FALSE(IsChatCommand("echo"));
  EXPECT_TRUE(IsChatCommand("say_team"));
  EXPECT_TRUE(IsChatCommand("say_buddy"));
  EXPECT_TRUE(IsChatCommand("say"));
  EXPECT_TRUE(IsChatCommand("Echo")) << "the console's words are case-sensitive here as everywhere";
}

}  // namespace
}  // namespace boom
