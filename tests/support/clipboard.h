// The clipboard as the test itself uses it: the console and Boomcount open it ten times a second,
// so every use waits for a moment it is free.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace boom::testing {

// Puts the text and a NUL on the clipboard as CF_TEXT, in place of all it held.
bool SetClipboardText(std::string_view text);
// Leaves the clipboard empty.
bool EmptyClipboardNow();
// The clipboard's CF_TEXT up to its first NUL; none when it holds no text or cannot be opened.
std::optional<std::string> ClipboardText();

}  // namespace boom::testing
