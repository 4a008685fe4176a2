// The stored record of draw states: its exact bytes, and the refusal of anything cut, altered
// or out of range, since it comes back from the user's cache folder.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d9/draw_state_record.h"

namespace {

using d3d9gl::DrawStateRecord;
using d3d9gl::ProgramRecipe;
using d3d9gl::RecordedDraw;
using d3d9gl::RecordedStage;

// Gives each sampler-state entry from 1 onward the value base plus its index and leaves entry 0 at
// zero, matching what the reader returns, since entry 0 is never stored: SamplerStates(100) holds
// 0, 101, 102, and so on.
std::array<DWORD, kD3dSamplerStateCount> SamplerStates(DWORD base)
{
    std::array<DWORD, kD3dSamplerStateCount> states{};
    for (std::size_t i = 1; i < states.size(); ++i) states[i] = base + DWORD(i);
    return states;
}

// One change to a T, named.
template <class T>
struct Alteration {
    // Printed with a failed expectation so the case can be told apart.
    const char* what;
    // Changes exactly one thing in the copy it is handed; the caller keeps the unaltered original
    // to compare against.
    void (*alter)(T&);
};

// One recipe; a fixed-function draw under scope 2 and a recipe draw with two stages under scope 9.
DrawStateRecord SmallRecord()
{
    // Scope 2 comes before scope 9 and recipe draws point into recipes by index, so the reader's
    // ascending-scope and index-range checks all pass on this record.
    DrawStateRecord record;
    // The sampler unit -1 for "lut" is stored as the 32-bit 0xFFFFFFFF in LaidOut, which checks
    // that a negative unit round-trips.
    record.recipes.push_back({true, "vs", "fs", {{"tex0", 0}, {"lut", -1}}, "Params", 3});

    RecordedDraw fixed;
    fixed.fixedFunction = true;
    // The length is given because the key holds a zero byte; built from the literal alone, the
    // string would stop at two characters.
    fixed.fixedFunctionKey = std::string("ff\0k", 4);
    fixed.primitive = D3DPT_TRIANGLESTRIP;
    fixed.renderStates = {{D3DRS_CULLMODE, D3DCULL_NONE}, {D3DRS_SRCBLEND, D3DBLEND_ONE}};
    fixed.sourceAlphaOne = true;
    fixed.targets = {D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN};
    fixed.depth = D3DFMT_D24S8;
    fixed.elements = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}};
    fixed.strides = {12, 0, 0, 0};
    record.scopes.push_back({2, {fixed}});

    RecordedDraw program;
    program.fixedFunction = false;
    program.recipe = 0;
    program.primitive = D3DPT_TRIANGLELIST;
    program.renderStates = {{D3DRS_ALPHABLENDENABLE, 1}};
    program.targets = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN};
    program.stages = {{0, D3DFMT_DXT1, true, false, true, SamplerStates(100)},
                      {3, D3DFMT_L8, false, true, false, SamplerStates(200)}};
    program.elements = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                        {1, 8, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1}};
    program.strides = {12, 16, 0, 0};
    record.scopes.push_back({9, {program}});
    return record;
}

