#!/usr/bin/env bash
# Runs window test programs in the X server of xvfb-run (DISPLAY set) under a
# light window manager, as users run the program: the manager frames, places
# and activates the windows, which bare Xvfb does not. Each program runs in its
# own folder, where it leaves its screenshots.
#   xvfb-run -a bash scripts/xvfb-windows-tests.sh <program>...
# The screen is xvfb-run's; another size: xvfb-run -a -s "-screen 0 1400x1000x24" ...
# WINDOWS_TESTS_SEED sets the order (a seed of --gtest_random_seed) and
# WINDOWS_TESTS_REPEAT runs the programs that many times in it.
set -euo pipefail
# An xprop spying on the screen holds the server while the manager connects: a
# server started without -noreset resets when its last client leaves, dropping
# every client still in its handshake (the manager, had a look at the screen
# ended just then). The spy is connected once it has printed the properties the
# server set. The manager owns the screen once the supporting-window property
# names a window that exists (one left by a manager killed before names none).
# The waits' bound (what a loaded two-core machine may need) only ends a wait
# for what will never come.
spy=$(mktemp)
wm_said=$(mktemp)
xprop -root -spy >"$spy" 2>&1 &
spy_pid=$!
wm=
trap 'kill $spy_pid $wm 2>/dev/null || true; rm -f "$spy" "$wm_said"' EXIT
deadline=$((SECONDS + 120))
until [ -s "$spy" ] || [ "$SECONDS" -ge "$deadline" ]; do
    kill -0 "$spy_pid" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$spy" ] || grep -q '^xprop:' "$spy" || ! kill -0 "$spy_pid" 2>/dev/null; then
    echo "xprop could not watch the screen: $(cat "$spy")" >&2
    exit 1
fi
openbox --sm-disable >"$wm_said" 2>&1 &
wm=$!
manager_window() { # the window the supporting-window property names, if it exists
    local id
    id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$id" ] && xprop -id "$id" >/dev/null 2>&1
}
until manager_window || [ "$SECONDS" -ge "$deadline" ]; do
    kill -0 "$wm" 2>/dev/null || { echo "openbox did not start: $(cat "$wm_said")" >&2; exit 1; }
    sleep 0.1
done
manager_window || { echo "openbox did not take the screen: $(cat "$wm_said")" >&2; exit 1; }
kill "$spy_pid" 2>/dev/null || true
wait "$spy_pid" 2>/dev/null || true
spy_pid= # ended: its number may be another process's by the end of the run
# The first run (ctest, offscreen) keeps the tests' own order; this one shuffles
# them, so that a test relying on what another left fails here. The order follows
# the commit (the same commit runs the same order again; the seed is printed).
seed=$(git -C "$(dirname "$0")" rev-parse --short=4 HEAD 2>/dev/null || echo 1)
seed=${WINDOWS_TESTS_SEED:-$((16#$seed % 99999 + 1))}
repeat=${WINDOWS_TESTS_REPEAT:-1}
# Every program runs, whichever failed before it; the failed ones are named at the end.
failed=()
for program in "$@"; do
    echo "-- $(basename "$program") (screenshots in $(dirname "$program"), shuffled with seed $seed, $repeat time(s))"
    (cd "$(dirname "$program")" && QT_QPA_PLATFORM=xcb TZ=UTC "$program" --gtest_brief=1 --gtest_shuffle \
        --gtest_random_seed="$seed" --gtest_repeat="$repeat") || failed+=("$(basename "$program")")
done
if [ "${#failed[@]}" -gt 0 ]; then
    echo "-- failed with seed $seed: ${failed[*]}" >&2
    exit 1
fi
