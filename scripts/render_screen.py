#!/usr/bin/python3
"""Renders a terminal screen captured with `tmux capture-pane -p -e` to a PNG.

Usage: render_screen.py CAPTURE.txt OUTPUT.png [COLUMNS ROWS]

The capture is text with SGR colour sequences; every line is one row of cells. The cells are
drawn in the PC's sixteen text-mode colours with DejaVu Sans Mono, without smoothing, so the
picture has only those colours and stays small. Bold text in one of the eight low colours is
shown in its bright partner, as a PC text screen shows it.
"""
import re
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
FONT_SIZE = 15

# The PC's text-mode colours, in ANSI order: black, red, green, yellow (brown), blue,
# magenta, cyan, white; then the bright ones.
PALETTE = [
    (0x00, 0x00, 0x00), (0xAA, 0x00, 0x00), (0x00, 0xAA, 0x00), (0xAA, 0x55, 0x00),
    (0x00, 0x00, 0xAA), (0xAA, 0x00, 0xAA), (0x00, 0xAA, 0xAA), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0xFF, 0x55, 0x55), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55),
    (0x55, 0x55, 0xFF), (0xFF, 0x55, 0xFF), (0x55, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
DEFAULT_FG, DEFAULT_BG = 7, 0

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[ -/]*[@-~]|\][^\x07\x1b]*(\x07|\x1b\\)|.)")


def nearest(rgb):
    """The palette index closest to a 24-bit colour."""
    return min(range(16), key=lambda i: sum((a - b) ** 2 for a, b in zip(PALETTE[i], rgb)))


def xterm_colour(n):
    """The palette index for one of the 256 xterm colours."""
    if n < 16:
        return n
    if n < 232:
        n -= 16
        levels = [0, 95, 135, 175, 215, 255]
        return nearest((levels[n // 36], levels[n // 6 % 6], levels[n % 6]))
    grey = 8 + (n - 232) * 10
    return nearest((grey, grey, grey))


class Pen:
    """The current colours and attributes while a capture is read."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg, self.bg, self.bold, self.reverse = None, None, False, False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = c - 30
            elif 90 <= c <= 97:
                self.fg = c - 90 + 8
            elif c == 39:
                self.fg = None
            elif 40 <= c <= 47:
                self.bg = c - 40
            elif 100 <= c <= 107:
                self.bg = c - 100 + 8
            elif c == 49:
                self.bg = None
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    colour, i = xterm_colour(codes[i + 2]), i + 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    colour, i = nearest(tuple(codes[i + 2:i + 5])), i + 4
                else:
                    colour = None
                if c == 38:
                    self.fg = colour
                else:
                    self.bg = colour
            i += 1

    def colours(self):
        fg = DEFAULT_FG if self.fg is None else self.fg
        if self.bold and fg < 8:
            fg += 8
        bg = DEFAULT_BG if self.bg is None else self.bg
        return (bg, fg) if self.reverse else (fg, bg)


def read_cells(text, columns, rows):
    """The screen as rows of (character, foreground, background) cells."""
    pen = Pen()
    screen = []
    for line in text.split("\n")[:rows]:
        row = []
        pos = 0
        while pos < len(line):
            if line[pos] == "\x1b":
                m = SGR.match(line, pos)
                if m:
                    pen.apply(m.group(1))
                    pos = m.end()
                    continue
                m = OTHER_ESCAPE.match(line, pos)
                pos = m.end() if m else pos + 1
                continue
            if len(row) < columns:
                row.append((line[pos],) + pen.colours())
            pos += 1
        # tmux leaves out the blanks at the end of a row: they have the colours in force.
        while len(row) < columns:
            row.append((" ",) + pen.colours())
        screen.append(row)
    while len(screen) < rows:
        screen.append([(" ", DEFAULT_FG, DEFAULT_BG)] * columns)
    return screen


# Block elements drawn as rectangles so that they fill their cells edge to edge:
# (left, top, right, bottom) as fractions of the cell.
BLOCKS = {
    "\u2588": (0, 0, 1, 1), "\u2580": (0, 0, 1, 0.5), "\u2584": (0, 0.5, 1, 1),
    "\u258c": (0, 0, 0.5, 1), "\u2590": (0.5, 0, 1, 1),
}


def render(screen, output):
    font = ImageFont.truetype(FONT, FONT_SIZE)
    ascent, descent = font.getmetrics()
    cell_w, cell_h = round(font.getlength("M")), ascent + descent
    rows, columns = len(screen), len(screen[0])
    image = Image.new("P", (columns * cell_w, rows * cell_h))
    image.putpalette([v for rgb in PALETTE for v in rgb])
    draw = ImageDraw.Draw(image)
    draw.fontmode = "1"
    for y, row in enumerate(screen):
        for x, (ch, fg, bg) in enumerate(row):
            left, top = x * cell_w, y * cell_h
            draw.rectangle([left, top, left + cell_w - 1, top + cell_h - 1], fill=bg)
            if ch in BLOCKS:
                l, t, r, b = BLOCKS[ch]
                draw.rectangle([left + round(l * cell_w), top + round(t * cell_h),
                                left + round(r * cell_w) - 1, top + round(b * cell_h) - 1],
                               fill=fg)
            elif ch != " ":
                draw.text((left, top), ch, font=font, fill=fg)
    image.save(output, optimize=True)


def main():
    if len(sys.argv) not in (3, 5):
        sys.exit(__doc__.strip().split("\n\n")[1])
    columns, rows = (int(sys.argv[3]), int(sys.argv[4])) if len(sys.argv) == 5 else (80, 25)
    with open(sys.argv[1], encoding="utf-8", errors="replace") as capture:
        text = capture.read()
    render(read_cells(text, columns, rows), sys.argv[2])


if __name__ == "__main__":
    main()
