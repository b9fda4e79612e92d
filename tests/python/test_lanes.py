"""The module's transforms on whole arrays: forward() and inverse() undo each
other at every depth, and every lane along any axis of any array, on any
number of threads, gets the bits of a 1-D call on that lane alone."""

import os

import numpy as np
import pytest

import qtxwavelet
from extended_bits import first_difference
from run_conditions import UNDER_ASAN

PER = "periodization"


def component_inverse(c, order, levels, mode):
    """The inverse as component steps: stretch n/2**(levels-1) first, each
    through a Wavelet1D of its own length."""
    values = np.array(c, dtype=np.longdouble)
    n = len(values)
    for length in [n >> k for k in reversed(range(levels))]:
        component = qtxwavelet.Wavelet1D(order=order, size=length, mode=mode)
        component.data[:] = values[:length]
        component.step(inverse=True)
        values[:length] = component.data
    return values


@pytest.mark.parametrize("order", [1, 2, 7, 30])
def test_inverse_undoes_forward_at_every_depth(order):
    x = np.random.default_rng(order).standard_normal(256)
    for levels in range(1, 9):
        c = qtxwavelet.forward(x, order, levels=levels)
        back = qtxwavelet.inverse(c, order, levels=levels)
        assert float(np.max(np.abs(back - x))) < 1e-17, levels
        assert first_difference(back, component_inverse(c, order, levels, "wrap")) is None
    # the other modes run the same stretches, though they do not invert
    for mode in ("zeropad", "symmetric"):
        c = qtxwavelet.forward(x, order, levels=3, mode=mode)
        assert first_difference(qtxwavelet.inverse(c, order, levels=3, mode=mode),
                                component_inverse(c, order, 3, mode)) is None


def lanes_of(array, axis):
    moved = np.moveaxis(array, axis, -1)
    return moved.reshape(-1, moved.shape[-1])


CALLS = {
    "forward": lambda a, axis, t: qtxwavelet.forward(a, 6, levels=4, axis=axis, threads=t),
    "inverse": lambda a, axis, t: qtxwavelet.inverse(a, 6, axis=axis, threads=t),
    "forward symmetric": lambda a, axis, t: qtxwavelet.forward(a, 3, mode="symmetric", axis=axis, threads=t),
    "wavedec": lambda a, axis, t: np.concatenate(qtxwavelet.wavedec(a, "db6", PER, level=3, axis=axis, threads=t),
                                                 axis=axis),
    "waverec": lambda a, axis, t: qtxwavelet.waverec(
        np.split(a, [a.shape[axis] >> k for k in (3, 2, 1)], axis=axis), "db6", PER, axis=axis, threads=t),
    "dwt": lambda a, axis, t: np.concatenate(qtxwavelet.dwt(a, "db10", PER, axis=axis, threads=t), axis=axis),
    "idwt": lambda a, axis, t: qtxwavelet.idwt(*np.split(a, 2, axis=axis), "db10", PER, axis=axis, threads=t),
    # the other modes' steps, whose lengths differ from the lane's
    "wavedec smooth": lambda a, axis, t: np.concatenate(
        qtxwavelet.wavedec(a, "db6", "smooth", level=4, axis=axis, threads=t), axis=axis),
    "waverec symmetric": lambda a, axis, t: qtxwavelet.waverec(
        qtxwavelet.wavedec(a, "db3", level=3, axis=axis, threads=t), "db3", axis=axis, threads=t),
    "idwt antireflect": lambda a, axis, t: qtxwavelet.idwt(*np.split(a, 2, axis=axis), "db10", "antireflect",
                                                           axis=axis, threads=t),
    "pad reflect": lambda a, axis, t: qtxwavelet.pad(a, [(3, 7) if d == axis % a.ndim else (0, 0)
                                                         for d in range(a.ndim)], "reflect"),
}


