#pragma once

// Test hooks of the block team (QTX_block_team.h), so that tests can hold a
// helper back at a point of their choosing instead of racing with sleeps.
// Not for production use: with no hooks set, each costs one relaxed load.

namespace QTX {

struct TeamHooks {
    // Called by a helper when it joins a call, before its first block.
    // false: it leaves the call without taking part.
    bool (*helperJoins)() = nullptr;
    // Called before each block, once the blocks it waits for are done,
    // with whether the calling thread runs it.
    void (*blockStarts)(bool byCaller) = nullptr;
    // Called by a calling thread while it holds the lock of the lobby,
    // where it offers its call to the helpers: a test may fork meanwhile.
    void (*lobbyHeld)() = nullptr;
};

void SetTeamHooks(TeamHooks hooks);

// Where the team's threads spend their time, summed over the calls since
// collecting was switched on (for the bench; off, it costs one relaxed
// load a block).
struct TeamTimes {
    long long computeNs = 0;  // in blocks
    long long spinNs = 0;     // waiting for a neighbour's block, awake
    long long sleepNs = 0;    // waiting for it asleep
    long long blocks = 0;
    long long sleeps = 0;
    long long joins = 0;        // helpers that took part in a call
    long long joinDelayNs = 0;  // from the call's start to their first block
};
void CollectTeamTimes(bool on);
// Since the last take, for the calling threads and for the helpers.
TeamTimes TakeTeamTimes(bool callers);

}  // namespace QTX
