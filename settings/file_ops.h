// The few file operations the settings file needs, behind an interface so that the one way of
// writing it is shared by the program (Win32) and by tests (POSIX, or a fake that fails halfway).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace boom {

// The reason a file operation failed, in words for the user; nothing when it succeeded.
using FileFailure = std::optional<std::string>;

class FileOps {
 public:
  // True when something (a file, or a directory in its place) is at `path`.
  virtual bool Exists(const std::string& path) = 0;
  virtual FileFailure ReadAll(const std::string& path, std::string& text) = 0;
  // Creates or empties `path`, writes all of `text` and flushes it to the disk. On failure the
  // file may hold part of the text.
  virtual FileFailure WriteFlushed(const std::string& path, std::string_view text) = 0;
  // Puts `from` in the place of `to` in one step, replacing what was there.
  virtual FileFailure Replace(const std::string& from, const std::string& to) = 0;
  // Best effort: used only to clean up after a failure that is already being reported.
  virtual void Remove(const std::string& path) = 0;
  // Best effort: an existing directory is the usual case, and any other failure shows when a file
  // in it is used.
  virtual void MakeDirectory(const std::string& path) = 0;

 protected:
  ~FileOps() = default;
};

// Beside the file, so that the final replace stays within one directory and one volume.
std::string TemporaryPathFor(const std::string& path);

// Writes `text` to a temporary file beside `path` and then replaces `path` with it, so that a
// write that fails halfway (disk full, process killed) never leaves a cut or empty file. On
// failure `path` is as it was and the temporary file is gone.
FileFailure WriteFileInOneStep(FileOps& ops, const std::string& path, std::string_view text);

}  // namespace boom
