#!/usr/bin/env python3
"""Draws the controls' resource images and writes them as "img" streams.

Run from this folder: python3 make_images.py; it also writes rtl_controls.qrc. Each image is drawn from simple shapes
(rounded rectangles, discs, rings, thick lines, triangles) with 4 x 4 supersampling and
saved as one zlib stream (level 9) of a 32-bit byte count, a 40-byte bitmap info header
(rows bottom-up, 32 bits) and B, G, R, A pixels with straight alpha.
"""
import math
import struct
import zlib

SS = 4  # samples per pixel along each axis


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]  # straight R, G, B, A

    def fill(self, inside, color, clip=None):
        """Paints color where inside(x, y) holds, weighted by coverage; color may be a
        function of (x, y) giving (R, G, B, A)."""
        x0, y0, x1, y1 = clip or (0, 0, self.w, self.h)
        for py in range(max(0, y0), min(self.h, y1)):
            for px in range(max(0, x0), min(self.w, x1)):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    c = color(px + 0.5, py + 0.5) if callable(color) else color
                    self.over(px, py, c, hits / (SS * SS))

    def over(self, x, y, c, cover):
        r, g, b, a = c
        a = a / 255 * cover
        dr, dg, db, da = self.px[y][x]
        da /= 255
        oa = a + da * (1 - a)
        if oa == 0:
            return
        mix = lambda s, d: (s * a + d * da * (1 - a)) / oa
        self.px[y][x] = (round(mix(r, dr)), round(mix(g, dg)), round(mix(b, db)), round(oa * 255))

    def paste(self, other, dx, dy):
        for y in range(other.h):
            for x in range(other.w):
                self.px[dy + y][dx + x] = other.px[y][x]


