#pragma once
// How the C library's heap hands memory back to the system over a long run, and how its
// growth is made ready ahead of the frames that use it.

// Large blocks (the software driver's frame-sized buffers among them) get mappings of their
// own, returned to the system when freed. By default the C library raises the size that
// counts as large each time such a block is freed; after that these blocks are carved from
// the main heap, whose freed pieces stay resident and fragment, and a looping show's resident
// set grows loop after loop though its live memory stays flat. A fixed size stops the raising.
// Small blocks come from the heap, whose free top is kept up to a fixed size rather than
// handed back and taken again every frame, and which grows in steps of several megabytes.
// Called early in the process, before the show's large buffers are made.
namespace win32 {

void KeepLargeBlocksMapped();

// A slide's first frame takes hundreds of the heap's new pages, and the first write to each
// costs far more than the write (see new_pages.h). This grows the heap ahead when its free
// top runs low, and writes the pages at the start of the free top not yet in memory, each
// keeping its content, so that the frames after it find them ready; for spare time, until
// seconds have passed. True when nothing is left.
bool PrepareHeapGrowth(double seconds);

}  // namespace win32
