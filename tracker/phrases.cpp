#include "tracker/phrases.h"

#include "tracker/recogniser.h"

namespace boom {

namespace {

// What each of the modern client's languages translates ("%s" is the place as the map names it),
// one row a language: an empty text is a line the language prints in English. The languages that
// translate none of these lines print them all in English.
struct Translation {
  std::string_view language;
  std::string_view planted;
  std::string_view defused;
  // The referee's pause (for one printed over several lines, its first line) and unpause.
  std::string_view pause;
  std::string_view unpause;
  std::string_view fight;
  // The time limit's line: the round is over.
  std::string_view timeLimit;
};
constexpr Translation kTranslations[] = {
    {"bg", "Заложен при %s.", "Обезвреден при %s.", "Съдия ПРЕКЪСНА играта!",
     "Съдия ПРОДЪЛЖИ играта ... Започва след 10 секунди!", "НА ОРЪЖИЕ!", "Времето изтече."},
    {"cs", "Nastražen u %s.", "Zneškodněn u %s.", "Sudí POZASTAVIL zápas!",
     "Sudí OBNOVIL zápas... pokračuje se za 10 sekund!", "BOJ!", "Vypršel časový limit."},
    {"de", "", "", "", "", "FEUER FREI!", ""},
    // No space before the place; the time limit's line is followed by an empty one.
    {"el", "Φυτεύονται σε%s.", "Εκτονώθηκε στο%s.", "Διαιτητής ΠΑΥΣΗ",
     "Διαιτητής Αναίρεση παύσης  ο αγώνας ... επανάληψη σε 10 δευτερόλεπτα!", "ΠΆΛΗ!",
     "Χρονικό όριο χτυπήσει."},
    {"es", "Colocada en %s.", "Desactivada en %s.", "¡Un árbitro ha PAUSADO la partida!",
     "El árbitro DESPAUSO la partida ... ¡se reanudara en 10 segundos!", "¡A LUCHAR!",
     "Límite de tiempo alcanzado."},
    {"fi", "Viritettiin paikassa %s.", "Purettiin paikassa %s.", "", "", "TAISTELE!", ""},
    {"fr", "Plantée à %s.", "Désamorcée à %s.", "L'arbitre met en PAUSE le match!",
     "L'Arbitre REPREND le match ... reprise dans 10 secondes!", "BATS-TOI!",
     "Limite de temps atteint."},
    // No final period.
    {"hu", "Dinamit élesítve itt: %s", "Dinamit hatástalanítva itt: %s",
     "A játékvezető SZÜNETELTETI a mérkőzést!",
     "A játékvezető FELOLDOTTA A SZÜNETET ... folytatás 10 másodperc múlva!", "HARC!",
     "Időkorlát elérve."},
    {"it", "Piantata %s.", "Disinnescata %s.", "L'arbitro ha SOSPESO la partita!",
     "L'arbitro ha RIPRESO la partita ... ripresa in 10 secondi!", "COMBATTI!",
     "Tempo limite raggiunto."},
    // The place first.
    {"ko", "%s에 다이너마이트가 설치되었습니다.", "%s의 다이너마이트가 해체되었습니다.",
     "심판이 경기를 일시정지했습니다!", "심판이 경기를 재개했습니다. 10초 후 재개됩니다!",
     "전투 개시!", "시간 제한 도달."},
    {"nl", "Geplant bij %s.", "Ontmanteld bij %s.", "Scheidsrechter PAUZEERT de wedstrijd!",
     "Scheidsrechter HERVAT de wedstrijd ... hervatten in 10 seconden!", "VECHT!",
     "Tijdslimiet verstreken."},
    {"pl", "Podłożony pod %s.", "Rozbrojony na %s.", "Sędzia ZATRZYMAŁ mecz!",
     "Sędzia WZNOWIŁ mecz ... wznowienie za 10 sekund!", "WALKA!", "Limit czasowy skończony."},
    {"ru", "Заложен у %s.", "Обезврежен у %s.", "Судья ОСТАНОВИЛ матч!",
     "Судья ВОЗОБНОВИЛ матч! ... игра продолжится через 10 секунд!", "БОЙ!", "Время истекло."},
    {"sr", "Активирано код %s.", "Деактивирано код %s.", "Судија је ПАУЗИРАО меч!",
     "Судија је НАСТАВИО меч ... наставак за 10 секунди!", "ПОЧИЊЕМО!", "Време истекло."},
    {"sv", "Planterad vid %s.", "Desarmerad vid %s.", "Domaren PAUSERADE matchen!",
     "Domaren OPAUSERAD matchen ... fortsätter om 10 sekunder!", "SLÅSS!", "Tidsgräns uppnådd."},
};

// The lines every language prints in English, before the translated ones: a pause by the team
// (its first line), the referee and the server console; their unpauses, and the pause that ran
// out. "FIGHT!" follows ten seconds after an unpause, and starts a match after its warm-up.
constexpr std::string_view kEnglishPauses[] = {
    "Match is PAUSED!",
    "Referee PAUSED the match!",
    "ref PAUSED the match!",
};
constexpr std::string_view kEnglishUnpauses[] = {
    "Match is UNPAUSED ... resuming in 10 seconds!",
    "Referee UNPAUSES the match ... resuming in 10 seconds!",
    "ref UNPAUSES the match ... resuming in 10 seconds!",
    "Match resuming in 10 seconds!",
};
constexpr std::string_view kEnglishFight = "FIGHT!";
constexpr std::string_view kEnglishTimeLimit = "Timelimit hit.";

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

// An empty text, a line the language leaves in English, adds nothing.
void AddFormat(const CodePageConverter& convert, std::string_view format,
               std::vector<EventFormat>& out) {
  if (auto converted = ConvertFormat(convert, format)) {
    out.push_back(std::move(*converted));
  }
}

void AddLine(const CodePageConverter& convert, std::string_view text,
             std::vector<std::string>& out) {
  if (text.empty()) {
    return;
  }
  if (auto converted = convert(text); converted && !converted->empty()) {
    out.push_back(std::move(*converted));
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
  for (const std::string_view line : kEnglishPauses) {
    AddLine(convert, line, p.pauses);
  }
  for (const std::string_view line : kEnglishUnpauses) {
    AddLine(convert, line, p.unpauses);
  }
  AddLine(convert, kEnglishFight, p.fights);
  AddLine(convert, kEnglishTimeLimit, p.timeLimits);
  for (const Translation& t : kTranslations) {
    AddFormat(convert, t.planted, p.planted);
    AddFormat(convert, t.defused, p.defused);
    AddLine(convert, t.pause, p.pauses);
    AddLine(convert, t.unpause, p.unpauses);
    AddLine(convert, t.fight, p.fights);
    AddLine(convert, t.timeLimit, p.timeLimits);
  }

  for (const std::string_view prefix :
       {kPlantedPrefix, kDefusedPrefix, kSkipNotifyTag, kPauseMarker}) {
    MayBegin(p, prefix);
  }
  for (const std::string_view line : kShutdownLines) {
    MayBegin(p, line);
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
  for (const auto* lines : {&p.pauses, &p.unpauses, &p.fights, &p.timeLimits}) {
    for (const std::string& line : *lines) {
      MayBegin(p, line);
    }
  }
  return p;
}

}  // namespace boom
