#include "runtime/app.h"

#include <utility>

#include "runtime/status_text.h"

namespace boom::runtime {

App::App(std::unique_ptr<AppShell> shell, SettingsPaths paths)
    : shell_(std::move(shell)), paths_(std::move(paths)) {}

std::optional<TemplateSet> App::StartUp() {
  // Before the file, whose error box may wait on the player.
  RefreshStatusLine();
  CreateSettingsDirectory(shell_->Files(), paths_);
  // The launch line goes out before the file is read, which may take long or show a box.
  Carry(tracker_.StartUp(shell_->Now()));
  TemplateSet templates = DefaultTemplates();
  if (!LoadOrCreateTemplates(shell_->Files(), paths_, templates, shell_->SettingsBoxes())) {
    return std::nullopt;
  }
  return templates;
}

void App::TakeTyped() {
  for (const TypedCommand& typed : shell_->TakeTyped()) {
    Carry(tracker_.CommandTyped(typed.typedMs, typed.command));
  }
}

void App::ConsoleRead(ReadText read) {
  // A chat line's echo is read after it was typed, and the typing thread said so before this
  // read was posted.
  TakeTyped();
  if (read.history) {
    tracker_.TakeHistory(read.printedMs, std::move(*read.history));
  } else {
    // Dated by the print, not by when this thread got round to it: the countdown keeps to the
    // console.
    Carry(tracker_.Memo2Change(read.printedMs, std::move(read.events)));
  }
  StatusMayChange();
}

void App::ConsoleSeen(ConsoleSight sight) {
  sight_ = sight;
  const bool fine = sight.seen == Seen::kFollowed || sight.seen == Seen::kNotAnswering;
  if (fine != clockFine_) {
    clockFine_ = fine;
    shell_->KeepClockFine(fine);
  }
  StatusMayChange();
}

void App::RefreshStatusLine() {
  std::string status = StatusText(tracker_, sight_, shell_->Now());
  if (status != status_) {
    status_ = std::move(status);
    shell_->ShowStatus(status_);
  }
  if (statusTicking_ && !CountsDown(tracker_)) {
    statusTicking_ = shell_->TickStatus(false);
  }
}

void App::StatusMayChange() {
  if (!statusTicking_) {
    statusTicking_ = shell_->TickStatus(true);
  }
}

void App::OnTimer(std::uintptr_t id) {
  if (shell_->IsStatusTick(id)) {
    RefreshStatusLine();
  } else if (const std::optional<TimerId> timer = shell_->Woken(id)) {
    TimerDue(*timer);
  }
}

void App::TimerDue(TimerId timer) {
  // A wake after this thread was held up past due times (a slow disk in Save) stands for every
  // one it passed; the tracker counts them, so that later announcements stay on time.
  TakeTyped();
  Carry(tracker_.TimerDue(shell_->Now(), timer));
}

void App::TemplateEdited(std::size_t index, std::string_view text) {
  Carry(tracker_.SetTemplate(shell_->Now(), index, text));
}

void App::ChannelPicked(int itemIndex) {
  Carry(tracker_.SelectChannel(shell_->Now(), itemIndex));
}

void App::Save(const TemplateSet& fields) {
  SaveTemplates(shell_->Files(), paths_, fields, shell_->SettingsBoxes());
}

bool App::SwitchRoad() {
  throughTheClipboard_ = !throughTheClipboard_;
  shell_->UseRoad(throughTheClipboard_ ? Road::kClipboard : Road::kInPlace);
  return throughTheClipboard_;
}

}  // namespace boom::runtime
