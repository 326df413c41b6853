#!/usr/bin/env python3
"""The announcements at the server, from the simulator's event logs of tools/bench.sh's round trip
step: the server's time of each command it took, less its plant's server frame, less the moment
announced. report.py adds these rows to bench/RESULTS.md; run alone, this prints them.

Usage: round_trip.py WORK_DIR
"""
import math
import re
import sys
from pathlib import Path

ANNOUNCE = re.compile(r"^\^3(\d+) sec to Explosion \^7(.*)$")
SEPARATOR = " ^7| "
PLANT = re.compile(r"Planted at the (.*?)(\\r)?\\n$")
# When each announcement is due after its plant, on the fuse.
MOMENT_MS = {20: 10000, 10: 20000, 5: 25000, 4: 26000, 3: 27000, 2: 28000, 1: 29000}
# Round trip and jitter (each trip moved by up to half of it either way): a game's connection,
# whose jitter stays within tens of milliseconds at any round trip.
ROUND_TRIPS = ((40, 10), (100, 20), (200, 20))
# Beyond the goal: on the original client nothing tells how long a plant's popup took to come
# down, so each line's error is that trip's and its own command's, each up to half the jitter:
# at 50 ms, up to the goal's whole bound before any error of the tool's.
BEYOND = ((200, 50),)
CLIENTS = (("original", "original"), ("legacy", "modern"))
# The goal: one server frame at most, and the median within a third of it.
MEDIAN_LIMIT_MS, EACH_LIMIT_MS = 15, 50


def percentile(values, p):
    s = sorted(values)
    if not s:
        return math.nan
    k = (len(s) - 1) * p / 100
    lo, hi = math.floor(k), math.ceil(k)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


def place_of(track):
    """The place the tool announces for a plant of TRACK: the popup's, after "the "."""
    return (track[4:] if track.startswith("the ") else track) + "."


def parts(line):
    said = line.split(" ", 1)[1].split(SEPARATOR) if " " in line else []
    return [m for m in (ANNOUNCE.match(p) for p in said) if m], len(said) > 1


def read_log(path):
    """The plants' server frames and prints, and every announcement at the server and typed."""
    plants, prints, at_server, typed = {}, {}, [], []
    if not path.exists():
        return plants, prints, at_server, typed
    for line in path.read_text(errors="replace").splitlines():
        fields = line.split(" ", 2)
        if len(fields) < 3 or not fields[0].isdigit():
            continue
        ms, kind, text = int(fields[0]), fields[1], fields[2]
        if kind == "server-plant":
            server_ms, track = text.split(" ", 1)
            plants[place_of(track)] = int(server_ms)
        elif kind == "print":
            m = PLANT.search(text)
            if m:
                prints[m.group(1)] = ms
        elif kind == "server-command":
            server_ms, command = text.split(" ", 1)
            found, joined = parts(command)
            for m in found:
                at_server.append((int(server_ms), int(m.group(1)), m.group(2), joined))
        elif kind == "typed":
            found, joined = parts(text)
            for m in found:
                typed.append((ms, int(m.group(1)), m.group(2), joined))
    return plants, prints, at_server, typed


def errors(path):
    """Server-side errors of the announcements after the session's first, the tool's own side
    (typed - print - moment) of the same, and how many were joined (left out) or missing."""
    plants, prints, at_server, typed = read_log(path)
    server, own, joined = [], [], 0
    for i, (ms, left, place, was_joined) in enumerate(at_server):
        if i == 0 or place not in plants:
            continue  # the first of a session has no round trip to go by
        if was_joined:
            joined += 1
            continue
        server.append(ms - plants[place] - MOMENT_MS[left])
    for i, (ms, left, place, was_joined) in enumerate(typed):
        if i > 0 and not was_joined and place in prints:
            own.append(ms - prints[place] - MOMENT_MS[left])
    expected = len(plants) * len(MOMENT_MS) - 1
    missing = max(0, expected - len(server) - joined)
    return server, own, joined, missing


def fmt(x):
    return "n/a" if x is None or (isinstance(x, float) and math.isnan(x)) else f"{x:.0f}"


def rows(work, goal=None, number=""):
    out = [f"\n## {number}Announcements at the server, typed ahead by the round trip (Wine, console "
           "simulator a round trip away)\n",
           "Six dynamites two at a time, as in the countdown's precision, beside a server "
           "`--round-trip MS --jitter J` away (each trip moved by up to J/2 either way). Error at "
           "the server = the server's time when it took the command (`server-command`) minus the "
           "plant's server frame (`server-plant`) minus the moment announced, for every "
           "announcement after the first of the session, which has no round trip to go by. The "
           "tool's own side: typed minus the plant's print minus the moment (a round trip early "
           "by design). The goal holds for a jitter of tens of milliseconds; each client's row "
           "at 200 / 50 goes beyond it: there the original client's popup trip, which nothing on "
           "that client tells, and the command's own trip may together take the whole bound.\n",
           "| Client | Round trip / jitter (ms) | Announcements | Median at the server (ms) | "
           "Max abs at the server (ms) | Goal | | Tool's own side, median / min (ms) |",
           "|---|---|---|---|---|---|---|---|"]
    for flavour, client in CLIENTS:
        for rtt, jitter in ROUND_TRIPS + BEYOND:
            server, own, joined, missing = errors(
                work / "round-trip" / f"{flavour}-{rtt}-{jitter}.log")
            median = percentile(server, 50)
            worst = max((abs(e) for e in server), default=math.nan)
            ok = bool(server) and not missing and abs(median) <= MEDIAN_LIMIT_MS and \
                worst <= EACH_LIMIT_MS
            mark = "**met**" if ok else "**not met**"
            if (rtt, jitter) in BEYOND:
                mark = ("met" if ok else "not met") + ", beyond the goal's jitter"
            elif goal:
                mark = goal(f"At the server, {client} client, round trip {rtt} ms: median within "
                            f"±{MEDIAN_LIMIT_MS} ms, every one within ±{EACH_LIMIT_MS} ms",
                            f"median {fmt(median)} ms, max {fmt(worst)} ms", ok)
            count = f"{len(server)}" + (f" ({missing} missing)" if missing else "") + \
                (f" ({joined} joined, left out)" if joined else "")
            own_text = f"{fmt(percentile(own, 50))} / {fmt(min(own, default=math.nan))}"
            out.append(f"| {client} | {rtt} / {jitter} | {count} | {fmt(median)} | {fmt(worst)} | "
                       f"median ≤ {MEDIAN_LIMIT_MS}, each ≤ {EACH_LIMIT_MS} | {mark} | "
                       f"{own_text} |")
    return out


if __name__ == "__main__":
    print("\n".join(rows(Path(sys.argv[1]))))
