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
import ui_kit  # noqa: E402


# --- pictures -----------------------------------------------------------------------------------

PICTURES = {
    "ui/end/circle.png": (24, 24, (200, 200, 200)),
    "ui/end/marker.png": (24, 24, (250, 120, 60)),
    "ui/end/page.png": (800, 400, (230, 240, 250)),
    "ui/end/share.png": (1200, 630, (60, 120, 200)),
}

# Button bodies: (width, height, colour, glyph). The wide ones carry a word as their title, the
# small ones say what they do with the glyph in their picture and a short title under it.
BUTTONS = {
    "ui/end/button.png": (160, 80, ui_kit.BLUE, None),
    "ui/end/button_green.png": (160, 80, ui_kit.GREEN, None),
    "ui/end/button_rate.png": (80, 80, ui_kit.ORANGE, "rate"),
    "ui/end/button_top.png": (80, 80, ui_kit.PURPLE, "leaderboard"),
    "ui/end/button_share.png": (80, 80, ui_kit.FACEBOOK, "facebook"),
    "ui/end/button_close.png": (64, 64, ui_kit.RED, "close"),
    "ui/end/button_invite.png": (80, 80, ui_kit.FACEBOOK, "facebook"),
    "ui/end/button_resume.png": (200, 90, ui_kit.GREEN, None),
}


def write_pictures():
    for path, (w, h, colour) in PICTURES.items():
        write_png(path, w, h, solid(colour))
    for path, (w, h, colour, glyph) in BUTTONS.items():
        write_png(path, w, h, ui_kit.button_body(w, h, colour, glyph))
    write_png("ui/end/panel.png", 760, 520, ui_kit.board_picture(760, 520))
    write_png("ui/end/panel_small.png", 520, 440, ui_kit.board_picture(520, 440))
    write_png("ui/end/star.png", 90, 90, ui_kit.star_picture(90, 90))
    write_png("ui/end/coin.png", 36, 36, ui_kit.coin_picture(36, 36))


# --- layouts ------------------------------------------------------------------------------------

# The level's leaderboard panel stands over the right edge of the end screens (300 points wide,
# 10 in from the edge) and the promotion strip over the left edge (170 points): the boards keep
# between them, so nothing they hold is covered.
BOARD_X = -50


def backdrop(opacity=170):
    """A dark cover over the whole screen that takes the touches the screen's buttons miss."""
    return {"type": "Panel", "name": "panelBlack", "size": [1280, 720], "position": [-640, -360],
            "backgroundColor": [0, 0, 0], "backgroundOpacity": opacity, "touchEnabled": True}


def panel(x=0, y=0, image="ui/end/panel.png"):
    return {"type": "ImageView", "name": "panel", "image": image, "position": [x, y]}


def button(name, title, x, y, image="ui/end/button.png", children=(), size=None, font=26):
    node = {"type": "Button", "name": name, "image": image, "position": [x, y], "title": title,
            "titleFontSize": font, "titleColor": list(ui_kit.WHITE)}
    if size:
        node.update({"autoSize": False, "size": list(size)})
    if children:
        node["children"] = list(children)
    return node


def glyph_button(name, image, x, y):
    """A small button whose glyph says what it does."""
    return button(name, "", x, y, image)


def text(name, value, x, y, size=36, colour=ui_kit.INK):
    return {"type": "Text", "name": name, "text": value, "fontSize": size, "position": [x, y],
            "textColor": list(colour)}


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


def resting_first(node, in_start=10, in_end=25, out_start=30, out_end=45):
    """For a layout nobody plays: frame 0 is the resting pose (full size, the cover dark), "in"
    and "out" come after it."""
    return {
        "speed": 1.0, "duration": out_end,
        "animations": [{"name": "in", "start": in_start, "end": in_end},
                       {"name": "out", "start": out_start, "end": out_end}],
        "tracks": [
            {"node": node, "property": "scale",
             "keys": [{"frame": 0, "value": 1.0, "tween": False}, {"frame": in_start, "value": 0.3},
                      {"frame": in_end, "value": 1.0}, {"frame": out_start, "value": 1.0},
                      {"frame": out_end, "value": 0.1}]},
            {"node": "panelBlack", "property": "opacity",
             "keys": [{"frame": 0, "value": 170, "tween": False}, {"frame": in_start, "value": 0},
                      {"frame": in_end, "value": 170}, {"frame": out_start, "value": 170},
                      {"frame": out_end, "value": 0}]},
        ],
    }


