#include "tests/support/files.h"

#include <windows.h>

#include <algorithm>

namespace boom::testing {
namespace {

// Whole files move in pieces of this size: a 32-bit process reads and writes 100 MiB files here.
constexpr DWORD kPieceBytes = 1u << 24;

}  // namespace

std::string TempFilePath(std::string_view stem) {
  static int serial = 0;
  char dir[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, dir);
  return std::string(dir, length) + std::string(stem) + "-" +
         std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial) + ".tmp";
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  std::string bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file, &size)) {
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  std::string piece(kPieceBytes, '\0');
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, piece.data(), kPieceBytes, &got, nullptr) != 0) && got > 0) {
    bytes.append(piece, 0, got);
  }
  CloseHandle(file);
  if (!ok) {
    return std::nullopt;
  }
  return bytes;
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return false;
  }
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kPieceBytes));
    DWORD written = 0;
    ok = WriteFile(file, bytes.data() + done, want, &written, nullptr) != 0 && written == want;
    done += written;
  }
  return CloseHandle(file) != 0 && ok;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return names;
  }
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") {
      names.push_back(name);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveFolder(const std::string& folder) {
  for (const std::string& name : FolderNames(folder)) {
    const std::string path = folder + "\\" + name;
    if (!DeleteFileA(path.c_str())) {
      RemoveDirectoryA(path.c_str());
    }
  }
  RemoveDirectoryA(folder.c_str());
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace boom::testing
