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

Figures of 2027-01-02, third sitting, on the shared 15-CPU x86-64 virtual
machine of the project's development, load average 1 to 2; release build, 9
repetitions; one of three runs alternating with the build before, min -
median - max in ms (docs/benchmarks.md has the medians of all the runs and
of the build before):

                     PyWavelets     qtxwavelet, 1 thread   qtxwavelet, 15 threads
    wavedec db4     35 -  36 -  36    87 -  87 - 139          10 -  11 -  18
    waverec db4     36 -  37 -  43    88 -  89 - 116          10 -  11 -  20
    wavedec db20   141 - 145 - 183   350 - 355 - 448          36 -  41 -  48
    waverec db20   116 - 119 - 134   353 - 356 - 417          37 -  39 -  50
    one lane of 10^7 samples, db4:
    wavedec         87 -  88 -  90   148 - 152 - 1042         19 -  21 -  89
    waverec        125 - 128 - 156   154 - 177 - 932          19 -  21 -  45

db4 in the three runs: on all CPUs wavedec at 3.1 to 3.4 times PyWavelets'
speed and waverec at 3.1 to 3.6 (medians; the build before 2.4 and 2.8); on
one thread 2.4 times PyWavelets' time: x87 arithmetic on 80-bit values
against SSE2 on doubles, and twice the bytes. Earlier sittings the same
day, before the last change (the result arrays' memory), at loads of 0.5 to
8, read 2.2 to 3.4 for wavedec and 3.2 to 4.3 for waverec: the guest's speed
wanders with its host's load.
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
