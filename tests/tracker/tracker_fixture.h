// A tracker wired to fake timers and a recording sink, driven in virtual seconds.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tracker/slots.h"

namespace boom::testing {

class FakeTimer final : public Timer {
 public:
  void Start() override {
    if (!running_) {
      running_ = true;
      ++starts;
    }
  }
  void Stop() override { running_ = false; }
  bool Running() const override { return running_; }
  int starts = 0;

 private:
  bool running_ = false;
};

class RecordingSink final : public CommandSink {
 public:
  void SendToConsole(const ConsoleCommand& command) override { sent.push_back(command); }
  std::vector<ConsoleCommand> sent;
};

class TrackerTest : public ::testing::Test {
 protected:
  // One second passes: each running countdown timer ticks once, slot 1 first.
  void Second() {
    ++now;
    if (dynamit1.Running())
      tracker.Dynamit1Timer();
    if (dynamit2.Running())
      tracker.Dynamit2Timer();
  }
  void Seconds(int n) {
    for (int i = 0; i < n; ++i) Second();
  }
  // The commands sent since the last call.
  std::vector<ConsoleCommand> Take() {
    std::vector<ConsoleCommand> out;
    out.swap(sink.sent);
    return out;
  }

  int now = 0;
  FakeTimer dynamit1;
  FakeTimer dynamit2;
  RecordingSink sink;
  TemplateList fields;
  Tracker tracker{dynamit1, dynamit2, sink, fields};
};

}  // namespace boom::testing
