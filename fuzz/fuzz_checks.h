// What the fuzz targets check of every command the tool types, and how they fail.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tracker/templates.h"

namespace boom::fuzz {

// A broken property ends the run, so that libFuzzer keeps the input that broke it.
inline void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

inline bool IsOneOfTheFourWords(std::string_view word) {
  for (const Channel& channel : kChannels) {
    if (channel.chatCommand == word)
      return true;
  }
  return false;
}

// What the console would split or choke on in a typed line; the default templates hold none.
inline bool Unsafe(char c) {
  return static_cast<unsigned char>(c) < 32 || c == ';' || c == '"';
}

}  // namespace boom::fuzz