@pytest.mark.parametrize("name", CALLS)
def test_every_lane_along_any_axis_has_the_bits_of_a_1d_call(name):
    call = CALLS[name]
    rng = np.random.default_rng(5)
    # enough work for three worker threads, each with lanes to take
    cube = rng.standard_normal((4, 1024, 5)).astype(np.longdouble) * np.longdouble(1) / np.longdouble(3)
    views = {
        "contiguous": (cube, 1),
        "transposed": (cube.transpose(2, 1, 0), 1),
        "reversed, strided": (cube[::-1, :, ::2], 1),
        "axis first": (np.ascontiguousarray(np.moveaxis(cube, 1, 0)), 0),
        "axis last, float64": (np.moveaxis(cube, 1, -1).astype(float), -1),
    }
    for what, (array, axis) in views.items():
        expected = np.stack([call(lane, -1, 1) for lane in lanes_of(np.asarray(array, np.longdouble), axis)])
        for threads in (1, 2, 3, 0):
            result = call(array, axis, threads)
            assert result.shape[:axis % array.ndim] == array.shape[:axis % array.ndim], what
            got = lanes_of(result, axis)
            assert got.shape == expected.shape, what
            assert first_difference(got.ravel(), expected.ravel()) is None, (what, threads)


def test_long_lanes_split_by_the_engine_keep_their_bits():
    x = np.random.default_rng(2).standard_normal((2, 2**17)).astype(np.longdouble)
    one = qtxwavelet.forward(x, 10, threads=1)
    for threads in (2, 3, 7, 0):
        assert first_difference(qtxwavelet.forward(x, 10, threads=threads), one) is None
        assert first_difference(qtxwavelet.inverse(one, 10, threads=threads), qtxwavelet.inverse(one, 10, threads=1)) is None


LONG_LANE_CASES = [("db4", "symmetric"), ("db2", "periodization"), ("db3", "antireflect"), ("db10", "smooth")]


@pytest.mark.filterwarnings("ignore:Level value")
@pytest.mark.parametrize("wavelet,mode", LONG_LANE_CASES)
def test_a_long_lane_shared_out_over_threads_keeps_its_bits(wavelet, mode):
    """Fewer lanes than threads, or a last round that would leave threads
    idle, are shared out step by step; the bits stay those of one thread, in
    one piece or strided (gathered and scattered in shares)."""
    rng = np.random.default_rng(8)
    long = rng.standard_normal(2 * 100_003 + 1).astype(np.longdouble)
    several = rng.standard_normal((5, 40_001)).astype(np.longdouble)
    arrays = {"one lane": (long[:100_003], -1), "one strided lane": (long[::2], -1),
              "five lanes, axis first": (several.T, 0)}
    for what, (x, axis) in arrays.items():
        coefficients = qtxwavelet.wavedec(x, wavelet, mode, axis=axis, threads=1)
        back = qtxwavelet.waverec(coefficients, wavelet, mode, axis=axis, threads=1)
        strided = [c[..., ::-1].copy()[..., ::-1] if axis == -1 else c for c in coefficients]
        for threads in (2, 3, 0):
            got = qtxwavelet.wavedec(x, wavelet, mode, axis=axis, threads=threads)
            for level, (a, b) in enumerate(zip(got, coefficients)):
                assert first_difference(a.ravel(), b.ravel()) is None, (what, threads, level)
            for parts in (coefficients, strided):
                assert first_difference(qtxwavelet.waverec(parts, wavelet, mode, axis=axis, threads=threads).ravel(),
                                        back.ravel()) is None, (what, threads)


# A worker that runs out of memory while the others share its lane's steps:
# the call raises MemoryError or gives the right bits, never hangs. The
# address space is capped in a child, from too little for the workers'
# buffers up to enough for all of them.
RUNS_OUT_OF_MEMORY = """
import resource, sys
import numpy as np
import qtxwavelet
from extended_bits import first_difference
x = np.random.default_rng(3).standard_normal((4, 600_001)).astype(np.longdouble)
coefficients = qtxwavelet.wavedec(x, "db4", level=5)
back = qtxwavelet.waverec(coefficients, "db4")
in_use = int(open("/proc/self/statm").read().split()[0]) * resource.getpagesize()
outcomes = set()
for extra in range(0, 400 << 20, 16 << 20):
    resource.setrlimit(resource.RLIMIT_AS, (in_use + extra, resource.RLIM_INFINITY))
    for call, expected in ((lambda: qtxwavelet.wavedec(x, "db4", level=5), coefficients),
                           (lambda: [qtxwavelet.waverec(coefficients, "db4")], [back])):
        try:
            got = call()
        except MemoryError:
            outcomes.add("MemoryError")
            continue
        assert all(first_difference(a, b) is None for a, b in zip(got, expected)), extra
        outcomes.add("bits")
    resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
print(sorted(outcomes))
"""


