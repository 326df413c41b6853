#include "tools/console-sim/game_events.h"

#include <algorithm>
#include <array>
#include <utility>

#include "tools/console-sim/protocol.h"

namespace boom::sim {
namespace {

constexpr std::string_view kEnglishPlanted = "Planted at %s.";
constexpr std::string_view kEnglishDefused = "Defused at %s.";
constexpr std::string_view kEnglishRefereePause = "Referee PAUSED the match!\n";
constexpr std::string_view kEnglishRefereeUnpause =
    "Referee UNPAUSES the match ... resuming in 10 seconds!\n";
constexpr std::string_view kEnglishFight = "FIGHT!\n";
constexpr std::string_view kEnglishTimeLimit = "Timelimit hit.\n";

// What the client prints while it loads a map or restarts its renderer, between the shutdown
// line and "CL_InitCGame": the simulator's own wording of the renderer's and the sound's start,
// none of which the tool knows.
constexpr std::string_view kLoadingLines[] = {
    "----- R_Init -----\n",
    "GL_VENDOR: Simulated\n",
    "GL_RENDERER: console-sim\n",
    "------- sound initialization -------\n",
    "------------------------------------\n",
};
constexpr std::string_view kDisconnectedLines =
    "********************\nERROR: Disconnected from server\n********************\n";

// The modern game code's translations. Empty fields are English. The notices hold their whole
// text after the tag, breaks included (some languages add lines); the popups are formats with
// the place at %s and get their break when printed.
struct Translation {
  std::string_view code;
  std::string_view planted;
  std::string_view defused;
  std::string_view refereePause;
  std::string_view refereeUnpause;
  std::string_view fight;
  std::string_view timeLimit;
};

// clang-format off
constexpr Translation kTranslations[] = {
    {"bg", "Заложен при %s.", "Обезвреден при %s.", "Съдия ПРЕКЪСНА играта!\n",
     "Съдия ПРОДЪЛЖИ играта ... Започва след 10 секунди!\n", "НА ОРЪЖИЕ!\n", "Времето изтече.\n"},
    {"cs", "Nastražen u %s.", "Zneškodněn u %s.", "Sudí POZASTAVIL zápas!\n",
     "Sudí OBNOVIL zápas... pokračuje se za 10 sekund!\n", "BOJ!\n", "Vypršel časový limit.\n"},
    {"de", "", "", "", "", "FEUER FREI!\n", ""},
    {"el", "Φυτεύονται σε%s.", "Εκτονώθηκε στο%s.", "Διαιτητής ΠΑΥΣΗ\n\n ^ 3 ο αγώνας ^ 3!\n\n",
     "Διαιτητής Αναίρεση παύσης  ο αγώνας ... επανάληψη σε 10 δευτερόλεπτα!\n\n", "ΠΆΛΗ!\n", "Χρονικό όριο χτυπήσει.\n\n"},
    {"es", "Colocada en %s.", "Desactivada en %s.", "¡Un árbitro ha PAUSADO la partida!\n",
     "El árbitro DESPAUSO la partida ... ¡se reanudara en 10 segundos!\n", "¡A LUCHAR!\n", "Límite de tiempo alcanzado.\n"},
    {"fi", "Viritettiin paikassa %s.", "Purettiin paikassa %s.", "", "", "TAISTELE!\n", ""},
    {"fr", "Plantée à %s.", "Désamorcée à %s.", "L'arbitre met en PAUSE le match!\n",
     "L'Arbitre REPREND le match ... reprise dans 10 secondes!\n", "BATS-TOI!\n\n", "Limite de temps atteint.\n"},
    {"hu", "Dinamit élesítve itt: %s", "Dinamit hatástalanítva itt: %s",
     "A játékvezető SZÜNETELTETI a mérkőzést!\n",
     "A játékvezető FELOLDOTTA A SZÜNETET ... folytatás 10 másodperc múlva!\n", "HARC!\n", "Időkorlát elérve.\n"},
    {"it", "Piantata %s.", "Disinnescata %s.", "L'arbitro ha SOSPESO la partita!\n",
     "L'arbitro ha RIPRESO la partita ... ripresa in 10 secondi!\n", "COMBATTI!\n", "Tempo limite raggiunto.\n"},
    {"ko", "%s에 다이너마이트가 설치되었습니다.", "%s의 다이너마이트가 해체되었습니다.",
     "심판이 경기를 일시정지했습니다!\n", "심판이 경기를 재개했습니다. 10초 후 재개됩니다!\n",
     "전투 개시!\n", "시간 제한 도달.\n"},
    {"nl", "Geplant bij %s.", "Ontmanteld bij %s.", "Scheidsrechter PAUZEERT de wedstrijd!\n",
     "Scheidsrechter HERVAT de wedstrijd ... hervatten in 10 seconden!\n", "VECHT!\n", "Tijdslimiet verstreken.\n"},
    {"pl", "Podłożony pod %s.", "Rozbrojony na %s.", "Sędzia ZATRZYMAŁ mecz!\n",
     "Sędzia WZNOWIŁ mecz ... wznowienie za 10 sekund!\n", "WALKA!\n", "Limit czasowy skończony.\n"},
    {"ru", "Заложен у %s.", "Обезврежен у %s.", "Судья ОСТАНОВИЛ матч!\n",
     "Судья ВОЗОБНОВИЛ матч! ... игра продолжится через 10 секунд!\n", "БОЙ!\n", "Время истекло.\n"},
    {"sr", "Активирано код %s.", "Деактивирано код %s.", "Судија је ПАУЗИРАО меч!\n",
     "Судија је НАСТАВИО меч ... наставак за 10 секунди!\n", "ПОЧИЊЕМО!\n", "Време истекло.\n"},
    {"sv", "Planterad vid %s.", "Desarmerad vid %s.", "Domaren PAUSERADE matchen!\n",
     "Domaren OPAUSERAD matchen ... fortsätter om 10 sekunder!\n", "SLÅSS!\n", "Tidsgräns uppnådd.\n"},
};
// clang-format on

// The languages whose popups are English (German translates only "FIGHT!").
constexpr std::array<std::string_view, 19> kEnglishCodes = {
    "en", "af", "ca", "da", "eo", "ga", "he", "ja", "no", "pa",
    "pt", "ro", "sk", "sl", "sq", "tr", "uk", "zh", "de"};

const Translation* TranslationOf(std::string_view code) {
  for (const Translation& translation : kTranslations) {
    if (translation.code == code) {
      return &translation;
    }
  }
  return nullptr;
}

// `field` of the language's translation, or `english` when it has none.
std::string_view Text(std::string_view language, std::string_view Translation::*field,
                      std::string_view english) {
  const Translation* translation = TranslationOf(language);
  return translation && !(translation->*field).empty() ? translation->*field : english;
}

std::string Popup(std::string_view format, std::string_view track) {
  std::string text(format);
  text.replace(text.find("%s"), 2, track);
  text.resize(std::min(text.size(), kPopupMaxBytes));
  return text + "\n";
}

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The first word of `text` and what follows its space.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) {
    return {text, {}};
  }
  return {text.substr(0, space), text.substr(space + 1)};
}

