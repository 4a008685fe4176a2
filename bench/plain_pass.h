#pragma once
// The unit frame costs are given in: one plain pass, a full-screen textured quad drawn through
// the device without blending (pre-transformed vertices, linear filtering, a 512 x 512 picture),
// the fastest full-screen fill a software renderer does. The states it sets are put back after
// each measurement, so it can be timed between the frames of a show on the same device.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "full_screen_quad.h"
#include "saved_states.h"

class PlainPass {
public:
    PlainPass(IDirect3DDevice9* device, UINT width, UINT height) : device_(device)
    {
        if (!device_) return;
        quad_ = FullScreenQuad(width, height);
        device_->CreateTexture(512, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture_.ReleaseAndGetAddressOf(),
                               nullptr);
        D3DLOCKED_RECT lr;
        if (!texture_ || FAILED(texture_->LockRect(0, &lr, nullptr, 0))) return;
        for (UINT y = 0; y < 512; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
            for (UINT x = 0; x < 512; ++x) row[x] = 0xFF000000u | (x * 0x01F3u + y * 0x0A31u) * 2654435761u >> 8;
        }
        texture_->UnlockRect(0);
    }

    bool Ready() const { return bool(texture_); }

    // `count` passes into the current target, finished on the GPU.
    void Draw(int count)
    {
        SavedStates saved(device_, {D3DRS_ALPHABLENDENABLE, D3DRS_ZENABLE, D3DRS_CULLMODE, D3DRS_LIGHTING},
                          {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER}, {D3DTSS_COLOROP, D3DTSS_COLORARG1, D3DTSS_COLORARG2});
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device_->SetTexture(0, texture_.Get());
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device_->SetFVF(FullScreenQuad::kFvf);
        for (int i = 0; i < count; ++i) quad_.Draw(device_);
        d3d9gl::MakeDeviceContextCurrent(device_);
        glFinish();
    }

    // Seconds one pass takes: the median of `rounds` batches of `batch` passes.
    double Seconds(int batch = 8, int rounds = 7)
    {
        std::vector<double> times;
        Draw(1);
        for (int r = 0; r < rounds; ++r) {
            const auto start = std::chrono::steady_clock::now();
            Draw(batch);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / batch);
        }
        std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
        return times[std::size_t(rounds / 2)];
    }

    // Seconds of one pass drawn and finished by itself (the median of 15). Each pass is
    // then a scene of its own, as a compositor layer's is, and pays what every scene pays
    // besides its pixels; this is the unit the background effects are timed in.
    double LoneSeconds() { return Seconds(1, 15); }

private:
    IDirect3DDevice9* device_;
    ComPtr<IDirect3DTexture9> texture_;
    FullScreenQuad quad_;
};
