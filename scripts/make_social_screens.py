#!/usr/bin/env python3
"""Writes the social screens' content under Resources/: the leaderboard panel, the coin challenge
and its rules, the challenge result, the player-name and invite dialogs, and the sprite sheet of
their small pictures (cups, the coin, and the 200 placeholder avatars "av0.png" to "av199.png").
Run it from the repository root and commit what it writes; change a screen here, not in the
generated files.

    scripts/make_social_screens.py
"""
import colorsys
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_level_content import write_png, write_text  # noqa: E402
import ui_kit  # noqa: E402

SHEET = "ui/social.plist"
AVATARS = 200
AVATAR = 48  # side of a placeholder avatar
COLUMNS = 20


# --- the sprite sheet ---------------------------------------------------------------------------

def avatar_colour(n):
    r, g, b = colorsys.hsv_to_rgb((n * 0.618034) % 1.0, 0.55, 0.9)
    return int(r * 255), int(g * 255), int(b * 255)


def sheet_frames():
    """Frame name -> (x, y, w, h, pixel function of the frame's own coordinates)."""
    frames = {}
    for n in range(AVATARS):
        col, row = n % COLUMNS, n // COLUMNS
        colour = avatar_colour(n)

        def face(x, y, colour=colour):
            # A round face on a light ground, so avatars are told apart by colour and shape.
            dx, dy = x - AVATAR / 2, y - AVATAR / 2
            return colour if dx * dx + dy * dy < (AVATAR / 2 - 2) ** 2 else (235, 235, 235)
        frames["av%d.png" % n] = (col * AVATAR, row * AVATAR, AVATAR, AVATAR, face)
    y0 = (AVATARS // COLUMNS) * AVATAR
    cups = {1: (245, 200, 40), 2: (200, 200, 210), 3: (205, 125, 60)}
    for rank, colour in cups.items():
        def cup(x, y, colour=colour):
            return colour if 6 <= x < 34 and (y < 24 or 14 <= x < 26) else (255, 255, 255)
        frames["cup_%d.png" % rank] = ((rank - 1) * 40, y0, 40, 40, cup)

    def coin(x, y):
        dx, dy = x - 16, y - 16
        d = dx * dx + dy * dy
        return (250, 210, 40) if d < 100 else (200, 150, 20) if d < 225 else (255, 255, 255)
    frames["image_coin.png"] = (120, y0, 32, 32, coin)
    return frames, COLUMNS * AVATAR, y0 + 40


def write_sheet():
    frames, width, height = sheet_frames()

    def pixel(x, y):
        for fx, fy, fw, fh, draw in frames.values():
            if fx <= x < fx + fw and fy <= y < fy + fh:
                return draw(x - fx, y - fy)
        return (255, 255, 255)
    write_png("ui/social.png", width, height, pixel)
    entries = []
    for name, (x, y, w, h, _) in frames.items():
        entries.append(
            "        <key>%s</key>\n        <dict>\n"
            "            <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
            "            <key>offset</key><string>{0,0}</string>\n"
            "            <key>rotated</key><false/>\n"
            "            <key>sourceSize</key><string>{%d,%d}</string>\n        </dict>\n"
            % (name, x, y, w, h, w, h))
    write_text(SHEET, '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n'
               "    <key>frames</key>\n    <dict>\n" + "".join(entries) + "    </dict>\n"
               "    <key>metadata</key>\n    <dict>\n"
               "        <key>format</key><integer>2</integer>\n"
               "        <key>textureFileName</key><string>social.png</string>\n"
               "    </dict>\n</dict>\n</plist>\n")


# --- layout pieces ------------------------------------------------------------------------------

def layout(path, children, animations=None, tracks=(), speed=1.0):
    doc = {"version": 1, "spriteSheets": [SHEET],
           "root": {"type": "Node", "name": "root", "children": children}}
    if animations:
        doc["timeline"] = {"speed": speed, "animations": animations, "tracks": list(tracks)}
    write_text(path, json.dumps(doc, indent=1) + "\n")


def panel(name, size, pos=(0, 0), children=(), colour=(250, 240, 220), opacity=255, **extra):
    node = {"type": "Panel", "name": name, "size": list(size), "position": list(pos),
            "backgroundColor": list(colour), "backgroundOpacity": opacity,
            "children": list(children)}
    node.update(extra)
    return node


def text(name, value, pos, size=26, colour=(60, 40, 20)):
    return {"type": "Text", "name": name, "text": value, "fontSize": size, "position": list(pos),
            "textColor": list(colour)}


BODIES = {"blue": ui_kit.BLUE, "green": ui_kit.GREEN, "red": ui_kit.RED, "orange": ui_kit.ORANGE}


def write_bodies():
    """The buttons' bodies, stretched to each button's size."""
    for name, colour in BODIES.items():
        write_png("ui/social_%s.png" % name, 160, 64, ui_kit.button_body(160, 64, colour))


def button(name, title, pos, size=(160, 64), colour=(255, 255, 255), body="blue", font=26):
    return {"type": "Button", "name": name, "title": title, "titleFontSize": font,
            "titleColor": list(colour), "size": list(size), "autoSize": False,
            "position": list(pos), "image": "ui/social_%s.png" % body}


def image(name, pos, frame=None, size=(48, 48), **extra):
    node = {"type": "ImageView", "name": name, "position": list(pos), "size": list(size),
            "autoSize": False}
    if frame:
        node["frame"] = frame
    node.update(extra)
    return node


def cover():
    """A dark cover over the whole screen that takes the touches the popup does not."""
    return panel("panelBlack", (1280, 720), (-640, -360), colour=(0, 0, 0), opacity=150,
                 touchEnabled=True)


def pop(node, in_frames=(0, 20), out_frames=(30, 45)):
    """"in" grows the node from small, "out" shrinks it away."""
    animations = [{"name": "in", "start": in_frames[0], "end": in_frames[1]},
                  {"name": "out", "start": out_frames[0], "end": out_frames[1]}]
    tracks = [{"node": node, "property": "scale",
               "keys": [{"frame": in_frames[0], "value": 0.2}, {"frame": in_frames[1], "value": 1},
                        {"frame": out_frames[0], "value": 1}, {"frame": out_frames[1], "value": 0.2}]}]
    return animations, tracks


# --- the screens --------------------------------------------------------------------------------

def friend_score():
    # Hangs from the middle of the screen's right edge, narrow enough to stand beside the level
    # information popup without covering its buttons.
    row = panel("avatar", (290, 80), visible=False, touchEnabled=False, colour=(255, 250, 235),
                children=[
        panel("Panel_1", (290, 80), colour=(255, 230, 150), visible=False),
        text("number", "1", (18, 40), 28),
        image("Image_1", (50, 40), "cup_1.png", (36, 36)),
        image("fbAvatar", (96, 40), "av0.png", (44, 44)),
        # A name of 20 characters fits on the top line, over the score and the "VS" button.
        text("name", "", (124, 60), 16) | {"anchor": [0, 0.5]},
        text("score", "0", (124, 24), 20) | {"anchor": [0, 0.5]},
        button("btn_challenge", "VS", (262, 26), (46, 36), body="red", font=20),
    ])
    list_view = {"type": "ListView", "name": "listView", "size": [290, 420],
                 "position": [5, 60], "direction": "vertical", "itemsMargin": 6,
                 "backgroundColor": [240, 225, 190], "backgroundOpacity": 255}
    login = panel("fbLogin", (300, 560), (-310, -280), colour=(200, 170, 120), children=[
        list_view,
        button("btn_global", "World", (78, 520), (140, 56)),
        button("btn_friends", "Friends", (222, 520), (140, 56), body="green"),
        panel("fb_info", (290, 420), (5, 60), colour=(240, 225, 190), visible=False, children=[
            text("lb_info", "Sign in to Facebook\nto see your friends", (145, 210), 20)]),
        row,
    ])
    # The panel never plays "in" when it opens, so the timeline's first frame is the panel in
    # place: "out" slides it off to the right first, "in" brings it back.
    animations = [{"name": "out", "start": 0, "end": 20}, {"name": "in", "start": 30, "end": 50}]
    tracks = [{"node": "fbLogin", "property": "position",
               "keys": [{"frame": 0, "value": [-310, -280]}, {"frame": 20, "value": [20, -280]},
                        {"frame": 30, "value": [20, -280]}, {"frame": 50, "value": [-310, -280]}]}]
    layout("cos/friend_score.csb", [login], animations, tracks)


def challenge():
    board = panel("board", (700, 480), anchor=[0.5, 0.5], children=[
        panel("img_info", (660, 150), (20, 310), colour=(255, 250, 235), children=[
            image("img_avatar", (70, 75), "av0.png", (96, 96)),
            text("lb_name", "", (390, 115)),
            text("lb_no_title", "Rank", (210, 72), 20),
            text("lb_no", "1", (210, 40)),
            text("lb_level_title", "Level", (390, 72), 20),
            text("lb_level", "1", (390, 40)),
            text("lb_score_title", "Score", (560, 72), 20),
            text("lb_score", "0", (560, 40)),
        ]),
        button("btn_rule", "?", (640, 270), (56, 56), body="orange", font=30),
        button("btn_sub", "-", (200, 250), (70, 70), font=40),
        text("lb_coin", "0", (350, 250), 36),
        button("btn_add", "+", (500, 250), (70, 70), font=40),
        panel("img_result", (500, 70), (100, 140), colour=(255, 250, 235), children=[
            text("lb_coinwin", "+ 0", (125, 35), 28, (40, 140, 40)),
            text("lb_coinlose", "- 0", (375, 35), 28, (180, 40, 40)),
        ]),
        button("btn_ok", "Challenge", (350, 60), (240, 70), body="green"),
        button("backBtn", "X", (670, 452), (56, 56), body="red", font=30),
    ])
    coin_bg = panel("coinBg", (200, 56), (-620, 290), colour=(90, 60, 30), children=[
        image("img_coin", (28, 28), "image_coin.png", (32, 32)),
        text("lbCoin", "0", (120, 28), 28, (255, 255, 255))])
    alert = panel("alert", (480, 60), (-240, -330), colour=(60, 30, 30), visible=False, children=[
        text("lbAlert", "", (240, 30), 26, (255, 255, 255))])
    animations, tracks = pop("board")
    layout("cos/layer_missioninfo_challenge.csb", [cover(), board, coin_bg, alert], animations, tracks)

    rules = {"type": "Node", "name": "node", "children": [
        panel("board", (640, 420), (-320, -210), children=[
            text("lb_rules", "Beat your rival's score to win five times your bet.\n"
                 "Lose and the bet is gone. A draw gives the bet back.", (320, 240), 22)]),
        button("btn_close", "X", (290, 180), (56, 56), body="red", font=30)]}
    animations, tracks = pop("node")
    layout("cos/layer_challenge_info.csb", [cover(), rules], animations, tracks)


def challenge_result():
    def side(name, x):
        return panel(name, (300, 310), (x, 84), colour=(255, 250, 235), children=[
            image("img_avatar", (150, 250), "av0.png", (96, 96)),
            text("lb_name", "", (150, 180)),
            text("lb_score", "0", (150, 130), 34),
            text("lb_score_0", "", (150, 95), 24),
            text("lb_coin", "", (140, 50), 30),
            image("img_coin", (200, 50), "image_coin.png", (32, 32)),
            text("lb_no", "", (150, 50), 28),
            {"type": "Node", "name": "coin_ani", "position": [150, 160]},
        ])
    board = panel("board", (720, 520), (-360, -260), children=[
        text("lb_ribbon", "Challenge", (360, 470), 40),
        side("Panel_1", 40), side("Panel_2", 380),
        button("btn_replay", "Replay", (230, 40), (200, 64), body="green"),
        button("backBtn", "Map", (490, 40), (200, 64)),
    ])
    coin_bg = panel("coinBg", (200, 56), (-620, 290), colour=(90, 60, 30), children=[
        image("img_coin", (28, 28), "image_coin.png", (32, 32)),
        text("lbCoin", "0", (120, 28), 28, (255, 255, 255))])
    animations, tracks = pop("board")
    layout("cos/layer_endgame_challenge.csb", [cover(), board, coin_bg], animations, tracks)


def dialogs():
    name_box = {"type": "TextField", "name": "textbox", "placeholder": "Your name",
                "maxLength": 20, "fontSize": 30, "position": [-40, 0],
                "children": [text("lb_", "|", (0, 15), 30) | {"visible": False}]}
    node = {"type": "Node", "name": "node", "children": [
        panel("board", (600, 320), (-300, -160)),
        text("lb_title", "Your name", (0, 110), 34),
        panel("field", (320, 50), (-200, -25), colour=(70, 50, 30)),
        name_box,
        button("btn_edit", "Edit", (200, 0), (110, 60), body="orange"),
        button("btn_close", "X", (265, 125), (56, 56), body="red", font=30)]}
    animations, tracks = pop("node")
    layout("cos/ask_change_name.csb", [cover(), node], animations, tracks)

    node = {"type": "Node", "name": "node", "children": [
        panel("board", (600, 320), (-300, -160)),
        text("lb_title", "Invite your friends\nto play with you!", (0, 60), 30),
        button("btn_login", "Invite", (0, -80), (220, 70), body="green"),
        button("btn_close", "X", (265, 125), (56, 56), body="red", font=30)]}
    animations, tracks = pop("node")
    layout("cos/ask_invite_facebook.csb", [cover(), node], animations, tracks)


def main():
    write_sheet()
    write_bodies()
    friend_score()
    challenge()
    challenge_result()
    dialogs()


if __name__ == "__main__":
    main()
