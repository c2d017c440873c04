#!/usr/bin/env python3
"""Writes the level-map content under Resources/: the two map files with their level spots,
paths and animated backgrounds, the background skeletons, the path dot, and the layouts of the
map's button, head-up display and popups (level information, settings, rate prompt, coin bonus,
daily calendar) with the pictures and the sprite sheet they name. Run it from the repository
root and commit what it writes.

    scripts/make_level_map.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_level_content import skeleton, solid, write_layout, write_png, write_text  # noqa: E402
import ui_kit  # noqa: E402

SPOTS = 15


# --- map files ----------------------------------------------------------------------------------

def spots(first_x, step):
    """Fifteen spots winding up and down across the map, laid out for a screen 720 high."""
    ys = [250, 400, 480, 360, 220, 300, 460, 420, 260, 200, 340, 470, 380, 240, 320]
    return [(first_x + i * step, ys[i]) for i in range(SPOTS)]


def controls(points, i):
    """The two control points of the path leaving spot i: a third and two thirds of the way,
    pushed off the straight line so the path bends (every third path stays straight)."""
    if i + 1 >= len(points):
        return points[i], points[i]
    (x0, y0), (x1, y1) = points[i], points[i + 1]
    bend = 0 if i % 3 == 2 else (60 if i % 2 == 0 else -60)
    a = (x0 + (x1 - x0) / 3.0, y0 + (y1 - y0) / 3.0 + bend)
    b = (x0 + 2 * (x1 - x0) / 3.0, y0 + 2 * (y1 - y0) / 3.0 + bend)
    return a, b


def pt(p):
    return "%gx%g" % (round(p[0], 2), round(p[1], 2))


def write_map(number, start_level, width, backgrounds):
    points = spots(160, (width - 320) // (SPOTS - 1))
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<layermap>"]
    lines.append("    <attributes>")
    lines.append('        <map size="%dx720" start_level="%d"/>' % (width, start_level))
    lines.append("    </attributes>")
    lines.append("    <background>")
    for image, z, pos, animation in backgrounds:
        lines.append('        <bg image="%s" z="%d" pos="%s" animation="%s"/>' % (image, z, pt(pos), animation))
    lines.append("    </background>")
    lines.append("    <locations>")
    for i, p in enumerate(points):
        a, b = controls(points, i)
        lines.append('        <spot pos="%s" controlA="%s" controlB="%s"/>' % (pt(p), pt(a), pt(b)))
    lines.append("    </locations>")
    lines.append("</layermap>")
    write_text("layermap/%d.xml" % number, "\n".join(lines) + "\n")


MAP_SKELETONS = {
    "map1_sky": (2400, 720, (120, 180, 240)),
    "map1_hills": (2400, 300, (90, 160, 90)),
    "map2_sky": (2400, 720, (200, 150, 220)),
    "map2_dunes": (2400, 300, (220, 190, 120)),
}


def write_map_skeletons():
    for name, (w, h, colour) in MAP_SKELETONS.items():
        data = skeleton(w, h, {"idle": (3.0, [])})
        write_text("spine/%s.json" % name, json.dumps(data, indent=1) + "\n")
        # The region lies inside a larger picture of the same colour, so the stretched backdrop
        # keeps its colour up to its edges instead of fading into the neighbouring one.
        write_text("spine/%s.atlas" % name,
                   "\n%s.png\nsize: 16,16\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                   "body\n  rotate: false\n  xy: 4, 4\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n"
                   "  index: -1\n" % name)
        write_png("spine/%s.png" % name, 16, 16, solid(colour))


def write_maps():
    # Each background is 2400 wide and centred on its x: two of each cover a map from its left
    # edge to its right one.
    write_map(1, 1, 3200, [("map1_sky", -2, (1200, 0), "idle"), ("map1_sky", -2, (2000, 0), "idle"),
                           ("map1_hills", -1, (1200, 60), "idle"), ("map1_hills", -1, (2000, 60), "idle")])
    write_map(2, 16, 3400, [("map2_sky", -2, (1200, 0), "idle"), ("map2_sky", -2, (2200, 0), "idle"),
                            ("map2_dunes", -1, (1200, 60), "idle"), ("map2_dunes", -1, (2200, 60), "idle")])


# --- pictures -----------------------------------------------------------------------------------

PICTURES = {
    "point.png": (10, 10, (255, 255, 255)),
    "ui/level_btn.png": (96, 96, (250, 170, 60)),
    "ui/lock.png": (80, 96, (120, 120, 120)),
    "ui/daily_items.png": (256, 64, (180, 120, 240)),
}

# Square buttons (90 x 90) by what they do, and the wide ones that carry a word as their title.
SQUARES = {"facebook": ui_kit.FACEBOOK, "leaderboard": ui_kit.PURPLE, "music": ui_kit.BLUE,
           "sound": ui_kit.BLUE, "settings": ui_kit.BLUE, "prev": ui_kit.ORANGE, "next": ui_kit.ORANGE,
           "close": ui_kit.RED, "rate": ui_kit.ORANGE, "edit": ui_kit.ORANGE}


def write_pictures():
    for path, (w, h, colour) in PICTURES.items():
        write_png(path, w, h, solid(colour))
    for glyph, colour in SQUARES.items():
        write_png("ui/sq_%s.png" % glyph, 90, 90, ui_kit.button_body(90, 90, colour, glyph))
    write_png("ui/btn_wide.png", 220, 80, ui_kit.button_body(220, 80, ui_kit.GREEN))
    write_png("ui/btn_wide_blue.png", 220, 80, ui_kit.button_body(220, 80, ui_kit.BLUE))
    write_png("ui/level_btn.png", 96, 96, ui_kit.button_body(96, 96, ui_kit.ORANGE))
    write_png("ui/lock.png", 80, 96, lock_picture(80, 96))
    write_png("ui/star_small.png", 28, 28, ui_kit.star_picture(28, 28))
    write_png("ui/coin_small.png", 28, 28, ui_kit.coin_picture(28, 28))
    write_png("ui/cross.png", 60, 60, lambda x, y: (220, 40, 40) if ui_kit.close(x / 60, y / 60) else None)
    write_png("ui/popup.png", 640, 440, ui_kit.board_picture(640, 440))
    write_png("ui/daily_cell.png", 110, 110, ui_kit.board_picture(110, 110, (255, 246, 220), radius=14))
    write_png("ui/daily_coin.png", 76, 76, ui_kit.coin_picture(76, 76))
    write_png("ui/daily_today.png", 118, 118, ring_picture(118, 118, (230, 80, 40)))


def lock_picture(w, h):
    """A grey padlock: a shackle over a body with a keyhole."""
    def pixel(x, y):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        if 0.15 < u < 0.85 and 0.45 < v < 0.95:
            if abs(u - 0.5) < 0.07 and 0.6 < v < 0.8:
                return (60, 60, 60)
            return (130, 130, 140)
        r = ((u - 0.5) ** 2 + ((v - 0.45) * h / w) ** 2) ** 0.5
        if v < 0.47 and 0.20 < r < 0.30:
            return (100, 100, 110)
        return None
    return pixel


def ring_picture(w, h, colour, width=6):
    """A frame of `width` pixels, see-through inside: the mark of today's cell."""
    def pixel(x, y):
        return colour if x < width or y < width or x >= w - width or y >= h - width else None
    return pixel


