// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much memory the program may still take: what the system says is available (free memory
// and caches it can drop), within the limit of the process's control group when it has one.
#include <cstdint>

uint64_t availableMemoryBytes();

// Tests stand in a budget of their own (0: the system's again).
void setMemoryBudgetForTests(uint64_t bytes);
