#!/usr/bin/env python3
"""Plays the real game by its own clock: reads the play screen's remaining time off the X display
and sends key events when the frame it tells has come.

The game takes the same step off the time in every frame, whatever time really passed, so the
time the HUD shows names the frame on screen exactly. A key event sent a little after frame n has
shown takes effect a fixed number of frames later, the same for every event, so a schedule of
legs sent by the frames read is played as frame-exact as the headless game plays it, whether
frames come at 20 or 60 a second and however unevenly.

    play_by_clock.py run-out <left> <top> <seconds> <frames after>
        Watches a run that nobody plays until its clock has gone. Exits 0 when it has; 3 when the
        frames come so slowly that this run and <frames after> more would not end within
        <seconds>; 1 when the clock never shows or stops.
    play_by_clock.py play <left> <top> <schedule> <idle frames>
        Waits for the countdown to end, stands <idle frames> more, then holds each key of the
        schedule ("key frames" a line) for its frames, one after the other. Exits 0 when the
        schedule has been played or the run has ended on the way (the clock gone).
    play_by_clock.py result <left> <top>
        Tells the frame in which the run shown on the result screen was cleared.

<left> <top>: the game window's client area on the root window. Python 3 standard library only:
the X11 protocol over the display's Unix socket, GetImage for the screen and XTEST's fake input
for the keys, as xdotool sends them.
"""
import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "assets"))
import font  # noqa: E402  the HUD font's glyphs
import textures  # noqa: E402  how a glyph sits in its cell of the HUD sheet


class XError(Exception):
    pass


