/*
 * Holds the machinery every background shader effect shares. A description is never drawn itself:
 * CreateRenderObject wraps a clone in a DS_BrushObj and lets the clone take its effect and mask
 * from the current document; from then on the clone's Advance moves the clock, UpdateQuad fills
 * its grid and ShaderMask supplies the texture bound as the mask. The copy constructor, Assign and
 * TakeSlider keep parameters by value while effect, textures and grid buffers are shared.
 * WriteBody and Read store each level's fields in one order, older versions reading fewer of them,
 * then hand on to the next level.
 */
#include "background/effects/fx_constructor.h"

#include <cmath>

#include "background/effects/brush_obj.h"
#include "framework/archive/archive.h"
#include "framework/noise/noise.h"
#include "framework/params/param_io.h"
#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "player/render/render_device.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"

DS_FX_Constructor::DS_FX_Constructor()
{
    InitSlider(scale, 0.02f, 0.0f, 50u);
    InitSlider(phase, 0.06283186f, 0.0f, 0u);
    // Each new object gets a fresh mask GUID; copies and Assign keep the other's.
    CoCreateGuid(&maskGuid);
}

DS_FX_Constructor::DS_FX_Constructor(const DS_FX_Constructor& other)
    : DS_ABObj_Constructor(other),
      speed(other.speed),
      blendMode(other.blendMode),
      effectLink(other.effectLink),
      scale(other.scale),
      area(other.area),
      extraInt(other.extraInt),
      phase(other.phase),
      maskGuid(other.maskGuid),
      maskName(other.maskName),
      maskFlag(other.maskFlag),
      maskTexture(other.maskTexture),
      offset(other.offset),
      effect(other.effect)
{
    // Step, total and previous time come along, so a clone continues at the same effect time.
    speed.step = other.speed.step;
    speed.total = other.speed.total;
    speed.last = other.speed.last;
    quadMesh.CopyFrom(other.quadMesh);
}

DS_FX_Constructor::~DS_FX_Constructor()
{
    quadMesh.vertices.Release();
    quadMesh.indices.Release();
}

void TakeSlider(UINTSclaleTo<float>& to, const UINTSclaleTo<float>& from)
{
    // Scale and offset come first so that the value and the announcement below work with the new
    // factors.
    to.scale = from.scale;
    to.offset = from.offset;
    to.Assign(from.value);
    // Announced in any case, which covers a new scale or offset under an unchanged value.
    to.NotifyChanged(nullptr);
}

void DS_FX_Constructor::Assign(const DS_FX_Constructor& other)
{
    if (&other == this) return;
    // The description's part, its time line shared.
    resetFlag.Assign(other.resetFlag.value);
    timing.Assign(other.timing.value);
    timing.mode.Assign(other.timing.mode.value);
    timing.current = other.timing.current;
    timing.perType = other.timing.perType;
    // Runs once current and perType are in place, before flags and durations are copied.
    TimingChainsChanged();
    timing.flags = other.timing.flags;
    timing.fadeInSeconds = other.timing.fadeInSeconds;
    timing.onSeconds = other.timing.onSeconds;
    timing.fadeOutSeconds = other.timing.fadeOutSeconds;
    lastSlideTime = other.lastSlideTime;
    localClock = other.localClock;
    guid = other.guid;
    keepGuid = other.keepGuid;
    depth.Assign(other.depth.value);
    name = other.name;
    category = other.category;
    // This level.
    TakeSlider(speed, other.speed);
    speed.step = other.speed.step;
    speed.total = other.speed.total;
    speed.last = other.speed.last;
    blendMode.Assign(other.blendMode.value);
    effectLink = other.effectLink;
    TakeSlider(scale, other.scale);
    area = other.area;
    // Set directly, without an announcement.
    extraInt.value = other.extraInt.value;
    TakeSlider(phase, other.phase);
    maskGuid = other.maskGuid;
    maskName = other.maskName;
    maskFlag = other.maskFlag;
    maskTexture = other.maskTexture;
    offset = other.offset;
    effect = other.effect;
    quadMesh.CopyFrom(other.quadMesh);
}

