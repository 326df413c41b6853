#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/console-sim/agenda.h"
#include "tools/console-sim/cost_model.h"
#include "tools/console-sim/cost_tally.h"

namespace boom::sim {
namespace {

TEST(ConsoleSimFrames, NextFrameStartsOnTheGridAndSkipsWhatWasMissed) {
  constexpr std::int64_t kFrameUs = 8000;
  const struct {
    std::int64_t current;
    std::int64_t nowUs;
    std::int64_t next;
  } cases[] = {
      {0, 0, 1},        // work took no time: the next frame, not this one again
      {0, 300, 1},      // the usual case: a short frame's work
      {0, 7999, 1},     // work that nearly filled the frame
      {0, 8000, 1},     // work that ended on the next start: that frame runs at once
      {0, 8001, 2},     // frame 1's start passed: skipped, not caught up
      {5, 40100, 6},    // later frames alike
      {5, 100000, 13},  // a hang of many frames resumes on the grid
      {12, 96000, 13},  // a frame that starts late still gets a next one
      {3, 1000, 4},     // a clock behind the grid never runs a frame twice
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextFrame(c.current, c.nowUs, kFrameUs), c.next)
        << "after frame " << c.current << " at " << c.nowUs << " us";
  }
}

std::vector<std::string> Lines(const std::vector<SecondCost>& seconds) {
  std::vector<std::string> lines;
  for (const SecondCost& second : seconds) {
    lines.push_back(CostLine(second, 5000));
  }
  return lines;
}

using Strings = std::vector<std::string>;

TEST(ConsoleSimCost, LineNamesEveryFieldOfItsSecond) {
  SecondCost cost;
  cost.second = 3;
  cost.toolUs = 1234;
  cost.toolMessages = 40;
  cost.pumpUs = 5678;
  cost.frames = 125;
  cost.maxShare = 512;
  cost.clipboardWrites = 10;
  cost.maxPumpUs = 2500;
  cost.maxToolUs = 1100;
  EXPECT_EQ(CostLine(cost, 70000),
            "second=3 start_ms=73000 tool_us=1234 tool_msgs=40 pump_us=5678 frames=125 "
            "max_share=0.0512 clipboard_writes=10 max_pump_us=2500 max_tool_us=1100");
  cost.maxShare = 10000;
  EXPECT_NE(CostLine(cost, 0).find(" max_share=1.0000 "), std::string::npos);
  cost.maxShare = 7;
  EXPECT_NE(CostLine(cost, 0).find(" max_share=0.0007 "), std::string::npos);
  EXPECT_EQ(CostLine(SecondCost{}, 0),
            "second=0 start_ms=0 tool_us=0 tool_msgs=0 pump_us=0 frames=0 max_share=0.0000 "
            "clipboard_writes=0 max_pump_us=0 max_tool_us=0");
}

TEST(ConsoleSimCost, FramesAddUpInTheSecondTheyStartIn) {
  CostTally tally;
  // Eight-millisecond frames; the tool's messages in two of them.
  EXPECT_TRUE(tally.Add({0, 8000, 100, 0, 0, 0}).empty());
  EXPECT_TRUE(tally.Add({8000, 8000, 900, 800, 2, 1}).empty());
  EXPECT_TRUE(tally.Add({16000, 8000, 2500, 2000, 3, 0}).empty());
  // The last frame of second 0 runs into second 1: it still belongs to second 0, which is
  // complete once it ends, since the next frame starts in second 1.
  const std::vector<SecondCost> done = tally.Add({996000, 8000, 50, 0, 0, 0});
  EXPECT_EQ(Lines(done), (Strings{"second=0 start_ms=5000 tool_us=2800 tool_msgs=5 pump_us=3550 "
                                  "frames=4 max_share=0.2500 clipboard_writes=1 max_pump_us=2500 "
                                  "max_tool_us=0"}));
  EXPECT_TRUE(tally.Add({1004000, 8000, 10, 0, 0, 0}).empty());
}

TEST(ConsoleSimCost, AFrameEndingOnASecondsEdgeCompletesIt) {
  CostTally tally;
  EXPECT_TRUE(tally.Add({0, 500000, 0, 0, 0, 0}).empty());
  EXPECT_EQ(tally.Add({500000, 500000, 7, 3, 1, 0}).size(), 1u);
}

TEST(ConsoleSimCost, AHangCompletesEverySecondItSpansEmpty) {
  CostTally tally;
  EXPECT_TRUE(tally.Add({0, 400000, 1, 0, 0, 0}).empty());
  // A frame from 0.4 s to 3.2 s: second 0 gets it, seconds 1 and 2 had no frame at all.
  EXPECT_EQ(Lines(tally.Add({400000, 2800000, 2, 0, 0, 0})),
            (Strings{"second=0 start_ms=5000 tool_us=0 tool_msgs=0 pump_us=3 frames=2 "
                     "max_share=0.0000 clipboard_writes=0 max_pump_us=2 max_tool_us=0",
                     "second=1 start_ms=6000 tool_us=0 tool_msgs=0 pump_us=0 frames=0 "
                     "max_share=0.0000 clipboard_writes=0 max_pump_us=0 max_tool_us=0",
                     "second=2 start_ms=7000 tool_us=0 tool_msgs=0 pump_us=0 frames=0 "
                     "max_share=0.0000 clipboard_writes=0 max_pump_us=0 max_tool_us=0"}));
  EXPECT_EQ(Lines(tally.Add({3200000, 900000, 4, 0, 0, 0})),
            (Strings{"second=3 start_ms=8000 tool_us=0 tool_msgs=0 pump_us=4 frames=1 "
                     "max_share=0.0000 clipboard_writes=0 max_pump_us=4 max_tool_us=0"}));
}

TEST(ConsoleSimCost, ShareIsOfTheFramesOwnLengthRounded) {
  const struct {
    std::int64_t toolUs;
    std::int64_t lengthUs;
    std::int64_t share;
  } cases[] = {
      {0, 8000, 0},  {8000, 8000, 10000}, {4000, 8000, 5000},   {1, 8000, 1},  {1, 30000, 0},
      {2, 30000, 1}, {500, 16000, 313},   {12000, 8000, 15000}, {5, 0, 10000}, {0, 0, 0},
  };
  for (const auto& c : cases) {
    CostTally tally;
    tally.Add({0, c.lengthUs, 0, c.toolUs, 1, 0});
    const std::vector<SecondCost> done = tally.Add({c.lengthUs, 1000000, 0, 0, 0, 0});
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].maxShare, c.share) << c.toolUs << " of " << c.lengthUs;
  }
}