std::optional<GameEvent> Event(GameEventKind kind) {
  GameEvent event;
  event.kind = kind;
  return event;
}

// One print at once.
std::vector<GameStep> Now(std::string print) {
  return {{0, SnapshotStep::kNone, std::nullopt, std::move(print)}};
}

// "CL_InitCGame: 1.23 seconds" for a load of 1230 ms.
std::string InitCGameLine(std::int64_t loadMs) {
  const std::string hundredths = std::to_string(loadMs % 1000 / 10);
  return "CL_InitCGame: " + std::to_string(loadMs / 1000) + "." +
         (hundredths.size() < 2 ? "0" : "") + hundredths + " seconds\n";
}

// The routine that shuts the client's game down: its shutdown line, then the client drops its
// state (or, for a video restart, only holds its snapshot while it loads).
void AppendShutdown(std::vector<GameStep>& steps, bool keepsMap, Flavour flavour,
                    Renderer renderer) {
  const bool second = flavour == Flavour::kLegacy && renderer == Renderer::kSecond;
  const std::string_view window = keepsMap ? "1" : "0";
  steps.push_back({0, SnapshotStep::kNone, std::nullopt,
                   std::string(second ? "RE_Shutdown( destroyWindow = " : "RE_Shutdown( ") +
                       std::string(window) + " )\n"});
  steps.push_back(
      {0, keepsMap ? SnapshotStep::kFreeze : SnapshotStep::kDrop, std::nullopt, std::string()});
}

// A map's load after its shutdown: the renderer's lines at once, "CL_InitCGame" once loaded, and
// with the first snapshot (of `joinServerMs`'s server, when another) everyone entering the game.
void AppendLoad(std::vector<GameStep>& steps, std::int64_t loadMs,
                std::optional<std::int64_t> joinServerMs, const std::string& tag) {
  for (const std::string_view line : kLoadingLines) {
    steps.push_back({0, SnapshotStep::kNone, std::nullopt, std::string(line)});
  }
  steps.push_back({loadMs, SnapshotStep::kNone, std::nullopt, InitCGameLine(loadMs)});
  steps.push_back({loadMs, SnapshotStep::kResume, joinServerMs, std::string()});
  for (const std::string_view name : kPlayersInGame) {
    steps.push_back({loadMs, SnapshotStep::kNone, std::nullopt,
                     tag + std::string(name) + "^7 entered the game\n"});
  }
}

