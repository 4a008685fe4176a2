#pragma once
// The least a compositor layer can cost: one full-screen pass that reads the picture below it
// (the target drawn just before, so the renderer must finish that one first) and writes a
// target of its own, unblended, with linear filtering, as the layer objects sample. Two
// render targets take turns. Unlike a plain pass (plain_pass.h), whose repeated quads cover
// one target and which a software rasteriser may shade only once, every pass here is shaded.
// The states it sets are put back after each measurement (saved_states.h).
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "full_screen_quad.h"
#include "saved_states.h"

class LayerPass {
public:
    LayerPass(IDirect3DDevice9* device, UINT width, UINT height) : device_(device)
    {
        if (!device_) return;
        for (int i = 0; i < 2; ++i) {
            device_->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                   targets_[i].ReleaseAndGetAddressOf(), nullptr);
            if (!targets_[i]) return;
            targets_[i]->GetSurfaceLevel(0, levels_[i].ReleaseAndGetAddressOf());
            device_->ColorFill(levels_[i].Get(), nullptr, 0xFF336699u);
        }
        quad_ = FullScreenQuad(width, height);
    }

    bool Ready() const { return bool(levels_[1]); }
    IDirect3DDevice9* Device() const { return device_; }

    // Render target 0 becomes target i of the pair.
    void Target(int i) { device_->SetRenderTarget(0, levels_[i & 1].Get()); }
    // The full-screen quad over the current target, reading target `source` of the pair,
    // under the states the caller set.
    void Quad(int source)
    {
        device_->SetTexture(0, targets_[source & 1].Get());
        quad_.Draw(device_);
    }

    IDirect3DTexture9* Texture(int i) const { return targets_[i & 1].Get(); }

    // Seconds one repetition of step(i) costs: the median over rounds of the difference
    // between a frame of n steps and a frame of one, over n - 1. Each frame ends with the
    // first target back in place and the GPU finished. Sets the pass's states first.
    double StepSeconds(const std::function<void(int)>& step, int n = 9, int rounds = 7)
    {
        SavedStates saved(device_,
                          {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_ZENABLE, D3DRS_CULLMODE,
                           D3DRS_LIGHTING},
                          {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER},
                          {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP, D3DTSS_ALPHAARG1,
                           D3DTSS_ALPHAARG2});
        ComPtr<IDirect3DSurface9> target;
        device_->GetRenderTarget(0, target.ReleaseAndGetAddressOf());
        SetStates();
        auto frame = [&](int count) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < count; ++i) step(i);
            device_->SetRenderTarget(0, target.Get());
            device_->SetTexture(0, nullptr);
            d3d9gl::MakeDeviceContextCurrent(device_);
            glFinish();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        frame(n);
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) times.push_back((frame(n) - frame(1)) / double(n - 1));
        std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
        return times[std::size_t(rounds / 2)];
    }

    // Seconds of the least layer: the quad into the other target, reading the one before.
    double Seconds()
    {
        return StepSeconds([this](int i) {
            Target(i + 1);
            Quad(i);
        });
    }

private:
    void SetStates()
    {
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device_->SetFVF(FullScreenQuad::kFvf);
    }

    IDirect3DDevice9* device_;
    ComPtr<IDirect3DTexture9> targets_[2];
    ComPtr<IDirect3DSurface9> levels_[2];
    FullScreenQuad quad_;
};
