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
        write_text("spine/%s.atlas" % name,
                   "\n%s.png\nsize: 8,8\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                   "body\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n"
                   "  index: -1\n" % name)
        write_png("spine/%s.png" % name, 8, 8, solid(colour))


def write_maps():
    write_map(1, 1, 3200, [("map1_sky", -2, (1200, 0), "idle"), ("map1_sky", -2, (2800, 0), "idle"),
                           ("map1_hills", -1, (1200, 60), "idle")])
    write_map(2, 16, 3400, [("map2_sky", -2, (1200, 0), "idle"), ("map2_sky", -2, (3000, 0), "idle"),
                            ("map2_dunes", -1, (1400, 60), "idle")])


# --- pictures -----------------------------------------------------------------------------------

PICTURES = {
    "point.png": (10, 10, (255, 255, 255)),
    "ui/level_btn.png": (96, 96, (250, 170, 60)),
    "ui/lock.png": (80, 96, (120, 120, 120)),
    "ui/star_small.png": (28, 28, (250, 220, 60)),
    "ui/btn_square.png": (90, 90, (230, 230, 230)),
    "ui/btn_wide.png": (220, 80, (100, 200, 100)),
    "ui/cross.png": (60, 60, (220, 40, 40)),
    "ui/popup.png": (640, 440, (70, 60, 110)),
    "ui/daily_cell.png": (110, 110, (240, 220, 180)),
    "ui/daily_items.png": (256, 64, (180, 120, 240)),
}


def write_pictures():
    for path, (w, h, colour) in PICTURES.items():
        write_png(path, w, h, solid(colour))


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

def button(name, image, x, y, children=None, size=None):
    node = {"type": "Button", "name": name, "image": image, "position": [x, y]}
    if size:
        node.update({"autoSize": False, "size": size})
    if children:
        node["children"] = children
    return node


def cross(x, y):
    """The cross a switch shows while its output is off."""
    return {"type": "Sprite", "name": "x", "image": "ui/cross.png", "position": [x, y], "visible": False}


def text(name, value, x, y, size=28):
    return {"type": "Text", "name": name, "text": value, "fontSize": size, "position": [x, y]}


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


