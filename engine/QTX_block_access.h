#pragma once

// What the blocks of a phase read and write, as ranges of 16-byte slots,
// and from that which blocks of the phase before a block must wait for.
//
// A phase cuts `count` items into blocks at BlockBound (QTX_step_request.h);
// each kind of access of block c covers the slots
//   [mult * bound(c) + from, mult * bound(c + 1) + to)
// of one array, clipped to the array's `limit` slots. Both ends grow with c,
// which lets the blocks another range meets be found without a search. The
// few blocks whose taps wrap, are padded or are mirrored at the start of
// the stretch also read an edge range that does not move with c.
//
// Block b of phase p may start once every block of phase p-1 whose writes
// meet b's reads or writes, or whose reads meet b's writes, is done: that
// is, once the first NeededBlocks(p's access, b, p-1's access) blocks of
// p-1 are. Accesses further back need no check where every slot a phase
// writes was read or written by the phase before it, as in the steps of
// one multi-level call: waiting for those blocks waits for theirs.

#include <cstdint>

namespace QTX {

// Block `block` of `blocks` over `count` items starts here; its start is a
// multiple of `alignment` (a power of two). Block `blocks` starts at count.
int BlockBound(int count, int block, int blocks, int alignment);

struct Partition {
    int count = 0;
    int blocks = 1;
    int alignment = 1;
    int Bound(int block) const { return BlockBound(count, block, blocks, alignment); }
    // The last block that starts before `item`, or -1.
    int LastStartingBefore(int item) const;
};

// Bytes [lo, hi).
struct AddressRange {
    std::uintptr_t lo = 0;
    std::uintptr_t hi = 0;
    bool Meets(AddressRange other) const {
        return lo < hi && other.lo < other.hi && lo < other.hi && other.lo < hi;
    }
};

inline constexpr int kSlotBytes = 16;

struct SlotMap {
    const void* base = nullptr;  // none: no such access
    Partition blocks;
    int mult = 1;
    int from = 0;
    int to = 0;
    int limit = 0;  // slots in the array

    bool Used() const { return base != nullptr; }
    int FirstSlot(int block) const;  // clipped
    int EndSlot(int block) const;    // clipped, exclusive
    AddressRange Of(int block) const;
    // The last block whose range meets `range`, or -1.
    int LastMeeting(AddressRange range) const;
    // The block whose range holds `slot` (for ranges that cut the array
    // into pieces: mult 1 or 2, from = to = 0).
    int Holding(int slot) const;
};

// Read by the blocks that start before item `below` of the phase's count,
// or end after item `above`.
struct EdgeRead {
    AddressRange range;
    int below = 0;
    int above = 1 << 30;
    bool Of(const Partition& blocks, int block) const {
        return range.lo < range.hi &&
               (blocks.Bound(block) < below || blocks.Bound(block + 1) > above);
    }
    // The last block that reads it, or -1.
    int Last(const Partition& blocks) const;
};

struct PhaseAccess {
    Partition blocks;
    SlotMap reads[2];
    EdgeRead edge;
    SlotMap writes[3];
};

// How many blocks of `before`, from the first, must be done before block
// `block` of `phase` may start.
int NeededBlocks(const PhaseAccess& phase, int block, const PhaseAccess& before);

}  // namespace QTX
