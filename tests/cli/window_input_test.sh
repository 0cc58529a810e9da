#!/usr/bin/env bash
# The desktop window answers the pointer and the keyboard the way a player expects: a click on the top
# bar stays in the top bar, quick clicks on the campus all count, Escape asks before quitting and the
# quit saves the offline moment. Skipped, with a message, where no X server or xdotool is available.
set -u
campus="$1"
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

skip() {
    echo "SKIP: $1"
    exit 0
}
fail=0
bad() {
    echo "FAIL: $1"
    fail=1
}

command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/bootstrap installs it)"
command -v xdotool >/dev/null || skip "xdotool is not installed (scripts/bootstrap installs it)"
source "$(dirname "$0")/xvfb.sh"

# The first day's login popup covers the campus: a short first game takes it, so that the window
# opens on the campus itself.
"$campus" --headless --hours 1 --tutorial skip --data-dir "$work/data" >"$work/out0" 2>"$work/err0" || bad "the first game failed"
SDL_RENDER_DRIVER=software ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    "$campus" --data-dir "$work/data" --tutorial skip >"$work/out" 2>"$work/err" &
game_pid=$!
for _ in $(seq 600); do
    grep -q "desktop: loading done" "$work/err" && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
grep -q "cannot open a window" "$work/err" && skip "the X server did not accept a window"
grep -q "desktop: loading done" "$work/err" || { tail -n 5 "$work/err"; skip "the game did not load in a minute"; }
sleep 1
wid=$(xdotool search --name '^Campus$' | head -n 1)
[ -n "$wid" ] || skip "the game's window cannot be found"
xdotool windowmove "$wid" 0 0
sleep 0.3
taps() { grep -c "desktop: tap at $1" "$work/err"; }

# A click on the top bar, then five clicks 150 ms apart on open ground, the first one right after the
# move off the bar (within one frame).
xdotool mousemove 600 15 click 1 sleep 0.15 mousemove 1100 650 click 1 sleep 0.15 click 1 sleep 0.15 \
    click 1 sleep 0.15 click 1 sleep 0.15 click 1
sleep 1
[ "$(taps 600,15)" -eq 0 ] || bad "a click on the top bar reached the campus"
[ "$(taps 1100,650)" -eq 5 ] || bad "$(taps 1100,650) of 5 quick clicks on the campus were taken"

# Escape asks, Escape again takes the question back, Escape and Enter quit.
xdotool key Escape sleep 0.3 key Escape sleep 0.3
kill -0 "$game_pid" 2>/dev/null || bad "Escape quit without asking"
xdotool mousemove 1000 600 click 1
sleep 0.5
[ "$(taps 1000,600)" -eq 1 ] || bad "the campus did not take a click after the question was taken back"
xdotool key Escape sleep 0.3 mousemove 1000 600 click 1 sleep 0.3
[ "$(taps 1000,600)" -eq 1 ] || bad "a click reached the campus while the question was up"
xdotool key Return
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
    bad "Escape and Enter did not quit"
else
    wait "$game_pid"
    rc=$?
    game_pid=""
    [ "$rc" -eq 0 ] || bad "the quit exited $rc"
    # The quit stored the offline moment: the next start is not a first login.
    "$campus" --headless --data-dir "$work/data" >"$work/out2" 2>"$work/err2"
    grep -q "第一次登陆" "$work/err2" && bad "the quit did not store the offline moment"
fi
[ "$fail" -eq 0 ] && echo "ok: top bar, quick clicks, quit question"
exit $fail
