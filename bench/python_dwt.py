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

Figures of 2027-01-02, second sitting, on the shared 15-CPU x86-64 virtual
machine of the project's development, other helpers' builds keeping a load
average of 6 to 9 on it; release build, 9 repetitions, min - median - max in
ms (the build before these changes, run next in the same sitting, in
brackets):

                     PyWavelets     qtxwavelet, 1 thread          qtxwavelet, 15 threads
    wavedec db4     35 -  36 -  36  100 - 102 - 118 ( 93- 99-150)   12 -  15 -  22 (13-15-26)
    waverec db4     38 -  39 -  80  103 - 104 - 133 ( 97-100-104)   12 -  12 -  19 (11-14-18)
    wavedec db20   133 - 156 - 165  344 - 358 - 483 (343-357-449)   35 -  40 -  51 (37-46-49)
    waverec db20   104 - 113 - 180  355 - 365 - 480 (344-365-477)   36 -  39 -  45 (39-44-53)
    one lane of 10^7 samples, db4:
    wavedec         87 -  89 - 136  163 - 168 - 677 (163-171-906)   35 -  36 - 102 (36-38-40)
    waverec        125 - 131 - 152  182 - 230 - 577 (180-273-987)   41 -  46 -  94 (43-45-55)

One thread takes 2.8 times PyWavelets' time for db4 (medians): x87
arithmetic on 80-bit values against SSE2 on doubles, and twice the bytes.
On 15 threads the lanes now run on the engine's warm pool threads instead
of threads started for each call; at this load the two builds read alike
within the noise (db4: 2.2 to 3.2 times PyWavelets' speed, both). At a load
of 3 to 4, a db4-only run of the same contenders gave medians of 10.7 to
13.1 ms against 11.7 to 12.1 (wavedec) and 9.7 to 10.8 against 10.9 to 11.3
(waverec), three sittings alternating: wavedec at 2.6 to 3.0 times
PyWavelets' speed (2.7 to 2.8 before), waverec at 3.3 to 3.7 (3.2 to 3.3).
The last round of 64 lanes on 15 workers, 4 lanes with 11 workers idle,
still costs about a seventh of the call (docs/benchmarks.md).

On a quiet machine (load 0.2, 2027-01-02, 9 repetitions, medians) the
all-CPU figures were no better: db4 wavedec 18.0 ms (15.3 to 30.6) against
PyWavelets' 38.2, 2.1 times its speed, waverec 14.2 against 42.8, 3.0
times; one thread 110.2 and 112.6 ms, 2.9 and 2.6 times its time. Idle
virtual CPUs wake slowly, and a quiet machine has more of them.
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