// The fields of SmallRecord's bytes that the refusal cases alter; the defaults lay out the
// record itself.
struct Layout {
    // Each default reproduces SmallRecord's bytes exactly, so LaidOut({}) must equal what the
    // writer produces for it.
    std::string magic = "MVDS";
    std::uint32_t version = 1;
    std::uint32_t recipeCount = 1;
    std::uint32_t secondScope = 9;
    std::uint32_t secondDrawCount = 1;
    std::uint32_t drawRecipe = 0;
    std::uint8_t primitive = D3DPT_TRIANGLELIST;
    // Stage flags are bit 0 for power-of-two width, bit 1 for height and bit 2 for mipmapped, so
    // stage 0's {true, false, true} gives 1 + 4 = 5, and stage 3's {false, true, false} gives the
    // 2 written for it below.
    std::uint8_t firstStageFlags = 5;  // power-of-two width, mipmapped
    // Must exceed the first stage's number 0; the same value 0, or one at kD3dMaxSamplers, is
    // refused.
    std::uint8_t secondStage = 3;
    std::uint16_t secondStream = 1;
    std::uint16_t secondRenderState = D3DRS_ALPHABLENDENABLE;
    // A flag byte that the reader accepts only as 0 or 1.
    std::uint8_t secondAlphaOne = 0;
    // Applied after the hash is computed, so the checksum no longer matches the payload.
    bool flipPayloadByte = false;  // after the checksum is taken
    // Counted in the size and covered by the hash, so only parsing the payload itself can catch
    // it.
    bool payloadLeftOver = false;  // a byte after the last scope, counted and checksummed
    // Falls outside the declared payload size.
    bool trailingByte = false;     // a byte after the payload
};

