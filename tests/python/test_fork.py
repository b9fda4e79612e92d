"""A child of os.fork computes the parent's bits, also when another thread of
the parent was inside a transform at the fork: the engine's threads, and
every lock one of them may have held, stay with the parent. Each child is
bounded in time; one that hangs is killed and fails the test."""

import os
import select
import signal
import threading

import numpy as np
import pytest

import qtxwavelet
from extended_bits import significant_bytes
from run_conditions import UNDER_ASAN

ROUNDS = 300
# A child takes milliseconds; a hang is waited for this long, and ends the rounds.
CHILD_SECONDS = 20
ORDER = 10
# One lane long enough that the engine shares its long steps over threads,
# and lanes enough that the module spreads them over lane workers of its own.
LANE = np.sin(np.arange(2**16, dtype=np.longdouble) / np.longdouble(7))
LANES = np.cos(np.arange(8 * 2**14, dtype=np.longdouble) / np.longdouble(5)).reshape(8, 2**14)
# What the parent's other thread keeps transforming, on all threads: the
# engine's team for the long lane, the module's lane workers for the others.
BUSY = (np.sin(np.arange(2**17, dtype=np.longdouble)), np.zeros((16, 2**14), np.longdouble))


def results():
    return (significant_bytes(qtxwavelet.forward(LANE, ORDER)),
            significant_bytes(qtxwavelet.inverse(LANES, ORDER)))


def child_status(expected):
    """Forks a child that computes results() and exits 0 if they are the
    expected bits; its exit status, or 'hung' once it was killed."""
    pid = os.fork()
    if pid == 0:
        try:
            os._exit(0 if results() == expected else 3)
        finally:
            os._exit(4)
    watch = os.pidfd_open(pid)
    try:
        ended, _, _ = select.select([watch], [], [], CHILD_SECONDS)
        if not ended:
            os.kill(pid, signal.SIGKILL)
        _, status = os.waitpid(pid, 0)
    finally:
        os.close(watch)
    return os.waitstatus_to_exitcode(status) if ended else "hung"


# The address sanitizer's allocator (GCC 12's) takes no lock across fork: a
# child may hang in malloc on a lock that another thread of the parent held,
# whatever the engine does. Under it (UNDER_ASAN), the test has nothing to say.


@pytest.mark.skipif(UNDER_ASAN, reason="the address sanitizer's allocator does not survive fork in a threaded process")
def test_children_forked_while_a_thread_transforms_end_with_the_same_bits():
    expected = results()
    stop = threading.Event()
    failures = []

    def transform_until_stopped():
        try:
            while not stop.is_set():
                for values in BUSY:
                    qtxwavelet.forward(values, ORDER, threads=0)
        except Exception as error:  # reported below, in the main thread
            failures.append(error)

    busy = threading.Thread(target=transform_until_stopped)
    busy.start()
    statuses = []
    try:
        while len(statuses) < ROUNDS and statuses.count(0) == len(statuses):
            statuses.append(child_status(expected))
    finally:
        stop.set()
        busy.join()
    assert failures == []
    assert statuses == [0] * ROUNDS, f"round {len(statuses)}: {statuses[-1]}"
