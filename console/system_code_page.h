// The converter the core's phrases are built with at start-up (BuildPhrases): a UTF-8 text in the
// system's ANSI code page, the one in which the console's text reaches the tool, exactly or not at
// all.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace boom {

// `utf8` in `codePage`; none when it is not valid UTF-8 or does not convert exactly: Windows would
// put the default character or a look-alike ("l" for "ł") in place of a character the code page
// lacks, and a text so changed could equal another.
std::optional<std::string> ToCodePage(UINT codePage, std::string_view utf8);

// The same in the system's ANSI code page (GetACP()).
std::optional<std::string> ToSystemCodePage(std::string_view utf8);

}  // namespace boom
