#!/usr/bin/env bash
# Time and peak memory of sorvanek-find on hostile workbooks, against their size, for this tree and for an older
# commit, in one run:
#
#   bench/hostile_compare.sh BASE
#
# BASE is the commit to compare with (the one before a change to the reader). Both trees are built RelWithDebInfo
# (this one in build/bench, BASE exported with git archive under BENCH_OUT), bench/make_hostile_files.py and
# bench/make_hostile_formats.py write the files once, and each command runs under /usr/bin/time, one file at a time,
# the two builds one after the other: `--cells FILE` for the files whose cost lies in reading, a search for a keyword
# found nowhere in a directory of that file alone for those whose cost lies in the probe's walk over the used range
# or whose cells are too long to print,
# and for each directory pool-N a search of it with one worker and with eight. A run that takes longer than
# BENCH_TIMEOUT seconds (default 120) is stopped and shown as such. The table goes to stdout and to
# BENCH_OUT/table.md (default build/bench-hostile).
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:?usage: bench/hostile_compare.sh BASE}
out=${BENCH_OUT:-build/bench-hostile}
timeout_s=${BENCH_TIMEOUT:-120}
jobs=$(nproc)
mkdir -p "$out"

build_tree() {  # SOURCE BUILD
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANEK_WINDOW=OFF -DSORVANEK_TESTS=OFF \
    -DSORVANEK_BENCH=OFF >/dev/null
  cmake --build "$2" --target sorvanek-find -j "$jobs" >/dev/null
}

build_tree . build/bench
# BASE's files as they were, exported afresh (no checkout of this repository is touched).
rm -rf "$out/base-src"
mkdir -p "$out/base-src"
git archive "$base" | tar -x -C "$out/base-src"
build_tree "$out/base-src" "$out/base-build"

files="$out/files"
/usr/bin/python3 bench/make_hostile_files.py "$files"
/usr/bin/python3 bench/make_hostile_formats.py "$files"

# One run: seconds and peak resident megabytes, or "stopped".
measure() {  # PROGRAM ARGS...
  local report status
  report=$(mktemp)
  set +e
  /usr/bin/time -f "%e %M" -o "$report" timeout "$timeout_s" "$@" >/dev/null 2>&1
  status=$?
  set -e
  if [ "$status" -eq 124 ]; then
    echo "> ${timeout_s} (stopped) | -"
  else
    # The last line: a program that exits non-zero (no match) has a line of its own before it.
    tail -n 1 "$report" | awk '{ printf "%.2f | %.1f", $1, $2 / 1024 }'
  fi
  rm -f "$report"
}

table="$out/table.md"
{
  echo "| file | bytes | command | before: s | before: peak MB | after: s | after: peak MB |"
  echo "|---|---:|---|---:|---:|---:|---:|"
  for path in $(ls -d "$files"/*.xls "$files"/pool-* | sort -V); do
    name=$(basename "$path")
    bytes=$(du -sb "$path" | cut -f1)
    case "$name" in
      pool-*)
        for jobs_n in 1 8; do
          command=(-j "$jobs_n" -- "no such text" "$path")
          before=$(measure "$out/base-build/app/sorvanek-find" "${command[@]}")
          after=$(measure build/bench/app/sorvanek-find "${command[@]}")
          echo "| $name | $bytes | search -j $jobs_n | $before | $after |"
        done
        continue ;;
      far-corner-* | shared-reverse-* | text-line-*)
        dir="$out/dirs/${name%.xls}"
        mkdir -p "$dir"
        cp "$path" "$dir/$name"
        command=(-- "no such text" "$dir")
        shown="search" ;;
      *)
        command=(--cells "$path")
        shown="--cells" ;;
    esac
    before=$(measure "$out/base-build/app/sorvanek-find" "${command[@]}")
    after=$(measure build/bench/app/sorvanek-find "${command[@]}")
    echo "| $name | $bytes | $shown | $before | $after |"
  done
} | tee "$table"
