#!/usr/bin/env bash
# The campus program's command-line contract: help, bad options, broken content, a headless start.
set -u
campus="$1"
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expect() {  # expect <code> <description> <command...>
    local want=$1 what=$2
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: $what: exit $got, wanted $want"
        sed 's/^/  | /' "$work/err" | tail -n 5
        fail=1
    else
        echo "ok: $what"
    fi
}

expect 0 "--help" "$campus" --help
grep -q -- "--headless" "$work/out" || { echo "FAIL: --help does not list --headless"; fail=1; }
expect 3 "unknown option" "$campus" --no-such-option
[ "$(wc -l <"$work/err")" -eq 1 ] || { echo "FAIL: a bad option should print one line"; fail=1; }
expect 3 "malformed number" "$campus" --headless --hours abc

# A copy of the assets with one broken scene file.
src_assets=$(dirname "$0")/../../assets
cp -r "$src_assets" "$work/assets"
echo '{"nodes": [' >"$work/assets/scenes/QingBei.json"
expect 2 "broken scene file" "$campus" --headless --assets "$work/assets" --data-dir "$work/data1"
grep -q "QingBei.json" "$work/err" || { echo "FAIL: the error does not name the scene file"; fail=1; }

expect 0 "--validate on the shipped content" "$campus" --validate
grep -q "campus scenes" "$work/out" || { echo "FAIL: --validate does not report the scenes"; fail=1; }
cp -r "$src_assets" "$work/assets2"
sed -i 's/"chipFactor": [0-9.]*/"chipFactor": 0.5/' "$work/assets2/Config/cardConfig.json"
expect 2 "--validate on a broken card table" "$campus" --validate --assets "$work/assets2"
grep -q "cardConfig.json" "$work/err" || { echo "FAIL: the error does not name the card table"; fail=1; }

expect 0 "headless start" "$campus" --headless --data-dir "$work/data2"
grep -q "loading OnProgress End" "$work/err" || { echo "FAIL: the loading sequence did not end"; fail=1; }

# Player actions from a file, on a fresh save.
cat >"$work/plan.json" <<'PLAN'
[{"at": 0, "action": "BuildRoom", "building": 2, "index": 0, "room": 1},
 {"at": 0, "action": "BuildRoom", "building": 2, "index": 0, "room": 1},
 {"at": 0.5, "action": "LevelUpItem", "building": 2, "index": 0, "room": 0, "item": 2},
 {"at": 1, "action": "OpenBox", "box": 1, "pay": "diamonds"}]
PLAN
expect 0 "headless --actions" "$campus" --headless --data-dir "$work/data3" --actions "$work/plan.json" \
    --dump-state "$work/state.json"
[ "$(grep -c ': done' "$work/out")" -eq 3 ] || { echo "FAIL: --actions did not do three entries"; fail=1; }
grep -q "refused: built" "$work/out" || { echo "FAIL: --actions did not refuse the second build"; fail=1; }
grep -q '"shardsToNextLevel"' "$work/state.json" || { echo "FAIL: --dump-state lacks the cards"; fail=1; }
echo '[{"at": 1, "action": "BuildRoom", "building": 2, "index": 0}]' >"$work/bad.json"
expect 3 "--actions with a broken entry" "$campus" --headless --data-dir "$work/data4" --actions "$work/bad.json"
grep -q 'entry 0, key "room"' "$work/err" || { echo "FAIL: the error does not name the entry and key"; fail=1; }

# Adverts and analytics options; a run never waits on the analytics server.
expect 3 "--ad-sim with an unknown mode" "$campus" --headless --ad-sim sometimes
expect 3 "--analytics-url plain http elsewhere" "$campus" --headless --analytics-url http://example.com
grep -q "use https" "$work/err" || { echo "FAIL: the refusal does not say to use https"; fail=1; }
expect 0 "headless with the analytics server down" "$campus" --headless --hours 1 --data-dir "$work/data5" \
    --ad-sim cancel --analytics-url http://127.0.0.1:18698
if command -v python3 >/dev/null; then
    # A server that takes connections and never answers.
    python3 -c 'import socket,time
s=socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1); s.bind(("127.0.0.1", 18697)); s.listen(64)
time.sleep(120)' &
    stalled=$!
    sleep 0.5
    expect 0 "headless with a stalled analytics server" "$campus" --headless --hours 1 --data-dir "$work/data6" \
        --analytics-url http://127.0.0.1:18697
    kill "$stalled" 2>/dev/null
fi

exit $fail
