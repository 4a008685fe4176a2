/*
 * Guards the event deque and the notify window with one mutex, so the mixer thread, timers and the
 * caller can all push while the caller pops events in first-in, first-out order.
 */
#include "platform/media/graph_events.h"

#include "platform/win32/win_user.h"

namespace media {

void GraphEventQueue::SetWindow(OAHWND window, long message, LONG_PTR instance)
{
    std::lock_guard lock(mutex_);
    window_ = window;
    message_ = message;
    instance_ = instance;
}

bool GraphEventQueue::HasWindow() const
{
    std::lock_guard lock(mutex_);
    return window_ != 0;
}

void GraphEventQueue::Push(long code, LONG_PTR param1, LONG_PTR param2)
{
    OAHWND window;
    long message;
    LONG_PTR instance;
    {
        std::lock_guard lock(mutex_);
        events_.push_back({code, param1, param2});
        window = window_;
        message = message_;
        instance = instance_;
    }
    // The message is posted after the lock is released, once per event, with wParam 0 and the
    // instance data as lParam; a window of 0 posts nothing.
    if (window) {
        PostMessageW(reinterpret_cast<HWND>(window), static_cast<UINT>(message), 0, static_cast<LPARAM>(instance));
    }
}

bool GraphEventQueue::Pop(long& code, LONG_PTR& param1, LONG_PTR& param2)
{
    std::lock_guard lock(mutex_);
    if (events_.empty()) return false;
    code = events_.front().code;
    param1 = events_.front().param1;
    param2 = events_.front().param2;
    events_.pop_front();
    return true;
}

}  // namespace media
