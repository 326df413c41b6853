// The line-break kernel: console text's line breaks in the one form the recogniser reads, CR LF,
// found a block at a time. The clipboard road normalises every text it reads with it, the road in
// place every line it hands on. Built on its own so that the native tests also build the portable
// variant of the kernel (BOOMCOUNT_PORTABLE_SCAN), which no shipped build runs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace boom {

// Every CR LF stays; every lone CR and every lone LF becomes CR LF.
std::string NormaliseLineBreaks(std::string_view text);

// The lone CRs and lone LFs in `text`: its normal form is that many bytes longer.
std::size_t CountLoneBreaks(std::string_view text);

// Writes the normal form of `text`, `size` bytes long (its size plus CountLoneBreaks), over `out`
// and tells whether that changed `out`. Built a few kilobytes at a time, so that a text whose
// normal form `out` already holds is only compared, and a changed one is written once, without a
// second big buffer.
bool NormaliseOver(std::string& out, std::string_view text, std::size_t size);

// The kernel compiled in: "SSE2" or "portable" (eight bytes a word), so that a benchmark names
// the one it measured.
std::string_view LineBreakKernel();

}  // namespace boom
