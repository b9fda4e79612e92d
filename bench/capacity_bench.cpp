#include "capacity_bench.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <latch>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "QTX_step_scratch.h"
#include "QTX_transform_step.h"
#include "QTX_wavelet.h"

namespace {

constexpr int kOrder = 10;

// The two kinds of work: a step that stays in the caches, and the whole
// transform of a buffer far larger than them.
struct WorkShape {
    int log2Length;
    int stepsPerBatch;  // steps, or whole transforms; even, so that the data ends where it started
    int batches;
    // Alone and together in turn this many times, each CPU's best kept: a
    // moment of interference in one round does not decide the figure.
    int rounds;
};
constexpr WorkShape kInCaches{12, 48, 20, 3};  // 64 KiB, in any CPU's L2; a few ms a batch
constexpr WorkShape kFromMemory{20, 2, 3, 2};  // 16 MiB and its scratch a CPU; 0.2 s a batch

const WorkShape& ShapeOf(CapacityWork work) {
    return work == CapacityWork::kInCaches ? kInCaches : kFromMemory;
}

using Clock = std::chrono::steady_clock;

struct Filters {
    std::vector<Extended> lowPass;
    std::vector<Extended> highPass;
};

Filters OrderFilters() {
    TWavelet1D wavelet;
    wavelet.SetOrder(kOrder);
    return {{wavelet.LowPass().begin(), wavelet.LowPass().end()},
            {wavelet.HighPass().begin(), wavelet.HighPass().end()}};
}

std::vector<int> AffinityCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

bool PinThisThread(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

// One thread's own work: its copy of the filters, its data and its scratch,
// all made on the CPU it was pinned to.
class CpuWork {
public:
    CpuWork(const Filters& filters, int seed, CapacityWork work)
        : filters_(filters), shape_(ShapeOf(work)), length_(1 << shape_.log2Length) {
        std::mt19937_64 rng(static_cast<std::mt19937_64::result_type>(seed));
        std::uniform_real_distribution<double> value(-1.0, 1.0);
        if (work == CapacityWork::kInCaches) {
            data_.resize(static_cast<std::size_t>(length_));
            for (Extended& x : data_) x = value(rng);
            return;
        }
        wavelet_ = std::make_unique<TWavelet1D>();
        wavelet_->SetSize(length_);
        wavelet_->SetOrder(kOrder);
        wavelet_->SetThreads(1);
        for (int i = 1; i <= length_; ++i) wavelet_->SetElement(i, value(rng));
    }

    void Pair() {
        Step(false);
        Step(true);
    }

    // Nanoseconds per sample of one batch.
    double TimedBatch() {
        const auto start = Clock::now();
        for (int step = 0; step < shape_.stepsPerBatch; step += 2) Pair();
        const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
        return elapsed.count() / (static_cast<double>(shape_.stepsPerBatch) * length_);
    }

    double BestOfBatches() {
        double best = std::numeric_limits<double>::infinity();
        for (int batch = 0; batch < shape_.batches; ++batch) best = std::min(best, TimedBatch());
        return best;
    }

private:
    void Step(bool inverse) {
        if (wavelet_ != nullptr) {
            wavelet_->TransformLevels(shape_.log2Length, inverse);
            return;
        }
        QTX::TransformStepFast(data_.data(), length_, filters_.lowPass, filters_.highPass, wseWrap,
                               inverse, QTX::StepSharing{1}, &scratch_);
    }

    Filters filters_;
    WorkShape shape_;
    int length_;
    std::vector<Extended> data_;
    QTX::StepScratch scratch_;
    std::unique_ptr<TWavelet1D> wavelet_;
};

// Each CPU alone, one after the other. Negative where pinning failed.
std::vector<double> AloneTimes(const std::vector<int>& cpus, const Filters& filters,
                               CapacityWork kind) {
    std::vector<double> times(cpus.size(), -1.0);
    for (std::size_t i = 0; i < cpus.size(); ++i) {
        std::thread([&, i] {
            if (!PinThisThread(cpus[i])) return;
            CpuWork work(filters, cpus[i], kind);
            work.TimedBatch();  // scratch faulted in, caches warm
            times[i] = work.BestOfBatches();
        }).join();
    }
    return times;
}

// All CPUs at once, started together. A thread that has done its batches
// keeps stepping, untimed, until the last one has done its own, so that
// every timed batch ran with all the CPUs busy.
std::vector<double> TogetherTimes(const std::vector<int>& cpus, const Filters& filters,
                                  CapacityWork kind) {
    const auto count = static_cast<std::ptrdiff_t>(cpus.size());
    std::vector<double> times(cpus.size(), -1.0);
    std::latch ready(count);
    std::atomic<std::ptrdiff_t> finished{0};
    std::vector<std::thread> threads;
    threads.reserve(cpus.size());
    for (std::size_t i = 0; i < cpus.size(); ++i) {
        threads.emplace_back([&, i] {
            const bool pinned = PinThisThread(cpus[i]);
            CpuWork work(filters, cpus[i], kind);
            work.TimedBatch();
            ready.arrive_and_wait();
            if (pinned) times[i] = work.BestOfBatches();
            finished.fetch_add(1);
            while (finished.load() < count) work.Pair();
        });
    }
    for (std::thread& thread : threads) thread.join();
    return times;
}

// The best of both, where both were measured.
void KeepBest(std::vector<double>& best, const std::vector<double>& times) {
    for (std::size_t i = 0; i < best.size(); ++i)
        if (times[i] > 0 && (best[i] < 0 || times[i] < best[i])) best[i] = times[i];
}

// CPU seconds of the whole machine so far, from /proc/stat, and of this
// process: what else ran while the CPUs were measured.
struct CpuSeconds {
    double machineBusy = -1;  // user, nice, system, irq, softirq
    double stolen = -1;       // taken by the hypervisor for other guests
    double ownBusy = 0;
};

CpuSeconds CpuSecondsNow() {
    CpuSeconds now;
    rusage own{};
    if (getrusage(RUSAGE_SELF, &own) == 0)
        now.ownBusy = static_cast<double>(own.ru_utime.tv_sec + own.ru_stime.tv_sec) +
                      static_cast<double>(own.ru_utime.tv_usec + own.ru_stime.tv_usec) * 1e-6;
    std::ifstream stat("/proc/stat");
    std::string label;
    unsigned long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0,
                       steal = 0;
    if (!(stat >> label >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal) ||
        label != "cpu")
        return now;
    const double tick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    now.machineBusy = static_cast<double>(user + nice + system + irq + softirq) * tick;
    now.stolen = static_cast<double>(steal) * tick;
    return now;
}

}  // namespace

double MachineCapacity::FastestAloneNs() const {
    double fastest = std::numeric_limits<double>::infinity();
    for (const CpuCapacity& cpu : cpus) fastest = std::min(fastest, cpu.aloneNs);
    return fastest;
}

double MachineCapacity::WorkOfFastest(bool together) const {
    const double fastest = FastestAloneNs();
    double work = 0;
    for (const CpuCapacity& cpu : cpus) work += fastest / (together ? cpu.togetherNs : cpu.aloneNs);
    return work;
}

double MachineCapacity::CombinedTogetherNs() const {
    double samplesPerNs = 0;
    for (const CpuCapacity& cpu : cpus) samplesPerNs += 1 / cpu.togetherNs;
    return samplesPerNs > 0 ? 1 / samplesPerNs : -1.0;
}

MachineCapacity MeasureMachineCapacity(CapacityWork work) {
    const auto start = Clock::now();
    const WorkShape& shape = ShapeOf(work);
    MachineCapacity capacity;
    capacity.work = work;
    capacity.log2Length = shape.log2Length;
    capacity.order = kOrder;
    capacity.stepsPerBatch = shape.stepsPerBatch;
    capacity.batches = shape.batches;
    capacity.rounds = shape.rounds;
    const CpuSeconds before = CpuSecondsNow();
    const std::vector<int> cpus = AffinityCpus();
    const Filters filters = OrderFilters();
    std::vector<double> alone(cpus.size(), -1.0);
    std::vector<double> together(cpus.size(), -1.0);
    for (int round = 0; round < shape.rounds; ++round) {
        KeepBest(alone, AloneTimes(cpus, filters, work));
        KeepBest(together, TogetherTimes(cpus, filters, work));
    }
    const bool allPinned =
        std::all_of(alone.begin(), alone.end(), [](double t) { return t > 0; }) &&
        std::all_of(together.begin(), together.end(), [](double t) { return t > 0; });
    if (allPinned)
        for (std::size_t i = 0; i < cpus.size(); ++i)
            capacity.cpus.push_back({cpus[i], alone[i], together[i]});
    capacity.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const CpuSeconds after = CpuSecondsNow();
    if (before.machineBusy >= 0 && after.machineBusy >= 0) {
        const double others =
            (after.machineBusy - before.machineBusy) - (after.ownBusy - before.ownBusy);
        capacity.othersBusyCpus = std::max(0.0, others) / capacity.seconds;
        capacity.stolenCpus = (after.stolen - before.stolen) / capacity.seconds;
    }
    return capacity;
}
