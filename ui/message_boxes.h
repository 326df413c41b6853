// The settings' boxes as real, modal Windows message boxes.
#pragma once

#include <windows.h>

#include "settings/settings_store.h"

namespace boom {

class MessageBoxes final : public Boxes {
 public:
  // The boxes are owned by `owner` (the main window, or none), which they disable while shown.
  explicit MessageBoxes(HWND owner) : owner_(owner) {}

  void ShowError(std::string_view text) override;
  void ShowSaved() override;

 private:
  HWND owner_;
};

}  // namespace boom