def write_daily_sheet():
    """The four item pictures of the daily calendar as frames of one sheet."""
    frames = []
    for i in range(4):
        frames.append("        <key>btnDailyItem%d.png</key>\n        <dict>\n"
                      "            <key>frame</key><string>{{%d,0},{64,64}}</string>\n"
                      "            <key>rotated</key><false/>\n"
                      "            <key>sourceSize</key><string>{64,64}</string>\n"
                      "        </dict>" % (i + 1, 64 * i))
    text = ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
            "    <key>frames</key>\n    <dict>\n%s\n    </dict>\n"
            "    <key>metadata</key>\n    <dict>\n"
            "        <key>format</key><integer>2</integer>\n"
            "        <key>textureFileName</key><string>daily_items.png</string>\n"
            "    </dict>\n</dict>\n</plist>\n" % "\n".join(frames))
    write_text("ui/daily_items.plist", text)


# --- layouts ------------------------------------------------------------------------------------

def button(name, image, x, y, children=None, size=None, title=None, font=30):
    node = {"type": "Button", "name": name, "image": image, "position": [x, y]}
    if size:
        node.update({"autoSize": False, "size": size})
    if title:
        node.update({"title": title, "titleFontSize": font, "titleColor": list(ui_kit.WHITE)})
    if children:
        node["children"] = children
    return node


