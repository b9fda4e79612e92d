#pragma once

// The x87 state the engine's arithmetic needs, whatever the caller set.
//
// Every product and sum of a step must be rounded to the 64-bit significand,
// to nearest with ties to even. The x87 unit rounds by its control word,
// which belongs to the calling thread: a caller that chose 53- or 24-bit
// precision, or a directed rounding mode, would otherwise change the bits.

#include <cstdint>

namespace QTX {

// Precision 64 bits, round to nearest, every exception masked.
inline constexpr std::uint16_t kExactControlWord = 0x037f;

#ifdef QTX_PORTABLE_ARITHMETIC

// The portable arithmetic (QTX_extended_arithmetic.h) rounds by its own
// rules and never reads the x87 word: nothing to guard.
class ExactArithmetic {
public:
    ExactArithmetic() noexcept {}
    ~ExactArithmetic() {}
    ExactArithmetic(const ExactArithmetic&) = delete;
    ExactArithmetic& operator=(const ExactArithmetic&) = delete;
};

#else

// While alive, the thread computes with kExactControlWord. If the caller's
// word was another, the caller's word and exception flags come back when it
// ends, also when it ends by an exception; so the step's own flags (inexact
// on nearly every product) never meet an exception the caller unmasked.
// With the usual word already in place it costs one FNSTCW.
//
// The asm statements clobber memory and the x87 registers, so the compiler
// neither loads an operand before the word is set nor keeps a result in a
// register past the point where the caller's word returns.
class ExactArithmetic {
public:
    ExactArithmetic() noexcept {
        asm volatile("fnstcw %0" : "=m"(callerWord_));
        if (Significant(callerWord_) == Significant(kExactControlWord)) return;
        asm volatile("fnstsw %0" : "=m"(callerStatus_));
        asm volatile("fldcw %0"
                     :
                     : "m"(kExactControlWord)
                     : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",
                       "st(7)");
        changed_ = true;
    }
    ~ExactArithmetic() {
        if (!changed_) return;
        // FLDENV is the only way to write the exception flags back; the
        // environment is taken as it is now, so the register tags and the
        // stack top stay current.
        X87Environment env;
        asm volatile("fnstenv %0" : "=m"(env) : : "memory");
        env.controlWord = callerWord_;
        env.statusWord =
            static_cast<std::uint16_t>((env.statusWord & ~kFlagBits) | (callerStatus_ & kFlagBits));
        asm volatile("fldenv %0"
                     :
                     : "m"(env)
                     : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",
                       "st(7)");
    }
    ExactArithmetic(const ExactArithmetic&) = delete;
    ExactArithmetic& operator=(const ExactArithmetic&) = delete;

private:
    // Masks, precision and rounding; bit 6 and the infinity bit do nothing.
    static constexpr std::uint16_t Significant(std::uint16_t word) { return word & 0x0f3f; }
    // The six exception flags, stack fault and error summary.
    static constexpr std::uint16_t kFlagBits = 0x00ff;

    // The 28-byte layout FNSTENV writes in 64-bit mode.
    struct X87Environment {
        std::uint16_t controlWord;
        std::uint16_t reserved0;
        std::uint16_t statusWord;
        std::uint16_t reserved1;
        std::uint32_t rest[5];
    };
    static_assert(sizeof(X87Environment) == 28);

    std::uint16_t callerWord_;
    std::uint16_t callerStatus_ = 0;
    bool changed_ = false;
};

#endif

}  // namespace QTX
