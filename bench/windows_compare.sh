#!/usr/bin/env bash
# The Windows build under wine against the Linux build, both on one core (-j 1), on the search corpus
# (bench/make_search_corpus.py): each keyword timed both ways in turn, with the ratio of the median wall times.
# Wine's own start (the program's --version) is timed too and given apart; the ratio is taken with it left in.
#
#   bench/windows_compare.sh
#
# Settings, from the environment: BENCH_BUILD (build/bench), BENCH_CORPUS (build/bench-corpus), BENCH_RUNS (5),
# BENCH_CORE (unset): a processor number, to run both programs on that one processor, wine's server with them.
# Each open, look and close of a file under wine is a round trip to its server, another process; on two
# processors each one waits for the other to wake (about 50 us a round trip on a virtual machine, 15 us on one).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BENCH_BUILD:-build/bench}
corpus=${BENCH_CORPUS:-build/bench-corpus}
runs=${BENCH_RUNS:-5}
py=/usr/bin/python3

[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target sorvanek-find >/dev/null
scripts/build windows >/dev/null
if [ ! -f "$corpus.truth/corpus.tsv" ]; then
  rm -rf -- "$corpus" "$corpus.truth"
  "$py" bench/make_search_corpus.py "$corpus" --copies 1
fi
find "$corpus" -type f -print0 | xargs -0 cat > /dev/null

# The prefix and settings the windows flavour's tests use (scripts/build), its
# server kept running between the timed runs.
export WINEPREFIX="$PWD/build/windows/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
fixed=()
if setarch -R true 2>/dev/null; then fixed=(setarch -R); fi
pinned=()
if [ -n "${BENCH_CORE:-}" ]; then
  pinned=(taskset -c "$BENCH_CORE")
  wineserver -k 2>/dev/null || true  # this build's own prefix: its server is started again on the processor
fi
"${pinned[@]}" wineserver -p60 || true

"$py" - "$build/app/sorvanek-find" "build/windows/app/sorvanek-find.exe" "$corpus" "$runs" "${BENCH_CORE:-}" "${fixed[@]}" <<'PY'
import os, statistics, subprocess, sys, time
linux, windows, corpus, runs, core, fixed = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5], sys.argv[6:]
pinned = ["taskset", "-c", core] if core else []

def run(command):
    start = time.monotonic()
    with open(os.devnull, "wb") as sink:
        status = subprocess.call(command, stdout=sink)
    if status not in (0, 1):
        sys.exit(f"{command}: exit {status}")
    return time.monotonic() - start

wine = pinned + fixed + ["wine", windows]
starts = [run(wine + ["--version"]) for _ in range(runs)]
print(f"load average {os.getloadavg()[0]:.1f}; " + (f"both on processor {core}" if core else "not pinned"))
print(f"wine's start (--version): median {statistics.median(starts):.3f} s")
print()
print("| Keyword | Linux -j 1 (s) | Windows under wine -j 1 (s) | wine / Linux |")
print("|---|---|---|---|")
for keyword in ["Vendramin", "翡翠湾", "7306.25"]:
    forms = {"linux": pinned + [linux, "-j", "1", "-s", "-r", "--", keyword, corpus],
             "wine": wine + ["-j", "1", "-s", "-r", "--", keyword, corpus]}
    for form in forms.values():
        run(form)  # warm-up
    wall = {name: [] for name in forms}
    for turn in range(runs):
        order = list(forms) if turn % 2 == 0 else list(reversed(forms))
        for name in order:
            wall[name].append(run(forms[name]))
    m = {name: statistics.median(wall[name]) for name in forms}
    print(f"| {keyword} | {m['linux']:.3f} | {m['wine']:.3f} | {m['wine'] / m['linux']:.2f} |")
PY