def cross(x, y):
    """The cross a switch shows while its output is off."""
    return {"type": "Sprite", "name": "x", "image": "ui/cross.png", "position": [x, y], "visible": False}


def text(name, value, x, y, size=28, colour=ui_kit.INK):
    return {"type": "Text", "name": name, "text": value, "fontSize": size, "position": [x, y],
            "textColor": list(colour)}


def cover(name="panelCover", visible=True):
    """A dark cover over the whole screen that takes the touches meant for what lies below."""
    return {"type": "Panel", "name": name, "size": [1280, 720], "position": [-640, -360],
            "backgroundColor": [0, 0, 0], "backgroundOpacity": 150, "touchEnabled": True,
            "visible": visible}


def pop_timeline(node="node", in_end=20, out_start=30, out_end=45):
    """"in" grows the panel from small, "out" shrinks it away."""
    return {"speed": 1.0, "duration": out_end,
            "animations": [{"name": "in", "start": 0, "end": in_end},
                           {"name": "out", "start": out_start, "end": out_end}],
            "tracks": [{"node": node, "property": "scale",
                        "keys": [{"frame": 0, "value": 0.3}, {"frame": in_end, "value": 1},
                                 {"frame": out_start, "value": 1}, {"frame": out_end, "value": 0.3}]}]}


def panel(children):
    return {"type": "Node", "name": "node", "children": [
        {"type": "Sprite", "name": "bg", "image": "ui/popup.png"}] + children}


def bar(name, x, y, w, h):
    """A dark strip that the white counters of the head-up display stand on."""
    return {"type": "Panel", "name": name, "size": [w, h], "position": [x - w / 2, y - h / 2],
            "backgroundColor": [40, 30, 60], "backgroundOpacity": 190}


def name_field(x, y):
    """The name box on a dark field, its caret hidden until the keyboard opens."""
    return [{"type": "Panel", "name": "field", "size": [320, 50], "position": [x - 160, y - 25],
             "backgroundColor": [70, 50, 30], "backgroundOpacity": 255},
            {"type": "TextField", "name": "textbox", "placeholder": "Your name", "fontSize": 28,
             "maxLength": 20, "position": [x, y], "touchEnabled": False,
             "children": [text("lb_", "|", 0, 14, 28, ui_kit.WHITE) | {"visible": False}]}]


