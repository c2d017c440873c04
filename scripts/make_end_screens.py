#!/usr/bin/env python3
"""Writes the content of the screens that end or interrupt a run, under Resources/: the layouts
of the level complete screen, the level lost screen, the continue offer (both variants), the
pause overlay, the tutorial pages and the share picture; the skeletons of the hero on those
screens; and their button and panel pictures. Run it from anywhere and commit what it writes.

    scripts/make_end_screens.py

The screens are laid out on the 1280 x 720 design size with their root at the screen's centre;
the button places below are what the host's input scripts tap.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_level_content import skeleton, solid, write_layout, write_png, write_text  # noqa: E402


# --- pictures -----------------------------------------------------------------------------------

PICTURES = {
    "ui/end/panel.png": (760, 520, (250, 236, 200)),
    "ui/end/button.png": (160, 80, (90, 170, 240)),
    "ui/end/button_small.png": (80, 80, (240, 120, 90)),
    "ui/end/star.png": (90, 90, (250, 200, 60)),
    "ui/end/circle.png": (24, 24, (200, 200, 200)),
    "ui/end/marker.png": (24, 24, (250, 120, 60)),
    "ui/end/page.png": (800, 400, (230, 240, 250)),
    "ui/end/share.png": (1200, 630, (60, 120, 200)),
}


def write_pictures():
    for path, (w, h, colour) in PICTURES.items():
        write_png(path, w, h, solid(colour))


# --- layouts ------------------------------------------------------------------------------------

def backdrop(opacity=170):
    """A dark cover over the whole screen that takes the touches the screen's buttons miss."""
    return {"type": "Panel", "name": "panelBlack", "size": [1280, 720], "position": [-640, -360],
            "backgroundColor": [0, 0, 0], "backgroundOpacity": opacity, "touchEnabled": True}


def panel(x=0, y=0):
    return {"type": "ImageView", "name": "panel", "image": "ui/end/panel.png", "position": [x, y]}


def button(name, title, x, y, small=False, children=()):
    size = [80, 80] if small else [160, 80]
    image = "ui/end/button_small.png" if small else "ui/end/button.png"
    node = {"type": "Button", "name": name, "image": image, "autoSize": False, "size": size,
            "position": [x, y], "title": title, "titleFontSize": 24}
    if children:
        node["children"] = list(children)
    return node


def text(name, value, x, y, size=36):
    return {"type": "Text", "name": name, "text": value, "fontSize": size, "position": [x, y]}


def holder(name, x, y):
    return {"type": "Node", "name": name, "position": [x, y]}


def pop_in_out(node, in_end=30, out_start=40, out_end=55):
    """"in" grows the node from small to full size, "out" shrinks it away."""
    return {
        "speed": 1.0,
        "animations": [{"name": "in", "start": 0, "end": in_end},
                       {"name": "out", "start": out_start, "end": out_end}],
        "tracks": [
            {"node": node, "property": "scale",
             "keys": [{"frame": 0, "value": 0.3}, {"frame": in_end, "value": 1.0},
                      {"frame": out_start, "value": 1.0}, {"frame": out_end, "value": 0.1}]},
            {"node": "panelBlack", "property": "opacity",
             "keys": [{"frame": 0, "value": 0}, {"frame": in_end, "value": 170},
                      {"frame": out_start, "value": 170}, {"frame": out_end, "value": 0}]},
        ],
    }


def game_win():
    stars = [{"type": "Sprite", "name": "ui_banh_bao_end_%d" % (i + 1), "image": "ui/end/star.png",
              "position": [x, y]} for i, (x, y) in enumerate([(-130, 170), (0, 195), (130, 170)])]
    return {"type": "Node", "name": "root", "children": [
        backdrop(),
        {"type": "Node", "name": "node", "children": [
            panel(),
            *stars,
            text("lb_best_title", "Best", -80, 80, 28),
            text("lb_best", "0", 80, 80),
            text("lb_score", "0", 0, 10, 56),
            holder("spineNode", -300, -60),
            button("rate_btn", "Rate", -400, -200, small=True),
            button("replay_btn", "Replay", -200, -200),
            button("ld_btn", "Top", 0, -200, small=True),
            button("next_btn", "Next", 200, -200),
            button("fb_btn", "Share", 400, -200, small=True),
        ]},
    ]}


