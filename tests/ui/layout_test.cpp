// What the window's layout table must mean: the controls the window holds, each inside its parent
// and clear of the others where a user must see both, the fields with their templates and their
// labels, the Tab order and the looks that belong together. The Wine window test checks that the
// window made from the table is the table.
#include "ui/layout.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tracker/templates.h"

namespace boom::ui {
namespace {

const ControlRow& Row(ControlId id) {
  const ControlRow* row = FindControl(id);
  EXPECT_NE(row, nullptr) << id;
  static const ControlRow kNone{};
  return row == nullptr ? kNone : *row;
}

std::vector<const ControlRow*> ChildrenOf(ControlId parent) {
  std::vector<const ControlRow*> children;
  for (const ControlRow& row : Controls()) {
    if (row.parent == parent) {
      children.push_back(&row);
    }
  }
  return children;
}

int Bottom(const Rect& r) {
  return r.top + r.height;
}
int Right(const Rect& r) {
  return r.left + r.width;
}

// The template fields, in template order.
std::vector<const ControlRow*> TemplateFields() {
  std::vector<const ControlRow*> fields(kTemplateCount, nullptr);
  for (const ControlRow& row : Controls()) {
    if (row.templateIndex != kNoTemplate) {
      fields.at(static_cast<std::size_t>(row.templateIndex)) = &row;
    }
  }
  return fields;
}

TEST(Layout, HoldsTheSelectorTwoFramesEightFieldsSevenLabelsTheSaveButtonAndTwoStatusLines) {
  std::map<ControlKind, int> count;
  for (const ControlRow& row : Controls()) {
    ++count[row.kind];
  }
  EXPECT_EQ(count[ControlKind::kComboBox], 1);
  EXPECT_EQ(count[ControlKind::kGroupBox], 2);
  EXPECT_EQ(count[ControlKind::kEdit], static_cast<int>(kTemplateCount));
  EXPECT_EQ(count[ControlKind::kLabel], 7);
  EXPECT_EQ(count[ControlKind::kXiButton], 1);
  EXPECT_EQ(count[ControlKind::kStatusBar], 1);
  EXPECT_EQ(count[ControlKind::kStaticText], 1);
  EXPECT_EQ(Controls().size(), 21u);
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

// The window's own texts, which the player sees.
TEST(Layout, TheFramesAndTheButtonAreCaptionedAndTheWindowIsNamed) {
  EXPECT_EQ(kForm1.caption, "Boomcount");
  EXPECT_EQ(Row(kGroupBox2).text, "Counter");
  EXPECT_EQ(Row(kGroupBox1).text, "Defused Dynamite");
  EXPECT_EQ(Row(kXiButton1).text, "Save");
  EXPECT_EQ(Row(kXiButton1).kind, ControlKind::kXiButton);
  EXPECT_EQ(Row(kComboBox1).kind, ControlKind::kComboBox);
  EXPECT_EQ(Row(kStatusBar1).kind, ControlKind::kStatusBar);
  EXPECT_EQ(Row(kStaticText1).kind, ControlKind::kStaticText);
}

// The status line holds one line of the window's font, within the frames' margin on either side,
// and shows no text of its own until the window says what the tool sees.
TEST(Layout, TheStatusLineIsOneLineOfTheFontAcrossTheWindow) {
  constexpr int kLineHeightPx = 13;  // MS Sans Serif's at 8 points and 96 dots per inch
  const ControlRow& line = Row(kStaticText1);
  EXPECT_EQ(line.rect.height, kLineHeightPx);
  EXPECT_EQ(line.rect.left, Row(kGroupBox1).rect.left);
  EXPECT_EQ(Right(line.rect) + line.rect.left, kForm1.clientWidth);
  EXPECT_TRUE(line.text.empty());
  EXPECT_FALSE(line.tabStop);
}

TEST(Layout, EditNShowsTemplateNMinusOne) {
  const std::vector<const ControlRow*> fields = TemplateFields();
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    ASSERT_NE(fields[i], nullptr) << "no field shows template " << i;
    EXPECT_EQ(fields[i]->name, "Edit" + std::to_string(i + 1));
    EXPECT_EQ(fields[i]->kind, ControlKind::kEdit);
  }
}

TEST(Layout, TheCounterFrameHoldsTheCountdownsFieldsAndTheDefusedFrameTheDefusalsField) {
  const std::vector<const ControlRow*> fields = TemplateFields();
  for (std::size_t i = 0; i < kTemplateCount; ++i) {
    ASSERT_NE(fields[i], nullptr);
    EXPECT_EQ(fields[i]->parent, i == kTemplateDefused ? kGroupBox1 : kGroupBox2)
        << fields[i]->name;
  }
  EXPECT_EQ(ChildrenOf(kGroupBox1).size(), 1u);
}

// A label names the moment whose announcement the field on its row holds, as that field's default
// text says it ("^320 sec to Explosion ^7" beside "20 sec").
TEST(Layout, EachLabelSitsLeftOfOneFieldOnItsRowAndNamesThatFieldsMoment) {
  std::set<int> labelled;
  for (const ControlRow* label : ChildrenOf(kGroupBox2)) {
    if (label->kind != ControlKind::kLabel) {
      continue;
    }
    SCOPED_TRACE(std::string(label->name));
    std::vector<const ControlRow*> onRow;
    for (const ControlRow* field : ChildrenOf(kGroupBox2)) {
      if (field->kind == ControlKind::kEdit && label->rect.top >= field->rect.top &&
          label->rect.top < Bottom(field->rect)) {
        onRow.push_back(field);
      }
    }
    ASSERT_EQ(onRow.size(), 1u) << "fields on the label's row";
    const ControlRow& field = *onRow.front();
    EXPECT_LT(label->rect.left, field.rect.left);
    EXPECT_EQ(label->name.substr(5), field.name.substr(4)) << "LabelN beside EditN";
    const std::string& shown = DefaultTemplates().at(static_cast<std::size_t>(field.templateIndex));
    EXPECT_NE(shown.find("^3" + std::string(label->text) + " to Explosion"), std::string::npos)
        << "'" << label->text << "' beside '" << shown << "'";
    EXPECT_TRUE(labelled.insert(field.id).second) << "two labels on " << field.name;
  }
  EXPECT_EQ(labelled.size(), 7u);
}

// Inside its parent's client area; inside a frame, within its 2-pixel border and below its
// caption, which is a line of the window's font.
TEST(Layout, EveryControlLiesInsideItsParent) {
  const int captionHeight = -kForm1.fontHeightPx;
  for (const ControlRow& row : Controls()) {
    SCOPED_TRACE(std::string(row.name));
    if (row.parent == kForm) {
      EXPECT_GE(row.rect.left, 0);
      EXPECT_GE(row.rect.top, 0);
      EXPECT_LE(Right(row.rect), kForm1.clientWidth);
      EXPECT_LE(Bottom(row.rect), kForm1.clientHeight);
      continue;
    }
    const Rect& frame = Row(row.parent).rect;
    EXPECT_GE(row.rect.left, 2);
    EXPECT_GE(row.rect.top, captionHeight);
    EXPECT_LE(Right(row.rect), frame.width - 2);
    EXPECT_LE(Bottom(row.rect), frame.height - 2);
  }
}

// Read from the top: the channel, the countdown's templates, the defusal's, Save, what the tool
// sees, the credit.
TEST(Layout, TheWindowsOwnControlsStandOneBelowTheOtherWithoutOverlapping) {
  const std::vector<ControlId> fromTop{kComboBox1, kGroupBox2,   kGroupBox1,
                                       kXiButton1, kStaticText1, kStatusBar1};
  EXPECT_EQ(ChildrenOf(kForm).size(), fromTop.size());
  for (std::size_t i = 1; i < fromTop.size(); ++i) {
    const ControlRow& above = Row(fromTop[i - 1]);
    const ControlRow& below = Row(fromTop[i]);
    EXPECT_LE(Bottom(above.rect), below.rect.top) << above.name << " over " << below.name;
  }
}

TEST(Layout, TheStatusBarRunsAlongTheWholeBottomEdge) {
  const ControlRow& bar = Row(kStatusBar1);
  EXPECT_EQ(bar.rect.left, 0);
  EXPECT_EQ(bar.rect.width, kForm1.clientWidth);
  EXPECT_EQ(Bottom(bar.rect), kForm1.clientHeight);
}

// The countdown's fields are one column, in the order of their moments from the top. A field may
// lie on the border line of the one above (the third does, by a pixel), never on its text.
TEST(Layout, TheCountdownsFieldsStackInOneColumnInTemplateOrder) {
  constexpr int kEditBorderPx = 2;
  const std::vector<const ControlRow*> fields = TemplateFields();
  for (std::size_t i = 1; i < kTemplateDefused; ++i) {
    const Rect& above = fields[i - 1]->rect;
    const Rect& below = fields[i]->rect;
    SCOPED_TRACE(std::string(fields[i]->name));
    EXPECT_EQ(below.left, above.left);
    EXPECT_EQ(below.width, above.width);
    EXPECT_EQ(below.height, above.height);
    EXPECT_GT(below.top, above.top);
    EXPECT_GE(below.top, Bottom(above) - kEditBorderPx);
  }
}

TEST(Layout, TheLabelsAreOneColumn) {
  std::set<int> lefts;
  for (const ControlRow& row : Controls()) {
    if (row.kind == ControlKind::kLabel) {
      lefts.insert(row.rect.left);
    }
  }
  EXPECT_EQ(lefts.size(), 1u);
}

TEST(Layout, TabGoesFromTheSelectorThroughEdit8Edit7AndEdit1ToEdit6ToSave) {
  std::vector<ControlId> order;
  for (const ControlRow& row : Controls()) {
    if (row.tabStop) {
      order.push_back(row.id);
    }
  }
  const std::vector<ControlId> want{kComboBox1, kEdit8, kEdit7, kEdit1, kEdit2,
                                    kEdit3,     kEdit4, kEdit5, kEdit6, kXiButton1};
  EXPECT_EQ(order, want);
}

// What belongs together looks alike, and text stands on a background of another colour.
TEST(Layout, FieldsLookAlikeAndStandOutFromTheirFrames) {
  const ControlRow& first = Row(kEdit1);
  for (const ControlRow* field : TemplateFields()) {
    EXPECT_EQ(field->background, first.background) << field->name;
    EXPECT_EQ(field->textColour, first.textColour) << field->name;
    EXPECT_NE(field->background, Row(field->parent).background) << field->name;
    EXPECT_NE(field->textColour, field->background) << field->name;
  }
  EXPECT_EQ(first.background, Colour::Of(kNavy));
}

TEST(Layout, FramesAndLabelsShowTheWindowsBackgroundAndShareTheFramesTextColour) {
  for (const ControlRow& row : Controls()) {
    SCOPED_TRACE(std::string(row.name));
    if (row.kind == ControlKind::kGroupBox || row.kind == ControlKind::kLabel ||
        row.kind == ControlKind::kStaticText) {
      EXPECT_EQ(row.background, kForm1.background);
      EXPECT_NE(row.textColour, row.background);
    }
    if (row.parent != kForm) {
      EXPECT_EQ(row.textColour, Row(row.parent).textColour);
    }
  }
  EXPECT_EQ(Row(kGroupBox1).textColour, Row(kGroupBox2).textColour);
  EXPECT_EQ(kForm1.background, Colour::Of(SysColour::kDesktop));
}

TEST(Layout, TheSelectorAndTheStatusBarAreTheSkyBlueBars) {
  EXPECT_EQ(Row(kComboBox1).background, Colour::Of(kSkyBlue));
  EXPECT_EQ(Row(kStatusBar1).background, Row(kComboBox1).background);
  EXPECT_NE(Row(kComboBox1).textColour, Row(kComboBox1).background);
}

TEST(Layout, FromHexReadsRedGreenBlue) {
  EXPECT_EQ(FromHex(0xA6CAF0), kSkyBlue);
  EXPECT_EQ(FromHex(0x000080), kNavy);
  EXPECT_EQ(FromHex(0xFF0000), (Rgb{255, 0, 0}));
  EXPECT_EQ(FromHex(0x00FF00), (Rgb{0, 255, 0}));
}

// Wholly on the smallest screen the game runs on, 800 x 600, with room for a window's frame and
// title bar.
TEST(Form1Properties, TheWindowOpensWhollyOnAnEightHundredBySixHundredScreen) {
  constexpr int kFrameAllowancePx = 16;
  constexpr int kTitleAndFrameAllowancePx = 40;
  EXPECT_GE(kForm1.left, 0);
  EXPECT_GE(kForm1.top, 0);
  EXPECT_LE(kForm1.left + kForm1.clientWidth + kFrameAllowancePx, 800);
  EXPECT_LE(kForm1.top + kForm1.clientHeight + kTitleAndFrameAllowancePx, 600);
}

TEST(Form1Properties, TheFontIsMsSansSerifOfEightPointsAt96DotsPerInch) {
  EXPECT_EQ(kForm1.fontFace, "MS Sans Serif");
  EXPECT_EQ(kForm1.fontPoints, 8);
  EXPECT_EQ(kForm1.fontHeightPx, -((kForm1.fontPoints * 96 + 36) / 72));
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

// The classes Windows makes these controls of.
TEST(Layout, EachKindIsMadeOfItsWindowClass) {
  const std::map<ControlKind, std::string_view> classes{
      {ControlKind::kComboBox, "ComboBox"}, {ControlKind::kGroupBox, "Button"},
      {ControlKind::kLabel, "Static"},      {ControlKind::kEdit, "Edit"},
      {ControlKind::kXiButton, "Button"},   {ControlKind::kStatusBar, "msctls_statusbar32"},
      {ControlKind::kStaticText, "Static"},
  };
  for (const auto& [kind, windowClass] : classes) {
    EXPECT_EQ(WindowClassOf(kind), windowClass);
  }
}

}  // namespace
}  // namespace boom::ui
