// Counts every allocation made through operator new in the program that links it, for tests and
// benchmarks that check a piece of work allocates nothing.
#pragma once

long AllocationCount(); // allocations since the program started
