#!/usr/bin/env python3
"""Turns the raw results of tools/bench.sh into the Markdown table of bench/RESULTS.md.

Usage: report.py WORK_DIR LATENCY_RUNS

Every figure of Boomcount.exe is taken on its default road (reading the console in place) and,
beside it in the same run, on the clipboard road, to which bench-road-switch switched the same
program by its system menu's item.
"""
import json
import math
import re
import sys
from pathlib import Path

import round_trip
from round_trip import percentile

work = Path(sys.argv[1])
latency_runs = int(sys.argv[2])

# One announcement of a chat line; a line that joins several parts them with SEPARATOR.
ANNOUNCE = re.compile(r"^\^3(\d+) sec to Explosion \^7(.*)$")
SEPARATOR = " ^7| "
PLANT = re.compile(r"Planted at the (.*?)(\\r)?\\n$")
# Seconds before the explosion, and when each is due after the 20-second announcement.
DUE_AFTER_FIRST_MS = {10: 10000, 5: 15000, 4: 16000, 3: 17000, 2: 18000, 1: 19000}
# And after the plant's print.
DUE_AFTER_PRINT_MS = {20: 10000, 10: 20000, 5: 25000, 4: 26000, 3: 27000, 2: 28000, 1: 29000}
FIRST_DUE_MS = DUE_AFTER_PRINT_MS[20]
# On the clipboard road the first copy after the switch is history; plants count from the copy
# after this many.
COPIES_BEFORE_NEWS = 3
ROADS = (("inplace", "in place (default)"), ("clip", "clipboard road"))


class Log:
    """The simulator's event log of one run: the plants' prints, each announcement's typing and
    execution, the reads and copies with their texts, and when the road could take news."""

    def __init__(self, path, road):
        self.prints, self.typed, self.execs = {}, {}, {}
        self.reads, self.copies, self.clears = [], [], 0
        self.exists = path.exists()
        if self.exists:
            for line in path.read_text(errors="replace").splitlines():
                parts = line.split(" ", 2)
                if len(parts) < 2 or not parts[0].isdigit():
                    continue
                ms, kind, text = int(parts[0]), parts[1], parts[2] if len(parts) > 2 else ""
                if kind == "print":
                    m = PLANT.search(text)
                    if m:
                        self.prints[m.group(1)] = ms
                elif kind == "read":
                    self.reads.append((ms, text))
                elif kind == "copy":
                    self.copies.append((ms, text))
                elif kind == "clear":
                    self.clears += 1
                elif kind in ("typed", "exec"):
                    said = text.split(" ", 1)[1].split(SEPARATOR) if " " in text else []
                    target = self.typed if kind == "typed" else self.execs
                    for part in said:
                        m = ANNOUNCE.match(part)
                        if m:
                            target.setdefault(m.group(2), {})[int(m.group(1))] = (
                                ms, len(said) > 1)
        # When the road first takes news: in place, once the tool has read the console (what it
        # held then is history); on the clipboard road, a few copies after the switch.
        self.switched = kv(Path(f"{path}.switch")).get("switched_ms") if road == "clip" else None
        self.news_from = None
        if road == "inplace" and self.reads:
            self.news_from = self.reads[0][0]
        elif road == "clip" and self.switched is not None:
            after = [ms for ms, _ in self.copies if ms >= self.switched]
            if len(after) >= COPIES_BEFORE_NEWS:
                self.news_from = after[COPIES_BEFORE_NEWS - 1]

    def plants(self):
        """The plants printed once the road took news, and how many were printed before."""
        if self.news_from is None:
            return {}, len(self.prints)
        taken = {p: ms for p, ms in self.prints.items() if ms > self.news_from}
        return taken, len(self.prints) - len(taken)


def kv(path):
    if not path.exists():
        return {}
    return {k: float(v) for k, v in re.findall(r"(\w+)=(-?[\d.]+)", path.read_text())}


def verdict(ok):
    return "**met**" if ok else "**not met**"


def fmt(x, digits=0):
    if x is None or (isinstance(x, float) and math.isnan(x)):
        return "n/a"
    return f"{x:.{digits}f}"


def spread(values, digits=0):
    """min / median / 95th percentile / max."""
    if not values:
        return "n/a"
    return " / ".join(fmt(v, digits) for v in (min(values), percentile(values, 50),
                                                percentile(values, 95), max(values)))


rows = []
goals = []  # (goal, figure, verdict) for the table at the top


def goal(what, figure, ok):
    goals.append((what, figure, verdict(ok)))
    return verdict(ok)


