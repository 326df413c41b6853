#include "settings/template_file.h"

namespace boom {

TemplateSet ParseTemplateFile(std::string_view text) {
  TemplateSet templates;
  std::size_t line = 0;
  std::size_t pos = 0;
  while (line < templates.size() && pos < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      templates[line] = text.substr(pos);
      break;
    }
    templates[line++] = text.substr(pos, end - pos);
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') {
      ++pos;
    }
  }
  return templates;
}

std::string FormatTemplateFile(const TemplateSet& templates) {
  std::string text;
  for (const std::string& line : templates) {
    text.append(line).append("\r\n");
  }
  return text;
}

}  // namespace boom
