#!/bin/sh
# Runs a test program on a display of its own: an Xvfb server with openbox
# managing its windows, both ended afterwards. Exits 77, which CTest takes
# for skipped, with a line saying what is missing when Xvfb, openbox or
# xprop is not installed.
set -u
for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (scripts/setup installs it)"
    exit 77
  fi
done
work=$(mktemp -d) || exit 1
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
tries=0
while [ ! -s "$work/display" ] && [ "$tries" -lt 2400 ]; do
  sleep 0.05
  tries=$((tries + 1))
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
  exit 1
fi
display=:$(head -n 1 "$work/display")
DISPLAY=$display openbox --sm-disable >"$work/openbox.log" 2>&1 &
openbox=$!
# A window mapped while openbox is still starting may never be shown: wait
# until it has announced itself on the root window.
tries=0
# On a loaded machine that can take many seconds; the limit is only there so
# that a window manager that never comes makes the test fail, not hang.
while ! DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  if [ "$tries" -ge 2400 ]; then
    echo "openbox did not announce itself within two minutes:" >&2
    cat "$work/openbox.log" >&2
    kill "$openbox" "$xvfb" 2>/dev/null
    rm -rf "$work"
    exit 1
  fi
  sleep 0.05
  tries=$((tries + 1))
done
DISPLAY=$display QT_QPA_PLATFORM=xcb "$@"
status=$?
kill "$openbox" "$xvfb" 2>/dev/null
wait "$openbox" "$xvfb" 2>/dev/null
rm -rf "$work"
exit "$status"
