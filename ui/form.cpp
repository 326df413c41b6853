#include "ui/form.h"

#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console_reader.h"
#include "console/effect_runner.h"
#include "console/system_code_page.h"
#include "console/window_text.h"
#include "settings/settings_store.h"
#include "timers/win_timer.h"
#include "tracker/phrases.h"
#include "tracker/templates.h"
#include "tracker/tracker.h"
#include "ui/layout.h"
#include "ui/message_boxes.h"
#include "ui/paint.h"

namespace boom::ui {
namespace {

static_assert(static_cast<int>(SysColour::kDesktop) == COLOR_BACKGROUND);
static_assert(static_cast<int>(SysColour::kWindow) == COLOR_WINDOW);
static_assert(static_cast<int>(SysColour::kMenuText) == COLOR_MENUTEXT);
static_assert(static_cast<int>(SysColour::kBtnShadow) == COLOR_BTNSHADOW);

// The tracker's timers: Dynamit1, Dynamit2 and the send pacer's, from this id on.
constexpr UINT_PTR kFirstTimerId = 1;

// The reading thread posts what it found in the console's output with this; lParam owns it.
constexpr UINT kMsgConsoleEvents = WM_APP + 1;

constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;
// Room for the four items when the selector drops down.
constexpr int kComboBox1ListHeight = 100;

// Everything the window owns. Made at WM_NCCREATE, reached through GWLP_USERDATA, destroyed at
// WM_NCDESTROY.
struct Form1 {
  explicit Form1(HWND window) : Window(window) {}
  ~Form1() {
    for (HBRUSH brush : OwnBrushes) {
      DeleteObject(brush);
    }
    if (Font != nullptr) {
      DeleteObject(Font);
    }
  }
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  HWND Of(int id) const {
    return id < kFirstControlId || id > kLastControlId
               ? nullptr
               : Controls[static_cast<std::size_t>(id - kFirstControlId)];
  }
  HBRUSH BackgroundOf(int id) const {
    return id < kFirstControlId || id > kLastControlId
               ? nullptr
               : Backgrounds[static_cast<std::size_t>(id - kFirstControlId)];
  }
  int IdOf(HWND control) const {
    for (int id = kFirstControlId; id <= kLastControlId; ++id) {
      if (Of(id) == control) {
        return id;
      }
    }
    return kForm;
  }

  HWND Window;
  HFONT Font = nullptr;
  std::vector<HWND> Controls = std::vector<HWND>(kLastControlId - kFirstControlId + 1);
  std::vector<HBRUSH> Backgrounds = std::vector<HBRUSH>(kLastControlId - kFirstControlId + 1);
  std::vector<HBRUSH> OwnBrushes;
  HWND TemplateFields[kTemplateCount] = {};
  // The selector's own edit field and drop-down list, which ask for its colours.
  HWND ComboEdit = nullptr;
  HWND ComboList = nullptr;
  HWND Tooltip = nullptr;
  HWND FocusWhenDeactivated = nullptr;
  bool ButtonHot = false;

  // The decisions, made on this thread alone, and what carries them out: the tracker's timers on
  // this thread, and the typing thread, which alone types into the console.
  Tracker tracker;
  std::unique_ptr<EffectRunner> Runner;
  // The reading thread, which alone reads the console's output and posts what it found. Made with
  // the window and ended before it goes, as the typing thread is: those two wait on other
  // programs so that this thread never does.
  std::unique_ptr<ConsoleReader> Reader;
  // Whether the player chose the clipboard road in the system menu; never stored.
  bool ThroughTheClipboard = false;
  // The template list on its way between the file and the fields.
  TemplateSet Memo = DefaultTemplates();
  SettingsPaths Paths;
  MessageBoxes Boxes{Window};
};

Form1* FormOf(HWND window) {
  return reinterpret_cast<Form1*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Child controls of the frames report to the frame; the frame passes what the form handles on.
LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR ref) {
  auto& form = *reinterpret_cast<Form1*>(ref);
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      return SendMessageA(form.Window, message, wParam, lParam);
    case WM_NCHITTEST:
      // A group box is transparent to the mouse; as a container it takes the hit itself.
      return HTCLIENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      const ControlRow* row = FindControl(form.IdOf(frame));
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(frame, &ps);
      PaintFlatFrame(frame, dc, form.Font, Resolve(row->textColour, GetSysColor(COLOR_BTNTEXT)),
                     Resolve(row->background, GetSysColor(COLOR_BACKGROUND)));
      EndPaint(frame, &ps);
      return 0;
    }
    default:
      return DefSubclassProc(frame, message, wParam, lParam);
  }
}

