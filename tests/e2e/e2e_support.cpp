/*
 * Drives Boomcount.exe from the outside as a user would, through window messages, the settings
 * file and the clipboard. A Boomcount object starts the process, WaitForForm finds its main
 * window, and Control, PickChannel, TypeIntoSelector and ClickSave all reach controls through that
 * window, so they need a successful WaitForForm first. Clicks and keys are posted, while questions
 * are sent and wait for the answer. SetUp clears what an earlier case could leave in the file and
 * the clipboard, both of which outlive a process.
 */
#include "tests/e2e/e2e_support.h"

#include <cstring>

#include "console/console_window.h"
#include "settings/settings_store.h"
#include "timers/win_timer.h"
#include "ui/form.h"
#include "ui/layout.h"

namespace boom::e2e {

// A window that does not answer in time gives the same empty string as one without text.
std::string TextOf(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs,
                           &length)) {
    return {};
  }
  // The extra character holds the terminator that WM_GETTEXT writes but does not count in its
  // result: for "OK" the length is 2, the buffer 3 and `got` 2. If this second question times out,
  // `got` stays 0 and the text comes back empty.
  std::string text(length + 1, '\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_NORMAL, kAnswerTimeoutMs, &got);
  text.resize(got);
  return text;
}

bool SetTextOf(HWND window, const std::string& text) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_NORMAL, kAnswerTimeoutMs, &result) != 0 &&
         result != 0;
}

std::string ClassOf(HWND window) {
  // Zero-filled, so a failed call, as for a window already gone, gives an empty name that matches
  // no class.
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

namespace {

// Passed by address through EnumWindows, which returns only after its last callback, so it can
// live on the caller's stack.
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
  // FALSE would end the enumeration at this window.
  return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindowsOf(DWORD processId, bool visibleOnly) {
  WindowQuery query{processId, visibleOnly, {}};
  EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&query));
  return query.found;
}

HWND MessageBoxOf(DWORD processId, std::string_view caption) {
  for (HWND window : TopLevelWindowsOf(processId, true)) {
    // The system's dialog class, checked beside the caption so that an ordinary window with the
    // same title is not taken for the box.
    if (ClassOf(window) == "#32770" && TextOf(window) == caption) {
      return window;
    }
  }
  return nullptr;
}

std::string MessageOf(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // Window class names ignore case, and the name comes back as it was registered, so "STATIC"
    // has to match too.
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, ClassOf(child).c_str(), -1, "Static",
                       -1) == CSTR_EQUAL) {
      if (std::string text = TextOf(child); !text.empty()) {
        return text;
      }
    }
  }
  return {};
}

bool PressOk(HWND box) {
  const HWND ok = GetDlgItem(box, IDOK);
  if (ok == nullptr || TextOf(ok) != "OK") {
    ADD_FAILURE() << "no OK button in the box";
    return false;
  }
  // Posted: the click ends the box's modal loop, which a sent message would wait inside.
  PostMessageA(ok, BM_CLICK, 0, 0);
  return testing::PumpUntil([box] { return !IsWindow(box); }, kAnswerTimeoutMs);
}

// A failed start is recorded as a test failure, not thrown. The zeroed info_ then marks that
// nothing runs, which the other methods test through hProcess.
Boomcount::Boomcount() {
  const std::string exe = testing::ProgramPath("Boomcount.exe");
  // The quotes keep a path with spaces as one argument. The string is not const because
  // CreateProcessA takes a writable command line.
  std::string command = "\"" + exe + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info_)) {
    ADD_FAILURE() << "cannot start " << exe << ": error " << GetLastError();
    info_ = {};
  }
}

HWND Boomcount::WaitForForm() {
  if (info_.hProcess == nullptr) {
    return nullptr;
  }
  testing::PumpUntil(
      [this] {
        for (HWND window : TopLevelWindowsOf(info_.dwProcessId, true)) {
          if (ClassOf(window) == ui::kForm1Class && TextOf(window) == ui::kForm1.caption) {
            form_ = window;
            return true;
          }
        }
        // A process that has already ended stops the wait too, so a crash at start-up gives
        // nullptr at once, not after the full timeout.
        return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0;
      },
      kStartTimeoutMs);
  return form_;
}

