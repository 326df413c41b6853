#include "tools/console-sim/cost_model.h"

namespace boom::sim {

std::int64_t HeldUs(const ForeignWork& work, Flavour flavour) {
  std::int64_t us = kForeignMessageUs;
  if (work.copyOrClear) {
    us += flavour == Flavour::kLegacy ? kLegacyCopyOrClearUs : kCopyOrClearUs;
  }
  us += (static_cast<std::int64_t>(work.textHanded) * kTextHandedNsPerChar + 500) / 1000;
  if (work.clipboardWritten) {
    us += kClipboardCopyUs;
  }
  return us;
}

}  // namespace boom::sim