LRESULT CALLBACK FlatEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR) {
  if (message == WM_NCPAINT) {
    const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    PaintFlatBorder(edit);
    return result;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

LRESULT CALLBACK XiButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR ref) {
  auto& form = *reinterpret_cast<Form1*>(ref);
  switch (message) {
    case WM_MOUSEMOVE:
      if (!form.ButtonHot) {
        form.ButtonHot = true;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, button, 0};
        TrackMouseEvent(&track);
        InvalidateRect(button, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      form.ButtonHot = false;
      InvalidateRect(button, nullptr, FALSE);
      break;
    case WM_ERASEBKGND:
      // The face covers the whole button.
      return 1;
    default:
      break;
  }
  return DefSubclassProc(button, message, wParam, lParam);
}

LRESULT CALLBACK StatusBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR) {
  if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  return DefSubclassProc(bar, message, wParam, lParam);
}

struct ClassAndStyle {
  const char* windowClass;
  DWORD style;
  DWORD exStyle;
};

ClassAndStyle StyleOf(const ControlRow& row) {
  DWORD style = WS_CHILD | WS_VISIBLE | (row.tabStop ? WS_TABSTOP : 0);
  switch (row.kind) {
    case ControlKind::kComboBox:
      return {WC_COMBOBOXA, style | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0};
    case ControlKind::kGroupBox:
      // Tab and the dialog keys reach the edits inside the frame.
      return {WC_BUTTONA, style | BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT};
    case ControlKind::kLabel:
      return {WC_STATICA, style | SS_LEFT | SS_NOPREFIX, 0};
    case ControlKind::kEdit:
      return {WC_EDITA, style | ES_AUTOHSCROLL | WS_BORDER, 0};
    case ControlKind::kXiButton:
      return {WC_BUTTONA, style | BS_OWNERDRAW, 0};
    case ControlKind::kStatusBar:
      return {STATUSCLASSNAMEA, style | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0};
  }
  return {WC_STATICA, style, 0};
}

SIZE TextExtent(HWND window, HFONT font, std::string_view text) {
  SIZE size{};
  const HDC dc = GetDC(window);
  const HGDIOBJ old = SelectObject(dc, font);
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return size;
}

// The selector's height is its edit field's, which follows the item height: set it so that the
// closed selector has the height of the layout.
void FitComboBoxHeight(HWND combo, int wanted) {
  RECT r;
  GetWindowRect(combo, &r);
  const int have = r.bottom - r.top;
  if (have == wanted) {
    return;
  }
  const LRESULT item = SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  if (item == CB_ERR) {
    return;
  }
  SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
               static_cast<LPARAM>(item + wanted - have));
}

