#!/usr/bin/env python3
"""Authoring check of assets/Config/*.json and the campus scenes: key names of every row, ids
against the game's enumerations, cross references between tables and scenes, scene structure and
geometry. With --economy it also prints the numbers the designer's note is based on.

    python3 tools/content/check_content.py [--economy]

Exits with 1 when it finds a problem."""
import json
import math
import pathlib
import re
import sys

from enums import NAMES

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONFIG = ROOT / "assets" / "Config"
SCENES = ROOT / "assets" / "scenes"

problems = []


def bad(msg):
    problems.append(msg)


def valid(enum, v):
    return isinstance(v, int) and v in NAMES[enum]


# ---------------------------------------------------------------------------------------------
# Key sets of the row types.
# ---------------------------------------------------------------------------------------------
DIALOG = {"title", "imageId", "des", "awardList", "okBtnText", "adBtnText"}
KEYS = {
    "actionConfig": {"id", "aniName", "aniLoop", "sound", "soundPos", "effect", "effectPos"},
    "meshConfig": {"id", "markName", "names"},
    "roomConfig": {"id", "type", "name", "des1", "des2", "cost", "properties", "itemIDs"},
    "itemConfig": {"id", "name", "des", "icon", "fileName", "points", "interactID", "datachangearray"},
    "buildingConfig": {"id", "name", "des1", "des2", "cost", "roomIds", "properties"},
    "schedule": {"id", "schedule"},
    "roleConfig": {"id", "isNeedZhaoMu", "name", "des", "guYongCost", "hourCost", "targetBuildIds", "targetItemIds"},
    "mapConfig": {"id", "name", "des", "needStar", "unlockCost"},
    "taskConfig": {"id", "tasks"},
    "guideConfig": {"id", "steps"},
    "tipsConfig": {"id", "tips"},
    "eventConfig": {"roomId", "roomGetType", "isHaveIdle", "startTargetItemIds", "events"},
    "studentActivities": {"roomType", "priority", "targetProperties", "roomLimitType"},
    "cardConfig": {"id", "type", "name", "des", "attributeIcon", "attributeBase", "attributeAdd", "chipFactor",
                   "probWeight", "attributeType", "targetData"},
    "cardBoxConfig": {"id", "type", "name", "costType", "costCount", "costAdCount", "totalCount", "xiYouCount",
                      "shiShiCount", "time", "odds"},
    "sevenLoginConfig": {"id", "rewardType", "rewardId", "count"},
    "goodSpecialConfig": {"id", "buildingIds", "normal", "success", "fail"},
    "badSpecialConfig": {"id", "roleID", "roleCount", "buildingId", "roleActions", "normal", "success", "fail"},
}
NESTED = {
    "points": {"RoleId", "ActionName", "WorkingObj", "AfterObj"},
    "datachangearray": {"level", "valueIds", "values", "cost", "time", "price", "interactID"},
    "schedule": {"id", "name", "des", "impactRoomTypes", "openCLoseTime", "businessTime"},
    "tasks": {"id", "taskType", "des", "targetData", "awardType", "awardValue"},
    "steps": {"guideType", "data"},
    "events": {"targetItemId", "useCount", "itemGetType", "successTarget", "failedTarget", "conditionType",
               "headUIType", "addValueType"},
}
SCHEDULE_TYPES = {"XiShu": 1, "BaoDao": 2, "ShuiJiao": 3, "ChiFan": 4, "ShangKe": 5, "GouWu": 6, "KuaiDi": 7,
                  "YiSheng": 8, "ZiYouHuoDong": 9, "TiYuHuoDong": 10, "TuShuGuan": 11}


def check_keys(table, rows):
    if not isinstance(rows, list):
        bad(f"{table}: not an array")
        return
    want = KEYS[table]
    for i, row in enumerate(rows):
        if set(row) != want:
            bad(f"{table}[{i}]: keys {sorted(set(row) ^ want)} differ")
        for key, sub in NESTED.items():
            if key in row and isinstance(row[key], list) and table != "schedule" or (table == "schedule" and key == "schedule"):
                for j, r in enumerate(row.get(key, [])):
                    if isinstance(r, dict) and set(r) != sub:
                        bad(f"{table}[{i}].{key}[{j}]: keys {sorted(set(r) ^ sub)} differ")
        for step in ("normal", "success", "fail"):
            if step in row and set(row[step]) != DIALOG:
                bad(f"{table}[{i}].{step}: keys {sorted(set(row[step]) ^ DIALOG)} differ")


