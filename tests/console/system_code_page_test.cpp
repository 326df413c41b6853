// The converter the program builds its phrases with, against Windows' own code pages (Wine's, in
// the test tree), and against the replay's tables of the same code pages.
#include "console/system_code_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "tools/replay/code_pages.h"
#include "tracker/phrases.h"
#include "tracker/recogniser.h"

namespace boom {
namespace {

using ::testing::ElementsAre;

struct ConversionCase {
  const char* name;
  UINT codePage;
  const char* utf8;
  std::optional<std::string> expected;
};

class ToCodePageTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ToCodePageTest, ConvertsExactlyOrNotAtAll) {
  EXPECT_EQ(ToCodePage(GetParam().codePage, GetParam().utf8), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ToCodePageTest,
    ::testing::Values(
        ConversionCase{"PolishOn1250", 1250, "Podłożony pod ", "Pod\xB3o\xBFony pod "},
        ConversionCase{"RussianOn1251", 1251, "Заложен у ", "\xC7\xE0\xEB\xEE\xE6\xE5\xED \xF3 "},
        ConversionCase{"FrenchOn1252", 1252, "Plantée à ",
                       "Plant\xE9"
                       "e \xE0 "},
        ConversionCase{"GreekOn1253", 1253, "ΠΆΛΗ!", "\xD0\xA2\xCB\xC7!"},
        ConversionCase{"AsciiOnAny", 1257, "FIGHT!", "FIGHT!"},
        ConversionCase{"Empty", 1252, "", ""},
        // A best fit would write "Podlozony": a look-alike is no exact conversion.
        ConversionCase{"PolishOn1252", 1252, "Podłożony pod ", std::nullopt},
        ConversionCase{"RussianOn1252", 1252, "Заложен у ", std::nullopt},
        ConversionCase{"SwedishOn1250", 1250, "SLÅSS!", std::nullopt},
        ConversionCase{"KoreanOn1252", 1252, "에 다이너마이트가 설치되었습니다.", std::nullopt},
        // A precomposed letter the code page writes only as a base letter and an accent.
        ConversionCase{"VietnameseOn1258", 1258, "\xE1\xBA\xA1", std::nullopt},
        ConversionCase{"CutUtf8", 1252, "Plant\xC3", std::nullopt},
        ConversionCase{"Surrogate", 1252, "\xED\xA0\x80", std::nullopt}),
    [](const auto& p) { return std::string(p.param.name); });

// The replay stands for a system of each code page: its tables must be Windows' own, byte for
// byte, and the phrases it builds the program's.
TEST(ToCodePage, AgreesWithTheReplaysTablesOnEveryCodePage) {
  for (int codePage = replay::kFirstCodePage; codePage <= replay::kLastCodePage; ++codePage) {
    SCOPED_TRACE(codePage);
    const auto page = static_cast<UINT>(codePage);
    const replay::CodePageUpperHalf& upper =
        replay::kCodePageUpperHalves[static_cast<std::size_t>(codePage - replay::kFirstCodePage)];
    for (std::size_t i = 0; i < upper.size(); ++i) {
      if (upper[i] == 0) {
        continue;  // undefined in the replay: it never writes this byte
      }
      const char byte = static_cast<char>(0x80 + i);
      wchar_t wide = 0;
      ASSERT_EQ(MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, &byte, 1, &wide, 1), 1)
          << "byte " << 0x80 + i;
      EXPECT_EQ(static_cast<unsigned>(wide), upper[i]) << "byte " << 0x80 + i;
    }
    const auto windows = [page](std::string_view utf8) { return ToCodePage(page, utf8); };
    const Phrases expected = BuildPhrases(windows);
    const Phrases replayed = BuildPhrases(replay::ConverterFor(codePage));
    const auto formats = [](const std::vector<EventFormat>& list) {
      std::vector<std::string> out;
      for (const EventFormat& f : list) out.push_back(f.before + "%s" + f.after);
      return out;
    };
    EXPECT_EQ(formats(replayed.planted), formats(expected.planted));
    EXPECT_EQ(formats(replayed.defused), formats(expected.defused));
    EXPECT_EQ(replayed.pauses, expected.pauses);
    EXPECT_EQ(replayed.unpauses, expected.unpauses);
    EXPECT_EQ(replayed.fights, expected.fights);
  }
}

// Wine takes the system's code page from the locale (LC_ALL, which ctest sets for the runs of
// these cases under the Polish and the Russian locale); a run under another locale checks no
// number.
std::optional<UINT> CodePageOfTheLocale() {
  const char* locale = std::getenv("LC_ALL");
  if (locale == nullptr) {
    return std::nullopt;
  }
  const std::string_view name = locale;
  if (name.starts_with("pl_PL")) {
    return 1250;
  }
  if (name.starts_with("ru_RU")) {
    return 1251;
  }
  return std::nullopt;
}

TEST(SystemCodePage, IsTheCodePageTheSystemReadsIn) {
  if (const std::optional<UINT> expected = CodePageOfTheLocale()) {
    EXPECT_EQ(GetACP(), *expected);
  }
  for (const char* text : {"Plantée à ", "Podłożony pod ", "Заложен у ", "FIGHT!"}) {
    EXPECT_EQ(ToSystemCodePage(text), ToCodePage(GetACP(), text)) << text;
  }
}

TEST(SystemCodePage, ThePhrasesBuiltWithItReadThePopupOfTheSystemsLanguage) {
  const char* line = nullptr;
  switch (GetACP()) {
    case 1250:
      line = "   45050 Pod\xB3o\xBFony pod the Depot.\r\n";
      break;
    case 1251:
      line = "   45050 \xC7\xE0\xEB\xEE\xE6\xE5\xED \xF3 the Depot.\r\n";
      break;
    case 1252:
      line =
          "   45050 Plant\xE9"
          "e \xE0 the Depot.\r\n";
      break;
    default:
      GTEST_SKIP() << "no popup written for code page " << GetACP();
  }
  const ConsoleEvents events = ReadConsoleEvents(line, BuildPhrases(ToSystemCodePage));
  ASSERT_EQ(events.lines.size(), 1u);
  EXPECT_EQ(events.lines[0].kind, LineKind::kPlanted);
  EXPECT_EQ(events.lines[0].place, "Depot.");
}

}  // namespace
}  // namespace boom
