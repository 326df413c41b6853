#include "console/road_reader.h"

#include <utility>

namespace boom {

namespace {

void HandOn(std::vector<ReadText>& handed, std::optional<ReadText> read) {
  if (read) {
    handed.push_back(std::move(*read));
  }
}

}  // namespace

RoadReader::RoadReader(ConsoleLink& link, const Phrases& phrases, Road road)
    : link_(link), road_(road), console_(link) {
  if (road == Road::kInPlace) {
    inPlace_.emplace(phrases);
    // The bound keeps a field that holds far more than any console from being copied whole into
    // this process.
    buffer_.resize(kFieldReadBound);
  } else {
    clipboard_.emplace(phrases, link.ClipboardSequence());
  }
}

std::vector<ReadText> RoadReader::Tick(std::int64_t nowMs) {
  std::vector<ReadText> handed;
  if (clipboard_) {
    // Before any copy of this look is asked for: a change seen now came before it.
    HandOn(handed, clipboard_->Watched(link_.ClipboardSequence(), nowMs));
  }
  const FollowedConsole::Look look = console_.LookAt(nowMs);
  if (look.changed) {
    if (inPlace_) {
      inPlace_->ConsoleChanged(console_.StampsItsPrints());
    } else {
      clipboard_->ConsoleChanged(console_.Found(), console_.StampsItsPrints());
    }
  }
  // Both roads date a print by the change of the line count that showed it.
  if (look.count) {
    if (inPlace_) {
      if (inPlace_->Counted(look.count->printedMs, look.count->lines)) {
        if (const std::optional<BoundedText> read = console_.ReadOutput(buffer_)) {
          HandOn(handed, inPlace_->Read(read->text, read->whole));
        }
        // No answer: the count asks again, or the console is out of reach or gone.
      }
    } else if (clipboard_->Counted(look.count->answerMs, look.count->lines)) {
      AskForCopy(look.count->printedMs);
    }
  }
  if (clipboard_) {
    ThroughTheClipboard(handed);
  }
  return handed;
}

void RoadReader::ThroughTheClipboard(std::vector<ReadText>& handed) {
  const ClipboardAsks asks =
      clipboard_->After(link_.Now(), link_.ClipboardSequence(), console_.Refusing());
  if (asks.openClipboard) {
    link_.ReadClipboard([this](std::optional<std::string_view> text) { clipboard_->Take(text); });
    HandOn(handed, clipboard_->Handed(link_.Now()));
  }
  if (asks.copy) {
    AskForCopy(link_.Now());
  }
}

void RoadReader::AskForCopy(std::int64_t datedMs) {
  // Posted, not sent: this thread never waits for the console's copy.
  if (console_.AskForCopy()) {
    clipboard_->CopyAsked(datedMs, link_.Now());
  }
}

}  // namespace boom
