#pragma once
// The one particle record of both particle trees: addressable float channels and vectors, the
// per-frame matrices, atlas and line values, a shared parent link and the ordered list of
// transforms that give the particle all of its behaviour.
#include <cstdint>
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "particles/engine/particle/live_particle_count.h"
#include "platform/d3dx9/math/d3dx9_math.h"

class ZQI_PtclTransform;

// Float channels; a jittered channel transform on channel k takes its seed from channel k + 6.
enum ParticleChannel : int32_t {
    kChannelLife = 0,          // life fraction, 0 at birth, 1 at the end of a limited life
    kChannelSize = 1,          // reset to 1 every frame
    kChannelAlpha = 2,         // reset to 1 every frame
    kChannelOffsetAlong = 3,   // local offset along the direction, reset to 0 every frame
    kChannelOffsetAcross = 4,  // local offset across the direction, reset to 0 every frame
    kChannelAge = 5,           // seconds
    kChannelSeedBase = 6,
    kChannelCount = 12,
};

enum ParticleVector : int32_t {
    kVectorPosition = 0,
    kVectorVelocity = 1,
    kVectorForce = 2,        // summed by force transforms, reset every frame
    kVectorDirection = 3,    // unit velocity, recomputed at the end of Update
    kVectorColour = 4,
    kVectorTranslation = 5,  // added to the position in the world matrix, reset every frame
    kVectorScale = 6,
    kVectorShapeUV = 7,      // (u, v) at which a shape placed the particle
    kVectorCount = 8,
};

enum ParticleFlag : uint32_t {
    kParticleDead = 0x01,
    kParticleRelative = 0x02,     // position relative to the parent's world position
    kParticleDiesWithParent = 0x04,
    kParticleSampleBackground = 0x08,
    kParticleNoKinematic = 0x10,
    kParticleJumped = 0x20,
    kParticleKeepScale = 0x40,
    kParticleOutOfView = 0x80,
};

D3DXMATRIX IdentityMatrix();

class Particle {
public:
    // A zeroed record with identity matrices (so the previous matrix taken by the first Reset is
    // a real transform, not a zero matrix), no parent and no transforms. Creators then Reset it.
    Particle();
    // Reset, then the position.
    explicit Particle(const D3DXVECTOR3& position);
    // Out of line: the transform holders release a type this header only declares.
    Particle(const Particle&);
    Particle& operator=(const Particle&);
    ~Particle();

    // Birth values; draws channel 8 and then channel 7 from rand(). Flags, parent, transforms
    // and the unlisted channels are kept.
    void Reset();
    // The per-frame reset that runs before the transforms.
    void BeginFrame();
    // One frame step: false once the particle is dead.
    bool Update(float dt);

    D3DXVECTOR3 GetWorldPosition() const;
    // The local matrix times the parent's world matrix (or the base without a parent); a
    // particle sealed in the current world epoch answers from its seal.
    D3DXMATRIX ComputeWorldMatrix() const;
    // Keeps the world matrix for the rest of the current world epoch (nothing without one).
    // A particle is sealed once its frame's step is over: its children then read it in one
    // product rather than by walking up the whole chain, which a deep tree would pay for
    // every particle of every level. Reset and the next frame's step drop the seal.
    void SealWorldMatrix();
    D3DXVECTOR3 GetMatrixOrigin() const;
    D3DXVECTOR3 GetWorldVelocity() const;
    float GetWorldSize() const;
    // Clamped to 1 at every level of the chain.
    float GetWorldAlpha() const;
    bool IsMarkedInChain() const;
    // Keeps the parent's world matrix as the base matrix and drops the parent.
    void DetachFromParent();
    void ApplyParentMatrix(D3DXMATRIX& m) const;

    bool HasFlag(uint32_t flag) const { return (flags & flag) != 0; }
    Particle* Parent() const { return parent.Get(); }

    D3DXVECTOR3& Position() { return vectors[kVectorPosition]; }
    const D3DXVECTOR3& Position() const { return vectors[kVectorPosition]; }
    D3DXVECTOR3& Velocity() { return vectors[kVectorVelocity]; }
    const D3DXVECTOR3& Velocity() const { return vectors[kVectorVelocity]; }
    D3DXVECTOR3& Force() { return vectors[kVectorForce]; }
    D3DXVECTOR3& Direction() { return vectors[kVectorDirection]; }
    const D3DXVECTOR3& Direction() const { return vectors[kVectorDirection]; }
    float& Life() { return channels[kChannelLife]; }
    float Life() const { return channels[kChannelLife]; }

    float channels[kChannelCount] = {};
    D3DXVECTOR3 vectors[kVectorCount] = {};
    D3DXMATRIX rotation;
    D3DXMATRIX deformation;
    D3DXMATRIX chain;
    D3DXMATRIX birth;
    D3DXMATRIX previous;
    float pictureRect[4] = {};
    float atlasFrame[4] = {};   // column, 1, row, 1
    float span[4] = {};         // drawn fraction of the quad's width: from, to, 0, 1
    uint32_t flags = 0;
    float atlasCellSize[2] = {};
    float atlasCellOffset[2] = {};
    float line[4] = {};         // two width factors, start and end of the drawn part
    DS_SafePtr<Particle> parent;
    D3DXMATRIX base;
    std::vector<DS_SafePtr<ZQI_PtclTransform>> transforms;

private:
    // The position with the channel 3/4 offset along the direction.
    D3DXVECTOR3 OffsetPosition() const;
    D3DXMATRIX WorldFromParent() const;

    // A copy is a particle of its own that may change at once: it starts unsealed.
    struct WorldSeal {
        WorldSeal() = default;
        WorldSeal(const WorldSeal&) {}
        WorldSeal& operator=(const WorldSeal&)
        {
            epoch = 0;
            return *this;
        }
        D3DXMATRIX world;
        uint64_t epoch = 0;
    };

    LiveParticleToken live_;
    WorldSeal seal_;
};

// While one lives, the world matrices of particles sealed under its epoch stand; the epoch
// that was current before comes back when it ends. A tree opens a new epoch for each step
// and the same one again to draw what that step built.
class WorldMatrixEpoch {
public:
    explicit WorldMatrixEpoch(uint64_t epoch);
    ~WorldMatrixEpoch();
    WorldMatrixEpoch(const WorldMatrixEpoch&) = delete;
    WorldMatrixEpoch& operator=(const WorldMatrixEpoch&) = delete;

    // An epoch no particle has been sealed under (never 0, which stands for none).
    static uint64_t Fresh();
    static uint64_t Current();

private:
    uint64_t previous_;
};

using ParticleList = std::vector<DS_SafePtr<Particle>>;

// Scale, rotation and translation of a particle matrix, as drawing takes them apart.
struct ParticleMatrixParts {
    D3DXVECTOR3 scale{1.0f, 1.0f, 1.0f};
    D3DXQUATERNION rotation{0.0f, 0.0f, 0.0f, 1.0f};
    D3DXVECTOR3 translation{0.0f, 0.0f, 0.0f};
};

// A matrix that does not come apart (a particle of size 0 has no scale to divide by) gives the
// identity's parts.
ParticleMatrixParts DecomposeParticleMatrix(const D3DXMATRIX& m);

// Updates every particle in order and erases each dead one at once, keeping the order of the
// rest.
void UpdateParticleVector(ParticleList& particles, float dt);
// Back to front by the depth key (z, plus the parent's world z under flag 2).
void SortParticlesByDepth(ParticleList& particles);
