#!/usr/bin/env python3
"""Writes the level-play content under Resources/: the tile table, the level maps with their
tileset picture, the skeletons and their index, the sound table with its WAV files, and the
background strips. Everything is generated so that a level or a skeleton can be changed in one
place; run it from the repository root and commit what it writes.

    scripts/make_level_content.py
"""
import json
import math
import os
import struct
import zlib

import ui_kit

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources")
TILE = 32


def out(path):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    return full


def write_text(path, text):
    with open(out(path), "w", newline="\n") as f:
        f.write(text)


# --- pictures -----------------------------------------------------------------------------------

def png(width, height, pixel):
    """A PNG; pixel(x, y) gives (r, g, b), or None where the picture is see-through (the
    picture then has an alpha channel)."""
    grid = [[pixel(x, y) for x in range(width)] for y in range(height)]
    alpha = any(p is None for row in grid for p in row)
    rows = bytearray()
    for row in grid:
        rows.append(0)
        for p in row:
            if alpha:
                rows.extend((0, 0, 0, 0) if p is None else tuple(p) + (255,))
            else:
                rows.extend(p)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
            chunk(b"IEND", b""))


def write_png(path, width, height, pixel):
    with open(out(path), "wb") as f:
        f.write(png(width, height, pixel))


def solid(colour):
    return lambda x, y: colour


# --- sounds -------------------------------------------------------------------------------------

def wav(seconds, frequency):
    """8-bit mono 8 kHz: a soft square tone, or silence for frequency 0."""
    rate = 8000
    count = int(rate * seconds)
    samples = bytearray()
    for i in range(count):
        if frequency == 0:
            samples.append(128)
        else:
            samples.append(128 + (24 if math.sin(2 * math.pi * frequency * i / rate) >= 0 else -24))
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    data = b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(samples)) + bytes(samples)
    return b"RIFF" + struct.pack("<I", 4 + len(data)) + b"WAVE" + data


EFFECTS = ["click", "attack", "buy_success", "checkpoint", "coin_collect", "eat_item", "failed", "fall",
           "gameover", "go", "ready", "sounds_pay_coin", "success", "win", "win_boy",
           "map_1stars", "map_2stars", "map_3stars", "ene_dead_jump", "ene_dead_slice"]
EFFECTS += ["jump_%d" % k for k in range(1, 8)] + ["land_%d" % k for k in range(1, 8)]
MUSIC = ["bg_music_menu", "music_level_1", "music_level_2", "music_level_3"]


def write_sounds():
    table = {}
    for i, name in enumerate(EFFECTS):
        path = "sound/%s.wav" % name
        with open(out(path), "wb") as f:
            f.write(wav(0.15, 300 + 40 * i))
        table[name] = path
    for name in MUSIC:
        path = "sound/%s.wav" % name
        with open(out(path), "wb") as f:
            f.write(wav(2.0, 0))
        table[name] = path
    write_text("sound.json", json.dumps(table, indent=1, sort_keys=True) + "\n")


# --- skeletons ----------------------------------------------------------------------------------

def skeleton(width, height, animations, skins=(), events=None):
    """A skeleton with one bone and one box slot. animations: name -> (duration, [(time, event)])."""
    box = {"body": {"body": {"x": 0, "y": height / 2, "width": width, "height": height}}}
    skin_list = [{"name": "default", "attachments": box}]
    for s in skins:
        skin_list.append({"name": s, "attachments": box})
    anims = {}
    for name, (duration, keys) in animations.items():
        anim = {"bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": duration, "x": 0, "y": 0}]}}}
        if keys:
            anim["events"] = [{"time": t, "name": e} for t, e in keys]
        anims[name] = anim
    return {
        "skeleton": {"spine": "3.8.99", "width": width, "height": height},
        "bones": [{"name": "root"}],
        "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
        "skins": skin_list,
        "events": {e: {} for e in (events or [])},
        "animations": anims,
    }


def loops(*names, seconds=0.6):
    return {n: (seconds, []) for n in names}


SKELETONS = {
    "ene1": skeleton(40, 95, dict(loops("walk", "idle"), dead_jump=(0.6, []), dead=(0.6, []))),
    "ene2": skeleton(60, 70, dict(loops("walk", "idle"), dead_jump=(0.6, []), dead=(0.6, []))),
    "ene_fly": skeleton(110, 50, dict(loops("fly", "idle"), dead_jump=(0.6, []), dead=(0.6, []))),
    "tien": skeleton(32, 32, dict(loops("show"), blink=(0.3, []))),
    "bao_cake": skeleton(64, 64, dict(loops("show", "whatever"), blink=(0.5, []))),
    "item_tail": skeleton(32, 32, dict(loops("show"), blink=(0.3, []))),
    "item_sword": skeleton(32, 32, dict(loops("show"), blink=(0.3, []))),
    "item_cloud": skeleton(32, 32, dict(loops("show"), blink=(0.3, []))),
    "brick": skeleton(76, 76, {"normal": (0.3, []), "transform": (0.3, []), "explose": (0.4, []),
                               "blink": (0.2, [])}),
    "transform": skeleton(120, 120, {"transform": (0.6, [])}),
    "gate": skeleton(40, 200, loops("show")),
    "flag": skeleton(40, 120, {"below": (0.6, []), "drag": (0.5, []), "above": (0.6, [])}),
    "tree": skeleton(96, 160, loops("show", seconds=2.0)),
    "bush": skeleton(96, 64, loops("show", seconds=2.0)),
}


# --- rigged skeletons ---------------------------------------------------------------------------
# The hero and the ready sign are made of several parts on their own bones, and their
# animations key bones (rotate, translate, scale, shear) and slots (attachment, colour), so the
# hero visibly runs, jumps and swings, and the sign reads "Ready", then "Go", and leaves nothing
# behind. Each part is a region of the skeleton's one atlas page.

def keys(*rows):
    """Timeline keys from (time, {values}) rows."""
    return [dict({"time": t}, **values) for t, values in rows]


def rotate(*pairs):
    return {"rotate": keys(*[(t, {"angle": a}) for t, a in pairs])}


def translate(*rows):
    return {"translate": keys(*[(t, {"x": x, "y": y}) for t, x, y in rows])}


def scale(*rows):
    """Rows (time, x, y) or (time, x, y, curve towards the next key)."""
    out = []
    for row in rows:
        key = {"time": row[0], "x": row[1], "y": row[2]}
        if len(row) > 3:
            key["curve"] = row[3]
        out.append(key)
    return {"scale": out}


def shear(*rows):
    return {"shear": keys(*[(t, {"x": x, "y": y}) for t, x, y in rows])}


def attachment(*pairs):
    return {"attachment": [{"time": t, "name": n} for t, n in pairs]}


def colour(*pairs):
    return {"color": [{"time": t, "color": c} for t, c in pairs]}


def merge(*parts):
    out = {}
    for part in parts:
        out.update(part)
    return out