# 1. Detection in the frame loop.
def detection(folder, road):
    """Per plant printed once the road took news: its 20-second line's typing and execution
    against print + 10 s, and the print to the first read (in place) or copy (clipboard road)
    holding it."""
    typed, execs, seen, joined, missing, plants, early = [], [], [], 0, 0, 0, 0
    for k in range(latency_runs):
        log = Log(work / folder / f"{road}-{k}.log", road)
        taken, before = log.plants()
        plants += len(taken)
        early += before
        held = log.reads if road == "inplace" else log.copies
        for place, printed in taken.items():
            t = log.typed.get(place, {}).get(20)
            e = log.execs.get(place, {}).get(20)
            if t is None or e is None:
                missing += 1
            elif t[1] or e[1]:
                joined += 1
            else:
                typed.append(t[0] - FIRST_DUE_MS - printed)
                execs.append(e[0] - FIRST_DUE_MS - printed)
            first = next((ms for ms, text in held
                          if ms >= printed and f"Planted at the {place}" in text), None)
            if first is not None:
                seen.append(first - printed)
    return typed, execs, seen, joined, missing, plants, early


def count_text(plants, counted, joined, missing, early):
    text = f"{counted}" + (f" of {plants}" if counted != plants else "")
    if joined:
        text += f" ({joined} joined, left out)"
    if missing:
        text += f" ({missing} missing)"
    if early:
        text += f" ({early} printed before the road took news, left out)"
    return text


rows.append("## 1. Detection in the game's frame loop (Wine, simulator with `--frame-ms 8`)\n")
rows.append(f"{latency_runs} runs of each road, 10 plants a run at random phases, each printed "
            "once the road takes news (in place: after Boomcount's first read of the console; "
            f"on the clipboard road: after the {COPIES_BEFORE_NEWS}rd copy since the switch). The "
            "core's input (the print's date the countdown counts from) is not observable from "
            "outside; the figures that bound it, from the simulator's log:\n")
rows.append("- (a) **typed − 10 s − print** of each plant's 20-second line: the typing thread sets "
            "the console's input text the moment the countdown's timer fires, 10 s after the "
            "core's input, and the console takes it at its next pump, so this is an upper bound "
            "of the core input's lateness; its minimum shows how far before the print the core's "
            "input may be dated. The detection goal (median ≤ 10 ms, max ≤ 20 ms) is judged on "
            "it.")
rows.append("- (b) **exec − 10 s − print**: the 20-second command running in the console, judged "
            "against 25 ms.")
rows.append("- (c) **print → first read holding it** (in place: the first `read` whose text holds "
            "the plant; on the clipboard road: the first `copy`), wall clock, for information: "
            "a console that answers once a frame answers the line count and then the text in two "
            "frames.\n")
rows.append("| Road | Plants | (a) typed − 10 s − print: min / median / p95 / max (ms) | (b) exec − "
            "10 s − print: min / median / p95 / max (ms) | (c) print → read or copy: min / median "
            "/ p95 / max (ms) | Goal | |")
rows.append("|---|---|---|---|---|---|---|")
for road, name in ROADS:
    typed, execs, seen, joined, missing, plants, early = detection("frames", road)
    if road == "inplace":
        complete = plants >= 25 and len(typed) == plants
        med_a, max_a = percentile(typed, 50), max(typed, default=math.nan)
        max_b = max(execs, default=math.nan)
        ok_a = complete and med_a <= 10 and max_a <= 20
        ok_b = complete and max_b <= 25
        mark_a = goal("Detection in the frame loop: typed − 10 s − print, median ≤ 10 ms, max ≤ "
                      "20 ms", f"median {fmt(med_a)}, max {fmt(max_a)} ms ({len(typed)} plants)",
                      ok_a)
        mark_b = goal("The 20-second command within 25 ms of print + 10 s",
                      f"max {fmt(max_b)} ms (median {fmt(percentile(execs, 50))})", ok_b)
        mark = f"(a) {mark_a}, (b) {mark_b}"
        target = "(a) median ≤ 10, max ≤ 20; (b) max ≤ 25"
    else:
        target, mark = "beside it", ""
    rows.append(f"| {name} | {count_text(plants, len(typed), joined, missing, early)} | "
                f"{spread(typed)} | {spread(execs)} | {spread(seen)} | {target} | {mark} |")


def all_cost_seconds(name):
    """Every line of a cost log, as numbers."""
    path = work / "cost" / f"{name}.txt"
    lines = []
    if path.exists():
        for line in path.read_text(errors="replace").splitlines():
            values = {k: float(v) for k, v in re.findall(r"(\w+)=(-?[\d.]+)", line)}
            if "second" in values:
                lines.append(values)
    return lines


