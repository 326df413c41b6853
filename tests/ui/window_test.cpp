// Starts the real Boomcount.exe in this Wine prefix and checks its windows against the layout
// table, through nothing but what any other program can see and send: its behaviour at 96 DPI, and
// its layout at 96, 144 and 192 DPI and after moves to screens of other DPIs. Under Wine every
// program is per-monitor DPI aware, this test too, so the system maps no coordinate between
// Boomcount's pixels and the test's.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console_sight.h"
#include "runtime/status_text.h"
#include "settings/settings_store.h"
#include "tests/support/boomcount.h"
#include "tests/support/files.h"
#include "tests/support/processes.h"
#include "tests/support/pump.h"
#include "tests/support/window_access.h"
#include "tracker/templates.h"
#include "tracker/tracker.h"
#include "ui/dpi.h"
#include "ui/layout.h"
#include "ui/window_dpi.h"

namespace boom::ui {

using runtime::StatusText;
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
  // All cases of the suite share this one process, so whatever a case changes in it, such as the
  // focus, is what the next case finds.
  static void SetUpTestSuite() {
    run_ = new Boomcount;
    form_ = run_->WaitForForm();
  }

  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }

  // A fatal failure here makes googletest skip the case's body, so the bodies can use form_
  // without checking it again.
  void SetUp() override { ASSERT_NE(form_, nullptr) << run_->Describe(); }

  static HWND Control(int id) { return run_->Control(id); }

  // GetFocus would answer for this thread only, so the focus is asked of the program's GUI thread.
  // The call fails unless cbSize is set first; a failure reads the same as no focus, null.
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

  // Posts the key to the program's queue, so it passes through its message loop like a typed one.
  // The focus is read once, so that down and up reach the same window even if the down moves the
  // focus. The low word of lParam is the repeat count, 1; the top two bits of 0xC0000001 mark a
  // key that was down and is now released. Posting does not wait, so callers poll for the effect.
  static void PressKey(WORD key) {
    const HWND focus = Focus();
    PostMessageA(focus, WM_KEYDOWN, key, 1);
    PostMessageA(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
  }

  // Presses Tab until the control `id` holds the focus.
  static bool TabUntilFocusOn(int id) {
    // The focus is looked at before each press, so nothing is pressed when it is already there.
    // The 50 ms give the program time to move the focus; without them the next look could see the
    // old place and press once too often.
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

  // Static because googletest makes a new fixture object for each case while the process outlives
  // them. run_ is owned here; form_ is only a handle to the other process's window.
  static Boomcount* run_;
  static HWND form_;
};

Boomcount* Form1Window::run_ = nullptr;
HWND Form1Window::form_ = nullptr;

TEST_F(Form1Window, HasAFixedBorderAndOnlyTheSystemMenuAndMinimiseButtons) {
  const auto style = static_cast<DWORD>(GetWindowLongA(form_, GWL_STYLE));
  EXPECT_NE(style & WS_SYSMENU, 0u);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0u);
  EXPECT_EQ(style & WS_MAXIMIZEBOX, 0u);
  EXPECT_EQ(style & WS_THICKFRAME, 0u);
  EXPECT_NE(style & WS_CAPTION, 0u);
}

TEST_F(Form1Window, EveryControlHasItsParentClassTextAndStyle) {
  // The class each kind of control is made of, as other programs see it.
  const std::map<ControlKind, std::string_view> classes{
      {ControlKind::kComboBox, "ComboBox"}, {ControlKind::kGroupBox, "Button"},
      {ControlKind::kLabel, "Static"},      {ControlKind::kEdit, "Edit"},
      {ControlKind::kXiButton, "Button"},   {ControlKind::kStatusBar, "msctls_statusbar32"},
      {ControlKind::kStaticText, "Static"},
  };
  EXPECT_EQ(TextOf(form_), kForm1.caption);
  for (const ControlRow& row : Controls()) {
    SCOPED_TRACE(std::string(row.name));
    const HWND parent = row.parent == kForm ? form_ : Control(row.parent);
    ASSERT_NE(parent, nullptr);
    const HWND control = GetDlgItem(parent, row.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), parent);
    EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, ClassOf(control).c_str(), -1,
                             std::string(classes.at(row.kind)).c_str(), -1),
              CSTR_EQUAL)
        << ClassOf(control);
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
    EXPECT_EQ(TextOf(control), want);

    const auto style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
    EXPECT_EQ((style & WS_TABSTOP) != 0, row.tabStop);
    EXPECT_NE(style & WS_VISIBLE, 0u);
  }
}