@pytest.mark.skipif(UNDER_ASAN, reason="the address sanitizer reserves more address space than any cap")
def test_a_worker_out_of_memory_stops_the_call_without_a_hang():
    import subprocess
    import sys
    here = os.path.dirname(os.path.abspath(__file__))
    child = subprocess.run([sys.executable, "-c", RUNS_OUT_OF_MEMORY], capture_output=True, text=True,
                           timeout=120, env={**os.environ, "PYTHONPATH": os.pathsep.join(
                               [here, os.environ.get("PYTHONPATH", "")])})
    assert child.returncode == 0, child.stderr
    assert child.stdout.split("\n")[-2] == "['MemoryError', 'bits']"


def test_results_own_their_memory_and_resize_as_numpys_do():
    """Result arrays of 2 MiB or more are mappings of their own on a 2 MiB
    boundary, smaller ones malloc's; either kind resizes into the other with
    its values, and pickles."""
    import pickle
    x = np.random.default_rng(4).standard_normal((8, 40_000)).astype(np.longdouble)
    coefficients = qtxwavelet.wavedec(x, "db2", PER, level=2)
    small, big = coefficients[1], coefficients[2]
    assert small.nbytes < 2**21 <= big.nbytes
    assert all(a.flags.owndata and a.base is None for a in coefficients)
    assert big.ctypes.data % 2**21 == 0
    for array, size in ((small, 3 * big.size), (big, small.size // 2), (big, 2 * big.size)):
        before = array.ravel().copy()
        array.resize(size, refcheck=False)
        kept = min(size, before.size)
        assert first_difference(array[:kept], before[:kept]) is None, size
        assert not array[kept:].any(), size
        assert first_difference(pickle.loads(pickle.dumps(array)), array) is None


def test_arrays_without_lanes_and_lanes_of_one():
    assert qtxwavelet.forward(np.zeros((0, 8)), 2).shape == (0, 8)
    x = np.arange(5.0).reshape(5, 1)
    assert first_difference(qtxwavelet.forward(x, 3, axis=1).ravel(), np.arange(5.0)) is None
    assert [a.shape for a in qtxwavelet.wavedec(np.ones((2, 1)), "db2")] == [(2, 1)]
    assert [a.shape for a in qtxwavelet.wavedec(np.ones((0, 5)), "db2", level=2)] == [(0, 3), (0, 3), (0, 4)]


def test_inputs_are_never_changed():
    x = np.arange(2048.0).reshape(2, 1024)
    x.flags.writeable = False
    before = x.copy()
    for call in CALLS.values():
        call(x, -1, 0)
    qtxwavelet.forward(x, 4)
    assert (x == before).all()


def test_the_components_kept_between_calls_stay_within_their_bound():
    from qtxwavelet import _core

    x = np.zeros((3, 2**20), dtype=np.longdouble)
    qtxwavelet.forward(x, 2, levels=1)
    assert 0 < _core.shelved_bytes() <= _core.SHELF_BYTES
    qtxwavelet.forward(np.zeros(2**23, dtype=np.longdouble), 1, levels=1)  # 256 MiB of buffer and scratch
    assert _core.shelved_bytes() <= _core.SHELF_BYTES
    # a kept component carries nothing over into the next call
    y = np.random.default_rng(4).standard_normal((3, 2**20))
    for order, mode in ((30, "symmetric"), (3, "zeropad"), (3, "wrap")):
        expected = qtxwavelet.Wavelet1D(order=order, size=2**20, mode=mode)
        expected.data[:] = y[1]
        expected.transform(2)
        got = qtxwavelet.forward(y, order, levels=2, mode=mode, threads=3)[1]
        assert first_difference(got, expected.data) is None, (order, mode)