def write_layouts():
    # One level spot: the open button (number and three stars) and the lock, both centred on the
    # spot; the map takes each out of the layout it needs.
    write_layout("cos/button_level_map.csb", {"type": "Node", "name": "root", "children": [
        button("button", "ui/level_btn.png", 0, 0, [
            text("level", "1", 48, 56, 36, ui_kit.WHITE),
            {"type": "Sprite", "name": "star_1", "image": "ui/star_small.png", "position": [18, 10],
             "visible": False},
            {"type": "Sprite", "name": "star_2", "image": "ui/star_small.png", "position": [48, 4],
             "visible": False},
            {"type": "Sprite", "name": "star_3", "image": "ui/star_small.png", "position": [78, 10],
             "visible": False}]),
        {"type": "Sprite", "name": "lock", "image": "ui/lock.png", "position": [0, 0]}]})

    # The head-up display: the top bar hangs from the top centre, the settings button from the
    # bottom centre, the map arrows from the centre, low enough to leave the level spots free.
    write_layout("cos/selectlevel_hud_top.csb", {"type": "Node", "name": "root", "children": [
        {"type": "Node", "name": "fbparentNode", "position": [-560, -60], "children": [
            button("btn_face", "ui/sq_facebook.png", 0, 0)]},
        button("btn_lb", "ui/sq_leaderboard.png", -450, -60),
        bar("counters", -20, -60, 440, 56),
        {"type": "Sprite", "name": "star_icon", "image": "ui/star_small.png", "position": [-200, -60]},
        text("lb_star", "0/45", -120, -60, 28, ui_kit.WHITE),
        {"type": "Sprite", "name": "coin_icon", "image": "ui/coin_small.png", "position": [60, -60]},
        text("Text_1_1", "0", 140, -60, 28, ui_kit.WHITE),
        button("btn_music", "ui/sq_music.png", 450, -60, [cross(45, 45)]),
        button("btn_sound", "ui/sq_sound.png", 560, -60, [cross(45, 45)])]})
    write_layout("cos/selectlevel_hud_bot.csb", {"type": "Node", "name": "root", "children": [
        button("btn_back", "ui/sq_settings.png", -560, 60)]})
    write_layout("cos/selectlevel_hud_center.csb", {"type": "Node", "name": "root", "children": [
        button("back_btn", "ui/sq_prev.png", -460, -270),
        button("next_btn", "ui/sq_next.png", 580, -270)]})

    write_layout("cos/level_info.csb", {"type": "Node", "name": "root", "children": [
        cover(),
        panel([
            text("lb_number_0", "LEVEL: 1", 0, 170, 40),
            {"type": "Sprite", "name": "ui_banh_bao_end_1", "image": "ui/star_small.png", "position": [-70, 100],
             "scale": 1.6},
            {"type": "Sprite", "name": "ui_banh_bao_end_2", "image": "ui/star_small.png", "position": [0, 110],
             "scale": 1.6},
            {"type": "Sprite", "name": "ui_banh_bao_end_3", "image": "ui/star_small.png", "position": [70, 100],
             "scale": 1.6},
            text("lb_number_0_0", "BEST: 0", 0, 40),
            button("btn_play", "ui/btn_wide.png", 0, -150, title="Play"),
            button("btn_close", "ui/sq_close.png", 265, 165)])]}, pop_timeline())

    write_layout("cos/layer_setting.csb", {"type": "Node", "name": "root", "children": [
        cover(),
        panel([
            text("lb_title", "Settings", 0, 170, 36),
            button("btn_close", "ui/sq_close.png", 265, 165),
            button("btn_music", "ui/sq_music.png", -120, 70, [cross(45, 45)]),
            button("btn_sound", "ui/sq_sound.png", 0, 70, [cross(45, 45)]),
            button("btn_rate", "ui/sq_rate.png", 120, 70),
            *name_field(-60, -50),
            button("btn_edit", "ui/sq_edit.png", 180, -50),
            button("btn_menu", "ui/btn_wide_blue.png", 0, -160, title="Menu"),
            cover("panelBlack", visible=False)])]}, pop_timeline())

    write_layout("cos/layer_rate.csb", {"type": "Node", "name": "root", "children": [
        cover(),
        panel([
            text("lb_text", "Do you enjoy the game? Rate it!", 0, 80),
            button("btn_yes", "ui/btn_wide.png", 0, -100, title="Rate"),
            button("btn_close", "ui/sq_close.png", 265, 165)])]}, pop_timeline(out_end=42))

    write_layout("cos/layer_daily_reward.csb", {"type": "Node", "name": "root", "children": [
        cover(),
        panel([
            text("lb_title", "Bonus", 0, 170, 36),
            text("lb_text", "", 0, 110),
            {"type": "Sprite", "name": "img_coin", "image": "ui/coin_small.png", "position": [-80, 20],
             "scale": 1.6},
            text("lb_reward", "0", 10, 20, 48),
            button("btn_yes", "ui/btn_wide.png", 0, -140, title="Claim")])]}, pop_timeline())

    # The calendar: five rows of five cells in a scroll view; "dailyNode" is the cell every day
    # is cloned from, kept hidden where it stands. Frames 0 to 30 open it, 30 to 60 close it.
    calendar = {"type": "Node", "name": "root", "children": [
        cover(),
        {"type": "Node", "name": "mainNode", "children": [
            {"type": "Sprite", "name": "bg", "image": "ui/popup.png", "scale": [1.2, 1.5]},
            {"type": "ScrollView", "name": "scrollView", "size": [600, 420], "position": [-300, -250],
             "direction": "vertical", "innerSize": [600, 600]},
            text("lbSignInNumber", "0", -300, 280),
            text("lbTodaySignIn", "Come back tomorrow", 0, 280),
            button("btnClose", "ui/sq_close.png", 330, 280),
            button("btnClaim", "ui/btn_wide.png", 0, -285, title="Claim")]},
        {"type": "Node", "name": "dailyNode", "visible": False, "children": [
            {"type": "Sprite", "name": "bg", "image": "ui/daily_cell.png", "position": [55, 55]},
            button("btn", "ui/daily_coin.png", 55, 68, size=[76, 76]),
            {"type": "TextBMFont", "name": "lbValue", "text": "x 0", "fnt": DIGITS_FONT,
             "position": [55, 14]},
            {"type": "Sprite", "name": "pn", "image": "ui/star_small.png", "position": [95, 95],
             "visible": False},
            {"type": "Sprite", "name": "today", "image": "ui/daily_today.png", "position": [55, 55],
             "visible": False},
            {"type": "Panel", "name": "blackPanel", "size": [110, 110], "backgroundColor": [0, 0, 0],
             "backgroundOpacity": 160, "visible": False}]}]}
    timeline = {"speed": 1.0, "duration": 60,
                "tracks": [{"node": "mainNode", "property": "scale",
                            "keys": [{"frame": 0, "value": 0.3}, {"frame": 30, "value": 1},
                                     {"frame": 60, "value": 0.3}]}]}
    # The item pictures are frames of a sheet that the calendar's layout registers.
    doc = {"version": 1, "spriteSheets": ["ui/daily_items.plist"], "root": calendar, "timeline": timeline}
    write_text("cos/layer_dailybonus.csb", json.dumps(doc, indent=1) + "\n")