def animation(duration, bones=None, slots=None, events=()):
    """One animation; its latest key must be at `duration`, the length the game times by."""
    anim = {}
    if bones:
        anim["bones"] = bones
    if slots:
        anim["slots"] = slots
    if events:
        anim["events"] = [{"time": t, "name": e} for t, e in events]
    latest = max([k["time"] for tl in (bones or {}).values() for ks in tl.values() for k in ks] +
                 [k["time"] for tl in (slots or {}).values() for ks in tl.values() for k in ks] +
                 [t for t, _ in events])
    assert abs(latest - duration) < 1e-9, "an animation lasts as long as its latest key"
    return anim


def rig(width, height, bones, slots, attachments, animations, skins=None, events=()):
    """A skeleton of several parts. attachments: slot -> (region, x, y, width, height[, rotation])
    in the default skin; skins: name -> the same for the slots that only that skin shows."""
    def placed(entry):
        region, x, y, w, h = entry[:5]
        a = {"x": x, "y": y, "width": w, "height": h}
        if len(entry) > 5:
            a["rotation"] = entry[5]
        return {region: a}
    skin_list = [{"name": "default", "attachments": {s: placed(a) for s, a in attachments.items()}}]
    for name, extra in (skins or {}).items():
        skin_list.append({"name": name, "attachments": {s: placed(a) for s, a in extra.items()}})
    return {
        "skeleton": {"spine": "3.8.99", "width": width, "height": height},
        "bones": bones,
        "slots": slots,
        "skins": skin_list,
        "events": {e: {} for e in events},
        "animations": animations,
    }


def write_rig(name, data, regions):
    """The skeleton's JSON, and its regions (name -> (width, height, pixel)) side by side on one
    atlas page."""
    write_text("spine/%s.json" % name, json.dumps(data, indent=1) + "\n")
    gap = 2
    places, x = [], 0
    for region, (w, h, pixel) in regions.items():
        places.append((region, x, w, h, pixel))
        x += w + gap
    page_w, page_h = x - gap, max(h for _, _, _, h, _ in places)
    atlas = "\n%s.png\nsize: %d,%d\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n" % (
        name, page_w, page_h)
    for region, rx, w, h, _ in places:
        atlas += ("%s\n  rotate: false\n  xy: %d, 0\n  size: %d, %d\n  orig: %d, %d\n  offset: 0, 0\n"
                  "  index: -1\n" % (region, rx, w, h, w, h))
    write_text("spine/%s.atlas" % name, atlas)

    def page(px, py):
        for _, rx, w, h, pixel in places:
            if rx <= px < rx + w:
                return pixel(px - rx, py) if py < h else None
        return None
    write_png("spine/%s.png" % name, page_w, page_h, page)


def ellipse_at(u, v, cx, cy, rx, ry):
    return ((u - cx) / rx) ** 2 + ((v - cy) / ry) ** 2 <= 1


def part(w, h, inside, fill, outline=(20, 30, 80), border=2):
    """A picture of `w` x `h` showing the shape inside(u, v) in `fill` with an outline."""
    def pixel(x, y):
        if not inside((x + 0.5) / w, (y + 0.5) / h):
            return None
        near_edge = any(not inside((x + 0.5 + dx) / w, (y + 0.5 + dy) / h) or
                        not (0 <= x + dx < w and 0 <= y + dy < h)
                        for dx, dy in ((border, 0), (-border, 0), (0, border), (0, -border)))
        return outline if near_edge else fill(x, y) if callable(fill) else fill
    return (w, h, pixel)


def box(u, v):
    return True


def hero_head(x, y):
    if (x - 28) ** 2 + (y - 14) ** 2 <= 9:  # the eye, on the side the hero faces
        return (30, 30, 40)
    return (250, 200, 160)


HERO_REGIONS = {
    "legs": part(40, 50, lambda u, v: abs(u - 0.3) < 0.16 or abs(u - 0.7) < 0.16, (30, 60, 170)),
    "torso": part(40, 56, box, lambda x, y: (40, 90, 220) if y > 8 else (60, 110, 235)),
    "head": part(40, 34, lambda u, v: ellipse_at(u, v, 0.5, 0.5, 0.48, 0.48), hero_head),
    "blade": part(64, 12, lambda u, v: u < 0.2 or abs(v - 0.5) < 0.4 * (1 - u * u),
                  lambda x, y: (120, 80, 40) if x < 13 else (225, 230, 240)),
    "tail": part(30, 16, lambda u, v: ellipse_at(u, v, 0.5, 0.5, 0.48, 0.45), (240, 150, 40)),
    "sheath": part(12, 40, box, lambda x, y: (200, 200, 210) if y < 8 else (120, 80, 40)),
}

