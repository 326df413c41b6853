#!/usr/bin/env python3
"""Turns the raw results of tools/bench.sh into the Markdown table of bench/RESULTS.md.

Usage: report.py WORK_DIR LATENCY_RUNS
"""
import json
import math
import re
import sys
from pathlib import Path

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


def read_log(path):
    """The simulator's log: print times of plants, and for each place the exec time of each
    announcement with whether it shared its line, and the copies' times and texts."""
    prints, execs, copies = {}, {}, []
    if not path.exists():
        return prints, execs, copies
    for line in path.read_text(errors="replace").splitlines():
        parts = line.split(" ", 2)
        if len(parts) < 3:
            continue
        ms, kind, text = int(parts[0]), parts[1], parts[2]
        if kind == "print":
            m = PLANT.search(text)
            if m:
                prints[m.group(1)] = ms
        elif kind == "copy":
            copies.append((ms, text))
        elif kind == "exec":
            said = text.split(" ", 1)[1].split(SEPARATOR) if " " in text else []
            for part in said:
                m = ANNOUNCE.match(part)
                if m:
                    execs.setdefault(m.group(2), {})[int(m.group(1))] = (ms, len(said) > 1)
    return prints, execs, copies


def percentile(values, p):
    s = sorted(values)
    if not s:
        return math.nan
    k = (len(s) - 1) * p / 100
    lo, hi = math.floor(k), math.ceil(k)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


def precision_errors(path):
    """Errors against the dynamite's own 20-second announcement; joined ones are left out."""
    _, execs, _ = read_log(path)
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


def print_errors(path):
    """Errors against the plant's print: exec - print - due time; joined ones are left out."""
    prints, execs, _ = read_log(path)
    errors, missing, joined = [], 0, 0
    for place, printed in prints.items():
        announced = execs.get(place, {})
        for left, due in DUE_AFTER_PRINT_MS.items():
            if left not in announced:
                missing += 1
            elif announced[left][1]:
                joined += 1
            else:
                errors.append(announced[left][0] - printed - due)
    return errors, missing, joined, len(prints)


def latencies(folder, kind):
    """First announcement - 10 s - print, and its two parts: print to the first copy that holds
    the plant, and that copy to the first announcement - 10 s."""
    values, to_copy, from_copy, plants = [], [], [], 0
    for k in range(latency_runs):
        prints, execs, copies = read_log(work / folder / f"{kind}-{k}.log")
        plants += len(prints)
        for place, printed in prints.items():
            first = execs.get(place, {}).get(20)
            copied = next((ms for ms, text in copies
                           if ms >= printed and f"Planted at the {place}" in text), None)
            if first is not None:
                values.append(first[0] - 10000 - printed)
            if copied is not None:
                to_copy.append(copied - printed)
                if first is not None:
                    from_copy.append(first[0] - 10000 - copied)
    return values, plants, to_copy, from_copy


def verdict(ok):
    return "**met**" if ok else "**not met**"


def fmt(x, digits=0):
    return "n/a" if x is None or (isinstance(x, float) and math.isnan(x)) else f"{x:.{digits}f}"


def kv(path):
    if not path.exists():
        return {}
    return {k: float(v) for k, v in re.findall(r"(\w+)=(-?[\d.]+)", path.read_text())}


rows = []
notes = []

# 1. Countdown precision.
rows.append("## 1. Countdown precision (Wine, console simulator, 6 dynamites two at a time)\n")
rows.append("Each pair's second dynamite is printed 12.5 s after its first, so that no two "
            "announcements share a chat line; a joined announcement would be left out, since it "
            "goes out early by design.\n")
