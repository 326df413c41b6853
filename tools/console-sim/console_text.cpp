#include "tools/console-sim/console_text.h"

#include <algorithm>

namespace boom::sim {

std::string_view ConsoleClass(Flavour flavour) {
  return flavour == Flavour::kLegacy ? "ET: Legacy WinConsole" : "ET WinConsole";
}

std::string_view DefaultTitle(Flavour flavour) {
  return flavour == Flavour::kLegacy ? "ET Legacy Console" : "ET Console";
}

std::size_t OutputLimit(Flavour flavour) {
  return flavour == Flavour::kLegacy ? 32768 : kOutputLimit;
}

std::size_t PrintCountExtra(Flavour flavour) {
  return flavour == Flavour::kLegacy ? 1 : 0;
}

bool OutputCount::Replaces(std::size_t units) {
  const std::size_t counted = units + PrintCountExtra(flavour_);
  count_ += counted;
  if (count_ <= OutputLimit(flavour_)) {
    return false;
  }
  count_ = counted;
  return true;
}

namespace {

// A byte that a '^' before it makes a colour code in either flavour.
bool IsColourByte(unsigned char c) {
  return (c >= 0x21 && c <= 0x7E) || c >= 0x80;
}

}  // namespace

std::string ConsoleText(std::string_view printed, Flavour flavour) {
  printed = printed.substr(0, printed.find('\0'));
  const bool modern = flavour == Flavour::kLegacy;
  std::string out;
  out.reserve(printed.size() + printed.size() / 16);
  for (std::size_t i = 0; i < printed.size(); ++i) {
    const char c = printed[i];
    const bool hasNext = i + 1 < printed.size();
    if (c == '^' && hasNext && printed[i + 1] != '^' &&
        (!modern || IsColourByte(static_cast<unsigned char>(printed[i + 1])))) {
      ++i;
    } else if (c == '\n' && hasNext && printed[i + 1] == '\r') {
      out += "\r\n";
      ++i;
    } else if (c == '\n' || c == '\r') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes`, 0 when it starts none: no
// overlong form, no surrogate, nothing past U+10FFFF.
std::size_t Utf8SequenceAt(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (bytes.size() < length || byte(1) < low || byte(1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) {
      return 0;
    }
  }
  return length;
}

}  // namespace

std::string EngineUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto c = static_cast<unsigned char>(bytes.front());
    std::size_t taken = 1;
    if (c < 0x80) {
      out += bytes.front();
    } else if (const std::size_t length = Utf8SequenceAt(bytes); length > 0) {
      out.append(bytes.substr(0, length));
      taken = length;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    bytes.remove_prefix(taken);
  }
  return out;
}

std::string TimeStamp(std::int64_t serverMs) {
  std::string digits = std::to_string(serverMs);
  if (digits.size() < 8) {
    digits.insert(0, 8 - digits.size(), ' ');
  }
  return digits + ' ';
}

std::string LineStamper::Stamp(std::string_view text, std::int64_t serverMs) {
  if (text.empty()) {
    return {};
  }
  std::string out = atLineStart_ ? TimeStamp(serverMs) : std::string();
  out += text;
  // ConsoleText writes every break as CR LF, so a print that ends its line ends with LF.
  atLineStart_ = text.back() == '\n';
  return out;
}

void LineStamper::Pass(std::string_view text) {
  if (!text.empty()) {
    atLineStart_ = text.back() == '\n';
  }
}

std::int64_t FrameAtOrBefore(std::int64_t serverMs, std::int64_t frameMs) {
  if (frameMs <= 0) {
    return serverMs;
  }
  const std::int64_t into = serverMs % frameMs;
  return serverMs - (into < 0 ? into + frameMs : into);
}

std::int64_t FrameAtOrAfter(std::int64_t serverMs, std::int64_t frameMs) {
  const std::int64_t start = FrameAtOrBefore(serverMs, frameMs);
  return start == serverMs ? start : start + frameMs;
}

std::int64_t ClientSnapshots::StampMs(std::int64_t serverMs) {
  if (state_ == State::kLive) {
    newestMs_ = std::max(newestMs_, FrameAtOrBefore(serverMs - downMs_, frameMs_));
  }
  return newestMs_;
}

void ClientSnapshots::Step(SnapshotStep step, std::int64_t serverMs) {
  switch (step) {
    case SnapshotStep::kNone:
      return;
    case SnapshotStep::kDrop:
      state_ = State::kDropped;
      newestMs_ = 0;
      return;
    case SnapshotStep::kFreeze:
      StampMs(serverMs);
      state_ = state_ == State::kLive ? State::kFrozen : state_;
      return;
    case SnapshotStep::kResume:
      state_ = State::kLive;
      return;
  }
}

std::string UncopiedText::Printed(std::string_view text, bool replaced) {
  std::string wiped;
  if (replaced) {
    wiped.swap(text_);
  }
  text_ += text;
  return wiped;
}

std::string UncopiedText::Cleared() {
  std::string wiped;
  wiped.swap(text_);
  return wiped;
}

}  // namespace boom::sim