// An optional load time after the event's words; false when it is not a millisecond count.
bool ParseLoadMs(std::string_view text, std::int64_t& loadMs) {
  if (text.empty()) {
    return true;
  }
  const std::optional<std::int64_t> ms = ParseMs(text);
  loadMs = ms.value_or(loadMs);
  return ms.has_value();
}

std::optional<GameEvent> ParseTeamPause(std::string_view args) {
  const auto [team, afterTeam] = SplitWord(args);
  const auto [timeouts, name] = SplitWord(afterTeam);
  if ((team != "Axis" && team != "Allies") || !IsDigits(timeouts)) {
    return std::nullopt;
  }
  GameEvent event;
  event.kind = GameEventKind::kTeamPause;
  event.team = team;
  event.timeoutsLeft = timeouts;
  if (!name.empty()) {
    event.name = name;
  }
  return event;
}

}  // namespace

bool IsLanguage(std::string_view code) {
  return TranslationOf(code) ||
         std::find(kEnglishCodes.begin(), kEnglishCodes.end(), code) != kEnglishCodes.end();
}

std::optional<GameEvent> ParseGameEvent(std::string_view request) {
  const auto [verb, args] = SplitWord(request);
  if ((verb == "plant" || verb == "defuse") && !args.empty()) {
    GameEvent event;
    event.kind = verb == "plant" ? GameEventKind::kPlant : GameEventKind::kDefuse;
    event.track = args;
    return event;
  }
  if (verb == "pause") {
    const auto [who, rest] = SplitWord(args);
    if (who == "team") {
      return ParseTeamPause(rest);
    }
    if (args == "referee") {
      return Event(GameEventKind::kRefereePause);
    }
    if (args == "ref") {
      return Event(GameEventKind::kRefPause);
    }
    return std::nullopt;
  }
  if (verb == "unpause") {
    if (args == "team") {
      return Event(GameEventKind::kTeamUnpause);
    }
    if (args == "referee") {
      return Event(GameEventKind::kRefereeUnpause);
    }
    if (args == "ref") {
      return Event(GameEventKind::kRefUnpause);
    }
    return std::nullopt;
  }
  if (request == "resuming") {
    return Event(GameEventKind::kResuming);
  }
  if (request == "fight") {
    return Event(GameEventKind::kFight);
  }
  if (verb == "match") {
    const auto [what, after] = SplitWord(args);
    if (what != "start") {
      return std::nullopt;
    }
    GameEvent event;
    event.kind = GameEventKind::kMatchStart;
    if (!after.empty()) {
      const std::optional<std::int64_t> ms = ParseMs(after);
      if (!ms) {
        return std::nullopt;
      }
      event.fightAfterMs = *ms;
    }
    return event;
  }
  if (verb == "info") {
    const auto [what, rest] = SplitWord(args);
    if (what != "pause") {
      return std::nullopt;
    }
    GameEvent event;
    event.kind = GameEventKind::kInfoPause;
    event.rest = rest;
    return event;
  }
  if (verb == "kill" || verb == "chat") {
    const auto [first, rest] = SplitWord(args);
    if (first.empty() || rest.empty()) {
      return std::nullopt;
    }
    GameEvent event;
    event.kind = verb == "kill" ? GameEventKind::kKill : GameEventKind::kChat;
    event.name = first;
    (verb == "kill" ? event.killer : event.rest) = rest;
    return event;
  }
  if (request == "map restart") {
    return Event(GameEventKind::kMapRestart);
  }
  if (request == "disconnect") {
    return Event(GameEventKind::kDisconnect);
  }
  if (request == "time limit") {
    return Event(GameEventKind::kTimeLimit);
  }
  if (verb == "map" || verb == "video") {
    const auto [what, after] = SplitWord(args);
    GameEvent event;
    event.kind = verb == "map" ? GameEventKind::kMapChange : GameEventKind::kVideoRestart;
    if (what != (verb == "map" ? "change" : "restart") || !ParseLoadMs(after, event.loadMs)) {
      return std::nullopt;
    }
    return event;
  }
  if (verb == "connect") {
    const auto [server, after] = SplitWord(args);
    const std::optional<std::int64_t> serverMs = ParseMs(server);
    GameEvent event;
    event.kind = GameEventKind::kConnect;
    if (!serverMs || !ParseLoadMs(after, event.loadMs)) {
      return std::nullopt;
    }
    event.serverMs = *serverMs;
    return event;
  }
  if (request == "already paused") {
    return Event(GameEventKind::kAlreadyPaused);
  }
  if (request == "already unpaused") {
    return Event(GameEventKind::kAlreadyUnpaused);
  }
  return std::nullopt;
}

