// Synthesises one Daubechies basis function with TWavelet1D, as the viewer
// does, and prints a checksum of its exact bits and a few of its samples.
//   print_basis [order [index]]     (defaults: order 4, index 7)

#include <QTX_wavelet.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// FNV-1a over the 10 bytes that hold an x87 Extended value; the 6 bytes of
// padding after them are not part of the value.
std::uint64_t Checksum(std::span<const Extended> values) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const Extended value : values) {
        unsigned char bytes[sizeof(Extended)];
        std::memcpy(bytes, &value, sizeof bytes);
        for (int i = 0; i < 10; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3u;
    }
    return hash;
}

}  // namespace

int main(int argc, char** argv) {
    const int order = argc > 1 ? std::atoi(argv[1]) : 4;
    const int index = argc > 2 ? std::atoi(argv[2]) : 7;

    TWavelet1D wavelet;
    try {
        wavelet.SetSize(1024);
        wavelet.SetSignalExtMode(wseWrap);
        SynthesiseBasisFunction(wavelet, order, index, 10);
    } catch (const EQTXWaveletError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    Extended energy = 0.0L;
    for (const Extended value : wavelet.Data()) energy += value * value;

    std::printf("order %d, index %d, size %d\n", order, index, wavelet.Size());
    std::printf("checksum %016llx\n", static_cast<unsigned long long>(Checksum(wavelet.Data())));
    std::printf("energy %.21Lg\n", energy);
    for (const int i : {1, 256, 512, 768, 1024})
        std::printf("sample %d %.17g %La\n", i, wavelet.GetElement(i), wavelet.Data()[i - 1]);
    return 0;
}
