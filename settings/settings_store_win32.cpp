// The settings on the Windows file system.
#include <windows.h>

#include "settings/settings_store.h"
#include "settings/win32_file_ops.h"

namespace boom {

void CreateSettingsDirectory(const SettingsPaths& paths) {
  // An existing directory is the usual case; any other failure shows up when the file is used.
  CreateDirectoryA(paths.Directory.c_str(), nullptr);
}

bool LoadOrCreateTemplates(const SettingsPaths& paths, TemplateSet& memo, Boxes& boxes) {
  Win32FileOps files;
  return LoadOrCreateTemplates(files, paths, memo, boxes);
}

bool SaveTemplates(const SettingsPaths& paths, const TemplateSet& fields, TemplateSet& memo,
                   Boxes& boxes) {
  Win32FileOps files;
  return SaveTemplates(files, paths, fields, memo, boxes);
}

}  // namespace boom