def unique(table, rows, key="id"):
    ids = [r[key] for r in rows]
    dup = {x for x in ids if ids.count(x) > 1}
    if dup:
        bad(f"{table}: repeated {key} {sorted(dup)}")
    return {r[key]: r for r in rows}


def window(text):
    m = re.fullmatch(r"(\d+)~(\d+)", text)
    if not m:
        return None
    a, b = int(m.group(1)), int(m.group(2))
    return (a, b) if 0 <= a <= 24 and 0 <= b <= 24 else None


def in_window(w, h):
    a, b = w
    if a == 0 and b == 24:
        return True
    return a <= h < b if b >= a else (h >= a or h < b)


def parse_award(s):
    parts = s.split("|")
    if len(parts) != 3:
        return None
    try:
        return int(parts[0]), float(parts[1]), parts[2]
    except ValueError:
        return None


# ---------------------------------------------------------------------------------------------
def load_tables():
    t = {}
    for name in KEYS:
        path = CONFIG / f"{name}.json"
        try:
            t[name] = json.loads(path.read_text(encoding="utf-8"))
        except Exception as e:  # noqa: BLE001
            bad(f"{name}: {e}")
            t[name] = []
        check_keys(name, t[name])
    return t


def check_tables(t):
    actions = unique("actionConfig", t["actionConfig"])
    unique("meshConfig", t["meshConfig"])
    items = unique("itemConfig", t["itemConfig"])
    rooms = unique("roomConfig", t["roomConfig"])
    buildings = unique("buildingConfig", t["buildingConfig"])
    roles = unique("roleConfig", t["roleConfig"])
    maps = unique("mapConfig", t["mapConfig"])

    for v in NAMES["ItemID"]:
        if v and v not in items:
            bad(f"itemConfig: no row for {NAMES['ItemID'][v]}")
    for v in NAMES["RoomID"]:
        if v not in rooms:
            bad(f"roomConfig: no row for {NAMES['RoomID'][v]}")
    for v in NAMES["BuildingID"]:
        if v not in buildings:
            bad(f"buildingConfig: no row for {NAMES['BuildingID'][v]}")
    for v in (1, 2):
        if v not in maps:
            bad(f"mapConfig: no row for campus {v}")

    for iid, it in items.items():
        name = NAMES["ItemID"].get(iid, iid)
        if not valid("ItemID", iid) or iid == 0:
            bad(f"itemConfig: bad id {iid}")
        lv = it["datachangearray"]
        if not lv:
            bad(f"item {name}: no levels")
        for k, row in enumerate(lv):
            if row["level"] != k + 1:
                bad(f"item {name}: level {row['level']} at position {k}")
            if len(row["valueIds"]) != len(row["values"]):
                bad(f"item {name} lv{k + 1}: valueIds and values differ in length")
            if len(set(row["valueIds"])) != len(row["valueIds"]):
                bad(f"item {name} lv{k + 1}: a property repeats")
            for p in row["valueIds"]:
                if not valid("StudentPropertyName", p):
                    bad(f"item {name}: bad property {p}")
            if row["cost"] <= 0 or row["time"] < 0 or row["price"] < 0:
                bad(f"item {name} lv{k + 1}: cost/time/price out of range")
            if k and (row["cost"] <= lv[k - 1]["cost"] or row["price"] < lv[k - 1]["price"]):
                bad(f"item {name} lv{k + 1}: cost or price does not rise")
        for p in it["points"]:
            if not valid("RoleID", p["RoleId"]):
                bad(f"item {name}: bad point role {p['RoleId']}")
            parts = p["ActionName"].split(",")
            if len(parts) not in (1, len(lv)):
                bad(f"item {name}: ActionName has {len(parts)} parts for {len(lv)} levels")
            for a in parts:
                if not a.strip().lstrip("-").isdigit() or int(a) not in actions:
                    bad(f"item {name}: action {a} not in actionConfig")
        for other in it["interactID"]:
            if other not in items:
                bad(f"item {name}: interactID {other} has no row")
            elif not any(iid in r["itemIDs"] and other in r["itemIDs"] for r in rooms.values()):
                bad(f"item {name}: boosts {NAMES['ItemID'][other]} but never shares a room with it")
        if not it["fileName"]:
            bad(f"item {name}: empty fileName")

    for rid, r in rooms.items():
        if not valid("RoomType", r["type"]):
            bad(f"room {rid}: bad type")
        for i in r["itemIDs"]:
            if i not in items:
                bad(f"room {rid}: item {i} has no row")
        for p in r["properties"]:
            if not valid("StudentPropertyName", p) or p < 0:
                bad(f"room {rid}: bad property {p}")
        if len(r["properties"]) > 3:
            bad(f"room {rid}: more than three properties")
    for bid, b in buildings.items():
        if not b["roomIds"]:
            bad(f"building {bid}: no room kinds (its business lookup needs one)")
        for r in b["roomIds"]:
            if r not in rooms:
                bad(f"building {bid}: room {r} has no row")

    # schedules
    sched = {}
    for m in t["schedule"]:
        if not valid("MapID", m["id"]) or m["id"] == 0:
            bad(f"schedule: bad campus {m['id']}")
        acts = unique(f"schedule {m['id']}", m["schedule"])
        sched[m["id"]] = acts
        seen = {}
        for a in acts.values():
            if a["id"] not in SCHEDULE_TYPES.values():
                bad(f"schedule {m['id']}: bad activity id {a['id']}")
            o = window(a["openCLoseTime"])
            if not o:
                bad(f"schedule {m['id']}/{a['id']}: bad openCLoseTime {a['openCLoseTime']}")
            for w in a["businessTime"]:
                bw = window(w)
                if not bw:
                    bad(f"schedule {m['id']}/{a['id']}: bad business window {w}")
                elif o and not all(in_window(o, h) for h in range(24) if in_window(bw, h)):
                    bad(f"schedule {m['id']}/{a['id']}: business {w} outside the open window")
            for h in range(24):
                if sum(in_window(window(w), h) for w in a["businessTime"] if window(w)) > 1:
                    bad(f"schedule {m['id']}/{a['id']}: business windows overlap at {h}")
            for rt in a["impactRoomTypes"]:
                if not valid("RoomType", rt):
                    bad(f"schedule {m['id']}/{a['id']}: bad room type {rt}")
                if rt in seen:
                    bad(f"schedule {m['id']}: room type {rt} in activities {seen[rt]} and {a['id']}")
                seen[rt] = a["id"]
        if set(acts) != set(SCHEDULE_TYPES.values()):
            bad(f"schedule {m['id']}: activities {sorted(acts)} instead of all eleven")
    for mid in (1, 2):
        if mid not in sched:
            bad(f"schedule: no row for campus {mid}")

    # roles
    for rid, r in roles.items():
        if not valid("RoleID", rid):
            bad(f"role {rid}: bad id")
        for b in r["targetBuildIds"]:
            if b not in buildings:
                bad(f"role {rid}: building {b} has no row")
        for i in r["targetItemIds"]:
            if i not in items:
                bad(f"role {rid}: item {i} has no row")
            elif not any(p["RoleId"] == rid for p in items[i]["points"]):
                bad(f"role {rid}: item {NAMES['ItemID'][i]} has no point for it")
        if r["isNeedZhaoMu"] and (r["guYongCost"] <= 0 or r["hourCost"] <= 0 or not r["targetItemIds"]):
            bad(f"role {rid}: hired staff without cost, wage or post")
    for it in items.values():
        for p in it["points"]:
            if p["RoleId"] > 1 and not NAMES["ItemID"][it["id"]].startswith("JiangTai"):  # teachers find podiums
                r = roles.get(p["RoleId"])
                if not r or it["id"] not in r["targetItemIds"]:
                    bad(f"item {NAMES['ItemID'][it['id']]}: staff point of {p['RoleId']} that no role works")

    # tips, guides
    tips = unique("tipsConfig", t["tipsConfig"])
    for k in range(5):
        if k not in tips or not tips[k]["tips"]:
            bad(f"tipsConfig: no tips for {k}")
    guides = unique("guideConfig", t["guideConfig"])
    if sorted(guides) != list(range(1, len(guides) + 1)):
        bad("guideConfig: ids are not 1, 2, 3 …")
    for g in guides.values():
        for s in g["steps"]:
            if s["guideType"] not in ("Dialog", "Flow", "Touch"):
                bad(f"guide {g['id']}: step type {s['guideType']}")
            if s["guideType"] == "Dialog" and len(s["data"]) < 2:
                bad(f"guide {g['id']}: dialogue step needs two entries")

    # missions
    for m in t["taskConfig"]:
        tasks = unique(f"taskConfig {m['id']}", m["tasks"])
        for task in tasks.values():
            d, tt = task["targetData"].split(","), task["taskType"]
            where = f"task {m['id']}/{task['id']}"
            try:
                if tt == 1:
                    ok = int(d[0]) in buildings and int(d[1]) > 0 and len(d) == 2
                elif tt == 2:
                    ok = int(d[0]) in rooms and int(d[1]) > 0 and len(d) == 2
                elif tt == 3:
                    ok = int(d[0]) in rooms and int(d[1]) in rooms[int(d[0])]["itemIDs"] and len(d) == 4 \
                        and int(d[3]) <= len(items[int(d[1])]["datachangearray"])
                elif tt == 4:
                    ok = int(d[0]) in roles and roles[int(d[0])]["targetItemIds"] and len(d) == 2
                elif tt == 5:
                    ok = all(int(x) in items for x in d[0].split("|")) and int(d[1]) > 0 and len(d) == 2
                elif tt == 6:
                    ok = len(d) == 1 and int(d[0]) > 0
                elif tt == 7:
                    ok = len(d) == 1 and int(d[0]) in maps
                else:
                    ok = False
            except (ValueError, IndexError, KeyError):
                ok = False
            if not ok:
                bad(f"{where}: targetData {task['targetData']} does not fit type {tt}")
            if task["awardType"] not in (1, 2):
                bad(f"{where}: award type {task['awardType']}")

    # routines
    routines = unique("eventConfig", t["eventConfig"], "roomId")
    for rid, r in routines.items():
        where = f"routine {NAMES['RoomID'].get(rid, rid)}"
        if rid not in rooms:
            bad(f"{where}: no room row")
            continue
        rows = r["events"]
        kinds = [e["targetItemId"] for e in rows]
        for i, s in enumerate(r["startTargetItemIds"]):
            if i >= len(rows) or rows[i]["targetItemId"] != s:
                bad(f"{where}: start item {s} is not paired with row {i}")
        for e in rows:
            if e["targetItemId"] not in rooms[rid]["itemIDs"]:
                bad(f"{where}: item {e['targetItemId']} is not in the room")
            for key in ("successTarget", "failedTarget"):
                v = e[key]
                if v > 1000 and v not in kinds:
                    bad(f"{where}: {key} {v} has no row in the routine")
                if v <= 1000 and v not in (0, 3, 5):
                    bad(f"{where}: {key} {v} is not idle, queue or leave")
            if e["itemGetType"] not in (1, 2, 3) or e["conditionType"] not in (1, 2, 3, 4, 5):
                bad(f"{where}: get type or condition unset")
            if e["itemGetType"] == 3 and r["roomGetType"] != 1:
                bad(f"{where}: own point outside one's own room")
            if e["conditionType"] == 3 and e["successTarget"] <= 1000:
                bad(f"{where}: a check target needs an item to wait for")
            if e["conditionType"] == 4:
                pts = items[e["targetItemId"]]["points"]
                if not any(p["RoleId"] > 1 for p in pts):
                    bad(f"{where}: waits for staff at an item without staff point")
            if e["conditionType"] == 2 and e["itemGetType"] != 3:
                bad(f"{where}: sleeping somewhere else than one's own bed")
    acts = unique("studentActivities", t["studentActivities"], "roomType")
    for rt, a in acts.items():
        if not valid("RoomType", rt) or a["roomLimitType"] not in (0, 1):
            bad(f"studentActivities {rt}: bad type or limit")
        for mid, s in sched.items():
            if a["roomLimitType"] == 1 and not any(rt in x["impactRoomTypes"] for x in s.values()):
                bad(f"studentActivities {rt}: time-line limited but no activity of campus {mid} names it")
        for rid, r in rooms.items():
            if r["type"] == rt and rid not in routines and rt != 1 or (rt == 1 and 1 not in routines):
                bad(f"studentActivities {rt}: room {NAMES['RoomID'][rid]} has no routine")

    # cards and boxes
    cards = unique("cardConfig", t["cardConfig"])
    grid = set()
    for c in cards.values():
        where = f"card {c['id']}"
        main = c["attributeType"].split(",")[0]
        if c["type"] not in (0, 1, 2) or c["chipFactor"] < 1 or c["probWeight"] <= 0:
            bad(f"{where}: rarity, shard factor or weight")
        if main == "0":
            ok = re.fullmatch(r"0,[0-4]", c["attributeType"]) and valid("RoomType", int(c["targetData"]))
        elif main == "1":
            ok = c["attributeType"] == "1" and re.fullmatch(r"[0-6](,-?\d+)?", c["targetData"])
        elif main == "2":
            ok = c["attributeType"] == "2" and re.fullmatch(r"[0-2](,-?\d+)?", c["targetData"])
        else:
            ok = c["attributeType"] in ("3", "4") and c["targetData"] == "0"
        if not ok:
            bad(f"{where}: attributeType {c['attributeType']} / targetData {c['targetData']}")
        if len(c["des"].split("\n")) != 2:
            bad(f"{where}: des needs two lines")
        grid.add((main, c["type"]))
    for main in "01234":
        for rarity in (0, 1, 2):
            if (main, rarity) not in grid:
                bad(f"cards: no card of main kind {main} in rarity {rarity}")
    boxes = unique("cardBoxConfig", t["cardBoxConfig"])
    if sorted(boxes) != [1, 2, 3, 4] or boxes.get(4, {}).get("type") != 3:
        bad("cardBoxConfig: boxes 1-4 with the free box (type 3) as 4")
    for b in boxes.values():
        if len(b["odds"]) != 3 or not b["time"] or b["totalCount"] < 1:
            bad(f"box {b['id']}: odds, time or count")
    login = t["sevenLoginConfig"]
    if len(login) != 7:
        bad("sevenLoginConfig: seven days")
    for k, d in enumerate(login):
        if k in (1, 6) and (d["rewardType"] != 2 or not d["rewardId"] or d["rewardId"][0] not in cards):
            bad(f"seven login day {k + 1}: shown as a card, needs a card reward")
        if d["rewardType"] not in (0, 1, 2) or d["count"] <= 0:
            bad(f"seven login day {k + 1}: reward")

    # special events
    for table in ("goodSpecialConfig", "badSpecialConfig"):
        rows = unique(table, t[table])
        for r in rows.values():
            for b in r.get("buildingIds", [r.get("buildingId")]):
                if b not in buildings:
                    bad(f"{table} {r['id']}: building {b}")
            for step in ("normal", "success", "fail"):
                lst = r[step]["awardList"]
                if not lst:
                    bad(f"{table} {r['id']}.{step}: empty award list")
                for a in lst:
                    p = parse_award(a)
                    if not p or not valid("SpecialAwardType", p[0]):
                        bad(f"{table} {r['id']}.{step}: award {a}")
                    elif "{img}" in p[2] and len(re.split(r"\{img\}", p[2], flags=re.I)) != 2:
                        bad(f"{table} {r['id']}.{step}: award text {a} needs exactly one {{img}}")
            if table == "badSpecialConfig":
                acts_ = r["roleActions"].split(",")
                if r["roleID"] != 1 or len(acts_) != r["roleCount"] or any(int(a) not in actions for a in acts_):
                    bad(f"bad event {r['id']}: role, count or actions")
            else:
                types = [parse_award(a)[0] for a in r["success"]["awardList"] if parse_award(a)]
                if len(types) != len(set(types)):
                    bad(f"good event {r['id']}: a success award type repeats")
                # running buffs exclude buff awards; an award that is not a buff keeps the draw possible
                if len(types) > 1 and all(4 <= x <= 10 for x in types):
                    bad(f"good event {r['id']}: every success award is a buff")
    return dict(items=items, rooms=rooms, buildings=buildings, roles=roles, routines=routines, sched=sched)


