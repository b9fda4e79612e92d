#include "QTX_block_team.h"

#include <pthread.h>
#include <sched.h>

#include <QRunnable>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "QTX_cpu_relax.h"
#include "QTX_exact_arithmetic.h"
#include "QTX_team_hooks.h"

namespace QTX {
namespace {

// Helpers only compute; the stacks are kept small so that threads take
// little address space beside the scratch arrays.
constexpr unsigned kHelperStackBytes = 512 * 1024;
// Helpers a call asks for at most, however many CPUs there are.
constexpr int kMaxPoolThreads = 255;

// Handing a task to a pool thread goes through Qt's own locks, which the
// thread sanitizer does not see (Qt is not built for it). Each hand-off is
// therefore also published here: the caller releases after it has written
// the task and its job, and the helper acquires before it reads either. A
// zero-initialised global is never written by plain code, so its first
// atomic read races with nothing.
std::atomic<unsigned> gHandOffs{0};

std::atomic<bool (*)()> gHelperJoins{nullptr};
std::atomic<void (*)()> gLobbyHeld{nullptr};
std::atomic<bool> gCollectTimes{false};

struct SharedTimes {
    std::atomic<long long> computeNs{0}, spinNs{0}, sleepNs{0}, blocks{0}, sleeps{0}, joins{0},
        joinDelayNs{0};
    void Add(const TeamTimes& t) {
        computeNs.fetch_add(t.computeNs, std::memory_order_relaxed);
        spinNs.fetch_add(t.spinNs, std::memory_order_relaxed);
        sleepNs.fetch_add(t.sleepNs, std::memory_order_relaxed);
        blocks.fetch_add(t.blocks, std::memory_order_relaxed);
        sleeps.fetch_add(t.sleeps, std::memory_order_relaxed);
        joins.fetch_add(t.joins, std::memory_order_relaxed);
        joinDelayNs.fetch_add(t.joinDelayNs, std::memory_order_relaxed);
    }
    TeamTimes Take() {
        return {computeNs.exchange(0),  spinNs.exchange(0), sleepNs.exchange(0),
                blocks.exchange(0),     sleeps.exchange(0), joins.exchange(0),
                joinDelayNs.exchange(0)};
    }
};
SharedTimes gCallerTimes;
SharedTimes gHelperTimes;

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
std::atomic<void (*)(bool)> gBlockStarts{nullptr};

// The positions of one phase that one home still holds: those from
// `front` on, before `back`, in one word, so that the owner taking from
// the front and others from the back never take the same block. A cache
// line each: the owner touches its own for every block.
class alignas(64) HomeCursor {
public:
    void Reset(int first, int end) { ends_.store(Pack(first, end), std::memory_order_relaxed); }
    // The position taken, or -1 once none is left.
    int TakeFront() { return Take(true); }
    int TakeBack() { return Take(false); }

private:
    static std::uint64_t Pack(int front, int back) {
        return static_cast<std::uint32_t>(front) |
               static_cast<std::uint64_t>(static_cast<std::uint32_t>(back)) << 32;
    }
    int Take(bool fromFront) {
        std::uint64_t seen = ends_.load(std::memory_order_relaxed);
        for (;;) {
            const int front = static_cast<int>(static_cast<std::uint32_t>(seen));
            const int back = static_cast<int>(seen >> 32);
            if (front >= back) return -1;
            const std::uint64_t next = fromFront ? Pack(front + 1, back) : Pack(front, back - 1);
            if (ends_.compare_exchange_weak(seen, next, std::memory_order_relaxed))
                return fromFront ? front : back - 1;
        }
    }
    std::atomic<std::uint64_t> ends_{0};
};

// One call's blocks and their progress. Shared, because a helper may come
// after the call has returned; it then finds no block left and touches
// nothing but the counters here.
struct Job {
    TeamWork work;
    int total = 0;
    int homes = 1;
    std::vector<int> phaseStart;               // phaseCount + 1 entries
    std::unique_ptr<HomeCursor[]> cursors;     // phase by phase, a home each
    std::unique_ptr<std::atomic<int>[]> done;  // a block, in phaseStart order
    std::atomic<int> ordinals{0};              // homes handed to threads
    std::atomic<int> completed{0};
    std::atomic<int> seats{0};  // helpers it still takes
    long long startNs = 0;      // when the call offered it, if times are collected

