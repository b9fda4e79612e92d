#pragma once

// Where the threads of a whole transform on all CPUs spend their time:
// computing blocks, waiting awake for a neighbour's block, and asleep.
void PrintTeamTimes();
