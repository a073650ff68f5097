"""Shared helpers of the audio scripts under assets/src/audio/.

Each script there is run as `python3 assets/src/audio/NAME.py OUT.ogg` and writes one Ogg Vorbis
file, mono at 22050 Hz (the game's clips are mono; music plays as a 2D source):

- music: a Song of MIDI tracks (mido), rendered by FluidSynth with Debian's General MIDI soundfont,
  then made into a seamless loop: the song is rendered with a tail of silence so that the last
  bar's release and reverb ring on, and that tail is added onto the start, where the loop goes on
  playing it (`render_song`);
- effects: sox command lines (`sox`), loops crossfaded over their seam (`crossfade_loop`);
- `encode` writes the Ogg file at a modest quality: the browser build downloads it.

Needs fluidsynth, fluid-soundfont-gm, sox, vorbis-tools, python3-mido and python3-numpy
(tools/build-assets.sh installs them).
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave

import mido
import numpy as np

RATE = 22050
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TICKS = 480  # MIDI ticks per beat

_work = tempfile.mkdtemp(prefix="fmaudio-")


def tmp(name):
    return os.path.join(_work, name)


def out_path():
    if len(sys.argv) < 2:
        sys.exit("usage: python3 assets/src/audio/NAME.py OUT.ogg")
    return sys.argv[1]


# --- wave files -----------------------------------------------------------------------------------

def read_wav(path):
    """Mono float samples -1..1 of a 16-bit wave file (channels averaged) and its rate."""
    with wave.open(path, "rb") as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        data = w.readframes(w.getnframes())
    if width != 2:
        raise SystemExit(f"{path}: expected 16-bit samples")
    x = np.frombuffer(data, dtype="<i2").astype(np.float64) / 32768.0
    return x.reshape(-1, channels).mean(axis=1), rate


def write_wav(path, samples, rate=RATE):
    pcm = (np.clip(samples, -1, 1) * 32767).round().astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def sox(*args):
    """Runs sox with these arguments (a failure stops the script with its message)."""
    subprocess.run(["sox", "-q", *[str(a) for a in args]], check=True)


def sox_samples(*effects, seconds, warmup=0.0):
    """Samples of `sox -n ... synth ...`: `effects` is the effect chain after the null input.
    The first `warmup` seconds of what sox makes are dropped (a synth's length must include them):
    filters start from rest, and a loop must be cut from their steady state."""
    path = tmp(f"sox{random.getrandbits(32):08x}.wav")
    sox("-n", "-r", RATE, "-c", 1, "-b", 16, path, *effects)
    x, _ = read_wav(path)
    x = x[int(round(warmup * RATE)):]
    n = int(round(seconds * RATE))
    return np.pad(x, (0, max(0, n - len(x))))[:n]


def normalise(x, peak=0.9):
    top = np.max(np.abs(x))
    return x * (peak / top) if top > 0 else x


def crossfade_loop(x, loop_samples):
    """A loop of `loop_samples` from samples that run on past it: the run-on is faded into the
    start (equal power, for uncorrelated noise), so that the end flows into the beginning."""
    fade = len(x) - loop_samples
    if fade <= 0:
        return x[:loop_samples]
    out = x[:loop_samples].copy()
    w = np.sin(np.linspace(0, np.pi / 2, fade, endpoint=False))
    out[:fade] = x[:fade] * w + x[loop_samples:loop_samples + fade] * np.cos(np.linspace(0, np.pi / 2, fade, endpoint=False))
    return out


def fold_tail(x, loop_samples):
    """A loop of `loop_samples` from a rendering that rings on past it: what sounds after the loop
    point is added onto the start, where the loop plays it next."""
    out = x[:loop_samples].copy()
    tail = x[loop_samples:]
    while len(tail):
        k = min(len(tail), loop_samples)
        out[:k] += tail[:k]
        tail = tail[k:]
    return out


def encode(samples, out, quality=1):
    """The samples as Ogg Vorbis, mono at RATE; quality -1..10 (oggenc's -q)."""
    path = tmp("encode.wav")
    write_wav(path, samples)
    part = out + ".part"
    subprocess.run(["oggenc", "-Q", "-q", str(quality), "-o", part, path], check=True)
    os.replace(part, out)
    shutil.rmtree(_work, ignore_errors=True)


# --- music ----------------------------------------------------------------------------------------

DRUMS = 9  # the General MIDI percussion channel (10, counted from 1)

# General MIDI percussion keys.
KICK, SNARE, CLOSED_HAT, OPEN_HAT, CRASH, RIDE = 36, 38, 42, 46, 49, 51
HIGH_BONGO, LOW_BONGO, MUTE_CONGA, OPEN_CONGA, LOW_CONGA = 60, 61, 62, 63, 64
TAMBOURINE, SHAKER, CLAVES, SIDE_STICK, HAND_CLAP = 54, 70, 75, 37, 39

NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6,
        "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}
CHORDS = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
          "maj7": (0, 4, 7, 11), "sus4": (0, 5, 7), "sus2": (0, 2, 7)}


def chord(name, octave=4):
    """MIDI notes of a chord named like "Am", "F", "G7", "Dsus4", root in `octave`."""
    root = name[:2] if len(name) > 1 and name[1] in "#b" else name[:1]
    return [12 * (octave + 1) + NOTE[root] + i for i in CHORDS[name[len(root):]]]


class Song:
    """A loop of `bars` bars at `bpm`, `beats` a bar, as MIDI channels with a General MIDI
    instrument each. Times are in beats from the start; every note must end by the loop's end
    (wrapping notes would be cut at the seam)."""

    def __init__(self, bpm, bars, beats=4, seed=1):
        self.bpm, self.bars, self.beats = bpm, bars, beats
        self.events = {}  # channel -> [(tick, message)]
        self.programs = {}
        self.rng = random.Random(seed)

    @property
    def length_beats(self):
        return self.bars * self.beats

    @property
    def seconds(self):
        return self.length_beats * 60.0 / self.bpm

    def instrument(self, channel, program, volume=100, pan=64, reverb=40, chorus=0):
        self.programs[channel] = program
        ev = self.events.setdefault(channel, [])
        ev.append((0, mido.Message("program_change", channel=channel, program=program)))
        for control, value in ((7, volume), (10, pan), (91, reverb), (93, chorus)):
            ev.append((0, mido.Message("control_change", channel=channel, control=control, value=value)))

    def note(self, channel, beat, length, pitch, velocity=90):
        end = min(beat + length, self.length_beats)
        if beat >= self.length_beats or end <= beat:
            return
        ev = self.events.setdefault(channel, [])
        ev.append((int(round(beat * TICKS)), mido.Message("note_on", channel=channel, note=pitch,
                                                          velocity=max(1, min(127, int(velocity))))))
        ev.append((int(round(end * TICKS)) - 1, mido.Message("note_off", channel=channel, note=pitch)))

    def hit(self, beat, key, velocity=90):
        self.note(DRUMS, beat, 0.25, key, velocity)

    def midi(self):
        f = mido.MidiFile(ticks_per_beat=TICKS)
        meta = mido.MidiTrack()
        meta.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(self.bpm), time=0))
        meta.append(mido.MetaMessage("time_signature", numerator=self.beats, denominator=4, time=0))
        f.tracks.append(meta)
        for channel in sorted(self.events):
            track = mido.MidiTrack()
            # Note-offs before note-ons at the same tick, so a repeated pitch sounds again.
            ev = sorted(self.events[channel], key=lambda e: (e[0], e[1].type == "note_on"))
            now = 0
            for tick, msg in ev:
                track.append(msg.copy(time=tick - now))
                now = tick
            f.tracks.append(track)
        return f