# ---------------------------------------------------------------------------------------------
# Scenes.
# ---------------------------------------------------------------------------------------------
def find(n, path):
    for seg in path.split("/"):
        n = next((c for c in n.get("children", []) if c["name"] == seg), None)
        if n is None:
            return None
    return n


def comp(n, type_):
    return next((c for c in n.get("components", []) if c["type"] == type_), None)


def below(n, type_):
    out = []
    for c in n.get("children", []):
        if comp(c, type_):
            out.append(c)
        else:
            out.extend(below(c, type_))
    return out


def pos(n):
    return n.get("position", [0, 0, 0])


def slots(points):
    total = 0
    for a, b in zip(points, points[1:]):
        total += math.floor(0.5 * math.dist(a, b))
    return total + 1 if len(points) > 1 else 0


def check_scene(map_key, mid, c, report):
    path = SCENES / f"{map_key}.json"
    scene = json.loads(path.read_text(encoding="utf-8"))
    roots = {n["name"]: n for n in scene["nodes"]}
    for need in ("GameManager", "Spawner", "Environment"):
        if need not in roots:
            bad(f"{map_key}: no root node {need}")
    if comp(roots.get("GameManager", {}), "GameManager") is None or comp(roots.get("Spawner", {}), "Spawner") is None:
        bad(f"{map_key}: GameManager or Spawner lost its component")
    env = roots.get("Environment", {})
    items, rooms, buildings, roles = c["items"], c["rooms"], c["buildings"], c["roles"]
    count = {}
    seen_b, seen_r, seen_i = set(), set(), set()
    rects = []
    posts = {}
    stats = dict(beds=0, desks=0, podiums=0, gongwei=0, items=[], rooms=0, roomlist=[])
    for b in below(env, "Building"):
        bc = comp(b, "Building")
        where = f"{map_key}/{b['name']}"
        if bc["id"] not in buildings:
            bad(f"{where}: building id {bc['id']}")
            continue
        if bc["index"] != count.get(bc["id"], 0):
            bad(f"{where}: index {bc['index']} out of order")
        count[bc["id"]] = count.get(bc["id"], 0) + 1
        seen_b.add(bc["id"])
        for need in ("交互区域/outRoomGround", "Tips_01", "SEPoints/Good", "SEPoints/Bad", "FXBUFF1", "FXBUFF2",
                     "FXBUFF3"):
            if find(b, need) is None:
                bad(f"{where}: no child {need}")
        for inactive in ("Tips_01", "FXBUFF1", "FXBUFF2", "FXBUFF3"):
            if find(b, inactive) and find(b, inactive).get("active", True):
                bad(f"{where}: {inactive} should start hidden")
        good = find(b, "SEPoints/Good") or {}
        if not any(x["name"].startswith("Show") for x in good.get("children", [])) or \
                not any(x["name"].startswith("Point") for x in good.get("children", [])):
            bad(f"{where}: good event spots need Show and Point children")
        if not any(x["name"].startswith("Point") for x in (find(b, "SEPoints/Bad") or {}).get("children", [])):
            bad(f"{where}: no bad event spots")
        ground = find(b, "交互区域/outRoomGround")
        if ground and "mesh" in ground:
            (x, _, z), (w, _, d) = pos(b), ground["mesh"]["size"]
            rects.append((where, x - w / 2, x + w / 2, z - d / 2, z + d / 2))
        room_nodes = below(b, "Room")
        kinds_here = {comp(r, "Room")["id"] for r in room_nodes}
        if bc["id"] == 2:
            for need in (2, 4, 5):
                if need not in kinds_here:
                    bad(f"{where}: a dormitory without {NAMES['RoomID'][need]} strands its students")
        for k, r in enumerate(room_nodes):
            rc = comp(r, "Room")
            rwhere = f"{where}/{r['name']}"
            stats["rooms"] += 1
            if rc["id"] not in buildings[bc["id"]]["roomIds"]:
                bad(f"{rwhere}: room kind {rc['id']} not in the building's roomIds")
            if rc["index"] != k:
                bad(f"{rwhere}: index {rc['index']} is not its position {k}")
            seen_r.add(rc["id"])
            for need in ("交互区域/inRoomGround", "Tips_01", "环境"):
                if find(r, need) is None:
                    bad(f"{rwhere}: no child {need}")
            if find(r, "Tips_01") and find(r, "Tips_01").get("active", True):
                bad(f"{rwhere}: Tips_01 should start hidden")
            for key in ("inPoints", "outPoints", "queuePoints"):
                for p in rc.get(key, []):
                    if find(r, p) is None:
                        bad(f"{rwhere}: {key} {p} not found")
            if not rc.get("inPoints") or not rc.get("outPoints"):
                bad(f"{rwhere}: no door spots")
            routine = c["routines"].get(rc["id"])
            if routine and any(3 in (e["successTarget"], e["failedTarget"]) for e in routine["events"]):
                q = [pos(find(r, p)) for p in rc.get("queuePoints", []) if find(r, p)]
                if not 2 <= len(q) <= 4 or slots(q) < 2:
                    bad(f"{rwhere}: the routine queues in the room but the queue is missing or too short")
            min_queue = {e["targetItemId"] for e in (routine or {}).get("events", []) if e["itemGetType"] == 2}
            item_nodes = below(r, "Item")
            floor = (find(r, "交互区域/inRoomGround") or {}).get("mesh", {}).get("size")
            if floor and ground and "mesh" in ground:
                (rx, _, rz), (gw, _, gd) = pos(r), ground["mesh"]["size"]
                if abs(rx) + floor[0] / 2 > gw / 2 + 0.01 or abs(rz) + floor[2] / 2 > gd / 2 + 0.01:
                    bad(f"{rwhere}: the room sticks out of its building")
            for it_node in item_nodes if floor else []:
                (ix, _, iz) = pos(it_node)
                model = next((x for x in it_node.get("children", []) if "mesh" in x), None)
                w, d = (model["mesh"]["size"][0], model["mesh"]["size"][2]) if model else (0, 0)
                if abs(ix) + w / 2 > floor[0] / 2 + 0.01 or abs(iz) + d / 2 > floor[2] / 2 + 0.01:
                    bad(f"{rwhere}/{it_node['name']}: the item sticks out of the room")
                for p in (find(it_node, "Queue") or {}).get("children", []):
                    qx, _, qz = pos(p)
                    if abs(ix + qx) > floor[0] / 2 or abs(iz + qz) > floor[2] / 2:
                        bad(f"{rwhere}/{it_node['name']}: queue spot {p['name']} outside the room")
            stats["roomlist"].append((bc["id"], rc["id"], [comp(x, "Item")["id"] for x in item_nodes]))
            for it_node in item_nodes:
                ic = comp(it_node, "Item")
                iwhere = f"{rwhere}/{it_node['name']}"
                if ic["id"] not in rooms[rc["id"]]["itemIDs"]:
                    bad(f"{iwhere}: item {ic['id']} not in the room's itemIDs")
                    continue
                seen_i.add(ic["id"])
                cfg = items[ic["id"]]
                stats["items"].append(ic["id"])
                pts = below(it_node, "ItemPoint")
                if [comp(p, "ItemPoint")["roleId"] for p in pts] != [p["RoleId"] for p in cfg["points"]]:
                    bad(f"{iwhere}: points do not match the item's table points")
                for p in pts:
                    pc = comp(p, "ItemPoint")
                    for key in ("walkPoint", "actPoint"):
                        if pc.get(key) and find(p, pc[key]) is None:
                            bad(f"{iwhere}/{p['name']}: {key} {pc[key]} not found")
                    if pc["roleId"] > 1:
                        posts.setdefault(pc["roleId"], set()).add(bc["id"])
                roles_here = {p["RoleId"] for p in cfg["points"]}
                if ic["id"] in min_queue:
                    q = [pos(find(it_node, p)) for p in ic.get("queuePoints", []) if find(it_node, p)]
                    if not 2 <= len(q) <= 4 or slots(q) < 2:
                        bad(f"{iwhere}: students queue at this counter but its queue is missing or too short")
                if roles_here & {0, 1} and roles_here - {0, 1} and not ic.get("queuePoints"):
                    bad(f"{iwhere}: a counter without a queue")
                if not any(n["name"].startswith(cfg["fileName"]) for n in it_node.get("children", [])):
                    bad(f"{iwhere}: no model child named {cfg['fileName']}…")
                name = NAMES["ItemID"][ic["id"]]
                if ic["id"] == 1001:
                    stats["beds"] += sum(1 for p in cfg["points"] if p["RoleId"] == 1)
                if name.startswith("KeZhuo"):
                    stats["desks"] += len(cfg["points"])
                if name.startswith("JiangTai"):
                    stats["podiums"] += 1
                if ic["id"] == 1036:
                    stats["gongwei"] += 1
    for a in range(len(rects)):
        for b_ in range(a + 1, len(rects)):
            n1, x0, x1, z0, z1 = rects[a]
            n2, u0, u1, v0, v1 = rects[b_]
            if x0 < u1 and u0 < x1 and z0 < v1 and v0 < z1:
                bad(f"{map_key}: {n1} and {n2} overlap")
    for rid, r in roles.items():
        targets = [b for b in r["targetBuildIds"] if b in count]
        if targets and r["targetItemIds"] and rid not in posts:
            bad(f"{map_key}: no post for {NAMES['RoleID'][rid]}")
    xs = [v for _, a, b, _, _ in rects for v in (a, b)]
    zs = [v for _, _, _, a, b in rects for v in (a, b)]
    report[map_key] = dict(stats, extent=(max(xs) - min(xs), max(zs) - min(zs)), kinds=(seen_b, seen_r, seen_i))


