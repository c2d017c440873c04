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
    """A truecolour PNG; pixel(x, y) gives (r, g, b)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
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
    "gohan": skeleton(40, 140, {
        "sleep": (1.0, []), "wakeup": (1.0, []), "idle": (1.0, []), "idle2": (1.2, []), "move": (0.5, []),
        "jump": (0.4, []), "jump2": (0.4, []), "fall": (0.4, []), "drive": (0.6, []), "slide": (0.5, []),
        "dead": (1.0, []), "attack_row": (0.4, [(0.15, "damge")]),
        "win": (1.5, [(0.2, "win"), (0.6, "music")]),
    }, skins=["average", "tail", "sword", "tail_sword"], events=["damge", "win", "music"]),
    "ready": skeleton(400, 200, {"animation": (2.0, [(1.2, "go"), (1.9, "done")])}, events=["go", "done"]),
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


def write_skeleton(name, data, colour=(200, 120, 60)):
    """A skeleton's JSON, its one-region atlas and the picture, under spine/."""
    write_text("spine/%s.json" % name, json.dumps(data, indent=1) + "\n")
    w = int(data["skeleton"]["width"])
    h = int(data["skeleton"]["height"])
    write_text("spine/%s.atlas" % name,
               "\n%s.png\nsize: %d,%d\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
               "body\n  rotate: false\n  xy: 0, 0\n  size: %d, %d\n  orig: %d, %d\n  offset: 0, 0\n"
               "  index: -1\n" % (name, w, h, w, h, w, h))
    write_png("spine/%s.png" % name, w, h, solid(colour))


def write_skeletons():
    for name, data in SKELETONS.items():
        write_skeleton(name, data)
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
TILE_COLOURS = [(250, 210, 40), (240, 120, 160), (120, 200, 240), (200, 200, 210), (250, 250, 250),
                (170, 90, 40), (120, 60, 30), (200, 40, 40), (160, 40, 160), (40, 160, 160),
                (40, 140, 40), (60, 180, 60), (90, 60, 30), (110, 80, 40), (250, 60, 60), (60, 60, 250)]


