"""Drawing kit for new pictures in the house style (see assets/ART.md): the palette, Mira, Kevin
and Ellie as 300 x 360 busts, Mira's full figure, eyes, faces, hearts and sparkles, as SVG text.

    python3 tools/artkit/characters.py mira > assets/art/some/picture.svg

prints a stand-alone SVG of one figure to start a new picture from; other code can import the
functions and compose them (translate/scale the returned groups).
"""

import sys

PLUM = "#7A4E63"
SKIN = "#FFE3D3"
SKIN_SHADE = "#F7C9B1"
ROSE = "#EE7FA6"
BLUSH = "#F9B8CF"
PETAL = "#FDE0EA"
MINT = "#A8E6CF"
SKY = "#A9D6F5"
LAV = "#CDB8F0"
BUTTER = "#FFE9A3"
PEACH = "#FFC9A8"
CREAM = "#FFF8F0"

def eyes(cx, cy, gap, lashes=True, iris="#8A5A7A"):
    out = []
    for s in (-1, 1):
        x = cx + s * gap
        out.append(f'<ellipse cx="{x}" cy="{cy}" rx="15" ry="19" fill="{iris}" stroke="{PLUM}" stroke-width="3"/>')
        out.append(f'<ellipse cx="{x}" cy="{cy+4}" rx="9" ry="11" fill="#5A3450"/>')
        out.append(f'<circle cx="{x-5}" cy="{cy-7}" r="5" fill="#fff"/>')
        out.append(f'<circle cx="{x+5}" cy="{cy+6}" r="2.5" fill="#fff"/>')
        if lashes:
            out.append(f'<path d="M{x-17},{cy-12} Q{x},{cy-27} {x+17},{cy-12}" fill="none" stroke="{PLUM}" stroke-width="4" stroke-linecap="round"/>')
            out.append(f'<path d="M{x+s*15},{cy-13} l{s*7},-6" stroke="{PLUM}" stroke-width="3" stroke-linecap="round"/>')
        else:
            out.append(f'<path d="M{x-15},{cy-30} Q{x},{cy-36} {x+15},{cy-30}" fill="none" stroke="{PLUM}" stroke-width="4" stroke-linecap="round"/>')
    return "".join(out)

def face(cx=150, cy=170, r=92):
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{r}" ry="{r*0.96}" fill="{SKIN}" stroke="{PLUM}" stroke-width="3"/>'
            f'<ellipse cx="{cx-52}" cy="{cy+28}" rx="16" ry="9" fill="{ROSE}" opacity="0.35"/>'
            f'<ellipse cx="{cx+52}" cy="{cy+28}" rx="16" ry="9" fill="{ROSE}" opacity="0.35"/>'
            f'<circle cx="{cx}" cy="{cy+22}" r="2.5" fill="{SKIN_SHADE}"/>')

def mira(smile=True):
    hair = "#C98A5B"
    hair_dark = "#A8704A"
    return f'''<g>
<path d="M58,160 C40,250 50,330 70,350 L230,350 C250,330 260,250 242,160 Z" fill="{hair}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>
<path d="M120,250 L120,290 L180,290 L180,250 Z" fill="{SKIN_SHADE}" stroke="{PLUM}" stroke-width="3"/>
<path d="M70,360 C75,300 105,285 150,285 C195,285 225,300 230,360 Z" fill="{BLUSH}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>
<path d="M125,287 Q150,312 175,287" fill="{PETAL}" stroke="{PLUM}" stroke-width="3"/>
{face()}
<path d="M56,170 C50,90 100,62 150,62 C205,62 252,92 244,172 C230,130 205,118 185,112 C175,135 140,142 112,128 C100,140 80,150 56,170 Z" fill="{hair}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>
<path d="M112,128 C120,112 130,100 148,92" fill="none" stroke="{hair_dark}" stroke-width="3" stroke-linecap="round"/>
<path d="M185,112 C190,100 196,92 206,86" fill="none" stroke="{hair_dark}" stroke-width="3" stroke-linecap="round"/>
<g transform="translate(212,92) rotate(20)">
<path d="M0,0 L-26,-16 L-26,16 Z M0,0 L26,-16 L26,16 Z" fill="{ROSE}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>
<circle r="7" fill="{ROSE}" stroke="{PLUM}" stroke-width="3"/></g>
{eyes(150, 178, 40)}
<path d="M{138 if smile else 140},208 Q150,{222 if smile else 214} {162 if smile else 160},208" fill="{'#E86A8E' if smile else 'none'}" stroke="{PLUM}" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>
</g>'''

