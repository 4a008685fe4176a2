/*
 * Turns a draw-state record into bytes and parses it back. Writing builds the payload, recipes
 * first and then each scope with its draws, in little-endian fields, and puts a 20-byte header of
 * magic, version, payload length and an FNV-1a 64 checksum in front of it. Reading checks the
 * header and checksum, then parses the payload with bounds on every count and string, refusing
 * values out of range or out of order and any trailing bytes. The caller's record is filled only
 * when the whole parse succeeds.
 */
#include "platform/d3d9/draw_state_record.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace d3d9gl {
namespace {

constexpr std::uint8_t kMagic[4] = {'M', 'V', 'D', 'S'};
constexpr std::uint32_t kVersion = 1;
// 4 magic bytes, a 4-byte version, a 4-byte length and an 8-byte checksum.
constexpr std::size_t kHeaderBytes = 20;  // magic, version, payload length, payload checksum
constexpr std::uint32_t kMaxStringBytes = 1u << 20;
constexpr std::uint32_t kMaxFixedFunctionKeyBytes = 256;
// Bits that pack a stage's three shape flags into one byte: power-of-two width with mipmaps is 1 |
// 4 = 5.
constexpr std::uint8_t kPowerOfTwoWidth = 1, kPowerOfTwoHeight = 2, kMipmapped = 4;
// Vertex elements naming stream 4 or above are refused when read.
constexpr std::uint16_t kMaxStreams = 4;

// The fewest bytes one item of each list can take: a stated count is weighed against them
// before anything is reserved for it.
constexpr std::size_t kLeastRecipeBytes = 1 + 4 + 4 + 4 + 4 + 4;
constexpr std::size_t kLeastSamplerUnitBytes = 4 + 4;
constexpr std::size_t kLeastScopeBytes = 4 + 4;
// The size WriteDraw gives a draw with every list empty and an empty key or a recipe index.
constexpr std::size_t kLeastDrawBytes = 1 + 4 + 1 + 1 + 4 * 4 + 4 + 1 + 1 + 1 + 4 * 4;
constexpr std::size_t kRenderStateBytes = 2 + 4;
// A stage holds every sampler state except slot 0, so its size is fixed rather than least.
constexpr std::size_t kStageBytes = 1 + 4 + 1 + (kD3dSamplerStateCount - 1) * 4;
constexpr std::size_t kElementBytes = 2 + 2 + 4;

}  // namespace

