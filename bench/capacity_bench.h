#pragma once

// What the machine's CPUs can do, alone and all at once: the ceiling of the
// thread-scaling table's efficiency column. The CPUs of a shared virtual
// machine are not equally fast, and running all of them at once slows each
// one down, so n threads cannot do n times the work of the one thread the
// column compares them with.
//
// The work is the engine's one-thread step of 2^12 values at order 10,
// forward and inverse in turn, on private data that stays in the CPU's
// caches; or, to see what the memory shared by all CPUs takes away, its
// whole one-thread transform of 2^20 values there and back, far beyond
// the caches. Each CPU of the process's affinity mask runs it pinned,
// first alone, one CPU after the other, then all of them at once, each on
// its own data; the two in turn for a few rounds. A CPU's figure is its
// best batch of all rounds.

#include <string>
#include <vector>

// The word a --benchmark_filter has to match for the measurement to run.
inline constexpr char kCapacityFilterWord[] = "capacity";

enum class CapacityWork { kInCaches, kFromMemory };

struct CpuCapacity {
    int cpu = 0;
    double aloneNs = -1;     // ns per sample, best batch; negative: not measured
    double togetherNs = -1;  // the same with every CPU busy
};

struct MachineCapacity {
    CapacityWork work = CapacityWork::kInCaches;
    int log2Length = 0;
    int order = 0;
    int stepsPerBatch = 0;  // steps, or whole transforms there or back
    int batches = 0;        // a round's, for each CPU alone and together
    int rounds = 0;
    std::vector<CpuCapacity> cpus;  // empty if a thread could not be pinned
    double seconds = 0;             // the whole measurement's wall time
    // What else the machine did meanwhile, in CPUs kept busy on average
    // (negative: unknown): other processes, and the hypervisor's steal.
    double othersBusyCpus = -1;
    double stolenCpus = -1;

    double FastestAloneNs() const;
    // The sum over CPUs of fastest alone / that CPU's time: how many of the
    // fastest CPU running alone the CPUs are worth, with each CPU's time
    // alone or its time among all of them.
    double WorkOfFastest(bool together) const;
    // The CPUs' together, each on its own data: ns per sample of what one
    // step (or one whole transform, there or back) is to all of them.
    double CombinedTogetherNs() const;
};

// Takes a few seconds on 15 CPUs in the caches, about 15 from memory.
// Changes no thread's affinity but those of the threads it starts.
MachineCapacity MeasureMachineCapacity(CapacityWork work);
