"""The main menu's theme: an easy-going A minor tune on flute and harp over strings, 100 bpm,
28 bars (67.2 s), looping seamlessly. Writes assets/audio/menumusic.ogg."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

A = ["Am", "F", "C", "G"] * 2
B = ["F", "G", "Em", "Am", "Dm", "G", "C", "E7"]
C = ["Dm", "G", "C", "Am"]
A2 = ["Am", "F", "G", "G"]
progression = A + B + A[:4] + C + A2

song = fa.Song(bpm=100, bars=len(progression), seed=11)
FLUTE, HARP, STRINGS, BASS, PERC = 0, 1, 2, 3, fa.DRUMS
song.instrument(FLUTE, 73, volume=92, pan=70, reverb=60)
song.instrument(HARP, 46, volume=88, pan=50, reverb=55)
song.instrument(STRINGS, 48, volume=62, pan=64, reverb=70, chorus=30)
song.instrument(BASS, 32, volume=96, pan=64, reverb=20)
song.instrument(PERC, 0, volume=70, reverb=40)

fa.pad(song, STRINGS, progression, octave=3, velocity=52)
fa.arpeggio(song, HARP, progression, step=0.5, order=(0, 1, 2, 3, 2, 1, 2, 1), octave=4, velocity=62)
fa.bass(song, BASS, progression, [(0, 1.5, 0), (1.5, 0.5, 2), (2, 1.5, 0), (3.5, 0.5, 2)])
# The tune enters after the first four bars and rests for two bars before the last section.
fa.melody(song, FLUTE, progression, fa.scale_notes("A", "minor", 69, 88), first_bar=4, velocity=80,
          rest_bars=(20,))
for bar in range(song.bars):
    b = bar * 4
    for beat in range(4):
        song.hit(b + beat + 0.5, fa.SHAKER, 50)
    song.hit(b + 0, fa.LOW_CONGA, 70)
    song.hit(b + 2.5, fa.MUTE_CONGA, 60)
    song.hit(b + 3, fa.OPEN_CONGA, 64)

fa.encode(fa.render_song(song, tail_seconds=4), fa.out_path(), quality=0)
