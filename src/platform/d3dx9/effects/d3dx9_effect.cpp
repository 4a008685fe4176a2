/*
 * Implements ID3DXEffect on top of the device's GL translation. Source text is compiled, and
 * BuildPlans turns each pass into device states and sampler-to-stage assignments. Effect then
 * drives them through Begin, BeginPass, CommitChanges, EndPass and End. BeginPass and
 * CommitChanges set the pass's states on the device, upload parameter values into a uniform buffer
 * and register the effect as the device's draw program source. At each draw ProgramFor links or
 * reuses one program per variant of the fixed-function key, while Begin saves the states the
 * technique touches and End restores them.
 */
#include "platform/d3dx9/effects/d3dx9_effect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "platform/d3d9/fixed_function.h"
#include "platform/d3dx9/effects/d3dx9_effect_include.h"
#include "platform/d3dx9/effects/fx_compiler.h"
#include "platform/d3dx9/effects/fx_conventions.h"
#include "platform/d3dx9/effects/fx_parameters.h"
#include "platform/d3dx9/effects/fx_pass_stages.h"
#include "platform/d3dx9/effects/fx_states.h"
#include "platform/d3dx9/effects/fx_constant_samplers.h"

namespace {

// Uniform-buffer binding point of the $Global block; the device's own shaders use none.
constexpr GLuint kGlobalsBinding = 1;
// Caps the macros read from a define list at 1024 entries, however long the list runs.
constexpr std::size_t kMaxDefines = 1024;

// Flattens an error so each log entry CreateEffectFromText writes stays on one line.
std::string OneLine(std::string s)
{
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// Effects compiled from memory have no name: they are named by a hash of their text.
std::string EffectLabel(std::string_view source)
{
    // FNV-1a over the text's bytes (offset basis 2166136261, prime 16777619), printed as eight hex
    // digits with the length, so the same text always gets the same label.
    std::uint32_t h = 2166136261u;
    for (char c : source) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    char buf[48];
    std::snprintf(buf, sizeof buf, "#%08X (%zu bytes)", h, source.size());
    return buf;
}

// Pairs a sampler parameter with the stage it binds to in one pass.
struct SamplerBinding {
    // Index into the effect's parameters.
    int parameter;  // the sampler
    int stage;
};

// Everything BuildPlans resolves for one pass: its device states, the samplers its stages read
// with their stages, and which compiled stages it runs.
struct PassPlan {
    std::vector<fx::DeviceState> states;
    std::vector<SamplerBinding> samplers;   // samplers the programs read, with their stages
    // -1 means no shader of that kind: the fixed-function transform or texture stages stand in, as
    // SourcesOf shows.
    int vertexStage = -1, pixelStage = -1;
    // Shaders picked from an array by a parameter: the stages to pick from and the index.
    std::vector<int> vertexChoices, pixelChoices;
    // Evaluated at each Commit by PickShaders, which overwrites vertexStage and pixelStage with
    // the stages picked.
    std::shared_ptr<const fx::StateExpression> vertexSelector, pixelSelector;
};

// The programs of one pass, by what of the draw's fixed-function key shapes them. The device
// keeps them: an effect made again from the same text links nothing. A program that failed
// to link stays as 0 so that it is tried once.
using PassPrograms = std::map<std::string, const d3d9gl::FixedFunctionProgram*, std::less<>>;

// What a pass's program is linked from: its two stages' GLSL and the texture unit of each
// sampler it reads.
struct ProgramSources {
    const fx::CompiledStage* vertex = nullptr;  // the effect's; null for fixedVertex
    fx::CompiledStage fixedVertex;              // the stand-in for a pass without a vertex shader
    // What links the program: the vertex source is Vertex()'s, with what it computes for the
    // pixel stage.
    d3d9gl::ProgramRecipe recipe;

    const fx::CompiledStage& Vertex() const { return vertex ? *vertex : fixedVertex; }
};

// One saved device state, restored by End.
struct SavedState {
    fx::StateKind kind;
    DWORD type;
    // The stage or sampler index; unused for render states.
    int index;
    DWORD value = 0;
    // Holds the texture that was bound, so End can bind it again.
    ComPtr<IDirect3DBaseTexture9> texture;
};

// What of a draw's fixed-function key a pass's program depends on: the vertex layout when
// the fixed-function transform stands in for its vertex shader, every stage state when the
// fixed-function stages stand in for its pixel shader, and the alpha test always.
std::string VariantOf(const PassPlan& plan, const d3d9gl::FixedFunctionKey& key)
{
    // A pass that picks its shaders from arrays has a program per pick.
    std::string picked;
    // The picked stage indices lead the key, as in "2,5:", so programs for different picks never
    // share an entry.
    if (!plan.vertexChoices.empty() || !plan.pixelChoices.empty())
        picked = std::to_string(plan.vertexStage) + "," + std::to_string(plan.pixelStage) + ":";
    // Without a pixel shader every byte of the key matters, since the fixed-function fragment
    // source is built from all of it.
    if (plan.pixelStage < 0) return picked + key.Bytes();
    // With a pixel shader only two bytes matter: whether the fixed-function vertex stage stands in
    // for pre-transformed vertices, and the alpha test, with 0x80 marking it on and the low bits
    // carrying its function.
    const char variant[2] = {static_cast<char>(plan.vertexStage < 0 && key.rhw),
                             static_cast<char>(key.alphaTest ? 0x80 | key.alphaFunc : 0)};
    return picked + std::string(variant, sizeof variant);
}

// The effect object callers hold; while a pass is active it is also the device's draw program
// source.
class Effect final : public ComObject<ID3DXEffect>, public d3d9gl::DrawProgramSource {
public:
    Effect(IDirect3DDevice9* device, std::shared_ptr<const fx::CompiledEffect> compiled, std::vector<std::vector<PassPlan>> plans,
           std::vector<std::vector<fx::DeviceState>> samplerStates)
        : device_(ComPtr<IDirect3DDevice9>::Share(device)), fx_(std::move(compiled)), values_(fx_), plans_(std::move(plans)),
          samplerStates_(std::move(samplerStates)), textures_(fx_->desc.parameters.size())
    {
        // programs_ mirrors plans_ with one map per pass, so ProgramFor can index both by
        // technique and pass.
        programs_.resize(plans_.size());
        for (std::size_t t = 0; t < plans_.size(); ++t) programs_[t].resize(plans_[t].size());
        // A new effect starts on its first technique that can draw.
        while (technique_ + 1 < static_cast<int>(plans_.size()) && !Drawable(technique_)) ++technique_;
    }

    ~Effect() override
    {
        if (!d3d9gl::MakeDeviceContextCurrent(device_.Get())) return;
        // Unregisters only if the device still points at this effect, so a draw never asks a
        // deleted effect for a program.
        if (d3d9gl::GetDrawProgramSource(device_.Get()) == this) d3d9gl::SetDrawProgramSource(device_.Get(), nullptr);
        if (ubo_) glDeleteBuffers(1, &ubo_);
    }

    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (!device) return D3DERR_INVALIDCALL;
        *device = ComPtr<IDirect3DDevice9>::Share(device_.Get()).Detach();
        return D3D_OK;
    }

    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) override
    {
        if (parent || !name) return nullptr;  // members of structs are not addressed
        int index = values_.Find(name);
        // The handle is the parameter's stored name pointer, which ParameterOf matches by address
        // before falling back to a lookup by name.
        return index < 0 ? nullptr : fx_->desc.parameters[static_cast<std::size_t>(index)].name.c_str();
    }