def render_song(song, tail_seconds=4.0, gain=0.5):
    """The song through FluidSynth, mono at RATE, as a seamless loop of exactly its length: the
    rendering runs `tail_seconds` past the end (the last notes' release and the reverb) and that
    tail is folded into the start."""
    mid = tmp("song.mid")
    f = song.midi()
    # An empty bar's worth of silence past the end keeps FluidSynth rendering the tail.
    end = mido.MidiTrack()
    end.append(mido.MetaMessage("end_of_track",
                                time=int(round((song.length_beats + tail_seconds * song.bpm / 60.0) * TICKS))))
    f.tracks.append(end)
    f.save(mid)
    raw = tmp("song-44k.wav")
    subprocess.run(["fluidsynth", "-q", "-n", "-i", "-g", str(gain), "-r", "44100", "-o", "synth.reverb.active=1",
                    "-o", "synth.chorus.active=1", "-F", raw, SOUNDFONT, mid],
                   check=True, stdout=subprocess.DEVNULL)
    mono = tmp("song.wav")
    sox(raw, "-r", RATE, "-c", 1, "-b", 16, mono, "gain", "-3")
    x, _ = read_wav(mono)
    loop = int(round(song.seconds * RATE))
    x = np.pad(x, (0, max(0, loop + int(tail_seconds * RATE) - len(x))))
    return normalise(fold_tail(x, loop), 0.85)


# --- arranging ------------------------------------------------------------------------------------