    HomeCursor& Cursor(int phase, int home) {
        return cursors[static_cast<std::size_t>(phase) * static_cast<std::size_t>(homes) +
                       static_cast<std::size_t>(home)];
    }
    std::atomic<int>& Done(int phase, int position) {
        const int flat = phaseStart[static_cast<std::size_t>(phase)] + position;
        return done[static_cast<std::size_t>(flat)];
    }
    void Finish(int phase, int position);
};

// Released, so that whoever acquires the flag sees the block's writes.
void Job::Finish(int phase, int position) {
    std::atomic<int>& flag = Done(phase, position);
    flag.store(1, std::memory_order_release);
    flag.notify_all();
    if (completed.fetch_add(1, std::memory_order_acq_rel) + 1 == total) completed.notify_all();
}

// Spins until done() or for `time` by the clock (a pause takes from 10 to
// over 100 cycles, depending on the processor); says whether done() came.
template <class Done>
bool SpinFor(std::chrono::microseconds time, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + time;
    for (unsigned spin = 1; !done(); ++spin) {
        if (spin % 64 == 0 && std::chrono::steady_clock::now() >= deadline) return false;
        CpuRelax();
    }
    return true;
}

// How long a thread spins for a neighbour's block before it sleeps: about
// as long as a short block takes, since waking a sleeping thread costs more
// than that, most of all in a virtual machine.
constexpr auto kNeighbourSpin = std::chrono::microseconds(100);

// Until `counter` reaches `count`; adds the time to `times` if given.
void AwaitAtLeast(std::atomic<int>& counter, int count, TeamTimes* times = nullptr) {
    if (counter.load(std::memory_order_acquire) >= count) return;
    const long long start = times != nullptr ? NowNs() : 0;
    const bool spun =
        SpinFor(kNeighbourSpin, [&] { return counter.load(std::memory_order_acquire) >= count; });
    const long long awake = times != nullptr ? NowNs() : 0;
    if (!spun) {
        for (int seen = counter.load(std::memory_order_acquire); seen < count;
             seen = counter.load(std::memory_order_acquire))
            counter.wait(seen, std::memory_order_acquire);
    }
    if (times == nullptr) return;
    times->spinNs += awake - start;
    if (spun) return;
    times->sleepNs += NowNs() - awake;
    ++times->sleeps;
}

// Runs the block at `position` of `phase` once the blocks it needs are done.
void RunBlock(Job& job, int phase, int position, bool byCaller, TeamTimes* times) {
    const TeamWork& work = job.work;
    if (phase > 0) {
        PositionRange ranges[kMaxNeededRanges];
        const int count = work.needed(work.context, phase, position, ranges);
        const int before = work.blocks[phase - 1];
        for (int i = 0; i < count; ++i) {
            const int last = std::min(ranges[i].last, before - 1);
            for (int p = std::max(ranges[i].first, 0); p <= last; ++p)
                AwaitAtLeast(job.Done(phase - 1, p), 1, times);
        }
    }
    if (void (*const hook)(bool) = gBlockStarts.load(std::memory_order_relaxed)) hook(byCaller);
    const long long start = times != nullptr ? NowNs() : 0;
    work.run(work.context, phase, position);
    if (times != nullptr) {
        times->computeNs += NowNs() - start;
        ++times->blocks;
    }
    job.Finish(phase, position);
}

// Takes blocks phase by phase until none are left: in each phase those of
// its own home first, then what is left of the others'.
void Participate(Job& job, bool byCaller) {
    TeamTimes collected;
    TeamTimes* const times = gCollectTimes.load(std::memory_order_relaxed) ? &collected : nullptr;
    const int home = job.ordinals.fetch_add(1, std::memory_order_relaxed) % job.homes;
    for (int phase = 0; phase < job.work.phaseCount; ++phase) {
        for (int k = 0; k < job.homes; ++k) {
            HomeCursor& cursor = job.Cursor(phase, (home + k) % job.homes);
            for (;;) {
                const int position = k == 0 ? cursor.TakeFront() : cursor.TakeBack();
                if (position < 0) break;
                if (times != nullptr && !byCaller && collected.joins == 0) {
                    collected.joins = 1;
                    collected.joinDelayNs = NowNs() - job.startNs;
                }
                RunBlock(job, phase, position, byCaller, times);
            }
        }
    }
    if (times != nullptr) (byCaller ? gCallerTimes : gHelperTimes).Add(collected);
}

// Helpers that have finished a call wait this long for the next one before
// they go back to the pool: calls often follow each other closely (the
// lanes of an array, the steps a caller runs one by one), whereas handing a
// task to a sleeping pool thread and waking it takes far longer, for every
// helper of every call (the bench's team table shows the join delays).
constexpr auto kLinger = std::chrono::microseconds(1000);

// A lock held for a pointer's copy at a time. The helpers that see an
// offer all come for it at once; a mutex would put the losers to sleep and
// wake them one by one, tens of microseconds apart in a virtual machine.
class SpinLock {
public:
    void lock() noexcept {
        for (unsigned spin = 1; held_.exchange(true, std::memory_order_acquire); ++spin) {
            while (held_.load(std::memory_order_relaxed)) CpuRelax();
            if (spin % 64 == 0) std::this_thread::yield();  // the holder may have lost its CPU
        }
    }
    void unlock() noexcept { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

// Where a step offers its job to the helpers still waiting from the steps
// before. `seats` of the job says how many helpers it still takes.
class Lobby {
public:
    void Offer(const std::shared_ptr<Job>& job) {
        {
            const std::lock_guard lock(mutex_);
            offer_ = job;
            if (void (*const hook)() = gLobbyHeld.load(std::memory_order_relaxed)) hook();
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
    SpinLock mutex_;

    std::shared_ptr<Job> offer_;
    std::atomic<unsigned> offers_{0};
};
// Made on first use and never destroyed, like the pool: a thread that is
// still inside a call while the process exits (a daemon thread of Python,
// a helper lingering) must not meet a lobby or a pool already taken down.
Lobby& TheLobby() {
    static Lobby* const lobby = new Lobby;
    return *lobby;
}

// The next job with a free seat, or none once kLinger has passed.
std::shared_ptr<Job> AwaitOffer() {
    TheLobby().waiting.fetch_add(1, std::memory_order_seq_cst);
    unsigned seen = TheLobby().Offers() - 1;
    std::shared_ptr<Job> job;
    const auto seatOffered = [&] {
        const unsigned offers = TheLobby().Offers();
        if (offers == seen) return false;
        seen = offers;
        job = TheLobby().Offered();
        return job && job->seats.load(std::memory_order_relaxed) > 0;
    };
    if (SpinFor(kLinger, seatOffered)) {
        TheLobby().waiting.fetch_sub(1, std::memory_order_relaxed);
        return job;
    }
    // Leaving, then looking once more: a step that did not see this helper
    // leave has counted its offer before, so the count read here has it.
    TheLobby().waiting.fetch_sub(1, std::memory_order_seq_cst);
    return seatOffered() ? job : nullptr;
}

void Join(Job& job) {
    if (bool (*const hook)() = gHelperJoins.load(std::memory_order_relaxed); hook && !hook())
        return;
    Participate(job, false);
}

// What a pool thread does for a call that asked for helpers: takes a seat
// in it, if one is left, and then in the calls that follow while it lingers.
// The job is shared, because a helper may start after the call has returned.
void Help(std::shared_ptr<Job> first) {
    const ExactArithmetic exact;
    // A task that comes after its call's seats are taken has nothing to
    // wait for: it was queued behind busy threads.
    if (first->seats.fetch_sub(1, std::memory_order_relaxed) <= 0) return;
    Join(*first);
    first.reset();
    while (const std::shared_ptr<Job> job = AwaitOffer()) {
        // A seat taken after the call has ended finds every block claimed.
        if (job->seats.fetch_sub(1, std::memory_order_relaxed) > 0) Join(*job);
    }
}

// The engine's own pool, so that the application's global pool keeps its
// settings and its threads. It has a thread for every CPU the process may
// use but the caller's, and a step asks for no more helpers than that; those
// of several callers at once may wait in its queue, and are taken up as
// soon as a thread is free. The pool never
// grows past that count, so no further threads (stacks, malloc arenas) claim
// address space later on.
QThreadPool& EnginePool() {
    // Never destroyed: see TheLobby.
    static QThreadPool& pool = *new QThreadPool;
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

void SetTeamHooks(TeamHooks hooks) {
    gHelperJoins.store(hooks.helperJoins, std::memory_order_relaxed);
    gBlockStarts.store(hooks.blockStarts, std::memory_order_relaxed);
    gLobbyHeld.store(hooks.lobbyHeld, std::memory_order_relaxed);
}

void CollectTeamTimes(bool on) { gCollectTimes.store(on, std::memory_order_relaxed); }

TeamTimes TakeTeamTimes(bool callers) { return (callers ? gCallerTimes : gHelperTimes).Take(); }

namespace {

// Set in the child of a fork once the engine has a pool: the pool, its
// threads and every lock that one of them, or another thread of the
// parent, may have held at the fork (the pool's own mutex, the lobby's)
// belong to the parent, and a lock copied held would be held for good.
// The child's calls therefore run on its calling thread alone, with the
// same bits. Installed before the pool is first made, so a process whose
// engine has never shared a step forks children that make their own.
std::atomic<bool> gForkedChild{false};

void LeavePoolToParentAcrossFork() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        pthread_atfork(nullptr, nullptr,
                       [] { gForkedChild.store(true, std::memory_order_relaxed); });
    });
}

// How many helpers a call of `threads` threads and at most `widest` blocks
// a phase asks for: no more than the pool has threads, nor than there are
// other CPUs, since a task beyond them would only wait in the queue, and a
// helper beside the caller on a single CPU would only take turns with it.
int HelpersFor(int threads, int widest, const QThreadPool& pool) {
    return std::min({threads, widest, UsableCpuCount(),
                     std::min(pool.maxThreadCount(), kMaxPoolThreads) + 1}) -
           1;
}

// The work on the calling thread alone, phase by phase.
void RunAlone(const TeamWork& work) {
    for (int phase = 0; phase < work.phaseCount; ++phase)
        for (int block = 0; block < work.blocks[phase]; ++block)
            work.run(work.context, phase, block);
}

// The job of a call with `helpers` helpers: its homes' cursors over every
// phase, and a done flag for each block.
std::shared_ptr<Job> MakeJob(const TeamWork& work, int helpers) {
    const auto job = std::make_shared<Job>();
    job->work = work;
    job->homes = helpers + 1;
    job->phaseStart.resize(static_cast<std::size_t>(work.phaseCount) + 1);
    for (int phase = 0; phase < work.phaseCount; ++phase)
        job->phaseStart[static_cast<std::size_t>(phase) + 1] =
            job->phaseStart[static_cast<std::size_t>(phase)] + work.blocks[phase];
    job->total = job->phaseStart.back();
    job->cursors = std::make_unique<HomeCursor[]>(static_cast<std::size_t>(work.phaseCount) *
                                                  static_cast<std::size_t>(job->homes));
    for (int phase = 0; phase < work.phaseCount; ++phase) {
        const auto bound = [&](int home) {
            return static_cast<int>(static_cast<long long>(work.blocks[phase]) * home / job->homes);
        };
        for (int home = 0; home < job->homes; ++home)
            job->Cursor(phase, home).Reset(bound(home), bound(home + 1));
    }
    job->done = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(job->total));
    job->seats.store(helpers, std::memory_order_relaxed);
    return job;
}

// Offers the job to the helpers still waiting from the call before, and
// hands the seats they cannot fill to the pool. Fewer helpers than asked is
// no error: the blocks wait for whoever comes.
void CallHelpers(QThreadPool& pool, const std::shared_ptr<Job>& job, int helpers) {
    TheLobby().Offer(job);
    const int waiting = TheLobby().waiting.load(std::memory_order_seq_cst);
    for (int i = waiting; i < helpers; ++i) {
        try {
            // Made before the hand-off is published, so that the helper
            // reads the task after the release. The pool deletes it once it
            // has run.
            QRunnable* const task = QRunnable::create([job]() mutable {
                gHandOffs.load(std::memory_order_acquire);
                Help(std::move(job));
            });
            gHandOffs.fetch_add(1, std::memory_order_release);
            pool.start(task);
        } catch (const std::bad_alloc&) {
            break;
        }
    }
}

}  // namespace

bool TeamRunsAlone() { return gForkedChild.load(std::memory_order_relaxed); }

void RunTeam(int threads, const TeamWork& work) {
    LeavePoolToParentAcrossFork();
    if (gForkedChild.load(std::memory_order_relaxed)) {
        RunAlone(work);
        return;
    }
    int widest = 0;
    for (int phase = 0; phase < work.phaseCount; ++phase)
        widest = std::max(widest, work.blocks[phase]);
    QThreadPool& pool = EnginePool();
    const int helpers = HelpersFor(threads, widest, pool);
    if (helpers <= 0) {
        RunAlone(work);
        return;
    }
    const std::shared_ptr<Job> job = MakeJob(work, helpers);
    if (gCollectTimes.load(std::memory_order_relaxed)) job->startNs = NowNs();
    CallHelpers(pool, job, helpers);
    Participate(*job, true);
    TheLobby().Withdraw(job.get());
    TeamTimes collected;
    const bool collect = gCollectTimes.load(std::memory_order_relaxed);
    AwaitAtLeast(job->completed, job->total, collect ? &collected : nullptr);
    if (collect) gCallerTimes.Add(collected);
}

}  // namespace QTX
