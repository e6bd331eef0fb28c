#!/usr/bin/env python3
"""Writes the game's sounds as WAV files beside this script: short interface blips and two music loops,
all synthesised here (22050 Hz, mono, 16 bit). Run it again after changing a recipe."""
import math
import os
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def tone(freqs, length, volume=0.5, attack=0.005, decay=None, vibrato=0.0, hold=False):
    """A sum of sines with a short attack and a fade (exponential with `decay`, linear without, or held at
    full until the last `attack` seconds with `hold`); `freqs` may glide (start, end)."""
    n = int(RATE * length)
    out = []
    phase = [0.0] * len(freqs)
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if hold:
            env = min(env, (length - t) / attack)
        elif decay:
            env *= math.exp(-t / decay)
        else:
            env *= max(0.0, 1.0 - t / length)
        s = 0.0
        for k, f in enumerate(freqs):
            f0, f1 = f if isinstance(f, tuple) else (f, f)
            freq = f0 + (f1 - f0) * (t / length)
            freq *= 1.0 + vibrato * math.sin(2 * math.pi * 5 * t)
            phase[k] += 2 * math.pi * freq / RATE
            s += math.sin(phase[k])
        out.append(volume * env * s / len(freqs))
    return out


def sequence(notes, step, volume=0.35):
    out = []
    for freq in notes:
        out += tone([freq, freq * 2], step, volume, decay=step / 2.5) if freq else [0.0] * int(RATE * step)
    return out


def loop(chords, bar, bass=True):
    """Pad chords with a soft bass pulse; the end meets the start so the file loops without a click."""
    out = []
    for chord in chords:
        pad = tone(chord, bar, 0.22, attack=0.3, hold=True)
        for i in range(len(pad)):
            t = i / RATE
            if bass:
                pad[i] += 0.18 * math.sin(2 * math.pi * chord[0] / 2 * t) * math.exp(-(t % (bar / 4)) * 6)
        out += pad
    return out


def write(name, samples):
    path = os.path.join(HERE, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


C4, D4, E4, F4, G4, A4, B4, C5, E5, G5 = 261.63, 293.66, 329.63, 349.23, 392.0, 440.0, 493.88, 523.25, 659.25, 783.99

write("Tap", tone([1200, 2400], 0.15, 0.5, decay=0.03))
write("TapBack", tone([(900, 600)], 0.15, 0.5, decay=0.04))
write("Back", tone([(700, 450), (1400, 900)], 0.2, 0.5, decay=0.06))
write("Popup", tone([(500, 1000)], 0.3, 0.45, decay=0.12))
write("Buy", sequence([C5, E5, G5, 0], 0.15))
write("LowCoins", sequence([A4, F4, D4, 0], 0.125))
write("ModeSelection", tone([(600, 900), (1200, 1800)], 0.4, 0.4, decay=0.15))
write("MenuSelection", tone([(800, 1100)], 0.4, 0.4, decay=0.12))
write("LevelComplete", sequence([C4, E4, G4, C5, 0, G4, C5, E5, G5, 0], 0.25, 0.4))
write("Ring", tone([1318.5, 1760.0], 1.2, 0.35, decay=0.5, vibrato=0.01))
write("MenuTheme", loop([[C4, E4, G4], [A4 / 2, C4, E4], [F4 / 2, A4 / 2, C4], [G4 / 2, B4 / 2, D4]], 2.0))
write("StoryAmbience", loop([[D4 / 2, A4 / 2, D4], [C4 / 2, G4 / 2, C4]], 4.0, bass=False))
write("StoryTension", loop([[D4 / 2, F4 / 2, A4 / 2], [E4 / 2, G4 / 2, B4 / 2]], 3.0))
write("GuardNear", loop([[D4 / 2, E4 / 2, A4 / 2], [D4 / 2, F4 / 2, A4 / 2]], 1.0))
