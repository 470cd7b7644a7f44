"""The game's sounds, synthesised sample by sample and encoded to MP3 with lame.

Plain Python (the array module and math) so that nothing beyond the interpreter is needed.
Noise comes from a seeded generator, so every run writes the same samples.
"""

import array
import math
import os
import random
import subprocess
import wave

RATE = 44100
TWO_PI = 2.0 * math.pi


def note_hz(n):
    """MIDI note number to frequency."""
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


def buffer(seconds):
    return array.array("d", bytes(8 * int(seconds * RATE)))


def add(dst, src, at, gain=1.0, wrap=False):
    n = len(dst)
    if wrap:
        for i, v in enumerate(src):
            dst[(at + i) % n] += v * gain
    else:
        end = min(n, at + len(src))
        for i in range(max(0, -at), end - at):
            dst[at + i] += src[i] * gain


def tone(freq, seconds, partials=((1, 1.0),), attack=0.004, decay=0.3, sweep=None):
    """A sum of sine partials under an attack and an exponential decay; `sweep` glides the
    pitch from freq to sweep over the first 60 ms."""
    n = int(seconds * RATE)
    out = array.array("d", bytes(8 * n))
    phases = [0.0] * len(partials)
    inv = 1.0 / RATE
    for i in range(n):
        t = i * inv
        f = freq
        if sweep is not None:
            k = min(1.0, t / 0.06)
            f = freq + (sweep - freq) * (1 - (1 - k) ** 2)
        env = (t / attack if t < attack else 1.0) * math.exp(-(t - attack) / decay if t > attack else 0.0)
        v = 0.0
        for j, (mult, amp) in enumerate(partials):
            phases[j] += TWO_PI * f * mult * inv
            v += amp * math.sin(phases[j]) * (math.exp(-t * mult * 1.5) if mult > 1 else 1.0)
        out[i] = v * env
    # A short release so no note ends on a step.
    rel = min(n, int(0.004 * RATE))
    for i in range(rel):
        out[n - 1 - i] *= i / float(rel)
    return out


def noise_burst(seconds, decay, seed, lowpass=0.5):
    R = random.Random(seed)
    n = int(seconds * RATE)
    out = array.array("d", bytes(8 * n))
    y = 0.0
    for i in range(n):
        t = i / RATE
        x = R.uniform(-1, 1)
        y += lowpass * (x - y)
        out[i] = (x - y) * math.exp(-t / decay)
    return out


def normalise(buf, peak=0.85):
    m = max(1e-9, max(abs(v) for v in buf))
    k = peak / m
    for i in range(len(buf)):
        buf[i] *= k
    return buf


def fade_ends(buf, seconds):
    n = int(seconds * RATE)
    for i in range(n):
        g = 0.5 - 0.5 * math.cos(math.pi * i / n)
        buf[i] *= g
        buf[-1 - i] *= g


def write_wav(path, buf):
    pcm = array.array("h", (int(max(-1.0, min(1.0, v)) * 32767) for v in buf))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def encode(buf, out_path, lame, bitrate=128):
    wav = out_path + ".wav"
    write_wav(wav, buf)
    # Fixed flags and no tag text: the same samples give the same bytes.
    subprocess.run([lame, "--quiet", "--noreplaygain", "-m", "m", "--cbr", "-b", str(bitrate),
                    wav, out_path], check=True)
    os.remove(wav)


# ---------------------------------------------------------------------------------------------


def click():
    out = buffer(0.07)
    add(out, tone(1900, 0.06, ((1, 1.0), (2.01, 0.3)), attack=0.0008, decay=0.012), 0)
    add(out, noise_burst(0.01, 0.002, "click"), 0, 0.5)
    return normalise(out, 0.8)


def pop():
    """A bright bubble pop for each removal: a rising blip with a little sparkle after it."""
    out = buffer(0.32)
    add(out, tone(520, 0.2, ((1, 1.0), (2, 0.25)), attack=0.002, decay=0.05, sweep=1350), 0)
    add(out, tone(2637, 0.22, ((1, 1.0), (2.76, 0.2)), attack=0.002, decay=0.06), int(0.045 * RATE), 0.35)
    add(out, tone(3520, 0.18, ((1, 1.0),), attack=0.002, decay=0.05), int(0.09 * RATE), 0.2)
    return normalise(out, 0.8)


def sting():
    """The pause and game-over sting: a three-note bell figure that falls and settles."""
    out = buffer(1.4)
    bell = ((1, 1.0), (2.0, 0.4), (3.01, 0.18), (4.2, 0.08))
    for k, (n, at) in enumerate(((79, 0.0), (76, 0.16), (72, 0.32))):
        add(out, tone(note_hz(n), 1.05, bell, attack=0.003, decay=0.35 + 0.1 * k), int(at * RATE),
            0.8 if k < 2 else 1.0)
    add(out, tone(note_hz(48), 1.0, ((1, 1.0), (2, 0.3)), attack=0.01, decay=0.4), int(0.32 * RATE), 0.5)
    return normalise(out, 0.8)


