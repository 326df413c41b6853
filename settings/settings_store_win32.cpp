// The settings on the Windows file system.
#include <windows.h>

#include "settings/settings_store.h"
#include "settings/win32_file_ops.h"

namespace boom {

void CreateSettingsDirectory(const SettingsPaths& paths) {
  Win32FileOps files;
  CreateSettingsDirectory(files, paths);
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
