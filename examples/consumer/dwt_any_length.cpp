// One analysis and one synthesis step over a signal of any length, in one
// of PyWavelets' modes, with the installed engine: the coefficient counts,
// the first coefficients and how closely the synthesis gives the signal back.
//   dwt_any_length [order [length [mode]]]     (defaults: 2, 10, symmetric)

#include <QTX_dwt_step.h>
#include <QTX_wavelet.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const int order = argc > 1 ? std::atoi(argv[1]) : 2;
    const int length = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::string name = argc > 3 ? argv[3] : "symmetric";
    const std::optional<TDWTMode> mode = QTX::MemberByName<TDWTMode>(name);
    if (!mode || length < 1) {
        std::fprintf(stderr, "a mode of PyWavelets' and a length of 1 or more expected\n");
        return 1;
    }
    TWavelet1D wavelet;  // for its filters only
    try {
        wavelet.SetOrder(order);
    } catch (const EQTXWaveletError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const int taps = 2 * order;

    // Extended is made from double and read back as long double on every CPU.
    std::vector<Extended> signal;
    for (int i = 0; i < length; ++i) signal.push_back(Extended(static_cast<double>(i % 5) - 2.0));
    const int count = QTX::DwtCoefficientCount(length, taps, *mode);
    std::vector<Extended> approximations(static_cast<std::size_t>(count));
    std::vector<Extended> details(approximations.size());
    std::vector<Extended> back(static_cast<std::size_t>(QTX::IdwtLength(count, taps, *mode)));
    try {
        QTX::DwtAnalysis(signal, wavelet.LowPass(), wavelet.HighPass(), *mode, approximations,
                         details);
        QTX::DwtSynthesis(approximations, details, wavelet.LowPass(), wavelet.HighPass(), *mode,
                          back);
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    long double error = 0.0L;
    for (int i = 0; i < length; ++i)
        error = std::max(error,
                         std::fabs(static_cast<long double>(back[static_cast<std::size_t>(i)]) -
                                   static_cast<long double>(signal[static_cast<std::size_t>(i)])));
    std::printf("db%d, %d samples, mode %s: %d coefficients of each kind, %zu samples back\n",
                order, length, name.c_str(), count, back.size());
    std::printf("first approximation %.17g, first detail %.17g\n",
                static_cast<double>(static_cast<long double>(approximations[0])),
                static_cast<double>(static_cast<long double>(details[0])));
    std::printf("largest error of the way back: %s\n",
                error < 1e-17L ? "below 1e-17" : "1e-17 or more");
    return error < 1e-17L ? 0 : 1;
}