def rounded_rect(l, t, r, b, rad):
    def inside(x, y):
        if not (l <= x <= r and t <= y <= b):
            return False
        cx = min(max(x, l + rad), r - rad)
        cy = min(max(y, t + rad), b - rad)
        return (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad
    return inside


def inset(shape_args, d):
    l, t, r, b, rad = shape_args
    return (l + d, t + d, r - d, b - d, max(0.0, rad - d))


def disc(cx, cy, rad):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad


def ring(cx, cy, rad, width, start=None, end=None):
    """A ring of the given width; with start and end (degrees, clockwise from the positive
    x axis on the screen) only that arc."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - rad) > width / 2:
            return False
        if start is None:
            return True
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return (a - start) % 360 <= (end - start) % 360
    return inside


def line(points, width):
    """A polyline of the given width with round joints and ends."""
    segs = list(zip(points, points[1:]))

    def inside(x, y):
        for (ax, ay), (bx, by) in segs:
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
            if (x - ax - t * vx) ** 2 + (y - ay - t * vy) ** 2 <= (width / 2) ** 2:
                return True
        return False
    return inside


def triangle(p1, p2, p3):
    def side(a, b, x, y):
        return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])

    def inside(x, y):
        s1, s2, s3 = side(p1, p2, x, y), side(p2, p3, x, y), side(p3, p1, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return inside


def rgb(hexcolor, a=255):
    return ((hexcolor >> 16) & 255, (hexcolor >> 8) & 255, hexcolor & 255, a)


def vertical_gradient(top, bottom, y0, y1):
    t, b = rgb(top), rgb(bottom)

    def color(x, y):
        f = min(1.0, max(0.0, (y - y0) / max(1e-6, y1 - y0)))
        return tuple(round(t[i] + (b[i] - t[i]) * f) for i in range(3)) + (255,)
    return color


WRITTEN = []


def gradient(stops, horizontal, a0, a1):
    """A colour function running through (position 0..1, colour) stops from a0 to a1 along x
    (horizontal) or y."""
    stops = [(f, rgb(c)) for f, c in stops]

    def color(x, y):
        f = min(1.0, max(0.0, ((x if horizontal else y) - a0) / max(1e-6, a1 - a0)))
        for (f0, c0), (f1, c1) in zip(stops, stops[1:]):
            if f <= f1:
                t = (f - f0) / max(1e-6, f1 - f0)
                return tuple(round(c0[i] + (c1[i] - c0[i]) * t) for i in range(3)) + (255,)
        return stops[-1][1]
    return color


def write_img(path, canvas):
    WRITTEN.append(path)
    w, h = canvas.w, canvas.h
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 32, 0, w * 4 * h, 0, 0, 0, 0)
    pixels = bytearray()
    for y in reversed(range(h)):  # rows bottom-up
        for r, g, b, a in canvas.px[y]:
            pixels += bytes((b, g, r, a))
    data = header + bytes(pixels)
    with open(path, "wb") as f:
        f.write(zlib.compress(struct.pack("<I", len(data)) + data, 9))


# --- speed button faces: six cells of 23 rows, in the order normal, hot, pressed,
# disabled, checked, checked hot. The normal cell is empty: a flat button at rest shows
# no face.
FACES = [
    None,
    (0xFFFFFF, 0xE6E3D8, 0x9D9D8C),  # hot (also a raised button at rest)
    (0xD6D5CC, 0xEDECE6, 0x6F6F5E),  # pressed
    (0xF7F6F0, 0xF2F1EA, 0xCFCEC2),  # disabled
    (0xDCDBD3, 0xF6F5F1, 0x7A7A68),  # checked
    (0xFFF4CC, 0xF7D27A, 0x8C8C7A),  # checked hot
]


def face_strip(width, open_left=False, open_right=False, divider=False):
    strip = Canvas(width, 23 * len(FACES))
    for i, face in enumerate(FACES):
        if face is None:
            continue
        top, bottom, frame = face
        y = 23 * i
        l = -4 if open_left else 0
        r = width + 4 if open_right else width
        outer = (l, y, r, y + 23, 3.5)
        clip = (0, y, width, y + 23)
        strip.fill(rounded_rect(*outer), rgb(frame), clip)
        strip.fill(rounded_rect(*inset(outer, 1)), vertical_gradient(top, bottom, y + 1, y + 22), clip)
        if divider:
            strip.fill(lambda px, py: px < 1, rgb(frame), (0, y + 2, 1, y + 21))
    return strip


# --- glyphs of the standard buttons: two cells of 16 x 16, normal and greyed.
GREEN, RED, BLUE, BROWN = 0x2E9A2E, 0xC62828, 0x2F6FD0, 0x8A5A2B
WHITE = rgb(0xFFFFFF)


def check(c, dx=0.0, dy=0.0, color=GREEN, width=2.2):
    c.fill(line([(3 + dx, 8 + dy), (6.3 + dx, 11.5 + dy), (13 + dx, 4.5 + dy)], width), rgb(color))


def glyph_ok(c):
    check(c)


def glyph_cancel(c):
    c.fill(line([(4, 4), (12, 12)], 2.4), rgb(RED))
    c.fill(line([(12, 4), (4, 12)], 2.4), rgb(RED))


def glyph_help(c):
    c.fill(disc(8, 8, 7.2), rgb(BLUE))
    c.fill(ring(8, 6.2, 2.4, 1.7, 150, 80), WHITE)
    c.fill(line([(9.2, 8.3), (8, 9.4), (8, 10)], 1.7), WHITE)
    c.fill(disc(8, 12.3, 1.05), WHITE)


def glyph_yes(c):
    c.fill(disc(8, 8, 7.2), rgb(GREEN))
    check(c, 0, 0.2, 0xFFFFFF, 2.0)


def glyph_no(c):
    c.fill(ring(8, 8, 5.6, 2.2), rgb(RED))
    c.fill(line([(4.2, 11.8), (11.8, 4.2)], 2.2), rgb(RED))


def glyph_close(c):
    c.fill(lambda x, y: 3.5 <= x <= 12.5 and 1.5 <= y <= 14.5, rgb(0x5A3A1A))
    c.fill(lambda x, y: 4.5 <= x <= 11.5 and 2.5 <= y <= 14.5, rgb(0xD8B27A))
    c.fill(triangle((4.5, 2.5), (9.5, 4.0), (4.5, 14.5)), rgb(BROWN))
    c.fill(triangle((9.5, 4.0), (9.5, 15.0), (4.5, 14.5)), rgb(BROWN))
    c.fill(disc(8.3, 9, 0.8), rgb(0xF2D060))


def glyph_abort(c):
    c.fill(disc(8, 8, 7.2), rgb(RED))
    c.fill(lambda x, y: 3.5 <= x <= 12.5 and 6.8 <= y <= 9.2, WHITE)


def glyph_retry(c):
    c.fill(ring(8, 8.5, 4.6, 2.0, 320, 230), rgb(BLUE))
    c.fill(triangle((9.6, 1.4), (9.6, 6.8), (5.6, 4.0)), rgb(BLUE))


def glyph_ignore(c):
    c.fill(line([(2.5, 8), (10, 8)], 2.2), rgb(BLUE))
    c.fill(triangle((9, 3.5), (14, 8), (9, 12.5)), rgb(BLUE))


def glyph_all(c):
    check(c, -1.5, 1.5, 0x5FB85F, 2.0)
    check(c, 1.5, -1.5)


GLYPHS = {
    "BBOK": glyph_ok,
    "BBCANCEL": glyph_cancel,
    "BBHELP": glyph_help,
    "BBYES": glyph_yes,
    "BBNO": glyph_no,
    "BBCLOSE": glyph_close,
    "BBABORT": glyph_abort,
    "BBRETRY": glyph_retry,
    "BBIGNORE": glyph_ignore,
    "BBALL": glyph_all,
}


def greyed(cell):
    """The disabled look: each visible pixel becomes a grey halfway between its luminance
    and white."""
    out = Canvas(cell.w, cell.h)
    for y in range(cell.h):
        for x in range(cell.w):
            r, g, b, a = cell.px[y][x]
            lum = (77 * r + 151 * g + 28 * b) >> 8
            grey = 255 - (255 - lum) // 2
            out.px[y][x] = (grey, grey, grey, a) if a else (0, 0, 0, 0)
    return out


def glyph_strip(draw):
    cell = Canvas(16, 16)
    draw(cell)
    strip = Canvas(32, 16)
    strip.paste(cell, 0, 0)
    strip.paste(greyed(cell), 16, 0)
    return strip


# --- up-down buttons: four cells of 15 x 16 (normal, hot, pressed, disabled), rounded on
# the side the arrow points to, and arrow glyphs of 7 x 6 (6 x 7 turned) per state.
SPIN_FACES = [
    (0xEEF3FE, 0xC6D5FA, 0x98B1E8),
    (0xFDFEFF, 0xD7E4FE, 0x7F9DE0),
    (0xB9CCF6, 0xDCE6FC, 0x6E8ED8),
    (0xF4F4F0, 0xEDEDE6, 0xC9C9BE),
]
SPIN_INK = [0x4D6185, 0x3A4E78, 0x25375C, 0xB5B5AA]


def spin_strip(side):
    strip = Canvas(15, 16 * 4)
    for i, (top, bottom, frame) in enumerate(SPIN_FACES):
        y = 16 * i
        l, t, r, b = 0, y, 15, y + 16
        # Round only the outer side: the others reach past the cell and are cut.
        if side == "up":
            b += 4
        elif side == "down":
            t -= 4
        elif side == "left":
            r += 4
        else:
            l -= 4
        outer = (l, t, r, b, 3)
        clip = (0, y, 15, y + 16)
        strip.fill(rounded_rect(*outer), rgb(frame), clip)
        strip.fill(rounded_rect(*inset(outer, 1)), vertical_gradient(top, bottom, y, y + 16), clip)
    return strip


def spin_glyph_strip(side):
    vertical = side in ("up", "down")
    w, h = (7, 6) if vertical else (6, 7)
    strip = Canvas(w, h * 4)
    for i, ink in enumerate(SPIN_INK):
        y = h * i
        if side == "up":
            tri = triangle((0, y + 5), (7, y + 5), (3.5, y + 1.2))
        elif side == "down":
            tri = triangle((0, y + 1), (7, y + 1), (3.5, y + 4.8))
        elif side == "left":
            tri = triangle((5, y), (5, y + 7), (1.2, y + 3.5))
        else:
            tri = triangle((1, y), (1, y + 7), (4.8, y + 3.5))
        strip.fill(tri, rgb(ink), (0, y, w, y + h))
    return strip


# --- push button, check box and radio button tiles: normal, hot, pressed, disabled (and
# the push button's default look).
STATES = [
    (0x1C5180, 0xFFFFFF, 0xD6D0C5),
    (0xE59700, 0xFFFFFF, 0xF1E8D2),
    (0x1C5180, 0xD1CCC1, 0xEEEDE5),
    (0xC9C7BA, 0xF5F4EA, 0xF5F4EA),
]
CHECK_INK, CHECK_INK_DISABLED = 0x21A121, 0xC9C7BA


def push_button_strip():
    strip = Canvas(20, 23 * 5)
    for i in range(5):
        frame, top, bottom = STATES[0 if i == 4 else i]
        y = 23 * i
        outer = (0, y, 20, y + 23, 3.5)
        face = vertical_gradient(top, bottom, y + 1, y + 22)
        strip.fill(rounded_rect(*outer), rgb(frame))
        strip.fill(rounded_rect(*inset(outer, 1)), face)
        if i in (1, 4):
            # Hot: an orange inner rim; default: a blue one.
            strip.fill(rounded_rect(*inset(outer, 1)), rgb(0xF8B330 if i == 1 else 0x6C8EE6))
            strip.fill(rounded_rect(*inset(outer, 3)), face)
    return strip


def check_box_strip():
    strip = Canvas(13, 13 * 12)
    for value in range(3):
        for state, (frame, top, bottom) in enumerate(STATES):
            y = 13 * (value * 4 + state)
            strip.fill(lambda px, py: True, rgb(frame), (0, y, 13, y + 13))
            strip.fill(lambda px, py: True, vertical_gradient(top, bottom, y + 1, y + 12), (1, y + 1, 12, y + 12))
            ink = rgb(CHECK_INK_DISABLED if state == 3 else CHECK_INK)
            if value == 1:
                strip.fill(line([(3, y + 6), (5.5, y + 9), (10, y + 3.5)], 2), ink)
            if value == 2:
                strip.fill(lambda px, py: True, ink, (3, y + 3, 10, y + 10))
    return strip


def radio_button_strip():
    strip = Canvas(13, 13 * 8)
    for value in range(2):
        for state, (frame, top, bottom) in enumerate(STATES):
            y = 13 * (value * 4 + state)
            strip.fill(disc(6.5, y + 6.5, 6.5), rgb(frame))
            strip.fill(disc(6.5, y + 6.5, 5.5), vertical_gradient(top, bottom, y, y + 13))
            if value == 1:
                strip.fill(disc(6.5, y + 6.5, 3), rgb(CHECK_INK_DISABLED if state == 3 else CHECK_INK))
    return strip


# --- progress bar: one block and the empty bar, each in both directions.
CHUNK = [(0, 0xACECAD), (0.5, 0x28C12E), (1, 0x9BE49D)]


def progress_chunk(vertical):
    c = Canvas(12, 10) if vertical else Canvas(10, 12)
    if vertical:
        c.fill(lambda x, y: True, gradient(CHUNK, True, 0, 12), (0, 1, 12, 9))
    else:
        c.fill(lambda x, y: True, gradient(CHUNK, False, 0, 12), (1, 0, 9, 12))
    return c


def progress_bar(vertical):
    w, h = (19, 9) if vertical else (9, 19)
    c = Canvas(w, h)
    c.fill(rounded_rect(0, 0, w, h, 3.5), rgb(0x686868))
    c.fill(rounded_rect(1, 1, w - 1, h - 1, 2.5), rgb(0xFFFFFF))
    return c


# --- panel header buttons: cells of 16 x 16 side by side: normal, hot (and, for the
# buttons that switch, the switched look normal and hot).
def header_cell(strip, cell, hot, symbol):
    x0 = 16 * cell
    clip = (x0, 0, x0 + 16, 16)
    face = (x0 + 1, 1, x0 + 15, 15, 7)
    strip.fill(rounded_rect(*face), rgb(0x7F9DE0 if hot else 0xB4C4EC), clip)
    strip.fill(rounded_rect(*inset(face, 1)), vertical_gradient(0xFFFFFF, 0xD7E2FA if hot else 0xE6ECFA, 2, 14), clip)
    ink = rgb(0x1C3F94 if hot else 0x3D5C9E)
    for shape in symbol(x0):
        strip.fill(shape, ink, clip)


def chevrons(direction):
    """Two chevrons pointing up, down, left or right, in a 16 x 16 cell at x0."""
    def shapes(x0):
        out = []
        for k in (-2.2, 2.2):
            if direction in ("up", "down"):
                tip, wing = (k - 1.2, k + 1.2) if direction == "up" else (k + 1.2, k - 1.2)
                out.append(line([(x0 + 5, 8 + wing), (x0 + 8, 8 + tip), (x0 + 11, 8 + wing)], 1.5))
            else:
                tip, wing = (k - 1.2, k + 1.2) if direction == "left" else (k + 1.2, k - 1.2)
                out.append(line([(x0 + 8 + wing, 5), (x0 + 8 + tip, 8), (x0 + 8 + wing, 11)], 1.5))
        return out
    return shapes


def cross(x0):
    return [line([(x0 + 5.5, 5.5), (x0 + 10.5, 10.5)], 1.6), line([(x0 + 10.5, 5.5), (x0 + 5.5, 10.5)], 1.6)]


def minus(x0):
    return [line([(x0 + 5, 8), (x0 + 11, 8)], 1.6)]


def plus(x0):
    return minus(x0) + [line([(x0 + 8, 5), (x0 + 8, 11)], 1.6)]


def header_strip(symbols):
    strip = Canvas(16 * 2 * len(symbols), 16)
    for i, symbol in enumerate(symbols):
        header_cell(strip, 2 * i, False, symbol)
        header_cell(strip, 2 * i + 1, True, symbol)
    return strip


# --- scroll bar: arrow buttons and thumbs (cells per state: normal, hot, pressed,
# disabled), their glyphs and grippers, the shafts, and the classic look's track pattern.
SCROLL_FACES = [
    (0xE3EBFE, 0xC1D2FA, 0x9DB5EC),
    (0xF2F6FF, 0xD3E0FE, 0x8FA9E6),
    (0xB4C8F6, 0xCFDCFB, 0x7895DA),
    (0xF4F4F0, 0xEBEBE4, 0xD2D2C8),
]
SCROLL_INK = [0x4D6185, 0x2C4B8C, 0x1E3462, 0xC0C0B4]


def scroll_face(c, l, t, r, b, state, across_x):
    top, bottom, frame = SCROLL_FACES[state]
    outer = (l, t, r, b, 2.5)
    c.fill(rounded_rect(*outer), rgb(frame), (l, t, r, b))
    shade = gradient([(0, top), (1, bottom)], across_x, l if across_x else t, r if across_x else b)
    c.fill(rounded_rect(*inset(outer, 1)), shade, (l, t, r, b))


def scroll_arrows():
    c = Canvas(17, 17 * 4)
    for state in range(4):
        scroll_face(c, 0, 17 * state, 17, 17 * state + 17, state, False)
    return c


def scroll_arrow_glyphs():
    """Cells of 9 x 9: up, down, left, right, each in the four states."""
    c = Canvas(9, 9 * 16)
    for d, direction in enumerate(("up", "down", "left", "right")):
        for state, ink in enumerate(SCROLL_INK):
            y = 9 * (4 * d + state)
            if direction == "up":
                pts = [(1.5, y + 6), (4.5, y + 3), (7.5, y + 6)]
            elif direction == "down":
                pts = [(1.5, y + 3), (4.5, y + 6), (7.5, y + 3)]
            elif direction == "left":
                pts = [(6, y + 1.5), (3, y + 4.5), (6, y + 7.5)]
            else:
                pts = [(3, y + 1.5), (6, y + 4.5), (3, y + 7.5)]
            c.fill(line(pts, 1.8), rgb(ink), (0, y, 9, y + 9))
    return c


def scroll_shaft(horizontal):
    c = Canvas(17, 17 * 4)
    looks = [(0xF3F1EC, 0xFEFEFB), (0xEEF0F7, 0xFEFEFF), (0xBBC9EE, 0xD6DFF7), (0xF7F7F4, 0xF7F7F4)]
    for state, (a, b) in enumerate(looks):
        y = 17 * state
        c.fill(lambda px, py: True, gradient([(0, a), (1, b)], not horizontal, 0 if not horizontal else y,
                                             17 if not horizontal else y + 17), (0, y, 17, y + 17))
    return c


def scroll_thumb(horizontal):
    w, h = (22, 15) if horizontal else (15, 22)
    c = Canvas(w, h * 4)
    for state in range(4):
        scroll_face(c, 0, h * state, w, h * state + h, state, not horizontal)
    return c


def scroll_gripper(horizontal):
    c = Canvas(8, 8 * 4)
    for state, ink in enumerate(SCROLL_INK):
        y = 8 * state
        for k in (1.5, 3.5, 5.5):
            pts = [(k + 0.5, y + 1), (k + 0.5, y + 7)] if horizontal else [(1, y + k + 0.5), (7, y + k + 0.5)]
            c.fill(line(pts, 1.0), rgb(ink, 170), (0, y, 8, y + 8))
    return c


def scroll_pattern():
    """A checker of white and light grey: the classic look puts the system's highlight and
    face colours in their place."""
    c = Canvas(8, 8)
    for y in range(8):
        for x in range(8):
            c.px[y][x] = (255, 255, 255, 255) if (x + y) % 2 == 0 else (0xC0, 0xC0, 0xC0, 255)
    return c



# --- edit buttons: the face of the own XP look, four cells of 15 x 16 (normal, hot,
# pressed, disabled), and the glyphs of the button kinds, two cells of 10 x 10 (normal and
# greyed) whose bottom-left pixel stays clear.
def edit_button_face():
    strip = Canvas(15, 16 * 4)
    for i, (top, bottom, frame) in enumerate(SPIN_FACES):
        y = 16 * i
        outer = (0, y, 15, y + 16, 3)
        clip = (0, y, 15, y + 16)
        strip.fill(rounded_rect(*outer), rgb(frame), clip)
        strip.fill(rounded_rect(*inset(outer, 1)), vertical_gradient(top, bottom, y, y + 16), clip)
    return strip


def edit_glyph_strip(draw):
    cell = Canvas(10, 10)
    draw(cell)
    cell.px[9][0] = (0, 0, 0, 0)
    strip = Canvas(20, 10)
    strip.paste(cell, 0, 0)
    strip.paste(greyed(cell), 10, 0)
    return strip


def glyph_combo_xp(c):
    c.fill(triangle((1.5, 3.5), (8.5, 3.5), (5, 7.2)), rgb(0x4D6185))


def glyph_combo_std(c):
    c.fill(triangle((2, 4), (8, 4), (5, 7)), rgb(0x000000))


def glyph_ellipsis(c):
    for i in range(3):
        c.fill(lambda x, y, i=i: 1 + 3 * i <= x <= 3 + 3 * i and 6 <= y <= 8, rgb(0x000000))


def glyph_dir(c):
    c.fill(lambda x, y: 1 <= x <= 4.5 and 1.5 <= y <= 3, rgb(0xB08A2E))
    c.fill(lambda x, y: 1 <= x <= 9 and 2.5 <= y <= 8.5, rgb(0xB08A2E))
    c.fill(lambda x, y: 1.8 <= x <= 8.2 and 3.8 <= y <= 7.7, rgb(0xF4D77A))


def glyph_filename(c):
    c.fill(lambda x, y: 2 <= x <= 8 and 0.5 <= y <= 9.5 and (x - 2) + (9.5 - y) >= 0 and not (x > 6 and y < 2.5), rgb(0x5A6B8C))
    c.fill(lambda x, y: 2.8 <= x <= 7.2 and 1.3 <= y <= 8.7 and not (x > 5.5 and y < 3.2), WHITE)
    for row in (4.5, 6.5):
        c.fill(lambda x, y, row=row: 3.5 <= x <= 6.5 and row <= y <= row + 0.8, rgb(0x8A9AB8))


EDIT_GLYPHS = {
    "XPCOMBO": glyph_combo_xp,
    "STDCOMBO": glyph_combo_std,
    "XPELLIPSIS": glyph_ellipsis,
    "XPDIR": glyph_dir,
    "XPFILENAME": glyph_filename,
}

if __name__ == "__main__":
    write_img("SCROLLARROWS.img", scroll_arrows())
    write_img("SCROLLARROWGLYPHS.img", scroll_arrow_glyphs())
    write_img("SCROLLSHAFTHORIZONTAL.img", scroll_shaft(True))
    write_img("SCROLLSHAFTVERTICAL.img", scroll_shaft(False))
    write_img("SCROLLTHUMBHORIZONTAL.img", scroll_thumb(True))
    write_img("SCROLLTHUMBVERTICAL.img", scroll_thumb(False))
    write_img("SCROLLTHUMBGRIPPERHORIZONTAL.img", scroll_gripper(True))
    write_img("SCROLLTHUMBGRIPPERVERTICAL.img", scroll_gripper(False))
    write_img("STDSCROLLPATTERN.img", scroll_pattern())
    write_img("XPCOLLAPSEEXPAND.img", header_strip([chevrons("up"), chevrons("down")]))
    write_img("XPCOLLAPSEEXPANDHORZ.img", header_strip([chevrons("left"), chevrons("right")]))
    write_img("XPCOLLAPSECLOSE.img", header_strip([cross]))
    write_img("XPBUTTONPLUSMINUS.img", header_strip([minus, plus]))
    write_img("XPBUTTONCLOSE.img", header_strip([cross]))
    write_img("XPPUSHBUTTON.img", push_button_strip())
    write_img("XPCHECKBOX.img", check_box_strip())
    write_img("XPRADIOBUTTON.img", radio_button_strip())
    write_img("XPPROGRESSCHUNKHORZ.img", progress_chunk(False))
    write_img("XPPROGRESSCHUNKVERT.img", progress_chunk(True))
    write_img("XPPROGRESSBARHORZ.img", progress_bar(False))
    write_img("XPPROGRESSBARVERT.img", progress_bar(True))
    write_img("XPSPEEDBTN.img", face_strip(20))
    write_img("XPSPEEDSPLIT.img", face_strip(24, open_right=True))
    write_img("XPSPEEDDROPDOWN.img", face_strip(11, open_left=True, divider=True))
    for name, draw in GLYPHS.items():
        write_img(name + ".img", glyph_strip(draw))
    for side in ("up", "down", "left", "right"):
        write_img("XPSPINBTN%s.img" % side.upper(), spin_strip(side))
        write_img("XPSPINGLYPH%s.img" % side.upper(), spin_glyph_strip(side))
    write_img("XPCOMBOBUTTON.img", edit_button_face())
    for name, draw in EDIT_GLYPHS.items():
        write_img(name + ".img", edit_glyph_strip(draw))
    # The resource list: each image under its name without the extension.
    with open("rtl_controls.qrc", "w") as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/controls">\n')
        for path in sorted(WRITTEN):
            f.write('    <file alias="%s">%s</file>\n' % (path[: -len(".img")], path))
        f.write("</qresource>\n</RCC>\n")
