#include "ui/message_boxes.h"

#include <string>

namespace boom {

void MessageBoxes::ShowError(std::string_view text) {
  const std::string message(text);
  MessageBoxA(owner_, message.c_str(), "Boomcount", MB_OK | MB_ICONERROR);
}

void MessageBoxes::ShowSaved() {
  MessageBoxA(owner_, "Settings was saved.", "Saved", MB_OK | MB_ICONINFORMATION);
}

}  // namespace boom
