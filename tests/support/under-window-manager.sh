#!/usr/bin/env bash
# Runs a test program on a screen of its own with a window manager: a virtual X server (Xvfb) on a
# free display number with openbox on it, so that windows are framed, placed and moved as on a
# desktop (the offscreen platform moves nothing). Usage: under-window-manager.sh program [args...]
#
# Leaves nothing behind: the server listens on an abstract socket only and takes no lock file (no
# file in /tmp), and home, runtime, cache and temporary folders are one folder of this run below
# the working folder, removed at the end with the server and the window manager.
# Exits 77 (skipped) when Xvfb, openbox or xprop is not installed (scripts/install-deps.sh test).
set -u
for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" > /dev/null; then
    echo "$tool is not installed: run scripts/install-deps.sh test"
    exit 77
  fi
done

run=$(mktemp -d "$PWD/window-manager.XXXXXX") || exit 1
chmod 700 "$run"
mkdir -m 700 "$run/home" "$run/runtime" "$run/tmp"
server=""
manager=""
cleanup() {
  for pid in $manager $server; do
    kill "$pid" 2> /dev/null && wait "$pid" 2> /dev/null
  done
  rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The first display number from 200 on that no other server holds.
display=""
for n in $(seq 200 299); do
  : > "$run/display"
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -nolisten unix -nolock -displayfd 3 \
    3> "$run/display" > "$run/xvfb.log" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    [ -s "$run/display" ] && break
    kill -0 "$server" 2> /dev/null || break
    sleep 0.1
  done
  if [ -s "$run/display" ]; then
    display=":$n"
    break
  fi
  kill "$server" 2> /dev/null
  wait "$server" 2> /dev/null
  server=""
done
if [ -z "$display" ]; then
  echo "no display number free for Xvfb"
  cat "$run/xvfb.log"
  exit 1
fi

export DISPLAY="$display" HOME="$run/home" XDG_RUNTIME_DIR="$run/runtime" TMPDIR="$run/tmp"
export XDG_CONFIG_HOME="$run/home/.config" XDG_CACHE_HOME="$run/home/.cache" XDG_DATA_HOME="$run/home/.local/share"
export QT_QPA_PLATFORM=xcb
openbox --sm-disable > "$run/openbox.log" 2>&1 &
manager=$!
# Ready when the window manager has announced itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id"; then
  echo "openbox did not start on $display"
  cat "$run/openbox.log"
  exit 1
fi

"$@"
status=$?
exit "$status"
