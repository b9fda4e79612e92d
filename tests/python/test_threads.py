"""Long transforms let other Python threads run, and calls from two threads on
one Wavelet1D are serialised. No clocks: with a switch interval far longer
than the test, a waiting thread can only get the GIL while a call has let go
of it."""

import sys
import threading

import numpy as np
import pytest

import qtxwavelet

BIG = 2**20
ATTEMPTS = 20


def runs_while(call):
    """True if another thread got the GIL during one of ATTEMPTS calls."""
    inside = threading.Event()
    seen_inside = []

    def other_thread():
        inside.wait()
        seen_inside.append(calling[0])

    calling = [False]
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1e6)
    try:
        watcher = threading.Thread(target=other_thread)
        watcher.start()
        for _ in range(ATTEMPTS):
            calling[0] = True
            inside.set()
            call()
            calling[0] = False
            if seen_inside:
                break
        watcher.join()
    finally:
        sys.setswitchinterval(interval)
    return seen_inside == [True]


@pytest.fixture(scope="module")
def signal():
    # longdouble, so that no numpy cast (which lets go of the GIL itself)
    # runs inside forward() and inverse()
    return np.sin(np.arange(BIG, dtype=np.longdouble) * np.longdouble(0.001))


def test_the_probe_sees_a_call_that_keeps_the_gil():
    assert not runs_while(lambda: sum(range(2_000_000)))


@pytest.mark.parametrize(
    "name", ["forward", "inverse", "wavedec", "waverec", "basis", "Wavelet1D.transform", "Wavelet1D.inverse_levels",
             "Wavelet1D.step"]
)
def test_long_transforms_release_the_gil(name, signal):
    wavelet = qtxwavelet.Wavelet1D(order=10, size=BIG)
    calls = {
        "forward": lambda: qtxwavelet.forward(signal, 10),
        "inverse": lambda: qtxwavelet.inverse(signal, 10),
        "wavedec": lambda: qtxwavelet.wavedec(signal, "db10", threads=1),
        "waverec": lambda: qtxwavelet.waverec([signal[: BIG // 2], signal[BIG // 2 :]], "db10"),
        "basis": lambda: qtxwavelet.basis(10, 5, size=BIG, levels=20),
        "Wavelet1D.transform": lambda: wavelet.transform(20),
        "Wavelet1D.inverse_levels": lambda: wavelet.inverse_levels(20),
        "Wavelet1D.step": lambda: wavelet.step(),
    }
    assert runs_while(calls[name])


def test_two_threads_on_one_object_are_serialised():
    sizes = [2**10, 2**11, 2**12, 2**13]
    wavelet = qtxwavelet.Wavelet1D(order=4, size=2**12)
    failures = []

    def reshape():
        try:
            for k in range(200):
                wavelet.size = sizes[k % 4]
                wavelet.order = 1 + k % 30
                wavelet.data[:] = 1.0
                wavelet.mode = ("wrap", "zeropad", "symmetric")[k % 3]
        except Exception as error:  # reported below, in the main thread
            failures.append(error)

    other = threading.Thread(target=reshape)
    other.start()
    for _ in range(200):
        wavelet.transform(20)
        wavelet.transform(20, inverse=True)
        assert len(wavelet.data) in sizes
    other.join()
    assert failures == []
    assert (wavelet.size, len(wavelet.data)) == (sizes[199 % 4], sizes[199 % 4])
