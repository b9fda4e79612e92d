// The C++ side of the Python module's bit-for-bit tests: runs the viewer's
// sequence on a TWavelet1D for each case read from stdin, then a forward
// transform of the result, and prints both buffers as the 10 significant
// bytes of every Extended value in memory order, in hex.
//
//   stdin:  one case a line: order index size levels mode(0 wrap, 1 zeropad, 2 symmetric)
//   stdout: for each case two lines, "basis <hex>" and "forward <hex>"

#include <QTX_wavelet.h>

#include <cstdio>
#include <cstring>
#include <iostream>

#include "significant_bytes.h"
#include "viewer_sequence.h"

namespace {

void PrintBytes(const char* label, std::span<const Extended> values) {
    std::printf("%s ", label);
    PrintSignificantBytes(values);
    std::printf("\n");
}

}  // namespace

int main() {
    int order = 0, index = 0, size = 0, levels = 0, mode = 0;
    while (std::cin >> order >> index >> size >> levels >> mode) {
        TWavelet1D wavelet;
        wavelet.SetSize(size);
        wavelet.SetSignalExtMode(static_cast<TWLSigExtMode>(mode));
        SynthesiseAsTheViewerDoes(wavelet, order, index, levels);
        PrintBytes("basis", wavelet.Data());
        wavelet.TransformLevels(levels, false);
        PrintBytes("forward", wavelet.Data());
    }
    return 0;
}
