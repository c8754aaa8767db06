#!/usr/bin/env python3
"""A whole headless race as a user runs it, process start to exit.

    bench/whole_race/whole_race.py [--runs N] [--scene Track1] [--seconds 141] BINARY [BINARY...]

Runs each binary in turn, N rounds, and prints per binary the medians of simulated seconds per
wall second and per CPU second (user + system of the process), peak RSS and, for several
binaries, the ratio to the first. Pin it to two cores as a player's machine has:
    taskset -c 0,1 bench/whole_race/whole_race.py build/apps/apexride/apexride
"""
import argparse
import json
import os
import statistics
import subprocess
import tempfile
import time


def one_run(binary, scene, seconds, tmp):
    report = os.path.join(tmp, "report.json")
    store = os.path.join(tmp, "store.db")
    for p in (store, store + "-wal", store + "-shm", report):
        if os.path.exists(p):
            os.remove(p)
    args = [binary, "--headless", "--scene", scene, "--bot", "--seconds", str(seconds),
            "--report", report, "--store", store]
    start = time.monotonic()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        raise SystemExit(f"{binary} exited with status {status}")
    with open(report) as f:
        r = json.load(f)
    cpu = usage.ru_utime + usage.ru_stime
    return {"wall": wall, "cpu": cpu, "sim": r["sim_seconds"], "rss_mb": usage.ru_maxrss / 1024,
            "hash": r["state_hash"]}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--scene", default="Track1")
    ap.add_argument("--seconds", type=float, default=141)
    ap.add_argument("binaries", nargs="+")
    a = ap.parse_args()
    results = {b: [] for b in a.binaries}
    with tempfile.TemporaryDirectory() as tmp:
        for _ in range(a.runs):
            for b in a.binaries:
                results[b].append(one_run(b, a.scene, a.seconds, tmp))
    first = None
    for b, runs in results.items():
        per_wall = statistics.median(r["sim"] / r["wall"] for r in runs)
        per_cpu = statistics.median(r["sim"] / r["cpu"] for r in runs)
        rss = statistics.median(r["rss_mb"] for r in runs)
        hashes = sorted({r["hash"] for r in runs})
        line = (f"{b}: {per_wall:.0f} sim s / wall s, {per_cpu:.0f} sim s / CPU s, "
                f"peak RSS {rss:.1f} MB, state_hash {','.join(hashes)}")
        if first is None:
            first = (per_wall, per_cpu)
        else:
            line += f"  (x{per_wall / first[0]:.2f} wall, x{per_cpu / first[1]:.2f} CPU)"
        print(line)


if __name__ == "__main__":
    main()
