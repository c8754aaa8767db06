#!/usr/bin/env python3
"""Render benchmarks of several builds side by side, in alternating rounds.

    bench/render/compare.py [--rounds N] [--args "--scale 0 --frames 600"] BENCH [BENCH...]

A shared or virtual machine's speed drifts from minute to minute (by half, here), so two runs
taken apart say little. This runs each render_bench in turn under xvfb-run, N rounds, and prints
per build the median of its runs' median frames and the median of its per-round speed-ups over
the first. Pin it to two cores as a player's machine has (llvmpipe then starts two threads):
    taskset -c 0,1 bench/render/compare.py OLD/bench/render/render_bench build/bench/render/render_bench
"""
import argparse
import re
import shlex
import statistics
import subprocess


def one_run(bench, args):
    out = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", bench] + args,
                         capture_output=True, text=True)
    m = re.search(r"median frame ([\d.]+) ms", out.stdout)
    if out.returncode != 0 or not m:
        raise SystemExit(f"{bench} failed (status {out.returncode}):\n{out.stderr[-2000:]}")
    return float(m.group(1))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--args", default="--scale 0 --frames 600")
    p.add_argument("benches", nargs="+")
    a = p.parse_args()
    args = shlex.split(a.args)
    runs = {b: [] for b in a.benches}
    for r in range(a.rounds):
        for b in a.benches:
            runs[b].append(one_run(b, args))
        print(f"round {r + 1}: " + "  ".join(f"{v[-1]:.2f} ms" for v in runs.values()), flush=True)
    first = runs[a.benches[0]]
    for b, v in runs.items():
        ms = statistics.median(v)
        gain = statistics.median(f / x for f, x in zip(first, v))
        print(f"{b}: median frame {ms:.2f} ms ({1000 / ms:.0f} fps), best {min(v):.2f} ms, "
              f"x{gain:.2f} the first build's speed")


if __name__ == "__main__":
    main()