// GetDlgItem searches direct children only, so a nested control is reached by first resolving its
// parent, row by row, up to the form.
HWND Boomcount::Control(int id) const {
  const ui::ControlRow* row = ui::FindControl(id);
  if (row == nullptr || form_ == nullptr) {
    return nullptr;
  }
  const HWND parent = row->parent == ui::kForm ? form_ : Control(row->parent);
  return parent == nullptr ? nullptr : GetDlgItem(parent, id);
}

// Leaves the process handles open even on success; End closes them.
bool Boomcount::CloseAndWait() {
  if (info_.hProcess == nullptr || form_ == nullptr) {
    return false;
  }
  PostMessageA(form_, WM_CLOSE, 0, 0);
  const bool ended = WaitForSingleObject(info_.hProcess, kAnswerTimeoutMs) == WAIT_OBJECT_0;
  if (!ended) {
    // What is left says why: a box that holds the loop, or a window that was not destroyed.
    std::string windows;
    for (HWND window : TopLevelWindowsOf(info_.dwProcessId, true)) {
      windows += " [" + ClassOf(window) + " \"" + TextOf(window) + "\"]";
    }
    ADD_FAILURE() << "still running after WM_CLOSE; visible windows:" << windows;
  }
  return ended;
}

void Boomcount::End() {
  if (info_.hProcess == nullptr) {
    return;
  }
  if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(info_.hProcess, 1);
  }
  // TerminateProcess returns before the process is gone. Without this wait the next case's SetUp
  // could still find its window.
  WaitForSingleObject(info_.hProcess, kAnswerTimeoutMs);
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
  // Makes a second call return early, so the destructor may follow an explicit End.
  info_ = {};
  form_ = nullptr;
}

namespace {

HWND SelectorEdit(const Boomcount& app) {
  // GetComboBoxInfo asks the selector with a pointer, which is not marshalled between processes.
  const HWND combo = app.Control(ui::kComboBox1);
  return combo == nullptr ? nullptr : FindWindowExA(combo, nullptr, "Edit", nullptr);
}

int IndexOf(std::string_view label) {
  const std::vector<std::string_view> items = ui::ComboBox1Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == label) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

}  // namespace

bool PickChannel(const Boomcount& app, std::string_view label) {
  const HWND combo = app.Control(ui::kComboBox1);
  const HWND edit = SelectorEdit(app);
  const int want = IndexOf(label);
  if (combo == nullptr || edit == nullptr || want < 0) {
    return false;
  }
  // Each arrow key moves the pick by one item, as the user sees it in the closed selector.
  for (int presses = 0; presses < 8; ++presses) {
    const auto at = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    if (at == want && TextOf(combo) == label) {
      return true;
    }
    const WPARAM key = at < want ? VK_DOWN : VK_UP;
    PostMessageA(edit, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 are set in the lParam of a key release; the low word is a repeat count of 1.
    PostMessageA(edit, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    // The key is only posted, so the next pass must not read the position before it has moved, or
    // it would press once too often.
    testing::PumpUntil(
        [&] { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)) != at; }, 5000);
  }
  return false;
}

bool TypeIntoSelector(const Boomcount& app, std::string_view text) {
  const HWND combo = app.Control(ui::kComboBox1);
  const HWND edit = SelectorEdit(app);
  if (combo == nullptr || edit == nullptr) {
    return false;
  }
  // Over the whole text, as a user who selects it first.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  for (const char c : text) {
    // Without the cast a character above 0x7F would be sign-extended into a wrong character code.
    PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  return testing::PumpUntil([&] { return TextOf(combo) == text; }, kAnswerTimeoutMs);
}

void ClickSave(const Boomcount& app) {
  // Posted: the click shows a modal box, and a sent click would not return before it closes.
  PostMessageA(app.Control(ui::kXiButton1), BM_CLICK, 0, 0);
}

// An empty file gives an empty string, so it stays distinct from a file that cannot be opened.
std::optional<std::string> ReadSettingsFile() {
  const HANDLE file = CreateFileA(SettingsFileName, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    text.append(buffer, got);
  }
  CloseHandle(file);
  return text;
}

