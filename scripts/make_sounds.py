#!/usr/bin/env python3
"""Synthesises Tovik's sound cues: four families (clear, dusk, ember, prism) of six cues
(start, stop, lock, cancel, error, pop), written as 16-bit mono WAV files into
resources/sounds/<family>/<cue>.wav. Every sound is made here from sine partials and
envelopes; nothing is sampled. Run it again after changing a voice; the output is
deterministic, so unchanged cues produce identical files."""

import math
import os
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources", "sounds")


def envelope(t, length, attack, release):
    if t < attack:
        return t / attack
    if t > length - release:
        return max(0.0, (length - t) / release)
    return 1.0


def note(freq, length, voice, start=0.0, gain=1.0, bend=0.0):
    """One note as (start, samples): `voice` names the timbre, `bend` glides the pitch
    by that many semitones over the note."""
    count = int(length * RATE)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / RATE
        f = freq * 2 ** (bend * t / length / 12)
        phase += 2 * math.pi * f / RATE
        if voice == "sine":
            s = math.sin(phase)
            env = envelope(t, length, 0.004, length * 0.6) * math.exp(-t * 9)
        elif voice == "soft":  # warm and slow: a sine with a quiet octave
            s = 0.85 * math.sin(phase) + 0.15 * math.sin(2 * phase)
            env = envelope(t, length, 0.015, length * 0.7) * math.exp(-t * 5)
        elif voice == "warm":  # a few odd harmonics, like a rounded reed
            s = math.sin(phase) + 0.3 * math.sin(3 * phase) + 0.12 * math.sin(5 * phase)
            s /= 1.42
            env = envelope(t, length, 0.008, length * 0.65) * math.exp(-t * 7)
        elif voice == "bell":  # two-operator FM with a decaying index
            index = 2.2 * math.exp(-t * 14)
            s = math.sin(phase + index * math.sin(phase * 3.5))
            env = envelope(t, length, 0.002, length * 0.8) * math.exp(-t * 8)
        elif voice == "pop":  # a sine that drops an octave at once
            s = math.sin(phase)
            env = envelope(t, length, 0.002, length * 0.8) * math.exp(-t * 40)
        else:
            raise ValueError(voice)
        out.append(gain * env * s)
    return start, out


def mix(notes, tail=0.03):
    length = max(start + len(samples) / RATE for start, samples in notes) + tail
    buf = [0.0] * int(length * RATE)
    for start, samples in notes:
        offset = int(start * RATE)
        for i, s in enumerate(samples):
            buf[offset + i] += s
    peak = max(abs(s) for s in buf) or 1.0
    return [0.5 * s / peak for s in buf]  # every cue peaks at -6 dBFS


def write(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples))


def family(voice, base, pop_voice="pop"):
    """The six cues of one family, built on one timbre and a root frequency."""
    up = 2 ** (7 / 12)  # a fifth
    third = 2 ** (4 / 12)
    return {
        "start": mix([note(base, 0.09, voice), note(base * up, 0.14, voice, start=0.07)]),
        "stop": mix([note(base * up, 0.09, voice), note(base, 0.14, voice, start=0.07)]),
        "lock": mix([note(base, 0.07, voice), note(base * third, 0.07, voice, start=0.06),
                     note(base * up, 0.16, voice, start=0.12)]),
        "cancel": mix([note(base * 0.75, 0.2, voice, bend=-5)]),
        "error": mix([note(base * 0.5, 0.11, voice), note(base * 0.5, 0.16, voice, start=0.14, bend=-1)]),
        "pop": mix([note(base * 1.5, 0.06, pop_voice, bend=-12)]),
    }


FAMILIES = {
    "clear": family("sine", 880.0),
    "dusk": family("soft", 523.25),
    "ember": family("warm", 659.25),
    "prism": family("bell", 987.77),
}


def main():
    for name, cues in FAMILIES.items():
        for cue, samples in cues.items():
            write(os.path.join(OUT, name, cue + ".wav"), samples)


if __name__ == "__main__":
    main()
