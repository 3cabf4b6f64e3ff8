#!/usr/bin/env python3
"""Writes every sound of the game (16-bit PCM WAV, 44.1 kHz) from code alone.

Usage: sounds.py <Resources directory>
  InGameBGM.wav           a cheerful 32-second loop (16 bars at 120 bpm), stereo, with a "smpl"
                          chunk looping the whole piece; notes ringing past the end wrap into the
                          start so the loop has no seam
  GameClearJingle.wav     a rising fanfare, stereo, one-shot
  GameOverJingle.wav      a falling "wah-wah" phrase, stereo, one-shot
  getHeartBell0-5.wav     mono chimes; 1-5 rise in pitch, one per heart collected
Chunks: "fmt " (16 bytes), then "smpl" (BGM only), then "data"; every chunk has an even size.
Deterministic (fixed seeds). Python 3 standard library only.
"""
import array
import math
import os
import random
import struct
import sys

RATE = 44100
TAU = 2.0 * math.pi


def midi(note):
    """Frequency of a note name such as 'C5', 'F#4' or 'Bb3'."""
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    semitone = names[note[0]]
    rest = note[1:]
    if rest[0] == "#":
        semitone, rest = semitone + 1, rest[1:]
    elif rest[0] == "b":
        semitone, rest = semitone - 1, rest[1:]
    number = 12 * (int(rest) + 1) + semitone
    return 440.0 * 2.0 ** ((number - 69) / 12.0)


class Track:
    """A stereo mix buffer. With `wrap`, samples past the end land at the start (seamless loops)."""

    def __init__(self, seconds, wrap=False):
        self.length = int(round(seconds * RATE))
        self.left = array.array("d", bytes(8 * self.length))
        self.right = array.array("d", bytes(8 * self.length))
        self.wrap = wrap

    def add(self, start_seconds, samples, pan=0.0, gain=1.0):
        """pan -1 (left) .. +1 (right), equal-power."""
        angle = (pan + 1.0) * math.pi / 4.0
        gl, gr = math.cos(angle) * gain, math.sin(angle) * gain
        start = int(round(start_seconds * RATE))
        n = self.length
        for i, s in enumerate(samples):
            j = start + i
            if j >= n:
                if not self.wrap:
                    break
                j %= n
            self.left[j] += s * gl
            self.right[j] += s * gr

    def channels(self, count):
        """The mix as `count` channel arrays (a mono file folds both sides together)."""
        if count == 2:
            return [self.left, self.right]
        k = math.sqrt(0.5)
        return [array.array("d", ((l + r) * k for l, r in zip(self.left, self.right)))]


def envelope(i, attack, decay_rate, length, release=0.02):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    e = a * math.exp(-decay_rate * t)
    tail = length - t
    if tail < release:
        e *= max(0.0, tail / release)
    return e


def tone(freq, seconds, partials, attack=0.005, decay=3.0, vibrato=0.0, vibrato_rate=5.5):
    """Additive voice: partials [(multiple, amplitude, extra decay)]."""
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = [0.0] * len(partials)
    for i in range(n):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(TAU * vibrato_rate * t) * min(1.0, t / 0.25))
        env = envelope(i, attack, decay, seconds)
        s = 0.0
        for k, (mult, amp, extra) in enumerate(partials):
            phase[k] += TAU * f * mult / RATE
            s += amp * math.sin(phase[k]) * math.exp(-extra * t)
        out[i] = s * env
    return out


def lead(freq, seconds):
    return tone(freq, seconds, [(1, 1.0, 0.0), (2, 0.35, 2.0), (3, 0.12, 4.0)], 0.008, 2.2, 0.004)


def pluck(freq, seconds):
    return tone(freq, seconds, [(1, 1.0, 0.0), (2, 0.5, 6.0), (3, 0.25, 10.0), (4, 0.12, 14.0)], 0.003, 9.0)


def bass(freq, seconds):
    return tone(freq, seconds, [(1, 1.0, 0.0), (2, 0.45, 3.0), (3, 0.15, 6.0)], 0.006, 3.5)


def bell(freq, seconds, decay=4.5):
    return tone(freq, seconds, [(1, 1.0, 0.0), (2.0, 0.45, 1.5), (3.01, 0.22, 3.0), (4.17, 0.12, 5.0),
                                (5.43, 0.06, 7.0)], 0.002, decay)


def kick(seconds=0.28):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 45.0 + 110.0 * math.exp(-t * 30.0)
        phase += TAU * f / RATE
        out.append(math.sin(phase) * math.exp(-t * 11.0) * min(1.0, (seconds - t) / 0.02))
    return out


