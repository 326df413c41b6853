#include <gtest/gtest.h>

#include <cstdint>

#include "tracker/templates.h"

namespace boom {
namespace {

TEST(DefaultTemplates, AreTheEightAnnouncementsInFileOrder) {
  const TemplateSet& t = DefaultTemplates();
  EXPECT_EQ(t[kTemplate20Sec], "^320 sec to Explosion ^7");
  EXPECT_EQ(t[kTemplate10Sec], "^310 sec to Explosion ^7");
  EXPECT_EQ(t[kTemplate5Sec], "^35 sec to Explosion ^7");
  EXPECT_EQ(t[kTemplate4Sec], "^34 sec to Explosion ^7");
  EXPECT_EQ(t[kTemplate3Sec], "^33 sec to Explosion ^7");
  EXPECT_EQ(t[kTemplate2Sec], "^32 sec to Explosion ^7");
  EXPECT_EQ(t[kTemplate1Sec], "^31 sec to Explosion ^7");
  EXPECT_EQ(t[kTemplateDefused], "^3Dynamite was Defused at: ^7");
}

struct ChannelCase {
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

TEST(SelectChannel, TypedTextKeepsTheCommandPickedBefore) {
  std::string command = "say_team";
  SelectChannel(command, 1);
  SelectChannel(command, -1);
  EXPECT_EQ(command, "say_buddy");
}

struct ComposeCase {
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

}  // namespace
}  // namespace boom