void DS_FX_Constructor::ResetTime()
{
    speed.total = 0.0f;
    speed.last = 0.0f;
}

void DS_FX_Constructor::MakeDefaultMask()
{
    DS_DocResManager* document = GetCurrentDocResManager();
    if (!document) return;
    GUID fresh{};
    CoCreateGuid(&fresh);
    // The slot under the fresh GUID is fetched first; it stays as the document holds it unless
    // exactly one non-empty image is kept under the old GUID.
    ComPtr<IDirect3DTexture9>& slot = document->GetTextureByGuid(GuidImageKey{fresh, {}, true});
    const auto found = document->images.find(GuidToString(maskGuid));
    if (found != document->images.end() && found->second.size() == 1 && found->second.front().bytes.Size() > 0) {
        const ImageEntry& image = found->second.front();
        slot.Reset();
        D3DXCreateTextureFromFileInMemoryEx(GetRenderDevice(), image.bytes.Data(), image.bytes.Size(), D3DX_DEFAULT,
                                            D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                            D3DX_FILTER_NONE, 0, nullptr, nullptr, slot.ReleaseAndGetAddressOf());
    }
    // The description holds its own reference, and later lookups by GUID, empty name and flag
    // reach the fresh slot.
    maskTexture = slot;
    maskGuid = fresh;
    maskName.clear();
    maskFlag = true;
}

bool DS_FX_Constructor::AddCoveredRect(CoveredRectList& rects)
{
    const D3DXVECTOR3& a = area.corners[0].value;
    const D3DXVECTOR3& d = area.corners[3].value;
    // Example: corners (10, 20) and (110, 70) give x 10, y 20, width 100, height 50.
    rects.push_back({a.x, a.y, d.x - a.x, d.y - a.y});
    return false;
}

std::unique_ptr<DS_ABObj> DS_FX_Constructor::CreateRenderObject()
{
    auto object = std::make_unique<DS_BrushObj>(Clone());
    DS_FX_Constructor& clone = object->Effect();
    IDirect3DTexture9* mask = nullptr;
    if (DS_DocResManager* document = GetCurrentDocResManager())
        mask = document->GetTextureByGuid(GuidImageKey{clone.maskGuid, clone.maskName, clone.maskFlag}).Get();
    clone.AcquireEffect(mask);
    return object;
}

void DS_FX_Constructor::ResetMask()
{
    maskTexture.Reset();
    // A new GUID, so the old slot is no longer looked up.
    CoCreateGuid(&maskGuid);
    maskName.clear();
    maskFlag = true;
}

void DS_FX_Constructor::AcquireEffect(IDirect3DTexture9* mask)
{
    if (DS_DocResManager* document = GetCurrentDocResManager()) {
        ComPtr<ID3DXEffect> found = document->GetEffect(effectLink);
        // Replaced only when the document answers with a different effect; without a document the
        // held effect stays.
        if (found.Get() != effect.Get()) effect = found;
    }
    SetMaskTexture(mask);
}

void DS_FX_Constructor::UpdateQuad()
{
    if (!quadMesh.vertices.buffer) return;
    const DocCanvas& canvas = GetCurrentDocCanvas();
    const float w = float(canvas.width), h = float(canvas.height);
    GridCorner c[4];
    for (int i = 0; i < 4; ++i) {
        const D3DXVECTOR3& p = area.corners[i].value;
        // Texture coordinates are the corner's share of the canvas: corner (400, 300) on an 800 x
        // 600 canvas gets (0.5, 0.5).
        c[i] = {p.x, p.y, p.z, DivOrZero(p.x, w), DivOrZero(p.y, h)};
    }
    quadMesh.FillGridVertices(c[0], c[1], c[2], c[3]);
}

void DS_FX_Constructor::Advance(float t) { speed.Advance(t); }

void DS_FX_Constructor::SetMaskTexture(IDirect3DTexture9* texture)
{
    // Passing the texture already held changes nothing.
    if (texture != maskTexture.Get()) maskTexture = ComPtr<IDirect3DTexture9>::Share(texture);
}

