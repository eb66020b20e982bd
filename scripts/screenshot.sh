#!/usr/bin/env bash
# Builds Pyx Dudor, starts it on a private Xvfb display with two sample documents, the open-files
# tree and the line-number gutter shown, and writes a picture of its main window (with its caption
# drawn above it, as a desktop's title bar would show it) to docs/screenshot.png.
# Usage: scripts/screenshot.sh [OUTPUT.png]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
output="${1:-$root/docs/screenshot.png}"
"$root/scripts/deps.sh"
if ! command -v import >/dev/null || ! command -v convert >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends imagemagick
fi
build="${PYX_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target pyx-dudor -j"$(nproc)"

work="$(mktemp -d "${TMPDIR:-/tmp}/pyx.XXXX")"
xvfb_pid=""
program_pid=""
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Polls a command until it succeeds, for at most $1 seconds.
wait_for() {
  local seconds="$1"
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "screenshot: timed out waiting for: $*" >&2
  return 1
}

# Xvfb picks a free display number and writes it once it accepts clients.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 20 grep -q . "$work/display"
export DISPLAY=":$(head -n1 "$work/display")"

# The application folder: the tree and the gutter switched on, a window of 900 x 600 pixels.
home="$work/home"
docs="$work/docs"
mkdir -p "$home" "$docs"
printf '[Settings]\r\nShowTree=1\r\nShowLines=1\r\nfH=9000\r\nfW=13500\r\n' >"$home/Pyx_Dudor.ini"
printf 'Buy milk\nCall the plumber about the kitchen tap\nReturn library books\n' >"$docs/todo.txt"
cat >"$docs/notes.txt" <<'EOF'
Garden notes, spring

Beds
  - North bed: lettuce, radishes, spinach (sow every two weeks)
  - South bed: tomatoes, basil, peppers once the nights are warm
  - Herbs by the door: thyme, mint (in a pot, it spreads), chives

Watering
  Mornings only. Two cans for the south bed on hot days.
  The rain barrel was full on Monday; check the tap for leaks.

To buy
  seed potatoes, twine, 3 bags of compost, a new hose nozzle

Last frost date this year: around the 20th.
Ask next door whether they still want the spare seedlings.
EOF

env -u QT_QPA_PLATFORM -u QT_QPA_PLATFORMTHEME -u SESSION_MANAGER -u XDG_CURRENT_DESKTOP \
  PYX_DUDOR_HOME="$home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work" \
  "$build/pyx-dudor" "$docs/todo.txt" >"$work/program.log" 2>&1 &
program_pid=$!

# The program's visible window whose name matches the pattern (grep -E), if any.
window_named() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$program_pid" --name . 2>/dev/null); do
    if xdotool getwindowname "$id" | grep -Eq "$1"; then
      echo "$id"
      return 0
    fi
  done
  return 1
}
# Separate calls: chained after windowfocus, xdotool would send the keys as synthetic events,
# which Qt ignores.
press() {
  xdotool windowfocus --sync "$1"
  xdotool key --delay 40 "${@:2}"
}

wait_for 20 window_named '^Pyx Dudor \[ todo\.txt \]'
main="$(window_named '^Pyx Dudor \[ todo\.txt \]')"

# Open the notes through the Open dialog: the program first offers to save the list (No).
press "$main" ctrl+o
wait_for 10 window_named '^Pyx Dudor$'
press "$(window_named '^Pyx Dudor$')" n
wait_for 10 window_named '^Open File$'
dialog="$(window_named '^Open File$')"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 10 "$docs/notes.txt"
press "$dialog" Return
wait_for 10 window_named '^Pyx Dudor \[ notes\.txt \]'

# A wider tree, so that the full path of the first document shows: drag the splitter bar (just
# right of the tree's 167 pixels) to the right.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" 171 200 mousedown 1
xdotool mousemove --window "$main" 220 200 sleep 0.1 mousemove --window "$main" 300 200 sleep 0.1 mouseup 1
sleep 0.3

# The caret at the end of line 5, which the gutter marks: clicks down the right of the editor until
# the caption says so (6 pixels apart, so that no two make a double click).
for y in $(seq 30 6 200); do
  xdotool mousemove --window "$main" $((WIDTH - 40)) "$y" click 1
  sleep 0.15
  window_named 'Current Line: 5$' >/dev/null && break
done
window_named 'Current Line: 5$' >/dev/null
xdotool mousemove --window "$main" $((WIDTH - 40)) $((HEIGHT - 20))
sleep 0.5

caption="$(xdotool getwindowname "$main")"
mkdir -p "$(dirname "$output")"
import -window "$main" "$work/window.png"
# No window manager runs on the private display: draw the caption as a title bar.
convert "$work/window.png" -background '#3b5b7f' -gravity north -splice 0x26 \
  -fill white -font DejaVu-Sans -pointsize 13 -annotate +0+5 "$caption" \
  -bordercolor '#3b5b7f' -border 2 -strip "$output"

press "$main" ctrl+q
# Ended (a zombie until waited for) or gone.
wait_for 10 bash -c "ps -o stat= -p $program_pid | grep -q Z || ! kill -0 $program_pid"
wait "$program_pid" || true
program_pid=""
echo "Wrote $output"