FRAME_MS = 8
FRAMES_A_SECOND = 1000 // FRAME_MS
COST_WINDOWS = {"idle": (5, 37), "countdowns": (5, 37), "busy": (6, 24)}
TOOLS = (("none", "no tool"),) + ROADS
CONDITIONS = (("idle", "quiet"), ("countdowns", "two countdowns"),
              ("busy", "a line every 20 ms"))


def cost_seconds(kind, condition):
    """The cost log's lines of the condition's seconds; on the clipboard road only those that
    began at least a second after the switch."""
    first, last = COST_WINDOWS[condition]
    lines = [l for l in all_cost_seconds(f"{kind}-{condition}") if first <= l["second"] <= last]
    if kind == "clip":
        switched = kv(work / "cost" / f"clip-{condition}.txt.switch").get("switched_ms")
        if switched is None:
            return []
        lines = [l for l in lines if l["start_ms"] >= switched + 1000]
    return lines


# 2. The game thread's cost.
rows.append("\n## 2. What the tool costs the game (Wine, simulator with `--frame-ms 8` and "
            "`--cost-log`)\n")
rows.append("The console's thread timing its own handling of the tool's messages, each held to "
            "what the game's console takes for it (`tools/console-sim/cost_model.h`: 75 µs a "
            "message, more for a copy or clear, for each character of text handed over, and 25 ms "
            "for a copy that writes the clipboard). Seconds 5–37 of a quiet console, 5–37 of two "
            "countdowns (plants at 5 s and 10 s), 6–24 of a console printing a line every 20 ms; "
            "on the clipboard road only the seconds from one after the switch. No event log in "
            "these runs, whose writes would count as the tool's. Tool's time: `tool_us` a second. "
            "Pump above alone: the median pump time a second less the same console's without a "
            "tool. A frame's loss: the largest share of one frame × 8 ms (`max_share`), and the "
            "longest handling of one message (`max_tool_us`).\n")
rows.append("| Console | Tool | Seconds | Messages a second (median) | Tool's time a second, mean / "
            "median / max (ms) | Pump a second, median (ms) | Pump above alone (ms) | Longest "
            "pump (ms) | Largest share × 8 ms (ms) | Longest handling (ms) | Seconds that missed "
            "frames | Clipboard writes |")
rows.append("|---|---|---|---|---|---|---|---|---|---|---|---|")
cost = {}
for condition, label in CONDITIONS:
    alone = None
    for kind, name in TOOLS:
        lines = cost_seconds(kind, condition)
        if not lines:
            rows.append(f"| {label} | {name} | 0 | n/a | n/a | n/a | n/a | n/a | n/a | n/a | n/a "
                        f"| n/a |")
            continue
        tool_ms = [l["tool_us"] / 1000 for l in lines]
        pump = [l["pump_us"] / 1000 for l in lines]
        pump_median = percentile(pump, 50)
        if kind == "none":
            alone = pump_median
        entry = {
            "mean": sum(tool_ms) / len(tool_ms),
            "median": percentile(tool_ms, 50),
            "max": max(tool_ms),
            "loss": max(l["max_share"] for l in lines) * FRAME_MS,
            "handling": max(l.get("max_tool_us", math.nan) for l in lines) / 1000,
            "longest_pump": max(l.get("max_pump_us", math.nan) for l in lines) / 1000,
            "writes": sum(l["clipboard_writes"] for l in lines),
            "over": sum(1 for l in lines if max(l["max_share"] * FRAME_MS,
                                                l.get("max_tool_us", 0) / 1000) > 2),
            "seconds": len(lines),
            "above": pump_median - alone if alone is not None else math.nan,
        }
        cost[(condition, kind)] = entry
        short = sum(1 for l in lines if l["frames"] < FRAMES_A_SECOND)
        msgs = percentile([l["tool_msgs"] for l in lines], 50)
        rows.append(f"| {label} | {name} | {len(lines)} | {msgs:.0f} | {entry['mean']:.2f} / "
                    f"{entry['median']:.2f} / {entry['max']:.2f} | {pump_median:.2f} | "
                    f"{fmt(entry['above'], 2) if kind != 'none' else 'baseline'} | "
                    f"{entry['longest_pump']:.2f} | {entry['loss']:.2f} | "
                    f"{entry['handling']:.2f} | {short} | {entry['writes']:.0f} |")
rows.append("")
rows.append("| Console | In place's tool time ÷ the clipboard road's (mean a second) | Goal | | "
            "In place's largest frame loss (ms) | Seconds with a frame over 2 ms | Goal | |")