# --- the calendar's bitmap font -----------------------------------------------------------------

DIGITS_FONT = "ui/daily_digits.fnt"
# The characters the calendar writes, in block letters.
DIGIT_CHARS = "0123456789x "
CELL = 4  # pixels a side of a letter's dot


def write_digits_font():
    """The calendar's amounts ("x 20"): a bitmap font of dark brown digits, its text form and
    its page picture."""
    chars = sorted(DIGIT_CHARS)
    gw, gh = 5 * CELL + 2, 7 * CELL + 4
    width = gw * len(chars)

    def pixel(x, y):
        ch = chars[x // gw]
        cx, cy = (x % gw) - 1, y - 2
        if 0 <= cx < 5 * CELL and 0 <= cy < 7 * CELL and ui_kit.BLOCK_LETTERS[ch][cy // CELL][cx // CELL] == "#":
            return ui_kit.INK
        return None
    write_png("ui/daily_digits.png", width, gh, pixel)
    lines = ['info face="daily_digits" size=%d bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=0 '
             'aa=1 padding=0,0,0,0 spacing=0,0' % (gh - 2),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (gh, gh - 2, width, gh),
             'page id=0 file="daily_digits.png"', "chars count=%d" % len(chars)]
    for i, ch in enumerate(chars):
        lines.append("char id=%d x=%d y=0 width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15"
                     % (ord(ch), i * gw, gw, gh, gw))
    write_text(DIGITS_FONT, "\n".join(lines) + "\n")


def main():
    write_maps()
    write_map_skeletons()
    write_pictures()
    write_daily_sheet()
    write_digits_font()
    write_layouts()


if __name__ == "__main__":
    main()
