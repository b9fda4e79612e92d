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

Figures of 2027-01-02, on the shared 15-CPU x86-64 virtual machine of the
project's development (AMD EPYC, Zen 5), with other jobs keeping a load
average of 8 to 11 on it; release build, 7 repetitions, min - median - max
in ms, the speed as PyWavelets' median over this one, and the peak over the
input:

    wavedec2 4096^2          ms                   speed      peak
      PyWavelets              569 -   587 -   628    1.00x      2.0x
      qtxwavelet 1 thread     489 -   519 -  1036    1.13x      2.0x
      qtxwavelet 15            74 -   105 -   133    5.58x      2.0x
    waverec2
      PyWavelets              442 -   452 -   459    1.00x      2.2x
      qtxwavelet 1 thread     497 -   504 -  1022    0.90x      2.2x
      qtxwavelet 15            69 -    73 -    92    6.19x      2.2x
    wavedecn 256^3
      PyWavelets              525 -   532 -   540    1.00x      2.1x
      qtxwavelet 1 thread     890 -  1250 -  1299    0.43x      2.1x
      qtxwavelet 15           171 -   179 -   183    2.98x      2.1x
    waverecn
      PyWavelets              474 -   494 -   684    1.00x      2.0x
      qtxwavelet 1 thread     772 -  1470 -  1557    0.34x      2.0x
      qtxwavelet 15           187 -   213 -   265    2.32x      2.0x

An earlier run at a load of about 4 gave 78 ms (7.4x) and 83 ms (5.5x) for
the image on 15 threads, 499 and 551 ms on one; 185 and 168 ms (2.7x and
2.8x) for the volume. The image's lanes are 4096 long and 4096 of them
share each step; the volume's first axis has lanes 1 MiB apart, every
sample of a block's row on a page of its own, and three steps a level
instead of two, so on one thread it takes more than twice the image's
time for the same number of samples. Before the lanes went in blocks of
eight (each lane gathered alone, python/dwt_lanes.cpp's way), the same
calls took 146 and 137 ms for the image and 373 and 350 ms for the volume
on 15 threads: a sample a cache line, each line fetched once a lane.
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