bool WriteSettingsFile(std::string_view bytes) {
  // The result is ignored because the folder may already exist; if it is really absent,
  // CreateFileA below fails.
  CreateDirectoryA(kSettingsDirectory, nullptr);
  // A folder standing at the file's path would make CreateFileA fail.
  RemoveSettingsFile();
  const HANDLE file =
      CreateFileA(SettingsFileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
      written == bytes.size();
  CloseHandle(file);
  return ok;
}

// Each call fails without effect on the other kind. A folder is removed only when it is empty.
void RemoveSettingsFile() {
  DeleteFileA(SettingsFileName);
  RemoveDirectoryA(SettingsFileName);
}

std::vector<std::string> SettingsFolderNames() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((std::string(kSettingsDirectory) + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

namespace {

bool OpenClipboardSoon() {
  // Boomcount opens it ten times a second; wait for a moment it is free.
  return testing::PumpUntil([] { return OpenClipboard(nullptr) != 0; }, kAnswerTimeoutMs);
}

}  // namespace

bool SetClipboardText(std::string_view text) {
  if (!OpenClipboardSoon()) {
    return false;
  }
  EmptyClipboard();
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  bool ok = false;
  if (block != nullptr) {
    auto* bytes = static_cast<char*>(GlobalLock(block));
    std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '\0';
    GlobalUnlock(block);
    // On success the system owns the block and it must not be freed here; after a failure it is
    // still ours.
    ok = SetClipboardData(CF_TEXT, block) != nullptr;
    if (!ok) {
      GlobalFree(block);
    }
  }
  CloseClipboard();
  return ok;
}

bool EmptyClipboardNow() {
  if (!OpenClipboardSoon()) {
    return false;
  }
  const bool ok = EmptyClipboard() != 0;
  CloseClipboard();
  return ok;
}

// Each way to return none also records a test failure, so callers need not describe it again.
std::optional<std::int64_t> PrintSeen(const testing::ConsoleSim& sim, std::string_view text) {
  // Without a line break, find gives npos and the whole text is the first line.
  const std::string firstLine(text.substr(0, text.find('\n')));
  // The console echoes every command it executes into its output. Until a clear has taken the
  // echo away, the print would follow it, and the print's second line would be line 2 of the
  // copy, which is no event.
  const bool echoCleared = testing::PumpUntil(
      [&] {
        bool cleared = false;
        for (const testing::LogEvent& event : sim.Events()) {
          // True only if no exec follows the latest clear. For exec, clear, copy it ends true; a
          // further exec turns it false until the next clear.
          cleared = event.kind == "clear" || (cleared && event.kind != "exec");
        }
        return cleared;
      },
      kAnswerTimeoutMs);
  if (!echoCleared) {
    ADD_FAILURE() << "the console was never cleared\n" << sim.Describe();
    return std::nullopt;
  }
  // Taken before the print, so that a copy made right after it is not counted as too early.
  const std::int64_t printedMs = MonotonicMs();
  if (!sim.Print(text)) {
    ADD_FAILURE() << "the console did not take the print";
    return std::nullopt;
  }
  const std::optional<std::int64_t> copiedMs =
      sim.SeenInCopy(firstLine, printedMs, text, kAnswerTimeoutMs);
  if (!copiedMs) {
    ADD_FAILURE() << "no copy holds " << firstLine << "\n" << sim.Describe();
  }
  return copiedMs;
}

std::vector<std::string> Execs(const testing::ConsoleSim& sim) {
  return sim.TextsOf("exec");
}

void EndToEnd::SetUp() {
  ASSERT_EQ(FindWindowA(ui::kForm1Class, nullptr), nullptr) << "a Boomcount of an earlier case";
  ASSERT_EQ(FindWindowA(kConsoleClass, nullptr), nullptr) << "a console of an earlier case";
  RemoveSettingsFile();
  // The removal reports nothing, so reading the file back is what proves it is gone.
  ASSERT_EQ(ReadSettingsFile(), std::nullopt);
  // The first poll examines what the clipboard holds at start-up.
  ASSERT_TRUE(EmptyClipboardNow());
}

}  // namespace boom::e2e
