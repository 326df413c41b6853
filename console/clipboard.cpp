#include "console/clipboard.h"

#include "console/clipboard_text.h"

namespace boom {

namespace {

// Closes the clipboard on every way out of a read.
class OpenedClipboard {
 public:
  OpenedClipboard() : open_(OpenClipboard(nullptr) != FALSE) {}
  ~OpenedClipboard() {
    if (open_) {
      CloseClipboard();
    }
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  bool Open() const { return open_; }

 private:
  bool open_;
};

}  // namespace

LockedClipboardText::LockedClipboardText(HANDLE block) : block_(block), bytes_(GlobalLock(block)) {}

LockedClipboardText::~LockedClipboardText() {
  if (bytes_) {
    GlobalUnlock(block_);
  }
}

std::optional<std::string_view> LockedClipboardText::Text() const {
  if (!bytes_) {
    return std::nullopt;
  }
  return UpToNul(std::string_view(static_cast<const char*>(bytes_), GlobalSize(block_)));
}

void ReadClipboardText(const std::function<void(std::optional<std::string_view>)>& take) {
  // Another program holding the clipboard open makes this fail.
  const OpenedClipboard clipboard;
  if (!clipboard.Open()) {
    take(std::nullopt);
    return;
  }
  if (!IsClipboardFormatAvailable(CF_TEXT)) {
    take(std::string_view());
    return;
  }
  const HANDLE data = GetClipboardData(CF_TEXT);
  if (!data) {
    take(std::nullopt);
    return;
  }
  const LockedClipboardText locked(data);
  take(locked.Text());
}

}  // namespace boom
