#include "ui/form.h"

#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "console/console_reader.h"
#include "console/console_sight.h"
#include "console/window_text.h"
#include "runtime/app.h"
#include "runtime/windows_shell.h"
#include "ui/controls.h"
#include "ui/dialog_keys.h"
#include "ui/dpi.h"
#include "ui/layout.h"
#include "ui/message_boxes.h"
#include "ui/window_dpi.h"

namespace boom::ui {

using runtime::App;
using runtime::WindowsShell;
namespace {

// The tracker's timers are the window's WM_TIMERs from this id on (timers/timer_ids.h).
constexpr UINT_PTR kFirstTimerId = 1;

// The reading thread posts what it found in the console's output with this; lParam owns it.
constexpr UINT kMsgConsoleEvents = WM_APP + 1;
// And what it sees of the console when that changed, Packed in wParam.
constexpr UINT kMsgConsoleSight = WM_APP + 2;

// A timer of its own refreshes the status line a few times a second while it may change: a
// countdown's seconds are shown within a quarter of a second of turning, and the line is redrawn
// only when its text changed. With no dynamite followed the line changes only by what the reading
// thread sees or reads, which starts the timer again: a window waiting for the game wakes for
// nothing. After the tracker's timers' ids.
constexpr UINT_PTR kStatusTimerId = kFirstTimerId + kTimerCount;
constexpr UINT kStatusRefreshMs = 250;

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
  // The runtime, made at WM_CREATE once the controls are and ended at WM_DESTROY, and its shell,
  // which says which of the tracker's timers a WM_TIMER wakes.
  std::unique_ptr<App> Runtime;
  WindowsShell* Shell = nullptr;
  // What the status line shows, and whether its timer runs.
  std::string Status;
  bool StatusTimerRunning = false;
};

// The window's size for its client area at `dpi`.
SIZE FrameSizeAt(int dpi) {
  return FrameSizeFor(ScaledClientSize(dpi), kFormStyle, kFormExStyle, dpi);
}

Form1* FormOf(HWND window) {
  return reinterpret_cast<Form1*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The tracker's templates are the fields' texts, pushed in whenever a field changes, so that an
// edit counts for the next announcement at once, saved or not.
void TemplateFieldChange(Form1& form, std::size_t index) {
  form.Runtime->TemplateEdited(index, WindowText(form.Controls.TemplateField(index)));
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
  TemplateSet fields;
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    fields[i] = WindowText(form.Controls.TemplateField(i));
  }
  form.Runtime->Save(fields);
}

// The status line says what the tool sees, asked of the app, which asks nothing of the game.
void RefreshStatusLine(Form1& form) {
  std::string status = form.Runtime->StatusText();
  if (status != form.Status) {
    form.Status = std::move(status);
    SetWindowTextA(form.Controls.Of(kStaticText1), form.Status.c_str());
  }
  if (!form.Runtime->StatusCountsDown()) {
    KillTimer(form.Window, kStatusTimerId);
    form.StatusTimerRunning = false;
  }
}

// Set again while it runs, the timer would start its period afresh, and reads a few times a
// second would hold a countdown's seconds back.
void StatusMayChange(Form1& form) {
  if (!form.StatusTimerRunning) {
    form.StatusTimerRunning = SetTimer(form.Window, kStatusTimerId, kStatusRefreshMs, nullptr) != 0;
  }
}

void Memo2Change(Form1& form, std::unique_ptr<ReadText> read) {
  form.Runtime->ConsoleRead(std::move(*read));
  StatusMayChange(form);
}

void ConsoleSeen(Form1& form, WPARAM sight) {
  form.Runtime->ConsoleSeen(UnpackedSight(sight));
  StatusMayChange(form);
}

// The player's switch between reading the console in place and through the clipboard: shown as
// a check mark in the system menu, unchecked at every start.
void ClipboardRoadClick(Form1& form) {
  const bool throughTheClipboard = form.Runtime->SwitchRoad();
  CheckMenuItem(GetSystemMenu(form.Window, FALSE), kSysClipboardRoad,
                MF_BYCOMMAND | (throughTheClipboard ? MF_CHECKED : MF_UNCHECKED));
}

void StatusBar1Click(Form1& form) {
  // Without a mail program there is nothing to open; that is no error of the tool's.
  const std::string link = MailLink();
  ShellExecuteA(form.Window, "open", link.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void AddClipboardRoadItem(Form1& form) {
  const HMENU menu = GetSystemMenu(form.Window, FALSE);
  if (menu == nullptr) {
    return;  // the default road needs no menu
  }
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | MF_UNCHECKED, kSysClipboardRoad, kClipboardRoadItem);
}

// Puts the window's top-left corner at `at` (nullptr: where it is) and gives it the client area of
// the controls' DPI. The frame for that DPI is measured by the system where it can; where the
// window's frame turns out another (Windows before 10 1607, or Wine, whose frames keep the
// system's DPI), the window is sized again by what its client area lacks.
void PlaceWindow(Form1& form, const POINT* at) {
  const Size want = ScaledClientSize(form.Controls.Dpi());
  const SIZE frame = FrameSizeAt(form.Controls.Dpi());
  constexpr UINT kFlags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (at != nullptr) {
    SetWindowPos(form.Window, nullptr, at->x, at->y, frame.cx, frame.cy, kFlags);
  } else {
    SetWindowPos(form.Window, nullptr, 0, 0, frame.cx, frame.cy, kFlags | SWP_NOMOVE);
  }
  RECT client;
  GetClientRect(form.Window, &client);
  const int lackX = want.width - (client.right - client.left);
  const int lackY = want.height - (client.bottom - client.top);
  if (lackX != 0 || lackY != 0) {
    SetWindowPos(form.Window, nullptr, 0, 0, frame.cx + lackX, frame.cy + lackY,
                 kFlags | SWP_NOMOVE);
  }
}

LRESULT OnCreate(Form1& form) {
  if (!form.Controls.Create(form.Window, DpiOf(form.Window))) {
    return -1;
  }
  // Made for the system's DPI, the window takes its screen's.
  PlaceWindow(form, nullptr);
  AddClipboardRoadItem(form);
  // Before the start-up sequence, whose error box may wait on the player: what the console holds
  // now is history, and what it prints meanwhile is posted, and handled once this thread pumps
  // messages, after the tracker's start-up.
  auto shell = std::make_unique<WindowsShell>(form.Window, kMsgConsoleEvents, kMsgConsoleSight,
                                              kFirstTimerId, form.Boxes);
  form.Shell = shell.get();
  form.Runtime = std::make_unique<App>(std::move(shell));
  RefreshStatusLine(form);
  FormCreate(form);
  return 0;
}

// The threads end before the window: nothing reaches a window that is gone, and what the
// reading thread posted but this one did not take is freed.
void OnDestroy(Form1& form) {
  KillTimer(form.Window, kStatusTimerId);
  form.Shell = nullptr;
  form.Runtime.reset();
  MSG pending;
  while (PeekMessageA(&pending, form.Window, kMsgConsoleEvents, kMsgConsoleEvents, PM_REMOVE)) {
    ConsoleReader::Received(pending.lParam);
  }
}

// The window moved to a screen of another DPI, or its screen's scaling changed. The font and every
// control follow; the window goes where Windows suggests (a place that keeps it from bouncing
// between two screens) with the client area of the new DPI, the size it gave for
// WM_GETDPISCALEDSIZE. Without a suggestion it keeps its top-left corner.
void OnDpiChanged(Form1& form, int dpi, const RECT* suggested) {
  // When no font can be made for the new DPI, the controls and the window's size stay as they are.
  form.Controls.ChangeDpi(dpi);
  if (suggested != nullptr) {
    const POINT at{suggested->left, suggested->top};
    PlaceWindow(form, &at);
  } else {
    PlaceWindow(form, nullptr);
  }
  RedrawWindow(form.Window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The status line's, or which of the tracker's timers woke: its identity comes back from the id it
// went out with.
void OnTimer(Form1& form, UINT_PTR id) {
  if (id == kStatusTimerId) {
    RefreshStatusLine(form);
  } else if (const std::optional<TimerId> timer = form.Shell->Woken(id)) {
    form.Runtime->TimerDue(*timer);
  }
}

// False for every command the window leaves to the system.
bool OnSysCommand(Form1& form, WPARAM command) {
  if ((command & 0xFFF0) != kSysClipboardRoad) {
    return false;
  }
  ClipboardRoadClick(form);
  return true;
}

void OnCommand(Form1& form, int id, int code) {
  if (!form.Runtime) {
    return;  // a control still being made: a field holds its default, as the tracker's template
  }
  switch (id) {
    case kComboBox1:
      if (code == CBN_SELCHANGE) {
        ComboBox1Change(
            form, static_cast<int>(SendMessageA(form.Controls.Of(kComboBox1), CB_GETCURSEL, 0, 0)));
      } else if (code == CBN_EDITCHANGE) {
        // Typed text is no item: minus one leaves the chat command as it is.
        ComboBox1Change(form, -1);
      }
      break;
    case kEdit1:
    case kEdit2:
    case kEdit3:
    case kEdit4:
    case kEdit5:
    case kEdit6:
    case kEdit7:
    case kEdit8:
      if (code == EN_CHANGE) {
        TemplateFieldChange(form, static_cast<std::size_t>(FindControl(id)->templateIndex));
      }
      break;
    case kXiButton1:
      // An owner-drawn button reports a quick second click as a double click.
      if (code == BN_CLICKED || code == BN_DOUBLECLICKED) {
        XiButton1Click(form);
      }
      break;
    default:
      break;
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
  Form1* form = FormOf(window);
  if (form == nullptr) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_CREATE:
      return OnCreate(*form);
    case WM_TIMER:
      OnTimer(*form, wParam);
      return 0;
    case kMsgConsoleEvents:
      Memo2Change(*form, ConsoleReader::Received(lParam));
      return 0;
    case kMsgConsoleSight:
      ConsoleSeen(*form, wParam);
      return 0;
    case WM_SYSCOMMAND:
      if (OnSysCommand(*form, wParam)) {
        return 0;
      }
      break;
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
      *reinterpret_cast<SIZE*>(lParam) = FrameSizeAt(static_cast<int>(wParam));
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
      OnDestroy(*form);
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
  const SIZE frame = FrameSizeAt(dpi);
  const std::string caption(kForm1.caption);
  return CreateWindowExA(kFormExStyle, kForm1Class, caption.c_str(), kFormStyle, at.x, at.y,
                         frame.cx, frame.cy, nullptr, nullptr, instance, nullptr);
}

}  // namespace boom::ui