void SetUpComboBox1(Form1& form, HWND combo, const ControlRow& row) {
  for (std::string_view item : ComboBox1Items()) {
    const std::string text(item);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // The initial text is typed in, not picked: no item is selected.
  const std::string initial(ComboBox1Text());
  SetWindowTextA(combo, initial.c_str());
  FitComboBoxHeight(combo, row.rect.height);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  if (GetComboBoxInfo(combo, &info)) {
    form.ComboEdit = info.hwndItem;
    form.ComboList = info.hwndList;
  }
}

void SetUpStatusBar1(Form1& form, HWND bar, const ControlRow& row) {
  // Under visual styles the bar would ignore its background colour.
  SetWindowTheme(bar, L" ", L" ");
  SendMessageA(bar, SB_SIMPLE, TRUE, 0);
  SendMessageA(bar, SB_SETBKCOLOR, 0, static_cast<LPARAM>(Resolve(row.background, CLR_DEFAULT)));
  const std::string credit = CreditLine();
  SendMessageA(bar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(credit.c_str()));
  // The same line as the window text, so that WM_GETTEXT (as from other programs) reads it.
  SetWindowTextA(bar, credit.c_str());
  SetWindowSubclass(bar, StatusBarProc, 0, 0);

  form.Tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, form.Window, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
  if (form.Tooltip == nullptr) {
    return;  // the hint is a nicety; the bar works without it
  }
  TOOLINFOA tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = form.Window;
  tool.uId = reinterpret_cast<UINT_PTR>(bar);
  tool.lpszText = const_cast<char*>(credit.c_str());
  SendMessageA(form.Tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

bool CreateControls(Form1& form) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  for (const ControlRow& row : Controls()) {
    const HWND parent = row.parent == kForm ? form.Window : form.Of(row.parent);
    const ClassAndStyle cs = StyleOf(row);
    std::string text(row.text);
    if (row.templateIndex != kNoTemplate) {
      text = DefaultTemplates()[static_cast<std::size_t>(row.templateIndex)];
    }
    int width = row.rect.width;
    int height = row.rect.height;
    if (row.kind == ControlKind::kLabel) {
      const SIZE fitted = TextExtent(parent, form.Font, text);
      width = fitted.cx;
      height = fitted.cy;
    } else if (row.kind == ControlKind::kComboBox) {
      height += kComboBox1ListHeight;
    }
    const HWND control = CreateWindowExA(
        cs.exStyle, cs.windowClass, text.c_str(), cs.style, row.rect.left, row.rect.top, width,
        height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, nullptr);
    if (control == nullptr) {
      return false;
    }
    form.Controls[static_cast<std::size_t>(row.id - kFirstControlId)] = control;
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(form.Font), FALSE);

    if (row.background.source == Colour::Source::kFixed) {
      const HBRUSH brush = CreateSolidBrush(ToColorRef(row.background.fixed));
      form.OwnBrushes.push_back(brush);
      form.Backgrounds[static_cast<std::size_t>(row.id - kFirstControlId)] = brush;
    } else if (row.background.source == Colour::Source::kSystem) {
      form.Backgrounds[static_cast<std::size_t>(row.id - kFirstControlId)] =
          GetSysColorBrush(static_cast<int>(row.background.system));
    }

    switch (row.kind) {
      case ControlKind::kComboBox:
        SetUpComboBox1(form, control, row);
        break;
      case ControlKind::kGroupBox:
        SetWindowSubclass(control, FrameProc, 0, reinterpret_cast<DWORD_PTR>(&form));
        break;
      case ControlKind::kEdit:
        form.TemplateFields[row.templateIndex] = control;
        SetWindowSubclass(control, FlatEditProc, 0, 0);
        break;
      case ControlKind::kXiButton:
        SetWindowSubclass(control, XiButtonProc, 0, reinterpret_cast<DWORD_PTR>(&form));
        break;
      case ControlKind::kStatusBar:
        SetUpStatusBar1(form, control, row);
        break;
      case ControlKind::kLabel:
        break;
    }
  }
  return true;
}

void Carry(Form1& form, const Effects& effects) {
  form.Runner->Carry(effects);
}

// The tracker's templates are the fields' texts, pushed in whenever a field changes, so that an
// edit counts for the next announcement at once, saved or not.
void TemplateFieldChange(Form1& form, std::size_t index) {
  if (form.TemplateFields[index] == nullptr) {
    return;  // still being made: it holds its default, as the tracker's template does
  }
  Carry(form,
        form.tracker.SetTemplate(MonotonicMs(), index, WindowText(form.TemplateFields[index])));
}

void FormCreate(Form1& form) {
  CreateSettingsDirectory(form.Paths);
  // The chat command, and the launch line before the templates are read.
  Carry(form, form.tracker.StartUp(MonotonicMs()));
  if (!LoadOrCreateTemplates(form.Paths, form.Memo, form.Boxes)) {
    // The error box was shown; the fields keep their default texts.
    return;
  }
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    SetWindowTextA(form.TemplateFields[i], form.Memo[i].c_str());
    TemplateFieldChange(form, i);
  }
}

void ComboBox1Change(Form1& form, int itemIndex) {
  Carry(form, form.tracker.SelectChannel(MonotonicMs(), itemIndex));
}

void XiButton1Click(Form1& form) {
  TemplateSet fields;
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    fields[i] = WindowText(form.TemplateFields[i]);
  }
  SaveTemplates(form.Paths, fields, form.Memo, form.Boxes);
}

// What the console printed counts from when it printed it, not from when the reading thread got
// round to it: the countdown keeps to the console's print.
void Memo2Change(Form1& form, std::unique_ptr<ReadText> read) {
  Carry(form, form.tracker.Memo2Change(read->printedMs, std::move(read->events)));
}

