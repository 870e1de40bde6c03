"""Mira's full figure in one drawing space, and the cutting of pictures out of it.

Everything is drawn in figure coordinates: an SVG space 480 wide and 900 high with y pointing
down, Mira's centre line at x 240 and the soles of her shoes on y 880. A slot of the skeleton owns
a fixed box of that space; a picture for the slot is an SVG whose viewBox is that box, so every
garment piece lines up with the body by construction, whatever its item draws. The skeleton's
setup pose has every bone unrotated, so an attachment sits at its box centre minus its bone's
pivot (converted to skeleton units: x - 240, 880 - y).
"""

from characters import BLUSH, LAV, MINT, PEACH, PETAL, PLUM, ROSE, SKIN, SKIN_SHADE, SKY, BUTTER, CREAM

CX = 240
GROUND = 880
WIDTH, HEIGHT = 480, 900

# Shape of the body, shared by every garment so they cover it.
HEAD = (240, 150)
SHOULDER_L, SHOULDER_R = (186, 292), (294, 292)
WRIST_L, WRIST_R = (124, 482), (356, 482)
HAND_L, HAND_R = (120, 494), (360, 494)
WAIST_Y = 400


class Box:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h

    @property
    def centre(self):
        return (self.x + self.w / 2, self.y + self.h / 2)

    def svg(self, body):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%d %d %d %d">\n%s\n</svg>\n'
                % (self.w, self.h, self.x, self.y, self.w, self.h, body))


def to_skeleton(point):
    return (round(point[0] - CX, 2), round(GROUND - point[1], 2))


# Bones: name, parent, pivot in figure coordinates.
BONES = [
    ("root", None, (CX, GROUND)),
    ("body", "root", (CX, GROUND)),
    ("head", "body", (CX, 246)),
    ("arm_l", "body", SHOULDER_L),
    ("hand_l", "arm_l", WRIST_L),
    ("arm_r", "body", SHOULDER_R),
    ("hand_r", "arm_r", WRIST_R),
    ("qiqiu", "hand_r", (HAND_R[0] + 4, HAND_R[1] - 8)),
    ("dog", "root", (CX + 190, GROUND)),
]
BONE_PIVOT = {name: pivot for name, _, pivot in BONES}

# Slots in drawing order (back to front): name, bone, box.
ARM_BOX_L = Box(94, 266, 116, 250)
ARM_BOX_R = Box(270, 266, 116, 250)
SLOTS = [
    ("hair_back", "head", Box(96, 20, 288, 470)),
    ("t05", "body", Box(60, 330, 360, 550)),
    ("t04", "body", Box(84, 380, 312, 496)),
    ("s01", "body", Box(120, 236, 240, 310)),
    ("prop_03", "body", Box(140, 220, 200, 290)),
    ("prop01", "hand_r", Box(250, 20, 224, 220)),
    ("legs", "body", Box(192, 470, 96, 390)),
    ("shoe", "body", Box(168, 700, 144, 184)),
    ("body", "body", Box(164, 230, 152, 300)),
    ("x", "body", Box(160, 420, 160, 450)),
    ("x01", "body", Box(150, 410, 180, 280)),
    ("t", "body", Box(96, 262, 288, 614)),
    ("t02", "body", Box(104, 390, 272, 440)),
    ("s", "body", Box(140, 256, 200, 280)),
    ("s02", "body", Box(150, 256, 180, 280)),
    ("necklace", "body", Box(186, 256, 108, 110)),
    ("prop02", "body", Box(170, 264, 180, 210)),
    ("prop_05", "body", Box(270, 430, 120, 120)),
    ("arm_l", "arm_l", ARM_BOX_L),
    ("t01", "arm_l", ARM_BOX_L),
    ("bracelet01", "hand_l", Box(98, 458, 52, 44)),
    ("prop_01", "hand_l", Box(36, 330, 170, 320)),
    ("arm_r", "arm_r", ARM_BOX_R),
    ("t03", "arm_r", ARM_BOX_R),
    ("bracelet02", "hand_r", Box(330, 458, 52, 44)),
    ("prop_02", "hand_r", Box(286, 120, 184, 520)),
    ("head", "head", Box(112, 110, 256, 160)),
    ("face", "head", Box(134, 48, 212, 208)),
    ("yanying", "head", Box(168, 128, 144, 40)),
    ("hair_front", "head", Box(106, 14, 268, 310)),
    ("earings", "head", Box(116, 176, 248, 84)),
    ("tiara", "head", Box(150, 0, 180, 96)),
]
SLOT_BOX = {name: box for name, _, box in SLOTS}
SLOT_BONE = {name: bone for name, bone, _ in SLOTS}


