#pragma once

#include "basis_function.h"
#include "dump_options.h"

class QIODevice;

// index, value [, exact]: one row per sample, element 1 first.
void WriteBasisTable(QIODevice& out, const DumpOptions& options, const BasisFunction& basis);

// k, lowpass, highpass [, lowpass_exact, highpass_exact]: the 2N taps of
// the filters TWavelet1D builds for order N, k from 0.
void WriteFilterTable(QIODevice& out, const DumpOptions& options);
