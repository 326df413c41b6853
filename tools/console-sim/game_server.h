// The game's server as the console sees it, a round trip away: its clock, the client's newest
// snapshot of it (which the modern client's stamps show), the trips of the packets between the
// two, and what the server does with a command the console sends it. Time is an input, on the
// simulator's clock, so that all of it is tested natively in virtual time. No operating-system
// header here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/console-sim/agenda.h"
#include "tools/console-sim/commands.h"
#include "tools/console-sim/console_text.h"

namespace boom::sim {

// The trips of the packets between the client and the server: half the round trip each way (the
// odd millisecond up), and with a jitter each trip moved by a delay drawn for it between -J/2 and
// +J/2 (never below 0), from a sequence the seed fixes, so that a run repeats.
class Link {
 public:
  explicit Link(std::int64_t roundTripMs = 0, std::int64_t jitterMs = 0, std::uint64_t seed = 1)
      : roundTripMs_(roundTripMs), jitterMs_(jitterMs), state_(seed) {}
  std::int64_t UpMs() { return Trip(roundTripMs_ - roundTripMs_ / 2); }  // the next, to the server
  std::int64_t DownMs() { return Trip(roundTripMs_ / 2); }               // the next, to the client

 private:
  std::int64_t Trip(std::int64_t halfMs);
  std::int64_t roundTripMs_;
  std::int64_t jitterMs_;
  std::uint64_t state_;
};

// What the simulator plays of the server.
struct ServerSetup {
  std::int64_t atStartMs = 0;  // its time at the simulator's start
  // A round trip away, a command taken there and logged, chat relayed back; none: the server is
  // only its clock and its flood rule, and a command reaches it as the console runs it.
  std::optional<Link> link;
  bool relaysChat = true;  // with a link
  bool floods = false;     // its flood rule drops a command that arrives too soon
  // Its frame: a snapshot, a popup and a relayed line are a frame's, and a command that arrives
  // is taken at the next frame's start. 0: every millisecond is a frame.
  std::int64_t frameMs = 0;
};

class GameServer {
 public:
  explicit GameServer(const ServerSetup& setup = {})
      : clock_(setup.atStartMs),
        snapshots_(setup.frameMs),
        link_(setup.link.value_or(Link())),
        remote_(setup.link.has_value()),
        relaysChat_(setup.link.has_value() && setup.relaysChat),
        floods_(setup.floods),
        frameMs_(setup.frameMs) {}

  // Whether it is a round trip away, and logs what it does on its clock.
  bool Remote() const { return remote_; }
  // Whether it keeps to frames longer than a millisecond (ServerSetup::frameMs).
  bool InFrames() const { return frameMs_ > 0; }
  // The server's own time at `runMs` (the simulator's time).
  std::int64_t ServerMs(std::int64_t runMs) const { return clock_.Ms(runMs); }
  // What a print of the client's at `runMs` is stamped with: the server's time of its newest
  // snapshot, a trip down behind the server's own.
  std::int64_t StampMs(std::int64_t runMs) { return snapshots_.StampMs(ServerMs(runMs)); }

  // A game event's packet, played at `runMs`: it leaves the server in the first frame whose
  // packet, a trip down, reaches the client at or after then (without frames, the one that left a
  // trip ago), as a relayed line comes exactly a trip after the frame that relayed it.
  struct Packet {
    std::int64_t frameMs;    // the frame's server time
    std::int64_t arrivesMs;  // when it reaches the client, on the simulator's clock
  };
  Packet EventPacket(std::int64_t runMs);
  // A game event's step at `runMs`: what it does to the client's snapshot, and with
  // `joinServerMs` the client is on another server, whose time that is now.
  void Step(SnapshotStep step, std::optional<std::int64_t> joinServerMs, std::int64_t runMs);

  // The console ran `command` at `runMs` and sent it to the server: when the server takes it, at
  // the start of the first frame after it arrived, planned on `agenda` (Action::kServerTakes, the
  // frame's server time its forMs). Commands travel in order, as the client's reliable
  // commands do, so none arrives before the one sent ahead of it. False when the server's flood
  // rule will drop it on arrival, which is known now: nothing sent earlier can arrive later.
  // Nothing planned, and true, for a command that stays on the console, and for one the client
  // sends nowhere, having dropped its state (a disconnect, a map's load); nothing planned either
  // for a server that is not Remote().
  bool Sent(std::string_view command, std::int64_t runMs, Agenda& agenda);
  // The server takes the command of `due`: its server time then. A chat command's line is relayed
  // back to the client in the same frame, planned on `agenda` a trip down later (Action::kRelay)
  // in `flavour`'s game code. Both on the times planned, however late the simulator got to them.
  std::int64_t Takes(const Due& due, Flavour flavour, Agenda& agenda);
  // The relayed line of `due` reaches the client at `runMs`: the newest snapshot is the frame
  // that relayed it, however late the simulator got to it.
  void Relayed(const Due& due, std::int64_t runMs) {
    snapshots_.Arrived(std::max<std::int64_t>(0, ServerMs(runMs) - due.forMs));
  }

 private:
  ServerClock clock_;
  ClientSnapshots snapshots_;
  Link link_;
  bool remote_;
  bool relaysChat_;
  bool floods_;
  std::int64_t frameMs_;
  FloodGate floodGate_;  // on the times the server takes commands
  std::int64_t lastArrivalMs_ = 0;
};

}  // namespace boom::sim
