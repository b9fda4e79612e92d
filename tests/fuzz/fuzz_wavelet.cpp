// Fuzz entry: decodes the input into calls on one component named DWT1 and
// runs them on the engine and on the reference model side by side. Any
// difference aborts with the calls made so far, ready to paste into a test.
// The calls spend a budget of work (WorkBudget): one that would cost more
// than is left runs fewer levels, or not at all.
// Linked against engine it is fuzz_wavelet, against engine_portable
// fuzz_portable_transform.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "heap_balance.h"
#include "lockstep.h"
#include "operations.h"

namespace {

void RunCalls(const std::uint8_t* data, std::size_t size) {
    Lockstep lockstep;
    OperationDecoder decoder(data, size);
    WorkBudget budget(OperationDecoder::kWorkBudget);
    std::vector<std::string> calls;
    while (!decoder.Done()) {
        Operation op = decoder.Next(lockstep.Size());
        if (!budget.Spend(op, lockstep.Size(), lockstep.Taps(), lockstep.Threads())) continue;
        calls.push_back(Describe(op));
        const std::string diff = lockstep.Apply(op);
        if (diff.empty()) continue;
        std::fprintf(stderr, "%s and reference model differ after call %zu\n", kEngineUnderTest,
                     calls.size());
        for (const std::string& call : calls) std::fprintf(stderr, "  DWT1.%s;\n", call.c_str());
        std::fprintf(stderr, "%s", diff.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const HeapBalance balance;
    RunCalls(data, size);
    balance.AwaitFrees();
    return 0;
}
