#include "ui/dialog_keys.h"

namespace boom::ui {

void MoveFocus(HWND form, WPARAM wParam, LPARAM lParam) {
  const HWND next = LOWORD(lParam) != 0
                        ? reinterpret_cast<HWND>(wParam)
                        : GetNextDlgTabItem(form, GetFocus(), wParam != 0 ? TRUE : FALSE);
  if (next == nullptr) {
    return;
  }
  SetFocus(next);
  if ((SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
    SendMessageA(next, EM_SETSEL, 0, -1);
  }
}

LRESULT DefaultButton(HWND button, int buttonId) {
  if (button != nullptr && GetFocus() == button) {
    return MAKELRESULT(buttonId, DC_HASDEFID);
  }
  return 0;
}

void FocusKeeper::OnActivate(HWND form, WPARAM wParam, HWND first) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    if (focus != nullptr && IsChild(form, focus)) {
      focus_ = focus;
    }
    return;
  }
  SetFocus(focus_ != nullptr && IsWindow(focus_) ? focus_ : first);
}

int RunMessageLoop(HWND form) {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageA(form, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  return static_cast<int>(message.wParam);
}

}  // namespace boom::ui