rows.append("|---|---|---|---|---|---|---|---|")
for condition, label in CONDITIONS:
    inplace, clip = cost.get((condition, "inplace")), cost.get((condition, "clip"))
    if not inplace or not clip:
        rows.append(f"| {label} | n/a | | | n/a | n/a | | |")
        continue
    ratio = inplace["mean"] / clip["mean"] if clip["mean"] else math.nan
    loss = max(inplace["loss"], inplace["handling"])
    over = f"{inplace['over']} of {inplace['seconds']}"
    if condition == "busy":
        rows.append(f"| {label} | {ratio:.2f} | beside it | | {loss:.2f} | {over} | beside it | |")
        continue
    half = goal(f"Cost, {label}: in place ≤ half the clipboard road's",
                f"{inplace['mean']:.2f} ms/s against {clip['mean']:.2f} ({ratio:.2f})",
                ratio <= 0.5)
    frame = goal(f"Cost, {label}: no frame loses more than 2 ms to the tool (in place)",
                 f"share × 8 ms {inplace['loss']:.2f}, longest handling "
                 f"{inplace['handling']:.2f} ms (seconds over 2 ms: {over})", loss <= 2)
    rows.append(f"| {label} | {ratio:.2f} | ≤ 0.5 | {half} | {loss:.2f} | {over} | ≤ 2 | {frame} |")

# 3. The clipboard and the console left alone.
rows.append("\n## 3. The clipboard and the console left alone\n")
rows.append("The tool's copies (`copy`) and clears (`clear`) in the simulator's event logs of "
            "every run with one (detection in frames and at once, precision in frames), the "
            "copies that wrote the clipboard in the cost logs (`clipboard_writes`, the seconds of "
            "section 2 and all others), and another program's text put on the clipboard before "
            "the tool started: still there at the end, its sequence number unchanged "
            "(`bench-clip-fill`).\n")
rows.append("| Road | Event logs | `copy` lines | `clear` lines | Cost logs | Clipboard writes | "
            "Clipboard unchanged (runs) | Goal | |")
rows.append("|---|---|---|---|---|---|---|---|---|")
for road, name in ROADS:
    logs = ([work / "frames" / f"{road}-{k}.log" for k in range(latency_runs)] +
            [work / "latency" / f"{road}-{k}.log" for k in range(latency_runs)] +
            [work / "precision" / f"frames-{road}.log"])
    if road == "inplace":
        logs += [work / "precision" / f"{c}.log" for c in ("tool-idle", "tool-load")]
        logs += [work / "probe" / f"{c}.log" for c in ("healthy", "hung", "reopen")]
    found = [Log(p, road) for p in logs if p.exists()]
    copies = sum(len(l.copies) for l in found)
    clears = sum(l.clears for l in found)
    cost_logs = [all_cost_seconds(f"{road}-{c}") for c, _ in CONDITIONS]
    writes = sum(l["clipboard_writes"] for lines in cost_logs for l in lines)
    checks = [kv(p.with_suffix(".clip")) for p in logs if p.with_suffix(".clip").exists()]
    same = sum(1 for c in checks if c.get("sequence_same") == 1 and c.get("text_same") == 1)
    if road == "inplace":
        ok = (found and copies == 0 and clears == 0 and writes == 0 and checks and
              same == len(checks))
        target = "0, 0, 0, every run"
        mark = goal("Clipboard writes and clears on the default road: 0",
                    f"{copies} copies, {clears} clears, {writes:.0f} clipboard writes; the "
                    f"clipboard unchanged in {same} of {len(checks)} runs", ok)
    else:
        target, mark = "beside it", ""
    rows.append(f"| {name} | {len(found)} | {copies} | {clears} | {len(cost_logs)} | "
                f"{writes:.0f} | {same} of {len(checks)} | {target} | {mark} |")

# 4. The tool's own CPU time.
CORE_MS = 60000
rows.append("\n## 4. The tool's own CPU time over 60 s (Wine)\n")
rows.append("CPU time (user and system, 10 ms ticks) of the program's Linux process, all its "
            "threads, over 60 s from 4 s after its start (or after the switch), and of its "
            "prefix's wineserver beside it. With a console open: the simulator in its frame loop "
            "(`--frame-ms 8`), quiet; the mean of two runs of each road.\n")
rows.append("| Console | Program | CPU (ms) | Of one core | wineserver CPU (ms) | Goal | |")
rows.append("|---|---|---|---|---|---|---|")
CPU_RUNS = 2
alone = kv(work / "cpu" / "console-none.txt")
console = {r: [kv(work / "cpu" / f"console-{r}-{k}.txt") for k in range(CPU_RUNS)] for r, _ in ROADS}


def mean_of(runs, key):
    values = [run[key] for run in runs if key in run]
    return sum(values) / len(values) if len(values) == len(runs) and values else None


clip_cpu = mean_of(console["clip"], "cpu_ms")
rows.append(f"| frame loop, quiet | no tool (the console alone) | | | "
            f"{fmt(alone.get('server_ms'))} | baseline | |")
