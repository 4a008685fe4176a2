#pragma once
// Shared holder of a scene sub-object: every holder of one object points at one block that
// keeps the object and the number of holders; the last release deletes the object.
#include <cstdint>
#include <utility>

template <class T>
class DS_SafePtr {
public:
    struct Block {
        T* object;
        int32_t count;
    };

    // A block of its own with no object.
    DS_SafePtr() : block_(new Block{nullptr, 1}) {}
    // Takes ownership of a newly created object (never one another holder already owns).
    explicit DS_SafePtr(T* newObject) : block_(nullptr)
    {
        try {
            block_ = new Block{newObject, 1};
        } catch (...) {
            delete newObject;
            throw;
        }
    }
    DS_SafePtr(const DS_SafePtr& other) { CopyFrom(other); }
    // The source is left released (no block), as after Reset.
    DS_SafePtr(DS_SafePtr&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    ~DS_SafePtr() { Reset(); }

    DS_SafePtr& operator=(const DS_SafePtr& other)
    {
        if (this != &other && block_ != other.block_) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    DS_SafePtr& operator=(DS_SafePtr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            block_ = std::exchange(other.block_, nullptr);
        }
        return *this;
    }

    // Drops this holder's share; the last share deletes the object. The holder then has
    // no block until it is assigned again.
    // GCC 12 inlines two holders of one block into one function and warns that the second
    // decrement may follow the first holder's delete; it cannot see that a block is deleted
    // only when its count reaches zero, so no holder is left to touch it.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
    void Reset()
    {
        Block* b = std::exchange(block_, nullptr);
        if (!b) return;
        if (--b->count <= 0) {
            delete b->object;
            delete b;
        }
    }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

    void Swap(DS_SafePtr& other) noexcept { std::swap(block_, other.block_); }

    T* Get() const { return block_ ? block_->object : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool HasBlock() const { return block_ != nullptr; }
    // Holders sharing the block (0 for a released holder).
    int32_t UseCount() const { return block_ ? block_->count : 0; }

    // Holders are equal when they hold the same object (null included).
    friend bool operator==(const DS_SafePtr& a, const DS_SafePtr& b) { return a.Get() == b.Get(); }

private:
    void CopyFrom(const DS_SafePtr& other)
    {
        block_ = other.block_;
        if (block_) ++block_->count;
    }

    Block* block_;
};
