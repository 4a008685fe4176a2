#pragma once
// A forked lightning bolt between two points: a main bolt made by midpoint displacement and
// corner cutting, with up to three levels of side branches, each a smaller bolt of the same
// kind. It is built when the time line comes on, flickers by noise while on and lights up
// along its length while fading in. Core ribbons with their caps and glow ribbons go into two
// layers of the mask chain, drawn as the fireworks draw.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "sprites/generators/quad_vertices.h"
#include "sprites/generators/string_generator.h"

// One node of a branch; child is the branch that starts here, empty when none.
struct LightningNode {
    D3DXVECTOR3 point{0.0f, 0.0f, 0.0f};
    // 0..1 of the core and glow widths.
    float width = 0.0f;
    // 1 at the main bolt's start node, 0 at its end node; a branch starts with its node's.
    float ramp = 0.0f;
    std::vector<LightningNode> child;
};

// A side branch to be built: the node it will start at, and the branches it will carry.
struct LightningBranchRecord {
    std::uint32_t node = 0;
    std::vector<LightningBranchRecord> children;
};

class DS_LightningGN : public DS_StringGenerator {
public:
    static constexpr std::uint32_t kVersion = 2;
    // Midpoint passes of the main bolt at most.
    static constexpr std::uint32_t kMaxDetail = 12;
    // Branch records x 2^detail at most; the detail is lowered until the records fit.
    static constexpr std::uint64_t kMaxSegments = 65536;
    // The batches: core segments and caps, glow segments, end glows.
    static constexpr std::size_t kCoreBatch = 0, kGlowBatch = 1, kEndGlowBatch = 2;

    DS_LightningGN();
    DS_LightningGN(const DS_LightningGN& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_LightningGN>(*this); }
    void Restart() override { lastTime = 0.0f; }
    // Textures and effect, a first bolt, the mask target, three batches.
    void Attach(DS_ParticlesObj& object) override;
    // A new bolt when the time line comes back on, then the three batches from it.
    void Update(float t, DS_ParticlesObj& object) override;
    // Core into one layer, glow into the other, then the final technique; the end glows
    // are filled but not drawn.
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override;
    // The final technique reads the picture below whenever it can be drawn.
    bool NeedsBackground() override { return CanComposite(); }

    // Seeded unless random: branch records assigned at random, then the main bolt.
    void BuildBolt();
    // Nodes from p0 to p1 after depth midpoint passes and a corner cut, widths tapering
    // from w toward the end, ramps from g down to 0; each record's branch grows from the node
    // it draws.
    void BuildBranch(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, std::vector<LightningNode>& nodes,
                     std::uint32_t depth, float w, std::vector<LightningBranchRecord>& records, float g);
    // The passes the main bolt gets: the stored detail within kMaxDetail, lowered until the
    // branch records' segments fit; -1 when they do not fit even without passes.
    int EffectiveDetail() const;
    // How bright a node of this ramp is in the time line's state now.
    float NodeBrightness(float ramp) const;
    // The quads of a branch and of the branches it carries, u running from u0.
    void FillQuads(const std::vector<LightningNode>& nodes, float u0);
    // Over the whole tree: node count - 1 of every branch; 2 of every branch.
    static std::uint64_t CountSegments(const std::vector<LightningNode>& nodes);
    static std::uint64_t CountEnds(const std::vector<LightningNode>& nodes);

    // After the registry took the name and version; a version-1 record's timing becomes a
    // random time line.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Pixels per unit of node width of the core quads and caps.
    MediaParamT<std::uint32_t> coreWidth{0u};
    MediaParamT<std::uint32_t> detail{0u};
    // Largest sideways offset of a midpoint as a fraction of its segment = value x 0.004.
    UINTSclaleTo<float> jaggedness;
    MediaParamT<std::uint32_t> seed{0u};
    // value x 0.01.
    UINTSclaleTo<float> branchLength;
    // Radians = value x pi / 200 (100: a right angle).
    UINTSclaleTo<float> branchAngle;
    // A branch's end width / its start width = 1 - value x 0.01.
    UINTSclaleTo<float> taper;
    MediaParamT<std::uint32_t> branches1{0u};
    MediaParamT<std::uint32_t> branches2{0u};
    MediaParamT<std::uint32_t> branches3{0u};
    // Depth of the noise flicker while on = value x 0.01.
    UINTSclaleTo<float> flicker;
    // Pixels per unit of node width of the glow quads and end glows.
    MediaParamT<std::uint32_t> glowWidth{0u};
    // Nonzero: builds are not seeded.
    MediaParamT<std::int32_t> random{0};
    std::vector<LightningNode> bolt;
    float lastTime = 0.0f;
    // A bolt exists for the current cycle of the time line.
    bool built = false;

private:
    // Where the quads of one update go: the next index of each batch and how many it holds.
    struct QuadCursor {
        std::size_t next[3] = {0, 0, 0};
        std::size_t capacity[3] = {0, 0, 0};
    };
    // Quad j of batch i when the batch has room for it.
    void Put(std::size_t batch, const GeneratorQuad& quad);
    // u per pixel along the core: height / width of picture 0, 1 without it.
    float TextureAspect() const;

    QuadCursor cursor_;
    // The flicker noise of the last time it was taken for.
    mutable float noiseTime_ = std::numeric_limits<float>::quiet_NaN();
    mutable float noise_ = 0.0f;
};
