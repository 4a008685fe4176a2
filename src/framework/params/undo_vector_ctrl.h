#pragma once
// The undo control of a path's point vector: it keeps copies of the whole vector and puts
// them back by exchange, announcing the path on every step.
#include <list>
#include <vector>

#include "framework/params/media_param_t.h"

// P: the path (a MediaParam); points: the vector inside it that the control keeps.
template <class T, class P>
class UndoVectorCtrl final : public UndoCtrl {
public:
    UndoVectorCtrl(P* path, std::vector<T>* points) : path_(path), points_(points), cursor_(history_.end()) {}

    void OnParamDestroyed() override { path_ = nullptr; }
    void OnChanged(MediaControl* sender) override
    {
        OfferToRecorder(this, sender);
        if (path_) snapshot_ = *points_;
    }
    void PushState() override { PushUndoEntry(history_, cursor_, snapshot_); }
    void Undo() override
    {
        if (!path_) return;
        if (!history_.empty() && cursor_ != history_.end()) {
            auto entry = cursor_++;
            points_->swap(*entry);
        }
        Announce();
    }
    void Redo() override
    {
        if (!path_) return;
        if (!history_.empty() && cursor_ != history_.begin()) {
            --cursor_;
            points_->swap(*cursor_);
        }
        Announce();
    }

    const std::vector<T>& Snapshot() const { return snapshot_; }
    size_t HistorySize() const { return history_.size(); }

private:
    // No equality test: the path is announced on every step, with this control as sender.
    void Announce()
    {
        snapshot_ = *points_;
        path_->NotifyChanged(this);
    }

    P* path_;
    std::vector<T>* points_;
    std::vector<T> snapshot_;
    std::list<std::vector<T>> history_;  // newest first
    typename std::list<std::vector<T>>::iterator cursor_;
};