def stroke(w=3):
    return 'stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (PLUM, w)


def path(d, fill, w=3, extra=""):
    return '<path d="%s" fill="%s" %s %s/>' % (d, fill, stroke(w), extra)


def mirror_x(points):
    return [(2 * CX - x, y) for x, y in points]


def poly(points):
    return "M" + " L".join("%g,%g" % p for p in points) + " Z"


def shade(colour, amount=0.2):
    """The colour about `amount` darker (the house style's shade)."""
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % tuple(int(c * (1 - amount)) for c in (r, g, b))


def light(colour, amount=0.45):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02X" % tuple(int(c + (255 - c) * amount) for c in (r, g, b))


# The body ---------------------------------------------------------------------------------------

def arm(side, skin=SKIN):
    """One arm from a round shoulder to the hand, hanging a little outwards."""
    sx, sy = SHOULDER_L
    wx, wy = WRIST_L
    hx, hy = HAND_L
    d = ("M%g,%g C%g,%g %g,%g %g,%g L%g,%g C%g,%g %g,%g %g,%g Z"
         % (sx - 14, sy - 4, sx - 30, sy + 40, wx - 16, wy - 60, wx - 12, wy,
            wx + 12, wy + 2, wx + 8, wy - 60, sx + 18, sy + 50, sx + 16, sy - 6))
    shoulder = ('<circle cx="%g" cy="%g" r="16" fill="%s"/>' % (sx, sy + 2, skin)
                + '<path d="M%g,%g A16,16 0 0 1 %g,%g" fill="none" %s/>' % (sx - 15, sy + 8, sx + 15, sy - 2, stroke()))
    hand = '<ellipse cx="%g" cy="%g" rx="15" ry="17" fill="%s" %s/>' % (hx, hy, skin, stroke())
    thumb = '<path d="M%g,%g q8,2 9,10" fill="none" %s/>' % (hx + 6, hy - 10, stroke(2.5))
    out = path(d, skin) + shoulder + hand + thumb
    if side == "r":
        out = '<g transform="translate(%d,0) scale(-1,1)">%s</g>' % (2 * CX, out)
    return out


def legs(skin=SKIN):
    left = path("M202,476 L239,476 C238,600 238,760 236,852 Q221,858 207,852 C205,760 200,600 202,476 Z", skin)
    right = path("M241,476 L278,476 C280,600 275,760 273,852 Q259,858 244,852 C242,760 242,600 241,476 Z", skin)
    feet = "".join('<ellipse cx="%g" cy="866" rx="17" ry="12" fill="%s" %s/>' % (x, skin, stroke()) for x in (218, 262))
    knees = ('<path d="M212,660 q10,6 20,0 M248,660 q10,6 20,0" fill="none" stroke="%s" stroke-width="2.5" '
             'stroke-linecap="round"/>' % SKIN_SHADE)
    return feet + left + right + knees


