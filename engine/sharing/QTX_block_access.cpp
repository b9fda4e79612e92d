#include "QTX_block_access.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace QTX {

int BlockBound(int count, int block, int blocks, int alignment) {
    if (block >= blocks) return count;
    return static_cast<int>(static_cast<std::int64_t>(count) * block / blocks) & -alignment;
}

int Partition::LastStartingBefore(int item) const {
    if (item <= 0) return -1;
    if (Bound(blocks - 1) < item) return blocks - 1;
    // Bound(c) is count * c / blocks rounded down, so the guess is off by
    // a block or two at most.
    int c = static_cast<int>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(item - 1) * blocks / std::max(count, 1), 0, blocks - 1));
    while (c + 1 < blocks && Bound(c + 1) < item) ++c;
    while (c >= 0 && Bound(c) >= item) --c;
    return c;
}

int SlotMap::FirstSlot(int block) const {
    return std::clamp(mult * blocks.Bound(block) + from, 0, limit);
}

int SlotMap::EndSlot(int block) const {
    return std::clamp(mult * blocks.Bound(block + 1) + to, 0, limit);
}

AddressRange SlotMap::Of(int block) const {
    const auto start = reinterpret_cast<std::uintptr_t>(base);
    return {start + static_cast<std::uintptr_t>(FirstSlot(block)) * kExtendedSlotBytes,
            start + static_cast<std::uintptr_t>(EndSlot(block)) * kExtendedSlotBytes};
}

int SlotMap::LastMeeting(AddressRange range) const {
    if (!Used() || range.lo >= range.hi) return -1;
    const auto start = reinterpret_cast<std::uintptr_t>(base);
    const std::uintptr_t end = start + static_cast<std::uintptr_t>(limit) * kExtendedSlotBytes;
    if (range.hi <= start || range.lo >= end) return -1;
    // The slots before `endSlot` meet the range's end; the last block that
    // starts before it is the last candidate, and if it does not reach the
    // range, no block before it does.
    const int endSlot = static_cast<int>(
        std::min<std::uintptr_t>((range.hi - start + kExtendedSlotBytes - 1) / kExtendedSlotBytes,
                                 static_cast<std::uintptr_t>(limit)));
    // mult * Bound(c) + from < endSlot  <=>  Bound(c) < ceil((endSlot - from) / mult)
    const int shifted = endSlot - from;
    const int item = shifted <= 0 ? -((-shifted) / mult) : (shifted + mult - 1) / mult;
    for (int c = blocks.LastStartingBefore(item); c >= 0; --c) {
        const AddressRange own = Of(c);
        if (own.lo >= own.hi) continue;  // clipped away; an earlier one may still reach
        return own.Meets(range) ? c : -1;
    }
    return -1;
}

int SlotMap::Holding(int slot) const { return blocks.LastStartingBefore(slot / mult + 1); }

int SlotMap::FirstMeeting(AddressRange range, int last) const {
    int first = last;
    for (int c = last - 1; c >= 0; --c) {
        const AddressRange own = Of(c);
        if (own.lo >= own.hi) continue;  // an empty block between two that meet it
        if (!own.Meets(range)) break;
        first = c;
    }
    return first;
}

int EdgeRead::LastOfFirst(const Partition& blocks) const {
    if (range.lo >= range.hi) return -1;
    return blocks.LastStartingBefore(below);
}

int EdgeRead::FirstOfLast(const Partition& blocks) const {
    if (range.lo >= range.hi || blocks.count <= above) return blocks.blocks;
    // The first block that ends after `above`: the one after the last that
    // starts at or before it, since each starts where the one before ends.
    return blocks.LastStartingBefore(above + 1);
}

// Each read range (and the edge) meets the writes before, and each write
// range meets the writes, the reads and the two edge ranges before: at
// most that many ranges, merged or not.
constexpr int kReads = static_cast<int>(std::extent_v<decltype(PhaseAccess::reads)>);
constexpr int kWrites = static_cast<int>(std::extent_v<decltype(PhaseAccess::writes)>);
static_assert((kReads + 1) * kWrites + kWrites * (kWrites + kReads + 2) <= kMaxNeededRanges,
              "a block may name more ranges than the team makes room for");

int NeededPositions(const PhaseAccess& phase, int block, const PhaseAccess& before,
                    PositionRange* ranges) {
    const int blocks = before.blocks.blocks;
    int count = 0;
    const auto take = [&](int first, int last) {
        if (first > last) return;
        const PositionRange taken = before.descending
                                        ? PositionRange{blocks - 1 - last, blocks - 1 - first}
                                        : PositionRange{first, last};
        for (int i = 0; i < count; ++i) {
            PositionRange& known = ranges[i];
            if (taken.first <= known.last + 1 && known.first <= taken.last + 1) {
                known = {std::min(known.first, taken.first), std::max(known.last, taken.last)};
                return;
            }
        }
        ranges[count++] = taken;
    };
    const auto meeting = [&](const SlotMap& map, AddressRange range) {
        const int last = map.LastMeeting(range);
        if (last >= 0) take(map.FirstMeeting(range, last), last);
    };
    const auto against = [&](AddressRange range, bool isWrite) {
        for (const SlotMap& written : before.writes) meeting(written, range);
        if (!isWrite) return;
        for (const SlotMap& read : before.reads) meeting(read, range);
        if (!before.edge.range.Meets(range)) return;
        const Partition& cut = before.blocks;
        take(0, before.edge.LastOfFirst(cut));
        take(before.edge.FirstOfLast(cut), blocks - 1);
    };
    for (const SlotMap& read : phase.reads)
        if (read.Used()) against(read.Of(block), false);
    if (phase.edge.Of(phase.blocks, block)) against(phase.edge.range, false);
    for (const SlotMap& written : phase.writes)
        if (written.Used()) against(written.Of(block), true);
    return count;
}

}  // namespace QTX