for road, name in ROADS:
    runs = console[road]
    cpu = mean_of(runs, "cpu_ms")
    share = f"{cpu / CORE_MS * 100:.2f} %" if cpu is not None else "n/a"
    each = " + ".join(fmt(run.get("cpu_ms")) for run in runs)
    if road == "inplace":
        ok = cpu is not None and clip_cpu is not None and cpu <= clip_cpu and cpu <= 300
        target = "≤ the clipboard road's, ≤ 300 ms (0.5 %)"
        mark = goal("The tool's CPU over 60 s with a console open: ≤ the clipboard road's, "
                    "≤ 0.5 % of one core", f"{fmt(cpu)} ms ({share}) against "
                    f"{fmt(clip_cpu)} ms", ok)
    else:
        target, mark = "beside it", ""
    rows.append(f"| frame loop, quiet | Boomcount.exe, {name} | {fmt(cpu)} (runs: {each}) | "
                f"{share} | {fmt(mean_of(runs, 'server_ms'))} | {target} | {mark} |")

rows.append("")
rows.append("With no console and another program's text on the clipboard, unchanged: in place the "
            "tool never opens the clipboard and only looks for a console every 100 ms; on the "
            "clipboard road it reads the clipboard ten times a second, where an unchanged "
            "sequence number stops every read, so 16 MiB costs what 1 MiB costs. The baseline is a "
            "window program whose only work is a 100 ms timer.\n")
rows.append("| Program | Clipboard | CPU (ms) | wineserver CPU (ms) | Ratio | Goal | |")
rows.append("|---|---|---|---|---|---|---|")
idle = kv(work / "cpu" / "idle.txt")
idle_cpu = idle.get("cpu_ms")
rows.append(f"| idle 100 ms timer (baseline) | empty | {fmt(idle_cpu)} | "
            f"{fmt(idle.get('server_ms'))} | 1.00 | baseline | |")
no_console = {}
for name, label, road in (("inplace-1m", "1 MiB", "in place"), ("clip-1m", "1 MiB", "clipboard road"),
                          ("clip-16m", "16 MiB", "clipboard road")):
    data = kv(work / "cpu" / f"{name}.txt")
    no_console[name] = data
    cpu = data.get("cpu_ms")
    ratio = cpu / idle_cpu if cpu is not None and idle_cpu else math.nan
    if name == "inplace-1m":
        target = "≤ 1.5 × idle"
        mark = verdict(ratio <= 1.5)
    else:
        target, mark = "beside it", ""
    rows.append(f"| Boomcount.exe, {road} | {label} | {fmt(cpu)} | {fmt(data.get('server_ms'))} | "
                f"{fmt(ratio, 2)} × idle | {target} | {mark} |")
one, sixteen = no_console["clip-1m"].get("cpu_ms"), no_console["clip-16m"].get("cpu_ms")
if one and sixteen is not None:
    r = sixteen / one
    rows.append(f"| Boomcount.exe, clipboard road | 16 MiB vs 1 MiB | | | {r:.2f} | ≤ 1.2 | "
                f"{verdict(r <= 1.2)} |")


# 5. Countdown precision.
def precision_errors(path):
    """Errors against the dynamite's own 20-second announcement; joined ones are left out."""
    execs = Log(path, "inplace").execs
    errors, missing, joined = [], 0, 0
    for announced in execs.values():
        if 20 not in announced:
            missing += len(DUE_AFTER_FIRST_MS)
            continue
        for left, due in DUE_AFTER_FIRST_MS.items():
            if left not in announced:
                missing += 1
            elif announced[left][1] or announced[20][1]:
                joined += 1
            else:
                errors.append(announced[left][0] - announced[20][0] - due)
    return errors, missing, joined, len(execs)


rows.append("\n## 5. Countdown precision (Wine, console simulator, 6 dynamites two at a time)\n")
rows.append("Each pair's second dynamite is printed 12.5 s after its first, so that no two "
            "announcements share a chat line; a joined announcement would be left out, since it "
            "goes out early by design.\n")
rows.append("Error = execution time in the simulator minus due time; due times are 10, 15, 16, 17, "
            "18 and 19 s after the dynamite's 20-second announcement. The baseline is the tool's "
            "own reading thread, tracker and typing thread with each countdown a plain periodic "
            "`SetTimer` of 1000 ms.\n")
