// The settings' file operations on the Windows file system (ANSI API).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "settings/file_ops.h"

namespace boom {

// Templates are a few short lines; a larger file is refused rather than risking the 32-bit
// address space.
inline constexpr std::uint64_t kMaxSettingsFileBytes = 256ull << 20;

// The system's own message for `code`, without its trailing line break.
std::string SystemErrorText(DWORD code);

class Win32FileOps final : public FileOps {
 public:
  bool Exists(const std::string& path) override;
  FileFailure ReadAll(const std::string& path, std::string& text) override;
  FileFailure WriteFlushed(const std::string& path, std::string_view text) override;
  FileFailure Replace(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override;
  void MakeDirectory(const std::string& path) override;
};

}  // namespace boom
