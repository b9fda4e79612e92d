"""Long transforms let other Python threads run, calls from two threads on
one Wavelet1D are serialised, and a script may end while a daemon thread is
inside a transform. No clocks: with a switch interval far longer than the
test, a waiting thread can only get the GIL while a call has let go of it."""

import subprocess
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


# A daemon thread inside a transform when the script ends: the interpreter
# ends such a thread as it asks for the GIL back. Each kind of call takes the
# GIL back in its own place: the lane transform, a component's transform,
# basis(), and a component's lock waited for by a second thread.
DAEMON_SCRIPT = """
import sys, threading
import numpy as np
import qtxwavelet

kind = sys.argv[1]
lanes = np.zeros((8, 2**16), np.longdouble)
shared = qtxwavelet.Wavelet1D(order=10, size=2**20)
call = {
    "lanes": lambda: qtxwavelet.forward(lanes, 10),
    "component": lambda: shared.transform(20),
    "basis": lambda: qtxwavelet.basis(10, 5, size=2**20, levels=20),
    "lock": lambda: shared.transform(20),
}[kind]
workers = 2 if kind == "lock" else 1
started = threading.Barrier(workers + 1)

def work():
    started.wait()
    while True:
        call()

for _ in range(workers):
    threading.Thread(target=work, daemon=True).start()
started.wait()
threading.Event().wait(0.02)
"""
EXIT_ROUNDS = 32


def test_the_script_ends_with_its_own_status_while_a_daemon_thread_transforms():
    kinds = ("lanes", "component", "basis", "lock")
    statuses = []
    for round_ in range(EXIT_ROUNDS):
        kind = kinds[round_ % len(kinds)]
        ended = subprocess.run([sys.executable, "-c", DAEMON_SCRIPT, kind], capture_output=True, text=True,
                               timeout=120)
        statuses.append((kind, ended.returncode, ended.stderr.strip()[-200:]))
    assert [s for s in statuses if s[1:] != (0, "")] == []
