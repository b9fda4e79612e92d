// Fuzz entry for long stretches: one component named DWT1 of 2^12 to 2^18
// elements, filled in one go and transformed a few times, on the engine and
// on the reference model side by side. Any difference aborts with the case
// that led to it. Linked against engine it is fuzz_long_stretch, against
// engine_portable fuzz_portable_long_stretch.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "heap_balance.h"
#include "lockstep.h"
#include "long_stretch_input.h"

namespace {

[[noreturn]] void Report(const LongStretchCase& c, std::size_t calls, const std::string& diff) {
    std::fprintf(stderr, "%s and reference model differ\n", kEngineUnderTest);
    for (const Operation& op : c.setup) std::fprintf(stderr, "  DWT1.%s;\n", Describe(op).c_str());
    std::fprintf(stderr, "  // elements 1 ... %zu set; the ones not +0:\n", c.samples.size());
    int shown = 0;
    for (std::size_t i = 0; i < c.samples.size() && shown < 24; ++i) {
        if (c.samples[i] == 0.0 && !std::signbit(c.samples[i])) continue;
        std::fprintf(stderr, "  DWT1.SetElement(%zu, %a);\n", i + 1, c.samples[i]);
        ++shown;
    }
    if (shown == 24) std::fprintf(stderr, "  // ... and more\n");
    for (std::size_t i = 0; i < calls; ++i)
        std::fprintf(stderr, "  DWT1.%s;\n", Describe(c.calls[i]).c_str());
    std::fprintf(stderr, "%s", diff.c_str());
    std::abort();
}

void RunCase(const std::uint8_t* data, std::size_t size) {
    const LongStretchCase c = DecodeLongStretch(data, size);
    Lockstep lockstep;
    for (const Operation& op : c.setup) {
        const std::string diff = lockstep.Apply(op);
        if (!diff.empty()) Report(c, 0, diff);
    }
    if (const std::string diff = lockstep.Load(c.samples); !diff.empty()) Report(c, 0, diff);
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
        const std::string diff = lockstep.Apply(c.calls[i]);
        if (!diff.empty()) Report(c, i + 1, diff);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const HeapBalance balance;
    RunCase(data, size);
    balance.AwaitFrees();
    return 0;
}
