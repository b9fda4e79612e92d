#pragma once

// The docstrings of what qtxwavelet._core defines and the package takes as
// it is: the error class. Everything else is documented where the package
// defines it, in Python.

namespace qtxpy::docs {

inline constexpr const char* kWaveletError = R"(An error raised by the wavelet component.

A subclass of ValueError; str(error) is the component's message, for example
'Component "DWT1": data length must be power of 2', or one of the package's
own, which give the rule and the value: 'order must be 1 to 30, got 31'.
)";

inline constexpr const char* kWavelet1D = R"(The component behind qtxwavelet.Wavelet1D.

qtxwavelet.Wavelet1D is the class to use: it checks the arguments and
documents every member.
)";

}  // namespace qtxpy::docs