class Bytes {
public:
    // All values are little-endian, low part first: U32(0x01020304) emits 04 03 02 01.
    void U8(std::uint32_t v) { bytes.push_back(std::uint8_t(v)); }
    void U16(std::uint32_t v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v)
    {
        U16(v);
        U16(v >> 16);
    }
    // A 32-bit length followed by the raw characters, with no terminator, so an embedded zero byte
    // is kept.
    void Str(const std::string& s)
    {
        U32(std::uint32_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    // Stage number, format and flags, then sampler entries 1 through 13 as base plus index, the
    // values SamplerStates(base) puts there.
    void Stage(std::uint32_t stage, D3DFORMAT format, std::uint32_t flags, DWORD samplerBase)
    {
        U8(stage), U32(format), U8(flags);
        for (DWORD i = 1; i <= 13; ++i) U32(samplerBase + i);
    }
    // Eight bytes per element; the method byte is always written as 0, the default method every
    // element here uses.
    void Element(std::uint32_t stream, std::uint32_t offset, std::uint32_t type, std::uint32_t usage, std::uint32_t index)
    {
        U16(stream), U16(offset), U8(type), U8(0), U8(usage), U8(index);
    }
    std::vector<std::uint8_t> bytes;
};

// The payload holds the recipe count and recipes, then the scope count and each scope's number,
// draw count and draws; the header in front holds the magic, version, payload size and the 64-bit
// hash, low word first.
std::vector<std::uint8_t> LaidOut(const Layout& l)
{
    Bytes p;
    p.U32(l.recipeCount);
    // A recipe is a fixed-vertex-stage flag, the two sources, the counted sampler name/unit pairs,
    // the uniform block name and its binding.
    p.U8(1), p.Str("vs"), p.Str("fs");
    p.U32(2), p.Str("tex0"), p.U32(0), p.Str("lut"), p.U32(0xFFFFFFFF);
    p.Str("Params"), p.U32(3);

    p.U32(2);
    p.U32(2), p.U32(1);
    // A draw opens with its fixed-function flag; a fixed-function draw stores its key here, while
    // a recipe draw stores a 32-bit recipe index in its place, as in the second draw.
    p.U8(1), p.Str(std::string("ff\0k", 4));
    // The primitive kind, then the source-alpha-one flag.
    p.U8(D3DPT_TRIANGLESTRIP), p.U8(1);
    // Four render-target formats with D3DFMT_UNKNOWN stored as 0, then the depth format.
    p.U32(D3DFMT_A8R8G8B8), p.U32(0), p.U32(0), p.U32(0), p.U32(D3DFMT_D24S8);
    // Render states carry a one-byte count, with each entry a 16-bit state and a 32-bit value.
    p.U8(2), p.U16(D3DRS_CULLMODE), p.U32(D3DCULL_NONE), p.U16(D3DRS_SRCBLEND), p.U32(D3DBLEND_ONE);
    // A stage count of zero, because the fixed-function draw binds no texture.
    p.U8(0);
    p.U8(1), p.Element(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    // Four stream strides, one per stream 0 to 3.
    p.U32(12), p.U32(0), p.U32(0), p.U32(0);

    p.U32(l.secondScope), p.U32(l.secondDrawCount);
    p.U8(0), p.U32(l.drawRecipe);
    p.U8(l.primitive), p.U8(l.secondAlphaOne);
    p.U32(D3DFMT_X8R8G8B8), p.U32(D3DFMT_A8R8G8B8), p.U32(0), p.U32(0), p.U32(0);
    p.U8(1), p.U16(l.secondRenderState), p.U32(1);
    p.U8(2), p.Stage(0, D3DFMT_DXT1, l.firstStageFlags, 100), p.Stage(l.secondStage, D3DFMT_L8, 2, 200);
    p.U8(2), p.Element(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    p.Element(l.secondStream, 8, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1);
    p.U32(12), p.U32(16), p.U32(0), p.U32(0);
    if (l.payloadLeftOver) p.U8(0);

    // FNV-1a over the 64-bit payload, using the standard offset basis and prime.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::uint8_t byte : p.bytes) hash = (hash ^ byte) * 0x100000001b3ull;
    if (l.flipPayloadByte) p.bytes[p.bytes.size() / 2] ^= 0x10;

    Bytes out;
    out.bytes.assign(l.magic.begin(), l.magic.end());
    // The size written is the payload's real length, so a trailing byte added afterwards makes the
    // total disagree with it.
    out.U32(l.version), out.U32(std::uint32_t(p.bytes.size())), out.U32(std::uint32_t(hash)), out.U32(std::uint32_t(hash >> 32));
    out.bytes.insert(out.bytes.end(), p.bytes.begin(), p.bytes.end());
    if (l.trailingByte) out.U8(0);
    return out.bytes;
}

TEST(DrawStateRecord, ASmallFullRecordIsWrittenAsLaidOutAndReadsBackEqual)
{
    const DrawStateRecord record = SmallRecord();
    const std::vector<std::uint8_t> bytes = d3d9gl::WriteDrawStateRecord(record);
    // The writer's output must match the hand-built layout byte for byte, not just read back
    // equal.
    EXPECT_EQ(bytes, LaidOut({}));

    DrawStateRecord read;
    ASSERT_TRUE(d3d9gl::ReadDrawStateRecord(bytes, read));
    EXPECT_EQ(read, record);
    // Entry 0 of the sampler states is not stored.
    EXPECT_EQ(read.scopes[1].draws[0].stages[1].sampler[0], 0u);
}

// Each kind is stored as Direct3D's own number for it, and read back as itself.
TEST(DrawStateRecord, EveryPrimitiveKindIsStoredAsItsNumberAndReadBackAsItself)
{
    // The stored byte is Direct3D's own enum value for the kind, 1 through 6; 0 and 7 are refused
    // further down.
    const struct {
        D3DPRIMITIVETYPE kind;
        std::uint8_t stored;
    } kinds[] = {
        {D3DPT_POINTLIST, 1},    {D3DPT_LINELIST, 2},      {D3DPT_LINESTRIP, 3},
        {D3DPT_TRIANGLELIST, 4}, {D3DPT_TRIANGLESTRIP, 5}, {D3DPT_TRIANGLEFAN, 6},
    };
    for (const auto& [kind, stored] : kinds) {
        DrawStateRecord record = SmallRecord();
        record.scopes[1].draws[0].primitive = kind;
        Layout layout;
        layout.primitive = stored;
        const std::vector<std::uint8_t> bytes = LaidOut(layout);
        EXPECT_EQ(d3d9gl::WriteDrawStateRecord(record), bytes) << int(stored);
        DrawStateRecord read;
        ASSERT_TRUE(d3d9gl::ReadDrawStateRecord(bytes, read)) << int(stored);
        EXPECT_EQ(read.scopes[1].draws[0].primitive, kind) << int(stored);
        EXPECT_EQ(read, record) << int(stored);
    }
}

// The longest lists and the last values a draw can hold are read; one past them is refused.
TEST(DrawStateRecord, ListsAndValuesAtTheirBoundsAreReadAndOnePastRefused)
{
    struct Case {
        const char* what;
        void (*alter)(RecordedDraw&);
        bool read;
    };
    const Case cases[] = {
        {"a stage on every sampler",
         [](RecordedDraw& d) {
             // One stage on each sampler in ascending order, with the flags varied per stage so
             // that stages differ from one another.
             for (std::uint8_t s = 0; s < kD3dMaxSamplers; ++s)
                 d.stages.push_back({s, D3DFMT_A8R8G8B8, s % 2 == 0, s % 3 == 0, s % 5 == 0, SamplerStates(s)});
         },
         true},
        {"64 elements", [](RecordedDraw& d) { d.elements.assign(64, d.elements[0]); }, true},
        {"65 elements", [](RecordedDraw& d) { d.elements.assign(65, d.elements[0]); }, false},
        {"an element on the last stream", [](RecordedDraw& d) { d.elements[0].Stream = 3; }, true},
        {"255 of the last render state",
         [](RecordedDraw& d) { d.renderStates.assign(255, {std::uint16_t(kD3dRenderStateCount - 1), 7}); }, true},
        {"a 256-byte fixed-function key", [](RecordedDraw& d) { d.fixedFunctionKey.assign(256, 'k'); }, true},
        {"a 257-byte fixed-function key", [](RecordedDraw& d) { d.fixedFunctionKey.assign(257, 'k'); }, false},
    };
    for (const Case& c : cases) {
        DrawStateRecord record = SmallRecord();
        c.alter(record.scopes[0].draws[0]);
        const std::vector<std::uint8_t> bytes = d3d9gl::WriteDrawStateRecord(record);
        ASSERT_FALSE(bytes.empty()) << c.what;
        DrawStateRecord read;
        EXPECT_EQ(d3d9gl::ReadDrawStateRecord(bytes, read), c.read) << c.what;
        // On refusal the output is left as an empty record rather than partly filled.
        EXPECT_EQ(read, c.read ? record : DrawStateRecord{}) << c.what;
    }
}

// A scope keeps a draw apart from those it holds by this comparison: a draw that differs in any
// one field may need the renderer to build something of its own.
TEST(DrawStateRecord, DrawsThatDifferInAnyOneFieldAreNotTheSame)
{
    // The recipe draw, which has two stages and two elements, so every indexed alteration below
    // has something to change.
    const RecordedDraw base = SmallRecord().scopes[1].draws[0];
    const Alteration<RecordedDraw> cases[] = {
        {"fixed function", [](RecordedDraw& d) { d.fixedFunction = true; }},
        {"fixed-function key", [](RecordedDraw& d) { d.fixedFunctionKey = "k"; }},
        {"recipe", [](RecordedDraw& d) { d.recipe = 1; }},
        {"primitive", [](RecordedDraw& d) { d.primitive = D3DPT_TRIANGLEFAN; }},
        {"render state type", [](RecordedDraw& d) { d.renderStates[0].first = D3DRS_ZENABLE; }},
        {"render state value", [](RecordedDraw& d) { d.renderStates[0].second = 0; }},
        {"one render state more", [](RecordedDraw& d) { d.renderStates.emplace_back(D3DRS_ZENABLE, 0); }},
        {"source alpha one", [](RecordedDraw& d) { d.sourceAlphaOne = true; }},
        {"second target", [](RecordedDraw& d) { d.targets[1] = D3DFMT_UNKNOWN; }},
        {"depth", [](RecordedDraw& d) { d.depth = D3DFMT_D16; }},
        {"stage format", [](RecordedDraw& d) { d.stages[1].format = D3DFMT_A8; }},
        {"stage mipmapped", [](RecordedDraw& d) { d.stages[1].mipmapped = true; }},
        {"sampler state", [](RecordedDraw& d) { d.stages[1].sampler[D3DSAMP_MAXMIPLEVEL] = 0; }},
        {"element stream", [](RecordedDraw& d) { d.elements[1].Stream = 2; }},
        {"element offset", [](RecordedDraw& d) { d.elements[1].Offset = 12; }},
        {"element type", [](RecordedDraw& d) { d.elements[1].Type = D3DDECLTYPE_FLOAT3; }},
        {"element method", [](RecordedDraw& d) { d.elements[1].Method = 1; }},
        {"element usage", [](RecordedDraw& d) { d.elements[1].Usage = D3DDECLUSAGE_COLOR; }},
        {"element usage index", [](RecordedDraw& d) { d.elements[1].UsageIndex = 0; }},
        {"one element fewer", [](RecordedDraw& d) { d.elements.pop_back(); }},
        {"second stride", [](RecordedDraw& d) { d.strides[1] = 20; }},
    };
    // A copy must compare equal; each alteration is then checked from both sides, so a one-sided
    // operator== would fail.
    EXPECT_TRUE(base == RecordedDraw(base));
    for (const Alteration<RecordedDraw>& c : cases) {
        RecordedDraw other = base;
        c.alter(other);
        EXPECT_FALSE(base == other) << c.what;
        EXPECT_FALSE(other == base) << c.what;
    }
}

// Programs are kept under their recipe's key, by the device for every effect as well as for the
// record: recipes that differ in any one field, or split the same text at another place, must
// never find each other's program.
TEST(DrawStateRecord, RecipesThatDifferInAnyOneFieldHaveTheirOwnKeys)
{
    const ProgramRecipe base{false, "vs", "fs", {{"tex0", 0}, {"lut", 2}}, "Params", 3};
    const Alteration<ProgramRecipe> cases[] = {
        {"fixed vertex stage", [](ProgramRecipe& r) { r.fixedVertexStage = true; }},
        {"vertex source", [](ProgramRecipe& r) { r.vertex = "vt"; }},
        {"fragment source", [](ProgramRecipe& r) { r.fragment = "ft"; }},
        {"the sources split elsewhere", [](ProgramRecipe& r) { r.vertex = "vsf", r.fragment = "s"; }},
        {"a sampler's name", [](ProgramRecipe& r) { r.samplerUnits[1].first = "lux"; }},
        {"a sampler's unit", [](ProgramRecipe& r) { r.samplerUnits[1].second = 12; }},
        {"one sampler fewer", [](ProgramRecipe& r) { r.samplerUnits.pop_back(); }},
        {"the samplers swapped", [](ProgramRecipe& r) { std::swap(r.samplerUnits[0], r.samplerUnits[1]); }},
        {"uniform block", [](ProgramRecipe& r) { r.uniformBlock = "Other"; }},
        {"no uniform block", [](ProgramRecipe& r) { r.uniformBlock.clear(); }},
        {"uniform block binding", [](ProgramRecipe& r) { r.uniformBlockBinding = 4; }},
    };
    EXPECT_EQ(base.Key(), ProgramRecipe(base).Key());
    for (const Alteration<ProgramRecipe>& c : cases) {
        ProgramRecipe other = base;
        c.alter(other);
        EXPECT_NE(other.Key(), base.Key()) << c.what;
    }
}

TEST(DrawStateRecord, AnEmptyRecordIsItsHeaderAndTwoZeroCounts)
{
    // The header with version 1 and payload size 8, then the eight-byte checksum of the payload,
    // then the recipe count and scope count, both zero.
    const std::vector<std::uint8_t> expected = {'M', 'V', 'D', 'S', 1, 0, 0, 0, 8, 0, 0, 0,
                                                0xC5, 0x39, 0x1A, 0x28, 0x32, 0xF8, 0xC7, 0xA8,
                                                0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(d3d9gl::WriteDrawStateRecord({}), expected);
    // Starts from a full record so the test shows that a successful read replaces what was there
    // instead of adding to it.
    DrawStateRecord read = SmallRecord();
    ASSERT_TRUE(d3d9gl::ReadDrawStateRecord(expected, read));
    EXPECT_EQ(read, DrawStateRecord{});
}

TEST(DrawStateRecord, EveryCutIsRefusedAndEmptiesTheRecord)
{
    const std::vector<std::uint8_t> bytes = LaidOut({});
    // Every strict prefix, from zero bytes up to one byte short, must be refused and must leave
    // the record empty.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        DrawStateRecord read = SmallRecord();
        EXPECT_FALSE(d3d9gl::ReadDrawStateRecord(std::span(bytes.data(), size), read)) << size;
        EXPECT_EQ(read, DrawStateRecord{}) << size;
    }
}

TEST(DrawStateRecord, SingleAlterationsAreRefused)
{
    struct Case {
        const char* what;
        void (*alter)(Layout&);
    };
    const Case cases[] = {
        {"magic", [](Layout& l) { l.magic = "MVDT"; }},
        {"version 2", [](Layout& l) { l.version = 2; }},
        {"payload byte flipped", [](Layout& l) { l.flipPayloadByte = true; }},
        {"recipe index past the recipes", [](Layout& l) { l.drawRecipe = 1; }},
        {"stage not ascending", [](Layout& l) { l.secondStage = 0; }},
        {"stage past the samplers", [](Layout& l) { l.secondStage = kD3dMaxSamplers; }},
        {"primitive 0", [](Layout& l) { l.primitive = 0; }},
        {"primitive 7", [](Layout& l) { l.primitive = 7; }},
        {"unknown stage flag", [](Layout& l) { l.firstStageFlags |= 8; }},
        {"stream 4", [](Layout& l) { l.secondStream = 4; }},
        {"render state past the states", [](Layout& l) { l.secondRenderState = kD3dRenderStateCount; }},
        {"flag 2", [](Layout& l) { l.secondAlphaOne = 2; }},
        {"scope not ascending", [](Layout& l) { l.secondScope = 2; }},
        {"four billion recipes", [](Layout& l) { l.recipeCount = 0xFFFFFFFF; }},
        {"four billion draws", [](Layout& l) { l.secondDrawCount = 0xFFFFFFFF; }},
        {"byte left over in the payload", [](Layout& l) { l.payloadLeftOver = true; }},
        {"byte after the payload", [](Layout& l) { l.trailingByte = true; }},
    };
    for (const Case& c : cases) {
        Layout layout;
        c.alter(layout);
        DrawStateRecord read = SmallRecord();
        EXPECT_FALSE(d3d9gl::ReadDrawStateRecord(LaidOut(layout), read)) << c.what;
        EXPECT_EQ(read, DrawStateRecord{}) << c.what;
    }
}

// A count past its one byte would be stored as a short list followed by bytes read as the
// next fields: such a record is written as nothing.
TEST(DrawStateRecord, ADrawWithMoreThanAByteCanCountIsNotWritten)
{
    struct Case {
        const char* what;
        void (*alter)(RecordedDraw&);
    };
    const Case cases[] = {
        {"256 elements", [](RecordedDraw& d) { d.elements.assign(256, d.elements[0]); }},
        {"256 render states", [](RecordedDraw& d) { d.renderStates.assign(256, d.renderStates[0]); }},
    };
    for (const Case& c : cases) {
        DrawStateRecord record = SmallRecord();
        c.alter(record.scopes[1].draws[0]);
        // The whole record is written as an empty vector, not as a record with only the bad draw
        // left out.
        EXPECT_TRUE(d3d9gl::WriteDrawStateRecord(record).empty()) << c.what;
    }
}

}  // namespace