// The player's switch between reading the console in place and through the clipboard: shown as
// a check mark in the system menu, unchecked at every start.
void ClipboardRoadClick(Form1& form) {
  form.ThroughTheClipboard = !form.ThroughTheClipboard;
  CheckMenuItem(GetSystemMenu(form.Window, FALSE), kSysClipboardRoad,
                MF_BYCOMMAND | (form.ThroughTheClipboard ? MF_CHECKED : MF_UNCHECKED));
  form.Reader->UseRoad(form.ThroughTheClipboard ? Road::kClipboard : Road::kInPlace);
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

LRESULT OnCreate(Form1& form) {
  form.Font = CreateFontA(kForm1.fontHeightPx, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, std::string(kForm1.fontFace).c_str());
  if (form.Font == nullptr || !CreateControls(form)) {
    return -1;
  }
  AddClipboardRoadItem(form);
  form.Runner = std::make_unique<EffectRunner>(form.Window, kFirstTimerId);
  // Before the start-up sequence, whose error box may wait on the player: what the console holds
  // now is history, and what it prints meanwhile is posted, and handled once this thread pumps
  // messages, after the tracker's start-up.
  form.Reader = std::make_unique<ConsoleReader>(form.Window, kMsgConsoleEvents,
                                                BuildPhrases(ToSystemCodePage));
  FormCreate(form);
  return 0;
}

// The threads end before the window: nothing reaches a window that is gone, and what the
// reading thread posted but this one did not take is freed.
void OnDestroy(Form1& form) {
  form.Reader.reset();
  form.Runner.reset();
  MSG pending;
  while (PeekMessageA(&pending, form.Window, kMsgConsoleEvents, kMsgConsoleEvents, PM_REMOVE)) {
    ConsoleReader::Received(pending.lParam);
  }
}

// A wake that comes after the window's thread was held up past a due time (a slow disk in Save)
// stands for every due time it passed; the tracker counts them, so that later announcements stay
// on time.
void OnTimer(Form1& form, UINT_PTR id) {
  if (const std::optional<TimerId> timer = form.Runner->Woken(id)) {
    Carry(form, form.tracker.TimerDue(MonotonicMs(), *timer));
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
  switch (id) {
    case kComboBox1:
      if (code == CBN_SELCHANGE) {
        ComboBox1Change(form,
                        static_cast<int>(SendMessageA(form.Of(kComboBox1), CB_GETCURSEL, 0, 0)));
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
  if (header.hwndFrom == form.Of(kStatusBar1) && header.code == NM_CLICK) {
    StatusBar1Click(form);
  }
  return 0;
}

LRESULT OnCtlColor(Form1& form, HDC dc, HWND control) {
  int id = form.IdOf(control);
  if (control == form.ComboEdit || control == form.ComboList) {
    id = kComboBox1;
  }
  const ControlRow* row = FindControl(id);
  const HBRUSH background = form.BackgroundOf(id);
  if (row == nullptr || background == nullptr) {
    return 0;  // the class's own colours
  }
  SetTextColor(dc, Resolve(row->textColour, GetSysColor(COLOR_WINDOWTEXT)));
  if (row->kind == ControlKind::kLabel) {
    SetBkMode(dc, TRANSPARENT);
  }
  SetBkColor(dc, Resolve(row->background, GetSysColor(COLOR_WINDOW)));
  return reinterpret_cast<LRESULT>(background);
}

// Wine's IsDialogMessage moves the focus for Tab by sending WM_NEXTDLGCTL, which only a dialog's
// own procedure answers; Windows moves it itself. Answered here the way a dialog does.
void OnNextDlgCtl(Form1& form, WPARAM wParam, LPARAM lParam) {
  const HWND next = LOWORD(lParam) != 0
                        ? reinterpret_cast<HWND>(wParam)
                        : GetNextDlgTabItem(form.Window, GetFocus(), wParam != 0 ? TRUE : FALSE);
  if (next == nullptr) {
    return;
  }
  SetFocus(next);
  // Tabbing into a field selects its whole text, ready to be typed over.
  if ((SendMessageA(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
    SendMessageA(next, EM_SETSEL, 0, -1);
  }
}

void OnActivate(Form1& form, WPARAM wParam) {
  // Keep the focus where it was when the user comes back to the window.
  if (LOWORD(wParam) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    if (focus != nullptr && IsChild(form.Window, focus)) {
      form.FocusWhenDeactivated = focus;
    }
    return;
  }
  const HWND target = form.FocusWhenDeactivated != nullptr && IsWindow(form.FocusWhenDeactivated)
                          ? form.FocusWhenDeactivated
                          : form.Of(kComboBox1);
  SetFocus(target);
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
      if (wParam == kXiButton1) {
        PaintXiButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), form->ButtonHot,
                      form->Font);
        return TRUE;
      }
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
      if (const LRESULT brush =
              OnCtlColor(*form, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam))) {
        return brush;
      }
      break;
    case DM_GETDEFID:
      // Enter on the focused Save button clicks it, as on any push button; IsDialogMessage
      // asks the window which button Enter belongs to.
      if (GetFocus() == form->Of(kXiButton1)) {
        return MAKELRESULT(kXiButton1, DC_HASDEFID);
      }
      return 0;
    case WM_NEXTDLGCTL:
      OnNextDlgCtl(*form, wParam, lParam);
      return 0;
    case WM_ACTIVATE:
      OnActivate(*form, wParam);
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
  RECT frame{0, 0, kForm1.clientWidth, kForm1.clientHeight};
  AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
  const std::string caption(kForm1.caption);
  return CreateWindowExA(kFormExStyle, kForm1Class, caption.c_str(), kFormStyle, kForm1.left,
                         kForm1.top, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                         nullptr, instance, nullptr);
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
