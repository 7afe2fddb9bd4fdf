#!/usr/bin/env bash
# The real program on a save it cannot write or must share: a save of 50000 gold on a full disk
# starts with 50000 and keeps what is bought once the disk takes writes again; a directory, a FIFO
# and an unreadable file where the log goes start and log; a second program on one save exits 2.
#
# usage: store_faults.sh PROGRAM WORK [SQLITE3] [STRACE]
set -uo pipefail

program=$(realpath "${1:?usage: store_faults.sh PROGRAM WORK [SQLITE3] [STRACE]}") || exit 2
work=${2:?usage: store_faults.sh PROGRAM WORK [SQLITE3] [STRACE]}
sqlite=${3:-sqlite3}
strace=${4:-strace}
RUNNER="store faults"
source "$(dirname "${BASH_SOURCE[0]}")/runner_start.sh"
rm -rf "$work" && mkdir -p "$work" || exit 2

# run DIR [wrapper...] -- [flags...]: plays DIR/script.txt (if any) headless on DIR/save.
run() {
  local dir=$1 wrapper=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do wrapper+=("$1"); shift; done
  shift
  # The leak check stops the world with ptrace, which a traced program cannot.
  local asan=${ASAN_OPTIONS:-}
  [ ${#wrapper[@]} -gt 0 ] && asan=${asan:+$asan:}detect_leaks=0
  (cd "$dir" && ASAN_OPTIONS=$asan timeout 60 "${wrapper[@]}" "$program" --headless --today "$today" --seed 17 \
    --save-dir save --log run.log "$@" >out.txt 2>&1)
}

# The gold the character screen's label (tag 500) shows in a scene dump.
shown_gold() {
  awk '/"tag": 500,/ { found = 1 } found && /"text":/ { gsub(/[^0-9]/, ""); print; exit }' "$1"
}

stored() {
  "$sqlite" "$1/save/wyrmwing.db" "SELECT value FROM kv WHERE key = '$2'"
}

# A player past the tutorial with 50000 gold, the day's reward taken.
base="$work/base"
mkdir -p "$base"
printf 'wait 0.2\ntap 539 175\nwait 0.5\n' >"$base/script.txt"
if ! run "$base" -- --script script.txt || ! "$sqlite" "$base/save/wyrmwing.db" \
  "INSERT OR REPLACE INTO kv VALUES('game_teach_index',0,6),('teach0_complete',1,1),('info_total_gold',0,50000);"; then
  echo "store faults: the prepared save could not be made: $(tail -3 "$base/out.txt")" >&2
  exit 1
fi
fresh_copy() {
  rm -rf "$1" && mkdir -p "$1" && cp -a "$base/save" "$1/"
}

# A full disk at start: every write of the start fails. Then the disk has room: the weapon upgrade's
# commit takes writes again, with what was held back. The character screen first says that progress
# is not being kept; its tip's cross closes it.
dir="$work/full-disk"
fresh_copy "$dir"
printf 'wait 0.3\ntap 534 56\nwait 1\ndump character.json\ntap 769 534\nwait 0.3\ntap 537 343\nwait 0.5\ndump final.json\n' >"$dir/script.txt"
# The start's writes: the shared index the writable open makes, and the one the read-only open tries.
run "$dir" "$strace" -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:error=ENOSPC:when=1..2 -- \
  --script script.txt
status=$?
[ $status -eq 0 ] || complain "full disk: the run ended with $status: $(tail -3 "$dir/out.txt")"
gold=$(shown_gold "$dir/character.json")
[ "$gold" = 50000 ] || complain "full disk: the character screen shows '$gold' gold, not the saved 50000"
grep -q "new progress cannot be kept" "$dir/run.log" || complain "full disk: no line says progress is not kept"
grep -q "takes writes again" "$dir/run.log" || complain "full disk: the store never took writes again"
after=$(stored "$dir" info_total_gold)
[ -n "$after" ] && [ "$after" -lt 50000 ] ||
  complain "full disk: the upgrade bought once the disk had room is not in the store (gold $after)"
[ "$(stored "$dir" data_bullet_lv0)" = 1 ] || complain "full disk: the weapon level is not in the store"

# Something that is no file where the log goes: the game starts, reads the save, says why.
obstacles=(
  "directory|is a directory|mkdir"
  "FIFO|is a FIFO|mkfifo"
  "unreadable file|cannot be read|touch"
)
for entry in "${obstacles[@]}"; do
  IFS='|' read -r name cause make <<<"$entry"
  dir="$work/wal-${name// /-}"
  fresh_copy "$dir"
  "$make" "$dir/save/wyrmwing.db-wal"
  printf 'wait 0.3\ntap 534 56\nwait 1\ndump character.json\n' >"$dir/script.txt"
  chmod -R a+rwX "$dir"
  [ "$make" = touch ] && chmod 0 "$dir/save/wyrmwing.db-wal"
  # As a user without special rights, so an unreadable file is unreadable.
  run "$dir" setpriv --reuid=65534 --regid=65534 --clear-groups -- --script script.txt
  status=$?
  [ $status -eq 0 ] || complain "$name for -wal: the run ended with $status: $(tail -3 "$dir/out.txt")"
  grep -q "wyrmwing.db-wal $cause" "$dir/run.log" || complain "$name for -wal: no line says it $cause"
  gold=$(shown_gold "$dir/character.json")
  [ "$gold" = 50000 ] || complain "$name for -wal: the character screen shows '$gold' gold, not the saved 50000"
done

# Two programs on one save: the second says so in one line and exits 2; the first plays on.
dir="$work/two-programs"
fresh_copy "$dir"
printf 'wait 30\n' >"$dir/script.txt"
(cd "$dir" && exec "$program" --headless --speed 1 --today "$today" --save-dir save --script script.txt \
  >first.out 2>&1) &
first=$!
# The main menu's first line comes once the first one owns the save.
for _ in $(seq 200); do grep -q "day = " "$dir/first.out" 2>/dev/null && break; sleep 0.1; done
(cd "$dir" && timeout 60 "$program" --headless --today "$today" --save-dir save --frames 30 >second.out 2>&1)
status=$?
kill -0 $first 2>/dev/null || complain "two programs: the first one did not stay running"
kill $first 2>/dev/null
wait $first 2>/dev/null
[ $status -eq 2 ] || complain "two programs: the second exited with $status, not 2"
# Beside the store's own log line, the program's word: one line naming the folder.
[ "$(grep -c "^wyrmwing: " "$dir/second.out")" -eq 1 ] &&
  grep -q "^wyrmwing: the save in $(realpath "$dir/save") is in use" "$dir/second.out" ||
  complain "two programs: the second did not say in one line that the save is in use: $(cat "$dir/second.out")"
[ "$(stored "$dir" info_total_gold)" = 50000 ] || complain "two programs: the save lost its gold"

if [ $failures -gt 0 ]; then
  echo "store faults: $failures failure(s)" >&2
  exit 1
fi
echo "store faults: a full disk shows the save and keeps what comes after, a non-file log is passed by, a second program is refused"