rows.append("| Condition | Program | Announcements | Median error (ms) | Max abs error (ms) | Goal | |")
rows.append("|---|---|---|---|---|---|---|")
for condition, limit in (("idle", 15), ("load", 30)):
    for program, name in (("tool", "Boomcount.exe"), ("base", "plain SetTimer 1000 ms")):
        errors, missing, joined, dynamites = precision_errors(
            work / "precision" / f"{program}-{condition}.log")
        worst = max((abs(e) for e in errors), default=math.nan)
        count = f"{len(errors)} of {dynamites * 6}" + (f" ({missing} missing)" if missing else "")
        if joined:
            count += f" ({joined} joined, left out)"
        label = "idle" if condition == "idle" else "2 busy threads"
        if program == "tool":
            ok = bool(errors) and not missing and worst <= limit
            target = f"every one within {limit} ms"
            base_errors = precision_errors(work / "precision" / f"base-{condition}.log")[0]
            base_worst = max((abs(e) for e in base_errors), default=math.nan)
            mark = goal(f"Countdown precision, {label}: every announcement within {limit} ms",
                        f"max {fmt(worst, 1)} ms (baseline {fmt(base_worst, 1)})", ok)
        else:
            target, mark = "baseline", ""
        rows.append(f"| {label} | {name} | {count} | {fmt(percentile(errors, 50), 1)} | "
                    f"{fmt(worst, 1)} | {target} | {mark} |")

clock = {}
path = work / "text" / "tick_clock.txt"
if path.exists():
    for line in path.read_text().splitlines():
        name, median, worst = line.split()
        clock[name] = (float(median), float(worst))
rows.append("")
rows.append("Late-tick test clock (virtual time; wake-ups rounded up to 15.625 ms steps, every "
            "third one a further 40 ms late):\n")
rows.append("| Timer | Median error (ms) | Max abs error (ms) |")
rows.append("|---|---|---|")
for key, name in (("plain-late40", "plain period, counted from each delivered tick"),
                  ("schedule-late40", "the tracker's countdown, on the arming's rhythm")):
    if key in clock:
        rows.append(f"| {name} | {clock[key][0]:.1f} | {clock[key][1]:.1f} |")
if "plain-late40" in clock and "schedule-late40" in clock:
    goal("Late-tick clock: the countdown's worst error below the plain period's",
         f"{clock['schedule-late40'][1]:.1f} ms against {clock['plain-late40'][1]:.1f}",
         clock["schedule-late40"][1] < clock["plain-late40"][1])


def print_errors(path, road):
    """Errors against the plant's print: exec - print - due time; joined ones are left out."""
    log = Log(path, road)
    taken, early = log.plants()
    errors, missing, joined = [], 0, 0
    for place, printed in taken.items():
        announced = log.execs.get(place, {})
        for left, due in DUE_AFTER_PRINT_MS.items():
            if left not in announced:
                missing += 1
            elif announced[left][1]:
                joined += 1
            else:
                errors.append(announced[left][0] - printed - due)
    return errors, missing, joined, len(taken), early


rows.append("\nAnnouncements against the print, in the game's frame loop (simulator with "
            "`--frame-ms 8`): error = execution time − print time − 10, 20, 25, 26, 27, 28 or 29 "
            "s; the six dynamites above, none sharing a line.\n")
rows.append("| Road | Announcements | Within 20 ms | Median error (ms) | Max abs error (ms) | Goal "
            "| |")
rows.append("|---|---|---|---|---|---|---|")
for road, name in ROADS:
    errors, missing, joined, dynamites, early = print_errors(
        work / "precision" / f"frames-{road}.log", road)
    worst = max((abs(e) for e in errors), default=math.nan)
    count = f"{len(errors)} of {dynamites * 7}" + (f" ({missing} missing)" if missing else "")
    if joined:
        count += f" ({joined} joined, left out)"
    if early:
        count += f" ({early} dynamites printed before the road took news, left out)"
    within = sum(1 for e in errors if abs(e) <= 20)
    if road == "inplace":
        target = "every one within 20 ms"
        mark = goal("Announcements against the print in the frame loop: every one within 20 ms",
                    f"{within} of {len(errors)}, max {fmt(worst, 1)} ms",
                    bool(errors) and not missing and worst <= 20)
    else:
        target, mark = "beside it", ""
    rows.append(f"| {name} | {count} | {within} | {fmt(percentile(errors, 50), 1)} | "
                f"{fmt(worst, 1)} | {target} | {mark} |")