TEST_F(Form1Window, SelectorOffersTheFourChannelsWithNoneSelected) {
  const HWND combo = Control(kComboBox1);
  ASSERT_NE(combo, nullptr);
  // The low two bits of the style hold the combo box's type. CBS_DROPDOWN is the kind with an edit
  // field, which is why FocusedId steps up from that field to the selector.
  EXPECT_EQ(GetWindowLongA(combo, GWL_STYLE) & 3, CBS_DROPDOWN);
  const std::vector<std::string_view> items = ComboBox1Items();
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Asked in UTF-16: Wine hands an item's text to another process as it stores it, wide.
    wchar_t text[64] = {};
    // The length leaves out the terminating null, so anything below 64 fits the buffer with it.
    ASSERT_LT(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0), 64);
    SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    // Widening byte by byte equals a real conversion for ASCII items only.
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
  // Each search resumes after the previous tooltip, so those of other owners are passed over; tip
  // ends as null if none belongs to the form.
  while ((tip = FindWindowExA(nullptr, tip, TOOLTIPS_CLASSA, nullptr)) != nullptr) {
    if (GetWindow(tip, GW_OWNER) == form_) {
      break;
    }
  }
  EXPECT_NE(tip, nullptr);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(Form1Window, TabGoesThroughTheFieldsInOrderAndBackToTheSelector) {
  // The order starts after the selector and ends on it, so ten presses make a full round and leave
  // the focus where it began.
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
    // On a timeout box is still null, and the round ends without pressing anything.
    if (box != nullptr) {
      EXPECT_TRUE(testing::PressOk(box));
      // The box has to be gone before the next key, or the next round could take the old box for a
      // new one.
      EXPECT_EQ(SavedBox(), nullptr);
    }
  }
}

TEST_F(Form1Window, EnterInAFieldDoesNotSave) {
  ASSERT_TRUE(TabUntilFocusOn(kEdit3)) << FocusedId();
  PressKey(VK_RETURN);
  // That nothing appears cannot be polled for, so the case waits out a fixed time and then looks.
  PumpMessagesFor(testing::kNothingMoreWithinMs);
  EXPECT_EQ(SavedBox(), nullptr);
}