def write_layouts():
    # One level spot: the open button (number and three stars) and the lock, both centred on the
    # spot; the map takes each out of the layout it needs.
    write_layout("cos/button_level_map.csb", {"type": "Node", "name": "root", "children": [
        button("button", "ui/level_btn.png", 0, 0, [
            text("level", "1", 48, 56, 36),
            {"type": "Sprite", "name": "star_1", "image": "ui/star_small.png", "position": [18, 10],
             "visible": False},
            {"type": "Sprite", "name": "star_2", "image": "ui/star_small.png", "position": [48, 4],
             "visible": False},
            {"type": "Sprite", "name": "star_3", "image": "ui/star_small.png", "position": [78, 10],
             "visible": False}]),
        {"type": "Sprite", "name": "lock", "image": "ui/lock.png", "position": [0, 0]}]})

    # The head-up display: the top bar hangs from the top centre, the settings button from the
    # bottom centre, the map arrows from the centre.
    write_layout("cos/selectlevel_hud_top.csb", {"type": "Node", "name": "root", "children": [
        {"type": "Node", "name": "fbparentNode", "position": [-560, -60], "children": [
            button("btn_face", "ui/btn_square.png", 0, 0)]},
        button("btn_lb", "ui/btn_square.png", -450, -60),
        {"type": "Sprite", "name": "star_icon", "image": "ui/star_small.png", "position": [-200, -60]},
        text("lb_star", "0/45", -120, -60),
        {"type": "Sprite", "name": "coin_icon", "image": "ui/star_small.png", "position": [60, -60]},
        text("Text_1_1", "0", 140, -60),
        button("btn_music", "ui/btn_square.png", 450, -60, [cross(45, 45)]),
        button("btn_sound", "ui/btn_square.png", 560, -60, [cross(45, 45)])]})
    write_layout("cos/selectlevel_hud_bot.csb", {"type": "Node", "name": "root", "children": [
        button("btn_back", "ui/btn_square.png", -560, 60)]})
    write_layout("cos/selectlevel_hud_center.csb", {"type": "Node", "name": "root", "children": [
        button("back_btn", "ui/btn_square.png", -580, 0),
        button("next_btn", "ui/btn_square.png", 580, 0)]})

    write_layout("cos/level_info.csb", {"type": "Node", "name": "root", "children": [
        cover(),
        panel([
            text("lb_number_0", "LEVEL: 1", 0, 170, 40),
            {"type": "Sprite", "name": "ui_banh_bao_end_1", "image": "ui/star_small.png", "position": [-70, 100]},
            {"type": "Sprite", "name": "ui_banh_bao_end_2", "image": "ui/star_small.png", "position": [0, 110]},
            {"type": "Sprite", "name": "ui_banh_bao_end_3", "image": "ui/star_small.png", "position": [70, 100]},
            text("lb_number_0_0", "BEST: 0", 0, 40),
            button("btn_play", "ui/btn_wide.png", 0, -150),
            button("btn_close", "ui/btn_square.png", 290, 190)])]}, pop_timeline())

    write_layout("cos/layer_setting.csb", {"type": "Node", "name": "root", "children": [
        cover(),
        panel([
            button("btn_close", "ui/btn_square.png", 290, 190),
            button("btn_music", "ui/btn_square.png", -120, 80, [cross(45, 45)]),
            button("btn_sound", "ui/btn_square.png", 0, 80, [cross(45, 45)]),
            button("btn_rate", "ui/btn_square.png", 120, 80),
            {"type": "TextField", "name": "textbox", "placeholder": "Your name", "fontSize": 28,
             "maxLength": 20, "position": [-40, -40], "touchEnabled": False,
             "children": [text("lb_", "|", 0, 14, 28)]},
            button("btn_edit", "ui/btn_square.png", 200, -40),
            button("btn_menu", "ui/btn_wide.png", 0, -160),
            cover("panelBlack", visible=False)])]}, pop_timeline())

    write_layout("cos/layer_rate.csb", {"type": "Node", "name": "root", "children": [
        cover(),
        panel([
            text("lb_text", "Do you enjoy the game? Rate it!", 0, 80),
            button("btn_yes", "ui/btn_wide.png", 0, -100),
            button("btn_close", "ui/btn_square.png", 290, 190)])]}, pop_timeline(out_end=42))

    write_layout("cos/layer_daily_reward.csb", {"type": "Node", "name": "root", "children": [
        cover(),
        panel([
            text("lb_text", "", 0, 120),
            text("lb_reward", "0", 0, 20, 48),
            button("btn_yes", "ui/btn_wide.png", 0, -140)])]}, pop_timeline())

    # The calendar: five rows of five cells in a scroll view; "dailyNode" is the cell every day
    # is cloned from. Frames 0 to 30 open it, 30 to 60 close it.
    calendar = {"type": "Node", "name": "root", "children": [
        cover(),
        {"type": "Node", "name": "mainNode", "children": [
            {"type": "Sprite", "name": "bg", "image": "ui/popup.png", "scale": [1.2, 1.5]},
            {"type": "ScrollView", "name": "scrollView", "size": [600, 420], "position": [-300, -250],
             "direction": "vertical", "innerSize": [600, 600]},
            text("lbSignInNumber", "0", -250, 300),
            text("lbTodaySignIn", "Come back tomorrow", 0, 300),
            button("btnClose", "ui/btn_square.png", 350, 300),
            button("btnClaim", "ui/btn_wide.png", 0, -300)]},
        {"type": "Node", "name": "dailyNode", "visible": True, "position": [2000, 2000], "children": [
            button("btn", "ui/daily_cell.png", 55, 55),
            {"type": "TextBMFont", "name": "lbValue", "text": "x 0", "position": [55, 15]},
            {"type": "Sprite", "name": "pn", "image": "ui/star_small.png", "position": [95, 95],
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


def main():
    write_maps()
    write_map_skeletons()
    write_pictures()
    write_daily_sheet()
    write_layouts()


if __name__ == "__main__":
    main()
