#!/usr/bin/env bash
# Kills the real program at every commit of each operation that writes several keys, and fills the
# disk under each of them, then reads the store with SQLite's own shell: every operation is in the
# store whole or not at all, and a full disk is logged while the game plays on.
#
# usage: commit_faults.sh PROGRAM WORK [SQLITE3] [STRACE]
#
# Each operation is an input script played headless from a prepared save. The script marks where the
# operation starts and ends by dumping the scene to op-start.json and op-end.json; a traced run counts
# the fdatasync calls (SQLite's commits) and pwrite64 calls between the marks. The store as the start
# mark sees it is "before", as the end mark sees it "after" (strace kills the program as it opens the
# mark). Then strace kills the program at each sync between the marks and at the write before it (or at
# every write); the keys the operation changes must then read all as before ("nothing") or all as
# after ("whole"), anything else is a FAULT. After each kill the
# program starts again on that save and must open it without finding it damaged.
# A full disk: every pwrite64 from the start mark on fails with ENOSPC. The run must end normally on
# the screen its script leads to, log the failed commit, and leave the operation's keys whole or not
# at all.
set -uo pipefail

program=${1:?usage: commit_faults.sh PROGRAM WORK [SQLITE3] [STRACE]}
work=${2:?usage: commit_faults.sh PROGRAM WORK [SQLITE3] [STRACE]}
sqlite=${3:-sqlite3}
strace=${4:-strace}
program=$(realpath "$program") || exit 2
RUNNER="commit faults"
source "$(dirname "${BASH_SOURCE[0]}")/runner_start.sh"
rm -rf "$work" && mkdir -p "$work" || exit 2

# Coordinates are design points of the placeholder pack's layout: the main menu's start button
# (534 56), the daily reward's collect (539 175), the character screen's upgrade (537 343), bomb
# (374 168), first life slot for sale (58 293), gold's plus (645 595) and dragons (832 242), the
# purchase dialog's confirm (633 252), gold pack 0 (470 483) and the shop's close (55 581), the
# second dragon's buy (533 104) and choose (533 106), the dragons' close (954 489), the result's
# achievement tip (534 214), the first achievement's claim (521 434), its panel's confirm (534 214)
# and the achievements' Back (61 602).
readonly TO_MEIZI='wait 0.3\ntap 534 56\nwait 1\n'

# name | save (fresh, base or base plus SQL) | host flags | script | screen the script ends on
ops=(
  "first start|fresh||wait 0.2\ndump op-end.json\ntap 539 175\nwait 0.3\ntap 534 56\nwait 1\n|QM_MeiZi"
  "daily collection|fresh||wait 0.2\ndump op-start.json\ntap 539 175\nwait 0.3\ndump op-end.json\ntap 534 56\nwait 1\n|QM_MeiZi"
  "battle's end|base+battle|--battle 1|wait 1\ndump op-start.json\nwait 25\ndump op-end.json\ntap 534 214\nwait 1\n|QM_Cj"
  "weapon upgrade|base||${TO_MEIZI}dump op-start.json\ntap 537 343\nwait 0.5\ndump op-end.json\ntap 832 242\nwait 1\n|QM_Dragon"
  "bomb purchase|base||${TO_MEIZI}tap 374 168\nwait 0.5\ndump op-start.json\ntap 633 252\nwait 0.5\ndump op-end.json\ntap 832 242\nwait 1\n|QM_Dragon"
  "life-slot purchase|base||${TO_MEIZI}tap 58 293\nwait 0.5\ndump op-start.json\ntap 633 252\nwait 0.5\ndump op-end.json\ntap 832 242\nwait 1\n|QM_Dragon"
  "gold-pack payment|base|--pay approve --speed 25|${TO_MEIZI}tap 645 595\nwait 0.5\ndump op-start.json\ntap 470 483\nwait 3\ndump op-end.json\ntap 55 581\nwait 0.5\ntap 832 242\nwait 1\n|QM_Dragon"
  "achievement claim|base+battle|--battle 1|wait 25\ntap 534 214\nwait 1\ntap 521 434\nwait 0.5\ndump op-start.json\ntap 534 214\nwait 0.5\ndump op-end.json\ntap 61 602\nwait 1\n|QM_Menu"
  "dragon bought|base||${TO_MEIZI}tap 832 242\nwait 1\ndump op-start.json\ntap 533 104\nwait 0.5\ndump op-end.json\ntap 954 489\nwait 1\n|QM_MeiZi"
  "dragon chosen|base||${TO_MEIZI}tap 832 242\nwait 1\ntap 533 104\nwait 0.5\ndump op-start.json\ntap 533 106\nwait 0.5\ndump op-end.json\ntap 954 489\nwait 1\n|QM_MeiZi"
)

