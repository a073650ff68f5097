"""The offroad theme: a driving D dorian tune on fiddle and banjo over bass and a full kit,
132 bpm, 36 bars (65.5 s), looping seamlessly. Writes assets/audio/levelmusic.ogg."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

A = ["Dm", "C", "Dm", "C", "Dm", "F", "G", "Am"]
B = ["F", "G", "Am", "Am", "F", "G", "C", "C"]
C = ["Dm", "Dm", "G", "G"]
progression = A + B + C + A + B

song = fa.Song(bpm=132, bars=len(progression), seed=37)
FIDDLE, BANJO, STRINGS, BASS, DRUMS = 0, 1, 2, 3, fa.DRUMS
song.instrument(FIDDLE, 110, volume=90, pan=70, reverb=45)
song.instrument(BANJO, 105, volume=84, pan=48, reverb=30)
song.instrument(STRINGS, 49, volume=56, pan=64, reverb=60)
song.instrument(BASS, 34, volume=104, pan=64, reverb=10)
song.instrument(DRUMS, 0, volume=92, reverb=25)

fa.pad(song, STRINGS, progression, octave=3, velocity=50, bars_per_chord=2)
fa.arpeggio(song, BANJO, progression, step=0.5, order=(0, 2, 1, 3, 0, 2, 1, 2), octave=4, velocity=66)
fa.bass(song, BASS, progression, [(0, 0.5, 0), (0.5, 0.5, 0), (1, 0.5, 2), (1.5, 0.5, 0), (2, 0.5, 0),
                                  (2.5, 0.5, 3), (3, 0.5, 2), (3.5, 0.5, 1)], velocity=92)
fa.melody(song, FIDDLE, progression, fa.scale_notes("D", "dorian", 62, 86), first_bar=0, velocity=86,
          rest_bars=(16, 18))
for bar in range(song.bars):
    b = bar * 4
    for beat in (0, 1.5, 2):
        song.hit(b + beat, fa.KICK, 100)
    for beat in (1, 3):
        song.hit(b + beat, fa.SNARE, 84)
    for s in range(8):
        song.hit(b + s * 0.5, fa.CLOSED_HAT, 52 + (16 if s % 2 == 0 else 0))
    if bar % 8 == 0:
        song.hit(b, fa.CRASH, 80)
    if bar % 4 == 3:
        for s in range(4):
            song.hit(b + 3 + s * 0.25, fa.SNARE, 60 + 8 * s)

fa.encode(fa.render_song(song, tail_seconds=4), fa.out_path(), quality=0)