# The hero stands on its origin, 40 x 140: legs 0..50 under the hip, the torso 50..106, the head
# 106..140; the blade hangs on the arm at the shoulder and shows only while it swings.
HERO = rig(
    40, 140,
    bones=[{"name": "root"},
           {"name": "hip", "parent": "root", "y": 50},
           {"name": "legs", "parent": "hip"},
           {"name": "torso", "parent": "hip"},
           {"name": "head", "parent": "torso", "y": 56},
           {"name": "arm", "parent": "torso", "x": 6, "y": 40}],
    slots=[{"name": "tail", "bone": "hip", "attachment": "tail"},
           {"name": "legs", "bone": "legs", "attachment": "legs"},
           {"name": "sheath", "bone": "torso", "attachment": "sheath"},
           {"name": "torso", "bone": "torso", "attachment": "torso"},
           {"name": "head", "bone": "head", "attachment": "head"},
           {"name": "blade", "bone": "arm"}],
    attachments={"legs": ("legs", 0, -25, 40, 50), "torso": ("torso", 0, 28, 40, 56),
                 "head": ("head", 0, 17, 40, 34), "blade": ("blade", 30, 0, 64, 12)},
    skins={"average": {},
           "tail": {"tail": ("tail", -24, 6, 30, 16, -20)},
           "sword": {"sheath": ("sheath", -16, 30, 12, 40, 25)},
           "tail_sword": {"tail": ("tail", -24, 6, 30, 16, -20),
                          "sheath": ("sheath", -16, 30, 12, 40, 25)}},
    events=["damge", "win", "music"],
    animations={
        "sleep": animation(1.0, bones={
            "torso": merge(rotate((0, -10), (1.0, -10)), scale((0, 1, 0.94), (0.5, 1, 0.98), (1.0, 1, 0.94))),
            "head": rotate((0, -25), (0.5, -28), (1.0, -25))}),
        "wakeup": animation(1.0, bones={
            "torso": merge(rotate((0, -10), (0.6, 4), (1.0, 0)), scale((0, 1, 0.94), (0.5, 1, 1.08), (1.0, 1, 1))),
            "head": rotate((0, -25), (0.6, 8), (1.0, 0))}),
        "idle": animation(1.0, bones={
            "torso": scale((0, 1, 1), (0.5, 1.03, 0.97), (1.0, 1, 1)),
            "head": translate((0, 0, 0), (0.5, 0, -2), (1.0, 0, 0))}),
        "idle2": animation(1.2, bones={
            "head": rotate((0, 0), (0.3, 15), (0.6, 0), (0.9, -15), (1.2, 0))}),
        "move": animation(0.5, bones={
            "legs": shear((0, 0, 25), (0.25, 0, -25), (0.5, 0, 25)),
            "hip": translate((0, 0, 0), (0.125, 0, 6), (0.25, 0, 0), (0.375, 0, 6), (0.5, 0, 0)),
            "torso": rotate((0, -10), (0.125, -13), (0.25, -10), (0.375, -13), (0.5, -10)),
            "head": rotate((0, 6), (0.5, 6))}),
        "jump": animation(0.4, bones={
            "legs": merge(scale((0, 1, 0.72), (0.2, 1, 0.68), (0.4, 1, 0.72)), shear((0, 0, -30), (0.4, 0, -30))),
            "torso": merge(rotate((0, -15), (0.4, -15)), scale((0, 0.94, 1.08), (0.4, 0.94, 1.08))),
            "head": rotate((0, 10), (0.4, 10))}),
        "jump2": animation(0.4, bones={
            "hip": rotate((0, 0), (0.1, -90), (0.2, -180), (0.3, -270), (0.4, -360)),
            "legs": scale((0, 1, 0.7), (0.4, 1, 0.7))}),
        "fall": animation(0.4, bones={
            "legs": shear((0, 0, 12), (0.2, 0, 20), (0.4, 0, 12)),
            "torso": rotate((0, 6), (0.4, 6)),
            "head": rotate((0, 12), (0.4, 12))}),
        "drive": animation(0.6, bones={
            "hip": translate((0, 0, 0), (0.3, 0, 6), (0.6, 0, 0)),
            "torso": rotate((0, -5), (0.3, 0), (0.6, -5)),
            "legs": scale((0, 1, 0.8), (0.6, 1, 0.8))}),
        "slide": animation(0.5, bones={
            "torso": rotate((0, -50), (0.5, -50)),
            "hip": translate((0, 0, -15), (0.5, 0, -15))}),
        "dead": animation(1.0, bones={
            "hip": merge(rotate((0, 0), (0.5, 70), (1.0, 90)), translate((0, 0, 0), (0.4, 0, 25), (1.0, 0, -30))),
            "head": rotate((0, 0), (1.0, 20))}),
        "attack_row": animation(0.4, bones={
            "arm": rotate((0, 110), (0.15, -20), (0.3, -50), (0.4, -50)),
            "torso": rotate((0, 5), (0.12, -20), (0.4, -10))},
            slots={"blade": attachment((0, "blade"), (0.35, None))},
            events=[(0.15, "damge")]),
        "win": animation(1.5, bones={
            "hip": translate((0, 0, 0), (0.3, 0, 40), (0.6, 0, 0), (0.9, 0, 30), (1.2, 0, 0), (1.5, 0, 0)),
            "torso": scale((0, 1, 1), (0.3, 0.95, 1.08), (0.6, 1.05, 0.92), (0.9, 0.95, 1.08), (1.2, 1, 1), (1.5, 1, 1)),
            "head": rotate((0, 0), (0.45, 12), (1.05, -12), (1.5, 0))},
            events=[(0.2, "win"), (0.6, "music")]),
    })

