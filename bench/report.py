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

ANNOUNCE = re.compile(r"\^3(\d+) sec to Explosion \^7(.*)$")
PLANT = re.compile(r"Planted at the (.*?)(\\r)?\\n$")
# Seconds before the explosion, and when each is due after the 20-second announcement.
DUE_AFTER_FIRST_MS = {10: 10000, 5: 15000, 4: 16000, 3: 17000, 2: 18000, 1: 19000}


def read_log(path):
    """The simulator's log: print times of plants and exec times of announcements, by place."""
    prints, execs = {}, {}
    if not path.exists():
        return prints, execs
    for line in path.read_text(errors="replace").splitlines():
        parts = line.split(" ", 2)
        if len(parts) < 3:
            continue
        ms, kind, text = int(parts[0]), parts[1], parts[2]
        if kind == "print":
            m = PLANT.search(text)
            if m:
                prints[m.group(1)] = ms
        elif kind == "exec":
            m = ANNOUNCE.search(text)
            if m:
                execs.setdefault(m.group(2), {})[int(m.group(1))] = ms
    return prints, execs


def percentile(values, p):
    s = sorted(values)
    if not s:
        return math.nan
    k = (len(s) - 1) * p / 100
    lo, hi = math.floor(k), math.ceil(k)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


def precision_errors(path):
    _, execs = read_log(path)
    errors, missing = [], 0
    for announced in execs.values():
        if 20 not in announced:
            missing += len(DUE_AFTER_FIRST_MS)
            continue
        for left, due in DUE_AFTER_FIRST_MS.items():
            if left in announced:
                errors.append(announced[left] - announced[20] - due)
            else:
                missing += 1
    return errors, missing, len(execs)


def latencies(kind):
    values, plants = [], 0
    for k in range(latency_runs):
        prints, execs = read_log(work / "latency" / f"{kind}-{k}.log")
        plants += len(prints)
        for place, printed in prints.items():
            first = execs.get(place, {}).get(20)
            if first is not None:
                values.append(first - 10000 - printed)
    return values, plants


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
rows.append("Error = execution time in the simulator minus due time; due times are 10, 15, 16, 17, "
            "18 and 19 s after the dynamite's 20-second announcement.\n")
rows.append("| Condition | Program | Announcements | Median error (ms) | Max abs error (ms) | Goal | |")
rows.append("|---|---|---|---|---|---|---|")
for condition, limit in (("idle", 15), ("load", 30)):
    for program, name in (("tool", "Boomcount.exe"), ("base", "plain SetTimer 1000 ms")):
        errors, missing, dynamites = precision_errors(work / "precision" / f"{program}-{condition}.log")
        worst = max((abs(e) for e in errors), default=math.nan)
        count = f"{len(errors)} of {dynamites * 6}" + (f" ({missing} missing)" if missing else "")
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
rows.append("\n## 2. Detection latency (Wine): first announcement − 10 s − print time\n")
rows.append("| Build | Plants | Median (ms) | 95th percentile (ms) | Max (ms) | Goal | |")
rows.append("|---|---|---|---|---|---|---|")
for kind, name in (("on", "Boomcount.exe (clipboard listener)"),
                   ("off", "bench build without the listener")):
    values, plants = latencies(kind)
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
if one.get("cpu_ms") and sixteen.get("cpu_ms") is not None:
    r = sixteen["cpu_ms"] / one["cpu_ms"]
    rows.append(f"| Boomcount.exe | 16 MiB vs 1 MiB | | | {r:.2f} | ≤ 1.2 | {verdict(r <= 1.2)} |")

# 4. Text path.
rows.append("\n## 4. Text path (native, Google Benchmark, median of 3)\n")
rows.append("A changed console text each read: compare, normalise, compare, recognise. CR LF text "
            "is what the console copies; LF text needs every break rewritten.\n")
bench = {}
path = work / "text" / "text_path.json"
if path.exists():
    for b in json.loads(path.read_text())["benchmarks"]:
        if b.get("aggregate_name") == "median":
            bench[b["run_name"]] = b
sizes = [("1 KiB", 1024), ("16 KiB", 16384), ("1 MiB", 1048576), ("16 MiB", 16777216)]
rows.append("| Size | memchr (GB/s) | CR LF text (GB/s) | × memchr per byte | LF text (GB/s) | "
            "× memchr per byte | unchanged read (GB/s) |")
rows.append("|---|---|---|---|---|---|---|")
per_byte = {"TextPathCrLf": [], "TextPath": []}
for label, size in sizes:
    def rate(name):
        b = bench.get(f"{name}/{size}")
        return b["bytes_per_second"] / 1e9 if b else math.nan
    m = rate("MemchrScan")
    crlf, lf, same = rate("TextPathCrLf"), rate("TextPath"), rate("UnchangedRead")
    per_byte["TextPathCrLf"].append(1 / crlf if crlf else math.nan)
    per_byte["TextPath"].append(1 / lf if lf else math.nan)
    rows.append(f"| {label} | {m:.1f} | {crlf:.2f} | {m / crlf:.1f} | {lf:.2f} | {m / lf:.1f} | "
                f"{same:.1f} |")
m16 = bench.get("MemchrScan/16777216")
c16 = bench.get("TextPathCrLf/16777216")
if m16 and c16:
    ratio16 = m16["bytes_per_second"] / c16["bytes_per_second"]
    spread = max(per_byte["TextPathCrLf"]) / min(per_byte["TextPathCrLf"])
    rows.append("")
    rows.append(f"- Linear in size: per-byte cost of the CR LF path varies by {spread:.1f}× from "
                f"1 KiB to 16 MiB (goal: flat, taken as ≤ 2×): {verdict(spread <= 2)}.")
    rows.append(f"- Within 4× a memchr scan per byte at 16 MiB: {ratio16:.1f}× "
                f"{verdict(ratio16 <= 4)}.")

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

print("# Benchmark results\n")
print("Written by `tools/bench.sh` from one run on the machine below; every ratio is against a "
      "baseline measured in the same run.\n")
host = Path("/proc/cpuinfo").read_text() if Path("/proc/cpuinfo").exists() else ""
model = re.search(r"model name\s*:\s*(.*)", host)
cpus = host.count("processor\t:")
print(f"Machine: {model.group(1) if model else 'unknown CPU'}, {cpus} logical CPUs; Wine 32-bit.\n")
print("\n".join(rows))
notes_path = Path(__file__).with_name("NOTES.md")
if notes_path.exists():
    print("\n" + notes_path.read_text().strip())
