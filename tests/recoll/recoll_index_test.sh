#!/usr/bin/env bash
# Indexes the fixture workbooks with the real recoll through sorvanek-find's
# handler and asks recollq what sorvanek-find -r is asked: both must list the
# same files. Usage: recoll_index_test.sh SORVANEK_FIND FIXTURES_DIR
set -euo pipefail
find_program=$1
fixtures=$2

if ! command -v recollindex >/dev/null || ! command -v recollq >/dev/null; then
  echo "recollindex and recollq are not installed (Debian package recollcmd)" >&2
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/sub"
cp "$fixtures"/*.xls "$work/tree/"
cp "$(dirname "$0")"/fixtures/*.xls "$work/tree/"
# The same workbooks one level down: the index must reach into subdirectories.
cp "$fixtures"/xlwt-basic.xls "$work/tree/sub/nested.xls"
cp "$fixtures"/gnumeric-biff7-cp936.xls "$work/tree/sub/nested-cp936.xls"

"$find_program" --recoll-config "$work/conf" "$work/tree"
# recoll's own configuration and helpers must not leak in from the user's home.
export HOME="$work/home"
mkdir -p "$HOME"
recollindex -c "$work/conf" >"$work/index.log" 2>&1 || { cat "$work/index.log" >&2; exit 1; }

failures=0
# recoll query | sorvanek-find keyword. recoll matches words, so a part of a
# word is asked as *part*; Chinese text is split into characters' pairs, so a
# Chinese keyword is found inside longer text as it is.
while IFS='|' read -r query keyword; do
  [ -n "$query" ] || continue
  expected=$("$find_program" -r -- "$keyword" "$work/tree" | sort || true)
  actual=$(recollq -c "$work/conf" -b -n 100000 "$query" 2>/dev/null | sed -n 's,^file://,,p' | sort)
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
*7306.25*|7306.25
*vendramin*|vendramin
basic|basic
cyclic|cyclic
QUERIES

# The worksheet names are a field of their own.
sheet_hits=$(recollq -c "$work/conf" -b sheets:Secret 2>/dev/null | grep -c '^file://' || true)
if [ "$sheet_hits" -eq 0 ]; then
  echo "sheets:Secret finds nothing" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
