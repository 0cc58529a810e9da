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
# Values no run can use: refused at once with one short line, never a hang or a silent default.
while IFS='|' read -r option value; do
    expect 3 "$option '$value'" timeout 20 "$campus" --headless "$option" "$value" --data-dir "$work/never"
    [ "$(wc -l <"$work/err")" -eq 1 ] && [ "$(wc -c <"$work/err")" -lt 200 ] ||
        { echo "FAIL: $option '$value' should give one short line"; sed 's/^/  | /' "$work/err" | head -3; fail=1; }
done <<'CASES'
--speed|nan
--speed|inf
--speed|1e-30
--speed|0.01
--speed|-2
--speed|1e9
--hours|nan
--hours|-1
--hours|1e400
--seed|-1
--seed|18446744073709551616
--seed|12x
--data-dir|
--dump-state|
--bench-frames|0
CASES
[ ! -e "$work/never" ] || { echo "FAIL: a refused command line wrote data"; fail=1; }

# A copy of the assets with one broken scene file.
src_assets=$(dirname "$0")/../../assets
cp -r "$src_assets" "$work/assets"
echo '{"nodes": [' >"$work/assets/scenes/QingBei.json"
expect 2 "broken scene file" "$campus" --headless --assets "$work/assets" --data-dir "$work/data1"
grep -q "QingBei.json" "$work/err" || { echo "FAIL: the error does not name the scene file"; fail=1; }

mkdir -p "$work/empty-assets"
expect 2 "missing assets folder" "$campus" --headless --assets "$work/no-such-folder" --data-dir "$work/data0"
grep -q "no-such-folder is missing" "$work/err" || { echo "FAIL: the missing assets folder is not named"; fail=1; }
expect 2 "assets without a build list" "$campus" --validate --assets "$work/empty-assets"
grep -q "build.json is missing" "$work/err" || { echo "FAIL: the missing build list is not named"; fail=1; }

expect 0 "--validate on the shipped content" "$campus" --validate
grep -q "campus scenes" "$work/out" || { echo "FAIL: --validate does not report the scenes"; fail=1; }
cp -r "$src_assets" "$work/assets2"
sed -i 's/"chipFactor": [0-9.]*/"chipFactor": 0.5/' "$work/assets2/Config/cardConfig.json"
expect 2 "--validate on a broken card table" "$campus" --validate --assets "$work/assets2"
grep -q "cardConfig.json" "$work/err" || { echo "FAIL: the error does not name the card table"; fail=1; }

# What --validate refuses never starts, and what cannot start is refused by --validate.
cp -r "$src_assets" "$work/assets3"
sed -i '0,/"id": *1,/s//"id": 999,/' "$work/assets3/Config/initSaveConfig.json"
expect 2 "--validate on an initial save with an unknown id" "$campus" --validate --assets "$work/assets3"
grep -q "initSaveConfig.json" "$work/err" || { echo "FAIL: the error does not name the initial save"; fail=1; }
expect 2 "headless start on an initial save with an unknown id" "$campus" --headless --assets "$work/assets3" \
    --data-dir "$work/badinit"
cp -r "$src_assets" "$work/assets4"
rm "$work/assets4/scenes/Start.json"
expect 2 "--validate without the start-up scene" "$campus" --validate --assets "$work/assets4"
grep -q "Start.json" "$work/err" || { echo "FAIL: the error does not name the start-up scene"; fail=1; }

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
    --tutorial skip --dump-state "$work/state.json"
[ "$(grep -c ': done' "$work/out")" -eq 3 ] || { echo "FAIL: --actions did not do three entries"; fail=1; }
grep -q "refused: built" "$work/out" || { echo "FAIL: --actions did not refuse the second build"; fail=1; }
grep -q '"shardsToNextLevel"' "$work/state.json" || { echo "FAIL: --dump-state lacks the cards"; fail=1; }
echo '[{"at": 1, "action": "BuildRoom", "building": 2, "index": 0}]' >"$work/bad.json"
expect 3 "--actions with a broken entry" "$campus" --headless --data-dir "$work/data4" --actions "$work/bad.json"
grep -q 'entry 0, key "room"' "$work/err" || { echo "FAIL: the error does not name the entry and key"; fail=1; }

# One census: the state dump counts the fresh save's four bed places (two beds of two sleepers).
expect 0 "dump of a fresh game" "$campus" --headless --data-dir "$work/data-fresh" --dump-state "$work/fresh.json"
python3 -c 'import json,sys; c=json.load(open(sys.argv[1]))["census"]; sys.exit(0 if c["beds"] == 4 else 1)' \
    "$work/fresh.json" || { echo "FAIL: the dump's census does not count 4 beds"; fail=1; }

# The tutorial: played by the tutorial player on a fresh save, then the school runs.
expect 0 "the tutorial played headless" "$campus" --headless --hours 1 --data-dir "$work/data-guide" \
    --dump-state "$work/guide.json"