def game_win():
    stars = [{"type": "Sprite", "name": "ui_banh_bao_end_%d" % (i + 1), "image": "ui/end/star.png",
              "position": [x, y]} for i, (x, y) in enumerate([(-180, 125), (-50, 145), (80, 125)])]
    return {"type": "Node", "name": "root", "children": [
        backdrop(),
        {"type": "Node", "name": "node", "children": [
            panel(BOARD_X),
            text("lb_title", "Level complete", BOARD_X, 218, 40),
            *stars,
            text("lb_score", "0", BOARD_X, 35, 56),
            text("lb_best_title", "Best", BOARD_X - 60, -45, 28),
            text("lb_best", "0", BOARD_X + 60, -45, 28),
            holder("spineNode", -340, -120),
            glyph_button("rate_btn", "ui/end/button_rate.png", -380, -200),
            button("replay_btn", "Replay", -200, -200),
            glyph_button("ld_btn", "ui/end/button_top.png", -60, -200),
            glyph_button("fb_btn", "ui/end/button_share.png", 60, -200),
            button("next_btn", "Next", 200, -200, "ui/end/button_green.png"),
        ]},
    ]}


def game_over():
    return {"type": "Node", "name": "root", "children": [
        backdrop(),
        {"type": "Node", "name": "node", "children": [
            panel(BOARD_X),
            text("lb_title", "Level failed", BOARD_X, 218, 40),
            text("lb_score", "0", BOARD_X, 100, 56),
            text("lb_best_title", "Best", BOARD_X - 60, 20, 28),
            text("lb_best", "0", BOARD_X + 60, 20, 28),
            holder("spineNode", -340, -120),
            button("replay_btn", "Replay", -150, -200, "ui/end/button_green.png"),
            button("menu_btn", "Map", 150, -200),
        ]},
    ]}


def play_continue(with_video_title):
    watch = "Watch" if with_video_title else "Free"
    price = [{"type": "Sprite", "name": "img_coin", "image": "ui/end/coin.png", "position": [44, 40]},
             text("Text_2", "200", 100, 40, 30, ui_kit.WHITE)]
    return {"type": "Node", "name": "root", "children": [
        backdrop(),
        {"type": "Node", "name": "node", "children": [
            panel(),
            text("lb_title", "Continue?", 0, 200, 44),
            text("lb_hint", "Go on from the checkpoint", 0, 150, 26),
            holder("spineNode", 0, -40),
            button("buy_btn", "", -200, -150, children=price),
            button("watch_btn", watch, 200, -150, "ui/end/button_green.png"),
            glyph_button("invite_btn", "ui/end/button_invite.png", 0, -250),
            button("btn_close", "", 350, 220, "ui/end/button_close.png"),
        ]},
    ]}


def pause():
    # The buttons stand straight under the root, over the board.
    return {"type": "Node", "name": "root", "children": [
        backdrop(),
        panel(0, 0, "ui/end/panel_small.png"),
        text("lb_title", "Paused", 0, 170, 44),
        button("btn_resume", "Resume", 0, 80, "ui/end/button_resume.png", font=32),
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
            button("btn_close", "", 450, 250, "ui/end/button_close.png"),
        ]},
    ]}


def share_image():
    return {"type": "Node", "name": "root", "children": [
        {"type": "Sprite", "name": "bg", "image": "ui/end/share.png", "anchor": [0, 0]},
        text("lb_title", "Level", 450, 420, 60, ui_kit.WHITE),
        text("lb_level", "1", 700, 420, 60, ui_kit.WHITE),
        text("lb_score", "0", 600, 260, 90, ui_kit.WHITE),
    ]}


def write_layouts():
    write_layout("cos/game_win.csb", game_win(), pop_in_out("node"))
    write_layout("cos/game_over.csb", game_over(), pop_in_out("node"))
    write_layout("cos/play_continue.csb", play_continue(True), pop_in_out("node", 20, 30, 45))
    write_layout("cos/play_continue_1.csb", play_continue(False), pop_in_out("node", 20, 30, 45))
    write_layout("cos/pause.csb", pause(), resting_first("panel"))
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
