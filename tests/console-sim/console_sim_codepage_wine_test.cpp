// The modern client's translated texts as another program reads them from its Unicode output:
// 8-bit text in the system's ANSI code page, as the tool reads it. Wine takes that code page
// from the locale (pl_PL.UTF-8 gives 1250, ru_RU.UTF-8 1251, C.UTF-8 1252, with no locale
// installed; on these machines LC_ALL does it where LANG alone left 1252): ctest runs these
// cases under each, and each run checks the languages of its own code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/console_sim.h"
#include "tests/support/window_access.h"

namespace boom::testing {
namespace {

struct CodePageCase {
  UINT codePage;
  const char* language;
  const char* event;
  const char* line;  // its bytes in that code page, after the stamp
};

// The texts of the game's translations, encoded here apart from the simulator's own path.
const CodePageCase kCases[] = {
    {1252, "fr", "plant the Depot",
     "Plant\xe9"
     "e \xe0 the Depot."},
    {1252, "fr", "pause referee", "[skipnotify]L'arbitre met en PAUSE le match!"},
    {1252, "es", "fight",
     "[skipnotify]\xa1"
     "A LUCHAR!"},
    {1252, "sv", "fight", "[skipnotify]SL\xc5SS!"},
    {1250, "pl", "plant the Depot", "Pod\xb3o\xbfony pod the Depot."},
    {1250, "pl", "defuse the Depot", "Rozbrojony na the Depot."},
    {1250, "pl", "pause referee",
     "[skipnotify]S\xea"
     "dzia ZATRZYMA\xa3 mecz!"},
    {1250, "pl", "unpause referee",
     "[skipnotify]S\xea"
     "dzia WZNOWI\xa3 mecz ... wznowienie za 10 sekund!"},
    {1250, "cs", "plant the Depot",
     "Nastra\x9e"
     "en u the Depot."},
    {1251, "ru", "plant the Depot", "\xc7\xe0\xeb\xee\xe6\xe5\xed \xf3 the Depot."},
    {1251, "ru", "pause referee",
     "[skipnotify]\xd1\xf3\xe4\xfc\xff \xce\xd1\xd2\xc0\xcd\xce\xc2\xc8\xcb \xec\xe0\xf2\xf7!"},
    {1251, "ru", "fight", "[skipnotify]\xc1\xce\xc9!"},
    {1251, "bg", "defuse the Depot",
     "\xce\xe1\xe5\xe7\xe2\xf0\xe5\xe4\xe5\xed \xef\xf0\xe8 the Depot."},
};

TEST(ConsoleSimCodePageWine, TranslatedLinesReadBackInTheSystemsCodePage) {
  const UINT codePage = GetACP();
  RecordProperty("code_page", static_cast<int>(codePage));
  // A run meant for another code page that got the default one would test French again.
  const char* locale = std::getenv("LC_ALL");
  if (!locale || !*locale) {
    locale = std::getenv("LANG");
  }
  const std::string lang = locale ? locale : "";
  if (lang.starts_with("pl_PL")) {
    ASSERT_EQ(codePage, 1250u) << "LANG=" << lang;
  } else if (lang.starts_with("ru_RU")) {
    ASSERT_EQ(codePage, 1251u) << "LANG=" << lang;
  }
  int checked = 0;
  for (const CodePageCase& c : kCases) {
    if (c.codePage != codePage) {
      continue;
    }
    ++checked;
    ConsoleSim sim({"--flavour", "legacy", "--language", c.language});
    ASSERT_TRUE(sim.Ready()) << sim.Describe();
    ASSERT_TRUE(sim.Event(c.event)) << c.event;
    const std::optional<std::string> output = TextOf(SimOutputOf(sim.Window()));
    ASSERT_TRUE(output);
    ASSERT_TRUE(SimStampOf(*output)) << *output;
    EXPECT_EQ(output->substr(kSimStampSize), std::string(c.line) + "\r\n")
        << c.language << ": " << c.event;
    // The simulator logs what it handed over in the same code page.
    const std::vector<std::string> reads = sim.TextsOf("read");
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.back(), *output) << c.language << ": " << c.event;
  }
  EXPECT_GT(checked, 0) << "no case for code page " << codePage
                        << ": run with LC_ALL=C.UTF-8, pl_PL.UTF-8 or ru_RU.UTF-8";
}

}  // namespace
}  // namespace boom::testing
