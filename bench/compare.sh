#!/usr/bin/env bash
# Search speed of sorvanek-find against the tools users would pick instead, on one generated corpus, in one run.
#
#   bench/compare.sh
#
# Installs what it needs (Debian packages), builds sorvanek-find, writes the corpus once (and a second time, twice
# over, for the proportionality check) unless it is already there, times every command with hyperfine, then runs
# each command once more under /usr/bin/time for its peak memory and its answer, and prints the tables.
# The warm rounds start each timed run with its corpus in the page cache, so their figures are about searching, not
# the disk; the cold rounds (run as root only) drop the page cache before each timed run.
#
# Settings, from the environment:
#   BENCH_BUILD      build directory                               build/bench
#   BENCH_CORPUS     corpus directory (the doubled one gets -2x)   build/bench-corpus
#   BENCH_OUT        hyperfine JSON, answers and the table         build/bench-results
#   BENCH_RUNS       timed runs of sorvanek-find, grep and cat     10
#   BENCH_SLOW_RUNS  timed runs of the xlrd script and xls2csv     3 (0: leave them out)
#   BENCH_COLD_RUNS  timed runs of each cold-cache command         3 (0: leave them out, as on a machine whose
#                    page cache others' timings rely on)
#   BENCH_BEFORE     another sorvanek-find to time beside this one (the build before a change), as "before",
#                    with all workers and with -j 1
#   BENCH_SCALE      copies of the corpus in the scaling table (0: no scaling table)  10
#   BENCH_EVERY_RUNS timed runs of --every '' over the corpus and its copies              1
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BENCH_BUILD:-build/bench}
corpus=${BENCH_CORPUS:-build/bench-corpus}
corpus2=${corpus}-2x
out=${BENCH_OUT:-build/bench-results}
runs=${BENCH_RUNS:-10}
slow_runs=${BENCH_SLOW_RUNS:-3}
cold_runs=${BENCH_COLD_RUNS:-3}
before=${BENCH_BEFORE:-}
scale=${BENCH_SCALE:-10}
every_runs=${BENCH_EVERY_RUNS:-1}
cores=$(nproc)
# Debian's own interpreter: the one that python3-xlwt and python3-xlrd install into.
py=/usr/bin/python3

install_missing() {
  local missing=() p sudo=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

scripts/setup
install_missing python3-xlwt python3-xlrd python3-olefile catdoc hyperfine time ripgrep

[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target sorvanek-find
finder=$build/app/sorvanek-find

# corpus.tsv is the generator's last file: without it the corpus is missing or half written.
make_corpus() {
  [ -f "$1.truth/corpus.tsv" ] && return
  rm -rf -- "$1" "$1.truth"
  "$py" bench/make_search_corpus.py "$1" --copies "$2"
}
make_corpus "$corpus" 1
make_corpus "$corpus2" 2
# The scaling table's trees: the corpus copied, and its small workbooks laid out wide.
corpusN=${corpus}-${scale}x flat=${corpus}-flat-100k dirs=${corpus}-dirs-1000x20
if [ "$scale" -gt 0 ]; then
  make_corpus "$corpusN" "$scale"
  [ -f "$flat.done" ] || "$py" bench/make_layout_corpus.py "$corpus" "$flat" --dirs 1 --per 100000
  [ -f "$dirs.done" ] || "$py" bench/make_layout_corpus.py "$corpus" "$dirs" --dirs 1000 --per 20
fi

# Single-quoted for sh, readable in the table and in hyperfine's JSON (printf %q would escape the Chinese).
sq() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
workbooks() { echo "find $(sq "$1") -type f -iname '*.xls' -print0"; }
warm() { echo "$(workbooks "$1") | xargs -0 cat > /dev/null"; }
drop_caches='sync; echo 3 > /proc/sys/vm/drop_caches'

rm -rf -- "$out"
mkdir -p "$out"
fast=() slow=() every=() cold=() count=0
# add GROUP TOOL KEYWORD-NAME CORPUS COMMAND; the command's files in $out are named run<N>.
add() {
  local name="$2 $3"
  if [ "$1" = slow ] && [ "$slow_runs" -eq 0 ]; then return; fi
  count=$((count + 1))
  printf 'run%d\t%s\t%s\t%s\t%s\t%s\n' "$count" "$name" "$2" "$3" "$4" "$5" >> "$out/runs.tsv"
  case "$1" in
    fast) fast+=(--prepare "$(warm "$4")" -n "$name" "$5") ;;
    slow) slow+=(--prepare "$(warm "$4")" -n "$name" "$5") ;;
    every) every+=(--prepare "$(warm "$4")" -n "$name" "$5") ;;
    cold) cold+=(--prepare "$drop_caches" -n "$name" "$5") ;;
  esac
}
rg_command() { echo "rg -l -i -F -uuu --iglob '*.xls' -e $1 $(sq "$2")"; }

# Dropping the page cache needs root; elsewhere, or with BENCH_COLD_RUNS=0, the cold rounds are left out.
can_drop=0
if [ "$cold_runs" -eq 0 ]; then :
elif [ "$(id -u)" -eq 0 ] && sh -c "$drop_caches" 2>/dev/null; then can_drop=1
else echo "Cold-cache rounds skipped: the page cache can only be dropped as root." >&2; fi

