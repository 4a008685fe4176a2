#pragma once
// Parameters holding shared sub-objects, alone or in vectors, and the list parameter base.
#include <memory>
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "framework/params/media_param_t.h"

// A shape-like parameter that takes newly created objects.
template <class T>
class ZQI_SmartGeom : public MediaParamT<DS_SafePtr<T>> {
public:
    using MediaParamT<DS_SafePtr<T>>::MediaParamT;

    // Takes ownership of a newly created object and announces it with a null sender.
    // Passing the object already held does nothing: wrapping it again would give it a
    // second count and delete it twice.
    void SetObject(T* newObject)
    {
        if (newObject && newObject == this->value.Get()) return;
        DS_SafePtr<T> holder(newObject);
        this->Set(holder, nullptr);
    }
};

// A vector of shared objects with a selected index (-1: none).
template <class H>
class ZQI_SmartVector : public MediaParamT<std::vector<H>> {
public:
    ZQI_SmartVector() : selection(-1) {}
    ZQI_SmartVector(const ZQI_SmartVector& other) : MediaParamT<std::vector<H>>(other), selection(other.selection.value) {}
    ZQI_SmartVector& operator=(const ZQI_SmartVector& other)
    {
        MediaParamT<std::vector<H>>::operator=(other);
        selection = other.selection;
        return *this;
    }

    MediaParamTB<int> selection;
};

template <class X>
class ZQI_SmartVectorPtr : public ZQI_SmartVector<DS_SafePtr<X>> {
public:
    using ZQI_SmartVector<DS_SafePtr<X>>::ZQI_SmartVector;
};

// Base of list parameters. Commands: a code >= 0 selects that index, -1 adds, -2 removes
// the selected item, -3/-4 move it up/down, -5 edits it; the controls hear every command.
class AListMediaParam : public MediaParam {
public:
    void Command(int code, MediaControl* sender) override;

    virtual void AddItem() = 0;
    virtual void RemoveItem(int index) = 0;
    // Exchange item index with its neighbour; 1 when it moved, else 0.
    virtual int MoveItemUp(int index) = 0;
    virtual int MoveItemDown(int index) = 0;
    virtual int GetItemCount() = 0;
    virtual void ClearItems() = 0;
    virtual void BeforeCommand(int) {}
    virtual void EditItem(int) {}

    int selected = 0;
};
