#pragma once
// How the C library's heap hands memory back to the system over a long run.

// Large blocks (the software driver's frame-sized buffers among them) get mappings of their
// own, returned to the system when freed. By default the C library raises the size that
// counts as large each time such a block is freed; after that these blocks are carved from
// the main heap, whose freed pieces stay resident and fragment, and a looping show's resident
// set grows loop after loop though its live memory stays flat. A fixed size stops the raising.
// Small blocks come from the heap, whose free top is kept up to a fixed size rather than
// handed back and taken again every frame. Called early in the process, before the show's
// large buffers are made.
namespace win32 {

void KeepLargeBlocksMapped();

}  // namespace win32
