#pragma once

// Asks the kernel to give what the heap's current region has not touched yet in large pages. A large drawing
// fills tens of megabytes of small blocks there, and each page of 4 KB was a fault of its own on its first
// touch: most of such a run's faults, and a quarter of its time. A small run is better without it, as a large
// page is cleared whole and counts whole, so the caller asks it only of an input that makes a large heap.
// False where the region is not found or the kernel refuses the advice.
bool AdviseLargeHeapPages();
