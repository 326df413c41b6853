// bench-measure [--window] [--for MS] PROGRAM [ARGS...]: starts PROGRAM and prints the
// milliseconds from its start until it shows a visible window (with --window; -1 if it never
// does), lets it run until MS milliseconds after its start, then ends it: it is this program's
// own child. CPU time and working set are read from Linux by tools/bench.sh, because Wine counts
// only the main thread's time of another process.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Search {
  DWORD pid;
  bool found;
};

BOOL CALLBACK FindVisible(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search->pid && IsWindowVisible(window)) {
    search->found = true;
    return FALSE;
  }
  return TRUE;
}

double Ms(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 /
         static_cast<double>(frequency.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  bool window = false;
  DWORD forMs = 0;
  int first = 1;
  for (; first < argc && argv[first][0] == '-'; ++first) {
    if (std::strcmp(argv[first], "--window") == 0) {
      window = true;
    } else if (std::strcmp(argv[first], "--for") == 0 && first + 1 < argc) {
      forMs = static_cast<DWORD>(std::strtoul(argv[++first], nullptr, 10));
    } else {
      break;
    }
  }
  if (first >= argc) {
    std::fputs("usage: bench-measure [--window] [--for MS] PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  std::string command;
  for (int i = first; i < argc; ++i) {
    command += (i > first ? " \"" : "\"") + std::string(argv[i]) + "\"";
  }
  LARGE_INTEGER frequency;
  LARGE_INTEGER start;
  LARGE_INTEGER now;
  QueryPerformanceFrequency(&frequency);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "bench-measure: cannot start %s (error %lu)\n", argv[first],
                 GetLastError());
    return 1;
  }
  double windowMs = -1;
  if (window) {
    Search search{process.dwProcessId, false};
    for (int i = 0; i < 60000 && !search.found; ++i) {
      EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&search));
      if (!search.found) {
        Sleep(1);
      }
    }
    QueryPerformanceCounter(&now);
    if (search.found) {
      windowMs = Ms(start, now, frequency);
    }
  }
  for (;;) {
    QueryPerformanceCounter(&now);
    const double left = forMs - Ms(start, now, frequency);
    if (left <= 0 ||
        WaitForSingleObject(process.hProcess, static_cast<DWORD>(left) + 1) == WAIT_OBJECT_0) {
      break;
    }
  }
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 5000);
  std::printf("window_ms=%.1f\n", windowMs);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}
