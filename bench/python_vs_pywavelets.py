#!/usr/bin/env python3
"""Times qtxwavelet's forward + inverse against PyWavelets' wavedec + waverec.

Both run a periodized Daubechies transform of the same random signal to
full depth and back, in one process (PyWavelets stops at its own deepest
level, 15 for db10 at 2^20; the five levels more that qtxwavelet runs are
2^5 samples and shorter), and the medians of several runs are
printed side by side. PyWavelets computes in double, qtxwavelet in 80-bit
extended precision. Usage (after a build that made the module):

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_vs_pywavelets.py
"""

import statistics
import sys
import time

import numpy as np
import pywt
import qtxwavelet

LOG2_SIZE = 20
ORDER = 10
RUNS = 7


def median_seconds(run):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    size = 1 << LOG2_SIZE
    signal = np.random.default_rng(20240601).uniform(-1.0, 1.0, size)
    wavelet = f"db{ORDER}"
    depth = pywt.dwt_max_level(size, pywt.Wavelet(wavelet).dec_len)

    def functions():
        coefficients = qtxwavelet.forward(signal, ORDER)
        qtxwavelet.inverse(coefficients, ORDER)

    def component(threads):
        def run():
            w = qtxwavelet.Wavelet1D(order=ORDER, size=size)
            w.threads = threads
            w.data[:] = signal
            w.transform(LOG2_SIZE)
            w.inverse_levels(LOG2_SIZE)
        return run

    def theirs():
        coefficients = pywt.wavedec(signal, wavelet, mode="periodization", level=depth)
        pywt.waverec(coefficients, wavelet, mode="periodization")

    rows = [
        ("pywt.wavedec + waverec (double)", median_seconds(theirs)),
        ("qtxwavelet.forward + inverse (all threads)", median_seconds(functions)),
        ("Wavelet1D.transform + inverse_levels, 1 thread", median_seconds(component(1))),
    ]
    print(f"2^{LOG2_SIZE} samples, order {ORDER} (db{ORDER}), full depth both ways; "
          f"median of {RUNS} runs")
    reference = rows[0][1]
    for label, seconds in rows:
        print(f"  {label:<42} {seconds * 1e3:9.1f} ms  {seconds / reference:6.2f} x pywt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
