#!/usr/bin/env bash
# What --where costs: sorvanek-find with and without it on the search corpus (bench/make_search_corpus.py), each
# keyword timed both ways in the same run, with the ratio of the medians.
#
#   bench/where.sh
#
# Settings, from the environment: BENCH_BUILD (build/bench), BENCH_CORPUS (build/bench-corpus), BENCH_RUNS (10).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BENCH_BUILD:-build/bench}
corpus=${BENCH_CORPUS:-build/bench-corpus}
runs=${BENCH_RUNS:-10}
py=/usr/bin/python3

[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target sorvanek-find >/dev/null
finder=$build/app/sorvanek-find
if [ ! -f "$corpus.truth/corpus.tsv" ]; then
  rm -rf -- "$corpus" "$corpus.truth"
  "$py" bench/make_search_corpus.py "$corpus" --copies 1
fi
find "$corpus" -type f -print0 | xargs -0 cat > /dev/null

# The two commands take turns, run after run, so that a machine whose load
# changes during the run weighs on both alike; CPU time (user + system, from
# wait4) moves less with the load than wall time, and both are given.
"$py" - "$finder" "$corpus" "$runs" <<'PY'
import os, statistics, subprocess, sys, time
finder, corpus, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])

def run(arguments):
    start = time.monotonic()
    with open(os.devnull, "wb") as sink:
        child = subprocess.Popen([finder] + arguments, stdout=sink)
        _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{arguments}: exit {os.waitstatus_to_exitcode(status)}")
    return time.monotonic() - start, usage.ru_utime + usage.ru_stime

print("| Keyword | plain CPU (s) | --where CPU (s) | CPU ratio | plain wall (s) | --where wall (s) | wall ratio |")
print("|---|---|---|---|---|---|---|")
for keyword in ["Vendramin", "翡翠湾", "7306.25"]:
    forms = {"plain": ["-s", "-r", keyword, corpus], "where": ["-s", "--where", "-r", keyword, corpus]}
    for form in forms.values():
        run(form)  # warm-up
    wall = {name: [] for name in forms}
    cpu = {name: [] for name in forms}
    for turn in range(runs):
        order = list(forms) if turn % 2 == 0 else list(reversed(forms))
        for name in order:
            w, c = run(forms[name])
            wall[name].append(w)
            cpu[name].append(c)
    m = {name: (statistics.median(cpu[name]), statistics.median(wall[name])) for name in forms}
    print(f"| {keyword} | {m['plain'][0]:.3f} | {m['where'][0]:.3f} | {m['where'][0] / m['plain'][0]:.3f} "
          f"| {m['plain'][1]:.3f} | {m['where'][1]:.3f} | {m['where'][1] / m['plain'][1]:.3f} |")
PY