def torso_outline(grow=0.0):
    """The torso from the shoulders to the hips, `grow` points outside the skin."""
    g = grow
    return ("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g L%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z"
            % (180 - g, 284 - g, 176 - g, 330, 206 - g, 370, 204 - g, WAIST_Y,
               200 - g, 430, 194 - g, 450, 196 - g, 480,
               284 + g, 480,
               286 + g, 450, 280 + g, 430, 276 + g, WAIST_Y,
               274 + g, 370, 304 + g, 330, 300 + g, 284 - g))


def body(skin=SKIN, slip=PETAL):
    neck = path("M222,230 L222,286 L258,286 L258,230 Z", SKIN_SHADE)
    chest = path(torso_outline(), skin)
    bandeau = path("M204,306 Q240,296 276,306 L274,346 Q240,354 206,346 Z", slip, 2.5)
    shorts = path("M198,452 Q240,446 282,452 L284,500 L246,504 L240,494 L234,504 L196,500 Z", slip, 2.5)
    return neck + chest + bandeau + shorts


def head_back(skin=SKIN):
    ears = ''.join('<ellipse cx="%g" cy="168" rx="15" ry="20" fill="%s" %s/>' % (x, skin, stroke()) for x in (146, 334))
    inner = ''.join('<path d="M%g,160 q%g,8 0,16" fill="none" stroke="%s" stroke-width="2.5" stroke-linecap="round"/>'
                    % (x, s * 6, SKIN_SHADE) for x, s in ((146, -1), (334, 1)))
    return ears + inner


def eyes(cx, cy, gap, iris, lashes=True):
    out = []
    for s in (-1, 1):
        x = cx + s * gap
        out.append('<ellipse cx="%g" cy="%g" rx="15" ry="19" fill="%s" %s/>' % (x, cy, iris, stroke()))
        out.append('<ellipse cx="%g" cy="%g" rx="9" ry="11" fill="#5A3450"/>' % (x, cy + 4))
        out.append('<circle cx="%g" cy="%g" r="5" fill="#fff"/>' % (x - 5, cy - 7))
        out.append('<circle cx="%g" cy="%g" r="2.5" fill="#fff"/>' % (x + 5, cy + 6))
        if lashes:
            out.append('<path d="M%g,%g Q%g,%g %g,%g" fill="none" stroke="%s" stroke-width="4" stroke-linecap="round"/>'
                       % (x - 17, cy - 12, x, cy - 27, x + 17, cy - 12, PLUM))
            out.append('<path d="M%g,%g l%g,-6" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
                       % (x + s * 15, cy - 13, s * 7, PLUM))
    return "".join(out)


def face(skin=SKIN, iris="#8A5A7A", lashes=True, mouth="smile"):
    cx, cy = HEAD
    out = ['<ellipse cx="%g" cy="%g" rx="100" ry="96" fill="%s" %s/>' % (cx, cy, skin, stroke())]
    out.append('<ellipse cx="%g" cy="%g" rx="17" ry="9" fill="%s" opacity="0.35"/>' % (cx - 56, cy + 34, ROSE))
    out.append('<ellipse cx="%g" cy="%g" rx="17" ry="9" fill="%s" opacity="0.35"/>' % (cx + 56, cy + 34, ROSE))
    out.append('<circle cx="%g" cy="%g" r="2.5" fill="%s"/>' % (cx, cy + 28, SKIN_SHADE))
    out.append(eyes(cx, cy + 8, 42, iris, lashes))
    if mouth == "smile":
        out.append(path("M%g,%g Q%g,%g %g,%g Z" % (cx - 13, cy + 52, cx, cy + 68, cx + 13, cy + 52), "#E86A8E"))
    else:
        out.append('<path d="M%g,%g Q%g,%g %g,%g" fill="none" %s/>' % (cx - 12, cy + 54, cx, cy + 64, cx + 12, cy + 54, stroke()))
    return "".join(out)


