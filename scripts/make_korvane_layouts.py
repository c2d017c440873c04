#!/usr/bin/env python3
"""Writes the in-house library's layouts under Resources/korvane/ (run from the repository root).

The views find their parts by the child names used here; sizes follow the orientation: landscape
layouts are made for 1280 x 720, portrait ones for 720 x 1280. Change a layout here, not in the
generated files.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui_kit  # noqa: E402
from make_level_content import write_png  # noqa: E402

ROOT = os.path.join("Resources", "korvane")
CLOSE = "korvane/btn_close.png"
CTA = "korvane/btn_cta.png"


def write(path, doc):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        json.dump(doc, out, indent=1)
        out.write("\n")


def panel(name, size, pos=(0, 0), anchor=(0.5, 0.5), children=(), **extra):
    node = {"type": "Panel", "name": name, "size": list(size), "position": list(pos),
            "anchor": list(anchor), "children": list(children)}
    node.update(extra)
    return node


def image(name, size, pos=(0, 0), **extra):
    node = {"type": "ImageView", "name": name, "size": list(size), "autoSize": False,
            "position": list(pos)}
    node.update(extra)
    return node


def text(name, value, pos, size=24, colour=ui_kit.INK):
    return {"type": "Text", "name": name, "text": value, "fontSize": size, "position": list(pos),
            "textColor": list(colour)}


def slide(node, frames):
    return [{"node": node, "property": "position", "keys": frames}]


def frame_layout(screen, inner, title="More games"):
    """A framed view: a dark cover "Panel" and the picture frame "image" with its title and a
    red close button that stands out from the board."""
    w, h = screen
    iw, ih = inner
    root = {"type": "Node", "name": "root", "children": [
        panel("Panel", (w, h), backgroundColor=[0, 0, 0], backgroundOpacity=150, touchEnabled=True),
        panel("image", (iw, ih), backgroundColor=list(ui_kit.BOARD), backgroundOpacity=255, children=[
            panel("rim", (iw, 8), (iw / 2, ih - 4), backgroundColor=list(ui_kit.BOARD_EDGE),
                  backgroundOpacity=255),
            text("lb_title", title, (iw / 2, ih - 44), 40),
            text("lb_empty", "Tap the red button to go back", (iw / 2, ih / 2), 28),
            {"type": "Button", "name": "btn_close", "image": CLOSE, "position": [iw - 50, ih - 50]},
            text("lb_desc", "", (iw / 2, ih - 90)),
        ]),
    ]}
    timeline = {"speed": 1.0, "animations": [{"name": "in", "start": 0, "end": 20},
                                             {"name": "out", "start": 30, "end": 45}],
                "tracks": [{"node": "image", "property": "scale",
                            "keys": [{"frame": 0, "value": 0.2}, {"frame": 20, "value": 1},
                                     {"frame": 30, "value": 1}, {"frame": 45, "value": 0.2}]},
                           {"node": "Panel", "property": "opacity",
                            "keys": [{"frame": 0, "value": 0}, {"frame": 20, "value": 150},
                                     {"frame": 30, "value": 150}, {"frame": 45, "value": 0}]}]}
    return {"version": 1, "root": root, "timeline": timeline}


def markers(y):
    return [image("circle_outline", (20, 20), (0, y)), image("circle_full", (20, 20), (0, y))]


def orientation(folder, screen):
    w, h = screen
    landscape = w > h
    pic = (1000, 560) if landscape else (640, 1000)

    # The icon strip with its frame, which slides in from the side (or edge) it sits at. In
    # landscape it is a column standing on the middle of the screen's left edge, narrow enough
    # to leave the screens beside it free; in portrait a row.
    strip = (170, 560) if landscape else (680, 220)
    anchor = (0, 0.5) if landscape else (0.5, 0.5)
    title = text("lb_title", "More games", (strip[0] / 2, strip[1] - 24), 20)
    write(f"{folder}/moregame_listview_default.csb", {
        "version": 1,
        "root": {"type": "Node", "name": "root", "children": [
            panel("image", strip, anchor=anchor, backgroundColor=list(ui_kit.BOARD),
                  backgroundOpacity=230, children=[title])]},
        "timeline": {"animations": [{"name": n, "start": s, "end": s + 20} for n, s in
                                    (("in_left", 0), ("in_right", 30), ("in_top", 60),
                                     ("in_bottom", 90))],
                     "tracks": slide("image", [
                         {"frame": 0, "value": [-w, 0]}, {"frame": 20, "value": [0, 0]},
                         {"frame": 30, "value": [w, 0]}, {"frame": 50, "value": [0, 0]},
                         {"frame": 60, "value": [0, h]}, {"frame": 80, "value": [0, 0]},
                         {"frame": 90, "value": [0, -h]}, {"frame": 110, "value": [0, 0]}])}})
    if landscape:
        items = {"type": "ListView", "name": "listview", "size": [150, strip[1] - 80],
                 "position": [-75, -(strip[1] - 80) / 2 - 20], "direction": "vertical",
                 "itemsMargin": 10, "gravity": "centerHorizontal"}
        icon = panel("icon", (140, 140), anchor=(0, 0), children=[image("image", (124, 124), (70, 70))])
    else:
        items = {"type": "ListView", "name": "listview", "size": [strip[0] - 40, 180],
                 "position": [-(strip[0] - 40) / 2, -90], "direction": "horizontal",
                 "itemsMargin": 10, "gravity": "centerVertical"}
        icon = panel("icon", (160, 160), anchor=(0, 0), children=[image("image", (140, 140), (80, 80))])
    write(f"{folder}/moregame_listview.csb", {"version": 1, "root": {
        "type": "Node", "name": "root", "children": [items, icon]}})

    # The full-picture promotion.
    write(f"{folder}/moregame_inters_default.csb", frame_layout(screen, pic))
    write(f"{folder}/moregame_inters.csb", {"version": 1, "root": {
        "type": "Node", "name": "root", "children": [
            panel("panel", (pic[0] - 40, pic[1] - 40), touchEnabled=True)]}})

    # Page views of pictures and icons, with their page markers.
    page = (pic[0] - 40, pic[1] - 40)
    write(f"{folder}/moregame_pageview_inters.csb", {"version": 1, "root": {
        "type": "Node", "name": "root", "children": [
            {"type": "PageView", "name": "pageview", "size": list(page),
             "position": [-page[0] / 2, -page[1] / 2],
             "children": [panel("panel", page, anchor=(0, 0))]},
            *markers(-page[1] / 2 - 20)]}})
    icon_item = {"type": "Node", "name": "icon", "children": [
        image("image", (150, 150)), image("image_download", (40, 40), (55, -55))]}
    write(f"{folder}/moregame_pageview_icon.csb", {"version": 1, "root": {
        "type": "Node", "name": "root", "children": [
            {"type": "PageView", "name": "pageview", "size": list(page),
             "position": [-page[0] / 2, -page[1] / 2],
             "children": [panel("panel", page, anchor=(0, 0))]},
            icon_item, *markers(-page[1] / 2 - 20)]}})
    reward_item = {"type": "Node", "name": "icon", "children": [
        image("image", (150, 150)), image("image_download", (40, 40), (55, -55)),
        image("image_reward", (40, 40), (55, -55), visible=False),
        text("lb_reward", "", (0, -90))]}
    write(f"{folder}/moregame_reward.csb", {"version": 1, "root": {
        "type": "Node", "name": "root", "children": [
            {"type": "PageView", "name": "pageview", "size": list(page),
             "position": [-page[0] / 2, -page[1] / 2],
             "children": [panel("panel", page, anchor=(0, 0))]},
            reward_item, *markers(-page[1] / 2 - 20)]}})

    # The reward list: one row per app.
    row = (page[0] - 40, 120)
    write(f"{folder}/moregame_reward_list.csb", {"version": 1, "root": {
        "type": "Node", "name": "root", "children": [
            {"type": "ListView", "name": "listview", "size": [row[0], page[1] - 80],
             "position": [-row[0] / 2, -(page[1] - 80) / 2], "itemsMargin": 8},
            panel("item", row, anchor=(0, 0), touchEnabled=True, children=[
                image("image", (100, 100), (70, 60)), text("lb_name", "", (row[0] / 2, 80)),
                image("image_download", (40, 40), (row[0] - 60, 60)),
                image("image_reward", (40, 40), (row[0] - 60, 60), visible=False),
                text("lb_cta", "Install", (row[0] / 2, 30))])]}})

    for name in ("moregame_reward_list_default.csb", "moregame_reward_default.csb",
                 "moregame_pageview_icon_default.csb", "moregame_pageview_inters_default.csb"):
        write(f"{folder}/{name}", frame_layout(screen, pic))


def fixed_layouts():
    icon = {"type": "Node", "name": "root", "children": [
        {"type": "Node", "name": "node", "children": [image("image", (120, 120))]}]}
    write("moregame_icon.csb", {"version": 1, "root": icon})
    write("moregame_icon_default.csb", {"version": 1, "root": icon, "timeline": {
        "animations": [{"name": "in", "start": 0, "end": 40}],
        "tracks": [{"node": "node", "property": "scale",
                    "keys": [{"frame": 0, "value": 1}, {"frame": 20, "value": 1.1},
                             {"frame": 40, "value": 1}]}]}})
    item = panel("item", (660, 150), anchor=(0, 0), children=[
        panel("panel", (640, 130), (10, 10), anchor=(0, 0)),
        image("icon", (100, 100), (70, 75)),
        image("image", (200, 110), (420, 75)),
        text("headline", "", (200, 110)), text("body", "", (200, 70)),
        {"type": "Button", "name": "button", "image": CTA, "autoSize": False, "size": [160, 50],
         "position": [580, 40]},
        text("callToAction", "", (580, 40))])
    write("ads_native_1.csb", {"version": 1, "root": {
        "type": "Node", "name": "root", "children": [item]}})


def write_pictures():
    write_png(CLOSE, 80, 80, ui_kit.button_body(80, 80, ui_kit.RED, "close", round_=True))
    write_png(CTA, 160, 50, ui_kit.button_body(160, 50, ui_kit.GREEN))


if __name__ == "__main__":
    write_pictures()
    orientation("lanscape", (1280, 720))
    orientation("portrait", (720, 1280))
    fixed_layouts()
