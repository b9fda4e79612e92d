#pragma once

// For tests that make memory run out for real: in a child process, the
// address space is capped a little above what the process already maps.

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

// The address and thread sanitizers reserve far more address space than any
// cap allows, so these tests skip under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BASISVIEW_SANITIZER_RESERVES_ADDRESS_SPACE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BASISVIEW_SANITIZER_RESERVES_ADDRESS_SPACE 1
#endif
#endif

// Why the capped child cannot run here, or nullptr. Under a user-mode
// emulator (a cross build's tests, BASISVIEW_TEST_EMULATOR) the death test's
// child is the test binary run afresh, which the kernel cannot start by
// itself, and the emulator's own mappings would count to the cap.
inline const char* WhyNoCappedChild() {
#ifdef BASISVIEW_TEST_EMULATOR
    return "the test binary runs under " BASISVIEW_TEST_EMULATOR ": its death-test child cannot be started";
#else
    return nullptr;
#endif
}

// Caps the address space at what the process maps now plus `headroom`.
// Large blocks are always mapped on their own, so a freed array is given
// back at once instead of lingering in the heap.
inline void CapAddressSpace(std::size_t headroom) {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
    const rlimit cap{used + headroom, used + headroom};
    setrlimit(RLIMIT_AS, &cap);
}
