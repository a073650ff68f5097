"""The rickshaw's engine at idle: a 1 s seamless loop of a small single-cylinder engine firing 36
times a second (whole cycles in the loop), thumping exhaust over a rattle. The game raises its
pitch with the revs. Writes assets/audio/engine.ogg."""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lib"))
import fmaudio as fa  # noqa: E402

FIRING = 36  # Hz
# The firing pulse: a narrow square at the firing rate, rounded off by the low-pass; its harmonics
# an octave and a fifth up make the body of the exhaust note.
# Made 2 s long and cut from the second second, past the filters' start from rest.
pulse = fa.sox_samples("synth", 2.0, "square", FIRING, 0, 0, 12, "lowpass", 700, "lowpass", 700, seconds=1.0,
                       warmup=1.0)
body = fa.sox_samples("synth", 2.0, "sine", FIRING * 2, "sine", "mix", FIRING * 3, seconds=1.0, warmup=1.0)
# The rattle: brown noise chopped by the pulse, 1.25 s so that its run-on crossfades into the start.
rattle = fa.sox_samples("synth", 1.5, "brownnoise", "synth", "square", "amod", FIRING, 0, 0, 20,
                        "bandpass", 900, "2q", seconds=1.25, warmup=0.25)
n = fa.RATE
mix = 0.8 * pulse + 0.25 * body * (0.5 + 0.5 * np.clip(pulse * 3, 0, 1))
mix = np.concatenate([mix, mix[: len(rattle) - n]]) + 0.35 * fa.normalise(rattle, 1.0)
fa.encode(fa.normalise(fa.crossfade_loop(mix, n), 0.6), fa.out_path(), quality=4)
