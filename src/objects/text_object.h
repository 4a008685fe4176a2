#pragma once
// The text scene objects: the description base that carries the text block (string, style,
// alignment) and the runtime object that plays a clone of it. The subclasses draw text that
// the editor has already turned into pictures or meshes; the player lays out no glyphs.
#include <cstdint>
#include <memory>

#include "framework/paramblocks/text_params.h"
#include "player/objects/render_obj.h"

class DS_2D_Light;

class ZQI_Text : public DS_ABObj_Constructor {
public:
    ZQI_Text() = default;
    ZQI_Text(const ZQI_Text& other) = default;
    ~ZQI_Text() override = default;

    // A runtime object around a clone that has loaded its resources and been reset.
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;

    virtual void LoadResources() = 0;
    virtual void Draw(DS_2D_Light& renderer) = 0;
    virtual void Update(float time) = 0;
    virtual std::unique_ptr<ZQI_Text> Clone() const = 0;

    // "ZQI_Text" 1, the text block, then the description base.
    bool WriteBody(DS_IOF_Archive& ar);
    // After the caller took this level's class name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Vertical alignment in layout1, horizontal in layout2 (0 start, 1 centre, 2 end).
    TextParams text;
};

class ZQI_TextObj : public DS_ABObj {
public:
    explicit ZQI_TextObj(std::unique_ptr<ZQI_Text> clone);

    void Draw(DS_ABRender& renderer) override;
    void Update(float localClock) override;

    // The clone the base owns.
    ZQI_Text* text;
};
