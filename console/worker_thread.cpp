#include "console/worker_thread.h"

namespace boom {

WorkerThread::WorkerThread(std::function<void()> body)
    : thread_([done = done_, body = std::move(body)] {
        body();
        const std::lock_guard lock(done->mutex);
        done->done = true;
        done->changed.notify_all();
      }) {}

WorkerThread::~WorkerThread() {
  std::unique_lock lock(done_->mutex);
  if (done_->changed.wait_for(lock, kLetGoAfter, [this] { return done_->done; })) {
    lock.unlock();
    thread_.join();
  } else {
    // Still waiting on another program: it ends with the process, holding its own state.
    thread_.detach();
  }
}

}  // namespace boom
