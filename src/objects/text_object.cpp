/*
 * Builds the runtime wrapper for a text description and stores the description's text block in
 * archives. The wrapper owns a clone, and its Draw and Update only forward to that clone, so the
 * subclasses supply all drawing and timing.
 */
#include "objects/text_object.h"

#include "framework/archive/archive.h"
#include "player/compositor/ds_2d_light.h"

std::unique_ptr<DS_ABObj> ZQI_Text::CreateRenderObject()
{
    std::unique_ptr<ZQI_Text> clone = Clone();
    // Taken before the move, because clone is empty afterwards; the pointee now belongs to the
    // wrapper.
    ZQI_Text* c = clone.get();
    auto object = std::make_unique<ZQI_TextObj>(std::move(clone));
    c->LoadResources();
    c->Restart();
    return object;
}

bool ZQI_Text::WriteBody(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_Text", 1);
    WriteTextParams(ar, text);
    return DS_ABObj_Constructor::WriteBody(ar);
}

bool ZQI_Text::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadTextParams(ar, text);
    return DS_ABObj_Constructor::Read(ar, ar.ReadClassHeader());
}

ZQI_TextObj::ZQI_TextObj(std::unique_ptr<ZQI_Text> clone) : DS_ABObj(std::move(clone)), text(static_cast<ZQI_Text*>(Description())) {}

void ZQI_TextObj::Draw(DS_ABRender& renderer) { text->Draw(Compositor(renderer)); }

void ZQI_TextObj::Update(float localClock) { text->Update(localClock); }
