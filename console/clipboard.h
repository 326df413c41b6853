// The clipboard as the clipboard road reads it: its text read in place from another program's
// memory block while it is open. Only the reading thread calls it, through the console link
// (console/console_window.h); what a read is to the road is decided in console/roads.h.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string_view>

namespace boom {

// A CF_TEXT memory block, locked while this lives; its text is read in place.
class LockedClipboardText {
 public:
  explicit LockedClipboardText(HANDLE block);
  ~LockedClipboardText();
  LockedClipboardText(const LockedClipboardText&) = delete;
  LockedClipboardText& operator=(const LockedClipboardText&) = delete;

  // The block's text up to its first NUL and never past GlobalSize, since another program's
  // block need not end in NUL; none when the block could not be locked.
  std::optional<std::string_view> Text() const;

 private:
  HANDLE block_;
  const void* bytes_;
};

// Opens the clipboard and hands `take` its text while it is open: straight from the clipboard's
// memory, so that a large text is copied once, by `take`, and only when it keeps it. Empty when
// the clipboard holds no text; none when another program holds it open (the read is skipped, the
// next one tries again) or its text could not be read.
void ReadClipboardText(const std::function<void(std::optional<std::string_view>)>& take);

}  // namespace boom
