// Boxes that record what would have been shown.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_store.h"

namespace boom {

class RecordingBoxes final : public Boxes {
 public:
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowSaved() override { ++saved; }

  std::vector<std::string> errors;
  int saved = 0;
};

}  // namespace boom
