#!/usr/bin/env python3
"""Renders one sound recipe into a 16-bit mono WAV file.

A recipe is a JSON document (see resources/README.md) made of voices. A voice
is an oscillator with an envelope, an optional pitch glide and an optional
filter, and a list of notes. Effects give their notes in seconds; the music
gives tempo and bars and writes its parts as short note lines, and it is
rendered as a loop: anything that rings past the last bar wraps round to the
start, so the end of the file joins its beginning.

Only the standard library is used. Every random source is seeded from the
recipe, so the same recipe always gives the same bytes.

    synth.py RECIPE.json OUT.wav
"""

import array
import json
import math
import os
import random
import sys
import wave

TABLE_BITS = 12
TABLE_SIZE = 1 << TABLE_BITS
TABLE_MASK = TABLE_SIZE - 1


class RecipeError(Exception):
    """A recipe that cannot be rendered; the message says where and why."""


def as_object(value, what):
    if not isinstance(value, dict):
        raise RecipeError(f"{what} must be an object")
    return value


def num(obj, key, default, lo, hi):
    """A number of a recipe object, checked against its sensible range."""
    v = obj.get(key, default)
    if isinstance(v, bool) or not isinstance(v, (int, float)) or not math.isfinite(v):
        raise RecipeError(f"'{key}' must be a number, not {v!r}")
    if not lo <= v <= hi:
        raise RecipeError(f"'{key}' = {v} is outside {lo}..{hi}")
    return float(v)


def freq_range(v, key):
    """A cutoff in Hz, or a sweep [from, to]."""
    pair = v if isinstance(v, list) else [v, v]
    if len(pair) != 2:
        raise RecipeError(f"'{key}' must be a frequency or [from, to]")
    return tuple(num({key: f}, key, None, 20.0, 20000.0) for f in pair)


# ---------------------------------------------------------------- pitches

_PITCH_CLASS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_frequency(note):
    """Hz of a note given as a number (Hz) or a name such as "C5", "F#3", "Bb4"."""
    if isinstance(note, (int, float)):
        if note <= 0:
            raise RecipeError(f"frequency must be positive: {note}")
        return float(note)
    if not isinstance(note, str) or len(note) < 2 or note[0] not in _PITCH_CLASS:
        raise RecipeError(f"bad note name: {note!r}")
    pc = _PITCH_CLASS[note[0]]
    rest = note[1:]
    while rest and rest[0] in "#b":
        pc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    try:
        octave = int(rest)
    except ValueError:
        raise RecipeError(f"bad note name: {note!r}") from None
    midi = 12 * (octave + 1) + pc
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


# ---------------------------------------------------------------- waves

def _additive_table(partials):
    """One period of a sum of harmonics; partials = [amplitude of harmonic 1, 2, ...]."""
    table = array.array("d", bytes(8 * TABLE_SIZE))
    for k in range(TABLE_SIZE):
        x = 2.0 * math.pi * k / TABLE_SIZE
        table[k] = sum(a * math.sin((h + 1) * x) for h, a in enumerate(partials) if a)
    peak = max(abs(v) for v in table) or 1.0
    for k in range(TABLE_SIZE):
        table[k] /= peak
    return table


