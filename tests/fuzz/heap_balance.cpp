#include "heap_balance.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

// The sanitizers' interface (sanitizer/allocator_interface.h), weak so that
// the harness links without them.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace {

std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::uint64_t> gFrees{0};

void CountAllocation(const volatile void*, std::size_t) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
}
void CountFree(const volatile void*) { gFrees.fetch_add(1, std::memory_order_relaxed); }

bool Counting() {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks != nullptr &&
        __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountFree) != 0;
    return installed;
}

// Well past the helpers' lingering (a millisecond), for a loaded machine.
constexpr auto kMostWait = std::chrono::milliseconds(10);

}  // namespace

HeapBalance::HeapBalance() {
    Counting();
    allocations_ = gAllocations.load(std::memory_order_acquire);
    frees_ = gFrees.load(std::memory_order_acquire);
}

void HeapBalance::AwaitFrees() const {
    if (!Counting()) return;
    const auto balanced = [this] {
        // Frees first: an allocation counted after them can only make the
        // input look less balanced than it is.
        const std::uint64_t frees = gFrees.load(std::memory_order_acquire) - frees_;
        return frees >= gAllocations.load(std::memory_order_acquire) - allocations_;
    };
    const auto deadline = std::chrono::steady_clock::now() + kMostWait;
    while (!balanced() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}