# 6. Detection with a console answering at once.
rows.append("\n## 6. Detection with a console answering at once (Wine, simulator without frames)\n")
rows.append("The 20-second command's execution − 10 s − print, the same plants as section 1.\n")
rows.append("| Road | Plants | Median (ms) | 95th percentile (ms) | Max (ms) | Goal | |")
rows.append("|---|---|---|---|---|---|---|")
for road, name in ROADS:
    _, values, _, joined, missing, plants, early = detection("latency", road)
    med, p95, worst = percentile(values, 50), percentile(values, 95), max(values, default=math.nan)
    if road == "inplace":
        ok = len(values) >= 25 and len(values) == plants and med <= 70 and worst <= 130
        target = "median ≤ 70, max ≤ 130"
        mark = goal("Detection with a console answering at once: median ≤ 70, max ≤ 130 ms",
                    f"median {fmt(med)}, max {fmt(worst)} ms", ok)
    else:
        target, mark = "beside it", ""
    rows.append(f"| {name} | {count_text(plants, len(values), joined, missing, early)} | "
                f"{fmt(med)} | {fmt(p95)} | {fmt(worst)} | {target} | {mark} |")

# 7. Hung or vanished console.
rows.append("\n## 7. The window beside a hung or vanishing console (Wine, simulator with "
            "`--frame-ms 8`)\n")
rows.append("`bench-answer-probe` sends `WM_NULL` to Boomcount's window every 50 ms from 2 s to "
            "28 s after its start, and times each answer; a plant at 3 s has its 20- and "
            "10-second announcements due while the console hangs. Default road.\n")
rows.append("| Console | Asks | Median answer (ms) | Slowest answer (ms) | Over 100 ms | Unanswered "
            "(2 s) | Goal | |")
rows.append("|---|---|---|---|---|---|---|---|")
for kind, label in (("healthy", "answering every frame"),
                    ("hung", "hung 3 s at 12.9 s and 4 s at 20 s"),
                    ("reopen", "closed for 0.5 s every 2 s")):
    probe = kv(work / "probe" / f"{kind}.txt")
    if not probe.get("probes"):
        rows.append(f"| {label} | n/a | n/a | n/a | n/a | n/a | | |")
        if kind != "healthy":
            goal(f"The window's answers, console {label}: every one within 100 ms", "n/a", False)
        continue
    if kind == "healthy":
        target, mark = "baseline", ""
    else:
        target = "every answer within 100 ms"
        mark = goal(f"The window's answers, console {label}: every one within 100 ms",
                    f"slowest {probe['slowest_ms']:.1f} ms",
                    probe["over_100ms"] == 0 and probe["unanswered"] == 0)
    rows.append(f"| {label} | {probe['probes']:.0f} | {probe['median_ms']:.2f} | "
                f"{probe['slowest_ms']:.1f} | {probe['over_100ms']:.0f} | "
                f"{probe['unanswered']:.0f} | {target} | {mark} |")

# 8. Footprint.
rows.append("\n## 8. Footprint (Wine)\n")
rows.append("Start-up: median of 5 starts, from CreateProcess to a visible window. Peak working "
            "set: VmHWM of the program's process 4 s after start.\n")
foot = {}
path = work / "footprint" / "result.txt"
if path.exists():
    for line in path.read_text().splitlines():
        what, name, value = line.split()
        foot.setdefault((what, name), []).append(float(value))
rows.append("| Measure | Boomcount.exe | minimal window program | Ratio | Goal | |")
rows.append("|---|---|---|---|---|---|")
for what, label, unit, limit in (("size", "file size", "KiB", None),
                                 ("ws", "peak working set", "KiB", 1.3),
                                 ("start", "start-up to visible window", "ms", 1.3)):
    tool = foot.get((what, "tool"), [])
    base = foot.get((what, "min"), [])
    if not tool or not base:
        rows.append(f"| {label} | n/a | n/a | | | |")
        continue
    t, b = percentile(tool, 50), percentile(base, 50)
    if what == "size":
        t, b = t / 1024, b / 1024
    r = t / b
    g = f"≤ {limit}" if limit else "reported"
    mark = goal(f"Footprint: {label} ≤ {limit} × a minimal window program's",
                f"{r:.2f} ×", r <= limit) if limit else ""
    rows.append(f"| {label} ({unit}) | {t:.0f} | {b:.0f} | {r:.2f} | {g} | {mark} |")

# 9. Text path.
TEXT_SIZES = [("1 KiB", 1024), ("16 KiB", 16384), ("1 MiB", 1048576), ("16 MiB", 16777216)]


def text_path_table(rate):
    """The table of one build's figures; rate(case, size) is in bytes a second, or None."""
    rows.append("| Size | memchr (GB/s) | CR LF text (GB/s) | × memchr per byte | LF text (GB/s) | "
                "× memchr per byte | unchanged read (GB/s) |")
    rows.append("|---|---|---|---|---|---|---|")
    for label, size in TEXT_SIZES:
        def gb(name):
            r = rate(name, size)
            return r / 1e9 if r else math.nan
        m, crlf, lf, same = (gb("MemchrScan"), gb("TextPathCrLf"), gb("TextPath"),
                             gb("UnchangedRead"))
        rows.append(f"| {label} | {m:.2f} | {crlf:.2f} | {m / crlf:.1f} | {lf:.2f} | "
                    f"{m / lf:.1f} | {same:.2f} |")


