#include "ui/form.h"

#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>

#include "runtime/app.h"
#include "runtime/windows_shell.h"
#include "ui/controls.h"
#include "ui/dialog_keys.h"
#include "ui/dpi.h"
#include "ui/layout.h"
#include "ui/message_boxes.h"
#include "ui/system_menu.h"
#include "ui/window_dpi.h"

namespace boom::ui {

using runtime::App;
using runtime::WindowsShell;
namespace {

constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

// Everything the window owns. Made at WM_NCCREATE, reached through GWLP_USERDATA, destroyed at
// WM_NCDESTROY.
struct Form1 {
  explicit Form1(HWND window) : Window(window) {}

  HWND Window;
  FormControls Controls;
  MessageBoxes Boxes{Window};
  FocusKeeper Focus;
  // The runtime, made at WM_CREATE once the controls are and ended at WM_DESTROY.
  std::unique_ptr<App> Runtime;
};

// The tracker's templates are the fields' texts, pushed in whenever a field changes, so that an
// edit counts for the next announcement at once, saved or not.
void TemplateFieldChange(Form1& form, std::size_t index) {
  form.Runtime->TemplateEdited(index, form.Controls.TemplateText(index));
}

void FormCreate(Form1& form) {
  const std::optional<TemplateSet> templates = form.Runtime->StartUp();
  if (!templates) {
    return;  // the error box was shown; the fields keep their default texts
  }
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    SetWindowTextA(form.Controls.TemplateField(i), (*templates)[i].c_str());
    TemplateFieldChange(form, i);
  }
}

void ComboBox1Change(Form1& form, int itemIndex) {
  form.Runtime->ChannelPicked(itemIndex);
}

void XiButton1Click(Form1& form) {
  form.Runtime->Save(form.Controls.TemplateTexts());
}

// A read of the console. Named, as every handler here is, after the original program's form
// (whose hidden Memo2 held the console's text), so that a maintainer can map one onto the other.
void Memo2Change(Form1& form, LPARAM posted) {
  form.Runtime->ConsoleRead(WindowsShell::ReadPosted(posted));
}

void ConsoleSeen(Form1& form, WPARAM posted) {
  form.Runtime->ConsoleSeen(WindowsShell::SightPosted(posted));
}

void ClipboardRoadClick(Form1& form) {
  CheckClipboardRoadItem(form.Window, form.Runtime->SwitchRoad());
}

void StatusBar1Click(Form1& form) {
  // Without a mail program there is nothing to open; that is no error of the tool's.
  const std::string link = MailLink();
  ShellExecuteA(form.Window, "open", link.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

LRESULT OnCreate(Form1& form) {
  if (!form.Controls.Create(form.Window, DpiOf(form.Window))) {
    return -1;
  }
  // Made for the system's DPI, the window takes its screen's.
  PlaceWindow(form.Window, form.Controls.Dpi(), nullptr);
  AddClipboardRoadItem(form.Window);
  // Before the start-up sequence, whose error box may wait on the player: what the console holds
  // now is history, and what it prints meanwhile is posted, and handled once this thread pumps
  // messages, after the tracker's start-up.
  form.Runtime = std::make_unique<App>(
      std::make_unique<WindowsShell>(form.Window, form.Boxes, [&form](const std::string& text) {
        SetWindowTextA(form.Controls.Of(kStaticText1), text.c_str());
      }));
  FormCreate(form);
  return 0;
}

// The window moved to a screen of another DPI, or its screen's scaling changed. The font and every
// control follow; the window goes where Windows suggests (a place that keeps it from bouncing
// between two screens) with the client area of the new DPI, the size it gave for
// WM_GETDPISCALEDSIZE. Without a suggestion it keeps its top-left corner.
void OnDpiChanged(Form1& form, int dpi, const RECT* suggested) {
  // When no font can be made for the new DPI, the controls and the window's size stay as they are.
  form.Controls.ChangeDpi(dpi);
  const POINT at = suggested != nullptr ? POINT{suggested->left, suggested->top} : POINT{};
  PlaceWindow(form.Window, form.Controls.Dpi(), suggested != nullptr ? &at : nullptr);
  RedrawWindow(form.Window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void OnCommand(Form1& form, int id, int code) {
  if (!form.Runtime) {
    return;  // a control still being made: a field holds its default, as the tracker's template
  }
  const ControlRow* row = FindControl(id);
  if (id == kComboBox1 && code == CBN_SELCHANGE) {
    ComboBox1Change(
        form, static_cast<int>(SendMessageA(form.Controls.Of(kComboBox1), CB_GETCURSEL, 0, 0)));
  } else if (id == kComboBox1 && code == CBN_EDITCHANGE) {
    // Typed text is no item: minus one leaves the chat command as it is.
    ComboBox1Change(form, -1);
  } else if (row != nullptr && row->templateIndex != kNoTemplate && code == EN_CHANGE) {
    TemplateFieldChange(form, static_cast<std::size_t>(row->templateIndex));
  } else if (id == kXiButton1 && (code == BN_CLICKED || code == BN_DOUBLECLICKED)) {
    // An owner-drawn button reports a quick second click as a double click.
    XiButton1Click(form);
  }
}

LRESULT OnNotify(Form1& form, const NMHDR& header) {
  if (header.hwndFrom == form.Controls.Of(kStatusBar1) && header.code == NM_CLICK) {
    StatusBar1Click(form);
  }
  return 0;
}

LRESULT CALLBACK Form1Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto form = std::make_unique<Form1>(window);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form.release()));
    return DefWindowProcA(window, message, wParam, lParam);
  }
  auto* form = reinterpret_cast<Form1*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (form == nullptr) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_CREATE:
      return OnCreate(*form);
    case WM_TIMER:
      form->Runtime->OnTimer(wParam);
      return 0;
    case runtime::kMsgConsoleRead:
      Memo2Change(*form, lParam);
      return 0;
    case runtime::kMsgConsoleSight:
      ConsoleSeen(*form, wParam);
      return 0;
    case WM_SYSCOMMAND:
      if (IsClipboardRoadItem(wParam)) {
        ClipboardRoadClick(*form);
        return 0;
      }
      break;  // the system's own commands
    case WM_COMMAND:
      OnCommand(*form, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY:
      return OnNotify(*form, *reinterpret_cast<const NMHDR*>(lParam));
    case WM_DRAWITEM:
      if (form->Controls.DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) {
        return TRUE;
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
      if (const LRESULT brush = form->Controls.CtlColor(reinterpret_cast<HDC>(wParam),
                                                        reinterpret_cast<HWND>(lParam))) {
        return brush;
      }
      break;
    case WM_DPICHANGED:
      OnDpiChanged(*form, HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case kWmGetDpiScaledSize:
      *reinterpret_cast<SIZE*>(lParam) = WindowSizeAt(window, static_cast<int>(wParam));
      return TRUE;
    case DM_GETDEFID:
      return DefaultButton(form->Controls.Of(kXiButton1), kXiButton1);
    case WM_NEXTDLGCTL:
      MoveFocus(window, wParam, lParam);
      return 0;
    case WM_ACTIVATE:
      form->Focus.OnActivate(window, wParam, form->Controls.Of(kComboBox1));
      return 0;
    case WM_DESTROY:
      // The threads end before the window: nothing reaches a window that is gone.
      form->Runtime.reset();
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      delete form;
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool RegisterForm1Class(HINSTANCE instance) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = Form1Proc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
  wc.hIconSm = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(1), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON),
                                             GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BACKGROUND + 1));
  wc.lpszClassName = kForm1Class;
  return RegisterClassExA(&wc) != 0;
}

HWND CreateForm1(HINSTANCE instance) {
  // Until the window is made its screen is unknown: it opens on the primary screen, made for the
  // system's DPI, and fits itself to its screen's as it is created.
  const int dpi = SystemDpi();
  const Point at = ScaledWindowPosition(dpi);
  const SIZE frame = FrameSizeFor(ScaledClientSize(dpi), kFormStyle, kFormExStyle, dpi);
  const std::string caption(kForm1.caption);
  return CreateWindowExA(kFormExStyle, kForm1Class, caption.c_str(), kFormStyle, at.x, at.y,
                         frame.cx, frame.cy, nullptr, nullptr, instance, nullptr);
}

}  // namespace boom::ui
