#include "tests/support/window_access.h"

#include <algorithm>

#include "tests/support/clock.h"
#include "tests/support/pump.h"

namespace boom::testing {
namespace {

// A message box shows its message in the static control of this id, on Windows and under Wine.
constexpr int kMessageBoxTextId = 0xFFFF;

struct WindowQuery {
  DWORD processId;
  bool visibleOnly;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  auto& query = *reinterpret_cast<WindowQuery*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == query.processId && (!query.visibleOnly || IsWindowVisible(window))) {
    query.found.push_back(window);
  }
  return TRUE;
}

std::string CaptionOf(HWND window) {
  char caption[256] = {};
  GetWindowTextA(window, caption, sizeof caption);
  return caption;
}

}  // namespace

bool SetTextOf(HWND window, const std::string& text) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_NORMAL, kReplyWithinMs, &result) != 0 &&
         result != 0;
}

std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

bool Answers(HWND window, DWORD withinMs) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, withinMs, &result) != 0;
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId, bool visibleOnly) {
  WindowQuery query{processId, visibleOnly, {}};
  EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&query));
  return query.found;
}

HWND FindTopLevelOf(DWORD processId, const char* className, const char* caption, bool visibleOnly) {
  HWND window = nullptr;
  while ((window = FindWindowExA(nullptr, window, className, caption)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId && (!visibleOnly || IsWindowVisible(window))) {
      return window;
    }
  }
  return nullptr;
}

std::string DescribeWindowsOf(DWORD processId) {
  std::string windows;
  for (HWND window : TopLevelWindowsOf(processId, true)) {
    windows += " [" + ClassOf(window) + " \"" + CaptionOf(window) + "\"]";
  }
  return windows.empty() ? " none" : windows;
}

std::optional<std::string> MessageOf(HWND box) {
  const HWND message = GetDlgItem(box, kMessageBoxTextId);
  if (message == nullptr) {
    return std::nullopt;
  }
  return TextOf(message);
}

bool PressOk(HWND box) {
  const HWND ok = GetDlgItem(box, IDOK);
  if (ok == nullptr || TextOf(ok) != "OK") {
    return false;
  }
  // Posted: the click ends the box's modal loop, which a sent message would wait inside.
  PostMessageA(ok, BM_CLICK, 0, 0);
  return PumpUntil([box] { return !IsWindow(box); }, kReplyWithinMs);
}

AnswerWatch::AnswerWatch(HWND window, DWORD everyMs) : window_(window), everyMs_(everyMs) {
  thread_ = std::thread([this] {
    while (!stop_) {
      const std::int64_t start = MonotonicMs();
      const bool answered = Answers(window_);
      const std::int64_t took = MonotonicMs() - start;
      ++probes_;
      if (!answered) {
        ++unanswered_;
      }
      if (took > slowest_) {
        slowest_ = took;
      }
      spans_.emplace_back(start, start + took);
      Sleep(everyMs_);
    }
  });
}

bool AnswerWatch::StalledAt(std::int64_t ms, std::int64_t overMs) const {
  for (const auto& [start, end] : spans_) {
    if (end - start > overMs && start <= ms && ms <= end) {
      return true;
    }
  }
  return false;
}

std::int64_t AnswerWatch::HeldPast(std::int64_t fromMs, std::int64_t toMs) const {
  std::int64_t held = 0;
  for (const auto& [start, end] : spans_) {
    if (start <= toMs && end >= fromMs) {
      held = std::max(held, end - std::max(start, fromMs));
    }
  }
  return held;
}

void AnswerWatch::Stop() {
  stop_ = true;
  if (thread_.joinable()) {
    thread_.join();
  }
}

}  // namespace boom::testing