# The Windows build as it ships, under Wine: bench-text-path's lines.
win_text = {}
win_kernel = "unknown"
win_repetitions = "?"
path = work / "text" / "text_path_win32.txt"
if path.exists():
    for line in path.read_text().splitlines():
        values = dict(re.findall(r"(\w+)=(\S+)", line))
        if "kernel" in values:
            win_kernel = values["kernel"]
        elif "case" in values:
            win_text[(values["case"], int(values["size"]))] = float(values["bytes_per_second"])
            win_repetitions = values.get("repetitions", win_repetitions)
rows.append(f"\n## 9. Text path (the Windows build as it ships, under Wine: {win_kernel} line-break "
            f"kernel; median of {win_repetitions})\n")
rows.append("A changed console text each read: compare, normalise, compare, recognise. CR LF text "
            "is what the console's output holds; LF text needs every break rewritten. "
            "`bench-text-path` is built as Boomcount.exe is (same compiler, flags and tracker "
            "library) and times itself with QueryPerformanceCounter; the baseline is a memchr over "
            "the same bytes in the same program (the C runtime's: Wine's msvcrt here), timed in "
            "turn with the path in each repetition.\n")
text_path_table(lambda name, size: win_text.get((name, size)))
m16 = win_text.get(("MemchrScan", 16777216))
c16 = win_text.get(("TextPathCrLf", 16777216))
if m16 and c16:
    per_byte = [1 / win_text[("TextPathCrLf", size)] for _, size in TEXT_SIZES
                if win_text.get(("TextPathCrLf", size))]
    ratio16 = m16 / c16
    flat = max(per_byte) / min(per_byte)
    rows.append("")
    flat_mark = goal("Text path linear in size (per-byte cost within 2×)", f"{flat:.1f} ×",
                     flat <= 2)
    fast_mark = goal("Text path within 4 × a memchr scan per byte at 16 MiB", f"{ratio16:.1f} ×",
                     ratio16 <= 4)
    rows.append(f"- Linear in size: per-byte cost of the CR LF path varies by {flat:.1f}× from "
                f"1 KiB to 16 MiB (goal: flat, taken as ≤ 2×): {flat_mark}.")
    rows.append(f"- Within 4× a memchr scan per byte at 16 MiB: {ratio16:.1f}× {fast_mark}.")

# The same code built natively (64-bit), for comparison only.
bench = {}
native_kernel = "unknown"
path = work / "text" / "text_path.json"
if path.exists():
    data = json.loads(path.read_text())
    native_kernel = data.get("context", {}).get("kernel", native_kernel)
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            bench[b["run_name"]] = b
rows.append("")
rows.append(f"Natively, for comparison (the 64-bit Linux build, {native_kernel} kernel, Google "
            "Benchmark, median of 3; glibc's memchr): no goal is judged on it.\n")
text_path_table(lambda name, size: bench[f"{name}/{size}"]["bytes_per_second"]
                if f"{name}/{size}" in bench else None)

# 10. Announcements at the server a round trip away.
rows += round_trip.rows(work, goal, "10. ")

print("# Benchmark results\n")
print("Written by `tools/bench.sh` from one run on the machine below; every ratio is against a "
      "baseline measured in the same run. Boomcount.exe is the program as it ships: it reads the "
      "console in place; \"clipboard road\" is the same program in the same run, switched by its "
      "system menu's item (`bench-road-switch`).\n")
host = Path("/proc/cpuinfo").read_text() if Path("/proc/cpuinfo").exists() else ""
model = re.search(r"model name\s*:\s*(.*)", host)
cpus = host.count("processor\t:")
run = {}
if (work / "run.txt").exists():
    run = dict(line.split("=", 1) for line in (work / "run.txt").read_text().splitlines())
took = f" The whole run took {run['seconds']} s." if "seconds" in run else ""
if "load_before" in run:
    took += (f" Load average (1, 5, 15 min) {run['load_before']} at the start and "
             f"{run['load_after']} at the end.")
print(f"Machine: {model.group(1) if model else 'unknown CPU'}, {cpus} logical CPUs; Wine 32-bit."
      f"{took}\n")
print("## Goals\n")
print("| Goal | Figure | |")
print("|---|---|---|")
for what, figure, mark in goals:
    print(f"| {what} | {figure} | {mark} |")
print()
print("\n".join(rows))
notes_path = Path(__file__).with_name("NOTES.md")
if notes_path.exists():
    print("\n" + notes_path.read_text().strip())