    D3DXHANDLE GetTechniqueByName(LPCSTR name) override
    {
        int t = TechniqueOf(name);
        return t < 0 ? nullptr : fx_->desc.techniques[static_cast<std::size_t>(t)].name.c_str();
    }

    D3DXHANDLE GetTechnique(UINT index) override
    {
        return index < fx_->desc.techniques.size() ? fx_->desc.techniques[index].name.c_str() : nullptr;
    }

    D3DXHANDLE GetCurrentTechnique() override { return fx_->desc.techniques[static_cast<std::size_t>(technique_)].name.c_str(); }

    HRESULT SetTechnique(D3DXHANDLE technique) override
    {
        int t = TechniqueOf(technique);
        if (t < 0 || !Drawable(t)) return D3DERR_INVALIDCALL;  // the current technique stays
        technique_ = t;
        return D3D_OK;
    }

    HRESULT ValidateTechnique(D3DXHANDLE technique) override
    {
        int t = TechniqueOf(technique);
        if (t < 0) return D3DERR_INVALIDCALL;
        // A known technique that compiled with errors gives E_FAIL; an unknown handle gives
        // D3DERR_INVALIDCALL.
        return Drawable(t) ? D3D_OK : E_FAIL;
    }

    HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) override { return SetFloatArray(parameter, &value, 1); }
    HRESULT GetFloat(D3DXHANDLE parameter, FLOAT* value) override { return GetFloatArray(parameter, value, 1); }

    // Scalar, vector, int and bool setters all land here, so SetInt(7) stores 7.0 and
    // SetBool(TRUE) stores 1.0.
    HRESULT SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) override
    {
        int p = ParameterOf(parameter);
        if (p < 0 || !values || count == 0) return D3DERR_INVALIDCALL;
        return values_.SetFloats(p, values, count) ? D3D_OK : D3DERR_INVALIDCALL;
    }

    HRESULT GetFloatArray(D3DXHANDLE parameter, FLOAT* values, UINT count) override
    {
        int p = ParameterOf(parameter);
        if (p < 0 || !values) return D3DERR_INVALIDCALL;
        return values_.GetFloats(p, values, count) ? D3D_OK : D3DERR_INVALIDCALL;
    }

    HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* v) override
    {
        if (!v) return D3DERR_INVALIDCALL;
        const float f[4] = {v->x, v->y, v->z, v->w};
        return SetFloatArray(parameter, f, 4);
    }

    HRESULT SetInt(D3DXHANDLE parameter, INT value) override
    {
        float f = static_cast<float>(value);
        return SetFloatArray(parameter, &f, 1);
    }

    HRESULT SetBool(D3DXHANDLE parameter, BOOL value) override
    {
        float f = value ? 1.0f : 0.0f;
        return SetFloatArray(parameter, &f, 1);
    }

    HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* m) override
    {
        int p = ParameterOf(parameter);
        if (p < 0 || !m) return D3DERR_INVALIDCALL;
        float f[16];
        // Copies the 16 floats in memory order from _11: _11 _12 _13 _14, then _21 and on.
        std::memcpy(f, &m->_11, sizeof f);
        return values_.SetMatrix(p, f) ? D3D_OK : D3DERR_INVALIDCALL;
    }

    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override
    {
        int p = ParameterOf(parameter);
        // Only parameters of texture class take one; the texture goes into that parameter's slot,
        // read later by Texture states and sampler blocks.
        if (p < 0 || fx_->desc.parameters[static_cast<std::size_t>(p)].cls != fx::ParamClass::Texture) return D3DERR_INVALIDCALL;
        textures_[static_cast<std::size_t>(p)] = ComPtr<IDirect3DBaseTexture9>::Share(texture);
        return D3D_OK;
    }

    HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) override
    {
        int p = ParameterOf(parameter);
        if (p < 0 || !texture || fx_->desc.parameters[static_cast<std::size_t>(p)].cls != fx::ParamClass::Texture)
            return D3DERR_INVALIDCALL;
        *texture = ComPtr<IDirect3DBaseTexture9>::Share(textures_[static_cast<std::size_t>(p)].Get()).Detach();
        return D3D_OK;
    }

    HRESULT Begin(UINT* passes, DWORD flags) override
    {
        // Begin cannot nest; End must come first.
        if (begun_) return D3DERR_INVALIDCALL;
        begun_ = true;
        // The technique is fixed here, so SetTechnique between Begin and End affects only the next
        // Begin.
        activeTechnique_ = technique_;
        saved_.clear();
        // States are read before any pass changes them, so End restores the values from before
        // Begin.
        if (!(flags & D3DXFX_DONOTSAVESTATE)) SaveStates(flags);
        if (passes) *passes = static_cast<UINT>(plans_[static_cast<std::size_t>(activeTechnique_)].size());
        return D3D_OK;
    }

    HRESULT BeginPass(UINT pass) override
    {
        const auto& plans = plans_[static_cast<std::size_t>(activeTechnique_)];
        // One pass at a time: EndPass must come before the next BeginPass.
        if (!begun_ || activePass_ >= 0 || pass >= plans.size()) return D3DERR_INVALIDCALL;
        activePass_ = static_cast<int>(pass);
        stepsLeft_ = fx::StateExpression::kStepBudget;
        const PassPlan& plan = plans[pass];
        // Every state is set once here; Commit then sets again only those tied to parameters or
        // expressions, and its result is BeginPass's.
        for (const fx::DeviceState& s : plan.states) Apply(s);
        return Commit();
    }

    HRESULT CommitChanges() override { return activePass_ < 0 ? D3DERR_INVALIDCALL : Commit(); }

    HRESULT EndPass() override
    {
        if (activePass_ < 0) return D3DERR_INVALIDCALL;
        activePass_ = -1;
        // Draws after the pass no longer ask this effect for a program.
        d3d9gl::SetDrawProgramSource(device_.Get(), nullptr);
        return D3D_OK;
    }

    HRESULT End() override
    {
        if (!begun_) return D3DERR_INVALIDCALL;
        // A pass still open is closed first.
        if (activePass_ >= 0) EndPass();
        begun_ = false;
        // Restored in reverse so that a state saved twice ends at its first value.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Restore(*it);
        saved_.clear();
        return D3D_OK;
    }

    // GL objects survive a reset on OpenGL; there is nothing to release or rebuild.
    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    ComPtr<IDirect3DDevice9> device_;
    std::shared_ptr<const fx::CompiledEffect> fx_;
    fx::ParameterValues values_;
    std::vector<std::vector<PassPlan>> plans_;
    std::vector<std::vector<fx::DeviceState>> samplerStates_;  // per parameter: its sampler_state block
    std::vector<ComPtr<IDirect3DBaseTexture9>> textures_;      // per parameter
    // Per technique and pass, the programs keyed by VariantOf plus the constant samplers.
    std::vector<std::vector<PassPrograms>> programs_;
    // Uniform buffer for the $Global block, made on the first Commit that needs one.
    GLuint ubo_ = 0;
    // values_.Version() at the last upload; a mismatch makes Commit upload again.
    std::uint64_t uploadedVersion_ = 0;
    // Chosen by SetTechnique; activeTechnique_ is the one Begin fixed.
    int technique_ = 0;
    int activeTechnique_ = 0;
    // -1 when no pass is active.
    int activePass_ = -1;
    // Steps left to the state expressions and shader picks of the current application of a
    // pass's states (BeginPass, then each Commit): all of them together, however many states
    // hold one.
    mutable long stepsLeft_ = fx::StateExpression::kStepBudget;
    bool begun_ = false;
    std::vector<SavedState> saved_;

    bool Drawable(int technique) const { return fx_->techniqueErrors[static_cast<std::size_t>(technique)].empty(); }

    int TechniqueOf(D3DXHANDLE handle) const
    {
        // A handle is either a pointer this effect handed out, matched by address first, or any
        // string naming a technique.
        if (!handle) return -1;
        const auto& techs = fx_->desc.techniques;
        for (std::size_t t = 0; t < techs.size(); ++t)
            if (techs[t].name.c_str() == handle) return static_cast<int>(t);
        for (std::size_t t = 0; t < techs.size(); ++t)
            if (techs[t].name == handle) return static_cast<int>(t);
        return -1;
    }

    int ParameterOf(D3DXHANDLE handle) const
    {
        if (!handle) return -1;
        const auto& params = fx_->desc.parameters;
        for (std::size_t p = 0; p < params.size(); ++p)
            if (params[p].name.c_str() == handle) return static_cast<int>(p);
        // A handle that is not one of the stored name pointers is looked up as a name.
        return values_.Find(handle);
    }

    IDirect3DBaseTexture9* TextureOfSampler(int sampler) const
    {
        const fx::Parameter& s = fx_->desc.parameters[static_cast<std::size_t>(sampler)];
        // A sampler names its texture parameter as a string; an empty or unknown name gives a null
        // texture.
        int t = s.samplerTexture.empty() ? -1 : values_.Find(s.samplerTexture);
        return t < 0 ? nullptr : textures_[static_cast<std::size_t>(t)].Get();
    }

    bool SamplerHasTexture(int sampler) const
    {
        const fx::Parameter& s = fx_->desc.parameters[static_cast<std::size_t>(sampler)];
        // True when the sampler names an existing texture parameter, whether or not a texture is
        // set in it.
        return !s.samplerTexture.empty() && values_.Find(s.samplerTexture) >= 0;
    }

    // A state bound to a parameter takes the parameter's current value.
    fx::StateExpression::Reader Reader() const
    {
        return [this](int index, std::vector<float>& v) {
            v.assign(values_.Size(index), 0.0f);
            // An empty or unreadable parameter fails the read, and the expression then falls back
            // to its own handling.
            return !v.empty() && values_.GetFloats(index, v.data(), v.size());
        };
    }

    // The shaders a pass picks from arrays by the current values of their indices; an index
    // out of range takes the nearest element.
    void PickShaders(PassPlan& plan) const
    {
        auto pick = [&](const std::vector<int>& choices, const fx::StateExpression* selector, int& stage) {
            if (choices.empty() || !selector) return;
            std::optional<std::vector<float>> v = selector->Evaluate(Reader(), stepsLeft_);
            // A failed or non-finite result picks index 0; the value is clamped and then
            // truncated: with 3 choices, 1.7 picks choices[1], 5 picks choices[2] and -2 picks
            // choices[0].
            float index = v && !v->empty() && std::isfinite(v->front()) ? v->front() : 0.0f;
            stage = choices[static_cast<std::size_t>(std::clamp(index, 0.0f, static_cast<float>(choices.size() - 1)))];
        };
        pick(plan.vertexChoices, plan.vertexSelector.get(), plan.vertexStage);
        pick(plan.pixelChoices, plan.pixelSelector.get(), plan.pixelStage);
    }

    DWORD ValueOf(const fx::DeviceState& s) const
    {
        if (s.expression) {
            // A failed evaluation, such as one that runs out of steps, falls back to the state's
            // fixed value.
            std::optional<std::vector<float>> v = s.expression->Evaluate(Reader(), stepsLeft_);
            return v ? fx::StateValueOf(v->data(), v->size(), s) : s.value;
        }
        if (s.valueParameter < 0) return s.value;
        float v[4] = {};
        // A parameter-bound state reads at most four floats; StateValueOf turns them into the
        // DWORD the device takes.
        std::size_t n = std::min<std::size_t>(4, values_.Size(s.valueParameter));
        values_.GetFloats(s.valueParameter, v, n);
        return fx::StateValueOf(v, n, s);
    }

    void ApplySampler(int sampler, int stage)
    {
        // Only Sampler-kind entries of the block go to the device, and on the stage the pass gives
        // this sampler.
        for (const fx::DeviceState& s : samplerStates_[static_cast<std::size_t>(sampler)])
            if (s.kind == fx::StateKind::Sampler) device_->SetSamplerState(static_cast<DWORD>(stage), static_cast<D3DSAMPLERSTATETYPE>(s.type), ValueOf(s));
        // A sampler without a texture parameter reads whatever the device has on its stage.
        if (SamplerHasTexture(sampler)) device_->SetTexture(static_cast<DWORD>(stage), TextureOfSampler(sampler));
    }

    void Apply(const fx::DeviceState& s)
    {
        DWORD index = static_cast<DWORD>(s.index);
        switch (s.kind) {
        case fx::StateKind::Render: device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s.type), ValueOf(s)); break;
        case fx::StateKind::Stage:
            device_->SetTextureStageState(index, static_cast<D3DTEXTURESTAGESTATETYPE>(s.type), ValueOf(s));
            break;
        case fx::StateKind::Sampler: device_->SetSamplerState(index, static_cast<D3DSAMPLERSTATETYPE>(s.type), ValueOf(s)); break;
        case fx::StateKind::Texture:
            // A Texture state with no parameter unbinds the stage.
            device_->SetTexture(index, s.parameter < 0 ? nullptr : textures_[static_cast<std::size_t>(s.parameter)].Get());
            break;
        case fx::StateKind::SamplerBlock: ApplySampler(s.parameter, s.index); break;
        case fx::StateKind::Ignored: break;
        }
    }

    // Every state the passes of the active technique change, with its current value.
    void SaveStates(DWORD flags)
    {
        auto save = [&](fx::StateKind kind, DWORD type, int index) {
            // Each (kind, type, index) is saved once, with its value before the first pass; later
            // duplicates are skipped.
            for (const SavedState& s : saved_)
                if (s.kind == kind && s.type == type && s.index == index) return;
            SavedState s{kind, type, index, 0, nullptr};
            DWORD i = static_cast<DWORD>(index);
            switch (kind) {
            case fx::StateKind::Render: device_->GetRenderState(static_cast<D3DRENDERSTATETYPE>(type), &s.value); break;
            case fx::StateKind::Stage: device_->GetTextureStageState(i, static_cast<D3DTEXTURESTAGESTATETYPE>(type), &s.value); break;
            case fx::StateKind::Sampler: device_->GetSamplerState(i, static_cast<D3DSAMPLERSTATETYPE>(type), &s.value); break;
            // The reference taken here keeps the texture alive until End binds it again.
            case fx::StateKind::Texture: device_->GetTexture(i, s.texture.ReleaseAndGetAddressOf()); break;
            // SamplerBlock and Ignored states stand for no single device state and save nothing.
            default: return;
            }
            saved_.push_back(std::move(s));
        };
        auto saveSampler = [&](int sampler, int stage) {
            // D3DXFX_DONOTSAVESAMPLERSTATE skips both the sampler states and the stage's texture.
            if (flags & D3DXFX_DONOTSAVESAMPLERSTATE) return;
            for (const fx::DeviceState& s : samplerStates_[static_cast<std::size_t>(sampler)])
                if (s.kind == fx::StateKind::Sampler) save(fx::StateKind::Sampler, s.type, stage);
            // The stage's texture is saved only when ApplySampler would set one.
            if (SamplerHasTexture(sampler)) save(fx::StateKind::Texture, 0, stage);
        };
        for (const PassPlan& plan : plans_[static_cast<std::size_t>(activeTechnique_)]) {
            for (const fx::DeviceState& s : plan.states) {
                if (s.kind == fx::StateKind::SamplerBlock) {
                    saveSampler(s.parameter, s.index);
                } else if (s.kind == fx::StateKind::Texture) {
                    // Texture states use type 0, so one stage's texture is saved once however it
                    // was set.
                    save(s.kind, 0, s.index);
                } else if (!(s.kind == fx::StateKind::Sampler && (flags & D3DXFX_DONOTSAVESAMPLERSTATE))) {
                    save(s.kind, s.type, s.index);
                }
            }
            // Commit binds the samplers the shaders read even without a sampler block state, so
            // their stages are saved too.
            for (const SamplerBinding& b : plan.samplers) saveSampler(b.parameter, b.stage);
        }
    }

    void Restore(const SavedState& s)
    {
        DWORD i = static_cast<DWORD>(s.index);
        switch (s.kind) {
        case fx::StateKind::Render: device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s.type), s.value); break;
        case fx::StateKind::Stage: device_->SetTextureStageState(i, static_cast<D3DTEXTURESTAGESTATETYPE>(s.type), s.value); break;
        case fx::StateKind::Sampler: device_->SetSamplerState(i, static_cast<D3DSAMPLERSTATETYPE>(s.type), s.value); break;
        case fx::StateKind::Texture: device_->SetTexture(i, s.texture.Get()); break;
        default: break;
        }
    }

    // Binds textures and sampler states of the pass and uploads the values; the program is
    // picked at each draw (ProgramFor), from the vertex layout, transforms and stage states
    // the scene has set by then.
    HRESULT Commit()
    {
        PassPlan& plan = plans_[static_cast<std::size_t>(activeTechnique_)][static_cast<std::size_t>(activePass_)];
        stepsLeft_ = fx::StateExpression::kStepBudget;
        // Shaders are picked before states are set, so the plan's stages follow the current
        // parameters when the draw asks for a program.
        PickShaders(plan);
        for (const fx::DeviceState& s : plan.states)
            if (s.valueParameter >= 0 || s.expression) Apply(s);
        for (const SamplerBinding& b : plan.samplers) ApplySampler(b.parameter, b.stage);
        // A pass with neither shader registers no program source and uploads nothing.
        if (plan.vertexStage < 0 && plan.pixelStage < 0) return d3d9gl::SetDrawProgramSource(device_.Get(), nullptr);
        if (!d3d9gl::MakeDeviceContextCurrent(device_.Get())) return D3DERR_INVALIDCALL;
        // Only effects with a non-empty $Global block get a uniform buffer.
        if (fx_->globals.size > 0) {
            if (!ubo_) glGenBuffers(1, &ubo_);
            glBindBuffer(GL_UNIFORM_BUFFER, ubo_);
            // Values go up only when they changed since the last upload, as the version counter
            // shows.
            if (uploadedVersion_ != values_.Version()) {
                const std::vector<std::uint8_t>& bytes = values_.Packed();
                glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(), GL_DYNAMIC_DRAW);
                uploadedVersion_ = values_.Version();
            }
            // Bound on every Commit, so the binding point holds this effect's buffer even after
            // another effect bound its own there.
            glBindBufferBase(GL_UNIFORM_BUFFER, kGlobalsBinding, ubo_);
        }
        return d3d9gl::SetDrawProgramSource(device_.Get(), this);
    }

    const d3d9gl::FixedFunctionProgram* ProgramFor(const d3d9gl::FixedFunctionKey& key) override
    {
        if (activePass_ < 0) return nullptr;
        const PassPlan& plan = plans_[static_cast<std::size_t>(activeTechnique_)][static_cast<std::size_t>(activePass_)];
        PassPrograms& programs = programs_[static_cast<std::size_t>(activeTechnique_)][static_cast<std::size_t>(activePass_)];
        // Constant samplers depend on the textures bound at this draw, so they are part of the
        // key.
        const std::vector<fx::ConstantSampler> constant = ConstantSamplers(plan);
        std::string variant = VariantOf(plan, key);
        // Each constant sampler adds "|name=value" to the variant, so a stage whose texture turns
        // from white to patterned gets its own program.
        for (const fx::ConstantSampler& s : constant) variant += "|" + s.name + "=" + s.value;
        auto it = programs.find(variant);
        if (it == programs.end()) {
            const ProgramSources sources = SourcesOf(plan, key, constant);
            // The local map keys by variant, KeptProgram by the whole recipe, so two variants with
            // identical sources share one program.
            const d3d9gl::FixedFunctionProgram* kept = d3d9gl::KeptProgram(
                device_.Get(), sources.recipe.Key(), [&] { return d3d9gl::LinkRecipe(sources.recipe); });
            it = programs.emplace(std::move(variant), kept).first;
        }
        if (!it->second || !it->second->program) return nullptr;
        if (plan.vertexStage < 0) {
            // Attributes the vertex format lacks read D3D's defaults: white diffuse.
            glVertexAttrib4f(static_cast<GLuint>(fx::AttributeLocationOf("COLOR0")), 1, 1, 1, 1);
            // Specular defaults to zero in every channel.
            glVertexAttrib4f(static_cast<GLuint>(fx::AttributeLocationOf("COLOR1")), 0, 0, 0, 0);
        }
        return it->second;
    }

    // The pixel stage's samplers that read one colour wherever they sample at this draw: no
    // texture on their stage, or a white one addressed without a border.
    std::vector<fx::ConstantSampler> ConstantSamplers(const PassPlan& plan) const
    {
        std::vector<fx::ConstantSampler> constant;
        if (plan.pixelStage < 0) return constant;
        // Only pixel-stage samplers the pass binds are considered; ones with no binding are
        // skipped.
        for (const fx::SamplerUse& s : fx_->stages[static_cast<std::size_t>(plan.pixelStage)].samplers) {
            auto bound = std::find_if(plan.samplers.begin(), plan.samplers.end(), [&](const SamplerBinding& b) {
                return fx_->desc.parameters[static_cast<std::size_t>(b.parameter)].name == s.name;
            });
            if (bound == plan.samplers.end()) continue;
            const DWORD stage = static_cast<DWORD>(bound->stage);
            ComPtr<IDirect3DBaseTexture9> texture;
            // The texture is read from the device at the draw, so one set after Commit is still
            // seen.
            device_->GetTexture(stage, texture.ReleaseAndGetAddressOf());
            if (!texture) {
                constant.push_back({s.glslName, fx::kUnboundSample});
                continue;
            }
            // A texture that does not read white is sampled as usual.
            if (!d3d9gl::TextureReadsWhite(texture.Get())) continue;
            bool bordered = false;
            for (D3DSAMPLERSTATETYPE address : {D3DSAMP_ADDRESSU, D3DSAMP_ADDRESSV, D3DSAMP_ADDRESSW}) {
                DWORD mode = 0;
                device_->GetSamplerState(stage, address, &mode);
                // Any border address on U, V or W can return the border colour at the edges, so
                // such a sampler is not taken as constant.
                bordered = bordered || mode == D3DTADDRESS_BORDER;
            }
            if (!bordered) constant.push_back({s.glslName, fx::kWhiteSample});
        }
        return constant;
    }

    ProgramSources SourcesOf(const PassPlan& plan, const d3d9gl::FixedFunctionKey& key,
                             const std::vector<fx::ConstantSampler>& constant) const
    {
        ProgramSources out;
        // Both sources see parameters through the FxGlobals block, at the binding point Commit
        // fills.
        out.recipe.uniformBlock = "FxGlobals";
        out.recipe.uniformBlockBinding = kGlobalsBinding;
        if (plan.vertexStage >= 0) {
            out.vertex = &fx_->stages[static_cast<std::size_t>(plan.vertexStage)];
        } else {
            out.fixedVertex = fx::FixedFunctionVertexStage(key.rhw);
            out.recipe.fixedVertexStage = true;
        }
        std::vector<std::string> written;
        // The semantics the vertex stage writes are what the pixel stage's inputs are matched
        // against.
        for (const fx::Varying& v : out.Vertex().outputs) written.push_back(v.semantic);
        if (plan.pixelStage >= 0) {
            // A copy, so constant samplers can be folded into its GLSL without touching the
            // compiled stage the effect keeps.
            fx::CompiledStage ps = fx_->stages[static_cast<std::size_t>(plan.pixelStage)];
            // If the rewrite fails, the GLSL stays as compiled.
            if (std::optional<std::string> glsl = fx::WithConstantSamplers(ps.glsl, constant)) ps.glsl = std::move(*glsl);
            out.recipe.fragment = fx::LinkPixelStage(ps, written);
            // The alpha test is folded into the fragment only when the key has it on; its function
            // is part of the variant.
            if (key.alphaTest) out.recipe.fragment = fx::WithAlphaTest(ps, std::move(out.recipe.fragment), key.alphaFunc);
        } else {
            // No pixel shader: the device's texture stages as they are set at the draw.
            std::string inputs = fx::FixedFunctionPixelInputs(key, written);
            out.recipe.fragment = d3d9gl::FixedFunctionFragmentSource(key, &inputs);
        }
        // Values the pixel stage takes from parameters alone are computed by the vertex program.
        const fx::Preshader none;
        out.recipe.vertex = fx::LinkPreshaders(
            out.Vertex().glsl,
            plan.pixelStage >= 0 ? fx_->stages[static_cast<std::size_t>(plan.pixelStage)].preshader : none);
        // Each sampler the stages read gets the stage of the pass's binding with its name; one
        // with no binding gets unit 0.
        for (int index : {plan.vertexStage, plan.pixelStage}) {
            if (index < 0) continue;
            for (const fx::SamplerUse& s : fx_->stages[static_cast<std::size_t>(index)].samplers) {
                int unit = 0;
                for (const SamplerBinding& b : plan.samplers)
                    if (fx_->desc.parameters[static_cast<std::size_t>(b.parameter)].name == s.name) unit = b.stage;
                out.recipe.samplerUnits.emplace_back(s.glslName, unit);
            }
        }
        return out;
    }
};

