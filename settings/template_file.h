// The settings file's format: eight lines of template text, each ended by CR LF.
#pragma once

#include <string>
#include <string_view>

#include "tracker/templates.h"

namespace boom {

// Splits at CR LF, lone CR and lone LF. Lines 0 to 7 become templates 0 to 7; a missing line
// gives an empty template and lines after the eighth are ignored.
TemplateSet ParseTemplateFile(std::string_view text);

// Exactly eight lines, each ended by CR LF, the last one too.
std::string FormatTemplateFile(const TemplateSet& templates);

}  // namespace boom