// The window's font at a DPI, made as the window makes it, selected into a screen DC for measuring.
class FontAt {
 public:
  explicit FontAt(int dpi)
      : dc_(GetDC(nullptr)),
        font_(CreateFontA(ScaledFontHeight(dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, std::string(kForm1.fontFace).c_str())),
        old_(SelectObject(dc_, font_)) {}
  ~FontAt() {
    SelectObject(dc_, old_);
    ReleaseDC(nullptr, dc_);
    DeleteObject(font_);
  }
  FontAt(const FontAt&) = delete;
  FontAt& operator=(const FontAt&) = delete;

  SIZE Extent(const std::string& text) const {
    SIZE size{};
    GetTextExtentPoint32A(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  }
  int LineHeight() const {
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc_, &metrics);
    return metrics.tmHeight;
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// A window's rectangle in its parent's client area.
RECT PlaceInParent(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Every control of `run` where the table puts it at `dpi`, of its size there, a label of its
// text's size in the window's font at that DPI, and the window's client area its size there.
void ExpectLaidOutAt(const Boomcount& run, int dpi) {
  SCOPED_TRACE("laid out at " + std::to_string(dpi) + " DPI");
  RECT client{};
  ASSERT_TRUE(GetClientRect(run.Form(), &client));
  EXPECT_EQ(client.right - client.left, ScaledClientSize(dpi).width);
  EXPECT_EQ(client.bottom - client.top, ScaledClientSize(dpi).height);
  const FontAt font(dpi);
  for (const ControlRow& row : Controls()) {
    SCOPED_TRACE(std::string(row.name));
    const HWND control = run.Control(row.id);
    ASSERT_NE(control, nullptr);
    const RECT r = PlaceInParent(control);
    Rect want = ScaledRect(row, dpi);
    if (row.kind == ControlKind::kLabel) {
      const SIZE fitted = font.Extent(TextOf(control).value_or(""));
      want.width = fitted.cx;
      want.height = fitted.cy;
    }
    EXPECT_EQ(r.left, want.left);
    EXPECT_EQ(r.top, want.top);
    EXPECT_EQ(r.right - r.left, want.width);
    EXPECT_EQ(r.bottom - r.top, want.height);
  }
}

// One run of Boomcount for each case, on a screen of the case's DPI: 100 %, 150 % and 200 %.
class Form1Layout : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::SetScreenDpi(Dpi()));
    run_ = std::make_unique<Boomcount>();
    form_ = run_->WaitForForm();
    ASSERT_NE(form_, nullptr) << run_->Describe();
  }

  // The prefix as the other cases of this process expect it.
  void TearDown() override {
    run_.reset();
    testing::SetScreenDpi(kLayoutDpi);
  }

  int Dpi() const { return GetParam(); }
  HWND Control(int id) const { return run_->Control(id); }

  std::unique_ptr<Boomcount> run_;
  HWND form_ = nullptr;
};

TEST_P(Form1Layout, OpensAtItsPlaceWithTheClientAreaOfTheScreensDpi) {
  RECT window;
  ASSERT_TRUE(GetWindowRect(form_, &window));
  EXPECT_EQ(window.left, ScaledWindowPosition(Dpi()).x);
  EXPECT_EQ(window.top, ScaledWindowPosition(Dpi()).y);
  ExpectLaidOutAt(*run_, Dpi());
}

// Two controls of one parent never share a pixel, but for a countdown field lying on the bottom
// border of the one above it, below that one's text.
TEST_P(Form1Layout, NoControlCoversAnotherOrTheTextOfTheFieldAbove) {
  const FontAt font(Dpi());
  const std::span<const ControlRow> rows = Controls();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      if (rows[i].parent != rows[j].parent) {
        continue;
      }
      SCOPED_TRACE(std::string(rows[i].name) + " and " + std::string(rows[j].name));
      const HWND a = Control(rows[i].id);
      const HWND b = Control(rows[j].id);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      const RECT ra = PlaceInParent(a);
      const RECT rb = PlaceInParent(b);
      RECT shared;
      if (!IntersectRect(&shared, &ra, &rb)) {
        continue;
      }
      if (rows[i].kind != ControlKind::kEdit || rows[j].kind != ControlKind::kEdit) {
        ADD_FAILURE() << "they overlap";
        continue;
      }
      const HWND upper = ra.top < rb.top ? a : b;
      const RECT& lowerPlace = ra.top < rb.top ? rb : ra;
      RECT text{};
      ASSERT_TRUE(SendMessageTimeoutA(upper, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text),
                                      SMTO_ABORTIFHUNG, kReplyWithinMs, nullptr));
      POINT textBottom{0, text.top + font.LineHeight()};
      MapWindowPoints(upper, GetParent(upper), &textBottom, 1);
      EXPECT_GE(lowerPlace.top, textBottom.y);
    }
  }
}

