#pragma once

// One pause in a spin-wait loop: it tells the core that the loop waits,
// which spares the sibling hyperthread and the memory order machine.
namespace QTX {

[[gnu::always_inline]] inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield" ::: "memory");
#endif
}

}  // namespace QTX