BPM = 120
BEAT = 60.0 / BPM
BARS = 12   # 12 bars of 4 beats at 120 bpm: 24 s, a whole number of bars so the loop lands on a downbeat

# C, A minor, F, G; each chord a bar. Roots and chord tones as MIDI numbers.
CHORDS = [(48, (60, 64, 67)), (45, (57, 60, 64)), (41, (57, 60, 65)), (43, (59, 62, 67))]

MELODY_A = [(72, 0, 1), (76, 1, 0.5), (79, 1.5, 1.5), (76, 3, 1),
            (72, 4, 1), (69, 5, 0.5), (72, 5.5, 1.5), (76, 7, 1),
            (77, 8, 1), (76, 9, 0.5), (72, 9.5, 1.5), (69, 11, 1),
            (71, 12, 1), (74, 13, 0.5), (79, 13.5, 1.5), (74, 15, 1)]
MELODY_B = [(79, 0, 0.5), (81, 0.5, 0.5), (79, 1, 1), (76, 2, 2),
            (76, 4, 0.5), (77, 4.5, 0.5), (76, 5, 1), (72, 6, 2),
            (72, 8, 0.5), (74, 8.5, 0.5), (77, 9, 1), (81, 10, 2),
            (79, 12, 1.5), (77, 13.5, 0.5), (74, 14, 1), (71, 15, 1)]


def menu_music():
    total = BARS * 4 * BEAT
    out = buffer(total)
    cache = {}

    def cached(key, make):
        if key not in cache:
            cache[key] = make()
        return cache[key]

    marimba = ((1, 1.0), (4.0, 0.22), (10.0, 0.04))
    for bar in range(BARS):
        root, chord = CHORDS[bar % 4]
        t0 = bar * 4 * BEAT
        # Bass: root on 1 and 3, octave on the off-beats of 2 and 4.
        for beat, n, g in ((0, root, 0.55), (1.5, root + 12, 0.3), (2, root, 0.5), (3.5, root + 7, 0.3)):
            b = cached(("bass", n), lambda n=n: tone(note_hz(n), 0.5, ((1, 1.0), (2, 0.35), (3, 0.1)),
                                                     attack=0.006, decay=0.16))
            add(out, b, int((t0 + beat * BEAT) * RATE), g, wrap=True)
        # Soft pad under each bar.
        for n in chord:
            p = cached(("pad", n), lambda n=n: tone(note_hz(n), 4 * BEAT, ((1, 1.0), (1.003, 0.6), (2, 0.12)),
                                                    attack=0.35, decay=2.2))
            add(out, p, int(t0 * RATE), 0.07, wrap=True)
        # Off-beat chord plucks.
        for beat in (1, 3):
            for n in chord:
                c = cached(("pluck", n), lambda n=n: tone(note_hz(n + 12), 0.3, ((1, 1.0), (2, 0.2)),
                                                          attack=0.003, decay=0.08))
                add(out, c, int((t0 + beat * BEAT) * RATE), 0.09, wrap=True)
        # Shaker on the eighths, kick on 1 and 3.
        for e in range(8):
            s = cached(("shake", e % 2), lambda e=e: noise_burst(0.06, 0.012 if e % 2 else 0.02, "sh%d" % (e % 2), 0.9))
            add(out, s, int((t0 + e * BEAT / 2) * RATE), 0.08 if e % 2 else 0.05, wrap=True)
        for beat in (0, 2):
            k = cached("kick", lambda: tone(110, 0.25, ((1, 1.0),), attack=0.002, decay=0.07, sweep=45))
            add(out, k, int((t0 + beat * BEAT) * RATE), 0.45, wrap=True)
    # Melody: A over bars 1-4, A again an octave-doubled over 5-8, B over 9-12.
    for section, (mel, dbl) in enumerate(((MELODY_A, False), (MELODY_A, True), (MELODY_B, False))):
        s0 = section * 16 * BEAT
        for n, at, ln in mel:
            m = cached(("mel", n, ln), lambda n=n, ln=ln: tone(note_hz(n), ln * BEAT + 0.5, marimba,
                                                               attack=0.002, decay=0.28 + 0.1 * ln))
            add(out, m, int((s0 + at * BEAT) * RATE), 0.3, wrap=True)
            if dbl:
                m2 = cached(("mel", n + 12, ln), lambda n=n, ln=ln: tone(note_hz(n + 12), ln * BEAT + 0.4,
                                                                         marimba, attack=0.002, decay=0.2))
                add(out, m2, int((s0 + at * BEAT + 0.01) * RATE), 0.1, wrap=True)
    normalise(out, 0.8)
    # Notes that ring past the end were wrapped onto the start, so the loop is continuous; the
    # encoder's padding still adds a few silent milliseconds at the seam, and these short fades
    # make that gap a soft dip instead of a click.
    fade_ends(out, 0.006)
    return out


SOUNDS = {
    "ef_click.mp3": (click, 128),
    "swapmusic.mp3": (pop, 128),
    "ef.mp3": (sting, 128),
    "mainmenu.mp3": (menu_music, 128),
}


def make(name, out_dir, lame):
    fn, rate = SOUNDS[name]
    encode(fn(), os.path.join(out_dir, name), lame, rate)
