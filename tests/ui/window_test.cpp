// Starts the real Boomcount.exe in this Wine prefix and checks its windows against the layout
// table, through nothing but what any other program can see and send.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/console_sight.h"
#include "settings/settings_store.h"
#include "tests/support/boomcount.h"
#include "tests/support/files.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"
#include "tracker/templates.h"
#include "tracker/tracker.h"
#include "ui/layout.h"
#include "ui/status_text.h"

namespace boom::ui {
namespace {

using testing::Boomcount;
using testing::ClassOf;
using testing::PumpMessagesFor;
using testing::PumpUntil;
using testing::TextOf;

using testing::kReplyWithinMs;

// One run of Boomcount for the cases of the suite that run in this process.
class Form1Window : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = new Boomcount;
    form_ = run_->WaitForForm();
  }

  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }

  void SetUp() override { ASSERT_NE(form_, nullptr) << run_->Describe(); }

  static HWND Control(int id) { return run_->Control(id); }

  static HWND Focus() {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof(gui);
    return GetGUIThreadInfo(run_->ThreadId(), &gui) ? gui.hwndFocus : nullptr;
  }

  // The control that holds the focus; the selector's focus sits in its own edit field.
  static int FocusedId() {
    HWND focus = Focus();
    if (focus != nullptr && GetParent(focus) == Control(kComboBox1)) {
      focus = GetParent(focus);
    }
    return focus == nullptr ? 0 : GetDlgCtrlID(focus);
  }

  static void PressKey(WORD key) {
    const HWND focus = Focus();
    PostMessageA(focus, WM_KEYDOWN, key, 1);
    PostMessageA(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  }

  // Presses Tab until the control `id` holds the focus.
  static bool TabUntilFocusOn(int id) {
    return PumpUntil(
        [id] {
          if (FocusedId() == id) {
            return true;
          }
          PressKey(VK_TAB);
          PumpMessagesFor(50);
          return false;
        },
        kReplyWithinMs);
  }

  // The confirmation box, shown or not yet.
  static HWND SavedBox() {
    const HWND box = testing::FindTopLevelOf(run_->ProcessId(), "#32770", "Saved", false);
    return box != nullptr && GetWindow(box, GW_OWNER) == form_ ? box : nullptr;
  }

  static Boomcount* run_;
  static HWND form_;
};

Boomcount* Form1Window::run_ = nullptr;
HWND Form1Window::form_ = nullptr;

// A screen DC with the layout's font selected, made here as the window makes it: a font is no
// handle another process can use.
class InLayoutFont {
 public:
  InLayoutFont()
      : font_(CreateFontA(kForm1.fontHeightPx, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, std::string(kForm1.fontFace).c_str())),
        dc_(GetDC(nullptr)),
        old_(SelectObject(dc_, font_)) {}
  ~InLayoutFont() {
    SelectObject(dc_, old_);
    ReleaseDC(nullptr, dc_);
    DeleteObject(font_);
  }
  InLayoutFont(const InLayoutFont&) = delete;
  InLayoutFont& operator=(const InLayoutFont&) = delete;
  HDC Dc() const { return dc_; }

 private:
  HFONT font_;
  HDC dc_;
  HGDIOBJ old_;
};

TEST_F(Form1Window, HasItsCaptionPlaceAndClientArea) {
  EXPECT_EQ(TextOf(form_), kForm1.caption);
  RECT client;
  ASSERT_TRUE(GetClientRect(form_, &client));
  EXPECT_EQ(client.right - client.left, kForm1.clientWidth);
  EXPECT_EQ(client.bottom - client.top, kForm1.clientHeight);
  RECT window;
  ASSERT_TRUE(GetWindowRect(form_, &window));
  EXPECT_EQ(window.left, kForm1.left);
  EXPECT_EQ(window.top, kForm1.top);
}

TEST_F(Form1Window, HasAFixedBorderAndOnlyTheSystemMenuAndMinimiseButtons) {
  const auto style = static_cast<DWORD>(GetWindowLongA(form_, GWL_STYLE));
  EXPECT_NE(style & WS_SYSMENU, 0u);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0u);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0u);
  EXPECT_EQ(style & WS_THICKFRAME, 0u);
  EXPECT_NE(style & WS_CAPTION, 0u);
}

