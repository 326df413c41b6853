// Boomcount.exe driven from beside it, as its user and other programs can: started from the
// test's folder, waited for until its window shows, reached through its controls (found by the
// layout table's ids), closed as the user closes it, or ended by its own process handle. Also the
// settings file it reads and writes.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/processes.h"
#include "tests/support/tolerances.h"
#include "tracker/templates.h"

namespace boom::testing {

class Boomcount {
 public:
  enum class Shown { kYes, kOrHidden };

  // Starts Boomcount.exe; Started() tells whether it could.
  Boomcount();
  Boomcount(const Boomcount&) = delete;
  Boomcount& operator=(const Boomcount&) = delete;

  bool Started() const { return process_.Started(); }
  bool Running() const { return process_.Running(); }
  DWORD ProcessId() const { return process_.Id(); }
  DWORD ThreadId() const { return process_.ThreadId(); }
  HANDLE Handle() const { return process_.Handle(); }

  // The main window of this run once it exists, and is shown unless kOrHidden is asked for (it
  // exists hidden behind an error box of the start); nullptr when it did not come in time or the
  // program ended.
  HWND WaitForForm(Shown shown = Shown::kYes, DWORD timeoutMs = kStartWithinMs);
  HWND Form() const { return form_; }
  // The control with this id (ui/layout.h), found through its parent; nullptr before the form.
  HWND Control(int id) const;
  // A visible message box of this run captioned `caption`, once it is shown; nullptr when none
  // came within `timeoutMs` (0: is there one now).
  HWND WaitForBox(const char* caption, DWORD timeoutMs) const;
  // This run's visible top-level windows.
  std::vector<HWND> VisibleWindows() const;
  // Why a wait for it failed: that it did not start, or the windows it shows.
  std::string Describe() const;

  // Closes the window as the user does (WM_CLOSE) and waits for the program to end by itself.
  bool CloseAndWait();
  void End() { process_.End(); }

 private:
  ChildProcess process_;
  HWND form_ = nullptr;
};

// The selector's pick as a user makes it: arrow keys in its edit field until it shows `label`.
bool PickChannel(const Boomcount& app, std::string_view label);
// Types `text` into the selector's edit field, one WM_CHAR a character, over what it held.
bool TypeIntoSelector(const Boomcount& app, std::string_view text);
// Picks the system menu's item that switches between reading the console in place and through
// the clipboard, as the user does; returns at once.
void ClickClipboardRoadItem(const Boomcount& app);
// What the eight template fields show, in template order; none when one of them did not answer.
std::optional<TemplateSet> TemplateFieldTexts(const Boomcount& app);
// Puts each text into its template field by WM_SETTEXT, as another program can; whether every
// field took its text.
bool SetTemplateFieldTexts(const Boomcount& app, const TemplateSet& texts);
// Clicks the Save button without waiting for what the click shows.
void ClickSave(const Boomcount& app);
// Clicks the status bar with the left button, as a user does, without waiting for what it opens.
void ClickStatusBar(const Boomcount& app);
// What the status line says, what the tool sees; none when it did not answer.
std::optional<std::string> StatusLineText(const Boomcount& app);
// The status line's text once `shows` holds for it, or the last text read when it did not within
// `timeoutMs`.
std::string WaitForStatusLine(const Boomcount& app,
                              const std::function<bool(const std::string&)>& shows,
                              DWORD timeoutMs = kReplyWithinMs);

// The screen's DPI for the programs started from now on in this test's Wine prefix: Wine takes it
// from the LogPixels setting when a program starts. Whether it could be set.
bool SetScreenDpi(int dpi);

// The settings file Boomcount reads at start and writes on Save (C:\Zapisywane\Boomcount.boom):
// its bytes, none when it cannot be read.
std::optional<std::string> ReadSettingsFile();
// No file, no folder in its place, and no temporary file of a Save beside it.
void RemoveSettingsFile();
// The settings folder holding the file with exactly these bytes, and no temporary file.
bool WriteSettingsFile(std::string_view bytes);
// The names in the settings folder, for spotting leftovers of a failed write.
std::vector<std::string> SettingsFolderNames();

}  // namespace boom::testing
