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
