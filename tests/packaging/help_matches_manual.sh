#!/bin/bash
# The options `PROGRAM --help` lists under "Options:" and those the OPTIONS
# section of the manual PAGE describes are the same set.
#   help_matches_manual.sh PROGRAM PAGE
set -eu
program=$1
page=$2

# In the help's Options section, "  -n, --name=FILTER    ..." gives -n and
# --name, and "      --   ..." gives --.
help_options=$("$program" --help | sed -n '/^Options:$/,/^$/p' | grep -E '^ +-' | sed -E 's/^ +//; s/  .*//; s/, /\n/g' |
  sed -E 's/[= ].*//' | sort -u)
# The tags of the OPTIONS section, as man renders them: "-n FILTER, --name
# FILTER, --name=FILTER" and "--     End the options...".
manual_options=$(MANWIDTH=1000 man -E UTF-8 -l "$page" 2>/dev/null | col -b |
  sed -n '/^OPTIONS$/,/^[A-Z]/p' | grep -E '^       -' | sed -E 's/^ +//; s/   .*//; s/, /\n/g' |
  sed -E 's/[= ].*//' | sort -u)

if [ "$help_options" != "$manual_options" ]; then
  echo "options of $program --help and of $page differ (< help, > manual page):"
  diff <(printf '%s\n' "$help_options") <(printf '%s\n' "$manual_options") || true
  exit 1
fi
