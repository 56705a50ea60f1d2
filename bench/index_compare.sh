#!/usr/bin/env bash
# The index (sorvanek-find --index/--from, SQLite and PostgreSQL) against recoll indexing the same tree through
# sorvanek-find's handler and against the live search, in one run, on a generated share: full index time and peak
# memory, an incremental run with 1 % of the workbooks changed, index sizes, and the median query time of each
# keyword with its answers checked (the index's byte for byte against the live search's, recoll's as files listed,
# missed and false).
#
#   bench/index_compare.sh
#
# Settings, from the environment:
#   BENCH_BUILD     build directory                                build/release
#   BENCH_COPIES    copies of the search corpus (about 2,000 each)  10
#   BENCH_CORPUS    corpus directory                               build/bench-index-corpus-$BENCH_COPIES
#   BENCH_OUT       indexes, logs and answers                      build/bench-index
#   BENCH_ENGINES   which indexes to build                         "sqlite postgresql recoll"
#   BENCH_REPEAT    runs of each query (the median is printed)     7
#   BENCH_LINKS     names of each workbook in the indexed tree: the corpus that many times over as hard links
#                   (link1, link2, ...), so that a large tree costs no more disk than the corpus and its reading
#                   comes from the page cache                      1
#   BENCH_SQLITE_INDEX, BENCH_POSTGRESQL_INDEX
#                   an index of the corpus made before, to query as it is (its engine's row of the index table is left
#                   out, and its queries run over the corpus itself)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BENCH_BUILD:-build/release}
copies=${BENCH_COPIES:-10}
corpus=${BENCH_CORPUS:-build/bench-index-corpus-$copies}
out=${BENCH_OUT:-build/bench-index}
engines=${BENCH_ENGINES:-sqlite postgresql recoll}
repeat=${BENCH_REPEAT:-7}
links=${BENCH_LINKS:-1}
py=/usr/bin/python3

. bench/bench_packages.sh
[ -f "$build/build.ninja" ] || cmake --preset release >/dev/null
cmake --build "$build" --target sorvanek-find >/dev/null
finder=$(realpath "$build/app/sorvanek-find")
[ -f "$corpus.truth/corpus.tsv" ] || { rm -rf -- "$corpus" "$corpus.truth"; "$py" bench/make_search_corpus.py "$corpus" --copies "$copies"; }
truth=$(realpath "$corpus.truth")
corpus=$(realpath "$corpus")
rm -rf -- "$out"
mkdir -p "$out/home"
out=$(realpath "$out")
export HOME="$out/home"
workbooks=$(find "$corpus" -name '*.xls' | wc -l)
echo "corpus: $workbooks workbooks, $(du -sm "$corpus" | cut -f1) MB"
[ "$links" -gt 1 ] && echo "indexed tree: the corpus $links times over as hard links, $((workbooks * links)) names"

seconds() { awk '/Elapsed/ { n = split($NF, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' "$1"; }
peak_mb() { awk '/Maximum resident/ { printf "%.0f", $NF / 1024 }' "$1"; }
timed() { local log=$1; shift; /usr/bin/time -v "$@" >"$log.out" 2>"$log.time" || true; }
load() { cut -d' ' -f1 /proc/loadavg; }
# The tree an engine indexes: a hard-linked copy of the corpus, or $links of them side by side.
link_tree() {
  if [ "$links" -eq 1 ]; then
    cp -al "$corpus" "$1"
  else
    mkdir -p "$1"
    for i in $(seq "$links"); do cp -al "$corpus" "$1/link$i"; done
  fi
}
# Milliseconds of the median of $repeat runs of a command, its output kept in $1.
median_ms() {
  local keep=$1; shift
  local times=()
  for _ in $(seq "$repeat"); do
    local start end
    start=$(date +%s%N)
    "$@" >"$keep" 2>/dev/null || true
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "%.1f", a[int((NR + 1) / 2)] / 1000 }'
}

# A PostgreSQL server of the benchmark's own on a Unix socket, as "nobody" when root.
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | tail -1)
as_server=(); [ "$(id -u)" -eq 0 ] && as_server=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
pg_uri=
start_postgresql() {
  mkdir -p "$out/pg"
  [ "$(id -u)" -eq 0 ] && chown nobody "$out/pg"
  "${as_server[@]}" "$pg_bin/initdb" -D "$out/pg/data" -A trust -U sorvanek -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
  "${as_server[@]}" "$pg_bin/pg_ctl" -D "$out/pg/data" -l "$out/pg/log" -w -o "-k $out/pg -c listen_addresses=" start >/dev/null
  "$pg_bin/createdb" -h "$out/pg" -U sorvanek index
  pg_uri="postgresql://sorvanek@/index?host=$out/pg"
}
stop_postgresql() { [ -n "$pg_uri" ] && "${as_server[@]}" "$pg_bin/pg_ctl" -D "$out/pg/data" -m fast -w stop >/dev/null || true; }
trap stop_postgresql EXIT