class Display:
    """A connection to the X server of $DISPLAY on this machine."""

    def __init__(self):
        name = os.environ.get("DISPLAY", "")
        host, _, rest = name.rpartition(":")
        if host not in ("", "unix") or not rest:
            raise XError(f"DISPLAY={name!r} is not a display on this machine")
        self.number = rest.split(".")[0]
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(f"/tmp/.X11-unix/X{self.number}")
        auth_name, auth_data = self._cookie()
        self.socket.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, len(auth_name), len(auth_data))
                            + _padded(auth_name) + _padded(auth_data))
        head = self._receive(8)
        setup = self._receive(struct.unpack_from("<H", head, 6)[0] * 4)
        if head[0] != 1:
            raise XError("the X server refused the connection: " + setup[:head[1]].decode(errors="replace"))
        self._read_setup(setup)
        self.xtest = self._extension(b"XTEST")
        self.keycodes = self._keycodes()

    def _cookie(self):
        path = os.environ.get("XAUTHORITY") or os.path.expanduser("~/.Xauthority")
        try:
            with open(path, "rb") as file:
                raw = file.read()
        except OSError:
            return b"", b""
        at = 0
        while at + 2 <= len(raw):
            at += 2  # address family: any, since the socket is local
            fields = []
            for _ in range(4):
                (length,) = struct.unpack_from(">H", raw, at)
                fields.append(raw[at + 2:at + 2 + length])
                at += 2 + length
            _, number, kind, data = fields
            if kind == b"MIT-MAGIC-COOKIE-1" and number in (b"", self.number.encode()):
                return kind, data
        return b"", b""

    def _read_setup(self, setup):
        vendor_length, = struct.unpack_from("<H", setup, 16)
        formats, image_order = setup[21], setup[22]
        self.min_keycode, self.max_keycode = setup[26], setup[27]
        at = 32 + _padded_length(vendor_length)
        bits_per_pixel = {}
        for _ in range(formats):
            bits_per_pixel[setup[at]] = setup[at + 1]
            at += 8
        # The first screen: root window, root visual and depth, then its depths and visuals.
        self.root, = struct.unpack_from("<I", setup, at)
        root_visual, = struct.unpack_from("<I", setup, at + 32)
        root_depth, depths = setup[at + 38], setup[at + 39]
        at += 40
        masks = None
        for _ in range(depths):
            visuals, = struct.unpack_from("<H", setup, at + 2)
            at += 8
            for _ in range(visuals):
                visual, = struct.unpack_from("<I", setup, at)
                if visual == root_visual:
                    masks = struct.unpack_from("<III", setup, at + 8)
                at += 24
        # Read pixels as little-endian 32-bit words with whole bytes for red, green and blue.
        byte_of = {0xFF << (8 * k): k for k in range(4)}
        if (image_order != 0 or bits_per_pixel.get(root_depth) != 32 or masks is None
                or any(mask not in byte_of for mask in masks)):
            raise XError(f"unexpected pixel format (depth {root_depth}, "
                         f"{bits_per_pixel.get(root_depth)} bits, masks {masks})")
        self.red, self.green, self.blue = (byte_of[mask] for mask in masks)

    def _receive(self, size):
        data = bytearray()
        while len(data) < size:
            chunk = self.socket.recv(size - len(data))
            if not chunk:
                raise XError("the X server closed the connection")
            data += chunk
        return bytes(data)

    def _reply(self):
        while True:
            head = self._receive(32)
            if head[0] == 1:
                return head + self._receive(struct.unpack_from("<I", head, 4)[0] * 4)
            if head[0] == 0:
                raise XError(f"X error {head[1]} for request {head[10]}")
            if head[0] & 0x7F == 35:  # a generic event carries more; none is asked for
                self._receive(struct.unpack_from("<I", head, 4)[0] * 4)

    def _extension(self, name):
        self.socket.sendall(struct.pack("<BxHHxx", 98, 2 + _padded_length(len(name)) // 4, len(name))
                            + _padded(name))
        reply = self._reply()
        if not reply[8]:
            raise XError(f"the X server has no {name.decode()} extension")
        return reply[9]

    def _keycodes(self):
        count = self.max_keycode - self.min_keycode + 1
        self.socket.sendall(struct.pack("<BxHBBxx", 101, 2, self.min_keycode, count))
        reply = self._reply()
        per = reply[1]
        symbols = struct.unpack_from(f"<{count * per}I", reply, 32)
        keycodes = {}
        # Unshifted symbols first, so that a letter maps to its own key.
        for column in range(per):
            for k in range(count):
                keycodes.setdefault(symbols[k * per + column], self.min_keycode + k)
        return keycodes

    def key(self, letter, down):
        """Presses or lets go of the key of a lower-case letter, for the window with the focus."""
        keycode = self.keycodes.get(ord(letter))
        if keycode is None:
            raise XError(f"no key on this keyboard gives {letter!r}")
        self.socket.sendall(struct.pack("<BBHBBxxIIxxxxxxxxhhxxxxxxxx", self.xtest, 2, 9,
                                        2 if down else 3, keycode, 0, 0, 0, 0))
        self.sync()

    def sync(self):
        """Returns once the server has handled every request sent before (GetInputFocus)."""
        self.socket.sendall(struct.pack("<BxH", 43, 1))
        self._reply()

    def image(self, x, y, width, height):
        """A rectangle of the root window."""
        self.socket.sendall(struct.pack("<BBHIhhHHI", 73, 2, 5, self.root, x, y, width, height, 0xFFFFFFFF))
        return Image(self._reply()[32:], width, (self.red, self.green, self.blue))


class Image:
    def __init__(self, data, width, channels):
        self.data, self.width, self.channels = data, width, channels

    def rgb(self, x, y):
        at = 4 * (y * self.width + x)
        return tuple(self.data[at + c] for c in self.channels)


def _padded_length(length):
    return (length + 3) & ~3


def _padded(data):
    return data + b"\0" * (_padded_length(len(data)) - len(data))


# Times are drawn 24 x 24 pixels a character, each text's first cell centred at a point given
# from the middle of the 960 x 540 image, y up. The play screen's "Time %.3f" starts 450 left of
# and 180 above it, its digits in cells 5 to 10 (the point has no glyph); the result screen's
# "Time [%.3f]", the time left when the run was cleared, 150 left and 80 below, in cells 6 to 11.
CELL, CELLS = 24, 6
PLAY_TIME = (480 - 450 - CELL // 2 + CELL * 5, 270 - 180 - CELL // 2)
RESULT_TIME = (480 - 150 - CELL // 2 + CELL * 6, 270 + 80 - CELL // 2)
GAME_STEP = struct.unpack("<f", struct.pack("<f", 0.01666))[0]  # the float the clock loses a frame
TIME_LIMIT = 30.0


def _dot_offsets():
    """Where the middle of each font pixel of a glyph lands in its screen cell."""
    scale_x, scale_y = CELL / textures.CELL_W, CELL / textures.CELL_H
    columns = [int((textures.GLYPH_X0 + textures.PIXEL_W * (x + 0.5)) * scale_x) for x in range(font.WIDTH)]
    rows = [int((textures.GLYPH_Y0 + textures.PIXEL_H * (y + 0.5)) * scale_y) for y in range(font.HEIGHT)]
    return columns, rows


def _frames_by_text():
    """The text of the clock in each frame after the countdown, as the digit cells show it (the
    point a gap), to that frame's number: the game's single-precision subtraction, step by step."""
    def single(value):
        return struct.unpack("<f", struct.pack("<f", value))[0]
    frames = {}
    time_left, frame = single(TIME_LIMIT), 0
    while time_left > 0.0:
        text = ("%.3f" % time_left).replace(".", " ").ljust(CELLS)
        assert text not in frames
        frames[text] = frame
        time_left, frame = single(time_left - GAME_STEP), frame + 1
    return frames


COUNTDOWN = -1  # "Time:30" stands while the countdown runs


class Clock:
    """Reads the frame number off a time the screen shows (where: PLAY_TIME or RESULT_TIME): 0 as
    the countdown ends, one more each frame; COUNTDOWN before; None when no time shows."""

    def __init__(self, display, left, top, where=PLAY_TIME):
        self.display = display
        self.left, self.top = left + where[0], top + where[1]
        self.columns, self.rows = _dot_offsets()
        self.digits = {c: tuple(font.GLYPHS[c][y][x] for y in range(font.HEIGHT) for x in range(font.WIDTH))
                       for c in "0123456789"}
        self.frames = _frames_by_text()
        self.last_frame = max(self.frames.values())  # the next one runs the time out

    def _cell(self, image, cell):
        """The digit a cell shows, or None: its lit font pixels must match one digit's but for two
        at most (any two digits differ in six or more; a blank cell, in ten or more)."""
        x0 = CELL * cell
        # Lit: the glyphs' near-white fill, never their dark outline.
        lit = tuple(r >= 180 and g >= 180 and b >= 200
                    for (r, g, b) in (image.rgb(x0 + x, y) for y in self.rows for x in self.columns))
        best, distance = None, 3
        for digit, dots in self.digits.items():
            d = sum(a != b for a, b in zip(dots, lit))
            if d < distance:
                best, distance = digit, d
        return best

    def read(self):
        image = self.display.image(self.left, self.top, CELL * CELLS, CELL)
        cells = [self._cell(image, k) for k in range(CELLS)]
        # 10 and more: two digits, the point, three; below: one, the point, three, nothing.
        if None not in cells[:2] and cells[2] is None and None not in cells[3:]:
            text = cells[0] + cells[1] + " " + "".join(cells[3:])
        elif cells[0] is not None and cells[1] is None and None not in cells[2:5] and cells[5] is None:
            text = cells[0] + " " + "".join(cells[2:5]) + " "
        elif cells[:2] == ["3", "0"] and cells[2:] == [None] * 4:
            return COUNTDOWN
        else:
            return None
        return self.frames.get(text)


class Watch:
    """The clock followed over time: the last frame read and how fast frames come."""

    def __init__(self, clock):
        self.clock = clock
        self.frame = None
        self.first = None  # (seconds, frame) of the first frame after the countdown seen
        self.last_change = time.monotonic()
        self.gone_since = None
        self.period = 1 / 30  # seconds a frame, lately

    def poll(self):
        now = time.monotonic()
        frame = self.clock.read()
        if frame is None:
            if self.gone_since is None:
                self.gone_since = now
            return None
        self.gone_since = None
        # The clock only runs forward, and no faster than 240 frames a second: any other reading
        # is a misreading.
        fastest = 2 + 240 * (now - self.last_change)
        if self.frame is not None and not self.frame <= frame <= self.frame + fastest:
            return self.frame
        if frame != self.frame:
            if self.frame is not None and self.frame >= 0:
                self.period += 0.2 * ((now - self.last_change) / (frame - self.frame) - self.period)
            self.last_change = now
            if frame >= 0 and self.first is None:
                self.first = (now, frame)
        self.frame = frame
        return frame

    def stalled(self):
        """The clock has not moved for far longer than a frame takes (the countdown's "Time:30"
        stands for its 241 frames, so it may take up to a minute)."""
        limit = 10.0 if self.frame is not None and self.frame >= 0 else 60.0
        return time.monotonic() - self.last_change > limit

    def gone(self, seconds=0.3):
        """No clock for a while (a single misreading is not enough)."""
        return self.gone_since is not None and time.monotonic() - self.gone_since >= seconds

    def rate(self):
        """Frames a second since the first frame after the countdown seen; None before a second."""
        if self.first is None:
            return None
        seconds = self.last_change - self.first[0]
        return (self.frame - self.first[1]) / seconds if seconds >= 1.0 else None

    def measured(self):
        """The frame rate over the play so far, as real_window.sh collects it: the game presents
        each frame its clock counts."""
        if self.first is None or self.last_change <= self.first[0]:
            return "frame rate not measured (no frames after the countdown seen)"
        frames, seconds = self.frame - self.first[1], self.last_change - self.first[0]
        return f"frame rate {frames / seconds:.1f} a second ({frames} frames in {seconds:.2f} s)"


def run_out(clock, seconds, frames_after):
    """Follows an unplayed run until its clock has gone; see the module's usage."""
    start = time.monotonic()
    watch = Watch(clock)
    while not (watch.gone(1.0) and watch.frame is not None):
        if watch.stalled():
            if watch.frame == COUNTDOWN:
                print("the countdown's 241 frames took over a minute: frames come far too slowly")
                return 3
            print(_stood_still(watch))
            return 1
        rate = watch.rate()
        if rate is not None and time.monotonic() - watch.first[0] >= 5.0:
            to_come = clock.last_frame + 1 - watch.frame + frames_after
            needed = time.monotonic() - start + to_come / rate
            if needed > seconds:
                print(f"frames come at {rate:.1f} a second: this run and the next would end "
                      f"{needed:.0f} s after this run's start, over the {seconds:.0f} s left; "
                      f"{watch.measured()}")
                return 3
        time.sleep(0.2)
        watch.poll()
    print(f"the run's clock has gone after frame {watch.frame}; {watch.measured()}")
    return 0


def _stood_still(watch):
    if watch.frame is None:
        clock = watch.clock
        return (f"no time could be read where the play screen shows it ({CELLS} cells of {CELL} x "
                f"{CELL} pixels from {clock.left},{clock.top} on the screen): has the text moved or its "
                "font changed?")
    if watch.frame == COUNTDOWN:
        return "the countdown did not end within a minute"
    return f"the clock stood still at frame {watch.frame}"


def read_legs(path):
    legs = []
    with open(path) as file:
        for line in file:
            line = line.split("#", 1)[0].split()
            if line:
                key, frames = line
                legs.append((key, int(frames)))
    return legs


def play(display, clock, legs, idle):
    """Plays the legs by the clock; see the module's usage."""
    watch = Watch(clock)
    # The countdown: 241 frames, up to 60 s on a very slow machine.
    countdown_end = time.monotonic() + 60.0
    while (watch.poll() is None or watch.frame < 0) and time.monotonic() < countdown_end:
        time.sleep(0.01)
    if watch.frame is None or watch.frame < 0:
        print(_stood_still(watch))
        return 1

    # One event per leg's start, each letting go of the previous leg's key, and one at the end.
    events, frame = [], idle
    for k, (key, frames) in enumerate(legs):
        events.append((frame, legs[k - 1][0] if k > 0 else None, key))
        frame += frames
    events.append((frame, legs[-1][0], None))

    held = None
    late = []

    def report(what):
        print(f"{what}; {watch.measured()}; events sent late (frame+late): "
              f"{' '.join(late) or 'none'}")

    try:
        for target, up, down in events:
            while True:
                frame = watch.poll()
                if frame is None:
                    if watch.gone():
                        report(f"the run ended after frame {watch.frame}, before the event at {target}")
                        return 0
                    time.sleep(0.001)
                    continue
                if frame >= target:
                    break
                if watch.stalled():
                    print(_stood_still(watch))
                    return 1
                # Far off, look a few times a frame (frames may come faster or slower any time);
                # the last two frames, every millisecond.
                time.sleep(min(0.05, max(0.001, (target - frame - 2) * watch.period / 3)))
            if frame == target:
                # Around the moment a frame shows, the game takes in what input has come for a
                # frame still to draw; an event sent then may land a frame early. A third of a
                # frame later it surely waits for the next one.
                time.sleep(watch.period / 3)
                shown = watch.poll()
                frame = target if shown is None else shown
            if up is not None:
                display.key(up, False)
                held = None
            if down is not None:
                display.key(down, True)
                held = down
            if frame > target:
                late.append(f"{target}+{frame - target}")
        report(f"played the {len(legs)} legs by the clock up to frame {frame}")
        return 0
    finally:
        if held is not None:
            display.key(held, False)


def main(argv):
    arguments = {"run-out": 6, "play": 6, "result": 4}
    if len(argv) < 2 or arguments.get(argv[1]) != len(argv):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        display = Display()
        if argv[1] == "result":
            frame = Clock(display, int(argv[2]), int(argv[3]), RESULT_TIME).read()
            if frame is None or frame < 0:
                print("the result screen shows no time left")
                return 1
            print(f"cleared in frame {frame} after the countdown")
            return 0
        clock = Clock(display, int(argv[2]), int(argv[3]))
        if argv[1] == "run-out":
            return run_out(clock, float(argv[4]), int(argv[5]))
        return play(display, clock, read_legs(argv[4]), int(argv[5]))
    except (OSError, XError) as problem:
        print(f"play_by_clock: {problem}")
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
