#!/usr/bin/env bash
# The desktop front end under a virtual X server: screenshots of a fresh and of a fully built campus,
# by day and by night, each show a drawn campus (many colours, and detail in most parts of the
# screen, not one flat colour per region) under the top bar, and night is darker than day; popups opened
# by name are drawn at both window shapes.
# Skipped, with a message, where no X server can start.
set -u
campus="$1"
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

skip() {
    echo "SKIP: $1"
    exit 0
}

command -v python3 >/dev/null || skip "python3 is needed to read the PNG"
command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/bootstrap installs it)"

source "$(dirname "$0")/xvfb.sh"

# The software renderer: no GPU needed. The X and D-Bus client libraries keep a few allocations until
# exit, which the leak checker of sanitizer builds would report as ours.
shoot() {  # name, then the options
    local name="$1"
    shift
    SDL_RENDER_DRIVER=software ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
        "$campus" --screenshot "$work/$name.png" --data-dir "$work/data-$name" "$@" >"$work/out" 2>"$work/err"
    local rc=$?
    if grep -q "cannot open a window" "$work/err"; then
        skip "the X server did not accept a window: $(grep 'cannot open a window' "$work/err")"
    fi
    if [ "$rc" -ne 0 ]; then
        echo "FAIL: campus --screenshot ($name) exited $rc"
        tail -n 5 "$work/err" | sed 's/^/  | /'
        exit 1
    fi
    [ -s "$work/$name.png" ] || { echo "FAIL: no PNG written for $name"; exit 1; }
}
# The game starts at midnight: 10 hours later it is day, 2 hours later still night. The campus itself, past
# the tutorial (its overlay would dim it) and with the first day's login popup and event dialogs shut.
shoot fresh-day --hours 10 --tutorial skip --popup -
shoot fresh-night --hours 2 --tutorial skip --popup -
shoot built-day --built --hours 10 --popup -
shoot built-night --built --hours 2 --popup -

# The screens by their names, both ways up: one process per window shape takes the bare campus and
# then each popup alone over it.
popups="GuanLi DebugPanel NightToDay Schedule SevenLogin CardBag CardItemMessage ZhaoMuYuanGong Setting"
shoot screens-wide --hours 1 --tutorial skip --window 1280x720 --popup "${popups// /,}"
shoot screens-tall --hours 1 --tutorial skip --window 720x1280 --popup "${popups// /,}"

# A picture missing from the assets is drawn as the stand-in and named in the log once.
cp -r "$(dirname "$0")/../../assets" "$work/assets"
rm "$work/assets/art/items/bed.svg"
shoot missing-bed --assets "$work/assets" --built --zoom 40 --hours 10 --popup -
missing=$(grep -c "图片缺失: items/bed" "$work/err")
if [ "$missing" -ne 1 ]; then
    echo "FAIL: the missing bed picture was logged $missing times, wanted once"
    exit 1
fi

python3 - "$work" "$popups" <<'PY'
import os, struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    import struct, sys, zlib

    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, ihdr = 8, b"", None
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    w, h, depth, ctype = ihdr[:4]
    assert depth == 8 and ctype in (2, 6), f"unexpected PNG format {depth}/{ctype}"
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride if f else 0):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line

    def px(x, y):
        o = x * bpp
        return tuple(rows[y][o:o + 3])

    return w, h, bpp, rows

