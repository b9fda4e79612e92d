// The C++ side of the bit-for-bit tests of PyWavelets' functions over the
// filter families: for each case read from stdin, the decomposition of some
// levels by QTX::DwtAnalysis with QTX::FamilyFilters, then its
// reconstruction by QTX::DwtSynthesis (an approximation one longer than its
// detail losing its last sample, as PyWavelets' waverec does), each printed
// as the 10 significant bytes of every Extended value in memory order, in
// hex, as the package would compute them if it called the engine directly.
//
//   stdin:  one case a line: family order mode levels <the signal, 20 hex digits a value>
//   stdout: for each case two lines, "wavedec <cA_n cD_n ... cD_1>" and "waverec <the signal back>"

#include <QTX_dwt_step.h>
#include <QTX_filter_families.h>
#include <QTX_wavelet_types.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "significant_bytes.h"

namespace {

using Samples = std::vector<Extended>;

Samples ParseBytes(const std::string& hex) {
    Samples values(hex.size() / (2 * kSignificantBytes), Extended{0});
    for (std::size_t v = 0; v < values.size(); ++v) {
        unsigned char bytes[sizeof(Extended)] = {};
        for (int i = 0; i < kSignificantBytes; ++i)
            bytes[i] = static_cast<unsigned char>(
                std::stoi(hex.substr((v * kSignificantBytes + i) * 2, 2), nullptr, 16));
        std::memcpy(&values[v], bytes, sizeof bytes);
    }
    return values;
}

void PrintBytes(const char* label, const std::vector<Samples>& parts) {
    std::printf("%s ", label);
    for (const Samples& part : parts) PrintSignificantBytes(part);
    std::printf("\n");
}

}  // namespace

int main() {
    std::string family, modeName, hex;
    int order = 0, levels = 0;
    while (std::cin >> family >> order >> modeName >> levels >> hex) {
        const QTX::TFilterPair filters = QTX::FamilyFilters(family, order);
        const int taps = static_cast<int>(filters.LowPass.size());
        const TDWTMode mode = *QTX::MemberByName<TDWTMode>(modeName);
        // [cA_n, cD_n, ..., cD_1]
        std::vector<Samples> coefficients(1, ParseBytes(hex));
        for (int k = 0; k < levels; ++k) {
            const Samples signal = coefficients[0];
            const int count = QTX::DwtCoefficientCount(static_cast<int>(signal.size()), taps, mode);
            Samples a(static_cast<std::size_t>(count)), d(a.size());
            QTX::DwtAnalysis(signal, filters.LowPass, filters.HighPass, mode, a, d);
            coefficients[0] = a;
            coefficients.insert(coefficients.begin() + 1, d);
        }
        PrintBytes("wavedec", coefficients);
        Samples a = coefficients[0];
        for (std::size_t i = 1; i < coefficients.size(); ++i) {
            const Samples& d = coefficients[i];
            if (a.size() == d.size() + 1) a.pop_back();
            Samples back(
                static_cast<std::size_t>(QTX::IdwtLength(static_cast<int>(d.size()), taps, mode)));
            QTX::DwtSynthesis(a, d, filters.LowPass, filters.HighPass, mode, back);
            a = back;
        }
        PrintBytes("waverec", {a});
    }
    return 0;
}
