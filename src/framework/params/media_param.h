#pragma once
// Observable values. A parameter tells its controls of every change, in the order they
// registered, skipping the control that caused it. Parameters never own their controls.
#include <cstdint>
#include <list>

class MediaControl;

class MediaParam {
public:
    MediaParam() = default;
    // A copy starts with no controls: controls listen to one parameter only.
    MediaParam(const MediaParam&) {}
    MediaParam& operator=(const MediaParam&) { return *this; }
    // Tells each control still registered OnParamDestroyed, first to last.
    virtual ~MediaParam();

    // Removes every entry equal to control; the others keep their order.
    virtual void RemoveControl(MediaControl* control);
    // OnChanged(sender) to every control but sender, first to last. A control appended
    // while this runs hears the same change; removing one meanwhile is not allowed.
    virtual void NotifyChanged(MediaControl* sender);
    virtual void Command(int code, MediaControl* sender);

    void AddControl(MediaControl* control);

    uint32_t ControlCount() const { return static_cast<uint32_t>(controls_.size()); }
    const std::list<MediaControl*>& Controls() const { return controls_; }

private:
    std::list<MediaControl*> controls_;
};

class MediaControl {
public:
    MediaControl() = default;
    MediaControl(const MediaControl&) = delete;
    MediaControl& operator=(const MediaControl&) = delete;
    virtual ~MediaControl() = default;

    // The parameter this control listens to is being destroyed.
    virtual void OnParamDestroyed() {}
    // Asked of a sender by undo controls: true would keep its changes out of the history.
    virtual bool SkipsUndo() const { return false; }
    virtual void OnChanged(MediaControl* sender) = 0;
};
