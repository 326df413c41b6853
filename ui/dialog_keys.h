// The window behaves as a dialog for the keyboard: Tab and Shift+Tab move the focus through the
// controls, Enter on the focused Save button clicks it, and the focus is where it was when the
// player comes back to the window. IsDialogMessage in the message loop does most of it; what
// Wine leaves to a dialog's own procedure is answered here.
#pragma once

#include <windows.h>

namespace boom::ui {

// WM_NEXTDLGCTL: Wine's IsDialogMessage moves the focus for Tab by sending it, which only a
// dialog's own procedure answers; Windows moves the focus itself. Answered as a dialog does: the
// next or previous tab stop of `form`, or the control named, gets the focus, and a field its
// whole text selected, ready to be typed over.
void MoveFocus(HWND form, WPARAM wParam, LPARAM lParam);

// DM_GETDEFID: IsDialogMessage asks which push button Enter belongs to. `button` (id `buttonId`)
// while it has the focus, as any push button is; none otherwise.
LRESULT DefaultButton(HWND button, int buttonId);

// Keeps the focus where it was while the window is inactive.
class FocusKeeper {
 public:
  // WM_ACTIVATE of `form`: the focus is noted as the window goes inactive and put back as it
  // becomes active again, on `first` when there is none to put back.
  void OnActivate(HWND form, WPARAM wParam, HWND first);

 private:
  HWND focus_ = nullptr;
};

// Pumps messages until the window is closed, with Tab and Enter handled as in a dialog.
int RunMessageLoop(HWND form);

}  // namespace boom::ui
