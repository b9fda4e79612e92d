// Synthesises one Daubechies basis function with TWavelet1D, as the viewer
// does, and prints a checksum of its exact bits and a few of its samples.
//   print_basis [order [index]]     (defaults: order 4, index 7)
// The output is the same on every CPU the engine runs on.

#include <QTX_wavelet.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// An Extended value's slot holds the same bytes on every CPU: the 64-bit
// significand, then the sign and exponent (16 bits), both little-endian,
// then 6 bytes of padding that are not part of the value.
constexpr int kValueBytes = 10;

// FNV-1a over the bytes of each value.
std::uint64_t Checksum(std::span<const Extended> values) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const Extended value : values) {
        unsigned char bytes[sizeof(Extended)];
        std::memcpy(bytes, &value, sizeof bytes);
        for (int i = 0; i < kValueBytes; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3u;
    }
    return hash;
}

// The value's bits as sign-and-exponent:significand in hex, which unlike
// printf's %La reads the same whatever long double the CPU has.
void PrintBits(const Extended& value) {
    unsigned char bytes[sizeof(Extended)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i) significand = significand << 8 | bytes[i];
    const unsigned signExponent = bytes[9] << 8 | bytes[8];
    std::printf("%04x:%016llx", signExponent, static_cast<unsigned long long>(significand));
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

    // Extended is the engine's storage, and its arithmetic the engine's own;
    // outside the engine, compute in long double, which holds every Extended
    // value (on x86-64 it is Extended itself).
    long double energy = 0.0L;
    for (const Extended value : wavelet.Data()) {
        const long double sample = static_cast<long double>(value);
        energy += sample * sample;
    }

    std::printf("order %d, index %d, size %d\n", order, index, wavelet.Size());
    std::printf("checksum %016llx\n", static_cast<unsigned long long>(Checksum(wavelet.Data())));
    // A long double sum's last digits depend on the CPU's long double (64 or
    // 113 significant bits); 15 digits do not.
    std::printf("energy %.15Lg\n", energy);
    for (const int i : {1, 256, 512, 768, 1024}) {
        std::printf("sample %d %.17g ", i, wavelet.GetElement(i));
        PrintBits(wavelet.Data()[i - 1]);
        std::printf("\n");
    }
    return 0;
}
