#pragma once

// For tests that make memory run out for real: a child process whose address
// space is capped, either a death-test child of the test itself or a program
// the test starts.

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>

// The address and thread sanitizers reserve far more address space than any
// cap allows.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BASISVIEW_SANITIZER_RESERVES_ADDRESS_SPACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BASISVIEW_SANITIZER_RESERVES_ADDRESS_SPACE 1
#endif
#endif

// Why no capped child can run here, or nullptr. Under a user-mode emulator
// (a cross build's tests, BASISVIEW_TEST_EMULATOR) a death test's child is
// the test binary run afresh, which the kernel cannot start by itself, and
// in any child the emulator's own mappings would count to the cap.
inline const char* WhyNoCappedChild() {
#if defined(BASISVIEW_SANITIZER_RESERVES_ADDRESS_SPACE)
    return "the sanitizer reserves more address space than any cap allows";
#elif defined(BASISVIEW_TEST_EMULATOR)
    return "the test binary runs under " BASISVIEW_TEST_EMULATOR
           ", whose own mappings would count to the cap";
#else
    return nullptr;
#endif
}

// Caps the address space at `bytes`: for a program about to be started,
// whose size is not known yet. Only the system call, so that it may run
// between fork and exec.
inline void CapAddressSpaceAt(rlim_t bytes) {
    const rlimit cap{bytes, bytes};
    setrlimit(RLIMIT_AS, &cap);
}

// Caps the address space at what the process maps now plus `headroom`.
// Large blocks are always mapped on their own, so a freed array is given
// back at once instead of lingering in the heap.
inline void CapAddressSpace(std::size_t headroom) {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    CapAddressSpaceAt(used + headroom);
}

// Ends a capped child: `what` on standard error, and status 0 when `ok`.
[[noreturn]] inline void FinishChild(bool ok, const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::_Exit(ok ? 0 : 1);
}

// Runs `child` in a death-test child process; it caps its address space
// (CapAddressSpace) once its data are ready, and ends with FinishChild. The
// test passes when the child finishes ok and says `expected`, and is
// skipped where no capped child can run.
// Every thread of the child allocates from the main heap: a thread whose
// first allocation comes after the cap (a pool helper that starts late, its
// CPU busy) would otherwise reserve an arena of its own, 64 MiB of address
// space, and leave the test too little.
template <class Child>
void ExpectCappedChildFinishes(Child child, const char* expected) {
    if (const char* why = WhyNoCappedChild()) GTEST_SKIP() << why;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            mallopt(M_ARENA_MAX, 1);
            child();
        },
        ::testing::ExitedWithCode(0), expected);
}
