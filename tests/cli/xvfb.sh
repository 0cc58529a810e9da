# Sourced by the window tests: starts a virtual X server on a free display and exports DISPLAY, or
# skips. Expects $work, a skip function, and sets $xvfb_pid for the caller's cleanup.
# A display number nobody uses; Xvfb reports the one it took through -displayfd.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1280x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
[ -s "$work/display" ] || skip "no X server could start ($(tail -n 1 "$work/xvfb.log"))"
export DISPLAY=":$(head -n 1 "$work/display")"
