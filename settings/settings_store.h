// The settings file on disk: read once at start-up (or written with the defaults), written
// again on Save. File failures are shown in an error box and the program goes on.
#pragma once

#include <string>
#include <string_view>

#include "settings/file_ops.h"
#include "tracker/templates.h"

namespace boom {

inline constexpr char kSettingsDirectory[] = "C:\\Zapisywane";
inline constexpr char SettingsFileName[] = "C:\\Zapisywane\\Boomcount.boom";

// Where the settings live; tests point it at a folder of their own.
struct SettingsPaths {
  std::string Directory = kSettingsDirectory;
  std::string File = SettingsFileName;
};

// The boxes the settings show, behind an interface so that tests see what would be shown.
class Boxes {
 public:
  // An error box captioned "Boomcount" with `text` (the reason and the file's name).
  virtual void ShowError(std::string_view text) = 0;
  // The modal confirmation "Settings was saved." captioned "Saved".
  virtual void ShowSaved() = 0;

 protected:
  ~Boxes() = default;
};

// An existing directory or a failure is not reported.
void CreateSettingsDirectory(FileOps& files, const SettingsPaths& paths);

// The texts of the error boxes: the file's name and the reason.
std::string CannotReadText(const std::string& file, const std::string& reason);
std::string CannotWriteText(const std::string& file, const std::string& reason);

// Reads the file into `templates`, or writes `templates` (still the defaults) when there is no
// file. False when an error box was shown; `templates` then holds what it held before.
bool LoadOrCreateTemplates(FileOps& files, const SettingsPaths& paths, TemplateSet& templates,
                           Boxes& boxes);

// `fields` written to the file in one step and the confirmation shown. False when an error box was
// shown instead; the file on disk is then as it was.
bool SaveTemplates(FileOps& files, const SettingsPaths& paths, const TemplateSet& fields,
                   Boxes& boxes);

}  // namespace boom
