#!/usr/bin/env python3
"""Pictures the screens share: button bodies that say what they do (a glyph drawn into the
picture), the coin and the star icons, and the colours the boards and their texts use. The
content scripts import it; it writes nothing by itself.

A glyph is a function of (u, v), the picture's own coordinates from 0 to 1 with v going down,
that says whether the point is ink.
"""
import math

# Boards are cream, their texts a dark brown; buttons are saturated with white glyphs and titles.
BOARD = (250, 236, 200)
BOARD_EDGE = (150, 110, 60)
INK = (70, 45, 20)
BLUE = (40, 110, 200)
GREEN = (50, 150, 60)
ORANGE = (220, 110, 40)
RED = (200, 50, 40)
PURPLE = (110, 70, 170)
FACEBOOK = (60, 90, 170)
WHITE = (255, 255, 255)


def _darker(colour, by=0.6):
    return tuple(int(c * by) for c in colour)


# --- glyphs -------------------------------------------------------------------------------------

def _segment(u, v, a, b, width):
    """Whether (u, v) lies within `width` of the segment a-b."""
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx - u, ay + t * dy - v
    return px * px + py * py <= width * width


def _triangle_right(u, v, left, right, half):
    return left <= u <= right and abs(v - 0.5) <= half * (right - u) / (right - left)


def pause(u, v):
    return 0.25 < v < 0.75 and (0.30 < u < 0.43 or 0.57 < u < 0.70)


def play(u, v):
    return _triangle_right(u, v, 0.36, 0.74, 0.27)


def close(u, v):
    return (_segment(u, v, (0.3, 0.3), (0.7, 0.7), 0.07) or
            _segment(u, v, (0.7, 0.3), (0.3, 0.7), 0.07))


def next_arrow(u, v):
    return _triangle_right(u, v, 0.50, 0.78, 0.26) or (0.22 < u < 0.52 and abs(v - 0.5) < 0.08)


def prev_arrow(u, v):
    return next_arrow(1 - u, v)


def music(u, v):
    head = (u - 0.40) ** 2 / 0.13 ** 2 + (v - 0.68) ** 2 / 0.10 ** 2 <= 1
    stem = 0.47 < u < 0.54 and 0.24 < v < 0.68
    flag = _segment(u, v, (0.52, 0.26), (0.72, 0.40), 0.05)
    return head or stem or flag


def sound(u, v):
    box = 0.22 < u < 0.36 and 0.40 < v < 0.60
    cone = 0.34 <= u <= 0.52 and abs(v - 0.5) <= 0.10 + (u - 0.34) * 0.9
    r = math.hypot(u - 0.50, v - 0.5)
    wave = u > 0.58 and (0.17 < r < 0.22 or 0.27 < r < 0.32) and abs(v - 0.5) < 0.6 * (u - 0.5)
    return box or cone or wave


def settings(u, v):
    r = math.hypot(u - 0.5, v - 0.5)
    angle = math.atan2(v - 0.5, u - 0.5) % (math.pi / 4)
    tooth = 0.26 <= r < 0.34 and angle < 0.42
    return (0.12 < r < 0.27) or tooth


def leaderboard(u, v):
    return 0.72 < v < 0.78 and 0.18 < u < 0.82 or (
        (0.20 < u < 0.38 and 0.46 < v < 0.75) or (0.41 < u < 0.59 and 0.26 < v < 0.75) or
        (0.62 < u < 0.80 and 0.56 < v < 0.75))


def facebook(u, v):
    stem = 0.46 < u < 0.58 and 0.30 < v < 0.80
    hook = 0.46 < u < 0.70 and 0.20 < v < 0.31 or 0.52 < u < 0.70 and 0.20 < v < 0.24
    bar = 0.34 < u < 0.68 and 0.43 < v < 0.53
    return stem or hook or bar


def check(u, v):
    return (_segment(u, v, (0.26, 0.52), (0.44, 0.70), 0.07) or
            _segment(u, v, (0.44, 0.70), (0.76, 0.32), 0.07))


def replay(u, v):
    r = math.hypot(u - 0.5, v - 0.5)
    angle = math.degrees(math.atan2(0.5 - v, u - 0.5)) % 360
    ring = 0.17 < r < 0.27 and not (20 < angle < 80)
    head = _segment(u, v, (0.66, 0.26), (0.78, 0.40), 0.05) or _segment(u, v, (0.66, 0.26), (0.56, 0.40), 0.05)
    return ring or head


