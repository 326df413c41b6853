#include "settings/win32_file_ops.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace boom {
namespace {

// Each ReadFile and WriteFile moves at most this much, well inside a DWORD.
constexpr DWORD kChunkBytes = 1u << 20;

FileFailure LastError() {
  return SystemErrorText(GetLastError());
}

// Closes the handle on every way out.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) {
      CloseHandle(handle_);
    }
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closing a written file can report a failed write-back; that must not pass unseen.
  bool Close() {
    const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    return CloseHandle(handle) != 0;
  }

 private:
  HANDLE handle_;
};

}  // namespace

std::string SystemErrorText(DWORD code) {
  char buffer[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, buffer, sizeof buffer, nullptr);
  while (length > 0 &&
         (buffer[length - 1] == '\r' || buffer[length - 1] == '\n' || buffer[length - 1] == ' ')) {
    --length;
  }
  if (length == 0) {
    return "Error " + std::to_string(code) + ".";
  }
  return std::string(buffer, length);
}

bool Win32FileOps::Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

FileFailure Win32FileOps::ReadAll(const std::string& path, std::string& text) {
  Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) {
    return LastError();
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size)) {
    return LastError();
  }
  const auto tooLarge = [] {
    return "The file is larger than " + std::to_string(kMaxSettingsFileBytes >> 20) + " MiB.";
  };
  if (static_cast<std::uint64_t>(size.QuadPart) > kMaxSettingsFileBytes) {
    return tooLarge();
  }
  text.clear();
  text.reserve(static_cast<std::size_t>(size.QuadPart));
  // Read to the end rather than trusting the size: the file may grow while it is read.
  std::vector<char> chunk(kChunkBytes);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), chunk.data(), kChunkBytes, &got, nullptr)) {
      return LastError();
    }
    if (got == 0) {
      return std::nullopt;
    }
    if (text.size() + got > kMaxSettingsFileBytes) {
      return tooLarge();
    }
    text.append(chunk.data(), got);
  }
}

FileFailure Win32FileOps::WriteFlushed(const std::string& path, std::string_view text) {
  Handle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    return LastError();
  }
  while (!text.empty()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(kChunkBytes, text.size()));
    DWORD written = 0;
    if (!WriteFile(file.get(), text.data(), want, &written, nullptr)) {
      return LastError();
    }
    if (written == 0) {
      return SystemErrorText(ERROR_WRITE_FAULT);
    }
    text.remove_prefix(written);
  }
  if (!FlushFileBuffers(file.get()) || !file.Close()) {
    return LastError();
  }
  return std::nullopt;
}

FileFailure Win32FileOps::Replace(const std::string& from, const std::string& to) {
  if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return LastError();
  }
  return std::nullopt;
}

void Win32FileOps::Remove(const std::string& path) {
  // A failure here is not reported: the failure that led here already is.
  DeleteFileA(path.c_str());
}

void Win32FileOps::MakeDirectory(const std::string& path) {
  CreateDirectoryA(path.c_str(), nullptr);
}

}  // namespace boom
