#include "QTX_block_team.h"

#include <sched.h>

#include <QRunnable>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>

#include "QTX_exact_arithmetic.h"

namespace QTX {
namespace {

constexpr int kMaxPhases = 4;
// Helpers only compute; the stacks are kept small so that threads take
// little address space beside the scratch arrays.
constexpr unsigned kHelperStackBytes = 512 * 1024;
// Helpers a step asks for at most; more would only wait in the queue.
constexpr int kMaxPoolThreads = 255;

// Handing a task to a pool thread goes through Qt's own locks, which the
// thread sanitizer does not see (Qt is not built for it). Each hand-off is
// therefore also published here: the caller releases after it has written
// the task and its job, and the helper acquires before it reads either. A
// zero-initialised global is never written by plain code, so its first
// atomic read races with nothing.
std::atomic<unsigned> gHandOffs{0};

struct Job {
    BlockWork work;
    int phaseCount;
    int blockCount;
    unsigned optionalPhases;
    std::atomic<int> claimed[kMaxPhases] = {};
    std::atomic<int> finished[kMaxPhases] = {};
    std::atomic<bool> asked[kMaxPhases] = {};
};

// Until `finished` reaches `count`. The threads of a phase usually arrive
// within microseconds of each other, far less than waking a sleeping thread
// takes, so it spins a while before it sleeps.
void AwaitCount(std::atomic<int>& finished, int count) {
    constexpr int kSpins = 1000;  // some microseconds
    for (int spin = 0; spin < kSpins; ++spin) {
        if (finished.load(std::memory_order_acquire) >= count) return;
        __builtin_ia32_pause();
    }
    for (int done = finished.load(std::memory_order_acquire); done < count;
         done = finished.load(std::memory_order_acquire))
        finished.wait(done, std::memory_order_acquire);
}

// Takes blocks of each phase until none are left, then waits until the
// others have finished theirs.
void Participate(Job& job) {
    for (int phase = 0; phase < job.phaseCount; ++phase) {
        // Read after the phase before is finished by all, so every thread
        // decides alike.
        if ((job.optionalPhases >> phase & 1u) != 0 && phase > 0 &&
            !job.asked[phase].load(std::memory_order_relaxed))
            continue;
        for (;;) {
            const int block = job.claimed[phase].fetch_add(1, std::memory_order_relaxed);
            if (block >= job.blockCount) break;
            if (job.work.run(job.work.context, phase, block) && phase + 1 < kMaxPhases)
                job.asked[phase + 1].store(true, std::memory_order_relaxed);
            if (job.finished[phase].fetch_add(1, std::memory_order_acq_rel) + 1 == job.blockCount)
                job.finished[phase].notify_all();
        }
        // Every block is claimed now, by threads that are running it.
        AwaitCount(job.finished[phase], job.blockCount);
    }
}

class HelperTask : public QRunnable {
public:
    explicit HelperTask(std::shared_ptr<Job> job) : job_(std::move(job)) {}
    void run() override {
        gHandOffs.load(std::memory_order_acquire);
        const ExactArithmetic exact;
        Participate(*job_);
    }

private:
    // Shared, because a helper may start after the step has returned.
    std::shared_ptr<Job> job_;
};

// The engine's own pool, so that the application's global pool keeps its
// settings and its threads. It has a thread for every CPU the process may
// use but the caller's; a step's helpers beyond that wait in its queue and
// are taken up as soon as a thread is free, which is at once when the
// helpers of the step before are just on their way out. The pool never
// grows past that count, so no further threads (stacks, malloc arenas) claim
// address space later on.
QThreadPool& EnginePool() {
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setStackSize(kHelperStackBytes);
        return true;
    }();
    (void)configured;
    const int threads = std::max(UsableCpuCount() - 1, 1);
    if (pool.maxThreadCount() != threads) pool.setMaxThreadCount(threads);
    return pool;
}

}  // namespace

int UsableCpuCount() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    // More CPUs than a cpu_set_t holds.
    for (int cpus = 2 * CPU_SETSIZE; cpus <= (1 << 16); cpus *= 2) {
        cpu_set_t* big = CPU_ALLOC(cpus);
        if (big == nullptr) break;
        const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
        const bool ok = sched_getaffinity(0, bytes, big) == 0;
        const int count = ok ? CPU_COUNT_S(bytes, big) : 0;
        CPU_FREE(big);
        if (ok) return std::max(1, count);
    }
    return 1;
}

void RunBlockPhases(int threads, int phaseCount, int blockCount, unsigned optionalPhases,
                    BlockWork work) {
    if (phaseCount > kMaxPhases) throw std::invalid_argument("RunBlockPhases: too many phases");
    const int helpers = std::min({threads, blockCount, kMaxPoolThreads + 1}) - 1;
    if (helpers <= 0) {
        bool asked = true;
        for (int phase = 0; phase < phaseCount; ++phase) {
            const bool runs = (optionalPhases >> phase & 1u) == 0 || phase == 0 || asked;
            asked = false;
            if (!runs) continue;
            for (int block = 0; block < blockCount; ++block)
                asked |= work.run(work.context, phase, block);
        }
        return;
    }
    const auto job = std::make_shared<Job>();
    job->work = work;
    job->phaseCount = phaseCount;
    job->blockCount = blockCount;
    job->optionalPhases = optionalPhases;
    QThreadPool& pool = EnginePool();
    for (int i = 0; i < helpers; ++i) {
        // Fewer helpers than asked is no error: the blocks wait for whoever comes.
        HelperTask* task = nullptr;
        try {
            task = new HelperTask(job);
        } catch (const std::bad_alloc&) {
            break;
        }
        gHandOffs.fetch_add(1, std::memory_order_release);
        try {
            pool.start(task);
        } catch (const std::bad_alloc&) {
            break;  // whether the pool kept the task is unknown; it may leak
        }
    }
    Participate(*job);
}

}  // namespace QTX
