/*
 * Serialises a straight line's two points and a waving ribbon's settings, and each frame rebuilds
 * the ribbon between those points with a head particle at its end. Attach works out the line's
 * unit direction, its normal and its length, and adds the head. Update advances the object's
 * clock, has BuildWave write the ribbon's quads into batch 0 from WavePoint and WaveTangent, then
 * steps the head, offsets it and writes its quads. Each Save writes its own level before the base
 * level's, and each Read expects that same order.
 */
#include "particles/classic/waving_line.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "geometry/vec3.h"
#include "particles/classic/life_routines.h"
#include "particles/classic/line_draw.h"
#include "particles/classic/particle_system_mech.h"
#include "particles/classic/ribbon_quads.h"

// The class header and the two points come before the system level, which is why Read reads the
// next header only after the points.
bool DS_StraightLine::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_StraightLine", kVersion);
    WritePoint(ar, start.value);
    WritePoint(ar, end.value);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

bool DS_StraightLine::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    start.value = ReadPoint(ar);
    end.value = ReadPoint(ar);
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

ZQI_WavingLine::ZQI_WavingLine()
{
    // Recompute must follow the change of scale so that the result the second wave uses is worked
    // out with it.
    secondWaveRatio.scale = 0.01f;
    secondWaveRatio.Recompute();
}

ZQI_WavingLine::~ZQI_WavingLine() = default;

bool ZQI_WavingLine::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_WavingLine", kVersion);
    ar.WriteUInt(width.value);
    WriteFadeEnvelope(ar, widthEnvelope);
    // The particle block's version is written ahead of its preset name and fields; Read hands it
    // to lineParams.Read.
    ar.WriteInt(ClassicParticleParams::kVersion);
    ar.WriteWString(lineParams.presetName.value);
    lineParams.Save(ar);
    ar.WriteUInt(amplitude.value);
    ar.WriteUInt(secondWaveRatio.value);
    ar.WriteInt(showHead.value);
    ar.WriteFloat(headNormalOffset.value);
    ar.WriteFloat(headTangentOffset.value);
    return DS_StraightLine::Save(ar);
}

bool ZQI_WavingLine::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadParam(ar, width);
    ReadFadeEnvelope(ar, widthEnvelope);
    const std::int32_t blockVersion = ar.ReadInt();
    lineParams.presetName.value = ar.ReadWString();
    lineParams.Read(ar, blockVersion);
    ReadParamDirect(ar, amplitude);
    ReadParam(ar, secondWaveRatio);
    ReadParamDirect(ar, showHead);
    ReadParamDirect(ar, headNormalOffset);
    ReadParamDirect(ar, headTangentOffset);
    return DS_StraightLine::Read(ar, ar.ReadClassHeader());
}

int ZQI_WavingLine::NeedsBackground() { return LineLayerSwitches(lineParams, params, showHead.value != 0); }

void ZQI_WavingLine::Draw(DS_2D_Light& compositor, int* layersLeft)
{
    if (!mech) return;
    DrawLineAndHeads({lineParams, lineSurface, 0, params, 1, showHead.value != 0, true}, *mech, compositor,
                     layersLeft);
}

void ZQI_WavingLine::Attach(ZQI_ParticleSystemMech* runtime)
{
    ZQI_ParticleSystemCtrl::Attach(runtime);
    // Batch 0 holds the ribbon and batch 1 the head.
    if (mech) mech->EnsureBatches(2);
    lineParams.LoadTextures();
    PrepareLineSurface(lineParams, lineSurface);
    direction = end.value - start.value;
    length = D3DXVec3Length(&direction);
    // With start equal to end the length stays 0 and the direction, and so the normal, stay zero:
    // every wave point is then the start point.
    if (length > 0.0f) direction /= length;
    // The direction turned a quarter turn in the xy plane: a direction of (1, 0, 0) gives a normal
    // of (0, 1, 0).
    normal = D3DXVECTOR3(-direction.y, direction.x, 0.0f);
    CtrlParticleHolder head(new CtrlParticle(end.value));
    // An infinite constant age keeps the head from ageing out; it is the front particle that
    // BuildWave and Update move.
    params.InitParticle(*head, RoutineHolder(new IPR_ConstantAge(INFINITY)));
    particles.push_back(head);
}

D3DXVECTOR3 ZQI_WavingLine::WavePoint(int i) const
{
    // Both waves are zero at c = 0, so the ribbon leaves the start point. The first reaches a sin
    // t at c = 1; the second is 0.5 a k cos 1.7t at c = 0.5 and -a k cos 1.7t at c = 1.
    const float c = float(i) / float(segmentCount), t = speed.total, a = float(amplitude.value);
    const float k = secondWaveRatio.result;
    const float offset = a * std::sin(D3DX_PI * c / 2.0f) * std::sin(t) +
                         0.5f * a * k * (std::cos(D3DX_PI * c) - std::cos(2.0f * D3DX_PI * c)) * std::cos(1.7f * t);
    return start.value + direction * (length * c) + normal * offset;
}