def eye_shadow(colour="#D9A6E0"):
    cx, cy = HEAD[0], HEAD[1] + 8
    return "".join('<path d="M%g,%g Q%g,%g %g,%g Q%g,%g %g,%g Z" fill="%s" opacity="0.55"/>'
                   % (cx + s * 42 - 19, cy - 14, cx + s * 42, cy - 36, cx + s * 42 + 19, cy - 14,
                      cx + s * 42, cy - 24, cx + s * 42 - 19, cy - 14, colour) for s in (-1, 1))


# Hair styles: (back, front) drawings; the bar offers them in this order ------------------------

CARAMEL, CARAMEL_DARK = "#C98A5B", "#A8704A"


def _fringe(colour, dark, kind):
    """The top of the head with its fringe; every style shares the crown so the head is covered."""
    crown = ("M136,170 C124,86 176,42 240,42 C306,42 358,88 344,172 C334,132 318,118 300,110 "
             "C288,136 250,142 222,128 C206,140 176,150 136,170 Z")
    if kind == "straight":
        crown = ("M136,170 C124,86 176,42 240,42 C306,42 358,88 344,172 L330,120 L312,136 L296,112 L276,134 "
                 "L258,110 L240,134 L222,110 L204,134 L186,112 L170,136 L152,120 Z")
    elif kind == "side":
        crown = ("M136,176 C124,86 176,42 240,42 C306,42 358,88 344,176 C330,140 310,120 280,112 "
                 "C250,106 200,120 170,140 C156,150 144,162 136,176 Z")
    elif kind == "curly":
        crown = ("M134,176 C118,80 176,36 240,38 C308,36 364,82 346,176 C344,150 334,130 322,126 "
                 "C318,144 300,142 294,126 C282,140 262,138 258,122 C244,138 222,138 220,122 "
                 "C206,140 186,138 182,124 C170,140 152,142 150,128 C140,136 136,150 134,176 Z")
    out = path(crown, colour)
    out += '<path d="M222,128 C230,108 240,96 258,88 M300,110 C306,98 312,90 322,86" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % dark
    return out


def _side_locks(colour, bottom):
    left = path("M138,150 C124,200 126,%g 140,%g C150,%g 156,220 158,160 Z" % (bottom - 40, bottom, bottom - 10), colour)
    right = path("M342,150 C356,200 354,%g 340,%g C330,%g 324,220 322,160 Z" % (bottom - 40, bottom, bottom - 10), colour)
    return left + right


def _bow(x, y, colour=ROSE, s=1.0, angle=20):
    return ('<g transform="translate(%g,%g) rotate(%g) scale(%g)">' % (x, y, angle, s)
            + path("M0,0 L-26,-16 L-26,16 Z M0,0 L26,-16 L26,16 Z", colour)
            + '<circle r="7" fill="%s" %s/></g>' % (colour, stroke()))