def noise_hit(rng, seconds, decay, tone_freq=0.0, tone_amount=0.0, brightness=0.6):
    n = int(seconds * RATE)
    out, last = [], 0.0
    for i in range(n):
        t = i / RATE
        white = rng.uniform(-1.0, 1.0)
        hp = white - last * brightness      # a crude high-pass keeps it crisp
        last = white
        s = hp * math.exp(-t * decay)
        if tone_amount:
            s += tone_amount * math.sin(TAU * tone_freq * t) * math.exp(-t * decay * 1.5)
        out.append(s * min(1.0, (seconds - t) / 0.01))
    return out


# ---------------------------------------------------------------- background music

BPM = 120.0
BEAT = 60.0 / BPM
BAR = 4 * BEAT

CHORDS = ["C", "Am", "F", "G", "C", "Am", "F", "G", "F", "G", "Em", "Am", "F", "G", "C", "G7"]
CHORD_NOTES = {
    "C": ("C4", "E4", "G4"), "Am": ("A3", "C4", "E4"), "F": ("F3", "A3", "C4"), "G": ("G3", "B3", "D4"),
    "Em": ("G3", "B3", "E4"), "G7": ("G3", "B3", "F4"),
}
ROOTS = {"C": "C2", "Am": "A1", "F": "F2", "G": "G2", "Em": "E2", "G7": "G2"}

# one bar per line: note:beats ("R" rests)
MELODY = """
E5:.5 G5:.5 C6:1 B5:.5 G5:.5 E5:1
A5:1 G5:.5 E5:.5 C5:1 E5:1
F5:.5 A5:.5 C6:1 A5:.5 F5:.5 A5:1
G5:1.5 F5:.5 E5:1 D5:1
E5:.5 G5:.5 C6:1 D6:.5 C6:.5 B5:1
A5:1 C6:.5 A5:.5 E5:2
F5:.5 G5:.5 A5:.5 C6:.5 B5:1 A5:1
G5:2 B4:1 D5:1
A5:1 C6:1 A5:.5 G5:.5 F5:1
G5:1 B5:1 D6:1 B5:1
E5:.5 G5:.5 B5:1 G5:.5 B5:.5 E6:1
C6:2 B5:1 A5:1
F5:.5 A5:.5 C6:.5 F6:.5 E6:1 C6:1
D6:1.5 C6:.5 B5:1 G5:1
E6:1 D6:.5 C6:.5 G5:1 E5:1
D5:1 F5:1 G5:1 B5:1
"""


