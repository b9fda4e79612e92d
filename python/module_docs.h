#pragma once

// The docstrings of qtxwavelet, kept apart from the binding code. The type
// stub qtxwavelet.pyi repeats the signatures (tests/python/test_type_stub.py
// checks that the two agree).

namespace qtxpy::docs {

inline constexpr const char* kModule = R"(Daubechies wavelet transforms in 80-bit extended precision.

The engine of basisview (TWavelet1D) as a Python module. Its buffer and its
filters are x87 extended-precision values, and on x86-64 Linux that is exactly
numpy.longdouble: arrays move between numpy and the engine without any
conversion, and every result is the component's own, bit for bit.

Orders 1 ... 30 of the orthonormal Daubechies family; lengths are powers of
two from 1 to 2**23. Signal extension modes: "wrap" (periodic), "zeropad" and
"symmetric". Coefficient layout after a full forward transform: the coarsest
approximation first, then the details from the coarsest level to the finest,
the same order as pywt.wavedec.

Errors that the component raises come as WaveletError with its message.
)";

inline constexpr const char* kWaveletError = R"(An error raised by the wavelet component.

A subclass of ValueError; str(error) is the component's message, for example
'Component "forward": data length must be power of 2'.
)";

inline constexpr const char* kWavelet1D = R"(The wavelet transform component, TWavelet1D.

Wavelet1D(order=2, size=256, mode="wrap", name="")

A buffer of `size` extended-precision values, all zero at first, transformed
in place. `name` is the component's name, quoted in its error messages.

Element access with get() and set() is 1-based, as in the component: element
i is data[i-1]. Indices outside 1 ... size are no error: get() yields 0.0 and
set() does nothing.

Transforms release the GIL. Calls from several threads on one object are
serialised; writing through `data` from another thread while a transform
runs gives undefined values, as with any numpy array.
)";

inline constexpr const char* kOrder = R"(Order N of the Daubechies filters, 1 ... 30 (2N taps).

Writing it rebuilds low_pass and high_pass and keeps the buffer. Anything
outside 1 ... 30 raises WaveletError and changes nothing.
)";

inline constexpr const char* kSize = R"(Number of values in the buffer: a power of two from 1 to 2**23.

Writing it always clears the buffer; anything else raises WaveletError and
changes nothing.

What becomes of views taken from `data` before: writing the size the buffer
already has clears it in place, and the views stay views of it. Writing a new
size gives the object a new buffer; the old views keep the old values, are
no longer connected to this object, and become read-only, so a write meant
for the new buffer raises instead of going astray. Arrays sliced from such a
view before still accept writes, which reach only the old memory. Take
`data` again after writing `size`.
)";

inline constexpr const char* kMode = R"(Signal extension mode, "wrap", "zeropad" or "symmetric".

How taps that fall before the start of a stretch of L values are treated:
  "wrap"       ... 6 7 | 0 1 2 3 4 5 6 7   (periodic)
  "zeropad"    ... 0 0 | 0 1 2 3 4 5 6 7
  "symmetric"  ... 1 0 | 0 1 2 3 4 5 6 7
Only "wrap" makes the transform orthogonal, so that inverse undoes forward.
)";

inline constexpr const char* kFamily = R"(Wavelet family; its one value is "daubechies".)";

inline constexpr const char* kThreads = R"(How many threads a step may compute on.

0 (the default): as many as the process may use (its CPU affinity); 1: the
calling thread only; n: at most n. The results are the same bits whatever
the count; short stretches stay on the calling thread. A negative count
raises WaveletError and changes nothing. The module's functions use 0.
)";

inline constexpr const char* kName = R"(The component's name, quoted in its error messages.)";

inline constexpr const char* kZero = R"(Sets every value of the buffer to +0.0.)";

inline constexpr const char* kGet = R"(Element i (1-based) rounded to the nearest float; 0.0 outside 1 ... size.
A value beyond the float range reads as an infinity of its sign. Read
`data` for the exact extended-precision value.
)";

inline constexpr const char* kSet = R"(Element i (1-based) := x, widened exactly; nothing happens outside 1 ... size.
Write `data` to store values that need more than a float.
)";

inline constexpr const char* kStep = R"(One analysis step (or synthesis step) over the whole buffer. A forward step
over L values leaves the L/2 approximations first and the L/2 details after
them; an inverse step reads that layout and writes L samples over it.
)";

inline constexpr const char* kTransform = R"(Runs min(max(levels, 1), log2(size)) steps. Forward steps run over size,
size/2, ...; inverse steps always start with the first 2 values and double,
so the inverse undoes a forward transform only when that was complete.
)";

inline constexpr const char* kInverse = R"(The same as transform(levels, inverse=True).
)";

inline constexpr const char* kData = R"(The buffer itself as a writable numpy.longdouble array, no copy.

Reads and writes go straight to the component's memory; a transform changes
what the view shows. A view stays valid, and keeps the component's memory
alive, for as long as it is referenced, also after the Wavelet1D object is
gone. See `size` for what writing the size does to views.
)";

inline constexpr const char* kLowPass = R"(The 2N scaling-filter values of the current order, read-only numpy.longdouble.)";

inline constexpr const char* kHighPass = R"(The 2N wavelet-filter values, read-only numpy.longdouble.

The alternating flip of low_pass: high_pass[k] = (-1)**k * low_pass[2N-1-k].
)";

inline constexpr const char* kFilters = R"(The Daubechies scaling filter of the order (each value the exact coefficient
correctly rounded to extended precision) and its wavelet filter, as read-only
numpy.longdouble arrays of 2*order values. WaveletError outside 1 ... 30.
)";

inline constexpr const char* kBasis = R"(One function of the orthonormal basis, as the viewer draws it: a buffer of
`size` zeros, coefficient `index` (1-based) := 1, then `levels` inverse
levels. Index 1 is the coarsest scaling function, 2 the coarsest wavelet,
and each further index a wavelet of a finer level at its own position.

ValueError for an index outside 1 ... size or levels below 1; WaveletError
for an order outside 1 ... 30 or a size that is no power of two up to 2**23.
More levels than log2(size) run log2(size) of them.
)";

inline constexpr const char* kForward = R"(The forward (analysis) transform of x: `levels` steps, all log2(len(x)) of
them for None. x is any one-dimensional array-like of integers or floats;
it is widened exactly to numpy.longdouble (float64 and int64 included) and
never changed. The result is a new array in the component's layout: the
coarsest approximations first, then the details from coarse to fine.

TypeError for complex or non-numeric values, ValueError for arrays that are
not one-dimensional or levels below 1; WaveletError for a length that is no
power of two up to 2**23 (0 and 3 included) or an order outside 1 ... 30.
More levels than log2(len(x)) run log2(len(x)) of them. NaN and infinities
are carried like any value: each spreads to every output its taps reach.
)";

inline constexpr const char* kInverseFunction = R"(The inverse (synthesis) transform of the coefficients c, the counterpart of
forward(): inverse(forward(x, n), n) gives x back to within rounding in mode
"wrap". Steps run over the first 2, 4, ..., 2**levels values, so with fewer
than log2(len(c)) levels only the start of c is synthesised. Arguments and
errors as for forward().
)";

}  // namespace qtxpy::docs