// Each label, fitted to its text in the window's font, ends before the field on its row begins.
TEST_P(Form1Layout, NoLabelIsCoveredByTheFieldBesideIt) {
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
TEST_P(Form1Layout, TheStatusLinesTextsFitItsWidth) {
  const HWND line = Control(kStaticText1);
  ASSERT_NE(line, nullptr);
  RECT inside;
  ASSERT_TRUE(GetClientRect(line, &inside));
  std::vector<std::string> texts;
  const Tracker none;
  for (const Seen seen : {Seen::kNoConsole, Seen::kFollowed, Seen::kElevated, Seen::kOutOfReach,
                          Seen::kNotAnswering}) {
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
  const FontAt font(Dpi());
  for (const std::string& text : texts) {
    const SIZE drawn = font.Extent(text);
    EXPECT_LE(drawn.cx, inside.right) << text;
    EXPECT_LE(drawn.cy, inside.bottom) << text;
  }
}

// Dropped down, the selector shows its four channels, each in a row of the DPI's font.
TEST_P(Form1Layout, TheSelectorDropsDownWithRoomForEveryChannel) {
  const HWND combo = Control(kComboBox1);
  ASSERT_NE(combo, nullptr);
  RECT closed;
  ASSERT_TRUE(GetWindowRect(combo, &closed));
  RECT dropped{};
  ASSERT_TRUE(SendMessageTimeoutA(combo, CB_GETDROPPEDCONTROLRECT, 0,
                                  reinterpret_cast<LPARAM>(&dropped), SMTO_ABORTIFHUNG,
                                  kReplyWithinMs, nullptr));
  const LRESULT itemHeight = SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0);
  const auto items = static_cast<LONG>(ComboBox1Items().size());
  EXPECT_GE(itemHeight, FontAt(Dpi()).LineHeight());
  EXPECT_GE((dropped.bottom - dropped.top) - (closed.bottom - closed.top), items * itemHeight)
      << "closed " << closed.bottom - closed.top << ", dropped " << dropped.bottom - dropped.top
      << ", item " << itemHeight;
}

INSTANTIATE_TEST_SUITE_P(Screen, Form1Layout, ::testing::Values(96, 144, 192),
                         [](const auto& tested) { return "Dpi" + std::to_string(tested.param); });

// A copy of a value in Boomcount's memory, for a message whose lParam points to it: Wine carries
// no pointer of WM_DPICHANGED or WM_GETDPISCALEDSIZE to another process, which only the system
// sends.
template <typename T>
class RemoteCopy {
 public:
  RemoteCopy(HANDLE process, const T& value)
      : process_(process),
        at_(VirtualAllocEx(process, nullptr, sizeof(T), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
    if (at_ != nullptr && !WriteProcessMemory(process_, at_, &value, sizeof(T), nullptr)) {
      VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
      at_ = nullptr;
    }
  }
  ~RemoteCopy() {
    if (at_ != nullptr) {
      VirtualFreeEx(process_, at_, 0, MEM_RELEASE);
    }
  }
  RemoteCopy(const RemoteCopy&) = delete;
  RemoteCopy& operator=(const RemoteCopy&) = delete;

  bool Made() const { return at_ != nullptr; }
  LPARAM Address() const { return reinterpret_cast<LPARAM>(at_); }
  std::optional<T> Read() const {
    T value{};
    return ReadProcessMemory(process_, at_, &value, sizeof(T), nullptr) ? std::optional<T>(value)
                                                                        : std::nullopt;
  }

 private:
  HANDLE process_;
  void* at_;
};

// What the system sends a per-monitor aware window when it moves to a screen of another DPI:
// WM_GETDPISCALEDSIZE for its size there, then WM_DPICHANGED with the rectangle it suggests (or
// none). The window answers the size of its client area at that DPI in a frame of that DPI, which
// Wine draws only at the DPI of the screen the program started on: back there, the window has the
// size it gave. The moves start at 96 DPI, the test's own: Wine picks the bitmap font's sizes by
// the DPI a program started at, so a program started at 144 makes another font of 11 pixels than
// this test.
TEST(Form1DpiChange, FollowsTheDpiOfEachScreenItMovesTo) {
  Boomcount run;
  const HWND form = run.WaitForForm();
  ASSERT_NE(form, nullptr) << run.Describe();
  const struct {
    int dpi;
    bool suggested;
  } moves[] = {{144, true}, {192, false}, {kLayoutDpi, true}};
  int step = 0;
  for (const auto& move : moves) {
    SCOPED_TRACE("to " + std::to_string(move.dpi) + (move.suggested ? " as suggested" : ""));
    const RemoteCopy<SIZE> size(run.Handle(), SIZE{});
    ASSERT_TRUE(size.Made());
    DWORD_PTR handled = FALSE;
    ASSERT_TRUE(SendMessageTimeoutA(form, kWmGetDpiScaledSize, static_cast<WPARAM>(move.dpi),
                                    size.Address(), SMTO_ABORTIFHUNG, kReplyWithinMs, &handled));
    EXPECT_TRUE(handled);
    const std::optional<SIZE> sizeThere = size.Read();
    ASSERT_TRUE(sizeThere);
    EXPECT_GT(sizeThere->cx, ScaledClientSize(move.dpi).width);
    EXPECT_GT(sizeThere->cy, ScaledClientSize(move.dpi).height);

    RECT before;
    ASSERT_TRUE(GetWindowRect(form, &before));
    // Somewhere else, and of a size the window does not take: its own is the one it gave.
    const RECT suggestion{100 + 40 * step, 60 + 20 * step, 110 + 40 * step, 70 + 20 * step};
    ++step;
    const RemoteCopy<RECT> suggested(run.Handle(), suggestion);
    ASSERT_TRUE(suggested.Made());
    ASSERT_TRUE(SendMessageTimeoutA(form, WM_DPICHANGED, MAKEWPARAM(move.dpi, move.dpi),
                                    move.suggested ? suggested.Address() : 0, SMTO_ABORTIFHUNG,
                                    kReplyWithinMs, nullptr));

    RECT window;
    ASSERT_TRUE(GetWindowRect(form, &window));
    const RECT& corner = move.suggested ? suggestion : before;
    EXPECT_EQ(window.left, corner.left);
    EXPECT_EQ(window.top, corner.top);
    if (move.dpi == kLayoutDpi) {
      EXPECT_EQ(window.right - window.left, sizeThere->cx);
      EXPECT_EQ(window.bottom - window.top, sizeThere->cy);
    }
    ExpectLaidOutAt(run, move.dpi);
  }
}

// The manifest, read by the system's own parser from the program's resources: per-monitor v2
// awareness with per-monitor as its fallback for Windows 10, and for older Windows a dpiAware
// that 8.1 takes as per-monitor and Vista to 8 as system-aware. A wrong namespace or a manifest
// not built in reads as nothing.
TEST(Form1Manifest, AsksForPerMonitorV2AwarenessWithThePerMonitorAndSystemFallbacks) {
  const std::string exe = testing::ProgramPath("Boomcount.exe");
  const std::wstring path(exe.begin(), exe.end());
  ACTCTXW request{};
  request.cbSize = sizeof(request);
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = path.c_str();
  request.lpResourceName = MAKEINTRESOURCEW(1);
  const HANDLE context = CreateActCtxW(&request);
  ASSERT_NE(context, INVALID_HANDLE_VALUE) << GetLastError();
  const auto setting = [context](const wchar_t* ns, const wchar_t* name) {
    wchar_t value[64] = {};
    SIZE_T written = 0;
    return QueryActCtxSettingsW(0, context, ns, name, value, std::size(value), &written)
               ? std::wstring(value)
               : std::wstring(L"(none)");
  };
  EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
            L"PerMonitorV2, PerMonitor");
  EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
            L"true/pm");
  ReleaseActCtx(context);
}