def edit(u, v):
    return _segment(u, v, (0.30, 0.70), (0.70, 0.30), 0.08) or (0.24 < u < 0.76 and 0.76 < v < 0.81)


def home(u, v):
    roof = v < 0.5 and abs(u - 0.5) <= (v - 0.2) * 1.1 and v > 0.2
    body = 0.3 < u < 0.7 and 0.48 < v < 0.78 and not (0.44 < u < 0.56 and v > 0.6)
    return roof or body


def rate(u, v):
    return inside_star(u, v, outer=0.32, inner=0.14)


def inside_star(u, v, points=5, outer=0.48, inner=0.2):
    """Whether (u, v) lies inside a star centred on the picture, one point up."""
    dx, dy = u - 0.5, 0.5 - v
    r = math.hypot(dx, dy)
    if r == 0:
        return True
    sector = 2 * math.pi / points
    a = (math.atan2(dx, dy)) % sector
    t = abs(a - sector / 2) / (sector / 2)  # 1 at a point, 0 between two points
    return r <= inner + (outer - inner) * t ** 1.6


GLYPHS = {"pause": pause, "play": play, "close": close, "next": next_arrow, "prev": prev_arrow,
          "music": music, "sound": sound, "settings": settings, "leaderboard": leaderboard,
          "facebook": facebook, "check": check, "replay": replay, "edit": edit, "home": home,
          "rate": rate}


# --- block letters ----------------------------------------------------------------------------

# A 5 x 7 cell per character the pictures write, a row of five a line ("#" ink): the ready
# sign's words and the calendar's digit font.
BLOCK_LETTERS = {
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "!": ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


# --- pictures -----------------------------------------------------------------------------------

def _corner_distance(px, py, w, h, radius):
    """How far (px, py) lies from the inner rectangle of a w x h shape with corners of `radius`:
    at most `radius` inside the shape, the rim where it comes close to `radius`."""
    cx = min(max(px, radius), w - radius)
    cy = min(max(py, radius), h - radius)
    return math.hypot(px - cx, py - cy)


def button_body(w, h, colour, glyph=None, round_=False, ink=WHITE, glyph_x=None):
    """A button: a rounded (or round) body with a darker rim and, when given, its glyph in a
    square as high as the body, centred on the body or on `glyph_x` (pixels from the left)."""
    radius = min(w, h) * (0.5 if round_ else 0.22)
    rim = _darker(colour)
    mark = GLYPHS[glyph] if isinstance(glyph, str) else glyph
    side = min(w, h)

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        d = _corner_distance(px, py, w, h, radius)
        if d > radius:
            return None
        if d > radius - 4:
            return rim
        if mark:
            # The glyph sits in the square in the middle of the body.
            left = (w - side) / 2 if glyph_x is None else glyph_x - side / 2
            u = (px - left) / side
            v = (py - (h - side) / 2) / side
            if 0 <= u <= 1 and 0 <= v <= 1 and mark(u, v):
                return ink
        shade = 1.0 if py < h * 0.55 else 0.9
        return tuple(int(c * shade) for c in colour)
    return pixel


def coin_picture(w, h):
    def pixel(x, y):
        u, v = (x + 0.5) / w - 0.5, (y + 0.5) / h - 0.5
        r = math.hypot(u, v)
        if r > 0.48:
            return None
        if r > 0.40:
            return (190, 130, 20)
        if 0.25 < r < 0.30:
            return (230, 170, 30)
        return (250, 205, 50)
    return pixel


def star_picture(w, h, colour=(250, 200, 40)):
    rim = _darker(colour, 0.7)

    def pixel(x, y):
        u, v = (x + 0.5) / w, (y + 0.5) / h
        if not inside_star(u, v):
            return None
        return colour if inside_star(u, v, outer=0.42, inner=0.16) else rim
    return pixel


def board_picture(w, h, colour=BOARD, edge=BOARD_EDGE, radius=24):
    """A cream board with a brown rim and rounded corners."""
    def pixel(x, y):
        d = _corner_distance(x + 0.5, y + 0.5, w, h, radius)
        if d > radius:
            return None
        return edge if d > radius - 6 else colour
    return pixel