def background_music():
    track = Track(len(CHORDS) * BAR, wrap=True)
    rng = random.Random(1)
    kick_sample = kick()
    hats = [noise_hit(rng, 0.05, 90.0, brightness=0.95) for _ in range(4)]
    snares = [noise_hit(rng, 0.18, 22.0, 190.0, 0.5, 0.7) for _ in range(2)]
    for bar, chord in enumerate(CHORDS):
        t0 = bar * BAR
        # drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth
        for beat in (0, 2):
            track.add(t0 + beat * BEAT, kick_sample, 0.0, 0.55)
        for beat in (1, 3):
            track.add(t0 + beat * BEAT, snares[beat // 2], 0.1, 0.22)
        for eighth in range(8):
            track.add(t0 + eighth * BEAT / 2, hats[eighth % 4], 0.35, 0.10 if eighth % 2 else 0.06)
        # bass: root, octave bounce, fifth
        root = midi(ROOTS[chord])
        for beat, mult, length in ((0, 1, 0.9), (1, 2, 0.45), (1.5, 1, 0.45), (2, 1.5, 0.9), (3, 2, 0.9)):
            track.add(t0 + beat * BEAT, bass(root * mult, length * BEAT), -0.05, 0.26)
        # off-beat chord plucks
        for beat in (0.5, 1.5, 2.5, 3.5):
            for k, name in enumerate(CHORD_NOTES[chord]):
                track.add(t0 + beat * BEAT, pluck(midi(name), 0.3), -0.4 + 0.1 * k, 0.12)
    # melody, doubled an octave up very softly for sparkle
    for bar, line in enumerate(MELODY.strip().splitlines()):
        beat = 0.0
        for item in line.split():
            name, beats = item.split(":")
            beats = float(beats)
            if name != "R":
                length = beats * BEAT * 0.95 + 0.15
                track.add(bar * BAR + beat * BEAT, lead(midi(name), length), 0.15, 0.30)
                track.add(bar * BAR + beat * BEAT, bell(midi(name) * 2, 0.4, 9.0), 0.4, 0.04)
            beat += beats
        assert abs(beat - 4.0) < 1e-9, "bar %d has %g beats" % (bar + 1, beat)
    return track


# ---------------------------------------------------------------- jingles and bells

def clear_jingle():
    track = Track(3.6)
    step = 0.11
    run = ["C5", "E5", "G5", "C6", "E6", "G6"]
    for k, name in enumerate(run):
        track.add(k * step, lead(midi(name), 0.25), -0.2 + 0.08 * k, 0.35)
    t = len(run) * step + 0.05
    for name, pan in (("C4", -0.4), ("E4", -0.1), ("G4", 0.1), ("C5", 0.4)):
        track.add(t, tone(midi(name), 2.6, [(1, 1.0, 0.0), (2, 0.4, 1.0), (3, 0.2, 2.0)], 0.02, 1.1, 0.005),
                  pan, 0.22)
    track.add(t, lead(midi("C6"), 2.4), 0.0, 0.40)
    track.add(t, bass(midi("C2"), 2.4), 0.0, 0.45)
    for k, name in enumerate(["G6", "C7", "E7", "G7"]):
        track.add(t + 0.35 + k * 0.09, bell(midi(name), 0.8), 0.5 - 0.25 * k, 0.10)
    rng = random.Random(3)
    track.add(t, noise_hit(rng, 1.2, 3.5, brightness=0.98), 0.0, 0.06)      # a soft cymbal
    return track


def game_over_jingle():
    track = Track(3.4)
    notes = [("G4", 0.0, 0.38), ("F#4", 0.42, 0.38), ("F4", 0.84, 0.38), ("E4", 1.26, 1.7)]
    for name, start, length in notes:
        vib = 0.018 if length > 1 else 0.0
        voice = tone(midi(name), length, [(1, 1.0, 0.0), (2, 0.5, 0.5), (3, 0.3, 1.0), (5, 0.1, 2.0)],
                     0.02, 1.0 if length > 1 else 2.5, vib, 6.0)
        track.add(start, voice, 0.0, 0.45)
        track.add(start, bass(midi(name) / 4, length), 0.0, 0.30)
    for name, pan in (("C3", -0.3), ("Eb3", 0.0), ("G3", 0.3)):
        track.add(1.26, tone(midi(name), 2.0, [(1, 1.0, 0.0), (2, 0.3, 1.0)], 0.05, 1.2), pan, 0.15)
    return track


BELLS = ["A5", "C6", "D6", "E6", "G6", "A6"]     # bell 0 a neutral chime, then rising per heart


def heart_bell(index):
    base = midi(BELLS[index])
    track = Track(0.75)
    track.add(0.0, bell(base, 0.75, 6.0), 0.0, 0.6)
    if index > 0:
        track.add(0.07, bell(base * 2.0, 0.6, 8.0), 0.0, 0.25)      # a bright second strike
    return track


# ---------------------------------------------------------------- WAV files

def write_wav(path, track, channels, peak, loop=False):
    """Writes the mix scaled so that its loudest sample reaches `peak` (of full scale)."""
    frames = track.length
    buffers = track.channels(channels)
    k = peak * 32767.0 / max(max(abs(v) for v in b) for b in buffers)
    data = array.array("h", bytes(2 * frames * channels))
    for c, buf in enumerate(buffers):
        for i in range(frames):
            data[i * channels + c] = int(round(buf[i] * k))
    if sys.byteorder != "little":
        data.byteswap()
    payload = data.tobytes()
    fmt = struct.pack("<HHIIHH", 1, channels, RATE, RATE * channels * 2, channels * 2, 16)
    chunks = [(b"fmt ", fmt)]
    if loop:
        # one forward loop over the whole piece: start 0, end = last sample frame (inclusive)
        header = struct.pack("<9I", 0, 0, round(1e9 / RATE), 60, 0, 0, 0, 1, 0)
        chunks.append((b"smpl", header + struct.pack("<6I", 0, 0, 0, frames - 1, 0, 0)))
    chunks.append((b"data", payload))
    body = b"WAVE"
    for kind, content in chunks:
        assert len(content) % 2 == 0
        body += kind + struct.pack("<I", len(content)) + content
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)
    print("wrote", path)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: sounds.py <Resources directory>")
    root = os.path.join(sys.argv[1], "sounds")
    os.makedirs(root, exist_ok=True)
    write_wav(os.path.join(root, "InGameBGM.wav"), background_music(), 2, 0.89, loop=True)
    write_wav(os.path.join(root, "GameClearJingle.wav"), clear_jingle(), 2, 0.85)
    write_wav(os.path.join(root, "GameOverJingle.wav"), game_over_jingle(), 2, 0.8)
    for i in range(6):
        write_wav(os.path.join(root, "getHeartBell%d.wav" % i), heart_bell(i), 1, 0.8)


if __name__ == "__main__":
    main()
