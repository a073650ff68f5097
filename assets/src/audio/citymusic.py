"""The city's theme: a bouncy street tune in D on sitar and shehnai over strummed guitar, bass
and hand drums, 116 bpm, 32 bars (66.2 s), looping seamlessly. Writes assets/audio/citymusic.ogg."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

A = ["D", "D", "G", "A", "D", "Bm", "G", "A"]
B = ["G", "A", "D", "Bm", "G", "A", "D", "D"]
C = ["Em", "A", "D", "Bm", "Em", "G", "A7", "A7"]
progression = A + B + C + A

song = fa.Song(bpm=116, bars=len(progression), seed=23)
SITAR, SHEHNAI, GUITAR, BASS, DRUMS = 0, 1, 2, 3, fa.DRUMS
song.instrument(SITAR, 104, volume=100, pan=56, reverb=45)
song.instrument(SHEHNAI, 111, volume=84, pan=74, reverb=50)
song.instrument(GUITAR, 25, volume=70, pan=40, reverb=35)
song.instrument(BASS, 33, volume=100, pan=64, reverb=15)
song.instrument(DRUMS, 0, volume=88, reverb=30)

# Offbeat strums.
for bar, name in enumerate(progression):
    for beat in (0.5, 1.5, 2.5, 3.5):
        for k, pitch in enumerate(fa.chord(name, 4)):
            song.note(GUITAR, bar * 4 + beat + 0.02 * k, 0.4, pitch, 58)
fa.bass(song, BASS, progression, [(0, 0.75, 0), (1, 0.5, 2), (1.5, 0.5, 3), (2, 0.75, 0), (3, 0.5, 2),
                                  (3.5, 0.5, 1)])
scale = fa.scale_notes("D", "mixolydian", 62, 86)
# Sitar leads in A and the last A; the shehnai answers through B and C.
fa.melody(song, SITAR, progression, scale, first_bar=0, velocity=92,
          rest_bars=tuple(b for b in range(8, 24)))
fa.melody(song, SHEHNAI, progression, scale, first_bar=8, velocity=78,
          rest_bars=tuple(b for b in range(0, 8)) + tuple(b for b in range(24, 32)))
for bar in range(song.bars):
    b = bar * 4
    song.hit(b + 0, fa.KICK, 96)
    song.hit(b + 2, fa.KICK, 84)
    song.hit(b + 1, fa.HAND_CLAP, 70)
    song.hit(b + 3, fa.HAND_CLAP, 74)
    for s in range(8):
        song.hit(b + s * 0.5, fa.TAMBOURINE, 46 + (14 if s % 2 else 0))
    for beat, key in ((0.75, fa.HIGH_BONGO), (1.5, fa.LOW_BONGO), (2.75, fa.HIGH_BONGO), (3.25, fa.HIGH_BONGO),
                      (3.5, fa.LOW_BONGO)):
        song.hit(b + beat, key, 66)
    if bar % 8 == 7:  # a fill into the next section
        for s in range(4):
            song.hit(b + 3 + s * 0.25, fa.OPEN_CONGA if s % 2 else fa.LOW_CONGA, 80)

fa.encode(fa.render_song(song, tail_seconds=4), fa.out_path(), quality=0)
