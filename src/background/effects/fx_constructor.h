#pragma once
// The base of every background shader effect: a scene-object description that redraws the
// picture below it through an HLSL effect. It holds the effect clock, the blend mode that
// decides the technique and the compositor's layer answers, the effect link, the texture
// scale, the covered area, the phase and the mask, and the draw operations the concrete
// effects share. Only clones draw: the render object DS_BrushObj owns one.
#include <cstdint>
#include <memory>

#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "framework/paramblocks/geometric_params.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "player/objects/object_description.h"
#include "player/render/render_mesh.h"
#include "player/resources/file_link.h"

class DS_ABRender;

class DS_FX_Constructor : public DS_ABObj_Constructor {
public:
    static constexpr std::uint32_t kVersion = 4;
    // The module that holds the default effect sources and images.
    static constexpr const char16_t* kModule = u"vantorix.dll";

    DS_FX_Constructor();
    // Parameters by value (the clock too), the mask texture and the effect shared, the quad
    // mesh sharing its buffers.
    DS_FX_Constructor(const DS_FX_Constructor& other);
    DS_FX_Constructor& operator=(const DS_FX_Constructor&) = delete;
    ~DS_FX_Constructor() override;

    // ---- the description contract
    void Restart() override { ResetTime(); }
    // A new GUID whose slot takes a texture made from the one image kept under the old one.
    void MakeDefaultMask() override;
    // The rectangle from corner 0 to corner 3 of the area; answers false.
    bool AddCoveredRect(CoveredRectList& rects) override;
    // A DS_BrushObj on a clone, which takes its effect and mask from the current document.
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;
    void ResetMask() override;
    bool IsPlain() override { return false; }

    // ---- the effect's own operations
    // Effect time and the previous clock back to 0.
    void ResetTime();
    // The effect of the link from the current document, then the mask texture.
    virtual void AcquireEffect(IDirect3DTexture9* mask);
    // Refills the grid from the area once an effect has made one.
    virtual void UpdateQuad();
    IDirect3DTexture9** GetMaskTexture() { return maskTexture.ReleaseAndGetAddressOf(); }
    // One step of the effect clock for the object's local clock t (seconds).
    virtual void Advance(float t);
    virtual void Render(DS_ABRender& renderer) = 0;
    virtual bool UsesLayer() { return blendMode.value > 0; }
    // Mode 1 switches by itself. Modes above 2 announce a layer too, and a layer announced
    // must be switched for the frame to end in the back buffer: they switch as mode 1 does.
    virtual bool SwitchesLayerItself() { return blendMode.value == 1 || blendMode.value > 2; }
    virtual bool LayerBeforeDraw() { return blendMode.value == 2; }
    virtual bool ClearsNewLayer() { return true; }
    virtual void SetOffset(float x, float y, float z) { offset = D3DXVECTOR3(x, y, z); }
    virtual bool IsOffsetMovable() { return false; }
    virtual void SetMaskTexture(IDirect3DTexture9* texture);
    // The texture bound as "Mask": the stored mask, or without one a white texel that lets
    // the effect show everywhere. A sampler with no texture reads opaque black, which would
    // hide the effect wherever a source weighs it by the mask.
    IDirect3DTexture9* ShaderMask();
    virtual std::unique_ptr<DS_FX_Constructor> Clone() const = 0;

    // Takes every value of other in place: the description's identity and time line, the
    // parameters (sliders announced, so their factors follow), the link, mask and offset;
    // the effect, the mask texture and the grid's buffers are shared. For effects embedded in
    // a light, which take over a freshly read one.
    void Assign(const DS_FX_Constructor& other);

    // ---- stored form
    // The "DS_FX_Constructor" level, then the DS_ABObj_Constructor level.
    bool WriteBody(DS_IOF_Archive& ar);
    // After the caller took this level's class name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // ---- shared drawing (nothing without an effect)
    // The compositor's full-screen quad with the common parameters.
    void DrawWithEffect(DS_ABRender& renderer);
    // The own grid, moved by the offset when movable, in mode 0; else the full-screen quad.
    // Sets only the technique and "mask_position".
    void DrawWithEffectMoved(DS_ABRender& renderer);
    // "Scale" (four floats), "Mask", "Background" and the technique.
    void SetCommonParams(DS_ABRender& renderer);
    void SetMaskPosition(DS_ABRender& renderer);
    // The periodic value of phase + effect time: 2 triangle, 3 sine, 4 noise, 5 two sines,
    // others 0.
    float Waveform(int type) const;
    // The signed amount of a waveform motion: swings between -lo and +hi.
    float Swing(int type, float hi, float lo) const { return Waveform(type) * (hi + lo) / 2.0f + (hi - lo) / 2.0f; }
    // The effect time's fraction of a turn of 2 pi, in [0, 1).
    float Shift() const;
    // The current level of the time line (1 without one).
    float Level() const;
    float EffectTime() const { return speed.total; }
    D3DXHANDLE Technique() const { return blendMode.value != 0 ? "MainFX" : "Main"; }

    MediaSpeedParam speed;
    MediaParamT<std::int32_t> blendMode{0};
    DS_HLSLEffectFile effectLink;
    UINTSclaleTo<float> scale;
    MediaQuad area;
    MediaParamTB<std::int32_t> extraInt{0};
    UINTSclaleTo<float> phase;
    GUID maskGuid{};
    zqi_string maskName;
    bool maskFlag = true;
    ComPtr<IDirect3DTexture9> maskTexture;
    ComPtr<IDirect3DTexture9> neutralMask;  // made by ShaderMask when first needed
    D3DXVECTOR3 offset{0.0f, 0.0f, 0.0f};
    ComPtr<ID3DXEffect> effect;
    RenderMesh quadMesh;
};

// a / b, or 0 where b is 0: sizes of a picture not loaded and zero sliders upload 0.
inline float DivOrZero(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

// Sets a float array parameter.
inline void SetFloats(ID3DXEffect* effect, D3DXHANDLE name, std::initializer_list<float> values)
{
    effect->SetFloatArray(name, values.begin(), static_cast<UINT>(values.size()));
}

// The slider's value, scale and offset, announced so that its factor follows.
void TakeSlider(UINTSclaleTo<float>& to, const UINTSclaleTo<float>& from);

// A slider's constants, then its value (announced when it differs).
inline void InitSlider(UINTSclaleTo<float>& slider, float scale, float offset, unsigned int value)
{
    slider.scale = scale;
    slider.offset = offset;
    slider.Recompute();
    slider.Set(value, nullptr);
}
