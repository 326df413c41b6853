// The main window's layout as data: the window's properties and one table of its controls. The
// window is created from this table and the tests read the same table, so every position, text
// and colour is written once. Portable: no Windows header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace boom::ui {

// Control ids, which are also the creation order (and so the z-order and the Tab order).
// kForm stands for the main window itself as a parent.
enum ControlId : int {
  kForm = 0,
  kComboBox1 = 101,
  kGroupBox1,
  kEdit8,
  kGroupBox2,
  kEdit7,
  kEdit1,
  kEdit2,
  kEdit3,
  kEdit4,
  kEdit5,
  kEdit6,
  kLabel1,
  kLabel2,
  kLabel3,
  kLabel4,
  kLabel5,
  kLabel6,
  kLabel7,
  kXiButton1,
  kStatusBar1,
  kStaticText1,
};
inline constexpr int kFirstControlId = kComboBox1;
inline constexpr int kLastControlId = kStaticText1;

// A label is fitted to its fixed text; a static text keeps its row's size, for a text that
// changes (the status line's, runtime/status_text.h).
enum class ControlKind { kComboBox, kGroupBox, kLabel, kEdit, kXiButton, kStatusBar, kStaticText };

// System colour indexes, with the values of the Windows COLOR_* constants they stand for.
enum class SysColour : int {
  kDesktop = 1,     // COLOR_BACKGROUND
  kWindow = 5,      // COLOR_WINDOW
  kMenuText = 7,    // COLOR_MENUTEXT
  kBtnShadow = 16,  // COLOR_BTNSHADOW
};

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

// From the hexadecimal RRGGBB in which the colours are usually written.
constexpr Rgb FromHex(std::uint32_t rrggbb) {
  return {static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
          static_cast<std::uint8_t>(rrggbb)};
}

// A control's colour: the class's own (Default), a system colour or a fixed one.
struct Colour {
  enum class Source { kDefault, kSystem, kFixed };
  Source source = Source::kDefault;
  SysColour system = SysColour::kWindow;
  Rgb fixed{};

  static constexpr Colour Of(SysColour c) { return {Source::kSystem, c, {}}; }
  static constexpr Colour Of(Rgb c) { return {Source::kFixed, SysColour::kWindow, c}; }
  friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Rgb kSkyBlue{166, 202, 240};
inline constexpr Rgb kNavy{0, 0, 128};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr int kNoTemplate = -1;

struct ControlRow {
  ControlId id;
  std::string_view name;
  ControlKind kind;
  ControlId parent;
  // Relative to the parent's client area. A label's width and height are fitted to its text
  // when the window is created.
  Rect rect;
  std::string_view text;
  // For an edit field: the template it shows, whose default is its initial text.
  int templateIndex = kNoTemplate;
  Colour textColour{};
  Colour background{};
  bool tabStop = false;
};

struct FormProperties {
  std::string_view caption;
  int left;
  int top;
  int clientWidth;
  int clientHeight;
  std::string_view fontFace;
  int fontPoints;
  // The font's character height in pixels at 96 dots per inch, as CreateFont takes it.
  int fontHeightPx;
  Colour background;
};

inline constexpr FormProperties kForm1{
    "Boomcount", 381, 188, 249, 340, "MS Sans Serif", 8, -11, Colour::Of(SysColour::kDesktop)};

// Every control of Form1, in creation order.
std::span<const ControlRow> Controls();

// The control with this id; nullptr for kForm or an unknown id.
const ControlRow* FindControl(int id);

// The selector's items in item-index order: the channel labels.
std::vector<std::string_view> ComboBox1Items();
// The selector's initial text, with no item selected: the label of the start-up channel.
std::string_view ComboBox1Text();

// Who made the tool, shown in the status bar and as its hint.
inline constexpr std::string_view kContactAddress = "boom@example.org";
std::string CreditLine();
// What a click on the status bar opens.
std::string MailLink();

}  // namespace boom::ui