rows.append("Error = execution time in the simulator minus due time; due times are 10, 15, 16, 17, "
            "18 and 19 s after the dynamite's 20-second announcement.\n")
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
        if program == "tool":
            ok = errors and not missing and worst <= limit
            goal = f"every one within {limit} ms"
            mark = verdict(ok)
        else:
            goal, mark = "baseline", ""
        label = "idle" if condition == "idle" else "2 busy threads"
        rows.append(f"| {label} | {name} | {count} | {fmt(percentile(errors, 50), 1)} | "
                    f"{fmt(worst, 1)} | {goal} | {mark} |")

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
                  ("schedule-late40", "tick schedule of the tool's timers")):
    if key in clock:
        rows.append(f"| {name} | {clock[key][0]:.1f} | {clock[key][1]:.1f} |")

# 2. Detection latency.
rows.append("\n## 2. Detection latency (Wine, console answering at once): first announcement − "
            "10 s − print time\n")
rows.append("| Build | Plants | Median (ms) | 95th percentile (ms) | Max (ms) | Goal | |")
rows.append("|---|---|---|---|---|---|---|")
for kind, name in (("on", "Boomcount.exe (watch and clipboard listener)"),
                   ("nowatch", "bench build without the watch (listener only)"),
                   ("pollonly", "bench build without the watch and the listener")):
    values, plants, _, _ = latencies("latency", kind)
    med, p95, worst = percentile(values, 50), percentile(values, 95), max(values, default=math.nan)
    if kind == "on":
        ok = len(values) >= 30 and len(values) == plants and med <= 70 and worst <= 130
        goal, mark = "median ≤ 70, max ≤ 130", verdict(ok)
    else:
        goal, mark = "beside it", ""
    count = f"{len(values)}" + (f" of {plants}" if len(values) != plants else "")
    rows.append(f"| {name} | {count} | {fmt(med)} | {fmt(p95)} | {fmt(worst)} | {goal} | {mark} |")

# 3. Poll cost.
rows.append("\n## 3. Poll cost (Wine, no console, clipboard unchanged): CPU time over 60 s\n")
rows.append("CPU time of the program's Linux process (all threads, 10 ms ticks); the prefix's "
            "wineserver beside it.\n")
rows.append("| Program | Clipboard | CPU (ms) | wineserver CPU (ms) | Ratio | Goal | |")
rows.append("|---|---|---|---|---|---|---|")
idle = kv(work / "poll" / "idle.txt")
one = kv(work / "poll" / "tool-1m.txt")
sixteen = kv(work / "poll" / "tool-16m.txt")
idle_cpu = idle.get("cpu_ms")
rows.append(f"| idle 100 ms timer (baseline) | empty | {fmt(idle_cpu)} | "
            f"{fmt(idle.get('server_ms'))} | 1.00 | baseline | |")
for label, data in (("1 MiB", one), ("16 MiB", sixteen)):
    cpu = data.get("cpu_ms")
    ratio = cpu / idle_cpu if cpu is not None and idle_cpu else math.nan
    rows.append(f"| Boomcount.exe | {label} | {fmt(cpu)} | {fmt(data.get('server_ms'))} | "
                f"{fmt(ratio, 2)} × idle | ≤ 1.5 × idle | {verdict(ratio <= 1.5)} |")
nowatch_one = kv(work / "poll" / "nowatch-1m.txt")
if nowatch_one:
    cpu = nowatch_one.get("cpu_ms")
    ratio = cpu / idle_cpu if cpu is not None and idle_cpu else math.nan
    rows.append(f"| bench build without the watch | 1 MiB | {fmt(cpu)} | "
                f"{fmt(nowatch_one.get('server_ms'))} | {fmt(ratio, 2)} × idle | beside it | |")
if one.get("cpu_ms") and sixteen.get("cpu_ms") is not None:
    r = sixteen["cpu_ms"] / one["cpu_ms"]
    rows.append(f"| Boomcount.exe | 16 MiB vs 1 MiB | | | {r:.2f} | ≤ 1.2 | {verdict(r <= 1.2)} |")

# 4. Text path.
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
rows.append(f"\n## 4. Text path (the Windows build as it ships, under Wine: {win_kernel} line-break "
            f"kernel; median of {win_repetitions})\n")
