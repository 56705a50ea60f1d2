#!/bin/sh
# sorvanek.exe under wine, on an X server with openbox (run through
# tests/window/with_window_manager.sh): openbox offers to minimize the window
# whatever its frame asks for. Minimized, the window must have a taskbar
# entry, or nothing would bring it back; back, it has none again, where it
# was. Usage: minimized_under_openbox.sh PREFIX WINE... PROGRAM.exe
set -u
prefix=$1
shift
if ! command -v xdotool >/dev/null 2>&1; then
  echo "skipped: xdotool is not installed (scripts/setup installs it)"
  exit 77
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$prefix"
"$@" </dev/null >/dev/null 2>&1 &
program=$!
status=1
# Each wait is bounded only so that a fault fails the test instead of
# hanging it; a loaded machine may take long.
wait_for() {
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -ge 1200 ] && return 1
    sleep 0.1
  done
}
window=
found() { window=$(xdotool search --name '^Sorvanek$' 2>/dev/null | head -n 1); [ -n "$window" ] && viewable; }
viewable() { xwininfo -id "$window" 2>/dev/null | grep -q 'IsViewable'; }
state() { xprop -id "$window" _NET_WM_STATE WM_STATE 2>/dev/null; }
minimized() { state | grep -q 'Iconic' && ! state | grep -q '_NET_WM_STATE_SKIP_TASKBAR'; }
back() { state | grep -q 'window state: Normal' && state | grep -q '_NET_WM_STATE_SKIP_TASKBAR' && viewable; }
place() { xwininfo -id "$window" | grep 'Absolute upper-left' | tr -s ' \n' ' '; }
where_it_was() { [ "$(place)" = "$before" ] && back; }
if ! wait_for found; then
  echo "the window did not come up"
elif ! wait_for back; then
  echo "the window came up on the taskbar: $(state)"
else
  before=$(place)
  xdotool windowminimize "$window"
  if ! wait_for minimized; then
    echo "minimized, the window is off the taskbar: $(state)"
  else
    xdotool windowactivate "$window" 2>/dev/null
    if ! wait_for back; then
      echo "brought back, the window is still on the taskbar: $(state)"
    elif ! wait_for where_it_was; then
      echo "the window came back elsewhere: $(place), not $before"
    else
      status=0
    fi
  fi
fi
kill "$program" 2>/dev/null
wineserver -k 2>/dev/null
wait "$program" 2>/dev/null
exit "$status"
