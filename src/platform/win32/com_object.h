#pragma once
// COM-style reference counting for platform objects: an IUnknown base, a counting
// implementation and a holder that releases on scope exit.
#include <atomic>
#include <utility>

#include "platform/win32/guid.h"
#include "platform/win32/hresult.h"

struct IUnknown {
    virtual HRESULT QueryInterface(REFGUID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};

// Implements the counting part of IUnknown for an interface Base. Objects start at a
// count of 1, as a Create call hands them out; the last Release deletes them.
template <class Base>
class ComObject : public Base {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT QueryInterface(REFGUID, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG RefCount() const { return refs_; }

protected:
    ComObject() = default;
    ~ComObject() override = default;

private:
    std::atomic<ULONG> refs_{1};
};

// Owning holder of one reference. Attach takes a reference already counted; Assign adds one.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(const ComPtr& other) : ptr_(other.ptr_) { if (ptr_) ptr_->AddRef(); }
    ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ~ComPtr() { Reset(); }
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(ptr_, other.ptr_);
        return *this;
    }

    static ComPtr Attach(T* counted)
    {
        ComPtr p;
        p.ptr_ = counted;
        return p;
    }
    static ComPtr Share(T* object)
    {
        if (object) object->AddRef();
        return Attach(object);
    }

    void Reset()
    {
        if (ptr_) std::exchange(ptr_, nullptr)->Release();
    }
    T* Detach() { return std::exchange(ptr_, nullptr); }
    T* Get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    // For Create calls that write a counted pointer: releases what was held first.
    T** ReleaseAndGetAddressOf()
    {
        Reset();
        return &ptr_;
    }

private:
    T* ptr_ = nullptr;
};