IDirect3DTexture9* DS_FX_Constructor::ShaderMask()
{
    if (maskTexture) return maskTexture.Get();
    // Made once and kept; a failed creation or lock returns null and is tried again on the next
    // call.
    if (!neutralMask) {
        IDirect3DDevice9* device = GetRenderDevice();
        if (!device || FAILED(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                                    neutralMask.ReleaseAndGetAddressOf(), nullptr)))
            return nullptr;
        D3DLOCKED_RECT locked{};
        if (FAILED(neutralMask->LockRect(0, &locked, nullptr, 0))) {
            neutralMask.Reset();
            return nullptr;
        }
        *static_cast<D3DCOLOR*>(locked.pBits) = 0xFFFFFFFFu;
        neutralMask->UnlockRect(0);
    }
    return neutralMask.Get();
}

bool DS_FX_Constructor::WriteBody(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_FX_Constructor", kVersion);
    WriteParam(ar, speed);
    WriteParam(ar, blendMode);
    // The mask's GUID, name and flag are written raw, between blend mode and link.
    ar.WriteGuid(maskGuid);
    ar.WriteWString(maskName);
    ar.WriteBool(maskFlag);
    WriteFileLink(ar, effectLink);
    WriteParam(ar, scale);
    WriteMediaQuad(ar, area);
    WriteParam(ar, extraInt);
    WriteParam(ar, phase);
    return DS_ABObj_Constructor::WriteBody(ar);
}

bool DS_FX_Constructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParam(ar, speed);
    ReadParamDirect(ar, blendMode);
    ar.ReadGuid(maskGuid);
    ar.ReadWString(maskName);
    ar.ReadBool(maskFlag);
    ReadFileLink(ar, effectLink);
    // Version 1 holds speed, blend mode, mask and link only; 2 adds scale, 3 the area and
    // extraInt, 4 the phase, which older versions reset to 0.
    if (version > 1) ReadParam(ar, scale);
    if (version > 2) {
        ReadMediaQuad(ar, area);
        ReadParamDirect(ar, extraInt);
    }
    if (version >= 4)
        ReadParam(ar, phase);
    else
        phase.Set(0u, nullptr);
    return DS_ABObj_Constructor::Read(ar, ar.ReadClassHeader());
}

float DS_FX_Constructor::Level() const
{
    const ZQI_Timing* t = timing.Current();
    // Without a current timing the effect runs at full level.
    return t ? t->GetLevel() : 1.0f;
}

float DS_FX_Constructor::Shift() const
{
    // Example: total 7.0 gives 7 / 2 pi, about 1.114, so the shift is about 0.114.
    const float f = speed.total / 6.2831855f;
    return f - std::floor(f);
}

float DS_FX_Constructor::Waveform(int type) const
{
    // The phase slider moves every waveform along; the effect time drives it.
    const float x = phase.result + speed.total;
    switch (type) {
    case 2: {
        // Triangle in [-1, 1] peaking where the sine does: x 0 gives a 0.25 and 0; x pi/2 gives
        // 0.5 and 1; x 3 pi/2 gives a 1.0, which wraps to 0, and -1.
        float a = x / 6.2831855f + 0.25f;
        a = a - std::floor(a);
        if (a > 0.5f) a = 1.0f - a;
        return (a - 0.25f) * 4.0f;
    }
    case 3:
        return static_cast<float>(std::sin(static_cast<double>(x)));
    case 4:
        return static_cast<float>(OctaveNoise1D(3, 50.0 * static_cast<double>(x), 75.0, 0.5));
    case 5:
        // 0.6 cos(2x) + sin(x), which is not held to [-1, 1]: x 3 pi/2 gives -0.6 - 1 = -1.6.
        return 0.6f * static_cast<float>(std::sin(static_cast<double>(2.0f * x + 1.5707964f))) +
               static_cast<float>(std::sin(static_cast<double>(x)));
    default:
        // Types 0, 1 and any unknown type give 0, so Swing returns (hi - lo) / 2 for them.
        return 0.0f;
    }
}
