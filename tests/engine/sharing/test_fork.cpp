// A child of fork calls the engine while its parent's threads were inside
// a shared call: the child must never hang on what it inherited of them
// (the pool's mutex, the lobby's lock, helpers it does not have), and must
// give the same bits.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "QTX_team_hooks.h"
#include "QTX_wavelet.h"

namespace {

using namespace std::chrono_literals;

constexpr int kSize = 1 << 17;
constexpr int kOrder = 10;

// The values the child transforms, and the bits a transform on one thread
// gives them.
std::vector<Extended> ForwardOfRamp(int threads) {
    TWavelet1D wavelet;
    wavelet.SetSize(kSize);
    wavelet.SetOrder(kOrder);
    wavelet.SetThreads(threads);
    for (int i = 1; i <= kSize; ++i) wavelet.SetElement(i, (i % 97) - 48.5);
    wavelet.TransformLevels(TWavelet1D::kMaxLevels, false);
    return {wavelet.Data().begin(), wavelet.Data().end()};
}

bool SameBits(const std::vector<Extended>& a, const std::vector<Extended>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], 10) != 0) return false;
    return true;
}

enum class ChildEnd { kSameBits, kOtherBits, kHung, kOther };

// Forks a child that transforms the ramp on every thread it may use and
// waits for it up to `patience`; a child still running then is killed.
ChildEnd ForkTransformingChild(const std::vector<Extended>& expected,
                               std::chrono::milliseconds patience) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Past the parent's patience, the alarm ends a hung child for sure.
        alarm(static_cast<unsigned>(patience / 1s) + 5);
        _exit(SameBits(ForwardOfRamp(0), expected) ? 0 : 1);
    }
    if (pid < 0) return ChildEnd::kOther;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return ChildEnd::kHung;
        }
        std::this_thread::sleep_for(1ms);
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? ChildEnd::kSameBits : ChildEnd::kOtherBits;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? ChildEnd::kHung : ChildEnd::kOther;
}

// Holds the first caller that offers a call to the helpers inside the
// lobby's lock until the test lets it go.
std::atomic<bool> gHeld{false};
std::atomic<bool> gRelease{false};
std::atomic<bool> gFired{false};

void HoldInLobby() {
    if (gFired.exchange(true)) return;
    gHeld = true;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!gRelease && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
}

// The address sanitizer's allocator (GCC 12's) takes no lock across fork: a
// child may hang in malloc on a lock another thread of the parent held,
// whatever the engine does.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAllocatorSurvivesFork = false;
#else
constexpr bool kAllocatorSurvivesFork = true;
#endif

TEST(Fork, AChildForkedWhileACallerHoldsTheLobbyComputesAloneWithTheSameBits) {
    if (TWavelet1D::UsableCpuCount() < 2) GTEST_SKIP() << "one CPU: no call is shared";
    const std::vector<Extended> expected = ForwardOfRamp(1);
    QTX::SetTeamHooks({.lobbyHeld = HoldInLobby});
    std::thread caller([] { ForwardOfRamp(0); });
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!gHeld && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(gHeld) << "the call never reached the lobby";

    const ChildEnd end = ForkTransformingChild(expected, 20s);
    gRelease = true;
    caller.join();
    QTX::SetTeamHooks({});
    EXPECT_EQ(end, ChildEnd::kSameBits) << "0 same bits, 1 other bits, 2 hung, 3 other end";
}

TEST(Fork, ChildrenForkedWhileAnotherThreadTransformsNeverHang) {
    if (TWavelet1D::UsableCpuCount() < 2) GTEST_SKIP() << "one CPU: no call is shared";
    if (!kAllocatorSurvivesFork)
        GTEST_SKIP()
            << "the address sanitizer's allocator does not survive fork in a threaded process";
    const std::vector<Extended> expected = ForwardOfRamp(1);
    // One shared call first, so that every child is forked from a process
    // whose engine has its pool (a child of one that has none makes its own).
    ForwardOfRamp(0);
    std::atomic<bool> stop{false};
    std::thread busy([&stop] {
        while (!stop) ForwardOfRamp(0);
    });
    int hung = 0;
    int wrong = 0;
    int other = 0;
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        switch (ForkTransformingChild(expected, 10s)) {
            case ChildEnd::kSameBits:
                break;
            case ChildEnd::kOtherBits:
                ++wrong;
                break;
            case ChildEnd::kHung:
                ++hung;
                break;
            case ChildEnd::kOther:
                ++other;
                break;
        }
        if (hung > 0) break;  // each hang costs the patience
    }
    stop = true;
    busy.join();
    EXPECT_EQ(hung, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(other, 0);
}

}  // namespace