// Resolves every pass's states and gives each sampler the programs read a stage: its
// register(sN) when it has one, else the lowest free stage in declaration order.
bool BuildPlans(const fx::CompiledEffect& fx, std::vector<std::vector<PassPlan>>& plans,
                std::vector<std::vector<fx::DeviceState>>& samplerStates, std::string& error)
{
    const auto& params = fx.desc.parameters;
    // The expressions' check draws on one budget per pass, as their applications do later;
    // the sampler blocks share one of their own.
    auto functions = std::make_shared<const fx::EffectFunctions>(fx.desc);
    // Sampler blocks are resolved once for the whole effect, so they share one budget, while each
    // pass below gets its own.
    long samplerSteps = fx::StateExpression::kStepBudget;
    // One list per parameter, empty for parameters with no sampler_state block.
    samplerStates.assign(params.size(), {});
    for (std::size_t p = 0; p < params.size(); ++p) {
        for (const fx::StateAssignment& a : params[p].samplerStates) {
            fx::DeviceState s;
            // Any state that fails to resolve fails the whole effect, with error set by
            // ResolveState.
            if (!fx::ResolveState(a, fx.desc, true, s, error, functions, &samplerSteps)) return false;
            samplerStates[p].push_back(s);
        }
    }
    for (std::size_t t = 0; t < fx.desc.techniques.size(); ++t) {
        std::vector<PassPlan> passes;
        for (std::size_t i = 0; i < fx.desc.techniques[t].passes.size(); ++i) {
            PassPlan plan;
            long steps = fx::StateExpression::kStepBudget;
            const fx::CompiledPass& cp = fx.passes[t][i];
            plan.vertexStage = cp.vertexStage;
            plan.pixelStage = cp.pixelStage;
            plan.vertexChoices = cp.vertexChoices;
            plan.pixelChoices = cp.pixelChoices;
            const fx::Pass& pass = fx.desc.techniques[t].passes[i];
            for (const fx::ShaderEntry* e : {&pass.vertexShader, &pass.pixelShader}) {
                // Only a shader taken from an array has a selector to parse; a failed parse
                // reports its line and text.
                if ((e == &pass.vertexShader ? plan.vertexChoices : plan.pixelChoices).empty()) continue;
                auto selector = fx::StateExpression::Parse(e->selector, fx.desc, nullptr, functions, &steps);
                if (!selector) {
                    error = "line " + std::to_string(e->line) + ": bad shader index '" + e->selector + "'";
                    return false;
                }
                (e == &pass.vertexShader ? plan.vertexSelector : plan.pixelSelector) = std::move(selector);
            }
            for (const fx::StateAssignment& a : fx.desc.techniques[t].passes[i].states) {
                fx::DeviceState s;
                if (!fx::ResolveState(a, fx.desc, false, s, error, functions, &steps)) return false;
                plan.states.push_back(s);
            }
            std::vector<int> used;
            // The pixel stage, the vertex stage and every array choice all count, so a sampler of
            // any shader the pass might pick gets a stage.
            std::vector<int> stages = {cp.pixelStage, cp.vertexStage};
            stages.insert(stages.end(), cp.pixelChoices.begin(), cp.pixelChoices.end());
            stages.insert(stages.end(), cp.vertexChoices.begin(), cp.vertexChoices.end());
            for (int stage : stages) {
                if (stage < 0) continue;
                for (const fx::SamplerUse& s : fx.stages[static_cast<std::size_t>(stage)].samplers) {
                    const fx::Parameter* p = fx.desc.FindParameter(s.name);
                    if (!p) continue;
                    int index = static_cast<int>(p - params.data());
                    if (std::find(used.begin(), used.end(), index) == used.end()) used.push_back(index);
                }
            }
            // Sorting by parameter index gives free stages in declaration order, whatever order
            // the shaders read them in.
            std::sort(used.begin(), used.end());
            std::vector<bool> taken(16, false);
            for (int index : used) {
                int reg = params[static_cast<std::size_t>(index)].samplerRegister;
                // Explicit registers are reserved first, so a sampler given a free stage never
                // takes one of them.
                if (reg >= 0 && reg < 16) taken[static_cast<std::size_t>(reg)] = true;
            }
            for (int index : used) {
                int reg = params[static_cast<std::size_t>(index)].samplerRegister;
                // Example: samplers A (no register), B (register s0) and C (no register) get B 0,
                // A 1 and C 2.
                if (reg < 0 || reg >= 16) {
                    reg = 0;
                    while (reg < 16 && taken[static_cast<std::size_t>(reg)]) ++reg;
                    // With all 16 stages taken, one more sampler without a register fails the
                    // effect.
                    if (reg == 16) {
                        error = "too many samplers in a pass of technique " + fx.desc.techniques[t].name;
                        return false;
                    }
                    taken[static_cast<std::size_t>(reg)] = true;
                }
                plan.samplers.push_back({index, reg});
            }
            passes.push_back(std::move(plan));
        }
        plans.push_back(std::move(passes));
    }
    return true;
}

}  // namespace