def check(name, path):
    w, h, bpp, rows = read_png(path)

    def px(x, y):
        o = x * bpp
        return tuple(rows[y][o:o + 3])

    fails = []
    if (w, h) != (1280, 720):
        fails.append(f"size {w}x{h}, wanted 1280x720")
    colors = {px(x, y) for y in range(0, h, 4) for x in range(0, w, 4)}
    if len(colors) < 64:
        fails.append(f"only {len(colors)} colours: the campus was not drawn")
    # Detail across the scene: most of its 8 x 4 regions hold more than a couple of colours.
    detailed = 0
    for ry in range(4):
        for rx in range(8):
            region = {px(x, y) for y in range(40 + ry * 170, 40 + (ry + 1) * 170, 5)
                      for x in range(rx * 160, (rx + 1) * 160, 5) if y < h}
            detailed += len(region) > 3
    if detailed < 12:
        fails.append(f"only {detailed} of 32 regions show any detail: flat colour blocks")
    # The top bar: one dark colour across the first rows, with text on it, and not the scene's colour.
    bar = [px(x, 4) for x in range(w)]
    bar_color = max(set(bar), key=bar.count)
    if bar.count(bar_color) < 0.9 * w or sum(bar_color) > 300:
        fails.append(f"no dark top bar in row 4 (commonest colour {bar_color})")
    text_row = {px(x, y) for y in range(10, 26) for x in range(0, w // 2)}
    if len(text_row) < 4:
        fails.append("the top bar shows no text")
    scene = [px(x, h // 2) for x in range(w)]
    if scene.count(bar_color) > 0.5 * w:
        fails.append("the scene has the bar's colour: no campus below the bar")
    light = sum(sum(px(x, y)) for y in range(40, h, 8) for x in range(0, w, 8)) / (3 * len(range(40, h, 8)) * len(range(0, w, 8)))
    for f in fails:
        print(f"FAIL ({name}):", f)
    if not fails:
        print(f"ok: {name} {w}x{h}, {len(colors)} colours, {detailed}/32 detailed regions, brightness {light:.0f}")
    return not fails, light

work = sys.argv[1]
ok, light = True, {}
for name in ("fresh-day", "fresh-night", "built-day", "built-night"):
    good, light[name] = check(name, os.path.join(work, name + ".png"))
    ok = ok and good
for campus in ("fresh", "built"):
    day, night = light[campus + "-day"], light[campus + "-night"]
    if not night < 0.85 * day:
        print(f"FAIL ({campus}): night (brightness {night:.0f}) is not darker than day ({day:.0f})")
        ok = False
# The stand-in's magenta shows where the beds stand; the shipped art has none of it.
def magenta(name):
    w, h, bpp, rows = read_png(os.path.join(work, name + ".png"))
    return sum(1 for y in range(h) for x in range(w)
               if tuple(rows[y][x * bpp:x * bpp + 3]) == (255, 0, 200))
stand_in, shipped = magenta("missing-bed"), magenta("built-day")
if stand_in < 20 or shipped:
    print(f"FAIL: stand-in pixels {stand_in} with a picture missing, {shipped} with all pictures there")
    ok = False
else:
    print(f"ok: a missing picture shows as the stand-in ({stand_in} pixels)")
# A popup is drawn: its middle holds many colours and differs from the bare campus there.
for shape, size in (("wide", "1280x720"), ("tall", "720x1280")):
    w0, h0, bpp0, bare = read_png(os.path.join(work, f"screens-{shape}.png"))
    for p in sys.argv[2].split():
        w, h, bpp, rows = read_png(os.path.join(work, f"screens-{shape}-{p}.png"))
        if f"{w}x{h}" != size:
            print(f"FAIL ({p} {size}): the window is {w}x{h}")
            ok = False
            continue
        box = [(x, y) for y in range(h // 2 - 200, h // 2 + 200, 4) for x in range(w // 2 - 300, w // 2 + 300, 4)]
        px = lambda r, b, x, y: tuple(r[y][x * b:x * b + 3])
        colours = {px(rows, bpp, x, y) for x, y in box}
        changed = sum(px(rows, bpp, x, y) != px(bare, bpp0, x, y) for x, y in box) / len(box)
        if len(colours) < 16 or changed < 0.5:
            print(f"FAIL ({p} {size}): {len(colours)} colours, {changed:.0%} unlike the bare campus")
            ok = False
        else:
            print(f"ok: {p} at {size}, {len(colours)} colours, {changed:.0%} unlike the bare campus")
# The login popup's shade darkens the campus all around its panel (700 x 640 in the middle), on every
# side alike, whatever the panel hides of what lies under it.
w, h, bpp, rows = read_png(os.path.join(work, "screens-wide-SevenLogin.png"))
w0, h0, bpp0, bare = read_png(os.path.join(work, "screens-wide.png"))
def brightness(r, b, xs, ys):
    return sum(sum(r[y][x * b:x * b + 3]) for y in ys for x in xs) / (len(xs) * len(ys))
sides = {"left of": (range(10, 280, 4), range(80, 700, 4)), "right of": (range(1000, 1270, 4), range(80, 700, 4)),
         "below": (range(300, 980, 4), range(686, 716, 2))}
for side, (xs, ys) in sides.items():
    ratio = brightness(rows, bpp, xs, ys) / max(1, brightness(bare, bpp0, xs, ys))
    if not 0.3 < ratio < 0.6:
        print(f"FAIL (SevenLogin): {side} the panel the shade leaves {ratio:.0%} of the campus's brightness")
        ok = False
    else:
        print(f"ok: SevenLogin's shade leaves {ratio:.0%} of the brightness {side} its panel")
sys.exit(0 if ok else 1)
PY