def economy(t, c, report):
    items = c["items"]
    for mid, key in ((1, "QingBei"), (2, "ChuShi")):
        st = report[key]
        factor = 1.5 ** (mid - 1)
        steps = sorted(r["cost"] * factor for iid in st["items"] for r in items[iid]["datachangearray"])
        n = len(steps)
        cum = [0.0]
        for s in steps:
            cum.append(cum[-1] + s)
        print(f"{key}: {len(st['items'])} items, {st['rooms']} rooms, {n} levels in all, "
              f"beds {st['beds']}, desk seats {st['desks']}, podiums {st['podiums']}, workstations {st['gongwei']}, "
              f"campus {st['extent'][0]:.0f} x {st['extent'][1]:.0f} units")
        for stars in (1, 2, 3, 4, 5):
            k = math.ceil(n * stars / 5)
            print(f"  {stars} stars: {k} levels, cheapest-first cost {cum[k]:,.0f}")
        build = sum(c["buildings"][b]["cost"] for b, _, _ in {(b, 0, 0) for b, _, _ in st["roomlist"]})
        print(f"  buildings {build:,.0f} and rooms {sum(c['rooms'][r]['cost'] for _, r, _ in st['roomlist']):,.0f} "
              "(dormitory rooms before their price rise)")
        for f in (0.0, 0.3, 0.6, 1.0):
            print("  " + income(c, st, f, 5 * f))