def kevin():
    hair = "#6B4A3A"
    return f'''<g>
<path d="M122,250 L122,292 L178,292 L178,250 Z" fill="{SKIN_SHADE}" stroke="{PLUM}" stroke-width="3"/>
<path d="M62,360 C66,300 100,284 150,284 C200,284 234,300 238,360 Z" fill="{MINT}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>
<path d="M118,286 L150,318 L182,286" fill="none" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>
<path d="M132,305 L132,340 M168,305 L168,340" stroke="#FFFFFF" stroke-width="4" stroke-linecap="round"/>
{face(150, 172, 90)}
<path d="M60,160 C52,92 98,60 152,60 C210,60 250,96 240,162 C232,140 222,128 212,122 L204,138 L190,116 L172,134 L160,110 L140,132 L126,112 L108,136 L98,122 C82,132 68,146 60,160 Z" fill="{hair}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>
{eyes(150, 182, 38, lashes=False, iris="#6F5A4A")}
<path d="M136,212 Q150,224 164,212" fill="none" stroke="{PLUM}" stroke-width="3.5" stroke-linecap="round"/>
</g>'''

def ellie():
    hair = "#3F3550"
    return f'''<g>
<path d="M66,150 C52,220 58,262 80,270 L220,270 C242,262 248,220 234,150 Z" fill="{hair}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>
<path d="M122,250 L122,292 L178,292 L178,250 Z" fill="{SKIN_SHADE}" stroke="{PLUM}" stroke-width="3"/>
<path d="M68,360 C72,300 104,285 150,285 C196,285 228,300 232,360 Z" fill="{LAV}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>
{face()}
<path d="M58,168 C52,92 100,62 150,62 C202,62 250,92 242,168 C236,150 232,140 226,132 C190,134 120,132 76,132 C68,142 62,154 58,168 Z" fill="{hair}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>
<rect x="196" y="100" width="30" height="12" rx="6" fill="{SKY}" stroke="{PLUM}" stroke-width="3" transform="rotate(-20 211 106)"/>
{eyes(150, 180, 40, iris="#5A6A9A")}
<path d="M136,208 Q150,222 164,208 Z" fill="#E86A8E" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>
</g>'''

def heart(cx, cy, s, fill=ROSE, stroke=PLUM, sw=3):
    # a heart about 2s wide
    return (f'<path transform="translate({cx},{cy}) scale({s/50})" d="M0,38 C-30,18 -50,4 -50,-14 C-50,-32 -34,-44 -20,-44 C-10,-44 -3,-38 0,-30 C3,-38 10,-44 20,-44 C34,-44 50,-32 50,-14 C50,4 30,18 0,38 Z" '
            f'fill="{fill}" stroke="{stroke}" stroke-width="{sw*50/s}" stroke-linejoin="round"/>')

def sparkle(cx, cy, s, fill="#FFFFFF"):
    return (f'<path transform="translate({cx},{cy}) scale({s/10})" d="M0,-10 Q1.5,-1.5 10,0 Q1.5,1.5 0,10 Q-1.5,1.5 -10,0 Q-1.5,-1.5 0,-10 Z" fill="{fill}"/>')


def mira_full():
    """Mira standing, 300 x 700: legs, dress and arms under the bust."""
    return (f'<path d="M120,600 L116,680 L146,680 L146,600 Z M154,600 L154,680 L184,680 L180,600 Z" fill="{SKIN}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M104,690 Q106,668 146,672 L148,696 L104,696 Z M152,672 Q194,668 196,690 L196,696 L152,696 Z" fill="{ROSE}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M92,356 L72,470 Q70,490 86,492 L98,490 L112,372 Z M208,356 L228,470 Q230,490 214,492 L202,490 L188,372 Z" fill="{BLUSH}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>'
            f'<circle cx="88" cy="500" r="14" fill="{SKIN}" stroke="{PLUM}" stroke-width="3"/><circle cx="212" cy="500" r="14" fill="{SKIN}" stroke="{PLUM}" stroke-width="3"/>'
            f'<path d="M98,350 L202,350 L208,440 Q250,560 236,610 Q150,630 64,610 Q50,560 92,440 Z" fill="{BLUSH}" stroke="{PLUM}" stroke-width="3" stroke-linejoin="round"/>'
            f'<path d="M92,440 L208,440" stroke="{ROSE}" stroke-width="10"/>'
            f'<path d="M80,560 Q150,580 220,560" fill="none" stroke="#FFFFFF" stroke-width="4" stroke-dasharray="10 8" stroke-linecap="round"/>'
            + mira())


FIGURES = {"mira": (mira, 300, 360), "kevin": (kevin, 300, 360), "ellie": (ellie, 300, 360),
           "mira_full": (mira_full, 300, 700)}


def main(argv):
    if len(argv) != 2 or argv[1] not in FIGURES:
        print("usage: characters.py %s" % "|".join(sorted(FIGURES)), file=sys.stderr)
        return 2
    draw, w, h = FIGURES[argv[1]]
    print('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>'
          % (w, h, w, h, draw()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
