// bench-cpu-load THREADS MS: keeps THREADS threads busy for MS milliseconds, as a game would.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    return 2;
  }
  const int threads = std::atoi(argv[1]);
  const DWORD ms = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) {
    workers.emplace_back([&stop] {
      volatile unsigned spin = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        spin = spin + 1;
      }
    });
  }
  Sleep(ms);
  stop = true;
  for (std::thread& worker : workers) {
    worker.join();
  }
  return 0;
}