# A player past the tutorial, rich enough for everything on sale, with the first daily reward taken.
readonly BASE_SQL="INSERT OR REPLACE INTO kv VALUES('game_teach_index',0,6),('teach0_complete',1,1),
  ('info_total_gold',0,50000),('info_total_diamond',0,2000);"
# One battle short of the tenth, so the battle's end reaches an achievement and the result offers the
# achievements, where the first one waits to be claimed.
readonly BATTLE_SQL="INSERT OR REPLACE INTO kv VALUES('info_total_game_count',0,9),('cj_open00',1,1);"

# Whether the run in DIR ended on the given screen (the scene's first child).
on_screen() {
  grep -q "\"class\": \"$2\"" "$1/final.json" 2>/dev/null
}

# The store as key=type:value lines, sorted; empty when there is no store.
snapshot() {
  [ -f "$1/save/wyrmwing.db" ] || return 0
  "$sqlite" "$1/save/wyrmwing.db" 2>/dev/null "SELECT key || '=' || type || ':' || value FROM kv ORDER BY key"
}

# The lines of a snapshot for the given keys, a missing key as key=-.
project() {
  local file=$1 keys=$2 key line
  for key in $keys; do
    line=$(grep -m1 "^${key}=" "$file") || line="${key}=-"
    echo "$line"
  done
}

# What a run left of the operation in RUN_DIR/store.keys, against DIR's before and after:
# whole, nothing or FAULT.
judge() {
  local dir=$1 run_dir=$2
  if cmp -s "$run_dir/store.keys" "$dir/after.keys"; then
    echo whole
  elif cmp -s "$run_dir/store.keys" "$dir/before.keys"; then
    echo nothing
  else
    echo FAULT
  fi
}