rows.append("A changed console text each read: compare, normalise, compare, recognise. CR LF text "
            "is what the console copies; LF text needs every break rewritten. `bench-text-path` "
            "is built as Boomcount.exe is (same compiler, flags and tracker library) and times "
            "itself with QueryPerformanceCounter; the baseline is a memchr over the same bytes in "
            "the same program (the C runtime's: Wine's msvcrt here), timed in turn with the path "
            "in each repetition.\n")
text_path_table(lambda name, size: win_text.get((name, size)))
m16 = win_text.get(("MemchrScan", 16777216))
c16 = win_text.get(("TextPathCrLf", 16777216))
if m16 and c16:
    per_byte = [1 / win_text[("TextPathCrLf", size)] for _, size in TEXT_SIZES
                if win_text.get(("TextPathCrLf", size))]
    ratio16 = m16 / c16
    spread = max(per_byte) / min(per_byte)
    rows.append("")
    rows.append(f"- Linear in size: per-byte cost of the CR LF path varies by {spread:.1f}× from "
                f"1 KiB to 16 MiB (goal: flat, taken as ≤ 2×): {verdict(spread <= 2)}.")
    rows.append(f"- Within 4× a memchr scan per byte at 16 MiB: {ratio16:.1f}× "
                f"{verdict(ratio16 <= 4)}.")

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