// Each byte is XORed into the hash, which is then multiplied by the 64-bit FNV prime; the caller
// gives the starting value.
std::uint64_t Fnv1a64(std::span<const std::uint8_t> bytes, std::uint64_t hash)
{
    for (std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

namespace {

class RecordWriter {
public:
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void U16(std::uint16_t v) { Little(v, 2); }
    void U32(std::uint32_t v) { Little(v, 4); }
    void U64(std::uint64_t v) { Little(v, 8); }
    // A string is a 32-bit length followed by its bytes, with no terminator.
    void Str(const std::string& s)
    {
        U32(std::uint32_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> bytes;

private:
    // Low byte first, as RecordReader reads it back.
    void Little(std::uint64_t v, int size)
    {
        for (int i = 0; i < size; ++i) bytes.push_back(std::uint8_t(v >> (8 * i)));
    }
};

class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool U8(std::uint8_t& v) { return Little(v); }
    bool U16(std::uint16_t& v) { return Little(v); }
    bool U32(std::uint32_t& v) { return Little(v); }
    bool U64(std::uint64_t& v) { return Little(v); }
    bool I32(std::int32_t& v)
    {
        std::uint32_t bits = 0;
        if (!U32(bits)) return false;
        // The stored bits are taken back as signed, undoing the unsigned write of a sampler unit.
        v = std::int32_t(bits);
        return true;
    }
    bool Flag(bool& v)
    {
        std::uint8_t byte = 0;
        // Only 0 and 1 are valid; any other byte fails the read.
        if (!U8(byte) || byte > 1) return false;
        v = byte == 1;
        return true;
    }
    bool Str(std::string& s, std::uint32_t maxBytes = kMaxStringBytes)
    {
        std::uint32_t size = 0;
        // A length over the cap or past the bytes left fails before anything is copied.
        if (!U32(size) || size > maxBytes || size > Left()) return false;
        s.assign(reinterpret_cast<const char*>(bytes_.data() + at_), size);
        at_ += size;
        return true;
    }
    // A stated count of items of at least leastBytes each, refused when the bytes left cannot
    // hold that many.
    bool Fits(std::size_t count, std::size_t leastBytes) const { return count <= Left() / leastBytes; }
    // Lets the payload parse refuse trailing bytes.
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    std::size_t Left() const { return bytes_.size() - at_; }
    template <class T>
    bool Little(T& v)
    {
        // Fails without moving the position when too few bytes remain.
        if (Left() < sizeof(T)) return false;
        T value = 0;
        // Builds the value low byte first: bytes 0x34 0x12 read as a U16 give 0x1234.
        for (std::size_t i = 0; i < sizeof(T); ++i) value = T(value | T(T(bytes_[at_ + i]) << (8 * i)));
        at_ += sizeof(T);
        v = value;
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Counts stored in one byte: a longer list would be stored as a different record.
bool FitsByteCount(const RecordedDraw& draw)
{
    constexpr std::size_t kMax = std::numeric_limits<std::uint8_t>::max();
    return draw.renderStates.size() <= kMax && draw.stages.size() <= kMax && draw.elements.size() <= kMax;
}

void WriteRecipe(RecordWriter& w, const ProgramRecipe& recipe)
{
    w.U8(recipe.fixedVertexStage ? 1 : 0);
    w.Str(recipe.vertex);
    w.Str(recipe.fragment);
    // Units are written as unsigned bits and read back with I32.
    w.U32(std::uint32_t(recipe.samplerUnits.size()));
    for (const auto& [name, unit] : recipe.samplerUnits) {
        w.Str(name);
        w.U32(std::uint32_t(unit));
    }
    w.Str(recipe.uniformBlock);
    w.U32(recipe.uniformBlockBinding);
}

void WriteDraw(RecordWriter& w, const RecordedDraw& draw)
{
    w.U8(draw.fixedFunction ? 1 : 0);
    if (draw.fixedFunction) {
        // A fixed-function draw stores its key bytes; any other draw stores its recipe index.
        w.Str(draw.fixedFunctionKey);
    } else {
        w.U32(draw.recipe);
    }
    w.U8(std::uint8_t(draw.primitive));
    w.U8(draw.sourceAlphaOne ? 1 : 0);
    for (D3DFORMAT target : draw.targets) w.U32(target);
    w.U32(draw.depth);
    // Counts are one byte; WriteDrawStateRecord has already refused draws with longer lists.
    w.U8(std::uint8_t(draw.renderStates.size()));
    for (const auto& [type, value] : draw.renderStates) {
        w.U16(type);
        w.U32(value);
    }
    w.U8(std::uint8_t(draw.stages.size()));
    for (const RecordedStage& stage : draw.stages) {
        w.U8(stage.stage);
        w.U32(stage.format);
        w.U8(std::uint8_t((stage.powerOfTwoWidth ? kPowerOfTwoWidth : 0) | (stage.powerOfTwoHeight ? kPowerOfTwoHeight : 0) |
                          (stage.mipmapped ? kMipmapped : 0)));
        // Slot 0 is skipped: RecordDrawState zeroes it and the reader never sets it.
        for (std::size_t i = 1; i < stage.sampler.size(); ++i) w.U32(stage.sampler[i]);
    }
    w.U8(std::uint8_t(draw.elements.size()));
    for (const D3DVERTEXELEMENT9& e : draw.elements) {
        w.U16(e.Stream);
        w.U16(e.Offset);
        w.U8(e.Type);
        w.U8(e.Method);
        w.U8(e.Usage);
        w.U8(e.UsageIndex);
    }
    for (std::uint32_t stride : draw.strides) w.U32(stride);
}

bool ReadRecipe(RecordReader& r, ProgramRecipe& recipe)
{
    std::uint32_t samplers = 0;
    // Fits bounds the sampler count by the bytes left before the list is sized, so a large count
    // cannot force a huge allocation.
    if (!r.Flag(recipe.fixedVertexStage) || !r.Str(recipe.vertex) || !r.Str(recipe.fragment) || !r.U32(samplers) ||
        !r.Fits(samplers, kLeastSamplerUnitBytes)) {
        return false;
    }
    recipe.samplerUnits.resize(samplers);
    for (auto& [name, unit] : recipe.samplerUnits) {
        if (!r.Str(name) || !r.I32(unit)) return false;
    }
    return r.Str(recipe.uniformBlock) && r.U32(recipe.uniformBlockBinding);
}

bool ReadFormat(RecordReader& r, D3DFORMAT& format)
{
    std::uint32_t value = 0;
    if (!r.U32(value)) return false;
    format = D3DFORMAT(value);
    return true;
}

bool ReadStages(RecordReader& r, std::vector<RecordedStage>& stages)
{
    std::uint8_t count = 0;
    // At most one stage per sampler, and the count must fit the bytes left at a fixed size per
    // stage.
    if (!r.U8(count) || count > kD3dMaxSamplers || !r.Fits(count, kStageBytes)) return false;
    stages.resize(count);
    for (std::size_t i = 0; i < stages.size(); ++i) {
        RecordedStage& stage = stages[i];
        std::uint8_t flags = 0;
        // Stage indices must rise strictly so no sampler appears twice, and flags may set only the
        // three known bits.
        if (!r.U8(stage.stage) || stage.stage >= kD3dMaxSamplers || (i > 0 && stage.stage <= stages[i - 1].stage) ||
            !ReadFormat(r, stage.format) || !r.U8(flags) || (flags & ~(kPowerOfTwoWidth | kPowerOfTwoHeight | kMipmapped))) {
            return false;
        }
        stage.powerOfTwoWidth = flags & kPowerOfTwoWidth;
        stage.powerOfTwoHeight = flags & kPowerOfTwoHeight;
        stage.mipmapped = flags & kMipmapped;
        for (std::size_t s = 1; s < stage.sampler.size(); ++s) {
            if (!r.U32(stage.sampler[s])) return false;
        }
    }
    return true;
}

bool ReadElements(RecordReader& r, std::vector<D3DVERTEXELEMENT9>& elements)
{
    std::uint8_t count = 0;
    // A declaration longer than MAXD3DDECLLENGTH is refused.
    if (!r.U8(count) || count > MAXD3DDECLLENGTH || !r.Fits(count, kElementBytes)) return false;
    elements.resize(count);
    for (D3DVERTEXELEMENT9& e : elements) {
        if (!r.U16(e.Stream) || e.Stream >= kMaxStreams || !r.U16(e.Offset) || !r.U8(e.Type) || !r.U8(e.Method) ||
            !r.U8(e.Usage) || !r.U8(e.UsageIndex)) {
            return false;
        }
    }
    return true;
}

bool ReadDraw(RecordReader& r, std::size_t recipes, RecordedDraw& draw)
{
    if (!r.Flag(draw.fixedFunction)) return false;
    if (draw.fixedFunction) {
        if (!r.Str(draw.fixedFunctionKey, kMaxFixedFunctionKeyBytes)) return false;
    } else if (!r.U32(draw.recipe) || draw.recipe >= recipes) {
        return false;
    }
    std::uint8_t primitive = 0, renderStates = 0;
    // Only primitive types from POINTLIST to TRIANGLEFAN are accepted.
    if (!r.U8(primitive) || primitive < D3DPT_POINTLIST || primitive > D3DPT_TRIANGLEFAN) return false;
    draw.primitive = D3DPRIMITIVETYPE(primitive);
    if (!r.Flag(draw.sourceAlphaOne)) return false;
    for (D3DFORMAT& target : draw.targets) {
        if (!ReadFormat(r, target)) return false;
    }
    if (!ReadFormat(r, draw.depth) || !r.U8(renderStates) || !r.Fits(renderStates, kRenderStateBytes)) return false;
    draw.renderStates.resize(renderStates);
    for (auto& [type, value] : draw.renderStates) {
        // Each type must index into the device's render state table.
        if (!r.U16(type) || type >= kD3dRenderStateCount || !r.U32(value)) return false;
    }
    if (!ReadStages(r, draw.stages) || !ReadElements(r, draw.elements)) return false;
    for (std::uint32_t& stride : draw.strides) {
        if (!r.U32(stride)) return false;
    }
    return true;
}

bool ReadPayload(RecordReader& r, DrawStateRecord& record)
{
    std::uint32_t recipes = 0, scopes = 0;
    // With 1000 bytes left and a least recipe size of 21 bytes, a count of 47 passes and 48 is
    // refused.
    if (!r.U32(recipes) || !r.Fits(recipes, kLeastRecipeBytes)) return false;
    record.recipes.resize(recipes);
    for (ProgramRecipe& recipe : record.recipes) {
        if (!ReadRecipe(r, recipe)) return false;
    }
    if (!r.U32(scopes) || !r.Fits(scopes, kLeastScopeBytes)) return false;
    record.scopes.resize(scopes);
    for (std::size_t i = 0; i < record.scopes.size(); ++i) {
        DrawStateScope& scope = record.scopes[i];
        std::uint32_t draws = 0;
        // Scope ids must rise strictly, the order ScopeOf keeps.
        if (!r.U32(scope.scope) || (i > 0 && scope.scope <= record.scopes[i - 1].scope) || !r.U32(draws) ||
            !r.Fits(draws, kLeastDrawBytes)) {
            return false;
        }
        // Counts above DrawStateBook's cap pass here and are trimmed by Load.
        scope.draws.resize(draws);
        for (RecordedDraw& draw : scope.draws) {
            if (!ReadDraw(r, record.recipes.size(), draw)) return false;
        }
    }
    // Bytes left after the last scope make the whole payload invalid.
    return r.AtEnd();
}

}  // namespace

bool RecordedDraw::operator==(const RecordedDraw& other) const
{
    // Elements are compared member by member rather than as whole structs.
    if (elements.size() != other.elements.size()) return false;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const D3DVERTEXELEMENT9& a = elements[i];
        const D3DVERTEXELEMENT9& b = other.elements[i];
        if (a.Stream != b.Stream || a.Offset != b.Offset || a.Type != b.Type || a.Method != b.Method ||
            a.Usage != b.Usage || a.UsageIndex != b.UsageIndex) {
            return false;
        }
    }
    return fixedFunction == other.fixedFunction && fixedFunctionKey == other.fixedFunctionKey &&
           recipe == other.recipe && primitive == other.primitive && renderStates == other.renderStates &&
           sourceAlphaOne == other.sourceAlphaOne && targets == other.targets && depth == other.depth &&
           stages == other.stages && strides == other.strides;
}

// A draw with more states, stages or elements than its one-byte counts can say, or a payload
// past what its 32-bit length can say, cannot be stored: such a record is written as nothing
// rather than as a different record.
std::vector<std::uint8_t> WriteDrawStateRecord(const DrawStateRecord& record)
{
    RecordWriter payload;
    payload.U32(std::uint32_t(record.recipes.size()));
    for (const ProgramRecipe& recipe : record.recipes) WriteRecipe(payload, recipe);
    payload.U32(std::uint32_t(record.scopes.size()));
    for (const DrawStateScope& scope : record.scopes) {
        payload.U32(scope.scope);
        payload.U32(std::uint32_t(scope.draws.size()));
        for (const RecordedDraw& draw : scope.draws) {
            // One draw that cannot be stored makes the whole record unwritable.
            if (!FitsByteCount(draw)) return {};
            WriteDraw(payload, draw);
        }
    }
    // The length field is 32 bits wide, so a larger payload cannot be described.
    if (payload.bytes.size() > std::numeric_limits<std::uint32_t>::max()) return {};

    RecordWriter out;
    out.bytes.assign(std::begin(kMagic), std::end(kMagic));
    out.U32(kVersion);
    out.U32(std::uint32_t(payload.bytes.size()));
    // The checksum covers only the payload, not the header.
    out.U64(Fnv1a64(payload.bytes));
    out.bytes.insert(out.bytes.end(), payload.bytes.begin(), payload.bytes.end());
    return std::move(out.bytes);
}

bool ReadDrawStateRecord(std::span<const std::uint8_t> bytes, DrawStateRecord& record)
{
    // Cleared first, so any failed read leaves record empty.
    record = {};
    RecordReader header(bytes);
    std::uint8_t magic[4] = {};
    std::uint32_t version = 0, payloadBytes = 0;
    std::uint64_t checksum = 0;
    for (std::uint8_t& byte : magic) {
        if (!header.U8(byte)) return false;
    }
    if (!std::equal(std::begin(magic), std::end(magic), std::begin(kMagic)) || !header.U32(version) ||
        version != kVersion || !header.U32(payloadBytes) || !header.U64(checksum)) {
        return false;
    }
    // The header reads above consumed exactly kHeaderBytes, so the payload starts right after
    // them.
    const std::span<const std::uint8_t> payload = bytes.subspan(kHeaderBytes);
    // A payload longer or shorter than stated, or one whose checksum differs, is refused before
    // parsing.
    if (payload.size() != payloadBytes || Fnv1a64(payload) != checksum) return false;

    DrawStateRecord read;
    RecordReader r(payload);
    // Parsed into a local so that a failure partway leaves record empty rather than half filled.
    if (!ReadPayload(r, read)) return false;
    record = std::move(read);
    return true;
}

}  // namespace d3d9gl
