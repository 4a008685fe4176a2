#pragma once
// The event queue of a filter graph: events waiting for GetEvent, and the window told of each
// one. Shared with the mixer's thread, which queues the end of a streamed clip.
#include <deque>
#include <mutex>

#include "platform/media/dshow.h"

namespace media {

class GraphEventQueue {
public:
    void SetWindow(OAHWND window, long message, LONG_PTR instance);
    bool HasWindow() const;
    // Queues the event, then posts the window's message (from any thread).
    void Push(long code, LONG_PTR param1, LONG_PTR param2);
    // The oldest event; false when none waits.
    bool Pop(long& code, LONG_PTR& param1, LONG_PTR& param2);

private:
    struct Event {
        long code;
        LONG_PTR param1;
        LONG_PTR param2;
    };
    mutable std::mutex mutex_;
    std::deque<Event> events_;
    OAHWND window_ = 0;
    long message_ = 0;
    LONG_PTR instance_ = 0;
};

}  // namespace media
