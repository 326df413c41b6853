#include "tools/replay/code_pages.h"

namespace boom::replay {

namespace {

// The next code point of `text` from `i`, moving `i` past it; none for a byte sequence that is
// not UTF-8 (an overlong form, a surrogate, past U+10FFFF, cut short).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) {
    return lead;
  }
  std::size_t more = 0;
  char32_t point = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1;
    point = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2;
    point = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3;
    point = lead & 0x07;
    least = 0x10000;
  } else {
    return std::nullopt;
  }
  for (; more > 0; --more) {
    if (i == text.size()) {
      return std::nullopt;
    }
    const auto next = static_cast<unsigned char>(text[i++]);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    point = point << 6 | (next & 0x3F);
  }
  if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
    return std::nullopt;
  }
  return point;
}

}  // namespace

bool IsKnownCodePage(int codePage) {
  return codePage >= kFirstCodePage && codePage <= kLastCodePage;
}

std::optional<std::string> ToCodePage(int codePage, std::string_view utf8) {
  const CodePageUpperHalf& upper =
      kCodePageUpperHalves[static_cast<std::size_t>(codePage - kFirstCodePage)];
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> point = NextCodePoint(utf8, i);
    if (!point) {
      return std::nullopt;
    }
    if (*point < 0x80) {
      out.push_back(static_cast<char>(*point));
      continue;
    }
    std::size_t byte = 0;
    while (byte < upper.size() && upper[byte] != *point) {
      ++byte;
    }
    if (byte == upper.size()) {
      return std::nullopt;  // Windows would put its default character or a look-alike here
    }
    out.push_back(static_cast<char>(0x80 + byte));
  }
  return out;
}

CodePageConverter ConverterFor(int codePage) {
  return [codePage](std::string_view utf8) { return ToCodePage(codePage, utf8); };
}

}  // namespace boom::replay