declare -A location
echo
echo "| index | full run s | peak MB | 1 % changed s | size MB | load at start, end |"
echo "|---|---|---|---|---|---|"
# The 1 % changed: every hundredth workbook gets the bytes of its neighbour, in a copy of the tree of its own per
# engine, so that each engine's incremental run sees the same change. Each changed name is a new file, written before
# it takes the name (the neighbour may be the workbook itself), so the other names of a hard-linked workbook keep its
# bytes.
declare -A tree
for engine in $engines; do
  given=
  case $engine in
    sqlite) given=${BENCH_SQLITE_INDEX:-} ;;
    postgresql) given=${BENCH_POSTGRESQL_INDEX:-} ;;
  esac
  if [ -n "$given" ]; then
    tree[$engine]=$corpus
    location[$engine]=$given
    continue
  fi
  tree[$engine]="$out/tree-$engine"
  link_tree "${tree[$engine]}"
  load_start=$(load)
  case $engine in
    sqlite) location[$engine]="$out/index.sqlite" ;;
    postgresql) start_postgresql; location[$engine]=$pg_uri ;;
    recoll) "$finder" --recoll-config "$out/recoll" "${tree[$engine]}" ;;
  esac
  if [ "$engine" = recoll ]; then
    timed "$out/recoll-full" recollindex -c "$out/recoll"
  else
    timed "$out/$engine-full" "$finder" --index "${location[$engine]}" -s "${tree[$engine]}"
  fi
  find "${tree[$engine]}" -name '*.xls' | sort | awk 'NR % 100 == 0' | while read -r f; do
    n=$(find "$(dirname "$f")" -maxdepth 1 -name '*.xls' | sort | head -1)
    cat "$n" "$n" >"$f.changed"
    mv -f "$f.changed" "$f"
  done
  if [ "$engine" = recoll ]; then
    timed "$out/recoll-incremental" recollindex -c "$out/recoll"
    size=$(du -sm "$out/recoll/xapiandb" | cut -f1)
  else
    timed "$out/$engine-incremental" "$finder" --index "${location[$engine]}" -s "${tree[$engine]}"
    if [ "$engine" = sqlite ]; then
      size=$(du -cm "$out"/index.sqlite* | tail -1 | cut -f1)
    else
      size=$(psql -h "$out/pg" -U sorvanek -At -c "SELECT pg_database_size('index') / 1048576" index)
    fi
  fi
  echo "| $engine | $(seconds "$out/$engine-full.time") | $(peak_mb "$out/$engine-full.time") | $(seconds "$out/$engine-incremental.time") | $size | $load_start, $(load) |"
done

# The keywords of the corpus, and short ones that no trigram finds.
keywords=()
while IFS=$'\t' read -r name keyword; do [ "$name" = name ] || keywords+=("$keyword"); done <"$truth/keywords.tsv"
keywords+=("翡翠" "72" "vendramin 2" "no cell holds this")
echo
echo "| keyword | live ms | listed | engine | query ms | x live | answer | load |"
echo "|---|---|---|---|---|---|---|---|"
for keyword in "${keywords[@]}"; do
  for engine in $engines; do
    live_ms=$(repeat=3 median_ms "$out/live" "$finder" -r -s -- "$keyword" "${tree[$engine]}")
    sort "$out/live" >"$out/live.sorted"
    listed=$(wc -l <"$out/live")
    if [ "$engine" = recoll ]; then
      case $keyword in *[a-zA-Z0-9]*) query="*$keyword*" ;; *) query=$keyword ;; esac
      ms=$(median_ms "$out/answer" recollq -c "$out/recoll" -b -n 1000000 "$query")
      sed -n "s,^file://,,p" "$out/answer" | sort >"$out/answer.sorted"
      answer="$(comm -23 "$out/live.sorted" "$out/answer.sorted" | wc -l) missed, $(comm -13 "$out/live.sorted" "$out/answer.sorted" | wc -l) false"
    else
      ms=$(median_ms "$out/answer" "$finder" --from "${location[$engine]}" -r -s -- "$keyword" "${tree[$engine]}")
      if cmp -s "$out/answer" "$out/live"; then answer="same bytes"; else answer="DIFFERS"; fi
    fi
    ratio=$(awk -v a="$live_ms" -v b="$ms" 'BEGIN { if (b > 0) printf "%.0f", a / b }')
    echo "| $keyword | $live_ms | $listed | $engine | $ms | $ratio | $answer | $(load) |"
  done
done
