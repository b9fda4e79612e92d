#pragma once

// Reads a fuzz input front to back. Past its end every byte reads as 0, so a
// short input is still a whole sequence of calls, only with zeros at the end.

#include <bit>
#include <cstddef>
#include <cstdint>

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return pos_ >= size_; }

    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    // Integers and doubles are little-endian.
    std::uint64_t Bits(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
        return v;
    }
    std::int32_t Int32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bits(4))); }
    double Double() { return std::bit_cast<double>(Bits(8)); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};
