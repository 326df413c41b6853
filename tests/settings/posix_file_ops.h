// FileOps on the POSIX file system, and a wrapper that makes chosen operations fail, so that the
// settings' read and write paths run natively against real files.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "settings/file_ops.h"

namespace boom {

class PosixFileOps : public FileOps {
 public:
  virtual ~PosixFileOps() = default;

  bool Exists(const std::string& path) override {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
  }

  FileFailure ReadAll(const std::string& path, std::string& text) override {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
      return Reason();
    }
    text.clear();
    char buffer[65536];
    for (;;) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0) {
        FileFailure failure = Reason();
        close(fd);
        return failure;
      }
      if (got == 0) {
        break;
      }
      text.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return std::nullopt;
  }

  FileFailure WriteFlushed(const std::string& path, std::string_view text) override {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
      return Reason();
    }
    while (!text.empty()) {
      const ssize_t written = write(fd, text.data(), text.size());
      if (written < 0) {
        FileFailure failure = Reason();
        close(fd);
        return failure;
      }
      text.remove_prefix(static_cast<std::size_t>(written));
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
      return Reason();
    }
    return std::nullopt;
  }

  FileFailure Replace(const std::string& from, const std::string& to) override {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
      return Reason();
    }
    return std::nullopt;
  }

  void Remove(const std::string& path) override { unlink(path.c_str()); }

  void MakeDirectory(const std::string& path) override { mkdir(path.c_str(), 0755); }

 private:
  static FileFailure Reason() { return std::string(std::strerror(errno)); }
};

// Real files, with the one operation named failing the way a full disk or a locked file would.
class FailingFileOps final : public PosixFileOps {
 public:
  enum class Fail { kNothing, kWriteHalfway, kReplace, kRead };
  static constexpr const char* kReason = "There is not enough space on the disk.";

  explicit FailingFileOps(Fail fail) : fail_(fail) {}

  FileFailure ReadAll(const std::string& path, std::string& text) override {
    if (fail_ == Fail::kRead) {
      return kReason;
    }
    return PosixFileOps::ReadAll(path, text);
  }

  FileFailure WriteFlushed(const std::string& path, std::string_view text) override {
    if (fail_ == Fail::kWriteHalfway) {
      // What a full disk leaves: the file made and half of the text in it.
      PosixFileOps::WriteFlushed(path, text.substr(0, text.size() / 2));
      return kReason;
    }
    return PosixFileOps::WriteFlushed(path, text);
  }

  FileFailure Replace(const std::string& from, const std::string& to) override {
    if (fail_ == Fail::kReplace) {
      return kReason;
    }
    return PosixFileOps::Replace(from, to);
  }

 private:
  Fail fail_;
};

}  // namespace boom
