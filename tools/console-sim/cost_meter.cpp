#include "tools/console-sim/cost_meter.h"

namespace boom::sim {

void CostMeter::StartFrame() {
  const std::int64_t nowUs = QpcUs() - simStartUs_;
  if (frameOpen_) {
    frame_.lengthUs = nowUs - frame_.startUs;
    for (const SecondCost& second : tally_.Add(frame_)) {
      log_.Write("cost", CostLine(second, simStartUs_ / 1000));
    }
  }
  frame_ = FrameCost{nowUs};
  frameOpen_ = true;
}

CostMeter::Handling::Handling(CostMeter* meter, bool toolMessage) : meter_(meter) {
  if (!meter_) {
    return;
  }
  if (meter_->depth_++ == 0 && toolMessage) {
    timed_ = true;
    startUs_ = QpcUs();
  }
}

CostMeter::Handling::~Handling() {
  if (!meter_) {
    return;
  }
  --meter_->depth_;
  if (timed_) {
    meter_->frame_.toolUs += QpcUs() - startUs_;
    ++meter_->frame_.toolMessages;
  }
}

}  // namespace boom::sim
