#!/usr/bin/env python3
"""Times qtxwavelet's PyWavelets interface against PyWavelets itself.

wavedec (and waverec of its result) of 64 lanes of 10^5 samples along the
last axis, db4 and db20, mode 'symmetric', to dwt_max_level: qtxwavelet on
one thread and on all the CPUs the process may use, PyWavelets (in double
precision, on one thread, as it always runs). The contenders alternate
within each repetition, the order rotating, in one process; every figure is
min - median - max over the repetitions, since the speed of a shared machine
wanders. qtxwavelet's input is numpy.longdouble already, PyWavelets' float64,
so no widening is timed. Usage (after a build that made the module):

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_dwt.py [reps]

Figures of 2027-01-02, on the shared 15-CPU x86-64 virtual machine of the
project's development, with other helpers' fuzzers and tests keeping a load
average of 5 to 7 on it; release build, 7 repetitions, min - median - max
in ms (the build before the last changes, measured in turn beside it, in
brackets):

                      PyWavelets     qtxwavelet, 1 thread          qtxwavelet, 15 threads
    wavedec db4     33 -  34 -  50    98 -  99 - 104 (107-109-115)   11 -  14 -  20 (15-16-34)
    waverec db4     36 -  36 -  37    97 -  99 - 107 (111-113-170)   11 -  13 -  29 (14-20-24)
    wavedec db20   145 - 163 - 168   354 - 366 - 415 (361-378-438)   39 -  46 -  61 (45-47-54)
    waverec db20   110 - 112 - 119   354 - 383 - 549 (380-397-490)   41 -  48 -  57 (42-48-60)
    one lane of 10^7 samples, db4:
    wavedec         84 -  98 - 124   166 - 188 - 344 (249-255-288)   52 -  65 -  69 (247-253-369)
    waverec        124 - 128 - 149   196 - 353 - 994 (305-389-878)   53 -  58 -  75 (307-326-508)

One thread takes 2.7 to 2.9 times PyWavelets' time for db4 (medians; 3.2
and 3.1 before): x87 arithmetic on 80-bit values against SSE2 on doubles,
and twice the bytes. The copy of each step's input now splits the values
into double pairs as it goes, and each worker keeps one scratch array for
all its steps. About 8 ms of a db4 wavedec are the first touch of fresh
memory (the result arrays), which PyWavelets pays too, for half the bytes.
On 15 threads db4 runs at 2.4 to 2.9 times PyWavelets' speed on that loaded
machine; 3.1 and 3.3 times (11.1 ms) in its fastest repetitions. A single
long lane now uses every CPU: its crew of workers shares out each level (it
ran on one thread before).
"""

import gc
import os
import statistics
import sys
import time
import warnings

import numpy as np
import pywt

import qtxwavelet
from python_lanes import alternate  # the same rotation of the contenders

LANES = 64
LENGTH = 10**5
LONG_LANE = 10**7
MODE = "symmetric"
REPS = int(sys.argv[1]) if len(sys.argv) > 1 else 7


def timed(run):
    gc.collect()
    start = time.perf_counter()
    run()
    return time.perf_counter() - start


def spread(times):
    ms = sorted(1000 * t for t in times)
    return f"{ms[0]:7.1f} - {statistics.median(ms):7.1f} - {ms[-1]:7.1f} ms"


def main():
    cpus = len(os.sched_getaffinity(0))
    rng = np.random.default_rng(1)
    doubles = rng.standard_normal((LANES, LENGTH))
    extended = doubles.astype(np.longdouble)
    print(f"{LANES} lanes of {LENGTH} samples, mode {MODE!r}, {REPS} repetitions, {cpus} CPUs")
    warnings.simplefilter("ignore", UserWarning)
    for wavelet in ("db4", "db20"):
        theirs = pywt.wavedec(doubles, wavelet, MODE)
        ours = qtxwavelet.wavedec(extended, wavelet, MODE)
        contenders = {
            "wavedec PyWavelets": lambda: pywt.wavedec(doubles, wavelet, MODE),
            "wavedec qtxwavelet, 1 thread": lambda: qtxwavelet.wavedec(extended, wavelet, MODE, threads=1),
            f"wavedec qtxwavelet, {cpus} threads": lambda: qtxwavelet.wavedec(extended, wavelet, MODE),
            "waverec PyWavelets": lambda: pywt.waverec(theirs, wavelet, MODE),
            "waverec qtxwavelet, 1 thread": lambda: qtxwavelet.waverec(ours, wavelet, MODE, threads=1),
            f"waverec qtxwavelet, {cpus} threads": lambda: qtxwavelet.waverec(ours, wavelet, MODE),
        }
        report(f"{wavelet}, {len(ours) - 1} levels", alternate(contenders, REPS, measure=timed))
    # One long lane: its steps shared out over the threads.
    doubles = rng.standard_normal(LONG_LANE)
    extended = doubles.astype(np.longdouble)
    theirs = pywt.wavedec(doubles, "db4", MODE)
    ours = qtxwavelet.wavedec(extended, "db4", MODE)
    contenders = {
        "wavedec PyWavelets": lambda: pywt.wavedec(doubles, "db4", MODE),
        "wavedec qtxwavelet, 1 thread": lambda: qtxwavelet.wavedec(extended, "db4", MODE, threads=1),
        f"wavedec qtxwavelet, {cpus} threads": lambda: qtxwavelet.wavedec(extended, "db4", MODE),
        "waverec PyWavelets": lambda: pywt.waverec(theirs, "db4", MODE),
        "waverec qtxwavelet, 1 thread": lambda: qtxwavelet.waverec(ours, "db4", MODE, threads=1),
        f"waverec qtxwavelet, {cpus} threads": lambda: qtxwavelet.waverec(ours, "db4", MODE),
    }
    report(f"one lane of {LONG_LANE} samples, db4, {len(ours) - 1} levels",
           alternate(contenders, REPS, measure=timed))


def report(title, results):
    print(f"\n{title}")
    for name, times in results.items():
        kind = name.split()[0]
        base = statistics.median(results[f"{kind} PyWavelets"])
        ratio = base / statistics.median(times)
        print(f"  {name:34} {spread(times)}   {ratio:5.2f}x PyWavelets' speed (medians)")


if __name__ == "__main__":
    main()
