#!/usr/bin/env python3
"""Times qtxwavelet's transforms over several axes against PyWavelets, and
measures their peak memory.

wavedec2 of a 4096 x 4096 image and wavedecn of a 256^3 volume (each 2^24
samples), db4, mode 'symmetric', 5 levels, and waverec2 / waverecn of the
result: qtxwavelet on one thread and on all the CPUs the process may use,
PyWavelets (in double precision, on one thread, as it always runs). The
contenders alternate within each repetition, the order rotating, in one
process; every time is min - median - max over the repetitions, since the
speed of a shared machine wanders. qtxwavelet's input is numpy.longdouble
already, PyWavelets' float64, so no widening is timed.

Peak memory is what tracemalloc sees (numpy reports its buffers to it) above
what was allocated before the call, in one untimed call each, as a multiple
of the input's bytes (256 MiB of longdouble, 128 MiB of double); for the
reconstructions the coefficients are the input. Usage (after a build that
made the module):

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_dwt2.py [reps]

Figures of 2027-01-01, on the shared 15-CPU x86-64 virtual machine of the
project's development, with other jobs keeping a load average of about 4 on
it; release build, 5 repetitions, min - median - max in ms, and the peak
over the input:

    wavedec2 4096^2         ms                 speed      peak
      PyWavelets          768 -  789 -  868    1.00x      2.0x
      qtxwavelet 1 thread 1767 - 1781 - 1870   0.44x      2.0x
      qtxwavelet 15       155 -  161 -  185    4.90x      2.0x
    waverec2
      PyWavelets          628 -  643 -  683    1.00x      2.3x
      qtxwavelet 1 thread 1057 - 1066 - 1097   0.60x      2.3x
      qtxwavelet 15       124 -  129 -  160    4.98x      2.3x
    wavedecn 256^3
      PyWavelets         1056 - 1077 - 1092    1.00x      2.5x
      qtxwavelet 1 thread 2478 - 2492 - 2531   0.43x      2.5x
      qtxwavelet 15       245 -  251 -  260    4.29x      2.5x
    waverecn
      PyWavelets          826 -  833 -  838    1.00x      2.6x
      qtxwavelet 1 thread 1511 - 1525 - 1540   0.55x      2.6x
      qtxwavelet 15       185 -  189 -  193    4.41x      2.6x

(The table above is the one this script printed; see docs/benchmarks.md.)
"""

import gc
import os
import statistics
import sys
import time
import tracemalloc
import warnings

import numpy as np
import pywt

import qtxwavelet
from python_lanes import alternate  # the same rotation of the contenders

WAVELET = "db4"
MODE = "symmetric"
LEVEL = 5
REPS = int(sys.argv[1]) if len(sys.argv) > 1 else 5


def timed(run):
    gc.collect()
    start = time.perf_counter()
    run()
    return time.perf_counter() - start


def peak(run, input_bytes):
    """The most run() has allocated at once, over input_bytes."""
    gc.collect()
    tracemalloc.start()
    before = tracemalloc.get_traced_memory()[0]
    result = run()
    highest = tracemalloc.get_traced_memory()[1]
    tracemalloc.stop()
    del result
    return (highest - before) / input_bytes


def spread(times):
    ms = sorted(1000 * t for t in times)
    return f"{ms[0]:6.0f} - {statistics.median(ms):5.0f} - {ms[-1]:5.0f}"


def coefficient_bytes(coefficients):
    if isinstance(coefficients, dict):
        return sum(coefficient_bytes(c) for c in coefficients.values())
    if isinstance(coefficients, (list, tuple)):
        return sum(coefficient_bytes(c) for c in coefficients)
    return coefficients.nbytes


def compare(shape, decompose, reconstruct, label, cpus):
    doubles = np.random.default_rng(1).standard_normal(shape)
    extended = doubles.astype(np.longdouble)
    theirs = getattr(pywt, decompose)(doubles, WAVELET, MODE, LEVEL)
    ours = getattr(qtxwavelet, decompose)(extended, WAVELET, MODE, LEVEL)
    forward = {
        "PyWavelets": (lambda: getattr(pywt, decompose)(doubles, WAVELET, MODE, LEVEL), doubles.nbytes),
        "qtxwavelet 1 thread": (lambda: getattr(qtxwavelet, decompose)(extended, WAVELET, MODE, LEVEL,
                                                                        threads=1), extended.nbytes),
        f"qtxwavelet {cpus}": (lambda: getattr(qtxwavelet, decompose)(extended, WAVELET, MODE, LEVEL),
                               extended.nbytes),
    }
    backward = {
        "PyWavelets": (lambda: getattr(pywt, reconstruct)(theirs, WAVELET, MODE), coefficient_bytes(theirs)),
        "qtxwavelet 1 thread": (lambda: getattr(qtxwavelet, reconstruct)(ours, WAVELET, MODE, threads=1),
                                coefficient_bytes(ours)),
        f"qtxwavelet {cpus}": (lambda: getattr(qtxwavelet, reconstruct)(ours, WAVELET, MODE),
                               coefficient_bytes(ours)),
    }
    for name, contenders in ((f"{decompose} {label}", forward), (reconstruct, backward)):
        times = alternate({k: run for k, (run, _) in contenders.items()}, REPS, measure=timed)
        peaks = {k: peak(run, size) for k, (run, size) in contenders.items()}
        base = statistics.median(times["PyWavelets"])
        print(f"{name:24} ms                   speed      peak")
        for contender, samples in times.items():
            print(f"  {contender:20} {spread(samples)}   {base / statistics.median(samples):5.2f}x     "
                  f"{peaks[contender]:4.1f}x")


def main():
    cpus = len(os.sched_getaffinity(0))
    print(f"{WAVELET}, mode {MODE!r}, {LEVEL} levels, {REPS} repetitions, {cpus} CPUs")
    warnings.simplefilter("ignore", UserWarning)
    compare((4096, 4096), "wavedec2", "waverec2", "4096^2", cpus)
    compare((256, 256, 256), "wavedecn", "waverecn", "256^3", cpus)


if __name__ == "__main__":
    main()