std::vector<GameStep> GameSteps(const GameEvent& event, Flavour flavour, std::string_view language,
                                bool tagged, Renderer renderer) {
  const bool modern = flavour == Flavour::kLegacy;
  // The original game code prints English whatever the client's language.
  const std::string_view lang = modern ? language : "en";
  const std::string tag(tagged ? kNotifyTag : "");
  // The original game code begins its unpause notices with the tag alone on an empty line and
  // ends them with an empty line.
  const auto unpause = [&](std::string_view text) {
    return modern ? tag + std::string(text) : tag + "\n" + std::string(text) + "\n";
  };
  switch (event.kind) {
    case GameEventKind::kPlant:
      return Now(Popup(Text(lang, &Translation::planted, kEnglishPlanted), event.track));
    case GameEventKind::kDefuse:
      return Now(Popup(Text(lang, &Translation::defused, kEnglishDefused), event.track));
    case GameEventKind::kTeamPause: {
      const std::string who = modern ? "by " + event.name + " for " + event.team : event.team;
      return Now(tag + "Match is PAUSED!\n[" + who + ": - " + event.timeoutsLeft +
                 " Timeouts Remaining]\n");
    }
    case GameEventKind::kRefereePause:
      return Now(tag + std::string(Text(lang, &Translation::refereePause, kEnglishRefereePause)));
    case GameEventKind::kRefPause:
      return Now(tag + "ref PAUSED the match!\n");
    case GameEventKind::kTeamUnpause:
      return Now(unpause("Match is UNPAUSED ... resuming in 10 seconds!\n"));
    case GameEventKind::kRefereeUnpause:
      return Now(unpause(Text(lang, &Translation::refereeUnpause, kEnglishRefereeUnpause)));
    case GameEventKind::kRefUnpause:
      return Now(unpause("ref UNPAUSES the match ... resuming in 10 seconds!\n"));
    case GameEventKind::kResuming:
      return Now(tag + "Match resuming in 10 seconds!\n");
    case GameEventKind::kFight:
      return Now(tag + std::string(Text(lang, &Translation::fight, kEnglishFight)));
    case GameEventKind::kMatchStart:
      // The warm-up's map restart between the two removes every dynamite; the server's time runs
      // on.
      return {
          {0, SnapshotStep::kNone, std::nullopt, tag + "All players ready!\nMatch starting...\n"},
          {event.fightAfterMs, SnapshotStep::kNone, std::nullopt,
           tag + std::string(Text(lang, &Translation::fight, kEnglishFight))}};
    case GameEventKind::kInfoPause:
      return Now(tag + "*** INFO: Match is PAUSED! " + event.rest + "\n");
    case GameEventKind::kAlreadyPaused:
      return Now(tag + "The match is already PAUSED!\n");
    case GameEventKind::kAlreadyUnpaused:
      return Now(tag + "The match is already UNPAUSED!\n");
    case GameEventKind::kKill:
      // The simulator's wording, in English in every language: the tool only needs a stamped
      // print that is no event of its own. The game resets the colour after each name.
      return Now(event.name + "^7 was killed by " + event.killer + "^7\n");
    case GameEventKind::kChat:
      // Coloured as the game colours it: stripped, the name, ": " and what was said.
      return Now(event.name + "^7: ^2" + event.rest + "\n");
    case GameEventKind::kMapRestart: {
      // No line of its own: the restarted map's first snapshot announces everyone again.
      std::vector<GameStep> steps;
      for (const std::string_view name : kPlayersInGame) {
        steps.push_back({0, SnapshotStep::kNone, std::nullopt,
                         tag + std::string(name) + "^7 entered the game\n"});
      }
      return steps;
    }
    case GameEventKind::kMapChange:
    case GameEventKind::kVideoRestart:
    case GameEventKind::kConnect: {
      const bool keepsMap = event.kind == GameEventKind::kVideoRestart;
      std::vector<GameStep> steps;
      AppendShutdown(steps, keepsMap, flavour, renderer);
      AppendLoad(
          steps, event.loadMs,
          event.kind == GameEventKind::kConnect ? std::optional(event.serverMs) : std::nullopt,
          tag);
      return steps;
    }
    case GameEventKind::kDisconnect: {
      std::vector<GameStep> steps = Now(std::string(kDisconnectedLines));
      AppendShutdown(steps, false, flavour, renderer);
      return steps;
    }
    case GameEventKind::kTimeLimit:
      return Now(tag + std::string(Text(lang, &Translation::timeLimit, kEnglishTimeLimit)));
  }
  return {};
}

std::string OriginalPrint(std::string_view request) {
  const std::optional<GameEvent> event = ParseGameEvent(request);
  std::string printed;
  if (event) {
    for (const GameStep& step : GameSteps(*event, Flavour::kOriginal, "en", true)) {
      if (step.afterMs == 0) {
        printed += step.print;
      }
    }
  }
  return printed;
}

}  // namespace boom::sim
