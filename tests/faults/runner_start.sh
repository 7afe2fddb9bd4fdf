# What every fault runner starts with, sourced once its RUNNER names it in complaints: the program
# headless and silent, one calendar day, and a count of complaints.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Every run plays on one calendar day: a new day between runs would bring up the daily reward.
# shellcheck disable=SC2034  # read by the runners
today=2026-06-01
failures=0
complain() {
  echo "$RUNNER: $*" >&2
  failures=$((failures + 1))
}

# play DIR SAVE FLAGS SCRIPT [strace options...]: plays SCRIPT in DIR on a copy of SAVE ("" = fresh),
# headless, with $program and $strace of the runner, and dumps the last scene as DIR/final.json.
play() {
  local dir=$1 save=$2 flags=$3 script=$4
  shift 4
  rm -rf "$dir" && mkdir -p "$dir/save"
  [ -n "$save" ] && cp -a "$save/." "$dir/save/"
  printf '%b' "${script}dump final.json\n" >"$dir/script.txt"
  # The leak check stops the world with ptrace, which a traced program cannot.
  local asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
  # shellcheck disable=SC2086
  (cd "$dir" && if [ $# -gt 0 ]; then
    ASAN_OPTIONS=$asan "$strace" -f -qq "$@" "$program" --headless --today "$today" --seed 17 --save-dir save $flags \
      --script script.txt --log run.log >out.txt 2>&1
  else
    "$program" --headless --today "$today" --seed 17 --save-dir save $flags --script script.txt --log run.log \
      >out.txt 2>&1
  fi) 2>/dev/null  # the shell's own word on a killed run
}
