// A test's files and folders, through the Windows file system as the program sees it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boom::testing {

// A file name in the temporary folder that no other file of this process uses. The folder lies
// in the test's private Wine prefix and goes with it.
std::string TempFilePath(std::string_view stem);

// The file's bytes; none when it cannot be opened for reading beside other readers.
std::optional<std::string> ReadFileBytes(const std::string& path);
// Creates or replaces the file with exactly these bytes, holding it without sharing meanwhile.
bool WriteFileBytes(const std::string& path, std::string_view bytes);

// The names in a folder, sorted, without "." and ".."; empty when there is no such folder.
std::vector<std::string> FolderNames(const std::string& folder);
// Removes a folder of plain files and empty folders.
void RemoveFolder(const std::string& folder);
bool IsDirectory(const std::string& path);

}  // namespace boom::testing
