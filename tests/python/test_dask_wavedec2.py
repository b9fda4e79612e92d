"""The Dask example of the transforms over several axes: a stack of images
through wavedec2 on a distributed cluster of two worker processes on this
machine (loopback only), packed by pywt.coeffs_to_array, with the bits of
the local call, and back through waverec2."""

import os
import runpy
import types

import dask.array as da
import distributed
import numpy as np
import pytest
import pywt

import qtxwavelet
from extended_bits import first_difference

pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")

EXAMPLE = os.path.join(os.path.dirname(__file__), "..", "..", "examples", "python", "dask_wavedec2.py")


@pytest.fixture(scope="module")
def example():
    # The example's functions by name, as its own module (not run as __main__).
    return types.SimpleNamespace(**runpy.run_path(EXAMPLE, run_name="dask_wavedec2"))


@pytest.fixture(scope="module")
def client(tmp_path_factory):
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=2, processes=True, host="127.0.0.1",
                                       dashboard_address=None, local_directory=str(tmp_path_factory.mktemp("dask")))
    with distributed.Client(cluster) as client:
        yield client
    cluster.close()


def test_a_stack_of_images_on_two_worker_processes_gives_the_local_bits(example, client):
    # odd sizes, and a last chunk of 2 images
    stack = np.random.default_rng(3).standard_normal((10, 75, 61))
    packed = example.wavedec2_on_cluster(da.from_array(stack, chunks=(5, 75, 61)), 4).compute()
    assert len(client.run(lambda: 1)) == 2
    local = pywt.coeffs_to_array(qtxwavelet.wavedec2(stack, "db4", "symmetric", 3), axes=(-2, -1))[0]
    assert packed.dtype == np.longdouble and packed.shape == local.shape
    assert first_difference(packed.ravel(), local.ravel()) is None
    for image in (0, 9):
        alone = pywt.coeffs_to_array(qtxwavelet.wavedec2(stack[image], "db4", "symmetric", 3))[0]
        assert first_difference(packed[image].ravel(), alone.ravel()) is None
    coefficients = pywt.array_to_coeffs(packed, example.coefficient_slices(stack.shape[1:]), output_format="wavedec2")
    back = qtxwavelet.waverec2(coefficients, "db4", "symmetric")
    assert back.shape == (10, 76, 62)  # an odd length comes back one longer, as in PyWavelets
    assert float(np.max(np.abs(back[:, :75, :61] - stack))) < 1e-17 * float(np.max(np.abs(stack)))
