#!/usr/bin/env bash
# Index time of the search corpus with recoll through sorvanek-find's handler against recoll with its own handler
# for .xls, in one run, and each index's answers for the planted keywords against the truth lists.
#
#   bench/recoll_compare.sh
#
# Settings, from the environment:
#   BENCH_BUILD      build directory                      build/bench
#   BENCH_CORPUS     corpus directory                     build/bench-corpus
#   BENCH_OUT        configurations, indexes and answers  build/bench-recoll
#   BENCH_HANDLERS   which indexes to build                "ours own"
#   BENCH_PART       a subdirectory of the corpus to index alone (its truth is the corpus's lines below it), e.g.
#                    copy1 of a corpus of several copies, where recoll's own handler would take hours on the whole
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BENCH_BUILD:-build/bench}
corpus=${BENCH_CORPUS:-build/bench-corpus}
out=${BENCH_OUT:-build/bench-recoll}
py=/usr/bin/python3

. bench/bench_packages.sh

[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target sorvanek-find
finder=$(realpath "$build/app/sorvanek-find")
# A corpus is written only where there is none: one that lacks its truth lists is not this script's to replace.
if [ ! -e "$corpus" ]; then
  "$py" bench/make_search_corpus.py "$corpus"
elif [ ! -f "$corpus.truth/corpus.tsv" ]; then
  echo "$corpus: no truth lists beside it ($corpus.truth); remove it to have both written" >&2
  exit 2
fi
truth=$(realpath "$corpus.truth")
corpus=$(realpath "$corpus")
part=${BENCH_PART:-}
indexed=$corpus${part:+/$part}
[ -d "$indexed" ] || { echo "$indexed: no such directory" >&2; exit 2; }

rm -rf -- "$out"
mkdir -p "$out/home"
export HOME=$(realpath "$out/home")

# Ours: the configuration that sorvanek-find writes.
"$finder" --recoll-config "$out/ours" "$indexed"
# recoll's own: its default handlers, given the same files, with the same flush size.
mkdir -p "$out/own"
printf 'topdirs = "%s"\nindexedmimetypes = application/vnd.ms-excel\nnoaspell = 1\nidxflushmb = 10\nskippedNames =\nskippedPaths =\n' \
  "$indexed" >"$out/own/recoll.conf"

seconds() { awk '/Elapsed/ { n = split($NF, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' "$1"; }
handlers=${BENCH_HANDLERS:-ours own}
for which in $handlers; do
  echo "indexing with $which handler, load $(cut -d' ' -f1-3 /proc/loadavg) ..." >&2
  /usr/bin/time -v recollindex -c "$out/$which" >"$out/$which.log" 2>"$out/$which.time" || true
  grep -E 'Elapsed|Maximum resident|User time|System time' "$out/$which.time" >&2
  echo "  load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
done
ours_s=$(seconds "$out/ours.time" 2>/dev/null || true)
own_s=$(seconds "$out/own.time" 2>/dev/null || true)

# The query form of the README: a Latin word or a number as *KEYWORD* (recoll matches words, the search matches
# parts of a cell), Chinese text as it is (recoll indexes it character by character, or by pairs with its defaults).
query_for() { case $1 in latin | numeric) echo "*$2*" ;; *) echo "$2" ;; esac; }
echo
echo "| index | seconds | keyword | listed | missed | false |"
echo "|---|---|---|---|---|---|"
while IFS=$'\t' read -r name keyword; do
  [ "$name" = name ] && continue
  sed -n "s,^${part:+$part/},,p" "$truth/$name.txt" | sort >"$out/truth-$name"
  for which in $handlers; do
    recollq -c "$out/$which" -b -n 1000000 "$(query_for "$name" "$keyword")" 2>/dev/null |
      sed -n "s,^file://$indexed/,,p" | sort >"$out/answer-$which-$name"
    listed=$(wc -l <"$out/answer-$which-$name")
    missed=$(comm -23 "$out/truth-$name" "$out/answer-$which-$name" | wc -l)
    false_hits=$(comm -13 "$out/truth-$name" "$out/answer-$which-$name" | wc -l)
    s=$ours_s; [ "$which" = own ] && s=$own_s
    echo "| $which | $s | $keyword | $listed | $missed | $false_hits |"
  done
done <"$truth/keywords.tsv"
echo
awk -v a="$own_s" -v b="$ours_s" 'BEGIN { if (b > 0) printf "own / ours index time: %.1f\n", a / b }'