def bass(song, channel, progression, pattern, octave=2, velocity=95):
    """A bass line: per bar, `pattern` is [(beat, length, degree)] with degree 0 the root, 1 the
    third, 2 the fifth, 3 the octave."""
    for bar, name in enumerate(progression):
        tones = chord(name, octave)
        for beat, length, degree in pattern:
            pitch = tones[0] + 12 if degree == 3 else tones[degree % len(tones)]
            song.note(channel, bar * song.beats + beat, length, pitch, velocity - (0 if beat == 0 else 10))


def pad(song, channel, progression, octave=4, velocity=60, bars_per_chord=1):
    """Held chords, one a bar (or over `bars_per_chord` bars when the chord repeats)."""
    bar = 0
    while bar < len(progression):
        span = 1
        while span < bars_per_chord and bar + span < len(progression) and progression[bar + span] == progression[bar]:
            span += 1
        for pitch in chord(progression[bar], octave):
            song.note(channel, bar * song.beats, span * song.beats - 0.05, pitch, velocity)
        bar += span


def arpeggio(song, channel, progression, step=0.5, order=(0, 1, 2, 3, 2, 1), octave=4, velocity=70, length=None):
    """Broken chords in steps of `step` beats, through the chord tones in `order` (3 = octave)."""
    for bar, name in enumerate(progression):
        tones = chord(name, octave)
        tones = tones[:3] + [tones[0] + 12]
        n = int(song.beats / step)
        for i in range(n):
            accent = 12 if i % int(1 / step if step < 1 else 1) == 0 else 0
            song.note(channel, bar * song.beats + i * step, length or step * 0.95,
                      tones[order[i % len(order)] % 4], velocity + accent - 6)


def scale_notes(root, mode, low, high):
    steps = {"major": (0, 2, 4, 5, 7, 9, 11), "minor": (0, 2, 3, 5, 7, 8, 10),
             "dorian": (0, 2, 3, 5, 7, 9, 10), "mixolydian": (0, 2, 4, 5, 7, 9, 10),
             "pentatonic": (0, 2, 4, 7, 9), "minorpent": (0, 3, 5, 7, 10)}[mode]
    return [p for p in range(low, high + 1) if (p - NOTE[root]) % 12 in steps]


RHYTHMS = [  # two-bar phrases in 4/4: (beat, length)
    [(0, 1), (1, 0.5), (1.5, 0.5), (2, 1.5), (4, 0.5), (4.5, 0.5), (5, 1), (6, 2)],
    [(0, 1.5), (1.5, 0.5), (2, 1), (3, 1), (4, 1), (5, 0.5), (5.5, 0.5), (6, 1.5)],
    [(0, 0.5), (0.5, 0.5), (1, 0.5), (1.5, 1.5), (3, 1), (4, 1.5), (5.5, 0.5), (6, 2)],
    [(0.5, 0.5), (1, 1), (2, 0.5), (2.5, 1.5), (4.5, 0.5), (5, 0.5), (5.5, 0.5), (6, 1), (7, 1)],
]


def melody(song, channel, progression, scale, first_bar=0, velocity=88, rhythms=RHYTHMS, rest_bars=()):
    """A tune over the bars from `first_bar` on, in two-bar phrases: each pair of phrases shares a
    rhythm (a question and its answer); notes on a strong beat take a chord tone, others move by step
    through `scale` (a list of MIDI notes). The last note of every four bars lands on the root."""
    rng = song.rng
    bars = len(progression)
    i = len(scale) // 2
    rhythm = rhythms[0]
    for phrase in range(first_bar, bars, 2):
        if (phrase - first_bar) % 4 == 0:
            rhythm = rhythms[rng.randrange(len(rhythms))]
        if phrase in rest_bars:
            continue
        for k, (beat, length) in enumerate(rhythm):
            bar = phrase + int(beat // song.beats)
            if bar >= bars:
                break
            tones = {p % 12 for p in chord(progression[bar])}
            strong = beat % 2 == 0
            last = k == len(rhythm) - 1 and (phrase - first_bar) % 4 == 2
            if last:
                root = chord(progression[bar])[0] % 12
                cands = [j for j, p in enumerate(scale) if p % 12 == root]
                i = min(cands, key=lambda j: abs(j - i))
            elif strong:
                cands = [j for j, p in enumerate(scale) if p % 12 in tones and abs(j - i) <= 4] or [i]
                i = rng.choice(cands)
            else:
                i = max(0, min(len(scale) - 1, i + rng.choice((-2, -1, -1, 1, 1, 2))))
            song.note(channel, phrase * song.beats + beat, length * 0.92, scale[i],
                      velocity + (8 if strong else 0) + rng.randint(-6, 6))
