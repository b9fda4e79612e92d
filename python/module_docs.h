/*
 * Supplies Python help text as compile-time string constants, which the module definition hands to
 * pybind11 while it registers the error class and Wavelet1D. The strings enforce nothing
 * themselves: the rules they state are kept by the component and by WaveletBinding, so a change of
 * behaviour there has to be repeated here. Being inline, the constants can be included from
 * several sources without clashing definitions.
 */
#pragma once

// The docstrings of what qtxwavelet._core defines and the package takes as
// it is: the error class and the component's properties. The callables are
// documented where the package defines them, in Python.

namespace qtxpy::docs {

inline constexpr const char* kWaveletError = R"(An error raised by the wavelet component.

A subclass of ValueError; str(error) is the component's message, for example
'Component "DWT1": data length must be power of 2', or one of the package's
own, which give the rule and the value: 'order must be 1 to 30, got 31'.
)";

inline constexpr const char* kWavelet1D = R"(The wavelet transform component, TWavelet1D; qtxwavelet.Wavelet1D is the class to use.

A buffer of `size` extended-precision values, all zero at first, transformed
in place. `name` is the component's name, quoted in its error messages.

Element access with get() and set() is 1-based, as in the component: element
i is data[i-1]. Indices outside 1 ... size are no error: get() yields 0.0 and
set() does nothing.

Transforms release the GIL. Calls from several threads on one object are
serialised; writing through `data` from another thread while a transform
runs gives undefined values, as with any numpy array.
)";

// Order 2 means 4 taps. The upper bound also fixes kMaxRotation in the lane transform (30 - 1 = 29
// slots), so the two have to move together.
inline constexpr const char* kOrder = R"(Order N of the Daubechies filters, 1 ... 30 (2N taps).

Writing it rebuilds low_pass and high_pass and keeps the buffer. Anything
outside 1 ... 30 raises WaveletError and changes nothing.
)";

// The caveat about slices follows from numpy keeping the writeable flag per array: SetSize clears
// it on the arrays that Data() returned, which leaves slices made earlier as they were.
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

// For L = 8, position -1 reads element 7 under "wrap", 0.0 under "zeropad" and element 0 under
// "symmetric"; position -2 reads element 6, 0.0 and element 1.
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

inline constexpr const char* kData = R"(The buffer itself as a writable numpy.longdouble array, no copy.

Reads and writes go straight to the component's memory; a transform changes
what the view shows. A view stays valid, and keeps the component's memory
alive, for as long as it is referenced, also after the Wavelet1D object is
gone. See `size` for what writing the size does to views.
)";

// Each read makes a copy, so an array fetched before a change of order keeps the old taps.
inline constexpr const char* kLowPass = R"(The 2N scaling-filter values of the current order, read-only numpy.longdouble.)";

// For N = 2 the flip gives low_pass[3], -low_pass[2], low_pass[1], -low_pass[0].
inline constexpr const char* kHighPass = R"(The 2N wavelet-filter values, read-only numpy.longdouble.

The alternating flip of low_pass: high_pass[k] = (-1)**k * low_pass[2N-1-k].
)";

}  // namespace qtxpy::docs