def write_tile_table():
    # The stored form names each element after its tile id, which plain XML readers refuse; the
    # game reads it through a pre-pass.
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<tmx_data>"]
    for tid, attrs in TILES:
        text = " ".join('%s="%s"' % (k, v) for k, v in attrs.items())
        lines.append("    <%d %s/>" % (tid, text))
    lines.append("</tmx_data>")
    write_text("tmx_data.xml", "\n".join(lines) + "\n")
    write_png("map/tiles.png", 4 * TILE, 4 * TILE,
              lambda x, y: TILE_COLOURS[(y // TILE) * 4 + x // TILE])


# --- levels -------------------------------------------------------------------------------------

class Level:
    def __init__(self, number, width, height, speed, keep_jump_higher, backgrounds):
        self.number, self.width, self.height = number, width, height
        self.properties = [("speed_scroll_map", "float", str(speed)),
                           ("keep_jump_higher", "bool", "true" if keep_jump_higher else "false"),
                           ("music", "string", "music_level_%d" % number)]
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
        p.append(' <tileset firstgid="1" name="tiles" tilewidth="%d" tileheight="%d" tilecount="16" columns="4">'
                 % (TILE, TILE))
        p.append('  <image source="tiles.png" width="%d" height="%d"/>' % (4 * TILE, 4 * TILE))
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


def level_1():
    # Flat ground with two gaps to jump; no enemies.
    lv = Level(1, 110, 25, 2.5, True, BACKGROUNDS)
    for x0, x1 in [(0, 1216), (1376, 2400), (2560, 3520)]:
        lv.ground("ground", x0, x1, 64)
    lv.point("player", 160, 70)
    lv.line("win", 3000)
    lv.line("door", 3260)
    for i in range(8):
        lv.tile("items", GID["tien"], 480 + 64 * i, 128)
    for x in (900, 1800, 2700):
        lv.tile("items", GID["bao_cake"], x, 192)
    lv.tile_object("decor", GID["tree"], 600, 64, 96, 160)
    lv.tile_object("decor", GID["bush"], 2000, 64, 96, 64)
    lv.write()


def level_2():
    # Ground, a pit with a walker pacing in it, a raised block, a one-way ledge and a checkpoint.
    lv = Level(2, 140, 25, 2.5, False, BACKGROUNDS)
    for x0, x1 in [(0, 1504), (1664, 1824), (1984, 3008), (3168, 4480)]:
        lv.ground("ground", x0, x1, 64)
    lv.pit(1824, 1984, 0, 64, "die_top")
    lv.enemy("ene2", 1904, 0)
    lv.tile("items", GID["item_tail"], 1300, 96)
    for i in range(5):
        lv.tile("items", GID["tien"], 2500 + 64 * i, 96)
    lv.block(2176, 2368, 128, 64)
    lv.polyline("ow", [(3500, 192), (3800, 192)])
    lv.point("player", 160, 70)
    lv.line("win", 4000)
    lv.line("door", 4220)
    lv.marker("save_point", CHECKPOINT_GID, 2600, 64, 64, 128)
    for x in (600, 2272, 3650):
        lv.tile("items", GID["bao_cake"], x, 256 if x == 3650 else 192)
    for i in range(6):
        lv.tile("bricks", GID["brick"], 1000 + 32 * i, 224)
    lv.tile_object("decor", GID["tree"], 1100, 64, 96, 160)
    lv.write()


def level_3():
    # Longer gaps over deadly floors and two blocks; the sword clears a walker and a flyer, the
    # cloud carries the hero to a gate that takes the abilities back. Holding the finger makes
    # the jump higher.
    lv = Level(3, 160, 26, 3.0, True, BACKGROUNDS)
    for x0, x1 in [(0, 1408), (1568, 2624), (2784, 3904), (4064, 5120)]:
        lv.ground("ground", x0, x1, 64)
    lv.polyline("die", [(1408, 16), (1568, 16)])
    lv.polyline("die_top", [(2624, 16), (2784, 16)])
    lv.polyline("die_top", [(3904, 16), (4064, 16)])
    lv.polyline("die_bot", [(2000, 480), (2160, 480)])
    lv.tile("items", GID["item_sword"], 500, 96)
    lv.enemy("ene1", 2500, 64)
    lv.enemy("ene_fly", 3150, 170, "0x60")
    lv.tile("items", GID["item_cloud"], 4200, 96)
    lv.marker("fly_point", GATE_GID, 4450, 64, 64, 128)
    lv.block(2000, 2160, 128, 64)
    lv.block(3400, 3560, 128, 64)
    lv.point("player", 160, 70)
    lv.line("win", 4600)
    lv.line("door", 4860)
    lv.marker("save_point", CHECKPOINT_GID, 3000, 64, 64, 128)
    for x in (700, 2080, 3480):
        lv.tile("items", GID["bao_cake"], x, 224)
    lv.tile_object("decor", GID["bush"], 900, 64, 96, 64)
    lv.write()


# --- backgrounds --------------------------------------------------------------------------------

def write_backgrounds():
    for i, (w, c) in enumerate([(1024, (120, 180, 240)), (1024, (110, 170, 235)), (1024, (130, 190, 245))], 1):
        write_png("bg/sky_%d.png" % i, w, 720, solid(c))
    # Strips of unequal width: the recycling must not depend on equal strips.
    for i, (w, c) in enumerate([(1024, (80, 150, 80)), (900, (70, 140, 70)), (1100, (90, 160, 90))], 1):
        write_png("bg/hill_%d.png" % i, w, 300, solid(c))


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
    for name, (w, h, c) in {"btn_pause": (80, 80, (240, 240, 240)), "btn_round": (120, 120, (200, 200, 200)),
                            "star": (64, 64, (250, 200, 60)), "score_bar": (300, 20, (90, 200, 90)),
                            "avatar": (48, 48, (120, 120, 250))}.items():
        write_png("ui/%s.png" % name, w, h, solid(c))
    # The head-up display hangs from the top centre of the screen.
    write_layout("cos/hud.csb", {"type": "Node", "name": "root", "children": [
        text("lb_score", "0", -480, -50),
        {"type": "Sprite", "name": "coin_icon", "image": "ui/star.png", "position": [-300, -50], "scale": 0.5},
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
                button("left_btn", "ui/btn_round.png", -70, 0, 120),
                button("right_btn", "ui/btn_round.png", 70, 0, 120)]},
            {"type": "Node", "name": "right", "position": [500, 90], "children": [
                button("fire_btn", "ui/btn_round.png", -70, 0, 120),
                button("jump_btn", "ui/btn_round.png", 70, 0, 120)]}]}]})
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
    level_1()
    level_2()
    level_3()
    write_backgrounds()


if __name__ == "__main__":
    main()