# 5. Footprint.
rows.append("\n## 5. Footprint (Wine)\n")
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
for what, label, unit, goal in (("size", "file size", "KiB", None),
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
    g = f"≤ {goal}" if goal else "reported"
    mark = verdict(r <= goal) if goal else ""
    rows.append(f"| {label} ({unit}) | {t:.0f} | {b:.0f} | {r:.2f} | {g} | {mark} |")

# 6. Detection latency in the frame loop.
rows.append("\n## 6. Detection latency in the game's frame loop (Wine, simulator with "
            "`--frame-ms 8`)\n")
rows.append("First announcement − 10 s − print time, plants at random phases. The console handles "
            "messages once a frame and prints after its frame's messages.\n")
rows.append("| Build | Plants | Median (ms) | 95th percentile (ms) | Max (ms) | Goal | |")
rows.append("|---|---|---|---|---|---|---|")
frame_parts = {}
for kind, name in (("on", "Boomcount.exe"), ("nowatch", "bench build without the watch")):
    values, plants, to_copy, from_copy = latencies("frames", kind)
    frame_parts[name] = (to_copy, from_copy)
    med, p95, worst = percentile(values, 50), percentile(values, 95), max(values, default=math.nan)
    if kind == "on":
        ok = len(values) >= 25 and len(values) == plants and med <= 15 and worst <= 30
        goal, mark = "median ≤ 15, max ≤ 30", verdict(ok)
    else:
        goal, mark = "beside it (about 50–60 / 110–140)", ""
    count = f"{len(values)}" + (f" of {plants}" if len(values) != plants else "")
    rows.append(f"| {name} | {count} | {fmt(med)} | {fmt(p95)} | {fmt(worst)} | {goal} | {mark} |")
rows.append("")
rows.append("Where it goes, from the same logs: the print to the console's first copy that holds "
            "it, and that copy to the first announcement − 10 s (the countdown counts from when "
            "that copy was asked for, so this part is the typing, less the copy's own wait).\n")
rows.append("| Build | print → copy, median / max (ms) | copy → announcement − 10 s, median / max "
            "(ms) |")
rows.append("|---|---|---|")
for name, (to_copy, from_copy) in frame_parts.items():
    rows.append(f"| {name} | {fmt(percentile(to_copy, 50))} / {fmt(max(to_copy, default=None))} | "
                f"{fmt(percentile(from_copy, 50))} / {fmt(max(from_copy, default=None))} |")

# 7. Precision from the print, in the frame loop.
rows.append("\n## 7. Countdown announcements against the print (Wine, simulator with "
            "`--frame-ms 8`)\n")
rows.append("Error = execution time − print time − 10, 20, 25, 26, 27, 28 or 29 s; the six "
            "dynamites of section 1, none sharing a line.\n")
rows.append("| Build | Announcements | Within 20 ms | Median error (ms) | Max abs error (ms) | Goal "
            "| |")
rows.append("|---|---|---|---|---|---|---|")
for kind, name in (("on", "Boomcount.exe"), ("nowatch", "bench build without the watch")):
    errors, missing, joined, dynamites = print_errors(work / "precision" / f"frames-{kind}.log")
    worst = max((abs(e) for e in errors), default=math.nan)
    count = f"{len(errors)} of {dynamites * 7}" + (f" ({missing} missing)" if missing else "")
    if joined:
        count += f" ({joined} joined, left out)"
    within = sum(1 for e in errors if abs(e) <= 20)
    if kind == "on":
        goal, mark = "every one within 20 ms", verdict(errors and not missing and worst <= 20)
    else:
        goal, mark = "beside it", ""
    rows.append(f"| {name} | {count} | {within} | {fmt(percentile(errors, 50), 1)} | "
                f"{fmt(worst, 1)} | {goal} | {mark} |")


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


def cost_seconds(name, first, last):
    """The cost log's lines of seconds first to last."""
    return [l for l in all_cost_seconds(name) if first <= l["second"] <= last]


FRAME_MS = 8
COST_WINDOWS = {"idle": (4, 37), "countdowns": (3, 37), "busy": (6, 24)}
TOOLS = (("none", "no tool"), ("on", "Boomcount.exe"), ("nowatch", "without the watch"))

# 8. The game's cost.
rows.append("\n## 8. What the tool costs the game (Wine, simulator with `--frame-ms 8` and "
            "`--cost-log`)\n")
rows.append("The console's thread timing its own handling of the tool's messages (line counts, "
            "copy, clear, the typed text and Enter). Seconds 4–37 of a quiet console, 3–37 of two "
            "countdowns (plants at 3 s and 8 s), 6–24 of a console printing a line every 20 ms; "
            "no event log in these runs, whose writes would count as the tool's. The longest "
            "frame's loss is the largest share × 8 ms, exact for a frame of the loop's length; "
            "where that second or the next missed frame starts, a frame there may have been longer "
            "by 8 ms for each, and the bound that gives is in brackets. The goal is judged on "
            "the first figure; the closing note says what the missed frames were.\n")
rows.append("| Console | Tool | Messages a second (median) | Tool's time a second, mean / "
            "median / max (ms) | Longest frame's loss (ms) | Seconds that missed frames | Pump a "
            "second, median (ms) | Goal |")
rows.append("|---|---|---|---|---|---|---|---|")
clip = {}
for condition, label in (("idle", "quiet"), ("countdowns", "two countdowns"),
                         ("busy", "a line every 20 ms")):
    for kind, name in TOOLS:
        lines = cost_seconds(f"{kind}-{condition}", *COST_WINDOWS[condition])
        if not lines:
            rows.append(f"| {label} | {name} | n/a | n/a | n/a | n/a | n/a | |")
            continue
        tool_ms = [l["tool_us"] / 1000 for l in lines]
        msgs = [l["tool_msgs"] for l in lines]
        pump = [l["pump_us"] / 1000 for l in lines]
        # Share × 8 ms is exact for a frame of the loop's length. A frame that ran long skipped
        # frame starts in its second or the next: it was longer by 8 ms for each one missing at
        # most, which bounds what its share can stand for.
        frames = {l["second"]: l["frames"] for l in all_cost_seconds(f"{kind}-{condition}")}
        missing = {sec: max(0, 125 - n) for sec, n in frames.items()}
        loss = max(l["max_share"] for l in lines) * FRAME_MS
        bound = max(l["max_share"] * FRAME_MS *
                    (1 + missing.get(l["second"], 0) + missing.get(l["second"] + 1, 0))
                    for l in lines)
        short = sum(1 for l in lines if missing.get(l["second"], 0))
        clip[(condition, kind)] = [l["clipboard_writes"] for l in lines]
        loss_text = f"{loss:.2f}" + (f" (≤ {bound:.2f})" if bound > loss + 0.005 else "")
        mean = sum(tool_ms) / len(tool_ms)
        if kind == "on" and condition != "busy":
            goal = (f"≤ 1 ms every second {verdict(max(tool_ms) <= 1)}, "
                    f"≤ 2 ms a frame {verdict(loss <= 2)}")
        elif kind == "none":
            goal = "baseline"
        else:
            goal = "beside it"
        rows.append(f"| {label} | {name} | {percentile(msgs, 50):.0f} | {mean:.2f} / "
                    f"{percentile(tool_ms, 50):.2f} / {max(tool_ms):.2f} | {loss_text} | {short} | "
                    f"{percentile(pump, 50):.2f} | {goal} |")
rows.append("")
rows.append("Clipboard writes (copies that put text on the clipboard), per second of the same "
            "runs:\n")
rows.append("| Console | Tool | Median a second | Max a second | Goal | |")
rows.append("|---|---|---|---|---|---|")
for condition, label, limit in (("idle", "quiet", 10), ("busy", "a line every 20 ms", 45)):
    for kind, name in TOOLS:
        writes = clip.get((condition, kind))
        if not writes:
            rows.append(f"| {label} | {name} | n/a | n/a | | |")
            continue
        if kind == "on":
            goal, mark = f"at most {limit} a second", verdict(max(writes) <= limit)
        elif kind == "none":
            goal, mark = "baseline", ""
        else:
            goal, mark = "beside it", ""
        rows.append(f"| {label} | {name} | {percentile(writes, 50):.0f} | {max(writes):.0f} | "
                    f"{goal} | {mark} |")

# 9. Hung or vanished console.
rows.append("\n## 9. The window beside a hung or vanishing console (Wine, simulator with "
            "`--frame-ms 8`)\n")
rows.append("`bench-answer-probe` sends `WM_NULL` to Boomcount's window every 50 ms from 2 s to "
            "28 s after its start, and times each answer; a plant at 3 s has its 20- and "
            "10-second announcements due while the console hangs.\n")
rows.append("| Console | Asks | Median answer (ms) | Slowest answer (ms) | Over 100 ms | Unanswered "
            "(2 s) | Goal | |")
rows.append("|---|---|---|---|---|---|---|---|")
for kind, label in (("healthy", "answering every frame"),
                    ("hung", "hung 3 s at 12.9 s and 4 s at 20 s"),
                    ("reopen", "closed for 0.5 s every 2 s")):
    probe = kv(work / "probe" / f"{kind}.txt")
    if not probe.get("probes"):
        rows.append(f"| {label} | n/a | n/a | n/a | n/a | n/a | | |")
        continue
    if kind == "healthy":
        goal, mark = "baseline", ""
    else:
        goal = "every answer within 100 ms"
        mark = verdict(probe["over_100ms"] == 0 and probe["unanswered"] == 0)
    rows.append(f"| {label} | {probe['probes']:.0f} | {probe['median_ms']:.2f} | "
                f"{probe['slowest_ms']:.1f} | {probe['over_100ms']:.0f} | "
                f"{probe['unanswered']:.0f} | {goal} | {mark} |")

print("# Benchmark results\n")
print("Written by `tools/bench.sh` from one run on the machine below; every ratio is against a "
      "baseline measured in the same run.\n")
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
print("\n".join(rows))
notes_path = Path(__file__).with_name("NOTES.md")
if notes_path.exists():
    print("\n" + notes_path.read_text().strip())
