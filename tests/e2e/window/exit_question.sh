#!/usr/bin/env bash
# Back asks before it leaves, in a window under a virtual display with a real mouse and keyboard:
# on the character screen with the purchase dialog, the gold shop and the settings open, Escape
# brings up "Leave Wyrmwing?" while the game's window stays; Stay goes back to the game as it was
# (the dialog still answers its buttons); Leave ends the program with its save closed.
#   exit_question.sh PROGRAM WORK
# Leaves what it saw in WORK: the log and a picture of the screen at each question.
set -euo pipefail
program=$1
work=$2

fail() {
  echo "exit question: $*" >&2
  [ -f "$work/run.log" ] && sed 's/^/  log: /' "$work/run.log" | tail -n 30 >&2
  exit 1
}
for tool in Xvfb xdotool xwininfo xwdtopnm pnmtopng sqlite3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup installs it)"
done

rm -rf "$work"
mkdir -p "$work"
game=""
Xvfb -displayfd 3 -screen 0 1280x800x24 -fbdir "$work" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'set +e; [ -n "$game" ] && kill "$game" 2>/dev/null; kill "$xvfb" 2>/dev/null; wait' EXIT

# Polls for up to ten seconds.
until_true() {
  for _ in $(seq 100); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  fail "waited in vain for: $2"
}
until_true '[ -s "$work/display" ]' "the virtual display"
export DISPLAY=":$(cat "$work/display")"

"$program" --save-dir "$work/save" --log "$work/run.log" --sound off >"$work/out.log" 2>&1 &
game=$!

lines() { grep -cF -- "$1" "$work/run.log" || true; }
# Waits until TEXT is in the log COUNT times (default once).
log_says() { until_true "[ \"\$(lines '$1')\" -ge ${2:-1} ]" "the log line '$1' (${2:-1} times)"; }
# The message box is the display's window named Wyrmwing that is not the game's.
question() { xwininfo -root -tree | awk '/"Wyrmwing": \(\)/ {print $1}'; }
alive() { kill -0 "$game" 2>/dev/null; }
# The box's two buttons side by side, Leave on the left and Stay on the right, in its lower half.
answer() {
  local box width height x
  box=$(question)
  read -r width height < <(xwininfo -id "$box" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  x=$((width * 53 / 200))
  [ "$1" = Stay ] && x=$((width * 143 / 200))
  xdotool mousemove --window "$box" "$x" $((height * 72 / 100)) click 1
}
picture() { xwdtopnm "$work/Xvfb_screen0" 2>/dev/null | pnmtopng >"$work/$1.png"; }

until_true 'window=$(xdotool search --classname "^wyrmwing$" 2>/dev/null | head -n 1); [ -n "$window" ]' \
  "the game's window"
# Design points, origin bottom left, to the window's pixels.
tap() {
  xdotool mousemove --window "$window" "$1" $((640 - $2)) click 1
  sleep 0.3
}
escape() { xdotool key --window "$window" Escape; }

# Escape while WHAT is open: the question, the game's window and process still there and nothing
# closed; then Stay.
ask_and_stay() {
  local what=$1 stays
  stays=$(lines "keyExit: the player stays")
  escape
  until_true '[ -n "$(question)" ]' "the question over $what"
  picture "question-over-$what"
  alive || fail "the program ended with the question over $what"
  xdotool search --classname "^wyrmwing$" >/dev/null || fail "the game's window went with the question over $what"
  [ "$(lines "keyExit: closing")" -eq 0 ] || fail "the question over $what closed the game"
  answer Stay
  until_true '[ -z "$(question)" ]' "the question over $what to go"
  log_says "keyExit: the player stays" $((stays + 1))
  alive || fail "Stay over $what ended the program"
}

log_says "game_first_day"
tap 539 175  # the first day's reward
log_says "getReward"
sleep 0.5
tap 533 60  # Start
log_says "QM_Menu:exit"
sleep 1  # the cross-fade takes no touches

# A dialog says nothing in the log when it opens, only when it goes.
tap 374 168  # the bomb: the purchase dialog
sleep 0.5
ask_and_stay purchase-dialog
tap 633 252  # it still buys
log_says "QM_MeiZi::buyDjY"

tap 1007 595  # the gold shop
sleep 0.5
ask_and_stay gold-shop
tap 470 483  # it still sells
log_says "java side: doPay("
tap 55 581  # and closes
sleep 0.5

tap 679 130  # settings
sleep 0.5
ask_and_stay settings
# The settings' own Back goes on to the main menu once the player stays.
log_says "QM_MeiZi:exit"
sleep 1
picture after-settings

escape
until_true '[ -n "$(question)" ]' "the question over the main menu"
picture question-over-main-menu
answer Leave
until_true '! alive' "the program to end after Leave"
wait "$game" || fail "the program ended with status $? after Leave"
game=""
log_says "java side: keyExit: closing"
# Closed: no write-ahead log left beside the store, which holds the bomb the dialog sold (2000 of
# the 2300 gold) and the shop's 500 gold.
[ ! -e "$work/save/wyrmwing.db-wal" ] || fail "the save was left open: its write-ahead log is still there"
saved=$(sqlite3 "$work/save/wyrmwing.db" \
  "SELECT group_concat(value, ' ') FROM (SELECT value FROM kv WHERE key IN ('g_d_fire_num', 'info_total_gold') ORDER BY key)")
[ "$saved" = "1 800" ] || fail "the store holds bombs and gold '$saved', expected '1 800'"

# A script at the controls of a window would wait for an answer nobody gives: it leaves.
"$program" --gallery --save-dir "$work/scripted" --log "$work/scripted.log" \
  --script "$(dirname "$0")/../scripts/key_exit.txt" >"$work/scripted.out" 2>&1 &
game=$!
until_true '! alive' "the scripted window to leave without asking"
wait "$game" || fail "the scripted window ended with status $?"
game=""
grep -qF "java side: keyExit: closing" "$work/scripted.log" || fail "the scripted window did not leave through keyExit"

echo "exit question: asked over the purchase dialog, the gold shop and the settings, stayed each time, then left"
