#include "tools/console-sim/cost_tally.h"

#include <algorithm>

namespace boom::sim {
namespace {

constexpr std::int64_t kUsPerSecond = 1000000;
constexpr std::int64_t kShareUnits = 10000;

std::int64_t Share(std::int64_t partUs, std::int64_t wholeUs) {
  if (partUs <= 0) {
    return 0;
  }
  // A frame measured as zero long that handled anything was wholly taken by it.
  if (wholeUs <= 0) {
    return kShareUnits;
  }
  return (partUs * kShareUnits + wholeUs / 2) / wholeUs;
}

}  // namespace

std::vector<SecondCost> CostTally::Add(const FrameCost& frame) {
  std::vector<SecondCost> done;
  const auto finishCurrent = [&] {
    done.push_back(current_);
    current_ = SecondCost{current_.second + 1};
  };
  // Seconds before the frame's own that no frame reached are complete, and empty.
  while (current_.second < frame.startUs / kUsPerSecond) {
    finishCurrent();
  }
  current_.toolUs += frame.toolUs;
  current_.toolMessages += frame.toolMessages;
  current_.pumpUs += frame.pumpUs;
  current_.clipboardWrites += frame.clipboardWrites;
  ++current_.frames;
  current_.maxShare = std::max(current_.maxShare, Share(frame.toolUs, frame.lengthUs));
  current_.maxPumpUs = std::max(current_.maxPumpUs, frame.pumpUs);
  current_.maxToolUs = std::max(current_.maxToolUs, frame.longestToolUs);
  // The next frame starts where this one ends, so every second that ended by then is complete.
  const std::int64_t endUs = frame.startUs + std::max<std::int64_t>(frame.lengthUs, 0);
  while ((current_.second + 1) * kUsPerSecond <= endUs) {
    finishCurrent();
  }
  return done;
}

std::string CostLine(const SecondCost& cost, std::int64_t simStartMs) {
  std::string fraction = std::to_string(cost.maxShare % kShareUnits);
  fraction.insert(0, 4 - fraction.size(), '0');
  std::string line;
  line.append("second=").append(std::to_string(cost.second));
  line.append(" start_ms=").append(std::to_string(simStartMs + cost.second * 1000));
  line.append(" tool_us=").append(std::to_string(cost.toolUs));
  line.append(" tool_msgs=").append(std::to_string(cost.toolMessages));
  line.append(" pump_us=").append(std::to_string(cost.pumpUs));
  line.append(" frames=").append(std::to_string(cost.frames));
  line.append(" max_share=")
      .append(std::to_string(cost.maxShare / kShareUnits))
      .append(".")
      .append(fraction);
  line.append(" clipboard_writes=").append(std::to_string(cost.clipboardWrites));
  line.append(" max_pump_us=").append(std::to_string(cost.maxPumpUs));
  line.append(" max_tool_us=").append(std::to_string(cost.maxToolUs));
  return line;
}

}  // namespace boom::sim