# Paying visits per student per game day, by room type (the timetable allows about this many).
VISITS = {6: 3, 9: 1.5, 10: 1, 11: 0.5, 4: 1, 5: 1, 13: 1.5, 14: 1.5}


def income(c, st, f, stars):
    """Rough hourly figures with every room built and every item at fraction f of its levels."""
    items, rooms = c["items"], c["rooms"]

    def row(iid):
        lv = items[iid]["datachangearray"]
        return lv[round(f * (len(lv) - 1))]

    n = st["beds"]
    rent = sum(row(i)["price"] for b, _, its in st["roomlist"] if b == 2 for i in its)
    fund = 5 * (1 + 0.1 * stars) * n
    by_type = {}
    for _, rid, its in st["roomlist"]:
        by_type.setdefault(rooms[rid]["type"], []).append(sum(row(i)["price"] for i in its))
    uses = sum(VISITS.get(t, 0) * sum(v) / len(v) for t, v in by_type.items()) * n / 24
    desk = [row(i)["values"][0] for _, rid, its in st["roomlist"] if rooms[rid]["type"] == 7 for i in its
            if NAMES["ItemID"][i].startswith("KeZhuo")]
    pod = [row(i)["values"][0] for _, rid, its in st["roomlist"] if rooms[rid]["type"] == 7 for i in its
           if NAMES["ItemID"][i].startswith("JiangTai")]
    per_class = sum(desk) / len(desk) + 2 * sum(pod) / len(pod)
    days = 200 / (4 * per_class)
    grad = n * 600 / (24 * days)
    wages = sum(r["hourCost"] for r in c["roles"].values() if r["isNeedZhaoMu"])
    total = rent + fund + uses + grad - wages
    return (f"levels at {f:.0%}: rent {rent:,.0f} + fund {fund:,.0f} + uses {uses:,.0f} + graduations {grad:,.0f} "
            f"- wages {wages} = {total:,.0f} per game hour = {total * 120:,.0f} per real hour "
            f"(graduation after {days:.1f} game days)")


def main():
    t = load_tables()
    c = check_tables(t)
    report = {}
    maps = {m["id"]: m for m in t["mapConfig"]}
    for mid, key in ((1, "QingBei"), (2, "ChuShi")):
        check_scene(key, mid, c, report)
    seen_b = set().union(*(r["kinds"][0] for r in report.values()))
    seen_r = set().union(*(r["kinds"][1] for r in report.values()))
    seen_i = set().union(*(r["kinds"][2] for r in report.values()))
    for v, n in NAMES["BuildingID"].items():
        if v not in seen_b:
            bad(f"scenes: no building {n}")
    for v, n in NAMES["RoomID"].items():
        if v not in seen_r:
            bad(f"scenes: no room {n}")
    for v, n in NAMES["ItemID"].items():
        if v and v not in seen_i:
            bad(f"scenes: no item {n}")
    if "--economy" in sys.argv:
        economy(t, c, report)
    for p in problems:
        print("problem:", p)
    print(f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
