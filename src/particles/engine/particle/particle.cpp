/*
 * Implements the particle record's life cycle and matrices. Reset sets the birth values. Update
 * runs BeginFrame, then the transforms in list order, then rebuilds the direction and the chain
 * matrix. ComputeWorldMatrix joins the local matrix to the parent's, reusing a seal taken under
 * the thread's current world epoch, which WorldMatrixEpoch saves and restores around a step or a
 * draw. The list helpers step and compact a particle list and sort it back to front by depth.
 */
#include "particles/engine/particle/particle.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "framework/helpers/direction_helpers.h"
#include "framework/helpers/math_helpers.h"
#include "particles/engine/particle/visit_and_compact.h"
#include "particles/engine/transforms/transform.h"

namespace {

const D3DXMATRIX kIdentity(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);

// An exact value comparison: only a matrix equal to the identity takes the shortcuts, and a
// near-identity one still goes through the full product.
bool IsIdentity(const D3DXMATRIX& m)
{
    const float* a = m;
    const float* b = kIdentity;
    for (int i = 0; i < 16; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

D3DXMATRIX IdentityMatrix()
{
    return kIdentity;
}

namespace {

void SetQuad(float (&q)[4], float a, float b, float c, float d)
{
    q[0] = a;
    q[1] = b;
    q[2] = c;
    q[3] = d;
}

// Scaling(s) x m x Translation(t), in row-vector order, without the two full products.
D3DXMATRIX ScaleThenTranslate(float s, const D3DXMATRIX& m, const D3DXVECTOR3& t)
{
    // Scaling(s) on the left scales rows 0 to 2; row 3, the translation row, is left alone.
    D3DXMATRIX r = m;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) r.m[row][col] *= s;
    // Translation(t) on the right adds t times each row's fourth column to that row. In an affine
    // matrix only row 3 has a fourth column of 1, so only the translation row moves.
    for (int row = 0; row < 4; ++row) {
        const float w = r.m[row][3];
        r.m[row][0] += w * t.x;
        r.m[row][1] += w * t.y;
        r.m[row][2] += w * t.z;
    }
    return r;
}

// Translation(-w) x Scaling(s) x Translation(w), written out: the products of the three
// matrices round the same way, since every other term is a product with 0 or 1.
D3DXMATRIX ScalingAbout(const D3DXVECTOR3& w, float s)
{
    D3DXMATRIX m = kIdentity;
    m._11 = m._22 = m._33 = s;
    // -w.x * s + w.x is w.x(1 - s): with w.x 4 and s 0.5 it gives 2, so x = 4 maps to 4 x 0.5 + 2
    // = 4, and the point w stays fixed.
    m._41 = -w.x * s + w.x;
    m._42 = -w.y * s + w.y;
    m._43 = -w.z * s + w.z;
    return m;
}

}  // namespace

Particle::Particle() : rotation(IdentityMatrix()), deformation(IdentityMatrix()), chain(IdentityMatrix()),
                       previous(IdentityMatrix()), base(IdentityMatrix())
{
}

Particle::Particle(const Particle&) = default;
Particle& Particle::operator=(const Particle&) = default;
Particle::~Particle() = default;

Particle::Particle(const D3DXVECTOR3& position) : Particle()
{
    Reset();
    Position() = position;
}

void Particle::Reset()
{
    // The seal is dropped first, so that the previous matrix BeginFrame takes is computed from the
    // fields and not from an old seal.
    seal_.epoch = 0;
    channels[kChannelLife] = 0.0f;
    channels[kChannelAge] = 0.0f;
    channels[kChannelSize] = 1.0f;
    channels[kChannelAlpha] = 1.0f;
    // Channels 8 and 7 seed the jitter of alpha and size (channel k + 6); the other seed channels
    // are kept.
    channels[kChannelSeedBase + 2] = RandomUnit();
    channels[kChannelSeedBase + 1] = RandomUnit();
    // This runs before the vectors are cleared, so the previous matrix is built from the old
    // position with size 1.
    BeginFrame();
    vectors[kVectorPosition] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    vectors[kVectorVelocity] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    vectors[kVectorForce] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    vectors[kVectorDirection] = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    vectors[kVectorColour] = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    vectors[kVectorScale] = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    chain = IdentityMatrix();
    base = IdentityMatrix();
    SetQuad(pictureRect, 0.0f, 1.0f, 0.0f, 1.0f);
    SetQuad(atlasFrame, 0.0f, 1.0f, 0.0f, 1.0f);
    SetQuad(span, 0.0f, 1.0f, 0.0f, 1.0f);
    atlasCellSize[0] = atlasCellSize[1] = 1.0f;
    atlasCellOffset[0] = atlasCellOffset[1] = 0.0f;
    SetQuad(line, 1.0f, 1.0f, 0.0f, 1.0f);
}

void Particle::BeginFrame()
{
    // Taken before rotation, deformation and size are reset, so it is the last frame's final world
    // matrix, from its seal if one is still valid.
    previous = ComputeWorldMatrix();
    seal_.epoch = 0;
    rotation = IdentityMatrix();
    deformation = IdentityMatrix();
    vectors[kVectorForce] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    vectors[kVectorTranslation] = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    channels[kChannelSize] = 1.0f;
    channels[kChannelAlpha] = 1.0f;
    channels[kChannelOffsetAlong] = 0.0f;
    channels[kChannelOffsetAcross] = 0.0f;
    // With the keep-scale flag, a scale set by a transform carries over into later frames.
    if (!HasFlag(kParticleKeepScale)) vectors[kVectorScale] = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
}

bool Particle::Update(float dt)
{
    // Cleared each step, so the mark tells only whether something set it during this frame's step.
    flags &= ~static_cast<uint32_t>(kParticleJumped);
    const Particle* p = Parent();
    // The child then dies at once, without running BeginFrame or its transforms.
    if (p && p->HasFlag(kParticleDead) && HasFlag(kParticleDiesWithParent)) {
        flags |= kParticleDead;
        return false;
    }
    BeginFrame();
    flags &= ~static_cast<uint32_t>(kParticleSampleBackground);
    // Added before the transforms run, so they see an age that already includes this step.
    channels[kChannelAge] += dt;
    // Index loop: a transform may append to the list it is run from.
    for (size_t i = 0; i < transforms.size(); ++i) {
        ZQI_PtclTransform* t = transforms[i].Get();
        // A failing transform marks the particle dead, but the remaining transforms still run this
        // frame.
        if (t && !t->Apply(dt, *this)) flags |= kParticleDead;
    }
    const D3DXVECTOR3& v = Velocity();
    const float length = D3DXVec3Length(&v);
    // A zero velocity gives the default direction (0, 1, 0) instead of a division by zero.
    Direction() = length > 0.0f ? v / length : D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    const D3DXVECTOR3 w = GetWorldPosition();
    const float s = channels[kChannelSize];
    // The chain matrix scales by the particle's own size about its world position, and the
    // parent's chain or scaling follows after.
    chain = ScalingAbout(w, s);
    ApplyParentMatrix(chain);
    return !HasFlag(kParticleDead);
}

D3DXVECTOR3 Particle::OffsetPosition() const
{
    const D3DXVECTOR3& dir = Direction();
    const float c3 = channels[kChannelOffsetAlong], c4 = channels[kChannelOffsetAcross];
    D3DXVECTOR3 p = Position();
    p.x += c3 * dir.x - c4 * dir.y;
    p.y += c3 * dir.y + c4 * dir.x;
    return p;
}

D3DXVECTOR3 Particle::GetWorldPosition() const
{
    D3DXVECTOR3 p = Position();
    if (HasFlag(kParticleRelative) && Parent()) p += Parent()->GetWorldPosition();
    const D3DXVECTOR3& dir = Direction();
    const float c3 = channels[kChannelOffsetAlong], c4 = channels[kChannelOffsetAcross];
    p.x += c3 * dir.x - c4 * dir.y;
    p.y += c3 * dir.y + c4 * dir.x;
    return p;
}

namespace {
// Trees step and draw on the thread that owns them.
thread_local uint64_t g_currentEpoch = 0;
thread_local uint64_t g_lastEpoch = 0;
}  // namespace

WorldMatrixEpoch::WorldMatrixEpoch(uint64_t epoch) : previous_(g_currentEpoch) { g_currentEpoch = epoch; }
WorldMatrixEpoch::~WorldMatrixEpoch() { g_currentEpoch = previous_; }
uint64_t WorldMatrixEpoch::Fresh() { return ++g_lastEpoch; }
uint64_t WorldMatrixEpoch::Current() { return g_currentEpoch; }

void Particle::SealWorldMatrix()
{
    seal_.epoch = 0;
    // Outside any epoch nothing is sealed, so every read recomputes the matrix.
    if (g_currentEpoch == 0) return;
    seal_.world = WorldFromParent();
    seal_.epoch = g_currentEpoch;
}

D3DXMATRIX Particle::ComputeWorldMatrix() const
{
    // A seal from an earlier epoch is ignored. Fresh only counts up, so an old seal cannot match a
    // new epoch.
    if (seal_.epoch != 0 && seal_.epoch == g_currentEpoch) {
#ifndef NDEBUG
        // Nothing may change a sealed particle before its epoch ends.
        const D3DXMATRIX fresh = WorldFromParent();
        assert(std::memcmp(&seal_.world, &fresh, sizeof fresh) == 0);
#endif
        return seal_.world;
    }
    return WorldFromParent();
}

D3DXMATRIX Particle::WorldFromParent() const
{
    // Deformation and base are identity for most particles: their products are skipped, which
    // gives the same matrix.
    D3DXMATRIX local;
    if (IsIdentity(deformation))
        local = rotation;
    else
        D3DXMatrixMultiply(&local, &deformation, &rotation);
    // Puts the size scaling before and the translation by position plus the translation vector
    // after the rotation part.
    local = ScaleThenTranslate(channels[kChannelSize], local, Position() + vectors[kVectorTranslation]);
    // A root with an identity base needs no outer product.
    if (!Parent() && IsIdentity(base)) return local;
    // The parent answers from its own seal when it was sealed in this epoch; otherwise this
    // recurses up the chain.
    const D3DXMATRIX outer = Parent() ? Parent()->ComputeWorldMatrix() : base;
    D3DXMATRIX world;
    D3DXMatrixMultiply(&world, &local, &outer);
    return world;
}

D3DXVECTOR3 Particle::GetMatrixOrigin() const
{
    const D3DXMATRIX m = ComputeWorldMatrix();
    // Particle matrices are affine: the origin's image is the translation row.
    return D3DXVECTOR3(m._41, m._42, m._43);
}

D3DXVECTOR3 Particle::GetWorldVelocity() const
{
    D3DXVECTOR3 v = Velocity();
    if (Parent()) v += Parent()->GetWorldVelocity();
    return v;
}

float Particle::GetWorldSize() const
{
    const float s = channels[kChannelSize];
    return Parent() ? s * Parent()->GetWorldSize() : s;
}

float Particle::GetWorldAlpha() const
{
    const float a = Parent() ? channels[kChannelAlpha] * Parent()->GetWorldAlpha() : channels[kChannelAlpha];
    return std::min(1.0f, a);
}

bool Particle::IsMarkedInChain() const
{
    for (const Particle* p = this; p; p = p->Parent())
        if (p->HasFlag(kParticleJumped)) return true;
    return false;
}

void Particle::DetachFromParent()
{
    if (!Parent()) return;
    // The base takes over the parent's current world matrix so the particle stays where it was.
    // The seal is dropped because the outer matrix is now the base.
    base = Parent()->ComputeWorldMatrix();
    parent = DS_SafePtr<Particle>();
    seal_.epoch = 0;
}

void Particle::ApplyParentMatrix(D3DXMATRIX& m) const
{
    const Particle* p = Parent();
    // A root's chain matrix is its own scaling alone; nothing reads it further.
    if (!p) return;
    if (HasFlag(kParticleRelative)) {
        // A relative particle inherits the parent's whole chain.
        D3DXMatrixMultiply(&m, &m, &p->chain);
        return;
    }
    // Otherwise the parent's size scales about this particle's own offset position, and the
    // parent's ancestors are folded into that matrix recursively.
    const float s = p->channels[kChannelSize];
    D3DXMATRIX about = ScalingAbout(OffsetPosition(), s);
    p->ApplyParentMatrix(about);
    D3DXMatrixMultiply(&m, &m, &about);
}

ParticleMatrixParts DecomposeParticleMatrix(const D3DXMATRIX& m)
{
    ParticleMatrixParts parts;
    // A failed decomposition gives the identity's parts, not partly written ones.
    if (FAILED(D3DXMatrixDecompose(&parts.scale, &parts.rotation, &parts.translation, &m))) return ParticleMatrixParts();
    return parts;
}

void UpdateParticleVector(ParticleList& particles, float dt)
{
    // A dead particle's holder is let go at once, the later ones move down in order.
    VisitAndCompact(particles, [&](std::size_t i) { return particles[i] && particles[i]->Update(dt); });
}

namespace {

// A NaN depth would break the ordering the sort relies on: it sorts as the farthest.
float DepthKey(const Particle& p)
{
    float z = p.Position().z;
    if (p.HasFlag(kParticleRelative) && p.Parent()) z += p.Parent()->GetWorldPosition().z;
    return std::isnan(z) ? INFINITY : z;
}

}  // namespace

void SortParticlesByDepth(ParticleList& particles)
{
    // Sorting (key, index) pairs moves each holder only once. std::sort is not stable, so
    // particles at equal depth may change order.
    std::vector<std::pair<float, size_t>> keys;
    keys.reserve(particles.size());
    for (size_t i = 0; i < particles.size(); ++i)
        keys.emplace_back(particles[i] ? DepthKey(*particles[i]) : INFINITY, i);
    // Greatest depth first: depths 5, 1 and 3 come out as 5, 3, 1.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    ParticleList sorted;
    sorted.reserve(particles.size());
    // Each holder is moved out of the old list, and that emptied list is then swapped away.
    for (const auto& k : keys) sorted.push_back(std::move(particles[k.second]));
    particles.swap(sorted);
}
