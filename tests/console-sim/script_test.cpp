#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/console-sim/script.h"

namespace boom::sim {
namespace {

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
  ASSERT_EQ(script.lines.size(), 4u);
  EXPECT_EQ(script.lines[0].atMs, 100);
  EXPECT_EQ(script.lines[0].text, "Planted at the Gate.\n");
  EXPECT_EQ(script.lines[1].atMs, 50);
  EXPECT_EQ(script.lines[1].text, " two spaces ^1kept\r\n");
  EXPECT_EQ(script.lines[2].atMs, 2500);
  EXPECT_EQ(script.lines[2].text, "");
  EXPECT_EQ(script.lines[3].text, "#not a comment");
}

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
  EXPECT_EQ(script.lines[2].pieces, (std::vector<std::string>{"one|two"}));
  EXPECT_EQ(script.lines[3].action, ScriptAction::kClear);
  EXPECT_EQ(script.lines[4].action, ScriptAction::kEnter);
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

}  // namespace
}  // namespace boom::sim