def hair_style(n, c=CARAMEL, d=CARAMEL_DARK):
    """Back and front of hair style n (1-based), in hair colour `c` with strands `d`."""
    if n == 1:  # long and straight, the rose bow
        back = path("M138,140 C104,250 110,400 128,460 L352,460 C370,400 376,250 342,140 Z", c)
        back += '<path d="M170,360 L176,450 M310,360 L304,450" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % d
        front = _fringe(c, d, "soft") + _side_locks(c, 290) + _bow(322, 86)
    elif n == 2:  # two high pigtails
        back = path("M136,150 C130,200 140,230 150,240 L330,240 C340,230 350,200 344,150 Z", c)
        for s in (-1, 1):
            x = CX + s * 120
            back += path("M%g,90 C%g,120 %g,260 %g,380 C%g,330 %g,220 %g,100 Z"
                         % (x, x + s * 50, x + s * 40, x + s * 10, x - s * 20, x - s * 10, x - s * 8), c)
        front = _fringe(c, d, "straight")
        front += "".join('<circle cx="%g" cy="92" r="12" fill="%s" %s/>' % (CX + s * 112, SKY, stroke()) for s in (-1, 1))
    elif n == 3:  # short bob
        back = path("M136,140 C120,220 124,262 146,272 L334,272 C356,262 360,220 344,140 Z", c)
        front = _fringe(c, d, "straight") + _side_locks(c, 262)
    elif n == 4:  # high ponytail
        back = path("M138,150 C130,210 140,240 152,246 L328,246 C340,240 350,210 342,150 Z", c)
        back += path("M300,60 C380,70 392,200 370,330 C360,380 340,400 330,420 C336,330 350,220 300,100 Z", c)
        front = _fringe(c, d, "side") + '<circle cx="306" cy="70" r="14" fill="%s" %s/>' % (ROSE, stroke())
    elif n == 5:  # big curls
        back = path("M132,140 C92,220 100,300 112,340 C100,380 118,430 150,440 C170,460 200,452 214,440 "
                    "L266,440 C280,452 310,460 330,440 C362,430 380,380 368,340 C380,300 388,220 348,140 Z", c)
        back += "".join('<path d="M%g,%g q14,-14 28,0" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>'
                        % (x, y, d) for x, y in ((120, 360), (150, 420), (300, 420), (332, 360)))
        front = _fringe(c, d, "curly") + _side_locks(c, 300)
    elif n == 6:  # a bun on top
        back = path("M138,150 C128,210 140,246 154,252 L326,252 C340,246 352,210 342,150 Z", c)
        front = '<circle cx="240" cy="40" r="36" fill="%s" %s/>' % (c, stroke())
        front += '<path d="M216,34 q24,-20 48,0" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % d
        front += _fringe(c, d, "soft") + _side_locks(c, 230)
    elif n == 7:  # a long side braid
        back = path("M138,150 C128,210 140,246 154,252 L326,252 C340,246 352,210 342,150 Z", c)
        front = _fringe(c, d, "side")
        for i in range(7):
            front += '<ellipse cx="%g" cy="%g" rx="%g" ry="22" fill="%s" %s/>' % (332 - i * 2, 200 + i * 34, 22 - i, c, stroke())
        front += _bow(322, 440, SKY, 0.7, 0)
    elif n == 8:  # twin braids
        back = path("M138,150 C128,210 140,246 154,252 L326,252 C340,246 352,210 342,150 Z", c)
        front = _fringe(c, d, "straight")
        for s in (-1, 1):
            for i in range(5):
                front += '<ellipse cx="%g" cy="%g" rx="%g" ry="20" fill="%s" %s/>' % (CX + s * (102 + i), 220 + i * 30, 19 - i, c, stroke())
            front += '<circle cx="%g" cy="372" r="9" fill="%s" %s/>' % (CX + s * 106, ROSE, stroke())
    elif n == 9:  # wavy shoulder length with a headband
        back = path("M136,140 C110,220 116,300 130,330 Q150,350 170,332 Q190,352 212,334 L268,334 "
                    "Q290,352 310,332 Q330,350 350,330 C364,300 370,220 344,140 Z", c)
        front = _fringe(c, d, "soft") + _side_locks(c, 310)
        front += '<path d="M142,118 C170,58 310,58 338,118" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round"/>' % PLUM
        front += '<path d="M142,118 C170,58 310,58 338,118" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % MINT
    else:  # 10: very long with a flower
        back = path("M138,140 C100,260 104,420 118,486 Q240,470 362,486 C376,420 380,260 342,140 Z", c)
        back += '<path d="M160,300 C150,380 156,440 160,480 M320,300 C330,380 324,440 320,480" fill="none" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % d
        front = _fringe(c, d, "side") + _side_locks(c, 320)
        front += "".join('<circle cx="%g" cy="%g" r="9" fill="%s" %s/>' % (160 + 12 * dx, 104 + 12 * dy, PEACH, stroke(2.5))
                         for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)))
        front += '<circle cx="160" cy="104" r="6" fill="%s" %s/>' % (BUTTER, stroke(2))
    return back, front


HAIR_STYLES = 10
