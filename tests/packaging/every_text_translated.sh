#!/bin/sh
# Every catalog in PO_DIR translates every text the sources give to
# spoken(), as the given xgettext command line finds them.
#   every_text_translated.sh PO_DIR XGETTEXT [ARGUMENT...] SOURCE...
set -eu
po_dir=$1
shift
template=$(mktemp)
trap 'rm -f "$template"' EXIT
"$@" -o "$template"
status=0
for catalog in "$po_dir"/*.po; do
  msgcmp "$catalog" "$template" || status=1
done
exit $status