def lettering(word, cell, w, h):
    """inside(x, y) of `word` in block letters of `cell` pixels, centred in w x h."""
    cols = len(word) * 6 - 1
    x0, y0 = (w - cols * cell) // 2, (h - 7 * cell) // 2

    def inside(x, y):
        cx, cy = (x - x0) // cell, (y - y0) // cell
        if cx < 0 or cy < 0 or cy >= 7 or cx >= cols or cx % 6 == 5:
            return False
        return ui_kit.BLOCK_LETTERS[word[cx // 6]][cy][cx % 6] == "#"
    return inside


def sign(word, cell, board, band):
    """A 400 x 200 board showing `word` in white letters outlined in dark green."""
    w, h = 400, 200
    inside = lettering(word, cell, w, h)

    def pixel(x, y):
        if x < 4 or y < 4 or x >= w - 4 or y >= h - 4:
            return (20, 70, 30)
        if inside(x, y):
            return (255, 255, 255)
        if any(inside(x + dx, y + dy) for dx in (-4, 0, 4) for dy in (-4, 0, 4)):
            return (20, 70, 30)
        return band if 0.4 < y / h < 0.6 else board
    return (w, h, pixel)


READY_REGIONS = {
    "ready": sign("READY", 10, (60, 170, 70), (120, 220, 120)),
    "go": sign("GO!", 13, (230, 150, 30), (250, 200, 80)),
}

# The sign pops up reading "Ready", turns to "Go" with the event "go" at 1.2 s, fades out by
# 1.9 s ("done") and shows nothing from 2.0 s on, where its animation ends and stays.
READY = rig(
    400, 200,
    bones=[{"name": "root"}, {"name": "board", "parent": "root", "y": 100}],
    slots=[{"name": "ready", "bone": "board", "attachment": "ready"},
           {"name": "go", "bone": "board"}],
    attachments={"ready": ("ready", 0, 0, 400, 200), "go": ("go", 0, 0, 400, 200)},
    events=["go", "done"],
    animations={"animation": animation(2.0, bones={
        "board": scale((0, 0.3, 0.3), (0.25, 1.1, 1.1), (0.35, 1, 1, "stepped"), (1.2, 0.5, 0.5), (1.35, 1.1, 1.1),
                       (1.45, 1, 1))},
        slots={"ready": merge(attachment((0, "ready"), (1.2, None)),
                              colour((0, "ffffff00"), (0.15, "ffffffff"))),
               "go": merge(attachment((0, None), (1.2, "go"), (2.0, None)),
                           colour((1.2, "ffffffff"), (1.6, "ffffffff"), (1.9, "ffffff00")))},
        events=[(1.2, "go"), (1.9, "done")])})

RIGS = {"gohan": (HERO, HERO_REGIONS), "ready": (READY, READY_REGIONS)}


def skeleton_picture(name, w, h):
    """A picture per skeleton that tells it apart: its own colour and outline shape."""
    def ellipse(u, v, cx=0.5, cy=0.5, rx=0.48, ry=0.48):
        return ((u - cx) / rx) ** 2 + ((v - cy) / ry) ** 2 <= 1

    def pixel(x, y):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        edge = x < 2 or y < 2 or x >= w - 2 or y >= h - 2
        if name == "ene1":  # walker that kills from above: red with white spikes on its head
            if v < 0.15:
                return (250, 250, 250) if (x // 5) % 2 == 0 and v > 0.15 - 0.1 * (1 - abs((x % 10) - 5) / 5) else None
            return (120, 0, 0) if edge else (220, 40, 40)
        if name == "ene2":  # walker that can be stomped: a purple dome with eyes
            if not ellipse(u, v, 0.5, 0.6, 0.48, 0.55):
                return None
            if ellipse(u, v, 0.35, 0.45, 0.07, 0.08) or ellipse(u, v, 0.65, 0.45, 0.07, 0.08):
                return (250, 250, 250)
            return (150, 50, 170)
        if name == "ene_fly":  # flyer: teal body with pale wings
            if ellipse(u, v, 0.5, 0.6, 0.22, 0.35):
                return (30, 160, 160)
            if ellipse(u, v, 0.2, 0.35, 0.2, 0.25) or ellipse(u, v, 0.8, 0.35, 0.2, 0.25):
                return (200, 240, 240)
            return None
        if name == "tien":  # coin: gold disc
            return tile_pixel(0, int(u * TILE), int(v * TILE))
        if name == "bao_cake":  # star: pink star
            return (240, 100, 170) if inside_star(u, v) else None
        if name in ("item_tail", "item_sword", "item_cloud"):
            tid = {"item_tail": 2, "item_sword": 3, "item_cloud": 4}[name]
            return tile_pixel(tid, int(u * TILE), int(v * TILE))
        if name == "brick":
            return tile_pixel(5, x % TILE, y % TILE)
        if name == "flag":
            return tile_pixel(14, int(u * TILE), int(v * TILE))
        if name == "gate":
            return tile_pixel(15, int(u * TILE), int(v * TILE))
        if name == "tree":  # green crown on a brown trunk
            if ellipse(u, v, 0.5, 0.35, 0.45, 0.33):
                return (40, 140, 40)
            return (110, 70, 30) if 0.42 < u < 0.58 else None
        if name == "bush":
            return (70, 180, 70) if ellipse(u, v, 0.5, 0.65, 0.48, 0.35) else None
        if name == "transform":  # a white puff with a yellow ring
            d = math.hypot(u - 0.5, v - 0.5)
            return (250, 250, 250) if d < 0.3 else (250, 220, 60) if d < 0.45 else None
        return (200, 120, 60)
    return pixel

def write_skeleton(name, data, colour=None):
    """A skeleton's JSON, its one-region atlas and the picture, under spine/ (its own picture,
    or one flat colour when given)."""
    write_text("spine/%s.json" % name, json.dumps(data, indent=1) + "\n")
    w = int(data["skeleton"]["width"])
    h = int(data["skeleton"]["height"])
    write_text("spine/%s.atlas" % name,
               "\n%s.png\nsize: %d,%d\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
               "body\n  rotate: false\n  xy: 0, 0\n  size: %d, %d\n  orig: %d, %d\n  offset: 0, 0\n"
               "  index: -1\n" % (name, w, h, w, h, w, h))
    write_png("spine/%s.png" % name, w, h, solid(colour) if colour else skeleton_picture(name, w, h))


def write_skeletons():
    for name, data in SKELETONS.items():
        write_skeleton(name, data)
    for name, (data, regions) in RIGS.items():
        write_rig(name, data, regions)
    index = {
        "folder_spine": "spine/",
        "hero": ["gohan", "ready", "transform"],
        "enemies": ["ene1", "ene2", "ene_fly"],
        "items": ["tien", "bao_cake", "item_tail", "item_sword", "item_cloud", "brick"],
        "level": ["gate", "flag", "tree", "bush"],
    }
    write_text("spineData.json", json.dumps(index, indent=1) + "\n")


# --- tile table ---------------------------------------------------------------------------------

# Tile ids of the one tileset every level uses (gid = id + 1). Ids without an entry in the table
# are scenery of the "ground" layer that the game does not read.
TILES = [
    (0, {"name": "tien"}),
    (1, {"name": "bao_cake"}),
    (2, {"name": "item_tail", "ability": "jump_the_air"}),
    (3, {"name": "item_sword", "ability": "sword"}),
    (4, {"name": "item_cloud", "ability": "cloud"}),
    (5, {"name": "brick", "state": "normal"}),
    (6, {"name": "brick", "state": "block"}),
    (7, {"name": "ene1", "speed": "1", "sound_dead_jump": "ene_dead_jump", "sound_dead_slice": "ene_dead_slice"}),
    (8, {"name": "ene2", "speed": "2", "sound_dead_jump": "ene_dead_jump", "sound_dead_slice": "ene_dead_slice"}),
    (9, {"name": "ene_fly", "speed": "2", "sound_dead_jump": "ene_dead_jump", "sound_dead_slice": "ene_dead_slice"}),
    (10, {"name": "tree"}),
    (11, {"name": "bush"}),
]
GID = {attrs["name"] + ("_block" if attrs.get("state") == "block" else ""): tid + 1 for tid, attrs in TILES}
GROUND_GID = 13
CHECKPOINT_GID = 15
GATE_GID = 16
ONE_WAY_GID = 17
DEADLY_GID = 18
TILE_COLUMNS, TILE_ROWS = 4, 5


def inside_star(u, v, points=5, outer=0.48, inner=0.2):
    """Whether (u, v), both in 0..1 with the centre at 0.5, lies in a star."""
    dx, dy = u - 0.5, 0.5 - v
    r = math.hypot(dx, dy)
    a = (math.atan2(dy, dx) - math.pi / 2) % (2 * math.pi / points)
    half = math.pi / points
    limit = inner + (outer - inner) * abs(a - half) / half
    return r <= limit


def tile_pixel(tid, x, y):
    """One tile of the tileset: each kind its own colour and pattern, with visible edges."""
    edge = x == 0 or y == 0 or x == TILE - 1 or y == TILE - 1
    u, v = x / TILE, y / TILE
    dark = lambda c: tuple(int(k * 0.55) for k in c)
    if tid == 0:  # coin: a gold disc with a rim
        d = math.hypot(u - 0.5, v - 0.5)
        return (250, 210, 40) if d < 0.32 else (170, 130, 20) if d < 0.4 else None
    if tid == 1:  # star: a pink five-pointed star
        return (240, 100, 170) if inside_star(u, v) else (40, 20, 40)
    if tid in (2, 3, 4):  # ability items: tail stripes, sword blade, cloud puffs
        if tid == 2:
            return (240, 140, 40) if (x // 4) % 2 == 0 and 4 < y < 28 else (60, 30, 10)
        if tid == 3:
            return (220, 220, 235) if abs(x - y) < 4 else (90, 60, 30) if abs(x + y - 31) < 3 else (30, 30, 50)
        return (250, 250, 250) if math.hypot(u - 0.35, v - 0.55) < 0.22 or math.hypot(u - 0.65, v - 0.5) < 0.25 else (90, 160, 230)
    if tid in (5, 6):  # bricks: mortar lines; the used block darker
        base = (190, 90, 40) if tid == 5 else (110, 60, 35)
        mortar = y % 16 == 0 or (x + (8 if (y // 16) % 2 else 0)) % 16 == 0
        return (230, 220, 200) if mortar else base
    if tid in (7, 8, 9):  # enemies as tile objects: red, purple, teal
        c = [(210, 40, 40), (150, 50, 170), (40, 170, 170)][tid - 7]
        return dark(c) if edge else c
    if tid in (10, 11):  # decorations
        return (40, 140, 40) if tid == 10 else (70, 180, 70)
    if tid in (12, 13):  # ground: grass on top, earth below, dark edges
        if edge:
            return (60, 40, 20)
        if tid == 12 and y < 6:
            return (70, 170, 60)
        return (140, 95, 50) if (x * 7 + y * 3) % 11 else (120, 80, 40)
    if tid == 14:  # checkpoint: a blue flag on a pole
        return (230, 230, 230) if x in (4, 5) else (40, 90, 230) if 6 <= x < 26 and 4 <= y < 16 else (20, 20, 30)
    if tid == 15:  # gate: violet arch
        return (170, 60, 220) if (x < 6 or x > 25 or y < 6) else (30, 10, 40)
    if tid == 16:  # one-way ledge: a plank with a light top edge
        if y < 3:
            return (250, 230, 160)
        return (170, 120, 60) if y < 12 else None
    if tid == 17:  # deadly: red spikes on dark red
        tooth = (x % 8)
        return (250, 240, 240) if y > 31 - 2 * min(tooth, 8 - tooth) * 2 else (170, 20, 20) if not edge else (90, 0, 0)
    if tid == 18:  # spiked bridge: a plank over hanging spikes
        if y < 8:
            return (170, 120, 60) if not (y == 0 or y == 7) else (90, 60, 30)
        tooth = x % 8
        return (220, 40, 40) if y < 8 + 2 * min(tooth, 8 - tooth) * 2 else None
    return (255, 0, 255)


def write_tile_table():
    # The stored form names each element after its tile id, which plain XML readers refuse; the
    # game reads it through a pre-pass.
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<tmx_data>"]
    for tid, attrs in TILES:
        text = " ".join('%s="%s"' % (k, v) for k, v in attrs.items())
        lines.append("    <%d %s/>" % (tid, text))
    lines.append("</tmx_data>")
    write_text("tmx_data.xml", "\n".join(lines) + "\n")
    write_png("map/tiles.png", TILE_COLUMNS * TILE, TILE_ROWS * TILE,
              lambda x, y: tile_pixel((y // TILE) * TILE_COLUMNS + x // TILE, x % TILE, y % TILE))


# --- levels -------------------------------------------------------------------------------------

class Level:
    def __init__(self, number, width, height, speed, keep_jump_higher, backgrounds):
        self.number, self.width, self.height = number, width, height
        self.properties = [("speed_scroll_map", "float", str(speed)),
                           ("keep_jump_higher", "bool", "true" if keep_jump_higher else "false"),
                           ("music", "string", "music_level_%d" % ((number - 1) % 3 + 1))]
        for n, bg in enumerate(backgrounds, 1):
            self.properties.append(("bg_%d" % n, "string", json.dumps(bg, separators=(",", ":"))))
        self.layers = {name: [[0] * width for _ in range(height)] for name in ("ground", "bricks", "items")}
        self.groups = {name: [] for name in ("terrain", "enemies", "decor", "fly_point", "save_point",
                                             "bricks_info")}

    def pts(self):
        return self.height * TILE

    def row(self, y_up):
        """The tile row (from the top) of a height in points above the map's bottom."""
        return self.height - 1 - int(y_up // TILE)

    def ground(self, kind, x0, x1, top):
        """A run of solid ground from x0 to x1 (points) whose surface is at height top."""
        self.polyline(kind, [(x0, top), (x1, top)])
        for c in range(int(x0 // TILE), int(math.ceil(x1 / TILE))):
            for r in range(self.row(top - 1), self.height):
                self.layers["ground"][r][c] = GROUND_GID

    def block(self, x0, x1, top, base):
        """A raised box standing on the ground at height base: walls and a top."""
        self.polyline("ground", [(x0, base), (x0, top), (x1, top), (x1, base)])
        for c in range(int(x0 // TILE), int(math.ceil(x1 / TILE))):
            for r in range(self.row(top - 1), self.row(base - 1)):
                self.layers["ground"][r][c] = GROUND_GID + 1

    def polyline(self, kind, points):
        x, y = points[0]
        rel = " ".join("%g,%g" % (px - x, -(py - y)) for px, py in points)
        self.groups["terrain"].append(('name="%s" x="%g" y="%g"' % (kind, x, self.pts() - y),
                                       '<polyline points="%s"/>' % rel))

    def point(self, name, x, y):
        self.groups["terrain"].append(('name="%s" x="%g" y="%g"' % (name, x, self.pts() - y), "<point/>"))

    def line(self, name, x):
        self.groups["terrain"].append(('name="%s" x="%g" y="0" width="16" height="%d"' % (name, x, self.pts()), ""))

    def marker(self, group, gid, x, y, w, h):
        """A checkpoint or gate area standing on height y; the game reads it by its bottom edge."""
        self.tile_object(group, gid, x, y, w, h)

    def tile_object(self, group, gid, x, y, w, h, extra=""):
        # Tile objects are placed by their bottom-left corner in the file.
        self.groups[group].append(('gid="%d" x="%g" y="%g" width="%g" height="%g"%s' %
                                   (gid, x, self.pts() - y, w, h, extra), ""))

    def enemy(self, kind, x, y_up, path=None):
        """An enemy spawn standing on height y_up; a flyer shuttles to its spawn + path ("dx" x "dy")."""
        extra = ' type="%s"' % path if path else ""
        self.tile_object("enemies", GID[kind], x - 16, y_up, 32, 32, extra)

    def pit(self, x0, x1, floor, top, floor_kind):
        """A pit between two runs of ground: its left wall kills from the right, its right wall
        from the left (the side the hero runs into)."""
        self.polyline("die_right", [(x0, top), (x0, floor)])
        self.polyline(floor_kind, [(x0, floor), (x1, floor)])
        self.polyline("die_left", [(x1, floor), (x1, top)])

    def tile(self, layer, gid, x, y_up):
        self.layers[layer][self.row(y_up)][int(x // TILE)] = gid

    def write(self):
        p = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
             'width="%d" height="%d" tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="10" '
             'nextobjectid="%d">' % (self.width, self.height, TILE, TILE, 1 + sum(len(g) for g in self.groups.values())),
             " <properties>"]
        for name, kind, value in self.properties:
            value = value.replace("&", "&amp;").replace('"', "&quot;")
            p.append('  <property name="%s" type="%s" value="%s"/>' % (name, kind, value))
        p.append(" </properties>")
        p.append(' <tileset firstgid="1" name="tiles" tilewidth="%d" tileheight="%d" tilecount="%d" columns="%d">'
                 % (TILE, TILE, TILE_COLUMNS * TILE_ROWS, TILE_COLUMNS))
        p.append('  <image source="tiles.png" width="%d" height="%d"/>' % (TILE_COLUMNS * TILE, TILE_ROWS * TILE))
        p.append(" </tileset>")
        layer_id = 1
        for name in ("ground", "bricks", "items"):
            rows = self.layers[name]
            csv = ",\n".join(",".join(str(g) for g in r) for r in rows)
            p.append(' <layer id="%d" name="%s" width="%d" height="%d">' % (layer_id, name, self.width, self.height))
            p.append('  <data encoding="csv">\n%s\n</data>' % csv)
            p.append(" </layer>")
            layer_id += 1
        object_id = 1
        for name, objects in self.groups.items():
            p.append(' <objectgroup id="%d" name="%s">' % (layer_id, name))
            layer_id += 1
            for attrs, inner in objects:
                if inner:
                    p.append('  <object id="%d" %s>%s</object>' % (object_id, attrs, inner))
                else:
                    p.append('  <object id="%d" %s/>' % (object_id, attrs))
                object_id += 1
            p.append(" </objectgroup>")
        p.append("</map>")
        write_text("map/lv_%d.tmx" % self.number, "\n".join(p) + "\n")


BACKGROUNDS = [["sky", -3, "0.1"], ["hill", -2, "0.4"]]
GROUND_TOP = 64
HERO_START = 160
FIRST_MAP_LEVELS = 15


class Course:
    """Lays a level out from left to right: each feature starts at the cursor and moves it on.
    The ground's surface is at GROUND_TOP everywhere unless a feature says otherwise."""

    def __init__(self, lv, rng, density):
        self.lv, self.rng, self.density = lv, rng, density
        self.x = 0
        self.stars = []
        self.features = []

    def flat(self, length):
        self.lv.ground("ground", self.x, self.x + length, GROUND_TOP)
        self.x += length

    def run_up(self):
        # Ground between two features: shorter as the levels get denser.
        self.flat(max(128, int(self.rng.choice([8, 10, 12, 14]) * TILE * 2 // (2 + self.density))))

    def coins_row(self, x0, count, height=GROUND_TOP + 16):
        for i in range(count):
            self.lv.tile("items", GID["tien"], x0 + 48 * i, height)

    def coin_arc(self, x0, width, rise=150):
        # Coins along a jump's arc from x0 over width points.
        for i in range(1, 5):
            t = i / 5
            self.lv.tile("items", GID["tien"], x0 + width * t, GROUND_TOP + 24 + rise * 4 * t * (1 - t))

    # --- dangers -------------------------------------------------------------------------------

    def gap(self, width=None):
        width = width or self.rng.choice([128, 160, 192, 224])
        self.coin_arc(self.x - 64, width + 128)
        self.x += width

    def pit(self, width=None, floor="die_top", walls=True):
        """A pit with spikes below: its left wall kills from the right, its right wall from the
        left; without deadly walls only its floor kills."""
        width = width or self.rng.choice([160, 192, 224])
        x0, x1 = self.x, self.x + width
        if walls:
            self.lv.pit(x0, x1, 16, GROUND_TOP, floor)
        else:
            self.lv.polyline("ground", [(x0, GROUND_TOP), (x0, 16)])
            self.lv.polyline(floor, [(x0, 16), (x1, 16)])
            self.lv.polyline("ground", [(x1, 16), (x1, GROUND_TOP)])
        for c in range(int(x0 // TILE), int(x1 // TILE)):
            self.lv.layers["ground"][self.lv.row(8)][c] = DEADLY_GID
        self.coin_arc(x0 - 64, width + 128)
        self.x = x1

    def block(self, height=None, width=None):
        """A raised box to jump onto; bricks show on its face."""
        height = height or self.rng.choice([64, 96])
        width = width or self.rng.choice([128, 192, 256])
        x0, x1 = self.x, self.x + width
        self.flat(width)
        self.lv.block(x0, x1, GROUND_TOP + height, GROUND_TOP)
        for c in range(int(x0 // TILE), int(x1 // TILE)):
            gid = GID["brick"] if (c % 3) else GID["brick_block"]
            self.lv.tile("bricks", gid, c * TILE + 1, GROUND_TOP + height - 16)
        self.coins_row(x0 + 24, width // 48, GROUND_TOP + height + 16)

    def tall_wall(self):
        """A wall only a held jump clears (the levels that keep the jump higher)."""
        self.block(height=self.rng.choice([176, 192]), width=self.rng.choice([96, 128]))

    def spike_ball(self):
        """A small spiked block on the ground, deadly on every side."""
        x0 = self.x + 64
        self.flat(160)
        self.lv.polyline("die", [(x0, GROUND_TOP), (x0, GROUND_TOP + 32), (x0 + 32, GROUND_TOP + 32),
                                 (x0 + 32, GROUND_TOP)])
        self.lv.tile("ground", DEADLY_GID, x0, GROUND_TOP + 16)
        self.coin_arc(x0 - 120, 272)

    def spiked_face(self):
        """A block whose front face is spiked: running into it kills; its top is safe."""
        x0, x1 = self.x, self.x + 96
        self.flat(96)
        self.lv.polyline("die_left", [(x0, GROUND_TOP), (x0, GROUND_TOP + 64)])
        self.lv.polyline("ground", [(x0, GROUND_TOP + 64), (x1, GROUND_TOP + 64), (x1, GROUND_TOP)])
        for c in range(int(x0 // TILE), int(x1 // TILE)):
            for y in (GROUND_TOP + 16, GROUND_TOP + 48):
                self.lv.tile("ground", DEADLY_GID if c == int(x0 // TILE) else GROUND_GID + 1, c * TILE, y)

    def spiked_bridge(self):
        """A pit crossed by a bridge with spikes underneath: safe to run on."""
        width = self.rng.choice([192, 256])
        x0, x1 = self.x, self.x + width
        self.lv.polyline("die_bot", [(x0, GROUND_TOP), (x1, GROUND_TOP)])
        for c in range(int(x0 // TILE), int(x1 // TILE)):
            self.lv.tile("ground", ONE_WAY_GID + 2, c * TILE, GROUND_TOP - 16)
        self.coins_row(x0 + 16, width // 48)
        self.x = x1

    def spiked_ceiling_gap(self):
        """A gap under a spiked ceiling: a full jump hits it, a short one clears the gap."""
        width = 128
        x0 = self.x
        self.lv.polyline("die_bot", [(x0 - 96, GROUND_TOP + 230), (x0 + width + 96, GROUND_TOP + 230)])
        for c in range(int((x0 - 96) // TILE), int((x0 + width + 96) // TILE)):
            self.lv.tile("ground", DEADLY_GID, c * TILE, GROUND_TOP + 246)
        self.x += width

    def one_way_crossing(self):
        """A long gap with one-way ledges above it to land on."""
        ledges = self.rng.choice([2, 3])
        x0 = self.x
        for i in range(ledges):
            lx = x0 + 160 + i * 352
            self.lv.polyline("ow", [(lx, GROUND_TOP + 96), (lx + 192, GROUND_TOP + 96)])
            for c in range(int(lx // TILE), int((lx + 192) // TILE)):
                self.lv.tile("ground", ONE_WAY_GID, c * TILE, GROUND_TOP + 80)
            self.coins_row(lx + 24, 4, GROUND_TOP + 96 + 16)
        self.x = x0 + 160 + ledges * 352 - 160 + 160

    def walker(self, kind="ene2"):
        self.flat(320)
        self.lv.enemy(kind, self.x - 96, GROUND_TOP)

    def flyer(self):
        self.flat(384)
        self.lv.enemy("ene_fly", self.x - 160, GROUND_TOP + 40, "0x%d" % self.rng.choice([64, 96]))

    # --- abilities -----------------------------------------------------------------------------

    def gate(self):
        self.flat(160)
        self.lv.marker("fly_point", GATE_GID, self.x - 112, GROUND_TOP, 64, 128)

    def tail_section(self):
        """The tail, then gaps only a jump in the air clears, then a gate that takes it back."""
        self.flat(224)
        self.lv.tile("items", GID["item_tail"], self.x - 112, GROUND_TOP + 16)
        for _ in range(2):
            self.flat(288)
            self.gap(self.rng.choice([544, 576]))
        self.gate()

    def sword_section(self):
        """The sword, then a low tunnel with walkers that cannot be jumped: the sword clears them."""
        self.flat(224)
        self.lv.tile("items", GID["item_sword"], self.x - 112, GROUND_TOP + 16)
        self.flat(192)
        x0 = self.x
        length = 960
        top = self.lv.pts()
        self.lv.polyline("ground", [(x0, top), (x0, GROUND_TOP + 150), (x0 + length, GROUND_TOP + 150),
                                    (x0 + length, top)])
        for c in range(int(x0 // TILE), int((x0 + length) // TILE)):
            for r in range(0, self.lv.row(GROUND_TOP + 150) + 1):
                self.lv.layers["ground"][r][c] = GROUND_GID + 1
        self.flat(length)
        for i in range(2):
            self.lv.enemy("ene1", x0 + 420 + 360 * i, GROUND_TOP)
        self.coins_row(x0 + 64, 6)
        self.flat(160)
        self.gate()

    def cloud_section(self):
        """The cloud, then a long stretch of spikes to fly over, then a gate back to the ground."""
        self.flat(224)
        self.lv.tile("items", GID["item_cloud"], self.x - 112, GROUND_TOP + 16)
        self.flat(96)
        x0 = self.x
        length = self.rng.choice([1280, 1600])
        self.lv.polyline("die", [(x0, 16), (x0 + length, 16)])
        for c in range(int(x0 // TILE), int((x0 + length) // TILE)):
            self.lv.layers["ground"][self.lv.row(8)][c] = DEADLY_GID
        for i in range(length // 320):
            self.coins_row(x0 + 320 * i + 64, 3, GROUND_TOP + 160 + 64 * (i % 3))
        self.x = x0 + length
        self.flat(192)
        self.gate()

    def checkpoint(self):
        self.flat(256)
        self.lv.marker("save_point", CHECKPOINT_GID, self.x - 160, GROUND_TOP, 64, 128)

    def star_on_path(self):
        self.flat(128)
        self.stars.append((self.x - 64, GROUND_TOP + 32))

    def star_over_gap(self):
        width = 192
        self.stars.append((self.x + width / 2, GROUND_TOP + 176))
        self.gap(width)

    def star_on_block(self):
        x0 = self.x
        self.block(height=96, width=192)
        self.stars.append((x0 + 96, GROUND_TOP + 96 + 32))


def level_length(n):
    """Points from the start to the win line: 45 s of play at level 1 growing to 2 minutes at
    level 30, at the level's scroll speed."""
    seconds = 45 + (120 - 45) * (n - 1) / 29
    return int(seconds * 60 * scroll_speed(n))


def scroll_speed(n):
    return round(2.5 + (n - 1) / 29, 2)


def keeps_jump_higher(n):
    return n in (9, 11, 14, 17, 20, 23, 26, 29)


# The level from which each danger is drawn among the others (each first appears alone in
# the level that teaches it).
DANGERS_FROM = [(1, "gap"), (2, "block"), (3, "walker"), (4, "one_way_crossing"), (5, "pit"),
                (7, "walker_ene1"), (8, "flyer"), (11, "spike_ball"), (13, "spiked_face"),
                (15, "spiked_bridge")]


def danger_pool(n):
    """The dangers a level draws from."""
    pool = [danger for first, danger in DANGERS_FROM if n >= first]
    if keeps_jump_higher(n):
        pool += ["tall_wall", "spiked_ceiling_gap"]
    return pool


# The feature each level teaches, laid out at its start after a first plain danger.
NEW_IN_LEVEL = {2: "block", 3: "walker", 4: "one_way_crossing", 5: "pit", 6: "tail_section",
                7: "walker_ene1", 8: "flyer", 9: "tall_wall", 10: "sword_section", 11: "spike_ball",
                12: "cloud_section", 13: "spiked_face", 15: "spiked_bridge"}
# Abilities of the second map, one level each in turn.
ABILITY_LEVELS = {16: "tail_section", 18: "sword_section", 19: "cloud_section", 21: "tail_section",
                  22: "sword_section", 24: "cloud_section", 25: "tail_section", 27: "sword_section",
                  28: "cloud_section", 30: "cloud_section", 14: "tail_section"}


# Levels whose solved run dies once after its first checkpoint and takes the continue: the
# danger right after that checkpoint (the solver is run with --continue-on for its kind).
CONTINUE_SHOWCASE = {5: "floor_pit", 11: "spike_ball"}


def build_level(n):
    import random
    rng = random.Random(1000 + n)
    height = 25
    length = level_length(n)
    width_tiles = int(math.ceil((length + HERO_START + 700) / TILE))
    lv = Level(n, width_tiles, height, scroll_speed(n), keeps_jump_higher(n), BACKGROUNDS)
    density = 0 if n <= FIRST_MAP_LEVELS else 1
    course = Course(lv, rng, density + (n - 1) / 15)
    course.flat(HERO_START + 480)
    lv.point("player", HERO_START, GROUND_TOP + 6)
    first = "gap" if n < 3 else rng.choice(["gap", "block"])
    run(course, first)
    course.star_on_path()
    if n in NEW_IN_LEVEL:
        course.run_up()
        run(course, NEW_IN_LEVEL[n])
    win = HERO_START + length
    pool = danger_pool(n)
    checkpoints = [win * f for f in ((0.5,) if n < 10 else (0.35, 0.7))] if n >= 2 else []
    ability = ABILITY_LEVELS.get(n)
    planned_stars = [win * 0.3, win * 0.6]
    while course.x < win - 900:
        course.run_up()
        if checkpoints and course.x > checkpoints[0]:
            checkpoints.pop(0)
            course.checkpoint()
            if n in CONTINUE_SHOWCASE:
                course.flat(192)
                run(course, CONTINUE_SHOWCASE.pop(n))
            continue
        if ability and course.x > win * 0.45:
            run(course, ability)
            ability = None
            continue
        if planned_stars and course.x > planned_stars[0]:
            planned_stars.pop(0)
            course.star_over_gap() if len(planned_stars) == 1 else course.star_on_block()
            continue
        run(course, rng.choice(pool))
        # Coins between dangers, denser on the second map.
        if rng.random() < 0.4 + 0.3 * density:
            course.flat(96)
            course.coins_row(course.x - 96, 2)
    course.flat(max(0, win + 700 - course.x))
    lv.line("win", win)
    lv.line("door", win + 260)
    for sx, sy in course.stars[:3]:
        lv.tile("items", GID["bao_cake"], sx, sy)
    for i, x in enumerate(range(600, win, 900)):
        kind = "tree" if i % 2 == 0 else "bush"
        lv.tile_object("decor", GID[kind], x, GROUND_TOP, 96, 160 if kind == "tree" else 64)
    assert len(course.stars) >= 3, n
    lv.write()


def run(course, feature):
    if feature == "walker_ene1":
        course.walker("ene1")
    elif feature == "floor_pit":
        course.pit(224, walls=False)
    else:
        getattr(course, feature)()


LEVEL_COUNT = 30


# --- backgrounds --------------------------------------------------------------------------------

def write_backgrounds():
    # The sky fades from deep to pale blue with a few clouds; the hills are two greens with a
    # ridge line. Strips of unequal width: the recycling must not depend on equal strips. The
    # game lays each strip one point over the one before it and starts again with the first after
    # the last, so every picture is cut from one band drawn in the band's own x: a cloud or a
    # ridge goes on across a join, and the band's patterns repeat a whole number of times round
    # the loop.
    def band(widths):
        starts, x = [], 0
        for w in widths:
            starts.append(x)
            x += w - 1
        return starts, x  # where each strip starts, and the loop's length

    sky_widths = [1024, 1024, 1024]
    sky_starts, sky_loop = band(sky_widths)
    cloud_step = sky_loop / 9  # nine clouds round the loop

    def sky(start):
        def pixel(x, y):
            gx = (start + x) % sky_loop
            k = int(gx // cloud_step)
            cx = (k + 0.5) * cloud_step
            cy = 120 + 40 * (k % 3)
            if (gx - cx) ** 2 / 90.0 ** 2 + ((y - cy) / 30.0) ** 2 < 1:
                return (250, 250, 255)
            t = y / 720
            return (int(70 + 110 * t), int(130 + 90 * t), int(220 + 30 * t))
        return pixel

    hill_widths = [1024, 900, 1100]
    hill_starts, hill_loop = band(hill_widths)

    def hill(start):
        def pixel(x, y):
            a = 2 * math.pi * ((start + x) % hill_loop) / hill_loop
            ridge = 70 + 30 * math.sin(3 * a) + 12 * math.sin(7 * a)
            if y < ridge:
                return None
            if y < ridge + 6:
                return (40, 100, 40)
            return (80, 160, 80) if (y // 40) % 2 == 0 else (60, 140, 60)
        return pixel

    for i, (w, start) in enumerate(zip(sky_widths, sky_starts), 1):
        write_png("bg/sky_%d.png" % i, w, 720, sky(start))
    for i, (w, start) in enumerate(zip(hill_widths, hill_starts), 1):
        write_png("bg/hill_%d.png" % i, w, 300, hill(start))


# --- layouts ------------------------------------------------------------------------------------

def write_layout(path, root, timeline=None):
    doc = {"version": 1, "root": root}
    if timeline:
        doc["timeline"] = timeline
    write_text(path, json.dumps(doc, indent=1) + "\n")


def button(name, image, x, y, size=80):
    return {"type": "Button", "name": name, "image": image, "position": [x, y], "autoSize": False,
            "size": [size, size]}


def text(name, value, x, y, size=32):
    return {"type": "Text", "name": name, "text": value, "fontSize": size, "position": [x, y]}


def write_layouts():
    for name, (w, h, c) in {"score_bar": (300, 20, (90, 200, 90)), "avatar": (48, 48, (120, 120, 250))}.items():
        write_png("ui/%s.png" % name, w, h, solid(c))
    # The pause button shows its two bars; the pad's round buttons their arrows and marks; the
    # coin is a gold disc and the star a star, so the two counters are told apart.
    write_png("ui/btn_pause.png", 80, 80, ui_kit.button_body(80, 80, ui_kit.BLUE, "pause"))
    for name, glyph in {"btn_left": "prev", "btn_right": "next", "btn_jump": "play", "btn_fire": "close"}.items():
        write_png("ui/%s.png" % name, 120, 120, ui_kit.button_body(120, 120, (90, 90, 110), glyph, round_=True))
    write_png("ui/star.png", 64, 64, ui_kit.star_picture(64, 64))
    write_png("ui/coin.png", 40, 40, ui_kit.coin_picture(40, 40))
    # The head-up display hangs from the top centre of the screen.
    write_layout("cos/hud.csb", {"type": "Node", "name": "root", "children": [
        text("lb_score", "0", -480, -50),
        {"type": "Sprite", "name": "coin_icon", "image": "ui/coin.png", "position": [-300, -50]},
        text("coin_text", "0", -240, -50),
        text("lb_level", "1", 0, -50, 40),
        {"type": "Node", "name": "star_1", "position": [180, -50]},
        {"type": "Node", "name": "star_2", "position": [250, -50]},
        {"type": "Node", "name": "star_3", "position": [320, -50]},
        button("btn_pause", "ui/btn_pause.png", 580, -60),
        {"type": "Node", "name": "challenge", "position": [0, -120], "children": [
            {"type": "ImageView", "name": "scoreBar", "image": "ui/score_bar.png", "position": [-150, 0],
             "anchor": [0, 0.5]},
            {"type": "ImageView", "name": "avatar_1", "image": "ui/avatar.png", "position": [-150, 30]},
            {"type": "Node", "name": "avatar_2", "position": [100, 30], "children": [
                {"type": "ImageView", "name": "img", "image": "ui/avatar.png"},
                text("lb_score", "0", 0, 40, 20)]},
        ]},
    ]})
    # One star slot: dim while not collected, lit once it is, with a pop when it is collected.
    write_layout("cos/banh_bao.csb", {"type": "Node", "name": "root", "children": [
        {"type": "Sprite", "name": "star", "image": "ui/star.png"}]}, {
        "speed": 1.0, "duration": 34,
        "animations": [{"name": "disable", "start": 0, "end": 1}, {"name": "enable", "start": 2, "end": 3},
                       {"name": "animation", "start": 4, "end": 34}],
        "tracks": [
            {"node": "star", "property": "opacity",
             "keys": [{"frame": 0, "value": 80, "tween": False}, {"frame": 2, "value": 255}]},
            {"node": "star", "property": "scale",
             "keys": [{"frame": 0, "value": 1}, {"frame": 4, "value": 0.2}, {"frame": 20, "value": 1.4},
                      {"frame": 34, "value": 1}]}]})
    # The control pad hangs from the bottom centre; the game keeps it hidden.
    write_layout("cos/controll.csb", {"type": "Node", "name": "root", "children": [
        {"type": "Node", "name": "ui", "children": [
            {"type": "Node", "name": "left", "position": [-500, 90], "children": [
                button("left_btn", "ui/btn_left.png", -70, 0, 120),
                button("right_btn", "ui/btn_right.png", 70, 0, 120)]},
            {"type": "Node", "name": "right", "position": [500, 90], "children": [
                button("fire_btn", "ui/btn_fire.png", -70, 0, 120),
                button("jump_btn", "ui/btn_jump.png", 70, 0, 120)]}]}]})
    # The points an enemy gives, rising and fading where it fell.
    write_layout("cos/enemy_score.csb", {"type": "Node", "name": "root", "children": [
        text("score_text", "30", 0, 60, 28)]}, {
        "speed": 1.0, "duration": 40, "animations": [{"name": "show", "start": 0, "end": 40}],
        "tracks": [
            {"node": "score_text", "property": "position",
             "keys": [{"frame": 0, "value": [0, 60]}, {"frame": 40, "value": [0, 140]}]},
            {"node": "score_text", "property": "opacity",
             "keys": [{"frame": 0, "value": 255}, {"frame": 30, "value": 255}, {"frame": 40, "value": 0}]}]})


def main():
    write_sounds()
    write_layouts()
    write_skeletons()
    write_tile_table()
    for n in range(1, LEVEL_COUNT + 1):
        build_level(n)
    write_backgrounds()


if __name__ == "__main__":
    main()
