#include "QTX_block_team.h"

#include <sched.h>

#include <QRunnable>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "QTX_exact_arithmetic.h"

namespace QTX {
namespace {

constexpr int kMaxPhases = 4;
// Helpers only compute; the stacks are kept small so that threads take
// little address space beside the scratch arrays.
constexpr unsigned kHelperStackBytes = 512 * 1024;
// Helpers a step asks for at most, however many CPUs there are.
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
    std::atomic<int> seats{0};  // helpers it still takes
};

// Spins until done() or for `time` by the clock (a pause takes from 10 to
// over 100 cycles, depending on the processor); says whether done() came.
template <class Done>
bool SpinFor(std::chrono::microseconds time, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    for (unsigned spin = 1; !done(); ++spin) {
        if (spin % 64 == 0 && std::chrono::steady_clock::now() >= deadline) return false;
        __builtin_ia32_pause();
    }
    return true;
}

// Until `finished` reaches `count`. The threads of a phase usually arrive
// within a fraction of a millisecond of each other, and a sleeping thread
// takes longer than that to wake in a virtual machine, so it spins that
// long before it sleeps.
void AwaitCount(std::atomic<int>& finished, int count) {
    if (SpinFor(std::chrono::microseconds(250),
                [&] { return finished.load(std::memory_order_acquire) >= count; }))
        return;
    for (int done = finished.load(std::memory_order_acquire); done < count;
         done = finished.load(std::memory_order_acquire))
        finished.wait(done, std::memory_order_acquire);
}

// Takes blocks of each phase until none are left, then waits until the
// others have finished theirs; a helper does not wait at the end of the
// last phase, so it is free for the next step as soon as its blocks are.
void Participate(Job& job, bool isHelper) {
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
        if (isHelper && phase + 1 == job.phaseCount) break;
        AwaitCount(job.finished[phase], job.blockCount);
    }
}

// Helpers that have finished a step wait this long for the next one before
// they go back to the pool. The steps of a multi-level call follow each
// other within microseconds, or after the short steps the caller does alone
// in between, whereas handing a task to a sleeping pool thread and waking it
// takes far longer, for every helper of every step (the README's benchmark
// section has the figures).
constexpr auto kLinger = std::chrono::microseconds(1000);

// Where a step offers its job to the helpers still waiting from the steps
// before. `seats` of the job says how many helpers it still takes.
class Lobby {
public:
    void Offer(const std::shared_ptr<Job>& job) {
        {
            const std::lock_guard lock(mutex_);
            offer_ = job;
        }
        offers_.fetch_add(1, std::memory_order_seq_cst);
    }
    // Unless another step has offered its own since.
    void Withdraw(const Job* job) {
        const std::lock_guard lock(mutex_);
        if (offer_.get() == job) offer_.reset();
    }
    std::shared_ptr<Job> Offered() {
        const std::lock_guard lock(mutex_);
        return offer_;
    }
    // Changes with every offer, so that waiters need not take the lock to
    // see whether there is a new one.
    unsigned Offers() const { return offers_.load(std::memory_order_seq_cst); }

    std::atomic<int> waiting{0};  // helpers waiting for an offer

private:
    std::mutex mutex_;
    std::shared_ptr<Job> offer_;
    std::atomic<unsigned> offers_{0};
};
// Constant-initialised, so it is there before any pool thread and outlives
// them all: the pool is a function's static, made on first use.
Lobby gLobby;

// The next job with a free seat, or none once kLinger has passed.
std::shared_ptr<Job> AwaitOffer() {
    gLobby.waiting.fetch_add(1, std::memory_order_seq_cst);
    unsigned seen = gLobby.Offers() - 1;
    std::shared_ptr<Job> job;
    const auto seatOffered = [&] {
        const unsigned offers = gLobby.Offers();
        if (offers == seen) return false;
        seen = offers;
        job = gLobby.Offered();
        return job && job->seats.load(std::memory_order_relaxed) > 0;
    };
    if (SpinFor(kLinger, seatOffered)) {
        gLobby.waiting.fetch_sub(1, std::memory_order_relaxed);
        return job;
    }
    // Leaving, then looking once more: a step that did not see this helper
    // leave has counted its offer before, so the count read here has it.
    gLobby.waiting.fetch_sub(1, std::memory_order_seq_cst);
    return seatOffered() ? job : nullptr;
}

class HelperTask : public QRunnable {
public:
    explicit HelperTask(std::shared_ptr<Job> job) : job_(std::move(job)) {}
    void run() override {
        gHandOffs.load(std::memory_order_acquire);
        const ExactArithmetic exact;
        // A task that comes after its step's seats are taken has nothing to
        // wait for: it was queued behind busy threads.
        if (job_->seats.fetch_sub(1, std::memory_order_relaxed) <= 0) return;
        Participate(*job_, true);
        job_.reset();
        while (const std::shared_ptr<Job> job = AwaitOffer()) {
            // A seat taken after the step has ended finds every block done.
            if (job->seats.fetch_sub(1, std::memory_order_relaxed) > 0) Participate(*job, true);
        }
    }

private:
    // Shared, because a helper may start after the step has returned.
    std::shared_ptr<Job> job_;
};

// The engine's own pool, so that the application's global pool keeps its
// settings and its threads. It has a thread for every CPU the process may
// use but the caller's, and a step asks for no more helpers than that; those
// of several callers at once may wait in its queue, and are taken up as
// soon as a thread is free. The pool never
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
    QThreadPool& pool = EnginePool();
    // No more helpers than the pool has threads: a task beyond them would
    // only wait in the queue.
    const int helpers =
        std::min({threads, blockCount, std::min(pool.maxThreadCount(), kMaxPoolThreads) + 1}) - 1;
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
    job->seats.store(helpers, std::memory_order_relaxed);
    // Offered first to the helpers still waiting from the step before; only
    // the seats they cannot fill go to the pool.
    gLobby.Offer(job);
    const int waiting = gLobby.waiting.load(std::memory_order_seq_cst);
    for (int i = waiting; i < helpers; ++i) {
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
    Participate(*job, false);
    gLobby.Withdraw(job.get());
}

}  // namespace QTX
