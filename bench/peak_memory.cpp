// Peak resident memory of a full forward and inverse transform at the
// largest size, run in a fresh process so that nothing else the benchmarks
// did counts. Prints the peak (VmHWM) before and after the transforms, in
// bytes, and the buffer's own size.

#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "QTX_wavelet.h"

namespace {

long long VmHWMBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long long kib = 0;
            status >> kib;
            return kib * 1024;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

}  // namespace

int main() {
    constexpr int kLog2Size = 23;
    TWavelet1D w;
    w.SetSize(1 << kLog2Size);
    w.SetOrder(10);
    std::mt19937_64 rng(1);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int i = 1; i <= w.Size(); ++i) w.SetElement(i, value(rng));
    const long long before = VmHWMBytes();
    w.TransformLevels(kLog2Size, false);
    w.TransformLevels(kLog2Size, true);
    const long long after = VmHWMBytes();
    std::printf("buffer %lld\nbefore %lld\npeak %lld\n",
                static_cast<long long>(w.Size()) * static_cast<long long>(sizeof(Extended)), before,
                after);
    return before > 0 && after > 0 ? 0 : 1;
}
