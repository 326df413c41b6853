#include "ui/layout.h"

#include <algorithm>

#include "tracker/templates.h"

namespace boom::ui {
namespace {

constexpr Colour kFrameText = Colour::Of(SysColour::kWindow);
constexpr Colour kDesktop = Colour::Of(SysColour::kDesktop);
constexpr Colour kNavyBack = Colour::Of(kNavy);

constexpr ControlRow Edit(ControlId id, std::string_view name, ControlId parent, Rect rect,
                          std::size_t templateIndex) {
  return {id,
          name,
          ControlKind::kEdit,
          parent,
          rect,
          {},
          static_cast<int>(templateIndex),
          kFrameText,
          kNavyBack,
          true};
}

constexpr ControlRow Label(ControlId id, std::string_view name, int top, std::string_view text) {
  return {id,   name,        ControlKind::kLabel, kGroupBox2, {5, top, 0, 0},
          text, kNoTemplate, kFrameText,          kDesktop};
}

// Creation order is Tab order: ComboBox1, Edit8, Edit7, Edit1 to Edit6, XiButton1. The edits
// sit inside their frames, which pass Tab on to their children.
constexpr std::array kControls{
    ControlRow{kComboBox1,
               "ComboBox1",
               ControlKind::kComboBox,
               kForm,
               {48, 8, 145, 21},
               {},
               kNoTemplate,
               Colour::Of(SysColour::kMenuText),
               Colour::Of(kSkyBlue),
               true},
    ControlRow{kGroupBox1,
               "GroupBox1",
               ControlKind::kGroupBox,
               kForm,
               {8, 232, 241, 49},
               "Defused Dynamite",
               kNoTemplate,
               kFrameText,
               kDesktop},
    Edit(kEdit8, "Edit8", kGroupBox1, {8, 20, 225, 21}, kTemplateDefused),
    ControlRow{kGroupBox2,
               "GroupBox2",
               ControlKind::kGroupBox,
               kForm,
               {8, 32, 241, 193},
               "Counter",
               kNoTemplate,
               kFrameText,
               kDesktop},
    Edit(kEdit7, "Edit7", kGroupBox2, {40, 164, 193, 21}, kTemplate1Sec),
    Edit(kEdit1, "Edit1", kGroupBox2, {40, 24, 193, 21}, kTemplate20Sec),
    Edit(kEdit2, "Edit2", kGroupBox2, {40, 48, 193, 21}, kTemplate10Sec),
    Edit(kEdit3, "Edit3", kGroupBox2, {40, 68, 193, 21}, kTemplate5Sec),
    Edit(kEdit4, "Edit4", kGroupBox2, {40, 92, 193, 21}, kTemplate4Sec),
    Edit(kEdit5, "Edit5", kGroupBox2, {40, 116, 193, 21}, kTemplate3Sec),
    Edit(kEdit6, "Edit6", kGroupBox2, {40, 140, 193, 21}, kTemplate2Sec),
    Label(kLabel1, "Label1", 24, "20 sec"),
    Label(kLabel2, "Label2", 48, "10 sec"),
    Label(kLabel3, "Label3", 72, "5 sec"),
    Label(kLabel4, "Label4", 96, "4 sec"),
    Label(kLabel5, "Label5", 120, "3 sec"),
    Label(kLabel6, "Label6", 144, "2 sec"),
    Label(kLabel7, "Label7", 168, "1 sec"),
    ControlRow{kXiButton1,
               "XiButton1",
               ControlKind::kXiButton,
               kForm,
               {88, 285, 75, 17},
               "Save",
               kNoTemplate,
               {},
               {},
               true},
    ControlRow{kStatusBar1,
               "StatusBar1",
               ControlKind::kStatusBar,
               kForm,
               {0, 321, 249, 19},
               {},
               kNoTemplate,
               {},
               Colour::Of(kSkyBlue)},
    // The status line: what the tool sees, one line of the window's font above the credit, and a
    // pixel more, since the font's line grows faster than its edges when scaled (at 144 DPI it is
    // 20 pixels high, 13 pixels' edges 19 apart).
    ControlRow{kStaticText1,
               "StaticText1",
               ControlKind::kStaticText,
               kForm,
               {8, 305, 233, 14},
               {},
               kNoTemplate,
               kFrameText,
               kDesktop},
};

}  // namespace

std::span<const ControlRow> Controls() {
  return kControls;
}

const ControlRow* FindControl(int id) {
  const auto it = std::find_if(kControls.begin(), kControls.end(),
                               [id](const ControlRow& c) { return c.id == id; });
  return it == kControls.end() ? nullptr : &*it;
}

std::vector<std::string_view> ComboBox1Items() {
  std::vector<std::string_view> items;
  for (const Channel& channel : kChannels) {
    items.push_back(channel.label);
  }
  return items;
}

std::string_view ComboBox1Text() {
  const auto it = std::find_if(kChannels.begin(), kChannels.end(),
                               [](const Channel& c) { return c.chatCommand == kStartChatCommand; });
  return it->label;
}

std::string CreditLine() {
  return "Boomcount team - " + std::string(kContactAddress);
}

std::string MailLink() {
  return "mailto:" + std::string(kContactAddress);
}

}  // namespace boom::ui
