#pragma once

// Turns a fuzz input into calls on one wavelet component. The input is read
// front to back, one operation after another; a short input just ends early.
//
// Each operation starts with a byte whose value modulo 10 picks the call:
//   0 SetOrder          selector s: s < 192 gives s % 32, else a raw int32
//   1 SetSize           s < 128 gives 2^(s % 11); s < 160 gives s - 136
//                       (-8 ... 23); else a raw int32. A legal size above
//                       4096 is cut to 4096 so that steps stay cheap; huge
//                       and negative values pass unchanged.
//   2 SetSignalExtMode  s < 240 gives s % 3, else s itself (out of the enum)
//   3 SetWaveletFamily  s < 240 gives 0, else s itself
//   4 ZeroData
//   5 GetElement        index (below)
//   6 SetElement        index, value (below)
//   7 SingleStep        inverse = next byte odd
//   8 TransformLevels   levels (below), inverse = next byte odd
//   9 InverseLevels     levels
// Index: s < 224 gives a uint16 modulo Size + 2 (0 ... Size+1), else a raw
// int32. Levels: s < 224 gives s % 16 - 2 (-2 ... 13), else a raw int32.
// Value: s < 64 picks from a table of special doubles (NaN, infinities,
// subnormals, the largest doubles ...), s < 128 gives s - 96, else the next
// 8 bytes as a raw double. Integers and doubles are little-endian.

#include <cstddef>
#include <cstdint>
#include <string>

enum class OperationKind {
    SetOrder,
    SetSize,
    SetSignalExtMode,
    SetWaveletFamily,
    ZeroData,
    GetElement,
    SetElement,
    SingleStep,
    TransformLevels,
    InverseLevels,
};

// One concrete call: `number` is the order, size, mode, family, index or
// level count the call takes.
struct Operation {
    OperationKind kind = OperationKind::ZeroData;
    int number = 0;
    double value = 0.0;
    bool inverse = false;
};

// The call as C++ source, doubles as hex floats, e.g. SetElement(5, -0x1p+0).
std::string Describe(const Operation& op);

class OperationDecoder {
public:
    // Longer inputs are cut off here: a few dozen calls reach every path.
    static constexpr int kMaxOperations = 96;
    // Upper bound for decoded legal sizes.
    static constexpr int kMaxDecodedSize = 4096;

    OperationDecoder(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Done() const { return pos_ >= size_ || count_ >= kMaxOperations; }
    // `currentSize` is the component's Size, against which indices are drawn.
    Operation Next(int currentSize);

private:
    std::uint8_t Byte();
    std::int32_t Int32();
    double Double();
    int Index(int currentSize);
    int Levels();

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    int count_ = 0;
};
