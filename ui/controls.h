// The window's controls and their looks: made from the layout table, with the flat frames and
// edit borders, the gradient Save button and its hot state, the selector's colours, and the status
// bar with its tooltip, all at the window's DPI. The frames relay what their children report to the
// window, whose procedure hands the colour and drawing questions back here.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tracker/templates.h"
#include "ui/layout.h"

namespace boom::ui {

class FormControls {
 public:
  FormControls() = default;
  // The font and the brushes made for the controls; the controls themselves go with the window.
  ~FormControls();
  FormControls(const FormControls&) = delete;
  FormControls& operator=(const FormControls&) = delete;

  // Makes every control of the layout on `form`, in the layout's font, laid out for `dpi`. False
  // when the font or a control could not be made.
  bool Create(HWND form, int dpi);
  // Lays every control out again for `dpi`, in the font of that DPI. False when that font could
  // not be made: the controls then keep the DPI they had.
  bool ChangeDpi(int dpi);
  // The DPI the controls are laid out for.
  int Dpi() const { return dpi_; }

  // The control of a layout id; nullptr for kForm, an unknown id, or one not made yet.
  HWND Of(int id) const;
  // The template field of `index` (Edit1 to Edit8); nullptr until it is made.
  HWND TemplateField(std::size_t index) const { return templateFields_[index]; }
  // What the template field of `index` holds, and what every one does.
  std::string TemplateText(std::size_t index) const;
  TemplateSet TemplateTexts() const;

  // WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC and WM_CTLCOLORLISTBOX for `control`: the colours of its
  // row set on `dc` and its background brush returned; 0 leaves it the class's own colours.
  LRESULT CtlColor(HDC dc, HWND control) const;
  // WM_DRAWITEM: true when `item` was the Save button's, which is then drawn.
  bool DrawItem(const DRAWITEMSTRUCT& item) const;

 private:
  static LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR ref);
  static LRESULT CALLBACK XiButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR ref);

  int IdOf(HWND control) const;
  HBRUSH BackgroundOf(int id) const;
  // Where the control of `row` goes at the controls' DPI, holding `text`, in its parent `parent`.
  Rect PlaceOf(const ControlRow& row, HWND parent, std::string_view text) const;
  void SetUpComboBox1(HWND combo, const ControlRow& row);
  void SetUpStatusBar1(HWND bar, const ControlRow& row);

  HWND form_ = nullptr;
  int dpi_ = 0;
  HFONT font_ = nullptr;
  // By layout id, from kFirstControlId on.
  std::vector<HWND> controls_ = std::vector<HWND>(kLastControlId - kFirstControlId + 1);
  std::vector<HBRUSH> backgrounds_ = std::vector<HBRUSH>(kLastControlId - kFirstControlId + 1);
  std::vector<HBRUSH> ownBrushes_;
  std::array<HWND, kTemplateCount> templateFields_{};
  // The selector's own edit field and drop-down list, which ask for its colours.
  HWND comboEdit_ = nullptr;
  HWND comboList_ = nullptr;
  HWND tooltip_ = nullptr;
  // While the mouse is over the Save button.
  bool buttonHot_ = false;
};

}  // namespace boom::ui
