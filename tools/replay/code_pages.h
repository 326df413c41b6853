// The replay's stand-in for the system's code page: the tool's texts converted from UTF-8 as
// Windows would convert them on a system of a given ANSI code page, with no best fit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tracker/phrases.h"

namespace boom::replay {

inline constexpr int kFirstCodePage = 1250;
inline constexpr int kLastCodePage = 1258;
// A Western European system's, the replay's default.
inline constexpr int kDefaultCodePage = 1252;

// The code points of bytes 0x80 to 0xFF; 0 for a byte the code page leaves undefined.
using CodePageUpperHalf = std::array<std::uint16_t, 128>;
extern const std::array<CodePageUpperHalf, kLastCodePage - kFirstCodePage + 1> kCodePageUpperHalves;

bool IsKnownCodePage(int codePage);

// `utf8` in code page `codePage` (one the replay knows); none when it is not valid UTF-8 or one of
// its characters has no byte of its own there.
std::optional<std::string> ToCodePage(int codePage, std::string_view utf8);

// The converter of a code page the replay knows.
CodePageConverter ConverterFor(int codePage);

}  // namespace boom::replay