while IFS=$'\t' read -r key keyword; do
  kw=$(sq "$keyword")
  add fast sorvanek-find "$key" "$corpus" "$(sq "$finder") -r -- $kw $(sq "$corpus")"
  add fast "sorvanek-find -j 1" "$key" "$corpus" "$(sq "$finder") -j 1 -r -- $kw $(sq "$corpus")"
  if [ -n "$before" ]; then
    add fast "before" "$key" "$corpus" "$(sq "$before") -r -- $kw $(sq "$corpus")"
    add fast "before -j 1" "$key" "$corpus" "$(sq "$before") -j 1 -r -- $kw $(sq "$corpus")"
  fi
  add fast ripgrep "$key" "$corpus" "$(rg_command "$kw" "$corpus")"
  add fast grep "$key" "$corpus" \
    "LC_ALL=C grep -r -l -i -F --include='*.[xX][lL][sS]' -e $kw $(sq "$corpus")"
  add fast "sorvanek-find 2x" "$key" "$corpus2" "$(sq "$finder") -r -- $kw $(sq "$corpus2")"
  add slow xlrd "$key" "$corpus" "$py bench/xlrd_search.py $kw $(sq "$corpus")"
  add slow "xls2csv|grep" "$key" "$corpus" \
    "$(workbooks "$corpus") | LC_ALL=C.UTF-8 xargs -0 -n1 sh -c 'xls2csv -d utf-8 \"\$1\" 2>/dev/null | grep -q -i -F -e \"\$0\" && printf \"%s\\n\" \"\$1\"' $kw"
done < "$corpus.truth/keywords.tsv"
add fast cat - "$corpus" "$(warm "$corpus")"
add fast "cat 2x" - "$corpus2" "$(warm "$corpus2")"

# Scaling over the number of workers, on the first keyword (1 and all cores are timed above).
IFS=$'\t' read -r key keyword < "$corpus.truth/keywords.tsv"
kw=$(sq "$keyword")
for jobs in 2 4 8; do
  if [ "$jobs" -lt "$cores" ]; then
    add fast "sorvanek-find -j $jobs" "$key" "$corpus" "$(sq "$finder") -j $jobs -r -- $kw $(sq "$corpus")"
  fi
done

# Cost against the work, on the first keyword, beside ripgrep on the same tree; and every match of every
# workbook written out, whose memory must not grow with the output.
if [ "$scale" -gt 0 ]; then
  for tree in "corpus:$corpus:$key" "${scale}x:$corpusN:$key" "flat-100k:$flat:-" "dirs-1000x20:$dirs:-"; do
    IFS=: read -r label dir judged <<< "$tree"
    add fast "scale: sorvanek-find $label" "$judged" "$dir" "$(sq "$finder") -r -- $kw $(sq "$dir")"
    add fast "scale: ripgrep $label" "$judged" "$dir" "$(rg_command "$kw" "$dir")"
  done
  # Their lines (gigabytes) are not kept.
  add every "sorvanek-find --every ''" - "$corpus" "$(sq "$finder") -r -n xls --every -- '' $(sq "$corpus") > /dev/null"
  add every "sorvanek-find --every '' ${scale}x" - "$corpusN" \
    "$(sq "$finder") -r -n xls --every -- '' $(sq "$corpusN") > /dev/null"
fi

if [ "$can_drop" -eq 1 ]; then
  add cold "sorvanek-find cold" "$key" "$corpus" "$(sq "$finder") -r -- $kw $(sq "$corpus")"
  add cold "sorvanek-find -j 1 cold" "$key" "$corpus" "$(sq "$finder") -j 1 -r -- $kw $(sq "$corpus")"
  add cold "ripgrep cold" "$key" "$corpus" "$(rg_command "$kw" "$corpus")"
  add cold "cat cold" - "$corpus" "$(warm "$corpus")"
fi

hyperfine --warmup 1 --runs "$runs" --ignore-failure --export-json "$out/fast.json" "${fast[@]}"
if [ "$slow_runs" -gt 0 ]; then
  hyperfine --warmup 1 --runs "$slow_runs" --ignore-failure --export-json "$out/slow.json" "${slow[@]}"
fi
if [ ${#every[@]} -gt 0 ]; then
  hyperfine --runs "$every_runs" --ignore-failure --export-json "$out/every.json" "${every[@]}"
fi
if [ "$can_drop" -eq 1 ]; then
  hyperfine --runs "$cold_runs" --ignore-failure --export-json "$out/cold.json" "${cold[@]}"
fi

# Peak memory and answer: one more run of each command on its own.
while IFS=$'\t' read -r id _name _tool _key _corpus command; do
  /usr/bin/time -f '%M %x' -o "$out/$id.rss" sh -c "$command" > "$out/$id.out" 2> "$out/$id.err" || true
done < "$out/runs.tsv"

"$py" bench/compare_table.py "$out" "$cores" | tee "$out/table.md"
