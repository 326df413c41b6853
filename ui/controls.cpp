#include "ui/controls.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <string>
#include <string_view>
#include <utility>

#include "console/window_text.h"
#include "ui/dpi.h"
#include "ui/paint.h"

namespace boom::ui {

namespace {

static_assert(static_cast<int>(SysColour::kDesktop) == COLOR_BACKGROUND);
static_assert(static_cast<int>(SysColour::kWindow) == COLOR_WINDOW);
static_assert(static_cast<int>(SysColour::kMenuText) == COLOR_MENUTEXT);
static_assert(static_cast<int>(SysColour::kBtnShadow) == COLOR_BTNSHADOW);

// Room for the four items when the selector drops down, at 96 DPI.
constexpr int kComboBox1ListHeight = 100;

LRESULT CALLBACK FlatEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR) {
  if (message == WM_NCPAINT) {
    const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    PaintFlatBorder(edit);
    return result;
  }
  return DefSubclassProc(edit, message, wParam, lParam);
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
    case ControlKind::kStaticText:
      // A text too long for the line is cut at its end, never wrapped out of sight.
      return {WC_STATICA, style | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
    case ControlKind::kEdit:
      return {WC_EDITA, style | ES_AUTOHSCROLL | WS_BORDER, 0};
    case ControlKind::kXiButton:
      return {WC_BUTTONA, style | BS_OWNERDRAW, 0};
    case ControlKind::kStatusBar:
      return {STATUSCLASSNAMEA, style | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0};
  }
  return {WC_STATICA, style, 0};
}

HFONT MakeFont(int dpi) {
  return CreateFontA(ScaledFontHeight(dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, std::string(kForm1.fontFace).c_str());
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

int HeightOf(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r.bottom - r.top;
}

// The selector's height is its edit field's, which follows the item height: set it so that the
// closed selector has the height of the layout. Wine 8 makes the field 2 pixels taller than the
// item height asked for and then reports the taller one, so each step corrects the height asked
// for, not the one reported: the second step is exact there, the first on Windows.
void FitComboBoxHeight(HWND combo, int wanted) {
  LRESULT item = SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  if (item == CB_ERR) {
    return;
  }
  constexpr int kSteps = 3;
  for (int step = 0; step < kSteps; ++step) {
    const int have = HeightOf(combo);
    if (have == wanted) {
      return;
    }
    item += wanted - have;
    SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item);
  }
}

}  // namespace

FormControls::~FormControls() {
  for (HBRUSH brush : ownBrushes_) {
    DeleteObject(brush);
  }
  if (font_ != nullptr) {
    DeleteObject(font_);
  }
}

HWND FormControls::Of(int id) const {
  return id < kFirstControlId || id > kLastControlId
             ? nullptr
             : controls_[static_cast<std::size_t>(id - kFirstControlId)];
}

HBRUSH FormControls::BackgroundOf(int id) const {
  return id < kFirstControlId || id > kLastControlId
             ? nullptr
             : backgrounds_[static_cast<std::size_t>(id - kFirstControlId)];
}

int FormControls::IdOf(HWND control) const {
  for (int id = kFirstControlId; id <= kLastControlId; ++id) {
    if (Of(id) == control) {
      return id;
    }
  }
  return kForm;
}

// Child controls of the frames report to the frame; the frame passes what the form handles on.
LRESULT CALLBACK FormControls::FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR ref) {
  const auto& controls = *reinterpret_cast<const FormControls*>(ref);
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      return SendMessageA(controls.form_, message, wParam, lParam);
    case WM_NCHITTEST:
      // A group box is transparent to the mouse; as a container it takes the hit itself.
      return HTCLIENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      const ControlRow* row = FindControl(controls.IdOf(frame));
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(frame, &ps);
      PaintFlatFrame(frame, dc, controls.font_,
                     Resolve(row->textColour, GetSysColor(COLOR_BTNTEXT)),
                     Resolve(row->background, GetSysColor(COLOR_BACKGROUND)), controls.dpi_);
      EndPaint(frame, &ps);
      return 0;
    }
    default:
      return DefSubclassProc(frame, message, wParam, lParam);
  }
}

