// What the fault tests share beyond tests/support: a run of one dynamite with Boomcount and the
// console simulator set up for it, the templates they write, and the watch on the window.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/announcements.h"
#include "tests/support/boomcount.h"
#include "tests/support/console_sim.h"
#include "tests/support/window_access.h"
#include "tracker/templates.h"

namespace boom::faults {

using namespace boom::testing;

// Log texts are cut here in failure messages: the console's copies hold all it printed.
inline constexpr std::size_t kDescribedTextBytes = 120;

// More than `minProbes` probes of the watch, and every one answered.
void ExpectAnswered(const AnswerWatch& watch, int minProbes);
// Watches the window until `atMs` and expects of the watch as above.
void ExpectAnsweringUntil(HWND window, std::int64_t atMs, int minProbes);
// Every kPromptProbeEveryMs, at least `minProbes` times and every probe answered within
// kAnswersPromptlyWithinMs: what the window's thread is held to beside the clipboard's and the
// console's faults, which only their own threads wait on.
void ExpectAnsweredPromptly(const AnswerWatch& watch, int minProbes);
// The same beside a fault that stalls every Wine program for a while (a clipboard text of
// hundreds of MiB goes through the wineserver, which serves all of them): `reference` watches a
// window of another program that waits on nothing, over the same time, and the window may be
// slower than it by no more than kAnswersPromptlyWithinMs.
void ExpectAnsweredPromptlyBeside(const AnswerWatch& watch, const AnswerWatch& reference,
                                  int minProbes);
void ExpectAnsweringPromptlyUntil(HWND window, std::int64_t atMs, int minProbes);

// The templates the tests write to the settings file, so that a run on the defaults shows.
const TemplateSet& TestTemplates();

// The settings file's bytes for the test templates.
std::string TestSettingsBytes();

// The simulator plays a plant this long after it started, when Boomcount is up, unless a run
// asks for another time.
inline constexpr int kPlantAtMs = 5000;
inline constexpr char kPlantEvent[] = "plant the Depot";
inline constexpr char kPlace[] = "Depot.";  // as Boomcount announces it

// How Boomcount reads the console in a run: where it stands (the default), or through the
// clipboard, the system menu's choice.
enum class Road { kInPlace, kClipboard };

// One run of a dynamite: the settings file written, the simulator started with a script that
// plays kPlantEvent at `plantAtMs`, then Boomcount. `beforeTool` runs between the two.
class PlantRun {
 public:
  explicit PlantRun(std::string_view settings, std::vector<std::string> simArgs = {},
                    const std::function<void()>& beforeTool = {}, Road road = Road::kInPlace,
                    int plantAtMs = kPlantAtMs);

  ConsoleSim& Sim() { return *sim_; }
  Boomcount& Tool() { return *tool_; }
  // When the tool could first see the plant. In place: when the console printed it. Through the
  // clipboard: the copy that carried it, the script's plant or, when the console's clear wiped
  // that one unseen, the plant played again. None when it did not come.
  std::optional<std::int64_t> WaitForPlant() const;
  // The commands the console executed before `ms`, which must be the launch line alone.
  std::vector<std::string> ExecsBefore(std::int64_t ms) const;

  // Boomcount's window and the moment the plant could first be seen, once the console, the window
  // and the plant came, and only the launch line ran before (Boomcount was up before the plant);
  // otherwise why not, and the console's log. On the clipboard road the window's switch is picked
  // once the window shows, and the road is taken once its first copy came.
  struct Seen {
    HWND form = nullptr;
    std::int64_t seenMs = 0;
    std::string why;
  };
  Seen WaitForFormAndPlant();

 private:
  Road road_;
  int plantAtMs_;
  std::unique_ptr<ConsoleSim> sim_;
  std::unique_ptr<Boomcount> tool_;
};

}  // namespace boom::faults
