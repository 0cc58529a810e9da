"""Reads the game's enumerations from game/foundation/Constant.h so the content tools use the same
ids as the code: ENUMS["ItemID"]["Chuang"] == 1001, NAMES["ItemID"][1001] == "Chuang"."""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONSTANT_H = ROOT / "game" / "foundation" / "Constant.h"

_MACRO = re.compile(r"#define\s+CONSTANT_(\w+)\(X\)((?:[^\n]*\\\n)*[^\n]*)")
_ENTRY = re.compile(r"X\((\w+),\s*(-?\d+)\)")
_ENUM = re.compile(r"CONSTANT_ENUM\((\w+),\s*CONSTANT_(\w+)\)")


def _load():
    text = CONSTANT_H.read_text(encoding="utf-8")
    lists = {m.group(1): m.group(2) for m in _MACRO.finditer(text)}
    enums = {}
    for m in _ENUM.finditer(text):
        body = lists.get(m.group(2), "")
        enums[m.group(1)] = {name: int(v) for name, v in _ENTRY.findall(body)}
    return enums


ENUMS = _load()
NAMES = {enum: {v: k for k, v in values.items()} for enum, values in ENUMS.items()}


def E(enum, name):
    return ENUMS[enum][name]