grep -q "^tutorial: done after" "$work/out" || { echo "FAIL: the tutorial did not end"; fail=1; }
python3 -c 'import json,sys; g=json.load(open(sys.argv[1]))["guide"]; sys.exit(0 if g["guideStepId"] == 4 and not g["IsRunning"] else 1)' \
    "$work/guide.json" || { echo "FAIL: the dump does not show the tutorial over"; fail=1; }

# The quit-time save: a second run on the same folder starts at the hour the first ended, without a
# "first login".
expect 0 "a first run of two game hours" "$campus" --headless --hours 2 --data-dir "$work/data-twice" \
    --dump-state "$work/first.json"
expect 0 "a second run on the same folder" "$campus" --headless --data-dir "$work/data-twice" \
    --dump-state "$work/second.json"
grep -q "第一次登陆" "$work/err" && { echo "FAIL: the second run found no offline moment"; fail=1; }
python3 -c 'import json,sys; h=[json.load(open(f))["clock"]["hour"] for f in sys.argv[1:]]; sys.exit(0 if h[0] == h[1] else 1)' \
    "$work/first.json" "$work/second.json" || { echo "FAIL: the second run did not start where the first ended"; fail=1; }

# A stop signal takes the same quit path.
for sig in INT TERM; do
    "$campus" --headless --hours 100000 --data-dir "$work/data-$sig" >"$work/out" 2>"$work/err" &
    pid=$!
    for _ in $(seq 600); do
        grep -q "headless: loading done" "$work/err" && break
        sleep 0.1
    done
    sleep 0.5
    kill -"$sig" "$pid"
    wait "$pid"
    rc=$?
    [ "$rc" -eq 0 ] || { echo "FAIL: SIG$sig: exit $rc, wanted 0"; fail=1; }
    grep -q "stopped by a signal" "$work/err" || { echo "FAIL: SIG$sig did not stop the run"; fail=1; }
    expect 0 "a run after SIG$sig" "$campus" --headless --data-dir "$work/data-$sig"
    grep -q "第一次登陆" "$work/err" && { echo "FAIL: SIG$sig quit without the offline moment"; fail=1; }
done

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

# A damaged database file is kept aside beside itself and a new game starts.
mkdir -p "$work/damaged" && printf 'S' >"$work/damaged/campus.db"
expect 0 "headless start on a one-byte database" "$campus" --headless --data-dir "$work/damaged"
ls "$work/damaged"/campus.db.damaged-* >/dev/null 2>&1 || { echo "FAIL: the damaged file was not kept aside"; fail=1; }
grep -q "damaged" "$work/err" || { echo "FAIL: the damaged file is not reported"; fail=1; }

# A store that refuses every write, as a read-only or full disk does: each hour's save fails and the
# run says so with exit 1.
"$campus" --headless --data-dir "$work/refused" >/dev/null 2>&1
sqlite3 "$work/refused/campus.db" \
    "CREATE TRIGGER refuse_new BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'disk full'); END;
     CREATE TRIGGER refuse_change BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'disk full'); END;"
expect 1 "headless run whose saves fail" "$campus" --headless --hours 2 --data-dir "$work/refused"
grep -q "the last save failed" "$work/err" || { echo "FAIL: a failed last save is not reported"; fail=1; }
[ "$(grep -c "存档写入失败" "$work/err")" -ge 2 ] || { echo "FAIL: each failed save should be logged"; fail=1; }

# The automatic player and its report.
expect 3 "--report without --autoplay" "$campus" --headless --data-dir "$work/data5" --report "$work/r.json"
expect 3 "an unknown policy" "$campus" --headless --autoplay lazy
expect 0 "headless --autoplay with a page" "$campus" --headless --data-dir "$work/data6" --autoplay greedy \
    --tutorial skip --hours 2 --report "$work/report.html"
grep -q "^autoplay: [1-9][0-9]* purchases" "$work/out" || { echo "FAIL: --autoplay bought nothing"; fail=1; }
grep -q "<polyline" "$work/report.html" || { echo "FAIL: the report page has no plot"; fail=1; }
expect 0 "headless --autoplay with JSON" "$campus" --headless --data-dir "$work/data7" --autoplay greedy --tutorial skip \
    --ads never --hours 2 --report "$work/report.json"
grep -q '"first_purchase_minute"' "$work/report.json" || { echo "FAIL: the JSON report lacks its figures"; fail=1; }
expect 3 "a play plan that is not one" "$campus" --headless --autoplay idle --play-plan "2h maybe"
grep -q "play-plan" "$work/err" || { echo "FAIL: a bad play plan is not named"; fail=1; }
expect 0 "idle with a play plan" "$campus" --headless --data-dir "$work/data8" --autoplay idle \
    --play-plan "30s on, 10h off" --hours 2 --report "$work/idle.json"
grep -q "^play plan: 2 sessions" "$work/out" || { echo "FAIL: the play plan did not restart the game"; fail=1; }
grep -q '"capped": true' "$work/idle.json" || { echo "FAIL: ten hours away paid no capped offline profit"; fail=1; }

exit $fail