D3DXVECTOR3 ZQI_WavingLine::WaveTangent(int i) const
{
    const float c = float(i) / float(segmentCount), t = speed.total, a = float(amplitude.value);
    const float k = secondWaveRatio.result;
    // The slope is the derivative of WavePoint's offset with respect to c, so direction times
    // length plus normal times slope is the derivative of the point itself.
    const float slope = a * (D3DX_PI / 2.0f) * std::cos(D3DX_PI * c / 2.0f) * std::sin(t) +
                        0.5f * a * k * (2.0f * D3DX_PI * std::sin(2.0f * D3DX_PI * c) - D3DX_PI * std::sin(D3DX_PI * c)) *
                            std::cos(1.7f * t);
    return geom::Normalize(direction * length + normal * slope);
}

std::uint32_t ZQI_WavingLine::BuildWave()
{
    CtrlParticle* head = particles.empty() ? nullptr : particles.front().Get();
    ClassicBatch* batch = mech ? mech->Batch(0) : nullptr;
    // One quad per segment is asked for; each quad takes four vertices.
    const std::uint32_t capacity = batch ? mech->GrowBatch(0, segmentCount) : 0;
    DX_V::PCT* vertices = capacity > 0 ? batch->vertices.Lock<DX_V::PCT>(4 * capacity) : nullptr;
    if (!vertices) return 0;
    const float L = length;
    const float textureLength = RibbonTextureLength(lineParams, width.result);
    // Width and alpha at a position c along the line.
    const auto shape = [&](RibbonPoint& p, float c) {
        SetRibbonColour(p, lineParams, lineParams.OpacityByte() * EnvelopeAt(lineParams.alphaEnvelope, c));
        return width.result * EnvelopeAt(widthEnvelope, c);
    };
    RibbonPoint previous;
    previous.position = WavePoint(0);
    previous.tangent = WaveTangent(0);
    previous.PlaceEdges(shape(previous, 0.0f) * 0.5f);
    float s = 0.0f;
    std::uint32_t written = 0;
    // Segment i runs from point i to point i + 1 and carries the tangent at point i, which the
    // head also takes as its velocity.
    for (int i = 0; i < segmentCount && written < capacity; ++i) {
        const D3DXVECTOR3 tangent = WaveTangent(i);
        if (head) head->velocity = tangent;
        RibbonPoint point;
        point.position = WavePoint(i + 1);
        point.tangent = tangent;
        const D3DXVECTOR3 step = point.position - previous.position;
        // s is the chord length walked so far. With amplitude 0 each step is L / 100, so s reaches
        // L only in the last segment; a wave reaches it sooner and the loop stops there.
        s += D3DXVec3Length(&step);
        // The wave is longer than the straight distance: it ends where its length reaches it.
        const bool cut = s > L;
        // The overshoot s - L is taken back along the tangent, pulling the last point back towards
        // where the walked length equals L.
        if (cut) point.position -= tangent * (s - L);
        const float c = cut ? 1.0f : LineRatio(s, L);
        point.v = LineRatio(cut ? L : s, textureLength);
        BuildRibbonQuadMiter(vertices + 4 * written, previous, shape(point, c), point);
        ++written;
        // After the loop the head stands on the ribbon's last point.
        if (head) head->position = point.position;
        if (cut) break;
        previous = point;
    }
    batch->vertices.Unlock();
    // A line without length draws its head only.
    return L > 0.0f ? written : 0;
}

void ZQI_WavingLine::Update(float localTime)
{
    // The clock must advance before BuildWave, whose points take their time from speed.total.
    speed.Advance(localTime);
    const std::uint32_t quads = BuildWave();
    if (mech && !mech->quadCounts.empty()) mech->quadCounts[0] = quads;
    params.AdvanceClocks(localTime);
    EmitAndStep(speed.step);
    if (particles.empty()) return;
    CtrlParticle& head = *particles.front();
    // The start angle is converted from degrees to radians and negated: 90 gives a turn of -π / 2.
    D3DXMatrixRotationZ(&head.matrix, -float(params.startAngle.value) * D3DX_PI / 180.0f);
    head.SpinFactor() = params.spinDirection.value != 0 ? -1.0f : 1.0f;
    const D3DXVECTOR3 v = head.velocity;
    // The offsets are in the head's own frame: across, along the velocity turned a quarter turn,
    // and along, by the velocity BuildWave left as a unit tangent.
    head.position += D3DXVECTOR3(-v.y, v.x, 0.0f) * headNormalOffset.value + v * headTangentOffset.value;
    if (mech) params.BuildQuads(particles, *mech, float(params.particleSize.value), 1);
}
