#!/usr/bin/env python3
"""The walk of sorvanek-find with one job and with workers, and how soon
Ctrl-C ends it.

    bench/walk_bench.py [--repeat N] [--jobs 1,2,15] [--scale S] PROGRAM...

Writes the trees once into a temporary directory (S scales their sizes:
1 is 150,000 empty directories, a chain 2,000 deep, 100,000 entries in one
directory), then runs each PROGRAM (builds of sorvanek-find, say before
and after a change) on each tree at each job count, N times, and prints the
medians:

- walk: seconds for `sorvanek-find -r keyword TREE`;
- first result of a later root: seconds until the first line on stdout for
  `sorvanek-find -r keyword EMPTY-TREE SMALL-TREE` (the match is in the
  second root);
- Ctrl-C: milliseconds from SIGINT, sent 0.3 s into the walk of the empty
  tree, to the program's exit (and its status).

Figures only; nothing is judged. The programs run one after another.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "tests", "fixtures", "xlwt-basic.xls")
KEYWORD = "hello"


def make_empty_tree(root, count):
    """`count` empty directories, 50 to a parent, three levels deep."""
    made = 0
    a = 0
    while made < count:
        for b in range(50):
            for c in range(50):
                if made >= count:
                    return
                os.makedirs(os.path.join(root, f"a{a}", f"b{b}", f"c{c}"), exist_ok=True)
                made += 1
        a += 1


def make_deep_tree(root, depth):
    """A chain `depth` directories deep, a workbook at the bottom."""
    os.makedirs(root)
    fd = os.open(root, os.O_RDONLY)
    try:
        for _ in range(depth):
            os.mkdir("d", dir_fd=fd)
            below = os.open("d", os.O_RDONLY, dir_fd=fd)
            os.close(fd)
            fd = below
        with open(FIXTURE, "rb") as source:
            data = source.read()
        out = os.open("bottom.xls", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
        os.write(out, data)
        os.close(out)
    finally:
        os.close(fd)


def make_wide_tree(root, entries):
    """`entries` empty files that are no candidates in one directory, and
    ten workbooks among them."""
    os.makedirs(root)
    for i in range(entries):
        with open(os.path.join(root, f"f{i:06}.txt"), "wb"):
            pass
    for i in range(10):
        shutil.copy(FIXTURE, os.path.join(root, f"w{i}.xls"))


def make_small_tree(root):
    os.makedirs(os.path.join(root, "sub"))
    shutil.copy(FIXTURE, os.path.join(root, "sub", "match.xls"))


def timed_walk(program, jobs, roots):
    start = time.monotonic()
    subprocess.run([program, "-j", str(jobs), "-r", KEYWORD, *roots], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return time.monotonic() - start


def first_result(program, jobs, roots):
    start = time.monotonic()
    process = subprocess.Popen([program, "-j", str(jobs), "-r", KEYWORD, *roots], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    process.stdout.readline()
    seen = time.monotonic() - start
    process.stdout.read()
    process.wait()
    return seen


def interrupt(program, jobs, roots):
    process = subprocess.Popen([program, "-j", str(jobs), "-r", KEYWORD, *roots], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    time.sleep(0.3)
    if process.poll() is not None:
        return None, process.returncode
    sent = time.monotonic()
    process.send_signal(signal.SIGINT)
    status = process.wait()
    return (time.monotonic() - sent) * 1000, status


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--jobs", default="1,2,15")
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    jobs = [int(j) for j in args.jobs.split(",")]

    work = tempfile.mkdtemp(prefix="walk-bench-")
    try:
        trees = {
            "empty": os.path.join(work, "empty"),
            "deep": os.path.join(work, "deep"),
            "wide": os.path.join(work, "wide"),
        }
        small = os.path.join(work, "small")
        print("writing the trees ...", file=sys.stderr)
        make_empty_tree(trees["empty"], int(150_000 * args.scale))
        make_deep_tree(trees["deep"], int(2_000 * args.scale))
        make_wide_tree(trees["wide"], int(100_000 * args.scale))
        make_small_tree(small)

        print(f"medians of {args.repeat} runs; seconds unless said")
        print("| program | -j | empty walk | deep walk | wide walk | first result of a later root | Ctrl-C to exit (ms) | status |")
        print("|---|---|---|---|---|---|---|---|")
        for program in args.programs:
            for j in jobs:
                walks = {name: median([timed_walk(program, j, [tree]) for _ in range(args.repeat)])
                         for name, tree in trees.items()}
                first = median([first_result(program, j, [trees["empty"], small]) for _ in range(args.repeat)])
                stops = [interrupt(program, j, [trees["empty"]]) for _ in range(args.repeat)]
                latencies = [ms for ms, _ in stops if ms is not None]
                statuses = sorted({status for _, status in stops})
                print(f"| {program} | {j} | {walks['empty']:.2f} | {walks['deep']:.2f} | {walks['wide']:.2f} | "
                      f"{first:.2f} | {median(latencies):.0f} | {','.join(map(str, statuses))} |", flush=True)
    finally:
        # rm, not shutil.rmtree, which recurses once per level of the chain.
        subprocess.run(["rm", "-rf", work], check=False)


if __name__ == "__main__":
    main()
