#include "tools/console-sim/game_server.h"

#include <algorithm>
#include <utility>

namespace boom::sim {

std::int64_t Link::Trip(std::int64_t halfMs) {
  if (jitterMs_ <= 0) {
    return halfMs;
  }
  // SplitMix64: the same numbers from the same seed with every compiler and library, which the
  // standard's distributions do not promise.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  const auto drawn = static_cast<std::int64_t>(z % static_cast<std::uint64_t>(jitterMs_ + 1));
  return std::max<std::int64_t>(0, halfMs + drawn - jitterMs_ / 2);
}

GameServer::Packet GameServer::EventPacket(std::int64_t runMs) {
  const std::int64_t downMs = link_.DownMs();
  snapshots_.Arrived(downMs);
  const std::int64_t leftMs = ServerMs(runMs) - downMs;
  const std::int64_t frameMs = FrameAtOrAfter(leftMs, frameMs_);
  return {frameMs, runMs + (frameMs - leftMs)};
}

void GameServer::Step(SnapshotStep step, std::optional<std::int64_t> joinServerMs,
                      std::int64_t runMs) {
  if (joinServerMs) {
    clock_.Join(runMs, *joinServerMs);
    floodGate_ = FloodGate();  // another server, which has taken nothing of this client's yet
  }
  snapshots_.Step(step, ServerMs(runMs));
}

bool GameServer::Sent(std::string_view command, std::int64_t runMs, Agenda& agenda) {
  if (!SentToServer(command) || snapshots_.Dropped()) {
    return true;
  }
  lastArrivalMs_ = std::max(lastArrivalMs_, runMs + link_.UpMs());
  const std::int64_t arrivedMs = ServerMs(lastArrivalMs_);
  const std::int64_t takenMs = FrameAtOrAfter(arrivedMs, frameMs_);
  if (floods_ && !floodGate_.Accepts(command, takenMs)) {
    return false;
  }
  if (!remote_) {
    return true;
  }
  Due due;
  due.atMs = lastArrivalMs_ + (takenMs - arrivedMs);
  due.forMs = takenMs;
  due.action = Action::kServerTakes;
  due.text = command;
  agenda.Plan(std::move(due));
  return true;
}

std::int64_t GameServer::Takes(const Due& due, Flavour flavour, Agenda& agenda) {
  if (relaysChat_) {
    if (std::optional<std::string> line = RelayedChat(due.text, flavour)) {
      Due relay;
      relay.forMs = due.forMs;
      relay.atMs = due.atMs + link_.DownMs();
      relay.action = Action::kRelay;
      relay.text = std::move(*line);
      agenda.Plan(std::move(relay));
    }
  }
  return due.forMs;
}

}  // namespace boom::sim
