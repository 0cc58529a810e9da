#!/usr/bin/env python3
"""Authoring helper: writes the eighteen tables under assets/Config/ and the campus scenes
assets/scenes/QingBei.json and ChuShi.json from the designer's data in content_data.py.

The JSON files are the product and are committed; this script only saves typing. Re-running it
overwrites them, so hand edits belong in content_data.py. The scenes keep their hand-made root nodes
("GameManager", "Spawner", ...) as they are in the file, except for the spawn spots, and get fresh
"PathManager", "Environment" and "NavAreas" trees (walkable floor and room walls).

    python3 tools/content/build_content.py            # write everything
    python3 tools/content/check_content.py            # then check references and the economy
"""
import json
import math
import pathlib
import sys

import content_data as D
from enums import E

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONFIG = ROOT / "assets" / "Config"
SCENES = ROOT / "assets" / "scenes"


# ---------------------------------------------------------------------------------------------
# JSON output: objects and arrays that fit on one line stay on one line.
# ---------------------------------------------------------------------------------------------
def dumps(value, indent=0, width=120):
    flat = json.dumps(value, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= width or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        inner = [pad + dumps(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(inner) + "\n" + " " * indent + "]"
    inner = [pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, indent + 2, width) for k, v in value.items()]
    return "{\n" + ",\n".join(inner) + "\n" + " " * indent + "}"


def write(path, value):
    path.write_text(dumps(value) + "\n", encoding="utf-8")


def num(x):
    """Whole numbers are written without a fraction."""
    return int(x) if float(x).is_integer() else round(x, 2)


# ---------------------------------------------------------------------------------------------
# Item level curves.
# ---------------------------------------------------------------------------------------------
def nice_cost(x):
    step = 5 if x < 100 else 10 if x < 1000 else 50 if x < 10000 else 100 if x < 100000 else 1000
    return max(step, int(round(x / step) * step))


def half(x):
    return math.floor(x * 2 + 0.5) / 2


def level_rows(it):
    n = it["maxLv"]
    rows = []
    for lv in range(1, n + 1):
        t = (lv - 1) / (n - 1) if n > 1 else 0.0
        p1, pn = it["price"]
        t1, tn = it["time"]
        rows.append({
            "level": lv,
            "valueIds": [p for p, _, _ in it["values"]],
            "values": [num(round(v1 + (vn - v1) * t)) for _, v1, vn in it["values"]],
            "cost": num(nice_cost(it["cost"] * it["growth"] ** (lv - 1))),
            "time": num(half(t1 + (tn - t1) * t)),
            "price": num(half(p1 + (pn - p1) * t)),
            "interactID": [],
        })
    return rows


def item_config():
    out = []
    for it in D.ITEMS:
        out.append({
            "id": it["id"],
            "name": it["name"],
            "des": it["des"],
            "icon": "Icon_" + it["key"],
            "fileName": it["key"] + "_",
            "points": [{"RoleId": role, "ActionName": str(action), "WorkingObj": "", "AfterObj": ""}
                       for role, action in it["points"]],
            "interactID": it["interact"],
            "datachangearray": level_rows(it),
        })
    return out


def room_config():
    out = []
    for r in D.ROOMS:
        kinds = []
        for key, _ in r["items"]:
            if D.I(key) not in kinds:
                kinds.append(D.I(key))
        out.append({"id": r["id"], "type": E("RoomType", D.ROOM_TYPE[r["key"]]), "name": r["name"],
                    "des1": r["des1"], "des2": r["des2"], "cost": r["cost"], "properties": r["props"],
                    "itemIDs": kinds})
    return out


def building_config():
    return [{"id": D.B(key), "name": name, "des1": des1, "des2": des2, "cost": cost,
             "roomIds": [D.RM(r) for r in rooms], "properties": props}
            for key, name, des1, des2, cost, rooms, props in D.BUILDINGS]


def schedule_config():
    out = []
    for map_key, rows in D.SCHEDULES.items():
        out.append({"id": E("MapID", map_key), "schedule": [
            {"id": i + 1, "name": name, "des": des, "impactRoomTypes": [E("RoomType", t) for t in types],
             "openCLoseTime": open_, "businessTime": business}
            for i, (_, name, des, types, open_, business) in enumerate(rows)]})
    # The schedule ids are TimeManager's ScheduleType values, in their declared order.
    order = ["XiShu", "BaoDao", "ShuiJiao", "ChiFan", "ShangKe", "GouWu", "KuaiDi", "YiSheng",
             "ZiYouHuoDong", "TiYuHuoDong", "TuShuGuan"]
    for rows in D.SCHEDULES.values():
        assert [r[0] for r in rows] == order, "schedule rows must follow the ScheduleType order"
    return out


def role_config():
    return [{"id": D.R(key), "isNeedZhaoMu": hired, "name": name, "des": des, "guYongCost": cost,
             "hourCost": wage, "targetBuildIds": [D.B(b) for b in builds], "targetItemIds": [D.I(i) for i in items]}
            for key, name, des, hired, cost, wage, builds, items in D.ROLES]


def map_config():
    return [{"id": E("MapID", key), "name": name, "des": des, "needStar": star, "unlockCost": cost}
            for key, name, des, star, cost in D.MAPS]


def task_config():
    out = []
    for n, (map_key, tasks) in enumerate(D.TASKS.items()):
        base = E("MapID", map_key) * 100
        out.append({"id": E("MapID", map_key), "tasks": [
            {"id": base + i + 1, "taskType": t, "des": des, "targetData": data, "awardType": award,
             "awardValue": value} for i, (t, des, data, award, value) in enumerate(tasks)]})
    return out


def guide_config():
    def step(s):
        if isinstance(s, str):
            return {"guideType": "Dialog", "data": [s, "0"]}
        kind, data = s
        return {"guideType": kind, "data": data}
    return [{"id": gid, "steps": [step(s) for s in steps]} for gid, steps in D.GUIDES]


def tips_config():
    return [{"id": tid, "tips": tips} for tid, tips in D.TIPS]


def event_config():
    out = []
    for key, r in D.ROUTINES.items():
        out.append({"roomId": D.RM(key), "roomGetType": r["roomGetType"], "isHaveIdle": r["isHaveIdle"],
                    "startTargetItemIds": [D.I(k) for k in r["start"]], "events": r["events"]})
    return out


def student_activities():
    return [{"roomType": E("RoomType", t), "priority": p, "targetProperties": props, "roomLimitType": limit}
            for t, p, props, limit in D.ACTIVITIES]


def card_config():
    return [{"id": cid, "type": rarity, "name": name, "des": des, "attributeIcon": icon, "attributeBase": base,
             "attributeAdd": add, "chipFactor": chip, "probWeight": weight, "attributeType": attr,
             "targetData": target}
            for cid, rarity, name, des, icon, base, add, chip, weight, attr, target in D.CARDS]


def card_box_config():
    return [{"id": bid, "type": t, "name": name, "costType": ct, "costCount": cc, "costAdCount": ad,
             "totalCount": total, "xiYouCount": rare, "shiShiCount": epic, "time": time, "odds": odds}
            for bid, t, name, ct, cc, ad, total, rare, epic, time, odds in D.CARD_BOXES]


def seven_login_config():
    return [{"id": day, "rewardType": t, "rewardId": ids, "count": count} for day, t, ids, count in D.SEVEN_LOGIN]


def good_special_config():
    return [{"id": gid, "buildingIds": [D.B(b) for b in builds], "normal": n, "success": s, "fail": f}
            for gid, builds, n, s, f in D.GOOD_EVENTS]


def bad_special_config():
    return [{"id": bid, "roleID": D.STUDENT, "roleCount": count, "buildingId": D.B(build), "roleActions": actions,
             "normal": n, "success": s, "fail": f}
            for bid, build, count, actions, n, s, f in D.BAD_EVENTS]


def action_config():
    def sound(aid):
        return D.ACTION_SOUNDS.get(aid, ("", 0))
    return [{"id": aid, "aniName": ani, "aniLoop": loop, "sound": sound(aid)[0], "soundPos": sound(aid)[1],
             "effect": "", "effectPos": 0}
            for aid, ani, loop in D.ACTIONS]


def mesh_config():
    return [{"id": it["id"], "markName": it["key"], "names": [f"{it['key']}_{lv}" for lv in range(1, it["maxLv"] + 1)]}
            for it in D.ITEMS]


TABLES = {
    "actionConfig": action_config,
    "meshConfig": mesh_config,
    "roomConfig": room_config,
    "itemConfig": item_config,
    "buildingConfig": building_config,
    "schedule": schedule_config,
    "roleConfig": role_config,
    "mapConfig": map_config,
    "taskConfig": task_config,
    "guideConfig": guide_config,
    "tipsConfig": tips_config,
    "eventConfig": event_config,
    "studentActivities": student_activities,
    "cardConfig": card_config,
    "cardBoxConfig": card_box_config,
    "sevenLoginConfig": seven_login_config,
    "goodSpecialConfig": good_special_config,
    "badSpecialConfig": bad_special_config,
}


# ---------------------------------------------------------------------------------------------
# Scenes.
# ---------------------------------------------------------------------------------------------
def r2(v):
    return [round(c, 2) + 0.0 for c in v]


def node(name, pos=None, comps=None, children=None, active=None, mesh=None, rot=None):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    if pos is not None and any(abs(c) > 1e-9 for c in pos):
        n["position"] = r2(pos)
    if rot is not None and any(rot):
        n["rotation"] = rot
    if mesh is not None:
        n["mesh"] = {"center": r2(mesh[0]), "size": r2(mesh[1])}
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


# Footprints (width along x, depth along z, height) of the item models.
SIZES = {
    "Chuang": (2.2, 1.2, 1.8), "DianNao": (1.2, 0.8, 1.0), "MaTong": (0.6, 0.8, 0.8), "LinYu": (1.0, 1.0, 2.2),
    "ShuiFangLongTou": (1.6, 0.6, 1.0), "XiYiJi": (0.9, 0.9, 1.0), "ZhuoZi": (1.6, 1.6, 0.8),
    "DaCanTai": (2.4, 1.0, 1.0), "DengJiChu": (2.0, 1.0, 1.0), "ShouYinTai": (1.6, 0.8, 1.0),
    "GuiTai": (2.0, 0.8, 1.0), "WenZhenTai": (1.6, 0.8, 1.0), "QianTai": (2.0, 1.0, 1.0),
    "HuoJia_XMB": (2.0, 0.6, 1.8), "ShuiGuoTan": (1.6, 1.0, 1.0), "HuoJia_KDZ": (2.0, 0.6, 1.8),
    "BingChuang": (1.0, 2.0, 0.8), "YiZi": (1.6, 0.6, 0.9), "GongWei": (1.4, 0.8, 1.0),
    "LanQiuChang": (9.0, 6.0, 0.1), "PaoBu": (0.8, 1.8, 1.4), "JuZhong": (1.6, 1.2, 1.6),
    "LiLiangXunLian": (1.4, 1.6, 1.8), "ShuJia": (2.0, 0.5, 2.0), "ShuZhuo": (2.4, 1.2, 0.8),
    "DianNaoZhuo": (1.6, 0.8, 0.9), "XiaoBianChi": (0.6, 0.4, 1.0), "MaTong_Nan": (0.9, 1.2, 1.2),
    "MaTong_Nv": (0.9, 1.2, 1.2), "XiShouChi_JXL": (1.4, 0.6, 1.0), "XiShouChi_ST": (1.4, 0.6, 1.0),
    "XiShouChi_SS": (1.0, 0.6, 1.0), "RanQi": (1.2, 0.8, 1.0), "KaoXiang": (1.2, 0.8, 1.0),
    "YouZhaGuo": (1.2, 0.8, 1.0), "BingGui": (1.2, 0.8, 1.0), "LengQiGui": (1.0, 0.8, 2.0),
    "LengCangGui": (1.0, 0.8, 2.0),
}


def size_of(key):
    if key in SIZES:
        return SIZES[key]
    if key.startswith("KeZhuo"):
        return (1.6, 0.8, 0.8)
    if key.startswith("JiangTai"):
        return (1.6, 0.8, 1.1)
    return (0.6, 0.6, 1.0)


def queue_nodes(points):
    return node("Queue", children=[node(f"P{i}", p) for i, p in enumerate(points)])


def item_node(key, idx, pos, queue):
    it = D.ITEM_BY_KEY[key]
    w, d, h = size_of(key)
    # The model shows the shared "Default" material: the night tint reaches it, and the level-up
    # preview makes it blink or turns it into the green ghost.
    children = [node(it["key"] + "_1", mesh=((0, h / 2, 0), (w, h, d)),
                     comps=[{"type": "MeshRenderer", "material": "Default"}])]
    students = [p for p in it["points"] if p[0] in (D.EVERYONE, D.STUDENT)]
    k_student = 0
    for k, (role, _) in enumerate(it["points"]):
        if role in (D.EVERYONE, D.STUDENT):
            n = len(students)
            if key == "ZhuoZi":  # four seats round the table
                off = [(-0.5, -1.1), (0.5, -1.1), (-0.5, 1.1), (0.5, 1.1)][k_student]
                act, walk, rot = (off[0], 0, off[1]), (0, 0, -1.0), [0, 0 if off[1] < 0 else 180, 0]
            elif key == "LanQiuChang":  # players spread over the court
                act = ((k_student % 3 - 1) * 3.0, 0, (k_student // 3 - 0.5) * 3.0)
                # the court is cut out of the floor graph: players walk up to its front edge
                walk, rot = (0, 0, -(act[2] + d / 2 + 0.8)), [0, 0, 0]
            else:
                x = (k_student - (n - 1) / 2) * (w / max(n, 1))
                act, walk, rot = (x, 0, -d / 2 - 0.3), (0, 0, -0.8), [0, 0, 0]
            k_student += 1
        else:  # staff stand behind the item, facing the customer
            act, walk, rot = (0, 0, d / 2 + 0.4), (0, 0, -0.6), [0, 180, 0]
        children.append(node(f"Point_{k}", act, rot=rot,
                             comps=[{"type": "ItemPoint", "roleId": role, "walkPoint": "walk", "actPoint": "act"}],
                             children=[node("walk", walk), node("act")]))
    comp = {"type": "Item", "id": it["id"]}
    if queue:  # a counter: customers queue in front of it
        children.append(queue_nodes(queue))
        comp["queuePoints"] = [f"Queue/P{i}" for i in range(len(queue))]
    return node(f"Item{idx}_{key}", pos, comps=[comp], children=children)


# Free floor between the back wall and the back row of items (where staff stand).
BACK_GAP = 1.4
# Wall thickness, doorway width, and how far the door spots stand off the front wall.
WALL, DOORWAY, DOOR_SPOT = 0.2, 1.4, 0.7


def door_x(W):
    return -W / 2 + 1.2


def layout_room(rkey):
    """Item positions in room coordinates; the door is on the front (-z) side."""
    r = D.ROOM_BY_KEY[rkey]
    W, Dp = r["size"]
    counters, staff_only, student, decor = [], [], [], []
    seq = []
    for key, count in r["items"]:
        for _ in range(count):
            seq.append(key)
    for i, key in enumerate(seq):
        it = D.ITEM_BY_KEY[key]
        roles = {p[0] for p in it["points"]}
        has_student = bool(roles & {D.EVERYONE, D.STUDENT})
        has_staff = bool(roles - {D.EVERYONE, D.STUDENT})
        group = counters if has_student and has_staff else staff_only if has_staff else student if has_student else decor
        group.append(i)
    pos = [None] * len(seq)
    lane = 3.5 if counters else 0.0  # a free lane on the left for the counter queue
    # back row: counters in the lane, then the staff-only items
    x = -W / 2 + 1.8
    for i in counters:
        pos[i] = (x, 0, Dp / 2 - BACK_GAP - 1.0)
    x, z = -W / 2 + lane + 1.0, Dp / 2 - BACK_GAP - 0.8
    for i in staff_only:
        w, d, _ = size_of(seq[i])
        if x + w > W / 2 - 0.6:
            x, z = -W / 2 + lane + 1.0, z - d - 2.2
        pos[i] = (x + w / 2, 0, z - d / 2)
        x += w + 0.6
    # the counter's queue runs down the lane to the front wall, then turns into the room
    queues = {}
    for i in counters:
        w, d, _ = size_of(seq[i])
        cx, _, cz = pos[i]
        z0, zf = -d / 2 - 1.2, -Dp / 2 + 0.8 - cz
        queues[i] = [(0, 0, z0), (0, 0, zf), (3.5, 0, zf)]
    # middle: the students' items in rows
    front = -Dp / 2 + (3.5 if r["queue"] else 2.2)
    top = Dp / 2 - (BACK_GAP + 2.4 if staff_only or counters else 1.0)
    x0, x1 = -W / 2 + lane + 0.8, W / 2 - 0.8
    x, z, row_d, overflow = x0, top, 0.0, False
    for i in student:
        w, d, _ = size_of(seq[i])
        gap = 1.4 if seq[i] == "ZhuoZi" else 0.6
        if x + w > x1 and x > x0:
            x, z, row_d = x0, z - row_d - 1.8, 0.0
        seats = 1.2 if seq[i] == "ZhuoZi" else 0.0  # chairs on both sides of a table
        pos[i] = (x + w / 2, 0, z - seats - d / 2)
        x += w + gap
        row_d = max(row_d, d + 2 * seats)
        if z - d < front:
            overflow = True
    # decor along the side walls
    for n, i in enumerate(decor):
        side = -1 if n % 2 == 0 else 1
        zz = Dp / 2 - 1.0 - (n // 2) * 1.4
        pos[i] = (side * (W / 2 - 0.4), 0, zz)
    if overflow:
        print(f"warning: items of {rkey} reach the front of the room ({z - row_d:.1f} < {front:.1f})",
              file=sys.stderr)
    return seq, pos, queues


def room_node(rkey, index, pos):
    r = D.ROOM_BY_KEY[rkey]
    W, Dp = r["size"]
    seq, positions, queues = layout_room(rkey)
    items = [item_node(key, n, p, queues.get(n)) for n, (key, p) in enumerate(zip(seq, positions))]
    children = [
        node("交互区域", children=[node("inRoomGround", mesh=((0, 0, 0), (W, 0.1, Dp)),
                                     children=[node("+HAO", (0, 0.2, 0), active=False)])]),
        node("Tips_01", (0, 4.0, 0), active=False),
        node("环境", mesh=((0, 1.5, 0), (W, 3.0, Dp)),
             children=[node("door", (door_x(W), 0, -Dp / 2), mesh=((0, 1.1, 0), (DOORWAY, 2.2, WALL)))]),
        # in-spot on the campus side of the doorway, out-spot on the room side
        node("Door_In", (door_x(W), 0, -Dp / 2 - DOOR_SPOT)),
        node("Door_Out", (door_x(W), 0, -Dp / 2 + DOOR_SPOT)),
    ]
    comp = {"type": "Room", "id": r["id"], "index": index, "inPoints": ["Door_In"], "outPoints": ["Door_Out"]}
    if r["queue"]:
        pts = [(0, 0, -Dp / 2 + 1.0), (W / 2 - 1.0, 0, -Dp / 2 + 1.0), (W / 2 - 1.0, 0, -Dp / 2 + 3.0)]
        children.append(queue_nodes(pts))
        comp["queuePoints"] = [f"Queue/P{i}" for i in range(len(pts))]
    return node(f"Room{index}_{rkey}", pos, comps=[comp], children=children + items)


COLS = {"Dormitory": 4, "Teaching": 3, "PengRen": 4, "Canteen": 2}


def building_node(bkey, index, rooms, origin):
    cols = min(COLS.get(bkey, 1), len(rooms))
    rows = math.ceil(len(rooms) / cols)
    cell_w = max(D.ROOM_BY_KEY[r]["size"][0] for r in rooms) + 1.0
    cell_d = max(D.ROOM_BY_KEY[r]["size"][1] for r in rooms) + 3.0
    W, Dp = cols * cell_w, rows * cell_d
    room_nodes, places = [], []
    for i, rkey in enumerate(rooms):
        c, rw = i % cols, i // cols
        rpos = (-W / 2 + (c + 0.5) * cell_w, 0, -Dp / 2 + (rw + 0.5) * cell_d + 0.5)
        room_nodes.append(room_node(rkey, i, rpos))
        places.append((tuple(o + p for o, p in zip(origin, rpos)), D.ROOM_BY_KEY[rkey]["size"]))
    front = -Dp / 2 - 2.0
    children = [
        node("交互区域", children=[node("outRoomGround", mesh=((0, 0, 0), (W, 0.1, Dp)))]),
        node("Tips_01", (0, 6.0, 0), active=False),
        node("SEPoints", children=[
            node("Good", children=[node("Show", (0, 0, front)), node("Point_0", (-3, 0, front)),
                                   node("Point_1", (3, 0, front)), node("Point_2", (0, 0, front - 1.5))]),
            node("Bad", children=[node("Point_0", (W / 2 + 1.5, 0, -2)), node("Point_1", (W / 2 + 1.5, 0, 2)),
                                  node("Point_2", (-W / 2 - 1.5, 0, 0))]),
        ]),
        node("FXBUFF1", (0, 3, 0), active=False),
        node("FXBUFF2", (0, 3, 0), active=False),
        node("FXBUFF3", (0, 3, 0), active=False),
    ]
    n = node(f"{bkey}_{index}", origin, comps=[{"type": "Building", "id": D.B(bkey), "index": index}],
             children=children + room_nodes)
    return n, places


def footprint(bkey, rooms):
    cols = min(COLS.get(bkey, 1), len(rooms))
    rows = math.ceil(len(rooms) / cols)
    return (cols * (max(D.ROOM_BY_KEY[r]["size"][0] for r in rooms) + 1.0),
            rows * (max(D.ROOM_BY_KEY[r]["size"][1] for r in rooms) + 3.0))


def environment(map_key):
    plan = D.CAMPUSES[map_key]
    gap_x, gap_z = 6.0, 8.0
    rows = sorted({row for _, _, row in plan})
    z = 0.0
    counts = {}
    placed = {}
    for row in rows:
        members = [(i, b) for i, b in enumerate(plan) if b[2] == row]
        sizes = [footprint(b[0], b[1]) for _, b in members]
        total = sum(s[0] for s in sizes) + gap_x * (len(sizes) - 1)
        depth = max(s[1] for s in sizes)
        x = -total / 2
        for (i, _), (w, d) in zip(members, sizes):
            placed[i] = (x + w / 2, 0, z + depth / 2)
            x += w + gap_x
        z += depth + gap_z
    nodes, walls = [], []
    for i, (bkey, rooms, _) in enumerate(plan):  # scene order: plan order, index per kind
        idx = counts.get(bkey, 0)
        counts[bkey] = idx + 1
        n, places = building_node(bkey, idx, rooms, placed[i])
        nodes.append(n)
        for k, (rpos, size) in enumerate(places):
            walls += room_walls(f"{n['name']}_{k}", rpos, size)
    # the campus floor: every plot plus the road in front of the gate out to the spawn spots
    half_w = max(abs(placed[i][0]) + footprint(b[0], b[1])[0] / 2 for i, b in enumerate(plan)) + 4.0
    far = z + 2.0
    floor = node("Campus", ((0, 0, (far + ROAD_Z) / 2)),
                 comps=[{"type": "WalkableArea", "size": r2((2 * half_w, far - ROAD_Z))}])
    return node("Environment", children=nodes), node("NavAreas", children=[floor] + walls)


# How far in front of the campus the road reaches: the spawn spots stand on it.
ROAD_Z = -15.0
GATE_SPOT = (0, 0, -4.0)
SPAWN_SPOTS = [(-3, 0, -12), (3, 0, -12)]


def room_walls(name, pos, size):
    """Blocking strips along the inside of a room's four walls, with the doorway left open."""
    cx, _, cz = pos
    W, Dp = size
    x0, x1, z0, z1 = cx - W / 2, cx + W / 2, cz - Dp / 2, cz + Dp / 2
    gx = cx + door_x(W)
    g0, g1 = gx - DOORWAY / 2, gx + DOORWAY / 2
    strips = [
        ("Back", ((x0 + x1) / 2, z1 - WALL / 2), (W, WALL)),
        ("Left", (x0 + WALL / 2, (z0 + z1) / 2), (WALL, Dp)),
        ("Right", (x1 - WALL / 2, (z0 + z1) / 2), (WALL, Dp)),
        ("FrontL", ((x0 + g0) / 2, z0 + WALL / 2), (g0 - x0, WALL)),
        ("FrontR", ((g1 + x1) / 2, z0 + WALL / 2), (x1 - g1, WALL)),
    ]
    return [node(f"Wall_{name}_{side}", (x, 0, z), comps=[{"type": "WalkableArea", "size": r2(sz), "blocked": True}])
            for side, (x, z), sz in strips if sz[0] > 0 and sz[1] > 0]


GENERATED_ROOTS = ("PathManager", "Environment", "NavAreas")


def write_scene(map_key):
    path = SCENES / f"{map_key}.json"
    old = json.loads(path.read_text(encoding="utf-8"))
    # root nodes authored by hand (managers, camera, ...) stay as they are; the generated ones are replaced
    keep = [n for n in old["nodes"] if n.get("name") not in GENERATED_ROOTS]
    for n in keep:
        if n["name"] == "Spawner":
            # characters come in through the gate and leave the school towards these spots
            n["children"] = [c for c in n.get("children", []) if c.get("name") != "Points"]
            n["children"].append(node("Points", children=[node(f"Point_{i}", p) for i, p in enumerate(SPAWN_SPOTS)]))
    env, areas = environment(map_key)
    # the camera may pan over the whole campus floor
    floor = areas["children"][0]
    fx, fz = floor["components"][0]["size"]
    for n in keep:
        for c in n.get("components", []):
            if c.get("type") == "CameraCtrl" and "bounds" in c:
                c["bounds"] = {"center": [0, 0, floor["position"][2]], "size": [fx, 0, fz]}
    paths = node("PathManager", comps=[{"type": "PathManager", "Gate": "PathManager/Gate", "areas": "NavAreas"}],
                 children=[node("Gate", GATE_SPOT)])
    write(path, {"nodes": keep + [paths, env, areas]})


def main():
    for name, fn in TABLES.items():
        write(CONFIG / f"{name}.json", fn())
    for map_key in D.CAMPUSES:
        write_scene(map_key)
    print(f"wrote {len(TABLES)} tables and {len(D.CAMPUSES)} scenes")


if __name__ == "__main__":
    main()
