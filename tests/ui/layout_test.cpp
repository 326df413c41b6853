// What the window's layout table must mean, at 96 DPI: the controls the window holds, each inside
// its parent and clear of the others, in the order they are read, the fields with their templates
// and their labels, the Tab order and the looks that belong together; never the table's numbers
// themselves. The same at every DPI, and the window's size there, are the DPI cases'; the Wine
// window test checks that the window made from the table is the table.
#include "ui/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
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

// A field's bottom border line, on which the field below it may lie.
constexpr int kEditBorderPx = 2;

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

// One selector for the channel, one Save button, one line for what the tool sees and one bar for
// the credit; the fields, one a template, and their labels are counted by the cases that place
// them.
TEST(Layout, HoldsOneSelectorOneSaveButtonOneStatusLineAndOneStatusBar) {
  std::map<ControlKind, int> count;
  for (const ControlRow& row : Controls()) {
    ++count[row.kind];
  }
  EXPECT_EQ(count[ControlKind::kComboBox], 1);
  EXPECT_EQ(count[ControlKind::kXiButton], 1);
  EXPECT_EQ(count[ControlKind::kStatusBar], 1);
  EXPECT_EQ(count[ControlKind::kStaticText], 1);
  EXPECT_EQ(count[ControlKind::kEdit], static_cast<int>(kTemplateCount)) << "a field a template";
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

// The player tells the two frames apart by their captions, and the button by its own.
TEST(Layout, TheWindowTheFramesAndTheButtonAreCaptionedTheFramesApart) {
  EXPECT_FALSE(kForm1.caption.empty());
  std::set<std::string_view> captions;
  for (const ControlRow& row : Controls()) {
    if (row.kind == ControlKind::kGroupBox || row.kind == ControlKind::kXiButton) {
      EXPECT_FALSE(row.text.empty()) << row.name;
      EXPECT_TRUE(captions.insert(row.text).second) << row.name << " is captioned as another";
    }
  }
}

// The status line holds one line of the window's font (the window test measures it at each DPI),
// within the frames' margin on either side, and shows no text of its own until the window says
// what the tool sees.
TEST(Layout, TheStatusLineIsOneLineOfTheFontAcrossTheWindow) {
  constexpr int kLineHeightPx = 13;  // MS Sans Serif's at 8 points and 96 dots per inch
  const ControlRow& line = Row(kStaticText1);
  EXPECT_GE(line.rect.height, kLineHeightPx);
  EXPECT_LT(line.rect.height, 2 * kLineHeightPx);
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
  for (const ControlRow* field : TemplateFields()) {
    if (field->parent == kGroupBox2) {
      EXPECT_TRUE(labelled.contains(field->id)) << field->name << " has no label";
    }
  }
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

bool Overlap(const Rect& a, const Rect& b) {
  return a.left < Right(b) && b.left < Right(a) && a.top < Bottom(b) && b.top < Bottom(a);
}

// What of `row` `other` may not cover: all of it, but where a label's text begins (its size comes
// from its text when the window is made) and a field's bottom border line, which the field below
// it may lie on.
Rect Kept(const ControlRow& row, const ControlRow& other) {
  const Rect& r = row.rect;
  if (row.kind == ControlKind::kLabel) {
    return {r.left, r.top, 1, 1};
  }
  if (row.kind == ControlKind::kEdit && other.kind == ControlKind::kEdit) {
    return {r.left, r.top, r.width, r.height - kEditBorderPx};
  }
  return r;
}

TEST(Layout, NoTwoControlsOfOneParentOverlap) {
  const std::span<const ControlRow> rows = Controls();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      const ControlRow& a = rows[i];
      const ControlRow& b = rows[j];
      EXPECT_TRUE(a.parent != b.parent || !Overlap(Kept(a, b), Kept(b, a)))
          << a.name << " and " << b.name;
    }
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

// The countdown's fields are one column, in the order of their moments from the top. A field may
// lie on the border line of the one above (the third does, by a pixel), never on its text.
TEST(Layout, TheCountdownsFieldsStackInOneColumnInTemplateOrder) {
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
}

// The window's top and bottom bars, the channel's selector and the credit, share their colour,
// which is neither the window's nor the fields'.
TEST(Layout, TheSelectorAndTheStatusBarAreBarsOfOneColour) {
  const Colour bar = Row(kComboBox1).background;
  EXPECT_EQ(Row(kStatusBar1).background, bar);
  EXPECT_NE(Row(kComboBox1).textColour, bar);
  EXPECT_NE(kForm1.background, bar);
  EXPECT_NE(Row(kEdit1).background, bar);
}

TEST(Layout, FromHexReadsRedGreenBlue) {
  EXPECT_EQ(FromHex(0x123456), (Rgb{0x12, 0x34, 0x56}));
  EXPECT_EQ(FromHex(0xFF0000), (Rgb{255, 0, 0}));
  EXPECT_EQ(FromHex(0x00FF00), (Rgb{0, 255, 0}));
  EXPECT_EQ(FromHex(0x0000FF), (Rgb{0, 0, 255}));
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

// CreateFont takes a character height as a negative number of pixels: the font's points at 96
// dots per inch, rounded.
TEST(Form1Properties, TheFontsPixelHeightIsItsPointsAt96DotsPerInch) {
  EXPECT_FALSE(kForm1.fontFace.empty());
  EXPECT_EQ(kForm1.fontHeightPx, -((kForm1.fontPoints * 96 + 36) / 72));
}

// The item the player picks is the channel the announcements go to: each item's label is that of
// the channel its index selects, and no two items read alike.
TEST(ComboBox1, EachItemNamesTheChannelItsIndexSelects) {
  const std::vector<std::string_view> items = ComboBox1Items();
  ASSERT_EQ(items.size(), kChannels.size());
  std::set<std::string_view> commands;
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string command;
    SelectChannel(command, static_cast<int>(i));
    const auto channel = std::find_if(kChannels.begin(), kChannels.end(),
                                      [&](const Channel& c) { return c.chatCommand == command; });
    ASSERT_NE(channel, kChannels.end()) << "item " << i << " selects '" << command << "'";
    EXPECT_EQ(items[i], channel->label) << "item " << i;
    EXPECT_TRUE(commands.insert(command).second) << "two items select " << command;
  }
}

// With no item selected, the selector reads as the channel the tool starts on.
TEST(ComboBox1, InitialTextIsTheItemThatSelectsTheStartCommand) {
  const std::vector<std::string_view> items = ComboBox1Items();
  const auto item = std::find(items.begin(), items.end(), ComboBox1Text());
  ASSERT_NE(item, items.end()) << "the initial text is no item";
  std::string command;
  SelectChannel(command, static_cast<int>(item - items.begin()));
  EXPECT_EQ(command, kStartChatCommand);
}

TEST(Credit, LineNamesTheAddressThatTheMailLinkOpens) {
  const std::string credit = CreditLine();
  EXPECT_NE(credit.find(kContactAddress), std::string::npos);
  EXPECT_EQ(MailLink(), "mailto:" + std::string(kContactAddress));
  EXPECT_NE(kContactAddress.find('@'), std::string_view::npos);
  EXPECT_EQ(kContactAddress.find(' '), std::string_view::npos);
}

}  // namespace
}  // namespace boom::ui
