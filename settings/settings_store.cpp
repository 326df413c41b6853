#include "settings/settings_store.h"

#include "settings/template_file.h"

namespace boom {

std::string CannotReadText(const std::string& file, const std::string& reason) {
  return "Cannot read \"" + file + "\": " + reason;
}

std::string CannotWriteText(const std::string& file, const std::string& reason) {
  return "Cannot write \"" + file + "\": " + reason;
}

void CreateSettingsDirectory(FileOps& files, const SettingsPaths& paths) {
  files.MakeDirectory(paths.Directory);
}

bool LoadOrCreateTemplates(FileOps& files, const SettingsPaths& paths, TemplateSet& templates,
                           Boxes& boxes) {
  if (files.Exists(paths.File)) {
    std::string text;
    if (const FileFailure failure = files.ReadAll(paths.File, text)) {
      boxes.ShowError(CannotReadText(paths.File, *failure));
      return false;
    }
    templates = ParseTemplateFile(text);
    return true;
  }
  if (const FileFailure failure =
          WriteFileInOneStep(files, paths.File, FormatTemplateFile(templates))) {
    boxes.ShowError(CannotWriteText(paths.File, *failure));
    return false;
  }
  return true;
}

bool SaveTemplates(FileOps& files, const SettingsPaths& paths, const TemplateSet& fields,
                   Boxes& boxes) {
  if (const FileFailure failure =
          WriteFileInOneStep(files, paths.File, FormatTemplateFile(fields))) {
    boxes.ShowError(CannotWriteText(paths.File, *failure));
    return false;
  }
  boxes.ShowSaved();
  return true;
}

}  // namespace boom
