#pragma once
// Typed parameters and the undo history every MediaParamT carries.
#include <cstddef>
#include <list>
#include <utility>

#include "framework/params/media_param.h"
#include "platform/win32/win_types.h"

// Equality used by Set and by the undo steps: for floats a NaN never equals; shared
// holders compare the object they hold. Types with other rules specialise this.
template <class T>
struct ParamEqual {
    bool operator()(const T& a, const T& b) const { return a == b; }
};

template <>
struct ParamEqual<POINT> {
    bool operator()(const POINT& a, const POINT& b) const { return a.x == b.x && a.y == b.y; }
};

template <class T>
bool ParamValuesEqual(const T& a, const T& b)
{
    return ParamEqual<T>{}(a, b);
}

class UndoCtrl : public MediaControl {
public:
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual void PushState() = 0;
};

// The application-wide undo recorder of an editor. The player installs none, so changes
// only move the undo snapshots.
class UndoRecorder {
public:
    virtual ~UndoRecorder() = default;
    // Called with the control of the parameter that just changed and the (non-null) sender,
    // while the control's snapshot still holds the value before the change.
    virtual void Record(UndoCtrl* control, MediaControl* sender) = 0;
};

UndoRecorder* GetUndoRecorder();
void SetUndoRecorder(UndoRecorder* recorder);

// At most this many entries per history.
constexpr size_t kUndoHistoryLimit = 20;

// The push step of every undo history (newest first): drop the redo entries in front of the
// cursor, insert a copy of the snapshot, evict the oldest beyond the limit.
template <class E>
void PushUndoEntry(std::list<E>& history, typename std::list<E>::iterator& cursor, const E& snapshot)
{
    if (!history.empty() && cursor != history.begin()) history.erase(history.begin(), cursor);
    history.push_front(snapshot);
    if (history.size() > kUndoHistoryLimit) history.pop_back();
    cursor = history.begin();
}

// Step 1 of every undo control's OnChanged: a change with a sender that does not skip undo
// is offered to the recorder, when one is installed.
inline void OfferToRecorder(UndoCtrl* control, MediaControl* sender)
{
    UndoRecorder* recorder = GetUndoRecorder();
    if (sender && !sender->SkipsUndo() && recorder) recorder->Record(control, sender);
}

template <class T>
class MediaParamT;

template <class T>
class UndoCtrlT final : public UndoCtrl {
public:
    explicit UndoCtrlT(MediaParamT<T>* param) : param_(param), cursor_(history_.end()) {}

    void OnParamDestroyed() override { param_ = nullptr; }
    void OnChanged(MediaControl* sender) override;
    void Undo() override;
    void Redo() override;
    void PushState() override;

    const T& Snapshot() const { return snapshot_; }
    size_t HistorySize() const { return history_.size(); }
    const std::list<T>& History() const { return history_; }
    // Entries in front of the cursor can be redone.
    size_t CursorIndex() const
    {
        size_t n = 0;
        for (auto it = history_.cbegin(); it != typename std::list<T>::const_iterator(cursor_); ++it) ++n;
        return n;
    }

private:
    void SyncParam();

    T snapshot_{};
    MediaParamT<T>* param_;
    std::list<T> history_;  // newest first
    typename std::list<T>::iterator cursor_;
};

// A value without undo history.
template <class T>
class MediaParamTB : public MediaParam {
public:
    MediaParamTB() : value{} {}
    explicit MediaParamTB(const T& v) : value(v) {}
    MediaParamTB(const MediaParamTB& other) : MediaParam(), value(other.value) {}
    MediaParamTB& operator=(const MediaParamTB& other)
    {
        value = other.value;
        return *this;
    }

    const T& Get() const { return value; }
    // Stores and announces v when it differs from the value; an equal v changes nothing.
    void Set(const T& v, MediaControl* sender)
    {
        if (ParamValuesEqual(value, v)) return;
        value = v;
        this->NotifyChanged(sender);
    }

    T value;
};

template <class T>
class MediaParamT : public MediaParamTB<T> {
public:
    MediaParamT() { BindUndo(); }
    explicit MediaParamT(const T& v) : MediaParamTB<T>(v) { BindUndo(); }
    // The copy has the value only: no controls but its own undo control, no history.
    MediaParamT(const MediaParamT& other) : MediaParamTB<T>(other) { BindUndo(); }
    MediaParamT& operator=(const MediaParamT& other)
    {
        Assign(other.value);
        return *this;
    }
    ~MediaParamT() override { this->RemoveControl(&undo); }

    // Takes the value wholesale: only the undo snapshot follows, nothing is announced.
    void Assign(const T& v)
    {
        this->value = v;
        undo.OnChanged(nullptr);
    }

    UndoCtrlT<T> undo{this};

private:
    void BindUndo()
    {
        this->AddControl(&undo);
        undo.OnChanged(nullptr);
    }
};

template <class T>
void UndoCtrlT<T>::OnChanged(MediaControl* sender)
{
    OfferToRecorder(this, sender);
    if (param_) snapshot_ = param_->value;
}

template <class T>
void UndoCtrlT<T>::PushState()
{
    PushUndoEntry(history_, cursor_, snapshot_);
}

template <class T>
void UndoCtrlT<T>::Undo()
{
    if (!history_.empty() && cursor_ != history_.end()) {
        using std::swap;
        swap(snapshot_, *cursor_);
        ++cursor_;
    }
    SyncParam();
}

template <class T>
void UndoCtrlT<T>::Redo()
{
    if (!history_.empty() && cursor_ != history_.begin()) {
        --cursor_;
        using std::swap;
        swap(snapshot_, *cursor_);
    }
    SyncParam();
}

template <class T>
void UndoCtrlT<T>::SyncParam()
{
    // Announced with this control as sender, so it does not hear its own change.
    if (!param_ || ParamValuesEqual(snapshot_, param_->value)) return;
    param_->value = snapshot_;
    param_->NotifyChanged(this);
}
