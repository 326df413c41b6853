#include "settings/file_ops.h"

namespace boom {

std::string TemporaryPathFor(const std::string& path) {
  return path + ".tmp";
}

FileFailure WriteFileInOneStep(FileOps& ops, const std::string& path, std::string_view text) {
  const std::string temporary = TemporaryPathFor(path);
  FileFailure failure = ops.WriteFlushed(temporary, text);
  if (!failure) {
    failure = ops.Replace(temporary, path);
  }
  if (failure) {
    ops.Remove(temporary);
  }
  return failure;
}

}  // namespace boom
