"""dask.array through qtxwavelet on a distributed cluster of two worker
processes on this machine (loopback only): chunks of rows transformed in
other processes come back with the bits of the local call."""

import dask.array as da
import distributed
import numpy as np
import pytest

import qtxwavelet
from extended_bits import first_difference

# tornado, under distributed, still sets its loop the old way
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")


@pytest.fixture(scope="module")
def client(tmp_path_factory):
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                       dashboard_address=None, local_directory=str(tmp_path_factory.mktemp("dask")))
    with distributed.Client(cluster) as client:
        yield client
    cluster.close()


def test_row_chunks_on_two_worker_processes_give_the_local_bits(client):
    signals = np.random.default_rng(11).standard_normal((12, 4096))
    rows = da.from_array(signals, chunks=(3, 4096))
    meta = np.empty((0, 0), dtype=np.longdouble)
    result = rows.map_blocks(qtxwavelet.forward, 10, dtype=np.longdouble, meta=meta).compute()
    assert result.dtype == np.longdouble and result.shape == signals.shape
    assert first_difference(result.ravel(), qtxwavelet.forward(signals, 10).ravel()) is None
    # the work really went to the two other processes
    assert len(client.run(lambda: 1)) == 2
    levels = rows.map_blocks(lambda block: np.concatenate(qtxwavelet.wavedec(block, "db4", level=5), axis=-1),
                             dtype=np.longdouble, meta=meta).compute()
    local = np.concatenate(qtxwavelet.wavedec(signals, "db4", level=5), axis=-1)
    assert first_difference(levels.ravel(), local.ravel()) is None
    # a Wavelet goes to the workers by pickle, whatever its family
    for wavelet in (qtxwavelet.Wavelet("sym8"), qtxwavelet.Wavelet("coif5")):
        levels = rows.map_blocks(lambda block, w: np.concatenate(qtxwavelet.wavedec(block, w, "smooth", 4), axis=-1),
                                 wavelet, dtype=np.longdouble, meta=meta).compute()
        local = np.concatenate(qtxwavelet.wavedec(signals, wavelet, "smooth", 4), axis=-1)
        assert first_difference(levels.ravel(), local.ravel()) is None, wavelet.name
