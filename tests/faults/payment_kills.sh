#!/usr/bin/env bash
# A gold pack bought for real money, killed at every write and every sync from the Buy tap to the
# acknowledgement of the payment (the store's and the simulated payment service's, all on the main
# thread), then started again with the same service: the pack must be credited exactly once when the
# service approved it (its approval kept beside the save, or already credited), never twice, never
# lost, and not at all when it declined; either way nothing stays pending and the shop is usable.
#
# Usage: payment_kills.sh PROGRAM WORKDIR [SQLITE3] [STRACE]
set -u
program=$1 work=$2 sqlite=${3:-sqlite3} strace=${4:-strace}
program=$(realpath "$program") || exit 2
RUNNER="payment kills"
source "$(dirname "${BASH_SOURCE[0]}")/runner_start.sh"
rm -rf "$work" && mkdir -p "$work" || exit 2

# The main menu's start (534 56), the daily reward's collect (539 175), gold's plus on the character
# screen (645 595) and gold pack 0 (470 483), which pays 500.
readonly BUY='wait 0.3\ntap 534 56\nwait 1\ntap 645 595\nwait 0.5\ndump op-start.json\ntap 470 483\nwait 2\ndump op-end.json\n'
readonly PACK=500 BASE_GOLD=50000
readonly BASE_SQL="INSERT OR REPLACE INTO kv VALUES('game_teach_index',0,6),('teach0_complete',1,1),
  ('info_total_gold',0,$BASE_GOLD);"

value() {
  "$sqlite" "$1/save/wyrmwing.db" "SELECT value FROM kv WHERE key = '$2'" 2>/dev/null
}

# The approvals the service keeps, one pack a line.
kept() {
  cat "$1/save/wyrmwing-payments" 2>/dev/null
}

base="$work/base"
if ! play "$base" "" "" 'wait 0.2\ntap 539 175\nwait 0.5\n' || ! "$sqlite" "$base/save/wyrmwing.db" "$BASE_SQL"; then
  echo "$RUNNER: the prepared save could not be made: $(tail -3 "$base/out.txt")" >&2
  exit 1
fi

for pay in approve decline; do
  dir="$work/$pay"
  play "$dir/trace" "$base/save" "--pay $pay --speed 25" "$BUY" -e trace=openat,fdatasync,pwrite64 -o trace.txt
  untouched=$BASE_GOLD
  [ "$pay" = approve ] && untouched=$((BASE_GOLD + PACK))
  [ "$(value "$dir/trace" info_total_gold)" = "$untouched" ] ||
    complain "$pay: the untouched run left $(value "$dir/trace" info_total_gold) gold, not $untouched"
  # Every pwrite64 and fdatasync between the marks, numbered as strace's injection counts them.
  points=$(awk '/op-start\.json/ { s = 1 } /op-end\.json/ { e = 1 }
    /pwrite64\(/ { w++; if (s && !e) print "pwrite64:" w }
    /fdatasync\(/ { f++; if (s && !e) print "fdatasync:" f }' "$dir/trace/trace.txt")
  [ -n "$points" ] || complain "$pay: no write between the marks"
  row=""
  for point in $points; do
    while [ "$(jobs -rp | wc -l)" -ge "${FAULTS_JOBS:-3}" ]; do wait -n; done
    (
      call=${point%:*} n=${point#*:}
      kill_dir="$dir/kill-$call-$n"
      play "$kill_dir/killed" "$base/save" "--pay $pay --speed 25" "$BUY" -o /dev/null -e trace="$call" \
        -e inject="$call":signal=SIGKILL:when="$n"
      # Whether the service had approved when the program died: it said so, or it keeps the approval,
      # or the game credited it (and so it is no longer kept).
      approved=0
      gold=$(value "$kill_dir/killed" info_total_gold)
      { grep -q "payment for pack 0 approved" "$kill_dir/killed/run.log" || kept "$kill_dir/killed" | grep -qx 0 ||
        [ "$gold" = $((BASE_GOLD + PACK)) ]; } && approved=1
      play "$kill_dir/again" "$kill_dir/killed/save" "--pay $pay --speed 25" 'wait 0.3\ntap 534 56\nwait 2\n'
      verdict=once
      [ "$approved" = 1 ] || verdict=none
      want=$((BASE_GOLD + approved * PACK))
      got=$(value "$kill_dir/again" info_total_gold)
      [ "$got" = "$want" ] || verdict="FAULT(gold $got, want $want)"
      [ "$(value "$kill_dir/again" pay_request)" = 0 ] || verdict="FAULT(still pending)"
      [ -z "$(kept "$kill_dir/again")" ] || verdict="FAULT(approval not acknowledged)"
      grep -q "damaged\|corrupt" "$kill_dir/again/run.log" && verdict="FAULT(damaged store)"
      echo "$verdict" >"$kill_dir/cell"
    ) &
  done
  wait
  for point in $points; do
    cell=$(cat "$dir/kill-${point/:/-}/cell" 2>/dev/null) || cell="FAULT(no verdict)"
    [ "${cell#FAULT}" = "$cell" ] || complain "$pay, killed at $point: $cell"
    [ "$pay" = decline ] && [ "$cell" = once ] && complain "$pay, killed at $point: a declined pack was credited"
    row+=" ${point%%:*}:$cell"
  done
  printf '%-8s %s\n' "$pay" "$row"
done

[ "$failures" -eq 0 ] || {
  echo "$RUNNER: $failures failure(s)" >&2
  exit 1
}
