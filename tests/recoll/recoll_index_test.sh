#!/usr/bin/env bash
# Indexes the fixture workbooks with the real recoll through sorvanek-find's
# handler and asks recollq what sorvanek-find -r is asked: both must list the
# same files. Usage: recoll_index_test.sh SORVANEK_FIND FIXTURES_DIR
set -euo pipefail
find_program=$1
fixtures=$2

# The handler's exit status: 0 when recoll ends the exchange between two
# requests, 1 when the input ends inside one.
status=0; printf '' | "$find_program" --recoll-handler >/dev/null || status=$?
[ "$status" -eq 0 ] || { echo "handler: exit $status at the end of input" >&2; exit 1; }
status=0; printf 'Filename: 20\n/tmp/x' | "$find_program" --recoll-handler >/dev/null || status=$?
[ "$status" -eq 1 ] || { echo "handler: exit $status at the end of input inside a request" >&2; exit 1; }

if ! command -v recollindex >/dev/null || ! command -v recollq >/dev/null; then
  echo "recollindex and recollq are not installed (Debian package recollcmd)" >&2
  exit 77
fi
# Root reads every file: the unreadable workbook needs a user whom
# permissions bind, and who may not reach the build tree, so the program,
# the fixtures and this script are staged where that user can.
if [ "$(id -u)" -eq 0 ]; then
  staged=$(mktemp -d)
  trap 'rm -rf "$staged"' EXIT
  mkdir "$staged/fixtures" "$staged/reader-fixtures"
  cp "$0" "$staged/test.sh"
  cp "$(dirname "$0")"/fixtures/*.xls "$staged/fixtures/"
  cp "$fixtures"/*.xls "$staged/reader-fixtures/"
  cp "$find_program" "$staged/sorvanek-find"
  chmod -R a+rX "$staged"
  status=0
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    bash "$staged/test.sh" "$staged/sorvanek-find" "$staged/reader-fixtures" || status=$?
  exit "$status"
fi

work=$(mktemp -d)
trap 'chmod -R u+rwX "$work"; rm -rf "$work"' EXIT
# A quote and a backslash in a directory's name must reach recoll as they are.
tree="$work/tree \"q\\"
mkdir -p "$tree/sub" "$work/home"
cp "$fixtures"/*.xls "$tree/"
cp "$(dirname "$0")"/fixtures/*.xls "$tree/"
# The same workbooks one level down: the index must reach into subdirectories.
cp "$fixtures"/xlwt-basic.xls "$tree/sub/nested.xls"
cp "$fixtures"/gnumeric-biff7-cp936.xls "$tree/sub/nested-cp936.xls"
# Directories that recoll skips by default and the search walks.
for skipped in tmp Cache .git 'old~' '#draft'; do
  mkdir "$tree/$skipped"
  cp "$fixtures"/xlwt-basic.xls "$tree/$skipped/"
done
# A damaged and an unreadable workbook, both holding "hello" once mended.
cp "$fixtures"/truncated.xls "$tree/damaged.xls"
cp "$fixtures"/xlwt-basic.xls "$tree/unreadable.xls"
chmod 000 "$tree/unreadable.xls"
# Part codes, in a second directory that only their own query walks: more
# workbooks than recollq lists by default (2,000), and more codes holding
# 2027 than recoll's default term expansion takes (10,000).
codes="$work/codes"
mkdir "$codes"
for i in $(seq 1 2100); do printf 'P2027Q%05d\tP1999Q%05d\n' "$i" "$i" >"$codes/part-$i.xls"; done
seq -f 'P2027Q%05g' 1 12000 >"$codes/all-parts.xls"

# A name that would end recoll.conf's line is refused, and nothing written.
status=0
"$find_program" --recoll-config "$work/refused" "$tree" "$work/$(printf 'a\ntopdirs = /etc')" 2>/dev/null || status=$?
if [ "$status" -ne 2 ] || [ -e "$work/refused/recoll.conf" ]; then
  echo "--recoll-config took a directory name holding a line break (exit $status)" >&2
  exit 1
fi

"$find_program" --recoll-config "$work/conf" "$tree" "$codes"
# recoll's own configuration and helpers must not leak in from the user's home.
export HOME="$work/home"
index() { recollindex -c "$work/conf" "$@" --diagsfile "$work/diags" >"$work/index.log" 2>&1 || { cat "$work/index.log" >&2; exit 1; }; }
index

failures=0
# recoll query | sorvanek-find keyword | DIRs: the tree unless said. recoll matches words, so a part of a
# word is asked as *part*; Chinese text is indexed character by character,
# so a Chinese keyword is found inside longer text as it is.
while IFS='|' read -r query keyword dirs; do
  [ -n "$query" ] || continue
  walked=("$tree"); [ "$dirs" != both ] || walked+=("$codes")
  expected=$("$find_program" -r -- "$keyword" "${walked[@]}" 2>/dev/null | sort || true)
  actual=$(recollq -c "$work/conf" -b -n 0 "$query" 2>/dev/null | sed -n 's,^file://,,p' | sort || true)
  [ "$dirs" = both ] || actual=$(grep -F "$tree/" <<<"$actual" || true)
  if [ "$expected" != "$actual" ]; then
    echo "query [$query] / keyword [$keyword]:" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    failures=$((failures + 1))
  elif [ -z "$expected" ]; then
    echo "query [$query]: nothing, as expected"
  else
    echo "query [$query]: $(echo "$expected" | wc -l) files, as sorvanek-find lists them"
  fi
done <<'QUERIES'
hello|hello
*2027*|2027|both
HELLO|hello
你好|你好
世界|世界
secret|secret
encrypted|encrypted
中文|中文
汉字编码|汉字编码
*ell*|ell
*42*|42
foobar|foobar
翡翠湾|翡翠湾
かたかな|かたかな
*7306.25*|7306.25
*vendramin*|vendramin
"*7 03*"|7-03
basic|basic
cyclic|cyclic
QUERIES

# The worksheet names are a field of their own.
sheet_hits=$(recollq -c "$work/conf" -b sheets:Secret 2>/dev/null | grep -c '^file://' || true)
if [ "$sheet_hits" -eq 0 ]; then
  echo "sheets:Secret finds nothing" >&2
  failures=$((failures + 1))
fi

parts=$(recollq -c "$work/conf" -b -n 0 '*2027*' 2>/dev/null | grep -c '^file://' || true)
if [ "$parts" -le 2100 ]; then
  echo "*2027* lists $parts workbooks, not every one of the 2,101" >&2
  failures=$((failures + 1))
fi

# Workbooks that cannot be examined are recoll's errors, with the reason in
# its log; an unchanged one is tried again by -k, a mended one indexed.
errors_listed() {
  for name in damaged unreadable; do
    grep -qF "Error $tree/$name.xls" "$work/diags" || { echo "$name.xls: not among recoll's errors" >&2; return 1; }
  done
}
check() { "$@" || failures=$((failures + 1)); }
check errors_listed
check grep -qF "$tree/damaged.xls: damaged" "$work/index.log"
check grep -qF "$tree/unreadable.xls: cannot be opened" "$work/index.log"
index -k
check errors_listed
cp "$fixtures"/xlwt-basic.xls "$tree/damaged.xls"
chmod 644 "$tree/unreadable.xls"
index -k
mended=$(recollq -c "$work/conf" -b -n 0 hello 2>/dev/null | grep -c -E '/(damaged|unreadable)\.xls$' || true)
if [ "$mended" -ne 2 ]; then
  echo "mended workbooks: $mended of 2 found after recollindex -k" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
