#pragma once
// Stored pieces and stand-ins shared by the light-layer tests: file links, the base level,
// and a light that records how it ends the composition.
#include <vector>

#include "background/fx_fixture.h"
#include "framework/archive/byte_writer.h"
#include "player/render/mesh_read.h"

namespace lighttest {

using namespace fxtest;

// A file link's stored form: wide path, 64-bit id.
inline Bytes Link(const char* path, std::uint32_t id) { return Cat({WStr(path), Le32(id), Le32(0)}); }

// The compositor's own level at version 1: nothing after its head.
inline Bytes BaseLevel() { return Cat({WStr("DS_2D_Light"), Le32(1)}); }

// The light read through the compositor registry, or null when it is of another class.
template <class T>
std::unique_ptr<T> ReadLight(const Bytes& bytes)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    std::unique_ptr<DS_2D_Light> light = reader.Archive().ReadObjectByName<DS_2D_Light>();
    auto* typed = dynamic_cast<T*>(light.get());
    if (!typed) return nullptr;
    light.release();
    return std::unique_ptr<T>(typed);
}

// Every cut of bytes fails cleanly, and the saved light reads back to the same bytes.
template <class T>
void ExpectStoredFormHolds(const Bytes& bytes, T& light)
{
    timingfix::ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_2D_Light>(); });
    const Bytes saved = SaveToBytes(light);
    std::unique_ptr<T> again = ReadLight<T>(saved);
    ASSERT_TRUE(again);
    EXPECT_EQ(SaveToBytes(*again), saved);
}

// The document resolves link to texture, a picture of w x h.
inline void ServeLink(DS_DocResManager& document, const DS_FileLink3& link, const ComPtr<IDirect3DTexture9>& texture,
                      UINT w, UINT h)
{
    LinkTextureSet& set = document.Tables().linkTextures[link.Key()];
    set.frames = {texture};
    set.width = w;
    set.height = h;
    set.aspect = float(h) / float(w);
}

// Counts the EndDraw calls of light L and their clear flags.
template <class L>
class EndingLight : public L {
public:
    IDirect3DTexture9*& EndDraw(bool clear) override
    {
        ends.push_back(clear);
        return L::EndDraw(clear);
    }
    std::vector<bool> ends;
};

// Light L on a picture of the given size, whatever its link resolves to.
template <class L>
class SizedLight : public L {
public:
    UINT GetPictureWidth() override { return width; }
    UINT GetPictureHeight() override { return height; }
    UINT width = 800, height = 600;
};

}  // namespace lighttest
