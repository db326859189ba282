#pragma once
// Gives the allocator's free pages back to the system. Without it a level's peak stays resident for good:
// glibc keeps freed memory in its arenas, and the sanitizers' allocator keeps every size class it ever
// grew, so a big level read once would hold its memory through every small level after it.
namespace ob {

/// Main thread, between levels: it walks the whole heap. Does nothing where the allocator has no such call.
void releaseFreeHeap();

}  // namespace ob
