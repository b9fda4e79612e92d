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
project's development, other helpers' jobs keeping a load average of 1.5 to
2.4 on it; release build, 9 repetitions, min - median - max in ms (the build
before these changes, run next in the same sitting, in brackets):

                     PyWavelets     qtxwavelet, 1 thread          qtxwavelet, 15 threads
    wavedec db4     35 -  36 -  37  100 - 101 - 172 (120-123-191)   13 -  15 -  19 (18-20-25)
    waverec db4     37 -  37 -  38  102 - 102 - 110 (125-127-287)   12 -  14 -  20 (18-19-26)
    wavedec db20   143 - 146 - 175  372 - 378 - 380 (384-399-545)   48 -  51 -  54 (48-52-62)
    waverec db20   114 - 117 - 120  381 - 392 - 504 (402-426-520)   48 -  54 -  60 (49-53-71)
    one lane of 10^7 samples, db4:
    wavedec         86 -  88 - 116  167 - 177 - 832 (261-263-306)   42 -  49 -  56 (260-264-287)
    waverec        121 - 123 - 150  182 - 190 - 740 (308-493-882)   50 -  52 -  56 (309-314-886)

One thread takes 2.8 times PyWavelets' time for db4 (medians; 3.0 to 3.2
before): x87 arithmetic on 80-bit values against SSE2 on doubles, and twice
the bytes. The copy of each step's input splits the values into double
pairs as it goes, and each worker keeps one scratch array for all its
steps. About 8 ms of a db4 wavedec are the first touch of fresh memory (the
result arrays), which PyWavelets pays too, for half the bytes. On 15
threads db4 runs at 2.5 to 2.7 times PyWavelets' speed here; the same calls
in a loop of their own take 10 to 13 ms (2.8 to 3.6 times), 2 to 3 ms less
than between the other contenders. A single long lane uses every CPU: a
crew of workers shares out each level (it ran on one thread before).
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
