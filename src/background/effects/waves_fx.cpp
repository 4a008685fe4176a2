/*
 * Sets up, stores and draws the directional waves. Both construction and copying register
 * callbacks on direction and directionChoice, so a change to either recomputes the travel vector
 * and the second vector. Render passes these vectors to the shader with the inverted frequency, an
 * amplitude scaled by the level and the clock.
 */
#include "background/effects/waves_fx.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"

DS_WavesFX::DS_WavesFX()
{
    effectLink = DS_HLSLEffectFile(kModule, 77);
    speed.Set(25u, nullptr);
    timing.flags |= 0x1;
    category = 1;
    InitSlider(amplitude, 0.00025f, 0.0f, 50u);
    InitSlider(frequency, 0.0005f, 0.001f, 50u);
    Watch();
    UpdateDirection();
}

DS_WavesFX::DS_WavesFX(const DS_WavesFX& other)
    : DS_FX_Constructor(other),
      amplitude(other.amplitude),
      frequency(other.frequency),
      direction(other.direction),
      directionChoice(other.directionChoice)
{
    // controls_ is not copied, so Watch registers fresh callbacks bound to this copy before the
    // vectors are computed.
    Watch();
    UpdateDirection();
}

void DS_WavesFX::Watch()
{
    for (MediaParam* watched : {static_cast<MediaParam*>(&direction), static_cast<MediaParam*>(&directionChoice)}) {
        auto control = std::make_unique<SmartCalbackCtrl<DS_WavesFX>>(&DS_WavesFX::UpdateDirection, this, watched);
        watched->AddControl(control.get());
        controls_.Add(std::move(control));
    }
}

void DS_WavesFX::UpdateDirection()
{
    // Stored degrees may be any 32-bit value: the subtraction wraps as the integers do.
    const int degrees = static_cast<int>(360u - direction.value);
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, static_cast<float>(degrees) * 3.1415927f / 180.0f);
    const D3DXVECTOR4 unit(1.0f, 0.0f, 0.0f, 0.0f);
    // Choice 0 takes the perpendicular (0, 1) and any other choice takes the reverse (-1, 0); both
    // are turned by the same matrix as the travel vector.
    const D3DXVECTOR4 other = directionChoice.value == 0 ? D3DXVECTOR4(0.0f, 1.0f, 0.0f, 0.0f)
                                                         : D3DXVECTOR4(-1.0f, 0.0f, 0.0f, 0.0f);
    D3DXVec4Transform(&travel, &unit, &m);
    D3DXVec4Transform(&second, &other, &m);
}

bool DS_WavesFX::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_WavesFX", 1);
    WriteParam(ar, amplitude);
    WriteParam(ar, frequency);
    WriteParam(ar, direction);
    WriteParam(ar, directionChoice);
    return WriteBody(ar);
}

bool DS_WavesFX::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParam(ar, amplitude);
    ReadParam(ar, frequency);
    ReadParamDirect(ar, direction);
    ReadParamDirect(ar, directionChoice);
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}

void DS_WavesFX::Render(DS_ABRender& renderer)
{
    if (!effect) return;
    ID3DXEffect* e = effect.Get();
    SetFloats(e, "direction", {-travel.x, -travel.y});
    SetFloats(e, "direction_n", {second.x, second.y});
    // The stored frequency is uploaded inverted; e.g. 0.5 becomes 2.
    e->SetFloat("frequency", 1.0f / frequency.result);
    e->SetFloat("amplitude", amplitude.result * Level());
    e->SetFloat("time", EffectTime() * 0.08f);
    DrawWithEffect(renderer);
}
