#include "tools/console-sim/cost_meter.h"

#include <algorithm>

#include "tools/console-sim/protocol.h"

namespace boom::sim {
namespace {

// Holds the thread until QpcUs() reaches `untilUs`. Sleep, unlike a message wait, lets no
// message in, so the thread is held as the game's is; the last stretch spins, since Sleep
// cannot keep to microseconds.
void HoldUntil(std::int64_t untilUs) {
  constexpr std::int64_t kSpinUs = 2000;
  for (std::int64_t leftUs = 0; (leftUs = untilUs - QpcUs()) > 0;) {
    if (leftUs > kSpinUs) {
      Sleep(static_cast<DWORD>((leftUs - kSpinUs / 2) / 1000));
    }
  }
}

}  // namespace

DWORD CostMeter::Open(const std::string& path) {
  const DWORD error = log_.Open(path);
  logging_ = error == 0;
  return error;
}

void CostMeter::StartFrame() {
  const std::int64_t nowUs = QpcUs() - simStartUs_;
  if (frameOpen_) {
    frame_.lengthUs = nowUs - frame_.startUs;
    for (const SecondCost& second : tally_.Add(frame_)) {
      log_.Write(kLogCost, CostLine(second, simStartUs_ / 1000));
    }
  }
  frame_ = FrameCost{nowUs};
  frameOpen_ = true;
}

void CostMeter::ClipboardWritten() {
  ++frame_.clipboardWrites;
  work_.clipboardWritten = work_.clipboardWritten || timing_;
}

void CostMeter::CopiedOrCleared() {
  work_.copyOrClear = work_.copyOrClear || timing_;
}

void CostMeter::HandedText(std::size_t characters) {
  if (timing_) {
    work_.textHanded += characters;
  }
}

CostMeter::Handling::Handling(CostMeter& meter, bool toolMessage) : meter_(meter) {
  outermost_ = meter_.depth_++ == 0;
  if (outermost_ && toolMessage) {
    timed_ = true;
    meter_.timing_ = true;
    meter_.work_ = ForeignWork{};
    startUs_ = QpcUs();
  }
}

CostMeter::Handling::~Handling() {
  --meter_.depth_;
  if (!timed_) {
    return;
  }
  if (meter_.playing_) {
    HoldUntil(startUs_ + HeldUs(meter_.work_, meter_.flavour_));
  }
  const std::int64_t us = QpcUs() - startUs_;
  meter_.frame_.toolUs += us;
  ++meter_.frame_.toolMessages;
  meter_.frame_.longestToolUs = std::max(meter_.frame_.longestToolUs, us);
  meter_.timing_ = false;
}

}  // namespace boom::sim
