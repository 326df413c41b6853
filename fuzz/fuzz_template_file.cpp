// Any bytes as the settings file: what is read must write back as eight CR LF lines that read
// back the same, whatever line breaks, NULs or extra lines the file held.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/line_breaks.h"
#include "fuzz/fuzz_checks.h"
#include "settings/template_file.h"

namespace {

using boom::fuzz::Require;

std::size_t CountOf(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t pos = text.find(what); pos != std::string_view::npos;
       pos = text.find(what, pos + what.size())) {
    ++n;
  }
  return n;
}

// How many line breaks the reader sees: CR LF, lone CR and lone LF each count once.
std::size_t LineBreaks(std::string_view text) {
  const std::string normalised = boom::NormaliseLineBreaks(text);
  return CountOf(normalised, "\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const boom::TemplateSet read = boom::ParseTemplateFile(file);

  std::size_t total = 0;
  for (const std::string& text : read) {
    Require(text.find_first_of("\r\n") == std::string::npos, "no template holds CR or LF");
    total += text.size();
  }

  const std::string written = boom::FormatTemplateFile(read);
  Require(CountOf(written, "\r\n") == boom::kTemplateCount, "the written file has eight CR LF");
  Require(CountOf(written, "\r") == boom::kTemplateCount &&
              CountOf(written, "\n") == boom::kTemplateCount,
          "the written file has no lone CR or LF");
  Require(written.ends_with("\r\n"), "the last line is ended too");
  Require(written.size() == total + 2 * boom::kTemplateCount, "nothing but the texts and breaks");
  Require(boom::ParseTemplateFile(written) == read, "the written file reads back the same");

  // The kind of line break does not matter, and neither does anything after the eighth line.
  Require(boom::ParseTemplateFile(boom::NormaliseLineBreaks(file)) == read,
          "CR, LF and CR LF read the same");
  if (LineBreaks(file) >= boom::kTemplateCount) {
    std::string longer(file);
    longer.append("\r\nextra line\n");
    Require(boom::ParseTemplateFile(longer) == read, "lines after the eighth are ignored");
  }
  return 0;
}
