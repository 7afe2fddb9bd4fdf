#!/usr/bin/env bash
# A damaged content pack: a missing atlas, a truncated PNG, a malformed property list and a missing
# sound. The game plays every screen with it, and the log names each damaged file in one line.
#
# usage: content_faults.sh PROGRAM PACK WORK
#   PACK is the folder holding the good pack's hd/, copied to WORK and damaged there.
set -uo pipefail

program=$(realpath "${1:?usage: content_faults.sh PROGRAM PACK WORK}") || exit 2
pack=${2:?usage: content_faults.sh PROGRAM PACK WORK}
work=${3:?usage: content_faults.sh PROGRAM PACK WORK}
RUNNER="content faults"
source "$(dirname "${BASH_SOURCE[0]}")/runner_start.sh"

rm -rf "$work" && mkdir -p "$work/pack" && cp -a "$pack/hd" "$work/pack/" || exit 2
hd="$work/pack/hd"
# name as the log gives it | the damage
damages=(
  "pause_all.plist|rm -f '$hd/pause_all.plist' '$hd/pause_all.png'"
  "num_wq_lv.png|head -c 300 '$hd/num_wq_lv.png' >'$work/cut' && mv '$work/cut' '$hd/num_wq_lv.png'"
  "tsts.plist|printf '<?xml version=\"1.0\"?>\n<plist><dict><key>frames</key><dict>\n' >'$hd/tsts.plist'"
  "click.wav|rm -f '$hd/sound/click.wav'"
)
for entry in "${damages[@]}"; do
  eval "${entry#*|}" || { echo "content faults: cannot damage ${entry%%|*}" >&2; exit 2; }
done

# Each run: name | flags | script ("" for none) | what its output or final screen must show.
# The bot flies three battles through the main menu, the daily reward, the character screen, the level
# map, the briefing and the result; the script visits the dragons, the gold shop and the settings, which
# the bot passes by, and pauses a battle.
readonly WALK='wait 0.3\ntap 539 175\nwait 0.5\ntap 534 56\nwait 1\ntap 832 242\nwait 1\ntap 954 489\nwait 1\n'\
'tap 645 595\nwait 0.5\ntap 55 581\nwait 0.5\ntap 679 130\nwait 1\ndump final.json\n'
runs=(
  "bot|--autoplay 3 --seed 3||autoplay: won [0-9]+ of 3 battles"
  "screens|--seed 3|${WALK}|\"class\": \"QM_MeiZi\""
  "battle paused|--battle 1 --seed 17|wait 2\nkey menu\nwait 1\ndump final.json\n|\"class\": \"QM_Game\""
)
for run in "${runs[@]}"; do
  IFS='|' read -r name flags script expect <<<"$run"
  dir="$work/${name// /_}"
  mkdir -p "$dir"
  args=()
  if [ -n "$script" ]; then
    printf '%b' "$script" >"$dir/script.txt"
    args=(--script script.txt)
  fi
  # shellcheck disable=SC2086
  (cd "$dir" && "$program" --headless --today "$today" --content ../pack --save-dir save --log run.log $flags "${args[@]}" \
    >out.txt 2>&1)
  status=$?
  [ $status -eq 0 ] || complain "$name: the run ended with $status: $(tail -3 "$dir/out.txt")"
  if ! grep -Eq "$expect" "$dir/out.txt" "$dir/final.json" 2>/dev/null; then
    complain "$name: the run did not play through (nothing matches '$expect')"
  fi
  line="$name:"
  for entry in "${damages[@]}"; do
    file=${entry%%|*}
    said=$(grep -c -- "$file" "$dir/run.log")
    line+=" $file named $said time(s);"
    [ "$said" -le 1 ] || complain "$name: $file is named in $said log lines, not one: $(grep -m3 -- "$file" "$dir/run.log")"
  done
  echo "$line"
done
# Every damaged file is met and named by one run or another.
for entry in "${damages[@]}"; do
  file=${entry%%|*}
  grep -q -- "$file" "$work"/*/run.log || complain "no run names the damaged $file"
done

if [ $failures -gt 0 ]; then
  echo "content faults: $failures failure(s)" >&2
  exit 1
fi
echo "content faults: every screen plays on the damaged pack, each damaged file named once a run"
