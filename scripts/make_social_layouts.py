#!/usr/bin/env python3
"""Writes the layouts of the Facebook sign-in popups under Resources/cos/.

Both popups share one shape: a dark cover, a panel with a title, a sign-in button whose label
the game sets ("Login" or "Logout") and a close button; "in" scales the panel up, "out" down.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui_kit  # noqa: E402
from make_level_content import write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "cos")
LOGIN = "ui/btn_login.png"
CLOSE = "ui/btn_popup_close.png"


def popup(note, title, message):
    return {
        "version": 1,
        "note": note,
        "root": {
            "type": "Node",
            "name": "root",
            "children": [
                {"type": "Panel", "name": "panelBlack", "size": [1280, 720],
                 "position": [-640, -360], "backgroundColor": [0, 0, 0],
                 "backgroundOpacity": 160, "touchEnabled": True},
                {"type": "Node", "name": "node", "children": [
                    {"type": "Panel", "name": "panel", "size": [560, 340], "anchor": [0.5, 0.5],
                     "backgroundColor": [40, 70, 140], "backgroundOpacity": 255},
                    {"type": "Text", "name": "title", "text": title, "fontSize": 36,
                     "position": [0, 120]},
                    {"type": "Text", "name": "message", "text": message, "fontSize": 24,
                     "position": [0, 40]},
                    {"type": "Button", "name": "btn_login", "image": LOGIN, "autoSize": False,
                     "size": [240, 70], "position": [0, -80], "children": [
                         {"type": "Text", "name": "text", "text": "Login", "fontSize": 32,
                          "position": [136, 35]}]},
                    {"type": "Button", "name": "btn_close", "image": CLOSE, "autoSize": False,
                     "size": [60, 60], "position": [240, 130]},
                ]},
            ],
        },
        "timeline": {
            "speed": 1.0,
            "animations": [{"name": "in", "start": 0, "end": 15},
                           {"name": "out", "start": 20, "end": 35}],
            "tracks": [
                {"node": "node", "property": "scale",
                 "keys": [{"frame": 0, "value": 0.2}, {"frame": 15, "value": 1},
                          {"frame": 20, "value": 1}, {"frame": 35, "value": 0.2}]},
                {"node": "panelBlack", "property": "opacity",
                 "keys": [{"frame": 0, "value": 0}, {"frame": 15, "value": 255},
                          {"frame": 20, "value": 255}, {"frame": 35, "value": 0}]},
            ],
        },
    }


LAYOUTS = {
    "ask_login_facebook.csb": popup(
        "The prompt that invites a signed-out player to sign in to Facebook.",
        "Play with friends", "Sign in to Facebook:\n200 coins on your first sign-in"),
    "layer_facebook_info.csb": popup(
        "The level map's Facebook panel: sign in or out.",
        "Facebook", "Compare scores with your friends"),
}


def main():
    # The sign-in button: Facebook's blue with its "f" left of the word the game writes.
    write_png(LOGIN, 240, 70, ui_kit.button_body(240, 70, (70, 110, 200), "facebook", glyph_x=36))
    write_png(CLOSE, 60, 60, ui_kit.button_body(60, 60, ui_kit.RED, "close", round_=True))
    os.makedirs(ROOT, exist_ok=True)
    for name, layout in LAYOUTS.items():
        with open(os.path.join(ROOT, name), "w", encoding="utf-8") as out:
            json.dump(layout, out, indent=1)
            out.write("\n")


if __name__ == "__main__":
    main()
