#!/usr/bin/env python3
# Commands in; the wall time of each, run in turns (A B, B A, ...) so that a busy machine weighs on
# all alike, as median, 10th and 90th percentile out.
# Usage: bench/interleaved_runs.py RUNS 'command A' 'command B' ...
import os
import shlex
import statistics
import sys
import time


def run(argv, sink):
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, sink, 1), (os.POSIX_SPAWN_DUP2, sink, 2)])
    _, status = os.waitpid(pid, 0)
    if status != 0:
        sys.exit(f"{shlex.join(argv)} failed (wait status {status})")
    return (time.perf_counter_ns() - start) / 1e6


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: interleaved_runs.py RUNS 'command A' 'command B' ...")
    runs = int(sys.argv[1])
    commands = [shlex.split(c) for c in sys.argv[2:]]
    sink = os.open(os.devnull, os.O_WRONLY)
    for argv in commands:  # warm-up: page cache, first-run effects
        for _ in range(3):
            run(argv, sink)
    times = [[] for _ in commands]
    for turn in range(runs):
        order = range(len(commands)) if turn % 2 == 0 else reversed(range(len(commands)))
        for i in order:
            times[i].append(run(commands[i], sink))
    for argv, t in zip(commands, times):
        deciles = statistics.quantiles(t, n=10)
        print(f"median {statistics.median(t):7.2f}  p10 {deciles[0]:7.2f}  p90 {deciles[-1]:7.2f} ms"
              f"  ({len(t)} runs)  {argv[0]} {shlex.join(argv[1:])[:60]}")


main()
