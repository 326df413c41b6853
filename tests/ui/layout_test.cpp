#include "ui/layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tracker/templates.h"

namespace boom::ui {
namespace {

// The window as it must look, written out independently of the table the window is made from.
struct Required {
  std::string_view name;
  ControlKind kind;
  std::string_view parent;  // empty for the window itself
  Rect rect;                // a label's width and height are fitted to its text: 0 here
  std::string_view text;    // for an edit field, the default of its template
};

const std::vector<Required>& RequiredControls() {
  const auto& d = DefaultTemplates();
  static const std::vector<Required> required{
      {"ComboBox1", ControlKind::kComboBox, "", {48, 8, 145, 21}, ""},
      {"GroupBox2", ControlKind::kGroupBox, "", {8, 32, 241, 193}, "Counter"},
      {"Label1", ControlKind::kLabel, "GroupBox2", {5, 24, 0, 0}, "20 sec"},
      {"Label2", ControlKind::kLabel, "GroupBox2", {5, 48, 0, 0}, "10 sec"},
      {"Label3", ControlKind::kLabel, "GroupBox2", {5, 72, 0, 0}, "5 sec"},
      {"Label4", ControlKind::kLabel, "GroupBox2", {5, 96, 0, 0}, "4 sec"},
      {"Label5", ControlKind::kLabel, "GroupBox2", {5, 120, 0, 0}, "3 sec"},
      {"Label6", ControlKind::kLabel, "GroupBox2", {5, 144, 0, 0}, "2 sec"},
      {"Label7", ControlKind::kLabel, "GroupBox2", {5, 168, 0, 0}, "1 sec"},
      {"Edit1", ControlKind::kEdit, "GroupBox2", {40, 24, 193, 21}, d[0]},
      {"Edit2", ControlKind::kEdit, "GroupBox2", {40, 48, 193, 21}, d[1]},
      {"Edit3", ControlKind::kEdit, "GroupBox2", {40, 68, 193, 21}, d[2]},
      {"Edit4", ControlKind::kEdit, "GroupBox2", {40, 92, 193, 21}, d[3]},
      {"Edit5", ControlKind::kEdit, "GroupBox2", {40, 116, 193, 21}, d[4]},
      {"Edit6", ControlKind::kEdit, "GroupBox2", {40, 140, 193, 21}, d[5]},
      {"Edit7", ControlKind::kEdit, "GroupBox2", {40, 164, 193, 21}, d[6]},
      {"GroupBox1", ControlKind::kGroupBox, "", {8, 232, 241, 49}, "Defused Dynamite"},
      {"Edit8", ControlKind::kEdit, "GroupBox1", {8, 20, 225, 21}, d[7]},
      {"XiButton1", ControlKind::kXiButton, "", {88, 285, 75, 17}, "Save"},
      {"StatusBar1", ControlKind::kStatusBar, "", {0, 305, 249, 19}, ""},
  };
  return required;
}

const ControlRow* ByName(std::string_view name) {
  for (const ControlRow& row : Controls()) {
    if (row.name == name) {
      return &row;
    }
  }
  return nullptr;
}

std::string_view ParentName(const ControlRow& row) {
  return row.parent == kForm ? std::string_view() : FindControl(row.parent)->name;
}

std::string InitialText(const ControlRow& row) {
  return row.templateIndex == kNoTemplate
             ? std::string(row.text)
             : DefaultTemplates().at(static_cast<std::size_t>(row.templateIndex));
}

class RequiredControl : public testing::TestWithParam<Required> {};

std::string RequiredName(const testing::TestParamInfo<Required>& param) {
  return std::string(param.param.name);
}

TEST_P(RequiredControl, IsInTheTableWithItsKindParentPlaceAndText) {
  const Required& want = GetParam();
  const ControlRow* row = ByName(want.name);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->kind, want.kind);
  EXPECT_EQ(ParentName(*row), want.parent);
  EXPECT_EQ(row->rect, want.rect);
  EXPECT_EQ(InitialText(*row), want.text);
}

INSTANTIATE_TEST_SUITE_P(Form1, RequiredControl, testing::ValuesIn(RequiredControls()),
                         RequiredName);

TEST(Layout, HoldsNoControlBeyondTheRequiredOnes) {
  EXPECT_EQ(Controls().size(), RequiredControls().size());
}

TEST(Layout, IdsAreUniqueAndFillTheIdRange) {
  std::set<int> ids;
  std::set<std::string_view> names;
  for (const ControlRow& row : Controls()) {
    ids.insert(row.id);
    names.insert(row.name);
    EXPECT_EQ(FindControl(row.id), &row) << row.name;
  }
  EXPECT_EQ(ids.size(), Controls().size());
  EXPECT_EQ(names.size(), Controls().size());
  EXPECT_EQ(*ids.begin(), kFirstControlId);
  EXPECT_EQ(*ids.rbegin(), kLastControlId);
  EXPECT_EQ(static_cast<std::size_t>(kLastControlId - kFirstControlId + 1), Controls().size());
  EXPECT_EQ(FindControl(kForm), nullptr);
}

TEST(Layout, EveryParentIsTheWindowOrAFrameMadeBeforeItsChildren) {
  std::set<int> made;
  for (const ControlRow& row : Controls()) {
    if (row.parent != kForm) {
      EXPECT_TRUE(made.contains(row.parent)) << row.name << " before its parent";
      EXPECT_EQ(FindControl(row.parent)->kind, ControlKind::kGroupBox) << row.name;
    }
    made.insert(row.id);
  }
}

TEST(Layout, EveryControlLiesInsideItsParent) {
  for (const ControlRow& row : Controls()) {
    int width = kForm1.clientWidth;
    int height = kForm1.clientHeight;
    if (row.parent != kForm) {
      width = FindControl(row.parent)->rect.width;
      height = FindControl(row.parent)->rect.height;
    }
    EXPECT_GE(row.rect.left, 0) << row.name;
    EXPECT_GE(row.rect.top, 0) << row.name;
    EXPECT_LE(row.rect.left + row.rect.width, width) << row.name;
    EXPECT_LE(row.rect.top + row.rect.height, height) << row.name;
  }
}

TEST(Layout, TabGoesFromTheSelectorThroughEdit8Edit7AndEdit1ToEdit6ToSave) {
  std::vector<std::string_view> order;
  for (const ControlRow& row : Controls()) {
    if (row.tabStop) {
      order.push_back(row.name);
    }
  }
  const std::vector<std::string_view> want{"ComboBox1", "Edit8", "Edit7", "Edit1", "Edit2",
                                           "Edit3",     "Edit4", "Edit5", "Edit6", "XiButton1"};
  EXPECT_EQ(order, want);
}

TEST(Layout, EditNShowsTemplateNMinusOne) {
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    const ControlRow* row = ByName("Edit" + std::to_string(i + 1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->templateIndex, static_cast<int>(i));
  }
}

struct RequiredColours {
  std::string_view name;
  Colour text;
  Colour background;
};

TEST(Layout, ControlsHaveTheirColours) {
  const Colour window = Colour::Of(SysColour::kWindow);
  const Colour desktop = Colour::Of(SysColour::kDesktop);
  const Colour navy = Colour::Of(Rgb{0, 0, 128});
  const Colour skyBlue = Colour::Of(Rgb{166, 202, 240});
  const std::vector<RequiredColours> cases{
      {"ComboBox1", Colour::Of(SysColour::kMenuText), skyBlue},
      {"GroupBox2", window, desktop},
      {"GroupBox1", window, desktop},
      {"Edit1", window, navy},
      {"Edit4", window, navy},
      {"Edit7", window, navy},
      {"Edit8", window, navy},
      {"Label1", window, desktop},
      {"Label7", window, desktop},
      {"StatusBar1", Colour{}, skyBlue},
  };
  for (const RequiredColours& c : cases) {
    const ControlRow* row = ByName(c.name);
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_EQ(row->textColour, c.text) << c.name;
    EXPECT_EQ(row->background, c.background) << c.name;
  }
}

TEST(Layout, EveryEditAndLabelSharesItsFramesTextColour) {
  for (const ControlRow& row : Controls()) {
    if (row.parent != kForm) {
      EXPECT_EQ(row.textColour, FindControl(row.parent)->textColour) << row.name;
    }
  }
}

TEST(Layout, FromHexReadsRedGreenBlue) {
  EXPECT_EQ(FromHex(0xA6CAF0), (Rgb{166, 202, 240}));
  EXPECT_EQ(FromHex(0x000080), (Rgb{0, 0, 128}));
  EXPECT_EQ(FromHex(0xFF0000), (Rgb{255, 0, 0}));
}

TEST(Form1Properties, CaptionPlaceClientAreaAndFont) {
  EXPECT_EQ(kForm1.caption, "Boomcount");
  EXPECT_EQ(kForm1.left, 381);
  EXPECT_EQ(kForm1.top, 188);
  EXPECT_EQ(kForm1.clientWidth, 249);
  EXPECT_EQ(kForm1.clientHeight, 324);
  EXPECT_EQ(kForm1.fontFace, "MS Sans Serif");
  EXPECT_EQ(kForm1.fontPoints, 8);
  EXPECT_EQ(kForm1.background, Colour::Of(SysColour::kDesktop));
}

TEST(Form1Properties, FontHeightIsThePointSizeAt96DotsPerInchRounded) {
  EXPECT_EQ(kForm1.fontHeightPx, -((kForm1.fontPoints * 96 + 36) / 72));
}

TEST(Form1Properties, StatusBarRunsAlongTheWholeBottomEdge) {
  const ControlRow* bar = FindControl(kStatusBar1);
  EXPECT_EQ(bar->rect.left, 0);
  EXPECT_EQ(bar->rect.width, kForm1.clientWidth);
  EXPECT_EQ(bar->rect.top + bar->rect.height, kForm1.clientHeight);
}

TEST(ComboBox1, ItemsAreTheChannelsInItemIndexOrder) {
  const std::vector<std::string_view> want{"Echo", "FireTeam", "Team", "Global"};
  EXPECT_EQ(ComboBox1Items(), want);
}

TEST(ComboBox1, InitialTextIsTheItemWhoseCommandIsTheStartCommand) {
  EXPECT_EQ(ComboBox1Text(), "Team");
  std::string command = "echo";
  SelectChannel(command, 2);
  EXPECT_EQ(command, kStartChatCommand);
}

TEST(Credit, LineNamesTheAddressThatTheMailLinkOpens) {
  const std::string credit = CreditLine();
  EXPECT_NE(credit.find(kContactAddress), std::string::npos);
  EXPECT_EQ(MailLink(), "mailto:" + std::string(kContactAddress));
  EXPECT_NE(kContactAddress.find('@'), std::string_view::npos);
  EXPECT_EQ(kContactAddress.find(' '), std::string_view::npos);
}

struct ClassCase {
  ControlKind kind;
  std::string_view windowClass;
};

TEST(Layout, EachKindIsMadeOfItsWindowClass) {
  const std::vector<ClassCase> cases{
      {ControlKind::kComboBox, "ComboBox"}, {ControlKind::kGroupBox, "Button"},
      {ControlKind::kLabel, "Static"},      {ControlKind::kEdit, "Edit"},
      {ControlKind::kXiButton, "Button"},   {ControlKind::kStatusBar, "msctls_statusbar32"},
  };
  for (const ClassCase& c : cases) {
    EXPECT_EQ(WindowClassOf(c.kind), c.windowClass);
  }
}

}  // namespace
}  // namespace boom::ui