TEST_F(Form1Window, EveryControlHasItsParentClassPlaceSizeAndText) {
  // Labels are fitted to their text in the window's font, measured here the same way.
  const InLayoutFont measure;
  const HDC dc = measure.Dc();
  for (const ControlRow& row : Controls()) {
    SCOPED_TRACE(std::string(row.name));
    const HWND parent = row.parent == kForm ? form_ : Control(row.parent);
    ASSERT_NE(parent, nullptr);
    const HWND control = GetDlgItem(parent, row.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), parent);
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, ClassOf(control).c_str(), -1,
                             std::string(WindowClassOf(row.kind)).c_str(), -1),
              CSTR_EQUAL)
        << ClassOf(control);

    RECT r;
    ASSERT_TRUE(GetWindowRect(control, &r));
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, row.rect.left);
    EXPECT_EQ(r.top, row.rect.top);
    std::string want(row.text);
    if (row.templateIndex != kNoTemplate) {
      want = DefaultTemplates().at(static_cast<std::size_t>(row.templateIndex));
    } else if (row.kind == ControlKind::kComboBox) {
      want = ComboBox1Text();
    } else if (row.kind == ControlKind::kStatusBar) {
      want = CreditLine();
    } else if (row.kind == ControlKind::kStaticText) {
      want = StatusText(Tracker{}, ConsoleSight{}, 0);  // no console beside this run
    }
    int width = row.rect.width;
    int height = row.rect.height;
    if (row.kind == ControlKind::kLabel) {
      SIZE fitted{};
      GetTextExtentPoint32A(dc, want.c_str(), static_cast<int>(want.size()), &fitted);
      width = fitted.cx;
      height = fitted.cy;
    }
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
    EXPECT_EQ(TextOf(control), want);

    const auto style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
    EXPECT_EQ((style & WS_TABSTOP) != 0, row.tabStop);
    EXPECT_NE(style & WS_VISIBLE, 0u);
  }
}

// Slots that follow dynamites at these places, at `now`: counting ones a few seconds in, frozen
// ones held by a pause.
Tracker Following(std::vector<std::pair<std::string, bool>> dynamites, Millis now) {
  Tracker tracker;
  Slot* slots[] = {&tracker.Slot1, &tracker.Slot2};
  for (std::size_t i = 0; i < dynamites.size(); ++i) {
    Slot& slot = *slots[i];
    slot.Place = dynamites[i].first;
    slot.Ticks = 8;
    slot.NextTickDueMs = now + 400;
    if (dynamites[i].second) {
      slot.Frozen = FrozenCountdown{now, 400};
    } else {
      slot.Counting = true;
    }
  }
  return tracker;
}

// The status line's widest texts fit its width in the window's font: each state of the console,
// and dynamites at places as long as the game's maps name them.
TEST_F(Form1Window, TheStatusLinesTextsFitItsWidth) {
  const HWND line = Control(kStaticText1);
  ASSERT_NE(line, nullptr);
  RECT inside;
  ASSERT_TRUE(GetClientRect(line, &inside));
  const InLayoutFont measure;
  std::vector<std::string> texts;
  const Tracker none;
  for (const Seen seen :
       {Seen::kNoConsole, Seen::kFollowed, Seen::kOutOfReach, Seen::kNotAnswering}) {
    for (const Client client : {Client::kOriginal, Client::kModern}) {
      for (const Road road : {Road::kInPlace, Road::kClipboard}) {
        texts.push_back(StatusText(none, ConsoleSight{seen, client, road}, 0));
      }
    }
  }
  const ConsoleSight followed{Seen::kFollowed, Client::kOriginal, Road::kInPlace};
  const std::string longPlace = "Forward Bunker Side Entrance.";
  const std::string otherPlace = "Axis Command Post.";
  for (const auto& dynamites : std::vector<std::vector<std::pair<std::string, bool>>>{
           {{longPlace, false}},
           {{longPlace, true}},
           {{"North Gate.", true}, {"Depot.", false}},
           {{longPlace, false}, {otherPlace, false}},
           {{longPlace, true}, {otherPlace, true}},
           {{"Main Entrance.", true}, {"Tank Barrier #1.", true}},
       }) {
    texts.push_back(StatusText(Following(dynamites, 1000), followed, 1000));
  }
  for (const std::string& text : texts) {
    RECT drawn{0, 0, inside.right, 0};
    DrawTextA(measure.Dc(), text.c_str(), static_cast<int>(text.size()), &drawn,
              DT_CALCRECT | DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS);
    std::printf("%4ld %4ld %s\n", drawn.right, drawn.bottom, text.c_str());
    EXPECT_LE(drawn.right, inside.right) << text;
    EXPECT_LE(drawn.bottom, inside.bottom) << text;
  }
}

// Each label, fitted to its text in the window's font, ends before the field on its row begins.
TEST_F(Form1Window, NoLabelIsCoveredByTheFieldBesideIt) {
  const std::pair<int, int> rows[] = {{kLabel1, kEdit1}, {kLabel2, kEdit2}, {kLabel3, kEdit3},
                                      {kLabel4, kEdit4}, {kLabel5, kEdit5}, {kLabel6, kEdit6},
                                      {kLabel7, kEdit7}};
  for (const auto& [labelId, fieldId] : rows) {
    SCOPED_TRACE(std::string(FindControl(labelId)->name));
    const HWND label = Control(labelId);
    const HWND field = Control(fieldId);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(field, nullptr);
    RECT labelRect;
    RECT fieldRect;
    ASSERT_TRUE(GetWindowRect(label, &labelRect));
    ASSERT_TRUE(GetWindowRect(field, &fieldRect));
    EXPECT_LE(labelRect.right, fieldRect.left);
    EXPECT_GE(labelRect.top, fieldRect.top);
    EXPECT_LT(labelRect.top, fieldRect.bottom);
  }
}

