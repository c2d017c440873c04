#!/usr/bin/env python3
"""Writes the in-house library's layouts under Resources/korvane/ (run from the repository root).

The views find their parts by the child names used here; sizes follow the orientation: landscape
layouts are made for 1280 x 720, portrait ones for 720 x 1280. Change a layout here, not in the
generated files.
"""
import json
import os

ROOT = os.path.join("Resources", "korvane")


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


def text(name, value, pos, size=24):
    return {"type": "Text", "name": name, "text": value, "fontSize": size, "position": list(pos)}


def slide(node, frames):
    return [{"node": node, "property": "position", "keys": frames}]


def frame_layout(screen, inner):
    """A framed view: a dark cover "Panel" and the picture frame "image" with its close button."""
    w, h = screen
    iw, ih = inner
    root = {"type": "Node", "name": "root", "children": [
        panel("Panel", (w, h), backgroundColor=[0, 0, 0], backgroundOpacity=150, touchEnabled=True),
        panel("image", (iw, ih), backgroundColor=[250, 240, 220], backgroundOpacity=255, children=[
            {"type": "Button", "name": "btn_close", "title": "X", "titleFontSize": 30,
             "size": [64, 64], "position": [iw - 20, ih - 20]},
            text("lb_desc", "", (iw / 2, ih - 40)),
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

    # The icon strip with its frame, which slides in from the side (or edge) it sits at.
    strip = (1100, 220) if landscape else (680, 220)
    write(f"{folder}/moregame_listview_default.csb", {
        "version": 1,
        "root": {"type": "Node", "name": "root", "children": [
            panel("image", strip, backgroundColor=[250, 240, 220], backgroundOpacity=230)]},
        "timeline": {"animations": [{"name": n, "start": s, "end": s + 20} for n, s in
                                    (("in_left", 0), ("in_right", 30), ("in_top", 60),
                                     ("in_bottom", 90))],
                     "tracks": slide("image", [
                         {"frame": 0, "value": [-w, 0]}, {"frame": 20, "value": [0, 0]},
                         {"frame": 30, "value": [w, 0]}, {"frame": 50, "value": [0, 0]},
                         {"frame": 60, "value": [0, h]}, {"frame": 80, "value": [0, 0]},
                         {"frame": 90, "value": [0, -h]}, {"frame": 110, "value": [0, 0]}])}})
    write(f"{folder}/moregame_listview.csb", {"version": 1, "root": {
        "type": "Node", "name": "root", "children": [
            {"type": "ListView", "name": "listview", "size": [strip[0] - 40, 180],
             "position": [-(strip[0] - 40) / 2, -90], "direction": "horizontal",
             "itemsMargin": 10, "gravity": "centerVertical"},
            panel("icon", (160, 160), anchor=(0, 0), children=[
                image("image", (140, 140), (80, 80))])]}})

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
        {"type": "Button", "name": "button", "size": [160, 50], "position": [580, 40]},
        text("callToAction", "", (580, 40))])
    write("ads_native_1.csb", {"version": 1, "root": {
        "type": "Node", "name": "root", "children": [item]}})


if __name__ == "__main__":
    orientation("lanscape", (1280, 720))
    orientation("portrait", (720, 1280))
    fixed_layouts()
