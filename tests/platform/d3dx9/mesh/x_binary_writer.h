#pragma once
// Writes binary .x token streams for tests: names, braces, integer and float lists, as
// the format's binary encoding lays them out (16-bit tokens, 32-bit counts and values).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace xtest {

class BinaryXWriter {
public:
    BinaryXWriter() { Raw("xof 0303bin 0032"); }

    BinaryXWriter& Name(const std::string& name)
    {
        Word(1);
        Dword(std::uint32_t(name.size()));
        Raw(name);
        return *this;
    }
    BinaryXWriter& Open() { return Word(10); }
    BinaryXWriter& Close() { return Word(11); }
    BinaryXWriter& Integers(const std::vector<std::uint32_t>& values)
    {
        Word(6);
        Dword(std::uint32_t(values.size()));
        for (std::uint32_t v : values) Dword(v);
        return *this;
    }
    BinaryXWriter& Floats(const std::vector<float>& values)
    {
        Word(7);
        Dword(std::uint32_t(values.size()));
        for (float v : values) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            Dword(bits);
        }
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    BinaryXWriter& Word(std::uint16_t v)
    {
        bytes_.push_back(std::uint8_t(v));
        bytes_.push_back(std::uint8_t(v >> 8));
        return *this;
    }
    void Dword(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i) bytes_.push_back(std::uint8_t(v >> (8 * i)));
    }
    void Raw(const std::string& text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

    std::vector<std::uint8_t> bytes_;
};

// A binary mesh of one square in two triangles; `secondCorners` is the corner count its
// second face states (3 for a sound file).
inline std::vector<std::uint8_t> SquareMesh(std::uint32_t secondCorners)
{
    BinaryXWriter x;
    x.Name("Mesh").Open().Integers({4}).Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    x.Integers({2, 3, 0, 1, 2, secondCorners, 0, 2, 3}).Close();
    return x.Bytes();
}

// A binary mesh of a side x side grid of vertices in two triangles a cell: side 512 makes a
// file of about 11 MB whose parse needs many times that.
inline std::vector<std::uint8_t> GridMesh(std::uint32_t side)
{
    std::vector<float> positions;
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) positions.insert(positions.end(), {float(x), float(y), 0});
    const std::uint32_t cells = (side - 1) * (side - 1);
    std::vector<std::uint32_t> faces{2 * cells};
    for (std::uint32_t y = 0; y + 1 < side; ++y)
        for (std::uint32_t x = 0; x + 1 < side; ++x) {
            const std::uint32_t v = y * side + x;
            faces.insert(faces.end(), {3, v, v + 1, v + side + 1, 3, v, v + side + 1, v + side});
        }
    BinaryXWriter w;
    w.Name("Mesh").Open().Integers({side * side}).Floats(positions).Integers(faces).Close();
    return w.Bytes();
}

}  // namespace xtest
