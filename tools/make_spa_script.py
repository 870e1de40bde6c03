"""Writes assets/scripts/spa.txt, the headless play of the spa from `--phase 2` that uses every
page's tools: paths over her hair and face, long presses, page swipes on the bar's free bottom
strip, and screenshots at the key moments.

    python3 tools/make_spa_script.py > assets/scripts/spa.txt
"""
import math
out = []
def c(s): out.append("# " + s)
def line(t, cmd): out.append(f"{t} {cmd}")
def at(sec, cmd): line(f"{sec}s", cmd)
pending = [0]  # frames to wait before the next command


def rel(frames, cmd):
    line(f"+{frames + pending[0]}", cmd)
    pending[0] = 0


def wait(frames):
    pending[0] += frames

def drag_path(points, step=2, hold_first=0, hold_last=0):
    """down at the first point (after the previous line), moves along the path, up at the end"""
    x, y = points[0]
    rel(12, f"down 0 {x:.0f} {y:.0f}")
    if hold_first:
        rel(hold_first, f"move 0 {x:.0f} {y + 1:.0f}")
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        n = max(1, int(math.hypot(x1 - x0, y1 - y0) / 30))
        for i in range(1, n + 1):
            rel(step, f"move 0 {x0 + (x1 - x0) * i / n:.0f} {y0 + (y1 - y0) * i / n:.0f}")
    x, y = points[-1]
    for i in range(hold_last // 2):
        rel(2, f"move 0 {x + i % 2:.0f} {y:.0f}")
    rel(step, f"up 0 {x:.0f} {y:.0f}")

def long_press(points, hold_last=0):
    drag_path(points, hold_first=16, hold_last=hold_last)

def swipe_left():
    drag_path([(560, 30), (160, 30)], step=1)

def swipe_right():
    drag_path([(160, 30), (560, 30)], step=1)


def shot(name, frames=20):
    rel(frames, f"screenshot {name}")

HAIR = [(160, 560), (140, 660), (150, 760), (200, 880), (300, 960), (400, 990), (500, 960), (590, 880), (630, 760), (620, 640), (600, 540)]
FACE = [(250, 520), (500, 520), (520, 640), (250, 640), (260, 760), (500, 760), (380, 820), (380, 460)]

c("The spa from the map: every page's tools on Mira, with screenshots at the key moments.")
c("Page bar at the bottom (y 30 is free of tools on every page); the face is about x 110-640, y 400-860.")
at(6, "screenshot spa-dirty")
c("Shampoo: dragged up out of its page, then rubbed over her hair.")
drag_path([(220, 155), (220, 200), (220, 260)] + HAIR, step=2)
shot("spa-foam", 4)
c("The shower (long press) rinses the foam.")
long_press([(520, 160), (450, 400)] + [(x + 35, y - 41) for x, y in HAIR])
rel(30, "screenshot spa-rinsed")
c("Conditioner: worked in for well over half a second, rinsed with the shower, then the wrap.")
swipe_left()
wait(40)
drag_path([(150, 155), (150, 200), (150, 260)] + HAIR + HAIR[::-1], step=3)
RINSE = [(x + 35, y - 41) for x, y in HAIR]
long_press([(390, 160), (400, 400)] + RINSE + RINSE[::-1] + RINSE + RINSE[::-1] + RINSE, hold_last=60)
rel(30, "screenshot spa-conditioned")
long_press([(620, 140), (500, 400), (400, 700), (390, 900), (380, 1000)])
rel(40, "screenshot spa-wrapped")
c("Washing the face: the sponge's foam, then the shower.")
swipe_left()
wait(40)
long_press([(340, 130), (340, 400)] + FACE + FACE)
shot("spa-face-foam", 4)
WASH = [(x + 35, y - 41) for x, y in FACE]
long_press([(580, 160), (500, 400)] + WASH + WASH + WASH, hold_last=60)
rel(30, "screenshot spa-washed")
c("The steamer and the towel.")
swipe_left()
wait(40)
long_press([(220, 155), (300, 400)] + FACE[:4])
long_press([(560, 130), (500, 400)] + FACE + FACE)
rel(30, "screenshot spa-towel")
c("A mask brush paints the mask.")
swipe_left()
wait(40)
MASK = [(x - 74, y - 42) for x, y in FACE + FACE + [(300, 700), (460, 700), (380, 560), (330, 820), (430, 820), (380, 470), (280, 470), (480, 470)]]
long_press([(340, 170), (300, 400)] + MASK)
rel(30, "screenshot spa-mask")
c("Fruit slices onto both eyes.")
swipe_left()
wait(40)
long_press([(68, 150), (150, 400), (271, 630)])
long_press([(132, 150), (300, 400), (479, 630)])
rel(30, "screenshot spa-cucumbers")
c("The clean page: the shower washes the mask off and knocks the slices down; the towel wipes.")
swipe_left()
wait(40)
long_press([(220, 160), (300, 400)] + WASH + WASH + [(306, 589), (514, 589)], hold_last=40)
long_press([(560, 130), (500, 400)] + FACE + FACE)
rel(30, "screenshot spa-clean")
c("Tweezers for the stray brow hairs, then the eye cream over the bags.")
swipe_left()
wait(40)
long_press([(180, 155), (200, 600), (240, 848), (240, 850), (274, 856), (274, 858), (304, 802), (304, 800)], hold_last=40)
long_press([(590, 160), (400, 400), (230, 471), (330, 471), (430, 471), (530, 471), (230, 468), (530, 468)])
rel(30, "screenshot spa-eyes")
c("Face cream: one stroke over the face and it sinks in; the next button comes in.")
swipe_left()
wait(40)
long_press([(150, 170), (300, 400)] + [(x - 74, y - 42) for x, y in FACE])
rel(60, "screenshot spa-cream")
c("Flowers, then back to the cream page through the eye page for the next button.")
swipe_left()
wait(40)
rel(2, "tap 384 150")
rel(90, "screenshot spa-flowers")
swipe_right()
swipe_right()
wait(40)
swipe_left()
rel(60, "screenshot spa-next")
c("The photo in the phone frame, kept for the album; the game goes on to the map.")
rel(2, "tap 708 380")
rel(60, "screenshot spa-photo")
rel(2, "tap 494 222")
rel(300, "screenshot spa-map")
rel(10, "quit")
print("\n".join(x for x in out if x))
