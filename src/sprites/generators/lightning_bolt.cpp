// The lightning's geometry: branch records dealt out at random, then every branch made by
// midpoint displacement and corner cutting, with its side branches grown from the nodes the
// records draw.
#include <algorithm>
#include <cmath>

#include "framework/helpers/math_helpers.h"
#include "platform/win32/crt_rand.h"
#include "sprites/generators/lightning.h"

namespace {

float Uniform(float a, float b) { return a + RandomUnit() * (b - a); }
float RandomSign() { return crt::rand() % 2 ? -1.0f : 1.0f; }

// Each pass puts a displaced midpoint between every two neighbours.
std::vector<D3DXVECTOR3> Displaced(std::vector<D3DXVECTOR3> points, std::uint32_t passes, float jaggedness)
{
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        std::vector<D3DXVECTOR3> next;
        next.reserve(points.size() * 2 - 1);
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const D3DXVECTOR3& a = points[i];
            const D3DXVECTOR3& b = points[i + 1];
            const float k = Uniform(0.0f, jaggedness);
            const float s = RandomSign();
            next.push_back(a);
            next.push_back((a + b) / 2.0f + D3DXVECTOR3(b.y - a.y, -(b.x - a.x), 0.0f) * (s * k));
        }
        next.push_back(points.back());
        points = std::move(next);
    }
    return points;
}

// Every node after the first moves 0.67 of the way from its old predecessor, and a node 0.67
// of the way from its old successor follows it, except after the last.
std::vector<D3DXVECTOR3> CornersCut(const std::vector<D3DXVECTOR3>& points)
{
    std::vector<D3DXVECTOR3> cut;
    cut.reserve(points.size() * 2);
    cut.push_back(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        const D3DXVECTOR3& node = points[i];
        cut.push_back(points[i - 1] + (node - points[i - 1]) * 0.67f);
        if (i + 1 < points.size()) cut.push_back(points[i + 1] + (node - points[i + 1]) * 0.67f);
    }
    return cut;
}

}  // namespace

int DS_LightningGN::EffectiveDetail() const
{
    // Only the records that are made count: second-level ones need first-level ones to go to,
    // third-level ones second-level ones.
    std::uint64_t records = 0;
    if (branches1.value > 0) {
        records = branches1.value;
        if (branches2.value > 0) records += std::uint64_t(branches2.value) + branches3.value;
    }
    int d = static_cast<int>(std::min(detail.value, kMaxDetail));
    while (d > 0 && (records << d) > kMaxSegments) --d;
    return records > kMaxSegments ? -1 : d;
}

void DS_LightningGN::BuildBolt()
{
    if (random.value == 0) crt::srand(seed.value);
    bolt.clear();
    const int d = EffectiveDetail();
    if (d < 0) return;
    std::vector<LightningBranchRecord> first;
    if (branches1.value > 0) {
        std::vector<LightningBranchRecord> second;
        if (branches2.value > 0) {
            second.resize(branches2.value);
            for (std::uint32_t i = 0; i < branches3.value; ++i)
                second[std::uint32_t(crt::rand()) % branches2.value].children.emplace_back();
        }
        first.resize(branches1.value);
        for (LightningBranchRecord& r : second)
            first[std::uint32_t(crt::rand()) % branches1.value].children.push_back(std::move(r));
    }
    BuildBranch(start.value, end.value, bolt, std::uint32_t(d), 1.0f, first, 1.0f);
}

void DS_LightningGN::BuildBranch(const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, std::vector<LightningNode>& nodes,
                                 std::uint32_t depth, float w, std::vector<LightningBranchRecord>& records, float g)
{
    const std::vector<D3DXVECTOR3> points = CornersCut(Displaced({p0, p1}, depth, jaggedness.result));
    const std::size_t count = points.size();
    nodes.assign(count, LightningNode{});
    for (std::size_t i = 0; i < count; ++i) nodes[i].point = points[i];
    for (LightningBranchRecord& r : records) r.node = std::uint32_t(crt::rand()) % std::uint32_t(count);

    // Sideways of this branch; a branch without length has no sideways direction.
    const D3DXVECTOR3 along = p1 - p0;
    const float alongLength = D3DXVec3Length(&along);
    const D3DXVECTOR3 across =
        alongLength > 0.0f ? D3DXVECTOR3(-along.y, along.x, 0.0f) / alongLength : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    const float theta = branchAngle.result;
    const float t = taper.result;
    float v = w * t;
    for (std::size_t i = count; i-- > 0;) {
        LightningNode& node = nodes[i];
        node.width = v;
        node.ramp = g * float(count - 1 - i) / float(count - 1);
        // The first record that drew this node grows its branch; any others are ignored.
        auto r = std::find_if(records.begin(), records.end(),
                              [i](const LightningBranchRecord& x) { return x.node == i; });
        if (r != records.end()) {
            const D3DXVECTOR3 D = p1 - node.point;
            const float dist = D3DXVec3Length(&D);
            const float s = RandomSign();
            const float factor = branchLength.result * Uniform(0.5f, 1.0f);
            const D3DXVECTOR3 childEnd =
                node.point + (across * (s * dist * std::sin(theta)) + D * std::cos(theta)) * factor;
            // A branch of a branch without passes left gets none either, never an unsigned
            // wrap to billions of passes.
            BuildBranch(node.point, childEnd, node.child, depth > 0 ? depth - 1 : 0, node.width, r->children, node.ramp);
        }
        v = std::min(1.0f, v + (1.0f - t) * w / float(count));
    }
}

std::uint64_t DS_LightningGN::CountSegments(const std::vector<LightningNode>& nodes)
{
    if (nodes.empty()) return 0;
    std::uint64_t n = nodes.size() - 1;
    for (const LightningNode& node : nodes) n += CountSegments(node.child);
    return n;
}

std::uint64_t DS_LightningGN::CountEnds(const std::vector<LightningNode>& nodes)
{
    if (nodes.empty()) return 0;
    std::uint64_t c = 2;
    for (const LightningNode& node : nodes) c += CountEnds(node.child);
    return c;
}