# Band-limited shapes: a few harmonics keep them soft and free of aliasing.
_WAVE_PARTIALS = {
    "sine": [1.0],
    "triangle": [1.0 if h % 2 == 1 else 0.0 for h in range(1, 14)],
    "soft_square": [1.0 / h if h % 2 == 1 else 0.0 for h in range(1, 10)],
    "soft_saw": [1.0 / h for h in range(1, 9)],
    "organ": [1.0, 0.5, 0.0, 0.25, 0.0, 0.12],
}
# Triangle harmonics fall as 1/h^2 with alternating sign.
_WAVE_PARTIALS["triangle"] = [
    ((-1) ** ((h - 1) // 2)) / (h * h) if h % 2 == 1 else 0.0 for h in range(1, 14)
]

_tables = {}


def wave_table(voice):
    if "partials" in voice:
        partials = voice["partials"]
        if (not isinstance(partials, list) or not 0 < len(partials) <= 64
                or not all(isinstance(a, (int, float)) and math.isfinite(a) for a in partials)
                or not any(partials)):
            raise RecipeError("'partials' must be a list of up to 64 amplitudes, not all zero")
        key = tuple(partials)
    else:
        name = voice.get("wave", "sine")
        if name not in _WAVE_PARTIALS:
            raise RecipeError(f"unknown wave {name!r}")
        key = name
        partials = _WAVE_PARTIALS[name]
    if key not in _tables:
        _tables[key] = _additive_table(partials)
    return _tables[key]


# ---------------------------------------------------------------- envelopes

def envelope(n_hold, n_release, rate, env):
    """Amplitude per sample: linear attack, exponential decay to the sustain
    level while the note is held, then a linear release that ends at zero."""
    attack = max(1, int(num(env, "attack", 0.005, 0.0, 10.0) * rate))
    decay = num(env, "decay", 0.2, 0.0, 60.0)
    sustain = num(env, "sustain", 0.0, 0.0, 1.0)
    out = array.array("d", bytes(8 * (n_hold + n_release)))
    k_dec = math.exp(-1.0 / (decay * rate)) if decay > 0 else 0.0
    level = 0.0
    d = 1.0
    for k in range(n_hold):
        if k < attack:
            level = (k + 1) / attack
        else:
            d *= k_dec
            level = sustain + (1.0 - sustain) * d
        out[k] = level
    if n_release:
        start = level
        for k in range(n_release):
            out[n_hold + k] = start * (1.0 - (k + 1) / n_release)
    return out


# ---------------------------------------------------------------- one note

def render_note(voice, freq, dur, velocity, rate, rng):
    """Samples of one note of a voice: dur seconds held plus the release."""
    env_spec = as_object(voice.get("env", {}), "env")
    n_hold = max(1, int(round(dur * rate)))
    n_release = int(round(num(env_spec, "release", 0.02, 0.0, 10.0) * rate))
    n = n_hold + n_release
    amp = envelope(n_hold, n_release, rate, env_spec)
    gain = num(voice, "gain", 1.0, 0.0, 10.0) * velocity

    # Pitch glide: semitones reached after glide_time seconds, exponential in Hz.
    glide = num(voice, "glide", 0.0, -48.0, 48.0)
    glide_time = num(voice, "glide_time", dur, 0.001, 60.0)
    n_glide = max(1, int(glide_time * rate))
    step_ratio = 2.0 ** (glide / 12.0 / n_glide) if glide else 1.0

    wave_name = voice.get("wave", "sine")
    out = array.array("d", bytes(8 * n))

    if wave_name == "noise":
        for k in range(n):
            out[k] = (rng.random() * 2.0 - 1.0) * amp[k]
    elif wave_name == "fm":
        # A bell: a sine carrier whose brightness (the modulation index) dies away.
        fm = as_object(voice.get("fm", {}), "fm")
        ratio = num(fm, "ratio", 2.0, 0.01, 32.0)
        index = num(fm, "index", 2.0, 0.0, 50.0)
        k_index = math.exp(-1.0 / (num(fm, "index_decay", 0.1, 0.001, 60.0) * rate))
        two_pi = 2.0 * math.pi
        pc = 0.0
        pm = 0.0
        f = freq
        sin = math.sin
        for k in range(n):
            out[k] = sin(two_pi * pc + index * sin(two_pi * pm)) * amp[k]
            pc += f / rate
            pm += f * ratio / rate
            if pc > 1.0:
                pc -= 1.0
            if pm > 1.0:
                pm -= 1.0
            index *= k_index
            if k < n_glide:
                f *= step_ratio
    else:
        table = wave_table(voice)
        detune = num(voice, "detune_cents", 0.0, 0.0, 100.0)
        # Two slightly detuned copies give a pad its slow shimmer.
        voices = [1.0] if not detune else [2.0 ** (detune / 1200.0), 2.0 ** (-detune / 1200.0)]
        scale = TABLE_SIZE / rate
        for det in voices:
            ph = rng.random() * TABLE_SIZE if detune else 0.0
            inc = freq * det * scale
            share = 1.0 / len(voices)
            for k in range(n):
                out[k] += table[int(ph) & TABLE_MASK] * amp[k] * share
                ph += inc
                if k < n_glide:
                    inc *= step_ratio

    apply_filters(out, voice, rate, n)
    if gain != 1.0:
        for k in range(n):
            out[k] *= gain
    return out


def apply_filters(buf, voice, rate, n):
    """Low-pass (one pole) and band-pass (state variable) with optional cutoff sweeps."""
    lp = voice.get("lowpass")
    if lp is not None:
        f0, f1 = freq_range(lp, "lowpass")
        ratio = (f1 / f0) ** (1.0 / n)
        fc = f0
        y = 0.0
        for k in range(n):
            a = 1.0 - math.exp(-2.0 * math.pi * fc / rate)
            y += a * (buf[k] - y)
            buf[k] = y
            fc *= ratio
    bp = voice.get("bandpass")
    if bp is not None:
        as_object(bp, "bandpass")
        f0, f1 = freq_range([bp.get("from"), bp.get("to", bp.get("from"))], "bandpass")
        q = 1.0 / num(bp, "q", 2.0, 0.5, 50.0)
        ratio = (f1 / f0) ** (1.0 / n)
        fc = f0
        low = band = 0.0
        limit = rate / 6.0
        for k in range(n):
            f = 2.0 * math.sin(math.pi * min(fc, limit) / rate)
            low += f * band
            high = buf[k] - low - q * band
            band += f * high
            buf[k] = band
            fc *= ratio


# ---------------------------------------------------------------- voices

def mix_into(master, samples, start, wrap):
    n_master = len(master)
    if wrap:
        pos = start % n_master
        for v in samples:
            master[pos] += v
            pos += 1
            if pos == n_master:
                pos = 0
    else:
        end = min(n_master, start + len(samples))
        for k in range(max(0, start), end):
            master[k] += samples[k - start]


def render_voice(master, voice, notes, rate, seed, wrap):
    """notes: (start seconds, note, duration seconds, velocity)."""
    as_object(voice, "voice")
    rng = random.Random(seed)
    cache = {}
    noise = voice.get("wave") == "noise"
    for start, note, dur, vel in notes:
        # Noise has no pitch; its notes write "-" in place of a note name.
        freq = 0.0 if noise else note_frequency(note)
        key = (freq, round(dur * rate), vel)
        # Repeated notes of a pitched voice sound the same; render them once.
        if key not in cache or noise:
            cache[key] = render_note(voice, freq, dur, vel, rate, rng)
        mix_into(master, cache[key], int(round(start * rate)), wrap)


def effect_notes(voice, where):
    notes = []
    as_object(voice, where)
    entries = voice.get("notes", [])
    if not isinstance(entries, list):
        raise RecipeError(f"{where}: 'notes' must be a list")
    for i, entry in enumerate(entries):
        if not isinstance(entry, list) or len(entry) not in (3, 4):
            raise RecipeError(f"{where} note {i}: expected [start, note, duration(, velocity)]")
        try:
            fields = {"start": entry[0], "duration": entry[2], "velocity": entry[3] if len(entry) == 4 else 1.0}
            start = num(fields, "start", None, 0.0, 60.0)
            dur = num(fields, "duration", None, 0.0005, 60.0)
            vel = num(fields, "velocity", None, 0.0, 10.0)
        except RecipeError as e:
            raise RecipeError(f"{where} note {i}: {e}") from None
        notes.append((start, entry[1], dur, vel))
    return notes


def parse_line(text, beats_per_bar, where):
    """A note line: tokens NOTE:BEATS (or -:BEATS for a rest, NOTE:BEATS:VEL),
    bars separated by '|'. Chord tokens join notes with '+': C4+E4+G4:4.
    Returns (beat offset, note, beats, velocity) and the number of bars."""
    notes = []
    bars = [b for b in text.split("|")]
    beat = 0.0
    for b, bar in enumerate(bars):
        bar_beats = 0.0
        for token in bar.split():
            parts = token.split(":")
            if len(parts) not in (2, 3):
                raise RecipeError(f"{where} bar {b + 1}: bad token {token!r}")
            try:
                beats = float(parts[1])
                vel = float(parts[2]) if len(parts) == 3 else 1.0
            except ValueError:
                raise RecipeError(f"{where} bar {b + 1}: bad token {token!r}") from None
            if not (0.0 < beats <= beats_per_bar and 0.0 <= vel <= 10.0):
                raise RecipeError(f"{where} bar {b + 1}: bad length or velocity in {token!r}")
            if parts[0] != "-":
                for name in parts[0].split("+"):
                    notes.append((beat + bar_beats, name, beats, vel))
            bar_beats += beats
        if abs(bar_beats - beats_per_bar) > 1e-9:
            raise RecipeError(f"{where} bar {b + 1}: {bar_beats} beats, expected {beats_per_bar}")
        beat += bar_beats
    return notes, len(bars)


def parse_steps(pattern, step_beats, beats_per_bar, where):
    """A drum bar: one character per step, x = hit, o = soft hit, . = rest."""
    if abs(len(pattern) * step_beats - beats_per_bar) > 1e-9:
        raise RecipeError(f"{where}: pattern {pattern!r} does not fill one bar")
    hits = []
    for s, c in enumerate(pattern):
        if c == "x":
            hits.append((s * step_beats, 1.0))
        elif c == "o":
            hits.append((s * step_beats, 0.5))
        elif c != ".":
            raise RecipeError(f"{where}: bad step {c!r}")
    return hits


def music_notes(track, bpm, beats_per_bar, total_bars, where):
    sec = 60.0 / bpm
    notes = []
    as_object(track, where)
    parts = track.get("parts", [])
    if not isinstance(parts, list):
        raise RecipeError(f"{where}: 'parts' must be a list")
    for p, part in enumerate(parts):
        at = f"{where} part {p}"
        as_object(part, at)
        first = int(num(part, "bar", 1, 1, 10000)) - 1
        repeat = int(num(part, "repeat", 1, 1, 10000))
        if "line" in part:
            if not isinstance(part["line"], str):
                raise RecipeError(f"{at}: 'line' must be a string")
            line, length = parse_line(part["line"], beats_per_bar, at)
            legato = num(part, "legato", 1.0, 0.01, 4.0)
            for r in range(repeat):
                base = (first + r * length) * beats_per_bar
                for beat, name, beats, vel in line:
                    notes.append(((base + beat) * sec, name, beats * legato * sec, vel))
            last = first + repeat * length
        elif "steps" in part:
            if not isinstance(part["steps"], str):
                raise RecipeError(f"{at}: 'steps' must be a string")
            hits = parse_steps(part["steps"], num(part, "step", 0.25, 0.01, 16.0), beats_per_bar, at)
            dur = num(part, "length", 0.25, 0.001, 64.0) * sec
            for r in range(repeat):
                base = (first + r) * beats_per_bar
                for beat, vel in hits:
                    notes.append(((base + beat) * sec, part.get("note", "A1"), dur, vel))
            last = first + repeat
        else:
            raise RecipeError(f"{at}: a part needs a 'line' or 'steps'")
        if first < 0 or last > total_bars:
            raise RecipeError(f"{at}: bars {first + 1}..{last} outside the loop of {total_bars}")
    return notes


# ---------------------------------------------------------------- effects on the mix

def echo(buf, delay, feedback, mix):
    """A feedback echo that runs round the loop twice so its tail wraps too."""
    n = len(buf)
    if delay <= 0 or delay >= n:
        raise RecipeError("echo delay must be shorter than the loop")
    line = array.array("d", bytes(8 * n))
    for i in range(2 * n):
        k = i % n
        j = (i - delay) % n
        line[k] = buf[j] + feedback * line[j]
    for k in range(n):
        buf[k] += mix * line[k]


def fade(buf, rate, fade_in, fade_out):
    n_in = min(len(buf), int(fade_in * rate))
    n_out = min(len(buf), int(fade_out * rate))
    for k in range(n_in):
        buf[k] *= 0.5 - 0.5 * math.cos(math.pi * k / n_in)
    for k in range(n_out):
        buf[len(buf) - 1 - k] *= 0.5 - 0.5 * math.cos(math.pi * k / n_out)


def normalise(buf, peak_db):
    peak = max((abs(v) for v in buf), default=0.0)
    if peak == 0.0:
        raise RecipeError("the recipe renders silence")
    target = 10.0 ** (peak_db / 20.0)
    g = target / peak
    for k in range(len(buf)):
        buf[k] *= g


# ---------------------------------------------------------------- recipes

def render(recipe):
    as_object(recipe, "a recipe")
    rate = int(num(recipe, "rate", 22050, 8000, 96000))
    seed = int(num(recipe, "seed", 1, 0, 2 ** 31))
    if "music" in recipe:
        m = as_object(recipe["music"], "music")
        bpm = num(m, "bpm", None, 20.0, 300.0)
        beats_per_bar = int(num(m, "beats_per_bar", 4, 1, 16))
        bars = int(num(m, "bars", None, 1, 1000))
        if bars * beats_per_bar * 60.0 / bpm > 600.0:
            raise RecipeError("the loop is longer than ten minutes")
        exact = bars * beats_per_bar * 60.0 / bpm * rate
        total = int(round(exact))
        if abs(exact - total) > 1e-6:
            raise RecipeError(f"{bars} bars at {bpm} bpm are not a whole number of samples at {rate} Hz")
        master = array.array("d", bytes(8 * total))
        tracks = recipe.get("tracks")
        if not isinstance(tracks, list):
            raise RecipeError("'tracks' must be a list")
        for t, track in enumerate(tracks):
            as_object(track, f"track {t}")
            where = f"track {track.get('name', t)}"
            notes = music_notes(track, bpm, beats_per_bar, bars, where)
            bus = array.array("d", bytes(8 * total))
            render_voice(bus, track["voice"], notes, rate, seed * 1000 + t, True)
            if "echo" in track:
                e = as_object(track["echo"], "echo")
                echo(bus, int(round(num(e, "beats", None, 0.01, 16.0) * 60.0 / bpm * rate)),
                     num(e, "feedback", 0.3, 0.0, 0.95), num(e, "mix", 0.3, 0.0, 1.0))
            for k in range(total):
                master[k] += bus[k]
    else:
        total = int(round(num(recipe, "length", None, 0.001, 30.0) * rate))
        master = array.array("d", bytes(8 * total))
        voices = recipe.get("voices")
        if not isinstance(voices, list):
            raise RecipeError("'voices' must be a list")
        for v, voice in enumerate(voices):
            notes = effect_notes(voice, f"voice {v}")
            render_voice(master, voice, notes, rate, seed * 1000 + v, False)
        # Short fades so an effect never starts or stops with a click.
        fade(master, rate, num(recipe, "fade_in", 0.002, 0.0, 1.0), num(recipe, "fade_out", 0.015, 0.0, 1.0))
    normalise(master, num(recipe, "peak_db", -3.0, -40.0, 0.0))
    return rate, master


def write_wav(path, rate, buf):
    pcm = array.array("h", (max(-32768, min(32767, int(round(v * 32767.0)))) for v in buf))
    if sys.byteorder != "little":
        pcm.byteswap()
    # Only a complete file replaces the old one.
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    recipe_path, out_path = argv[1], argv[2]
    try:
        with open(recipe_path, encoding="utf-8") as f:
            recipe = json.load(f)
        rate, buf = render(recipe)
    except (OSError, ValueError, KeyError, TypeError, AttributeError, ArithmeticError, RecipeError) as e:
        print(f"synth.py: {recipe_path}: {type(e).__name__}: {e}", file=sys.stderr)
        return 1
    write_wav(out_path, rate, buf)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
