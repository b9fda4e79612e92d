#pragma once

// Where the parts of an Extended value stand in its slot, the same on
// every CPU: bytes 0-7 the significand (bit 63 the explicit integer bit),
// bytes 8-9 the sign (bit 15) and the exponent biased by 16383, both
// little-endian, bytes 10-15 unused and zero.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace QTX {

static_assert(std::endian::native == std::endian::little,
              "the slot layout is read and written with the CPU's own byte order");

// The bytes a value takes in memory, and those of them that hold it.
inline constexpr std::size_t kExtendedSlotBytes = 16;
inline constexpr std::size_t kExtendedValueBytes = 10;

inline constexpr int kExtendedExponentBias = 16383;
inline constexpr unsigned kExtendedExponentMask = 0x7fff;
inline constexpr std::uint16_t kExtendedSignBit = 0x8000;

struct ExtendedBits {
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
};

// The two fields of the value in the slot at `slot`.
inline ExtendedBits ExtendedBitsAt(const void* slot) {
    ExtendedBits bits;
    std::memcpy(&bits.significand, slot, 8);
    std::memcpy(&bits.signExponent, static_cast<const unsigned char*>(slot) + 8, 2);
    return bits;
}

}  // namespace QTX