TEST_F(Form1Window, SelectorOffersTheFourChannelsWithNoneSelected) {
  const HWND combo = Control(kComboBox1);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(GetWindowLongA(combo, GWL_STYLE) & 3, CBS_DROPDOWN);
  const std::vector<std::string_view> items = ComboBox1Items();
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Asked in UTF-16: Wine hands an item's text to another process as it stores it, wide.
    wchar_t text[64] = {};
    ASSERT_LT(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0), 64);
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), std::wstring(items[i].begin(), items[i].end()));
  }
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(Form1Window, StatusBarIsOneSimplePanelWithoutGripAndWithTheCreditAsHint) {
  const HWND bar = Control(kStatusBar1);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(SendMessageA(bar, SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(GetWindowLongA(bar, GWL_STYLE) & SBARS_SIZEGRIP, 0);
  // The hint is a tooltip window of the form's own.
  HWND tip = nullptr;
  while ((tip = FindWindowExA(nullptr, tip, TOOLTIPS_CLASSA, nullptr)) != nullptr) {
    if (GetWindow(tip, GW_OWNER) == form_) {
      break;
    }
  }
  EXPECT_NE(tip, nullptr);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(Form1Window, TabGoesThroughTheFieldsInOrderAndBackToTheSelector) {
  const std::vector<int> order{kEdit8, kEdit7, kEdit1, kEdit2,     kEdit3,
                               kEdit4, kEdit5, kEdit6, kXiButton1, kComboBox1};
  ASSERT_TRUE(PumpUntil([] { return FocusedId() == kComboBox1; }, kReplyWithinMs)) << FocusedId();
  for (int want : order) {
    PressKey(VK_TAB);
    EXPECT_TRUE(PumpUntil([want] { return FocusedId() == want; }, kReplyWithinMs))
        << "want " << want << ", focus on " << FocusedId();
  }
}

TEST_F(Form1Window, EnterAndSpaceOnTheFocusedSaveButtonSave) {
  for (WORD key : {WORD{VK_RETURN}, WORD{VK_SPACE}}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(TabUntilFocusOn(kXiButton1)) << FocusedId();
    PressKey(key);
    HWND box = nullptr;
    EXPECT_TRUE(PumpUntil([&box] { return (box = SavedBox()) != nullptr; }, kReplyWithinMs));
    if (box != nullptr) {
      EXPECT_TRUE(testing::PressOk(box));
      EXPECT_EQ(SavedBox(), nullptr);
    }
  }
}

TEST_F(Form1Window, EnterInAFieldDoesNotSave) {
  ASSERT_TRUE(TabUntilFocusOn(kEdit3)) << FocusedId();
  PressKey(VK_RETURN);
  PumpMessagesFor(testing::kNothingMoreWithinMs);
  EXPECT_EQ(SavedBox(), nullptr);
}

// A settings file that cannot be read: the error box comes during start-up, the rest of the
// start-up is skipped and the window opens all the same with the default templates.
TEST(Form1StartUp, UnreadableSettingsShowTheErrorBoxAndOpenWithTheDefaults) {
  const std::string file = SettingsFileName;
  CreateDirectoryA(kSettingsDirectory, nullptr);
  DeleteFileA(file.c_str());
  ASSERT_TRUE(CreateDirectoryA(file.c_str(), nullptr)) << "a folder in the file's place";

  Boomcount run;
  const HWND box = run.WaitForBox("Boomcount", testing::kStartWithinMs);
  EXPECT_NE(box, nullptr) << "no error box; " << run.Describe();
  if (box != nullptr) {
    EXPECT_EQ(GetClassLongA(GetWindow(box, GW_OWNER), GCW_ATOM),
              GetClassLongA(FindWindowA("TForm1", nullptr), GCW_ATOM));
    EXPECT_TRUE(testing::PressOk(box));
  }
  const HWND form = run.WaitForForm();
  ASSERT_NE(form, nullptr) << run.Describe();
  EXPECT_EQ(testing::TemplateFieldTexts(run), DefaultTemplates());
  RemoveDirectoryA(file.c_str());
}

// The first start writes the default file, which the fields then show.
TEST(Form1StartUp, FirstStartWritesTheDefaultSettingsFile) {
  const std::string file = SettingsFileName;
  DeleteFileA(file.c_str());
  RemoveDirectoryA(file.c_str());
  Boomcount run;
  ASSERT_NE(run.WaitForForm(), nullptr) << run.Describe();
  std::string want;
  for (const std::string& line : DefaultTemplates()) {
    want += line + "\r\n";
  }
  EXPECT_EQ(testing::ReadSettingsFile(), want);
}

}  // namespace
}  // namespace boom::ui
