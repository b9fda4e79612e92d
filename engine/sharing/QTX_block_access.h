#pragma once

// What the blocks of a phase read and write, as ranges of 16-byte slots,
// and from that which blocks of the phase before a block must wait for.
//
// A phase cuts `count` items into blocks at BlockBound (below);
// each kind of access of block c covers the slots
//   [mult * bound(c) + from, mult * bound(c + 1) + to)
// of one array, clipped to the array's `limit` slots. Both ends grow with c,
// which lets the blocks another range meets be found without a search. The
// few blocks whose taps wrap, are padded or are mirrored at the start of
// the stretch also read an edge range that does not move with c.
//
// Block b of phase p may start once every block of phase p-1 whose writes
// meet b's reads or writes, or whose reads meet b's writes, is done: the
// blocks NeededPositions lists, by the positions at which they are taken.
//
// The team takes a phase's blocks by position (each thread its own share
// of the positions in order, QTX_block_team.h), counted from the first
// block or from the last (`descending`). Forward steps read before their
// start, where taps wrap even from the last block of the phase before, so
// their phases count from the last block down: then each block's inputs
// were taken a little before it. Inverse steps read after their start, and
// their copy's first blocks overwrite what the step before read last, so
// theirs count from the first.

#include <cstdint>

#include "QTX_block_team.h"
#include "QTX_extended_layout.h"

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
    // The first block from `last` down whose range meets `range`, where
    // `last` does and the blocks that do are those between.
    int FirstMeeting(AddressRange range, int last) const;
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
    // The last of the first blocks that read it (-1: none), and the first
    // of the last ones (blocks: none).
    int LastOfFirst(const Partition& blocks) const;
    int FirstOfLast(const Partition& blocks) const;
};

struct PhaseAccess {
    Partition blocks;
    bool descending = false;  // taken from the last block down
    // The block taken `position`-th.
    int Claimed(int position) const { return descending ? blocks.blocks - 1 - position : position; }
    SlotMap reads[2];
    EdgeRead edge;
    SlotMap writes[3];
};

// The blocks of `before` that must be done before block `block` of `phase`
// may start, as ranges of positions in `ranges` (kMaxNeededRanges of
// room, some may overlap); returns how many.
int NeededPositions(const PhaseAccess& phase, int block, const PhaseAccess& before,
                    PositionRange* ranges);

}  // namespace QTX
