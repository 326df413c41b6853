#include "tests/support/boomcount.h"

#include <array>
#include <utility>

#include "settings/settings_store.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"
#include "ui/form.h"
#include "ui/layout.h"
#include "ui/system_menu.h"

namespace boom::testing {

Boomcount::Boomcount() {
  process_.Start(ProgramPath("Boomcount.exe"), {});
}

HWND Boomcount::WaitForForm(Shown shown, DWORD timeoutMs) {
  if (!process_.Started()) {
    return nullptr;
  }
  const std::string caption(ui::kForm1.caption);
  HWND form = nullptr;
  PumpUntil(
      [&] {
        form =
            FindTopLevelOf(process_.Id(), ui::kForm1Class, caption.c_str(), shown == Shown::kYes);
        return form != nullptr || !process_.Running();
      },
      timeoutMs);
  if (form != nullptr) {
    form_ = form;
  }
  return form;
}

HWND Boomcount::Control(int id) const {
  const ui::ControlRow* row = ui::FindControl(id);
  if (row == nullptr || form_ == nullptr) {
    return nullptr;
  }
  const HWND parent = row->parent == ui::kForm ? form_ : Control(row->parent);
  return parent == nullptr ? nullptr : GetDlgItem(parent, id);
}

HWND Boomcount::WaitForBox(const char* caption, DWORD timeoutMs) const {
  HWND box = nullptr;
  PumpUntil(
      [&] {
        box = FindTopLevelOf(process_.Id(), "#32770", caption, true);
        return box != nullptr;
      },
      timeoutMs);
  return box;
}

std::vector<HWND> Boomcount::VisibleWindows() const {
  return TopLevelWindowsOf(process_.Id(), true);
}

std::string Boomcount::Describe() const {
  if (!process_.Started()) {
    return "Boomcount.exe did not start: error " + std::to_string(process_.StartError());
  }
  return std::string(process_.Running() ? "Boomcount runs" : "Boomcount has ended") +
         "; visible windows:" + DescribeWindowsOf(process_.Id());
}

bool Boomcount::CloseAndWait() {
  if (!process_.Started() || form_ == nullptr) {
    return false;
  }
  PostMessageA(form_, WM_CLOSE, 0, 0);
  return process_.WaitExit(kReplyWithinMs).has_value();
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

// The template fields in template order, as the layout table places them.
std::array<int, kTemplateCount> TemplateFieldIds() {
  std::array<int, kTemplateCount> ids{};
  for (const ui::ControlRow& row : ui::Controls()) {
    if (row.templateIndex != ui::kNoTemplate) {
      ids.at(static_cast<std::size_t>(row.templateIndex)) = row.id;
    }
  }
  return ids;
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
    PostMessageA(edit, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    PumpUntil([&] { return static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0)) != at; },
              kReplyWithinMs);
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
    PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  return PumpUntil([&] { return TextOf(combo) == text; }, kReplyWithinMs);
}

void ClickClipboardRoadItem(const Boomcount& app) {
  // What the system sends the window when the item is picked from its menu.
  PostMessageA(app.Form(), WM_SYSCOMMAND, ui::kSysClipboardRoad, 0);
}

std::optional<TemplateSet> TemplateFieldTexts(const Boomcount& app) {
  const std::array<int, kTemplateCount> ids = TemplateFieldIds();
  TemplateSet texts;
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    std::optional<std::string> text = TextOf(app.Control(ids[i]));
    if (!text) {
      return std::nullopt;
    }
    texts[i] = std::move(*text);
  }
  return texts;
}

bool SetTemplateFieldTexts(const Boomcount& app, const TemplateSet& texts) {
  const std::array<int, kTemplateCount> ids = TemplateFieldIds();
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    if (!SetTextOf(app.Control(ids[i]), texts[i])) {
      return false;
    }
  }
  return true;
}

void ClickSave(const Boomcount& app) {
  // Posted: the click shows a modal box, and a sent click would not return before it closes.
  PostMessageA(app.Control(ui::kXiButton1), BM_CLICK, 0, 0);
}

void ClickStatusBar(const Boomcount& app) {
  const HWND bar = app.Control(ui::kStatusBar1);
  // The status bar tells its parent NM_CLICK when the button comes up over it.
  const LPARAM at = MAKELPARAM(20, 5);
  PostMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(bar, WM_LBUTTONUP, 0, at);
}

std::optional<std::string> StatusLineText(const Boomcount& app) {
  return TextOf(app.Control(ui::kStaticText1));
}

std::string WaitForStatusLine(const Boomcount& app,
                              const std::function<bool(const std::string&)>& shows,
                              DWORD timeoutMs) {
  std::string text;
  PumpUntil(
      [&] {
        text = StatusLineText(app).value_or(std::string());
        return shows(text);
      },
      timeoutMs);
  return text;
}

bool SetScreenDpi(int dpi) {
  const DWORD logPixels = static_cast<DWORD>(dpi);
  return RegSetKeyValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "LogPixels", REG_DWORD,
                         &logPixels, sizeof(logPixels)) == ERROR_SUCCESS;
}

std::optional<std::string> ReadSettingsFile() {
  return ReadFileBytes(SettingsFileName);
}

void RemoveSettingsFile() {
  const std::string temporary = TemporaryPathFor(SettingsFileName);
  for (const std::string& path : {std::string(SettingsFileName), temporary}) {
    DeleteFileA(path.c_str());
    RemoveDirectoryA(path.c_str());
  }
}

bool WriteSettingsFile(std::string_view bytes) {
  CreateDirectoryA(kSettingsDirectory, nullptr);
  RemoveSettingsFile();
  return WriteFileBytes(SettingsFileName, bytes);
}

std::vector<std::string> SettingsFolderNames() {
  return FolderNames(kSettingsDirectory);
}

}  // namespace boom::testing