# kill_at DIR SAVE FLAGS SCRIPT KEYS SYSCALL:N: plays the operation killed at the N-th call of SYSCALL,
# restarts the game on what it left, and writes its verdict on KEYS to DIR/kill-SYSCALL-N/cell and what
# went wrong to .../complaints.
kill_at() {
  local dir=$1 save=$2 flags=$3 script=$4 keys=$5 call=${6%:*} n=${6#*:}
  local kill_dir="$dir/kill-$call-$n" status cell verdict
  play "$kill_dir" "$save" "$flags" "$script" -o /dev/null -e trace="$call" \
    -e inject="$call":signal=SIGKILL:when="$n"
  status=$?
  # SQLite's shell below rolls back a journal the kill left; the restart gets the files as they were.
  cp -a "$kill_dir/save" "$kill_dir/as-killed"
  : >"$kill_dir/complaints"
  snapshot "$kill_dir" >"$kill_dir/store.txt"
  project "$kill_dir/store.txt" "$keys" >"$kill_dir/store.keys"
  cell=$(judge "$dir" "$kill_dir")
  if [ "$cell" = FAULT ]; then
    echo "killed at $call $n: half the operation is in the store:" \
      "$(diff "$dir/before.keys" "$kill_dir/store.keys" | grep '^>' | tr '\n' ' ')" >>"$kill_dir/complaints"
  fi
  [ $status -ne 0 ] || echo "was not killed at $call $n" >>"$kill_dir/complaints"
  verdict=$("$sqlite" "$kill_dir/save/wyrmwing.db" "PRAGMA integrity_check" 2>&1)
  if [ "$verdict" != ok ]; then
    cell=FAULT
    echo "killed at $call $n: the store is not healthy: $verdict" >>"$kill_dir/complaints"
  fi
  # The restart: the game opens the save as it is, without finding it damaged.
  (cd "$kill_dir" && "$program" --headless --today "$today" --frames 30 --save-dir as-killed --log restart.log >restart.out 2>&1)
  status=$?
  if [ $status -ne 0 ] || grep -q "damaged" "$kill_dir/restart.log"; then
    cell=FAULT
    echo "killed at $call $n: the restart ended with $status: $(grep -m1 damaged "$kill_dir/restart.log")" \
      >>"$kill_dir/complaints"
  fi
  echo "$cell" >"$kill_dir/cell"
}

# Prepared saves: a fresh install's first start and collection, then the SQL above.
base="$work/base"
mkdir -p "$work/base+battle"
if ! play "$base" "" "" 'wait 0.2\ntap 539 175\nwait 0.5\n' || ! "$sqlite" "$base/save/wyrmwing.db" "$BASE_SQL" ||
  ! cp -a "$base/save" "$work/base+battle/" || ! "$sqlite" "$work/base+battle/save/wyrmwing.db" "$BATTLE_SQL"; then
  echo "commit faults: the prepared saves could not be made: $(tail -3 "$base/out.txt")" >&2
  exit 1
fi

table=()
for entry in "${ops[@]}"; do
  IFS='|' read -r name savekind flags script screen <<<"$entry"
  [ -z "${FAULTS_ONLY:-}" ] || [ "$name" = "$FAULTS_ONLY" ] || continue
  slug=${name//[^a-z]/_}
  dir="$work/$slug"
  case $savekind in
    fresh) save="" ;;
    base) save="$base/save" ;;
    *) save="$work/$savekind/save" ;;
  esac
  mkdir -p "$dir"

  # The traced run: where the marks fall among the commits and writes, all on the main thread.
  play "$dir/trace" "$save" "$flags" "$script" -e trace=openat,fdatasync,pwrite64 -o trace.txt
  status=$?
  if [ $status -ne 0 ]; then
    complain "$name: the untouched run ended with $status: $(tail -3 "$dir/trace/out.txt")"
    continue
  fi
  on_screen "$dir/trace" "$screen" || complain "$name: the untouched run did not end on $screen"
  # The kill points between the marks, in order, as syscall:number (each syscall counted on its own,
  # as strace's injection counts them): every fdatasync and the write just before it (a transaction's
  # last frame, which marks it committed), or with FAULTS_EVERY_WRITE=1 every pwrite64.
  read -r start_write ended threads points < <(awk -v every="${FAULTS_EVERY_WRITE:-0}" '
    /fdatasync\(/ { syncs++; tids[$1] = 1
      if (s && !e) { if (every != 1 && last != "") pts = pts " " last; pts = pts " fdatasync:" syncs }
      last = "" }
    /pwrite64\(/ { writes++; tids[$1] = 1
      if (s && !e) { if (every == 1) pts = pts " pwrite64:" writes; else last = "pwrite64:" writes } }
    /op-start\.json/ && !s { s = 1; sw = writes + 0 }
    /op-end\.json/ && !e { e = 1 }
    BEGIN { s = 0 }
    END { n = 0; for (t in tids) n++; print sw + 0, e + 0, n, pts }' \
    <(grep -q op-start "$dir/trace/script.txt" || echo "op-start.json"; cat "$dir/trace/trace.txt"))
  if [ "$ended" -ne 1 ]; then
    complain "$name: the script never reached its end mark"
    continue
  fi
  [ "$threads" -le 1 ] || complain "$name: the store is written from $threads threads; strace counts per thread"

  # Before and after: the program killed as it reaches each mark.
  if grep -q op-start "$dir/trace/script.txt"; then
    play "$dir/before" "$save" "$flags" "$script" -o /dev/null -P op-start.json -e trace=openat \
      -e inject=openat:signal=SIGKILL
  else
    play "$dir/before" "$save" "" 'wait 0\n' -o /dev/null -e trace=none
    rm -rf "$dir/before/save" && mkdir -p "$dir/before/save"
    [ -n "$save" ] && cp -a "$save/." "$dir/before/save/"
  fi
  play "$dir/after" "$save" "$flags" "$script" -o /dev/null -P op-end.json -e trace=openat \
    -e inject=openat:signal=SIGKILL
  snapshot "$dir/before" >"$dir/before.txt"
  snapshot "$dir/after" >"$dir/after.txt"
  keys=$(diff <(cut -d= -f1 "$dir/before.txt" | sort -u; cut -d= -f1 "$dir/after.txt" | sort -u) /dev/null |
    sed -n 's/^< //p' | sort -u | while read -r k; do
      [ "$(grep -m1 "^$k=" "$dir/before.txt")" = "$(grep -m1 "^$k=" "$dir/after.txt")" ] || echo "$k"
    done | tr '\n' ' ')
  count=$(wc -w <<<"$keys")
  project "$dir/before.txt" "$keys" >"$dir/before.keys"
  project "$dir/after.txt" "$keys" >"$dir/after.keys"
  if [ "$count" -lt 1 ]; then
    complain "$name: the operation changed nothing in the store"
    continue
  fi

  # Killed at each write and each sync of the operation in turn, a few at once.
  for point in $points; do
    while [ "$(jobs -rp | wc -l)" -ge "${FAULTS_JOBS:-3}" ]; do wait -n; done
    kill_at "$dir" "$save" "$flags" "$script" "$keys" "$point" &
  done
  wait
  row=""
  for point in $points; do
    kill_dir="$dir/kill-${point/:/-}"
    if [ -s "$kill_dir/complaints" ]; then
      while read -r line; do complain "$name $line"; done <"$kill_dir/complaints"
    fi
    cell=$(cat "$kill_dir/cell" 2>/dev/null) || { cell=FAULT; complain "$name: no verdict at $point"; }
    [ "${point%:*}" = fdatasync ] && row+=" sync:$cell" || row+=" write:$cell"
  done

  # A full disk from the start mark on.
  full_dir="$dir/full"
  play "$full_dir" "$save" "$flags" "$script" -o /dev/null -e trace=pwrite64 \
    -e inject=pwrite64:error=ENOSPC:when=$((start_write + 1))+
  status=$?
  snapshot "$full_dir" >"$full_dir/store.txt"
  project "$full_dir/store.txt" "$keys" >"$full_dir/store.keys"
  full=$(judge "$dir" "$full_dir")
  if [ "$full" = FAULT ]; then
    complain "$name on a full disk: half the operation is in the store"
  fi
  if [ $status -ne 0 ]; then
    full=FAULT
    complain "$name on a full disk: the run ended with $status: $(tail -3 "$full_dir/out.txt")"
  elif ! on_screen "$full_dir" "$screen"; then
    full=FAULT
    complain "$name on a full disk: the game did not play on to $screen"
  fi
  if ! grep -q "store: .*failed\|store: cannot" "$full_dir/run.log"; then
    full=FAULT
    complain "$name on a full disk: no log line tells of the failed write"
  fi
  table+=("$(printf '%-20s %2d keys |%s | disk full: %s' "$name" "$count" "$row" "$full")")
done

echo
echo "operation            changed | killed at each commit point of the operation, in turn"
for line in "${table[@]}"; do echo "$line"; done
echo
if [ $failures -gt 0 ]; then
  echo "commit faults: $failures failure(s)" >&2
  exit 1
fi
echo "commit faults: every operation is whole or nothing at every commit and on a full disk"
