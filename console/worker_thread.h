// A thread of the console link, which may be held up by another program (a hung game, a
// clipboard owner that does not render): told to stop, it is waited for briefly and otherwise
// left to end with the process, so that it can never hold up the window's exit.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace boom {

class WorkerThread {
 public:
  // Runs `body` on a new thread. Whatever `body` uses must outlive it: hold it in a shared_ptr
  // that `body` owns a copy of, since the thread may outlive this object.
  explicit WorkerThread(std::function<void()> body);
  // Waits up to kLetGoAfter for the body to return (the owner has told it to stop).
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  static constexpr std::chrono::milliseconds kLetGoAfter{250};

 private:
  struct Done {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
  };
  std::shared_ptr<Done> done_ = std::make_shared<Done>();
  std::thread thread_;
};

}  // namespace boom
