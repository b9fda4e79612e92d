#pragma once

#include "basis_function.h"
#include "dump_options.h"

class QIODevice;

// index, value [, exact]: one row per sample, element 1 first.
void WriteBasisTable(QIODevice& out, const DumpOptions& options, const BasisFunction& basis);

// k, lowpass, highpass [, lowpass_exact, highpass_exact]: the taps of the
// wavelet's filters (PyWavelets' rec_lo and rec_hi), k from 0. Daubechies'
// are the ones TWavelet1D builds for its order.
void WriteFilterTable(QIODevice& out, const DumpOptions& options);
