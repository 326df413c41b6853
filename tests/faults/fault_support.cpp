#include "tests/faults/fault_support.h"

#include <algorithm>

#include "settings/template_file.h"
#include "tests/support/pump.h"

namespace boom::faults {

void ExpectAnswered(const AnswerWatch& watch, int minProbes) {
  EXPECT_GT(watch.Probes(), minProbes);
  EXPECT_EQ(watch.Unanswered(), 0) << "slowest answer " << watch.SlowestMs() << " ms";
}

void ExpectAnsweringUntil(HWND window, std::int64_t atMs, int minProbes) {
  AnswerWatch watch(window);
  PumpMessagesUntil(atMs);
  watch.Stop();
  ExpectAnswered(watch, minProbes);
}

void ExpectAnsweredPromptly(const AnswerWatch& watch, int minProbes) {
  EXPECT_GT(watch.Probes(), minProbes);
  EXPECT_EQ(watch.Unanswered(), 0);
  EXPECT_LE(watch.SlowestMs(), kAnswersPromptlyWithinMs);
}

void ExpectAnsweredPromptlyBeside(const AnswerWatch& watch, const AnswerWatch& reference,
                                  int minProbes) {
  // A probe that is not answered counts as slow as its time-out, for either window.
  EXPECT_GT(watch.Probes(), minProbes);
  EXPECT_LE(watch.SlowestMs(), std::max(reference.SlowestMs(), std::int64_t{0}) +
                                   std::int64_t{kAnswersPromptlyWithinMs})
      << "another program's window answered within " << reference.SlowestMs() << " ms";
}

void ExpectAnsweringPromptlyUntil(HWND window, std::int64_t atMs, int minProbes) {
  AnswerWatch watch(window, kPromptProbeEveryMs);
  PumpMessagesUntil(atMs);
  watch.Stop();
  ExpectAnsweredPromptly(watch, minProbes);
}

const TemplateSet& TestTemplates() {
  static const TemplateSet templates{
      "^3twenty left at ^7", "^3ten left at ^7", "^3five at ^7", "^3four at ^7",
      "^3three at ^7",       "^3two at ^7",      "^3one at ^7",  "^3defused: ^7",
  };
  return templates;
}

std::string TestSettingsBytes() {
  return FormatTemplateFile(TestTemplates());
}

PlantRun::PlantRun(std::string_view settings, std::vector<std::string> simArgs,
                   const std::function<void()>& beforeTool, Road road, int plantAtMs)
    : road_(road), plantAtMs_(plantAtMs) {
  EXPECT_TRUE(WriteSettingsFile(settings));
  simArgs.insert(simArgs.begin(), {"--script", WriteSimEventScript({{plantAtMs_, kPlantEvent}})});
  sim_ = std::make_unique<ConsoleSim>(std::move(simArgs));
  if (beforeTool) {
    beforeTool();
  }
  tool_ = std::make_unique<Boomcount>();
}

std::optional<std::int64_t> PlantRun::WaitForPlant() const {
  const std::optional<std::int64_t> printMs =
      sim_->WaitForEvent(kPlantEvent, static_cast<DWORD>(plantAtMs_) + kReplyWithinMs);
  if (!printMs || road_ == Road::kInPlace) {
    return printMs;
  }
  return sim_->SeenInCopy(sim_->ShownLine(kPlantEvent), *printMs, kPlantEvent, kReplyWithinMs);
}

std::vector<std::string> PlantRun::ExecsBefore(std::int64_t ms) const {
  std::vector<std::string> out;
  for (const LogEvent& event : sim_->EventsOf("exec")) {
    if (event.ms < ms) {
      out.push_back(event.text);
    }
  }
  return out;
}

PlantRun::Seen PlantRun::WaitForFormAndPlant() {
  Seen seen;
  if (!sim_->Ready()) {
    seen.why = "the console did not come\n" + sim_->Describe();
    return seen;
  }
  seen.form = tool_->WaitForForm();
  if (seen.form == nullptr) {
    seen.why = "no window: " + tool_->Describe();
    return seen;
  }
  if (road_ == Road::kClipboard) {
    ClickClipboardRoadItem(*tool_);
    if (!sim_->WaitForCount("copy", 1)) {
      seen.why = "the clipboard road asked for no copy\n" + sim_->Describe(kDescribedTextBytes);
      return seen;
    }
  }
  const std::optional<std::int64_t> seenMs = WaitForPlant();
  if (!seenMs) {
    seen.why = "no copy held the plant\n" + sim_->Describe(kDescribedTextBytes);
    return seen;
  }
  seen.seenMs = *seenMs;
  if (ExecsBefore(*seenMs) != std::vector<std::string>{std::string(kLaunchCommand)}) {
    seen.why = "Boomcount was not up before the plant\n" + sim_->Describe(kDescribedTextBytes);
  }
  return seen;
}

}  // namespace boom::faults