HRESULT fx::CreateEffectFromText(IDirect3DDevice9* device, std::string_view source, const std::string& label,
                                 const D3DXMACRO* defines, IncludeHandler* include, ID3DXEffect** effect)
{
    while (!source.empty() && source.back() == '\0') source.remove_suffix(1);  // resources end in NULs
    std::vector<std::pair<std::string, std::string>> macros;
    // Reads until a null name, at most kMaxDefines entries; a null definition stands for an empty
    // one.
    for (const D3DXMACRO* d = defines; d && d->Name && macros.size() < kMaxDefines; ++d)
        macros.emplace_back(d->Name, d->Definition ? d->Definition : "");

    fx::CompileResult compiled = fx::CompileEffect(source, macros, include);
    std::string error = compiled.error;
    std::vector<std::vector<PassPlan>> plans;
    std::vector<std::vector<fx::DeviceState>> samplerStates;
    // Plans are built only after a successful compile; an error from either step fails the effect
    // and is logged on one line.
    if (compiled.effect) BuildPlans(*compiled.effect, plans, samplerStates, error);
    if (!compiled.effect || !error.empty()) {
        std::fprintf(stderr, "D3DXCreateEffect: effect %s: %s\n", label.c_str(), OneLine(error).c_str());
        return E_FAIL;
    }
    // Techniques with their own errors do not fail the effect; they are logged here and later
    // refused by SetTechnique.
    for (std::size_t t = 0; t < compiled.effect->techniqueErrors.size(); ++t)
        if (!compiled.effect->techniqueErrors[t].empty())
            std::fprintf(stderr, "D3DXCreateEffect: effect %s: technique %s refused: %s\n", label.c_str(),
                         compiled.effect->desc.techniques[t].name.c_str(), OneLine(compiled.effect->techniqueErrors[t]).c_str());
    *effect = new Effect(device, std::move(compiled.effect), std::move(plans), std::move(samplerStates));
    return D3D_OK;
}

HRESULT D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID srcData, UINT srcDataLen, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD /*flags*/, ID3DXEffectPool* /*pool*/, ID3DXEffect** effect,
                         ID3DXBuffer** errors)
{
    // Both outputs are nulled first so a failure leaves no stale pointer; errors is only ever set
    // to null here, and failures go to stderr. The flags and pool arguments are not used.
    if (errors) *errors = nullptr;
    if (effect) *effect = nullptr;
    if (!device || !srcData || srcDataLen == 0 || !effect) return D3DERR_INVALIDCALL;
    std::string_view source(static_cast<const char*>(srcData), srcDataLen);
    while (!source.empty() && source.back() == '\0') source.remove_suffix(1);
    // Wraps the caller's include handler; with none, no handler is passed on.
    fx::D3DXIncludeSource callers(include);
    return fx::CreateEffectFromText(device, source, EffectLabel(source), defines, include ? &callers : nullptr, effect);
}
