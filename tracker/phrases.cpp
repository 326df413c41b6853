#include "tracker/phrases.h"

#include <span>

#include "tracker/recogniser.h"

namespace boom {

namespace {

// The dynamite popups of the modern client's languages that translate them ("%s" is the place as
// the map names it). The languages left out print the English popups.
struct TranslatedPopups {
  std::string_view language;
  std::string_view planted;
  std::string_view defused;
};
constexpr TranslatedPopups kTranslatedPopups[] = {
    {"bg", "Заложен при %s.", "Обезвреден при %s."},
    {"cs", "Nastražen u %s.", "Zneškodněn u %s."},
    // No space before the place.
    {"el", "Φυτεύονται σε%s.", "Εκτονώθηκε στο%s."},
    {"es", "Colocada en %s.", "Desactivada en %s."},
    {"fi", "Viritettiin paikassa %s.", "Purettiin paikassa %s."},
    {"fr", "Plantée à %s.", "Désamorcée à %s."},
    // No final period.
    {"hu", "Dinamit élesítve itt: %s", "Dinamit hatástalanítva itt: %s"},
    {"it", "Piantata %s.", "Disinnescata %s."},
    // The place first.
    {"ko", "%s에 다이너마이트가 설치되었습니다.", "%s의 다이너마이트가 해체되었습니다."},
    {"nl", "Geplant bij %s.", "Ontmanteld bij %s."},
    {"pl", "Podłożony pod %s.", "Rozbrojony na %s."},
    {"ru", "Заложен у %s.", "Обезврежен у %s."},
    {"sr", "Активирано код %s.", "Деактивирано код %s."},
    {"sv", "Planterad vid %s.", "Desarmerad vid %s."},
};

// A pause: the team's (its first line), the referee's, the server console's, then each
// translated referee pause (for one printed over several lines, its first line).
constexpr std::string_view kPauses[] = {
    "Match is PAUSED!",
    "Referee PAUSED the match!",
    "ref PAUSED the match!",
    "Съдия ПРЕКЪСНА играта!",                   // bg
    "Sudí POZASTAVIL zápas!",                   // cs
    "Διαιτητής ΠΑΥΣΗ",                          // el
    "¡Un árbitro ha PAUSADO la partida!",       // es
    "L'arbitre met en PAUSE le match!",         // fr
    "A játékvezető SZÜNETELTETI a mérkőzést!",  // hu
    "L'arbitro ha SOSPESO la partita!",         // it
    "심판이 경기를 일시정지했습니다!",          // ko
    "Scheidsrechter PAUZEERT de wedstrijd!",    // nl
    "Sędzia ZATRZYMAŁ mecz!",                   // pl
    "Судья ОСТАНОВИЛ матч!",                    // ru
    "Судија је ПАУЗИРАО меч!",                  // sr
    "Domaren PAUSERADE matchen!",               // sv
};

// An unpause: the team's, the referee's, the server console's, the pause that ran out, then each
// translated referee unpause. "FIGHT!" follows ten seconds later.
constexpr std::string_view kUnpauses[] = {
    "Match is UNPAUSED ... resuming in 10 seconds!",
    "Referee UNPAUSES the match ... resuming in 10 seconds!",
    "ref UNPAUSES the match ... resuming in 10 seconds!",
    "Match resuming in 10 seconds!",
    "Съдия ПРОДЪЛЖИ играта ... Започва след 10 секунди!",                     // bg
    "Sudí OBNOVIL zápas... pokračuje se za 10 sekund!",                       // cs
    "Διαιτητής Αναίρεση παύσης  ο αγώνας ... επανάληψη σε 10 δευτερόλεπτα!",  // el
    "El árbitro DESPAUSO la partida ... ¡se reanudara en 10 segundos!",       // es
    "L'Arbitre REPREND le match ... reprise dans 10 secondes!",               // fr
    "A játékvezető FELOLDOTTA A SZÜNETET ... folytatás 10 másodperc múlva!",  // hu
    "L'arbitro ha RIPRESO la partita ... ripresa in 10 secondi!",             // it
    "심판이 경기를 재개했습니다. 10초 후 재개됩니다!",                        // ko
    "Scheidsrechter HERVAT de wedstrijd ... hervatten in 10 seconden!",       // nl
    "Sędzia WZNOWIŁ mecz ... wznowienie za 10 sekund!",                       // pl
    "Судья ВОЗОБНОВИЛ матч! ... игра продолжится через 10 секунд!",           // ru
    "Судија је НАСТАВИО меч ... наставак за 10 секунди!",                     // sr
    "Domaren OPAUSERAD matchen ... fortsätter om 10 sekunder!",               // sv
};

// The end of the ten seconds after an unpause, and the start of a match after its warm-up.
constexpr std::string_view kFights[] = {
    "FIGHT!",
    "НА ОРЪЖИЕ!",   // bg
    "BOJ!",         // cs
    "FEUER FREI!",  // de
    "ΠΆΛΗ!",        // el
    "¡A LUCHAR!",   // es
    "TAISTELE!",    // fi
    "BATS-TOI!",    // fr
    "HARC!",        // hu
    "COMBATTI!",    // it
    "전투 개시!",   // ko
    "VECHT!",       // nl
    "WALKA!",       // pl
    "БОЙ!",         // ru
    "ПОЧИЊЕМО!",    // sr
    "SLÅSS!",       // sv
};

constexpr std::string_view kPlaceHolder = "%s";

std::optional<EventFormat> ConvertFormat(const CodePageConverter& convert,
                                         std::string_view format) {
  const std::size_t at = format.find(kPlaceHolder);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  auto before = convert(format.substr(0, at));
  auto after = convert(format.substr(at + kPlaceHolder.size()));
  // A format of nothing but its place would take every line for a popup.
  if (!before || !after || (before->empty() && after->empty())) {
    return std::nullopt;
  }
  return EventFormat{std::move(*before), std::move(*after)};
}

void ConvertLines(const CodePageConverter& convert, std::span<const std::string_view> texts,
                  std::vector<std::string>& out) {
  for (const std::string_view text : texts) {
    if (auto converted = convert(text); converted && !converted->empty()) {
      out.push_back(std::move(*converted));
    }
  }
}

void MayBegin(Phrases& p, std::string_view text) {
  if (text.empty()) {
    return;
  }
  const std::size_t first = static_cast<unsigned char>(text[0]) * 256U;
  if (text.size() == 1) {
    for (std::size_t second = 0; second < 256; ++second) {
      p.mayBeginWith.set(first + second);
    }
  } else {
    p.mayBeginWith.set(first + static_cast<unsigned char>(text[1]));
  }
}

}  // namespace

Phrases BuildPhrases(const CodePageConverter& convert) {
  Phrases p;
  for (const TranslatedPopups& popups : kTranslatedPopups) {
    if (auto format = ConvertFormat(convert, popups.planted)) {
      p.planted.push_back(std::move(*format));
    }
    if (auto format = ConvertFormat(convert, popups.defused)) {
      p.defused.push_back(std::move(*format));
    }
  }
  ConvertLines(convert, kPauses, p.pauses);
  ConvertLines(convert, kUnpauses, p.unpauses);
  ConvertLines(convert, kFights, p.fights);

  for (const std::string_view prefix :
       {kPlantedPrefix, kDefusedPrefix, kSkipNotifyTag, kPauseMarker}) {
    MayBegin(p, prefix);
  }
  for (const auto* formats : {&p.planted, &p.defused}) {
    for (const EventFormat& format : *formats) {
      if (format.before.empty()) {
        p.mayEndWith[static_cast<unsigned char>(format.after.back())] = true;
      } else {
        MayBegin(p, format.before);
      }
    }
  }
  for (const auto* lines : {&p.pauses, &p.unpauses, &p.fights}) {
    for (const std::string& line : *lines) {
      MayBegin(p, line);
    }
  }
  return p;
}

}  // namespace boom
