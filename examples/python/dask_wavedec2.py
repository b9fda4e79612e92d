#!/usr/bin/env python3
"""wavedec2 of every image of a stack, chunk by chunk on a Dask cluster.

The stack (images, rows, columns) is chunked along the images only, so each
chunk holds whole images; every chunk's wavedec2 runs in a worker process
and comes back packed into one array per image by pywt.coeffs_to_array
(which keeps numpy.longdouble). The packed stack unpacks with
pywt.array_to_coeffs and goes back through qtxwavelet.waverec2. Each chunk
has the bits of a local call on its images, whatever the worker or its
thread count. Usage (Debian's python3-dask and python3-distributed):

    PYTHONPATH=build/dev/python /usr/bin/python3 examples/python/dask_wavedec2.py
"""

import dask.array as da
import numpy as np
import pywt
from distributed import Client, LocalCluster

import qtxwavelet

WAVELET, MODE, LEVEL, AXES = "db4", "symmetric", 3, (-2, -1)


def packed_wavedec2(images):
    """The images' coefficients, [cA3, (cH3, cV3, cD3), ...], packed along the
    image axes into one array (images, rows', columns')."""
    coefficients = qtxwavelet.wavedec2(images, WAVELET, MODE, LEVEL, AXES, threads=1)
    return pywt.coeffs_to_array(coefficients, axes=AXES)[0]


def coefficient_slices(image_shape):
    """Where each band lies in a packed stack: worked out once on one image,
    every image of the stack taken along the first axis."""
    one_image = pywt.coeffs_to_array(qtxwavelet.wavedec2(np.zeros(image_shape), WAVELET, MODE, LEVEL), axes=AXES)[1]

    def every_image(where):
        if isinstance(where, dict):
            return {band: every_image(inside) for band, inside in where.items()}
        return (slice(None), *where)

    return [every_image(where) for where in one_image]


def wavedec2_on_cluster(stack, images_per_chunk):
    """The packed coefficients of every image of the (numpy or dask) stack."""
    images = da.asarray(stack).rechunk((images_per_chunk, -1, -1))
    packed_shape = packed_wavedec2(np.zeros((1, *images.shape[1:]))).shape[1:]
    return images.map_blocks(packed_wavedec2, dtype=np.longdouble, chunks=(images.chunks[0], *(
        (n,) for n in packed_shape)), meta=np.empty((0, 0, 0), np.longdouble))


def significant_bytes(values):
    """The 10 bytes of each 80-bit value; the other 6 of its 16 are padding,
    whatever was in memory."""
    return np.ascontiguousarray(values).view(np.uint8).reshape(-1, 16)[:, :10].tobytes()


def main():
    stack = np.random.default_rng(0).standard_normal((24, 300, 200))
    with LocalCluster(n_workers=2, threads_per_worker=2, dashboard_address=None) as cluster, Client(cluster):
        packed = wavedec2_on_cluster(stack, 4).compute()
    local = packed_wavedec2(stack)
    print(f"{stack.shape[0]} images of {stack.shape[1:]}: packed coefficients {packed.shape}, {packed.dtype}; "
          f"the same bits as one local call: {significant_bytes(packed) == significant_bytes(local)}")
    coefficients = pywt.array_to_coeffs(packed, coefficient_slices(stack.shape[1:]), output_format="wavedec2")
    back = qtxwavelet.waverec2(coefficients, WAVELET, MODE, AXES)
    print(f"waverec2 of them: largest error {float(np.max(np.abs(back - stack))):.1e}")


if __name__ == "__main__":
    main()
