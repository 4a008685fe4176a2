#pragma once
// A fork leaves every private page of this process write-protected, to be copied on write
// while the child lives. The child (the isolated mesh parser) is gone within milliseconds, but
// the protection stays: the next write to each page then takes a fault, some tens of
// microseconds apiece on a virtual machine, and the first frame that draws into a render
// target made before the fork pays hundreds of them on the driver's threads. Asking the
// kernel to make the pages writable ahead, without writing them, costs well under a
// microsecond a page: that is done here, a slice at a time, in a frame's spare time.
namespace d3d9gl {

// Whether this kernel makes pages writable on request; without it, taking them back does
// nothing and the writes after a fork fault as before.
bool KernelPopulatesForWrite();

// Starts counting this process's forks (once; further calls do nothing). Forks before the
// first call are not seen.
void WatchForks();

// Makes the pages that were resident when a fork since the last call happened writable
// again, until seconds have passed (at least one slice of pages is done). Pages never
// touched stay untouched, and no page's content changes. True when nothing is left.
bool TakeBackForkedPages(double seconds);

} // namespace d3d9gl