LRESULT CALLBACK FormControls::XiButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR ref) {
  auto& controls = *reinterpret_cast<FormControls*>(ref);
  switch (message) {
    case WM_MOUSEMOVE:
      if (!controls.buttonHot_) {
        controls.buttonHot_ = true;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, button, 0};
        TrackMouseEvent(&track);
        InvalidateRect(button, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      controls.buttonHot_ = false;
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

void FormControls::SetUpComboBox1(HWND combo, const ControlRow& row) {
  for (std::string_view item : ComboBox1Items()) {
    const std::string text(item);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // The initial text is typed in, not picked: no item is selected.
  const std::string initial(ComboBox1Text());
  SetWindowTextA(combo, initial.c_str());
  FitComboBoxHeight(combo, ScaledRect(row, dpi_).height);
  COMBOBOXINFO info{};
  info.cbSize = sizeof(info);
  if (GetComboBoxInfo(combo, &info)) {
    comboEdit_ = info.hwndItem;
    comboList_ = info.hwndList;
  }
}

void FormControls::SetUpStatusBar1(HWND bar, const ControlRow& row) {
  // Under visual styles the bar would ignore its background colour.
  SetWindowTheme(bar, L" ", L" ");
  SendMessageA(bar, SB_SIMPLE, TRUE, 0);
  SendMessageA(bar, SB_SETBKCOLOR, 0, static_cast<LPARAM>(Resolve(row.background, CLR_DEFAULT)));
  const std::string credit = CreditLine();
  SendMessageA(bar, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(credit.c_str()));
  // The same line as the window text, so that WM_GETTEXT (as from other programs) reads it.
  SetWindowTextA(bar, credit.c_str());
  SetWindowSubclass(bar, StatusBarProc, 0, 0);

  tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, form_, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  if (tooltip_ == nullptr) {
    return;  // the hint is a nicety; the bar works without it
  }
  TOOLINFOA tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = form_;
  tool.uId = reinterpret_cast<UINT_PTR>(bar);
  tool.lpszText = const_cast<char*>(credit.c_str());
  SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

Rect FormControls::PlaceOf(const ControlRow& row, HWND parent, std::string_view text) const {
  Rect place = ScaledRect(row, dpi_);
  if (row.kind == ControlKind::kLabel) {
    const SIZE fitted = TextExtent(parent, font_, text);
    place.width = fitted.cx;
    place.height = fitted.cy;
  } else if (row.kind == ControlKind::kComboBox) {
    place.height += ScaleToDpi(kComboBox1ListHeight, dpi_);
  }
  return place;
}

bool FormControls::Create(HWND form, int dpi) {
  form_ = form;
  dpi_ = dpi;
  font_ = MakeFont(dpi_);
  if (font_ == nullptr) {
    return false;
  }
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  for (const ControlRow& row : Controls()) {
    const HWND parent = row.parent == kForm ? form_ : Of(row.parent);
    const ClassAndStyle cs = StyleOf(row);
    std::string text(row.text);
    if (row.templateIndex != kNoTemplate) {
      text = DefaultTemplates()[static_cast<std::size_t>(row.templateIndex)];
    }
    const Rect place = PlaceOf(row, parent, text);
    const HWND control =
        CreateWindowExA(cs.exStyle, cs.windowClass, text.c_str(), cs.style, place.left, place.top,
                        place.width, place.height, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance, nullptr);
    if (control == nullptr) {
      return false;
    }
    controls_[static_cast<std::size_t>(row.id - kFirstControlId)] = control;
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);

    if (row.background.source == Colour::Source::kFixed) {
      const HBRUSH brush = CreateSolidBrush(ToColorRef(row.background.fixed));
      ownBrushes_.push_back(brush);
      backgrounds_[static_cast<std::size_t>(row.id - kFirstControlId)] = brush;
    } else if (row.background.source == Colour::Source::kSystem) {
      backgrounds_[static_cast<std::size_t>(row.id - kFirstControlId)] =
          GetSysColorBrush(static_cast<int>(row.background.system));
    }

    switch (row.kind) {
      case ControlKind::kComboBox:
        SetUpComboBox1(control, row);
        break;
      case ControlKind::kGroupBox:
        SetWindowSubclass(control, FrameProc, 0, reinterpret_cast<DWORD_PTR>(this));
        break;
      case ControlKind::kEdit:
        templateFields_[static_cast<std::size_t>(row.templateIndex)] = control;
        SetWindowSubclass(control, FlatEditProc, 0, 0);
        break;
      case ControlKind::kXiButton:
        SetWindowSubclass(control, XiButtonProc, 0, reinterpret_cast<DWORD_PTR>(this));
        break;
      case ControlKind::kStatusBar:
        SetUpStatusBar1(control, row);
        break;
      case ControlKind::kLabel:
      case ControlKind::kStaticText:
        break;
    }
  }
  return true;
}

bool FormControls::ChangeDpi(int dpi) {
  const HFONT font = MakeFont(dpi);
  if (font == nullptr) {
    return false;
  }
  const HFONT old = std::exchange(font_, font);
  dpi_ = dpi;
  for (const ControlRow& row : Controls()) {
    const HWND control = Of(row.id);
    // The font first: a label is fitted to its text in it, and the selector's height follows it.
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    const Rect place = PlaceOf(row, GetParent(control), WindowText(control));
    SetWindowPos(control, nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (row.kind == ControlKind::kComboBox) {
      FitComboBoxHeight(control, ScaledRect(row, dpi_).height);
    }
  }
  DeleteObject(old);
  return true;
}

std::string FormControls::TemplateText(std::size_t index) const {
  return WindowText(templateFields_[index]);
}

TemplateSet FormControls::TemplateTexts() const {
  TemplateSet texts;
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    texts[i] = TemplateText(i);
  }
  return texts;
}

LRESULT FormControls::CtlColor(HDC dc, HWND control) const {
  int id = IdOf(control);
  if (control == comboEdit_ || control == comboList_) {
    id = kComboBox1;
  }
  const ControlRow* row = FindControl(id);
  const HBRUSH background = BackgroundOf(id);
  if (row == nullptr || background == nullptr) {
    return 0;  // the class's own colours
  }
  SetTextColor(dc, Resolve(row->textColour, GetSysColor(COLOR_WINDOWTEXT)));
  if (row->kind == ControlKind::kLabel || row->kind == ControlKind::kStaticText) {
    SetBkMode(dc, TRANSPARENT);
  }
  SetBkColor(dc, Resolve(row->background, GetSysColor(COLOR_WINDOW)));
  return reinterpret_cast<LRESULT>(background);
}

bool FormControls::DrawItem(const DRAWITEMSTRUCT& item) const {
  if (item.CtlID != kXiButton1) {
    return false;
  }
  PaintXiButton(item, buttonHot_, font_, dpi_);
  return true;
}

}  // namespace boom::ui