// A settings file that cannot be read: the error box comes during start-up, the rest of the
// start-up is skipped and the window opens all the same with the default templates.
TEST(Form1StartUp, UnreadableSettingsShowTheErrorBoxAndOpenWithTheDefaults) {
  const std::string file = SettingsFileName;
  CreateDirectoryA(kSettingsDirectory, nullptr);
  // A file left by an earlier run would make CreateDirectoryA fail, so it goes first.
  DeleteFileA(file.c_str());
  ASSERT_TRUE(CreateDirectoryA(file.c_str(), nullptr)) << "a folder in the file's place";

  Boomcount run;
  const HWND box = run.WaitForBox("Boomcount", testing::kStartWithinMs);
  EXPECT_NE(box, nullptr) << "no error box; " << run.Describe();
  if (box != nullptr) {
    // The form's handle is not known yet, so the owner is recognised by its class: equal atoms
    // mean the same window class.
    EXPECT_EQ(GetClassLongA(GetWindow(box, GW_OWNER), GCW_ATOM),
              GetClassLongA(FindWindowA("TForm1", nullptr), GCW_ATOM));
    EXPECT_TRUE(testing::PressOk(box));
  }
  // Waited for only after the box is answered, since the window opens once start-up goes on.
  const HWND form = run.WaitForForm();
  ASSERT_NE(form, nullptr) << run.Describe();
  EXPECT_EQ(testing::TemplateFieldTexts(run), DefaultTemplates());
  // A folder left here would stand in the way of the settings file in later starts.
  RemoveDirectoryA(file.c_str());
}

// The first start writes the default file, which the fields then show.
TEST(Form1StartUp, FirstStartWritesTheDefaultSettingsFile) {
  const std::string file = SettingsFileName;
  // Whether a file or a folder holds the name, one of these two calls clears it.
  DeleteFileA(file.c_str());
  RemoveDirectoryA(file.c_str());
  Boomcount run;
  ASSERT_NE(run.WaitForForm(), nullptr) << run.Describe();
  std::string want;
  // Every template ends in CR LF, the last one too: "a" and "b" would give "a\r\nb\r\n".
  for (const std::string& line : DefaultTemplates()) {
    want += line + "\r\n";
  }
  EXPECT_EQ(testing::ReadSettingsFile(), want);
}

}  // namespace
}  // namespace boom::ui
