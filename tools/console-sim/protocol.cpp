#include "tools/console-sim/protocol.h"

#include <algorithm>
#include <array>

namespace boom::sim {
namespace {

constexpr std::array kLogKinds = {kLogReady,       kLogOpen,        kLogClose,         kLogPrint,
                                  kLogEvent,       kLogCopy,        kLogClear,         kLogLost,
                                  kLogPlayerClear, kLogRead,        kLogTyped,         kLogExec,
                                  kLogDropped,     kLogServerPlant, kLogServerCommand, kLogCost};

int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

std::string_view LogKindOf(ControlId button) {
  switch (button) {
    case kButtonCopy:
      return kLogCopy;
    case kButtonClear:
      return kLogClear;
    case kButtonQuit:
      return kLogClose;
    default:
      return {};
  }
}

bool IsLogKind(std::string_view kind) {
  return std::find(kLogKinds.begin(), kLogKinds.end(), kind) != kLogKinds.end();
}

std::string EscapeLogText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::string> DecodeEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) {
      return std::nullopt;
    }
    switch (text[i]) {
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case '\\':
        out += '\\';
        break;
      case 'x': {
        const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
          return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

std::optional<std::int64_t> ParseMs(std::string_view text) {
  // Eighteen digits cannot overflow, and no test runs for 30 million years.
  if (text.empty() || text.size() > 18) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace boom::sim
