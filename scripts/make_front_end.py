#!/usr/bin/env python3
"""Writes the front-end content under Resources/: the curtain between screens, the welcome logo
with the loading indicator's sprite sheet, the main menu with its three skeletons, and the
loading screen. The pictures, layouts and skeleton helpers are shared with the level content;
run it from the repository root and commit what it writes.

    scripts/make_front_end.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_level_content import (button, skeleton, solid, text, write_layout, write_png, write_skeleton,  # noqa: E402
                                write_text)
import ui_kit  # noqa: E402


# --- the curtain --------------------------------------------------------------------------------

def write_curtain():
    # Centred on the screen: "fadeIn" closes it to black, "fadeOut" opens it.
    write_layout("cos/transcene.csb", {"type": "Node", "name": "root", "children": [
        {"type": "Panel", "name": "panelBlack", "size": [1280, 720], "position": [-640, -360],
         "backgroundColor": [0, 0, 0], "backgroundOpacity": 255}]}, {
        "speed": 1.0, "duration": 50,
        "animations": [{"name": "fadeIn", "start": 0, "end": 20}, {"name": "fadeOut", "start": 30, "end": 50}],
        "tracks": [{"node": "panelBlack", "property": "opacity",
                    "keys": [{"frame": 0, "value": 0}, {"frame": 20, "value": 255}, {"frame": 30, "value": 255},
                             {"frame": 50, "value": 0}]}]})


# --- the welcome screen -------------------------------------------------------------------------

FRONT_FRAMES = {"imageLoading.png": (0, 0, 64, 64), "logo.png": (64, 0, 480, 200)}


def write_front_sheet():
    """One picture holding the loading indicator and the logo, with its property list."""
    write_png("ui/front.png", 544, 200, lambda x, y: (240, 160, 40) if x < 64 else (60, 120, 200))
    entries = []
    for name, (x, y, w, h) in sorted(FRONT_FRAMES.items()):
        entries.append(
            "  <key>%s</key>\n  <dict>\n   <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
            "   <key>offset</key><string>{0,0}</string>\n   <key>rotated</key><false/>\n"
            "   <key>sourceSize</key><string>{%d,%d}</string>\n  </dict>\n" % (name, x, y, w, h, w, h))
    write_text("ui/front.plist",
               '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n <key>frames</key>\n'
               " <dict>\n%s </dict>\n <key>metadata</key>\n <dict>\n  <key>textureFileName</key>"
               "<string>front.png</string>\n </dict>\n</dict>\n</plist>\n" % "".join(entries))


def write_welcome():
    # The layout lists the sheet, so reading the logo makes "imageLoading.png" a known frame.
    # Frames 0 to 150: the logo, shown at rest before its timeline plays, bobs and pulses
    # once; frame 0 and frame 150 are that resting pose, so nothing jumps when it starts or ends.
    doc = {"version": 1, "spriteSheets": ["ui/front.plist"], "root": {"type": "Node", "name": "root", "children": [
        {"type": "Sprite", "name": "logo", "frame": "logo.png", "children": [
            {"type": "Text", "name": "lb_name", "text": "Pebble Crest", "fontSize": 64,
             "position": [240, 100], "textColor": [255, 255, 255]}]}]}, "timeline": {
        "speed": 1.0, "duration": 150,
        "animations": [{"name": "show", "start": 0, "end": 150}],
        "tracks": [
            {"node": "logo", "property": "position",
             "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 20, "value": [0, 16]}, {"frame": 40, "value": [0, 0]}]},
            {"node": "logo", "property": "scale",
             "keys": [{"frame": 0, "value": 1}, {"frame": 100, "value": 1}, {"frame": 125, "value": 1.1},
                      {"frame": 150, "value": 1}]}]}}
    write_text("cos/layer_welcome_logo.csb", json.dumps(doc, indent=1) + "\n")


# --- the main menu ------------------------------------------------------------------------------

MENU_SKELETONS = {
    "menu_board": skeleton(700, 300, {"stand": (2.0, [])}),
    "dragon_menu": skeleton(300, 260, {"stand": (1.5, [])}),
    "gohan_menu": skeleton(120, 220, {"animation": (1.2, [])}),
}


def write_menu_skeletons():
    for name, data in MENU_SKELETONS.items():
        write_skeleton(name, data, (90, 140, 210))


def write_menu():
    # Each button says what it does: play its triangle, the Facebook button its "f" beside the
    # word the game writes, the three small ones their glyphs (settings, name, sign-in).
    write_png("ui/btn_play.png", 240, 120, ui_kit.button_body(240, 120, ui_kit.GREEN, "play"))
    write_png("ui/btn_facebook.png", 220, 80, ui_kit.button_body(220, 80, ui_kit.FACEBOOK, "facebook", glyph_x=44))
    for name, glyph, colour in (("btn_settings", "settings", ui_kit.BLUE), ("btn_name", "edit", ui_kit.ORANGE),
                                ("btn_signin", "facebook", ui_kit.FACEBOOK)):
        write_png("ui/%s.png" % name, 80, 80, ui_kit.button_body(80, 80, colour, glyph))
    facebook = button("facebook_btn", "ui/btn_facebook.png", -480, -290)
    facebook["size"] = [220, 80]
    facebook["children"] = [text("text", "Login", 130, 40, 32)]
    play = button("play_btn", "ui/btn_play.png", 0, -220)
    play["size"] = [240, 120]
    write_layout("cos/menu.csb", {"type": "Node", "name": "root", "children": [
        {"type": "Panel", "name": "bg", "size": [1280, 720], "position": [-640, -360],
         "backgroundColor": [120, 190, 240], "backgroundOpacity": 255},
        {"type": "Node", "name": "spineNode", "position": [0, 40]},
        # The game's name, over the title board the menu's first skeleton shows.
        text("lb_title", "Pebble Crest", 0, 200, 80) | {"textColor": [255, 255, 255]},
        play,
        facebook,
        button("setting_btn", "ui/btn_settings.png", 580, 300),
        button("askChangeName_btn", "ui/btn_name.png", 480, 300),
        button("askLoginFacebook_btn", "ui/btn_signin.png", 380, 300)]})


# --- the loading screen -------------------------------------------------------------------------

def write_loading():
    # "run": the hero crosses the bar in 120 frames, two seconds.
    write_layout("cos/loading.csb", {"type": "Node", "name": "root", "children": [
        {"type": "Panel", "name": "bg", "size": [1280, 720], "position": [-640, -360],
         "backgroundColor": [40, 40, 60], "backgroundOpacity": 255},
        {"type": "Node", "name": "spineGohan", "position": [-400, -80]},
        text("Text_1", "", 0, -250, 32)]}, {
        "speed": 1.0, "duration": 120,
        "animations": [{"name": "run", "start": 0, "end": 120}],
        "tracks": [{"node": "spineGohan", "property": "position",
                    "keys": [{"frame": 0, "value": [-400, -80]}, {"frame": 120, "value": [400, -80]}]}]})


def main():
    write_curtain()
    write_front_sheet()
    write_welcome()
    write_menu_skeletons()
    write_menu()
    write_loading()


if __name__ == "__main__":
    main()
