#pragma once
// A byte array with its size, shared between copies and freed with the last holder.
#include <cstdint>
#include <memory>

class SharedByteBuffer {
public:
    // A new block of n bytes (contents not initialised) replaces the one held before.
    void Allocate(std::uint32_t n)
    {
        m_block = std::make_shared_for_overwrite<std::uint8_t[]>(n);
        m_size = n;
    }
    void Release()
    {
        m_block.reset();
        m_size = 0;
    }

    std::uint32_t Size() const { return m_size; }
    std::uint8_t* Data() { return m_block.get(); }
    const std::uint8_t* Data() const { return m_block.get(); }
    long HolderCount() const { return m_block.use_count(); }

private:
    std::uint32_t m_size = 0;
    std::shared_ptr<std::uint8_t[]> m_block;
};