def game_over():
    return {"type": "Node", "name": "root", "children": [
        backdrop(),
        {"type": "Node", "name": "node", "children": [
            panel(),
            text("lb_title", "Level failed", 0, 190, 44),
            text("lb_best_title", "Best", -80, 90, 28),
            text("lb_best", "0", 80, 90),
            text("lb_score", "0", 0, 10, 56),
            holder("spineNode", -300, -60),
            button("replay_btn", "Replay", -150, -200),
            button("menu_btn", "Map", 150, -200),
        ]},
    ]}


def play_continue(with_video_title):
    watch = "Watch" if with_video_title else "Free"
    return {"type": "Node", "name": "root", "children": [
        backdrop(),
        {"type": "Node", "name": "node", "children": [
            panel(),
            text("lb_title", "Continue?", 0, 190, 44),
            holder("spineNode", 0, 0),
            button("buy_btn", "", -200, -150, children=[text("Text_2", "200", 80, 40, 30)]),
            button("watch_btn", watch, 200, -150),
            button("invite_btn", "Invite", 0, -250, small=True),
            button("btn_close", "X", 350, 220, small=True),
        ]},
    ]}


def pause():
    return {"type": "Node", "name": "root", "children": [
        backdrop(),
        panel(),
        text("lb_title", "Paused", 0, 200, 44),
        button("btn_resume", "Resume", 0, 80),
        button("btn_menu", "Map", -150, -100),
        button("btn_restart", "Restart", 150, -100),
    ]}


PAGES = ["Tap to jump", "Jump on enemies", "Collect the stars"]


def tutorial():
    pages = [{"type": "Panel", "name": "page_%d" % (i + 1), "size": [800, 400], "image": "ui/end/page.png",
              "children": [text("lb_page", words, 400, 200, 40)]} for i, words in enumerate(PAGES)]
    circles = [{"type": "Sprite", "name": "ui_page_circle_22_%d" % (i + 1), "image": "ui/end/circle.png",
                "position": [-60 + 60 * i, -250]} for i in range(len(PAGES))]
    return {"type": "Node", "name": "root", "children": [
        backdrop(),
        {"type": "Node", "name": "ui", "children": [
            {"type": "PageView", "name": "PageView_1", "position": [-400, -200], "size": [800, 400],
             "children": pages},
            *circles,
            {"type": "Sprite", "name": "page_index", "image": "ui/end/marker.png", "position": [-60, -250],
             "zOrder": 1},
            button("btn_close", "X", 450, 250, small=True),
        ]},
    ]}


def share_image():
    return {"type": "Node", "name": "root", "children": [
        {"type": "Sprite", "name": "bg", "image": "ui/end/share.png", "anchor": [0, 0]},
        text("lb_title", "Level", 450, 420, 60),
        text("lb_level", "1", 700, 420, 60),
        text("lb_score", "0", 600, 260, 90),
    ]}


def write_layouts():
    write_layout("cos/game_win.csb", game_win(), pop_in_out("node"))
    write_layout("cos/game_over.csb", game_over(), pop_in_out("node"))
    write_layout("cos/play_continue.csb", play_continue(True), pop_in_out("node", 20, 30, 45))
    write_layout("cos/play_continue_1.csb", play_continue(False), pop_in_out("node", 20, 30, 45))
    write_layout("cos/pause.csb", pause(), pop_in_out("panel", 15, 20, 30))
    write_layout("cos/tutorial.csb", tutorial(), pop_in_out("ui", 20, 30, 45))
    write_layout("cos/fb_share_image.csb", share_image(), {"speed": 1.0, "animations": []})


# --- skeletons ----------------------------------------------------------------------------------

def hero_skeleton(seconds, colour):
    """The hero as the end screens show it: one looping "show"."""
    return skeleton(120, 160, {"show": (seconds, [])}), colour


SKELETONS = {
    "gohan_win": hero_skeleton(0.8, (250, 190, 70)),
    "gohan_cry": hero_skeleton(1.2, (120, 140, 200)),
    "gohan_help": hero_skeleton(1.0, (230, 130, 110)),
}


def write_skeletons():
    for name, (data, colour) in SKELETONS.items():
        w = int(data["skeleton"]["width"])
        h = int(data["skeleton"]["height"])
        write_text("spine/%s.json" % name, json.dumps(data, indent=1) + "\n")
        write_text("spine/%s.atlas" % name,
                   "\n%s.png\nsize: %d,%d\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                   "body\n  rotate: false\n  xy: 0, 0\n  size: %d, %d\n  orig: %d, %d\n  offset: 0, 0\n"
                   "  index: -1\n" % (name, w, h, w, h, w, h))
        write_png("spine/%s.png" % name, w, h, solid(colour))


def main():
    write_pictures()
    write_layouts()
    write_skeletons()


if __name__ == "__main__":
    main()