TEST(ConsoleSimCost, TheLargestShareOfTheSecondIsKept) {
  CostTally tally;
  tally.Add({0, 8000, 0, 800, 1, 0});        // 0.1000
  tally.Add({8000, 16000, 0, 4000, 1, 0});   // 0.2500, the largest though not the most time
  tally.Add({24000, 40000, 0, 8000, 1, 0});  // 0.2000
  const std::vector<SecondCost> done = tally.Add({64000, 1000000, 0, 0, 0, 0});
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].maxShare, 2500);
  EXPECT_EQ(done[0].toolUs, 12800);
  EXPECT_EQ(done[0].frames, 4);
}

TEST(ConsoleSimCost, TheLongestPumpAndHandlingOfTheSecondAreKept) {
  CostTally tally;
  // start, length, pump, tool, messages, clipboard writes, the longest handling
  tally.Add({0, 8000, 300, 200, 2, 0, 150});
  tally.Add({8000, 30000, 26000, 25900, 2, 1, 25500});  // a copy that wrote the clipboard
  tally.Add({38000, 8000, 900, 800, 8, 0, 120});
  const std::vector<SecondCost> done = tally.Add({1000000, 8000, 0, 0, 0, 0, 0});
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].maxPumpUs, 26000);
  EXPECT_EQ(done[0].maxToolUs, 25500);
  EXPECT_EQ(done[0].clipboardWrites, 1);
}

// What the game's console takes for another program's message, by what it did.
TEST(ConsoleSimCostModel, EachMessageIsHeldToTheGamesCost) {
  const struct {
    const char* what;
    ForeignWork work;
    Flavour flavour;
    std::int64_t us;
  } cases[] = {
      {"a line count or any question", {}, Flavour::kOriginal, 75},
      {"the same in the modern client", {}, Flavour::kLegacy, 75},
      {"a copy or clear of an empty output", {true, 0, false}, Flavour::kOriginal, 465},
      {"the same in the modern client", {true, 0, false}, Flavour::kLegacy, 845},
      {"the original's whole output read", {false, 16384, false}, Flavour::kOriginal, 75 + 983},
      {"the modern client's whole output read", {false, 32768, false}, Flavour::kLegacy, 75 + 1966},
      {"a short text read", {false, 30, false}, Flavour::kOriginal, 77},
      {"a copy that put text on the clipboard", {true, 0, true}, Flavour::kOriginal, 25465},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeldUs(c.work, c.flavour), c.us) << c.what;
  }
}

// The game's figures for a tool that asks 100 line counts, 10 copies and 10 clears a second of
// a quiet console (16.8 ms more pumping a second in the original, 24.4 in the modern client),
// and for one that asks only the line counts (7 to 8 ms a second): the model gives them, before
// any time of the simulator's own.
TEST(ConsoleSimCostModel, ASecondOfEachRoadCostsWhatTheGamesDid) {
  for (const auto& [flavour, clipboardRoadUs] :
       {std::pair{Flavour::kOriginal, 16800.0}, std::pair{Flavour::kLegacy, 24400.0}}) {
    const std::int64_t lineCounts = 100 * HeldUs({}, flavour);
    const std::int64_t copiesAndClears = 20 * HeldUs({true, 0, false}, flavour);
    EXPECT_GE(lineCounts, 7000);
    EXPECT_LE(lineCounts, 8000);
    EXPECT_NEAR(static_cast<double>(lineCounts + copiesAndClears), clipboardRoadUs, 500.0);
    // Copying the output when it holds text holds one pump within the game's 20 to 30 ms.
    EXPECT_GE(HeldUs({true, 0, true}, flavour), 20000);
    EXPECT_LE(HeldUs({true, 0, true}, flavour), 30000);
  }
  // Reading a whole output stays within the longest pump of the reading in place.
  EXPECT_LE(HeldUs({false, 16384, false}, Flavour::kOriginal), 1700);
  EXPECT_LE(HeldUs({false, 32768, false}, Flavour::kLegacy), 2100);
}

}  // namespace
}  // namespace boom::sim
