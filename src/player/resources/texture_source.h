#pragma once
// Texture sources: which pictures a particle system draws with. Six kinds, each with the
// values the scene editor made its picture from; the player draws none of them itself and
// takes the images kept for the source's image links.
#include <memory>

#include "framework/archive/item.h"
#include "framework/paramblocks/text_params.h"
#include "framework/params/scaled_params.h"
#include "player/resources/named_file_link_data.h"

class ZQI_TextureSRC : public DS_IOF_Item, public DS_NamedFileLinkData {
public:
    // One image link named by a fresh GUID's braced text; the list's key is that link's.
    ZQI_TextureSRC();

    // Writes the class level (name, version 1, own values), then the source level.
    bool Save(DS_IOF_Archive& ar) override;
    // Own values (the class's name and version already taken), then the source level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The picture is generated from the source's values (soft circle, text, polygon, custom).
    virtual bool IsGeneratedPicture() const { return true; }
    // The picture is the project's own rather than a module resource.
    virtual bool IsOwnPicture() const { return true; }
    // A new object of the same class with copies of every value.
    virtual std::unique_ptr<ZQI_TextureSRC> Clone() const = 0;

protected:
    ZQI_TextureSRC(const ZQI_TextureSRC&) = default;

    virtual const char16_t* ClassName() const = 0;
    virtual void WriteOwnValues(DS_IOF_Archive&) const {}
    virtual void ReadOwnValues(DS_IOF_Archive&) {}
};

// The shared part of every kind: its stored name and its copy.
template <class Derived>
class TextureSourceKind : public ZQI_TextureSRC {
public:
    std::unique_ptr<ZQI_TextureSRC> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class ZQI_ResIDTex : public TextureSourceKind<ZQI_ResIDTex> {
public:
    bool IsGeneratedPicture() const override { return false; }
    bool IsOwnPicture() const override { return false; }

protected:
    const char16_t* ClassName() const override { return u"ZQI_ResIDTex"; }
};

class ZQI_ImgFileTex : public TextureSourceKind<ZQI_ImgFileTex> {
public:
    bool IsGeneratedPicture() const override { return false; }

protected:
    const char16_t* ClassName() const override { return u"ZQI_ImgFileTex"; }
};

class ZQI_SoftCircleTex : public TextureSourceKind<ZQI_SoftCircleTex> {
public:
    MediaParamTB<unsigned int> first;
    MediaParamTB<unsigned int> second;
    MediaParamTB<int> third;

protected:
    const char16_t* ClassName() const override { return u"ZQI_SoftCircleTex"; }
    void WriteOwnValues(DS_IOF_Archive& ar) const override;
    void ReadOwnValues(DS_IOF_Archive& ar) override;
};

class ZQI_TextTexure : public TextureSourceKind<ZQI_TextTexure> {
public:
    MediaParamTB<zqi_string> text;
    TextStyleParams style;
    TextDecorParams decor;

protected:
    const char16_t* ClassName() const override { return u"ZQI_TextTexure"; }
    void WriteOwnValues(DS_IOF_Archive& ar) const override;
    void ReadOwnValues(DS_IOF_Archive& ar) override;
};

class ZQI_PolygonTex : public TextureSourceKind<ZQI_PolygonTex> {
public:
    MediaParamTB<unsigned int> first;
    MediaParamTB<unsigned int> second;
    UINTSclaleTo<float> third;
    MediaParamTB<int> fourth;
    MediaParamTB<int> fifth;

protected:
    const char16_t* ClassName() const override { return u"ZQI_PolygonTex"; }
    void WriteOwnValues(DS_IOF_Archive& ar) const override;
    void ReadOwnValues(DS_IOF_Archive& ar) override;
};

class ZQI_CustomTexure : public TextureSourceKind<ZQI_CustomTexure> {
protected:
    const char16_t* ClassName() const override { return u"ZQI_CustomTexure"; }
};
