#pragma once
// Controls that call back into the object owning a parameter, and the lists that own them.
#include <memory>
#include <vector>

#include "framework/params/media_param_t.h"

// A control bound to one parameter of type P; forgets it when the parameter goes first.
template <class P>
class MediaControlT : public MediaControl {
public:
    explicit MediaControlT(P* param = nullptr) : param(param) {}
    ~MediaControlT() override
    {
        if (param) param->RemoveControl(this);
    }
    void OnParamDestroyed() override { param = nullptr; }
    void OnChanged(MediaControl*) override {}

    P* param;
};

// Calls owner->fn(value) after each change of the parameter, whoever sent it.
template <class V, class T>
class DS_FunLightCtrl : public MediaControlT<MediaParamTB<V>> {
public:
    using Fn = void (T::*)(V);
    DS_FunLightCtrl(Fn fn, T* owner, MediaParamTB<V>* param) : MediaControlT<MediaParamTB<V>>(param), fn_(fn), owner_(owner) {}
    void OnChanged(MediaControl*) override { (owner_->*fn_)(this->param->value); }

private:
    Fn fn_;
    T* owner_;
};

// Calls owner->fn() after each change of the watched parameter, whoever sent it. The
// owner registers it (AddControl); Watch moves it to another parameter.
template <class T>
class SmartCalbackCtrl : public MediaControl {
public:
    using Fn = void (T::*)();
    SmartCalbackCtrl(Fn fn, T* owner, MediaParam* param) : fn_(fn), owner_(owner), param_(param) {}
    ~SmartCalbackCtrl() override
    {
        if (param_) param_->RemoveControl(this);
    }
    void OnParamDestroyed() override { param_ = nullptr; }
    void OnChanged(MediaControl*) override { (owner_->*fn_)(); }

    // Leaves the current parameter (if any) and registers with param (if not null).
    void Watch(MediaParam* param)
    {
        if (param_) param_->RemoveControl(this);
        param_ = param;
        if (param_) param_->AddControl(this);
    }
    MediaParam* Param() const { return param_; }

private:
    Fn fn_;
    T* owner_;
    MediaParam* param_;
};

// The same contract, for the graph parameter's watch of its graph's change source.
template <class T>
class ZQI_SmartCalbackCtrl : public SmartCalbackCtrl<T> {
public:
    using SmartCalbackCtrl<T>::SmartCalbackCtrl;
};

// Controls an object created on other parameters; deleted first to last by Clear and by
// the destructor (each removes itself from its parameter).
class OwnedControlList {
public:
    OwnedControlList() = default;
    OwnedControlList(const OwnedControlList&) = delete;
    OwnedControlList& operator=(const OwnedControlList&) = delete;
    ~OwnedControlList() { Clear(); }

    template <class C>
    C* Add(std::unique_ptr<C> control)
    {
        C* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }
    void Clear();
    size_t Size() const { return controls_.size(); }

    void* owner = nullptr;

private:
    std::vector<std::unique_ptr<MediaControl>> controls_;
};

// As OwnedControlList, plus an owner object that the set may delete after its controls.
class MediaControlSet {
public:
    MediaControlSet() = default;
    MediaControlSet(const MediaControlSet&) = delete;
    MediaControlSet& operator=(const MediaControlSet&) = delete;
    ~MediaControlSet();

    // The usual case: the object holding the set builds its controls on itself.
    template <class O>
    void SetOwner(O* self)
    {
        owner_ = self;
        deleteOwner_ = nullptr;
        ownsOwner_ = false;
    }
    // The set deletes the owner after its controls.
    template <class O>
    void AdoptOwner(std::unique_ptr<O> owner)
    {
        owner_ = owner.release();
        deleteOwner_ = [](void* p) { delete static_cast<O*>(p); };
        ownsOwner_ = true;
    }
    template <class C>
    C* Add(std::unique_ptr<C> control)
    {
        return controls_.Add(std::move(control));
    }
    size_t Size() const { return controls_.Size(); }
    bool OwnsOwner() const { return ownsOwner_; }
    void* Owner() const { return owner_; }

private:
    void* owner_ = nullptr;
    void (*deleteOwner_)(void*) = nullptr;
    bool ownsOwner_ = true;
    OwnedControlList controls_;
};
