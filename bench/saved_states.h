#pragma once
// Device states a measurement sets, kept on construction and put back on destruction, so that
// it can be timed between the frames of a show on the same device: the listed render,
// sampler (stage 0) and texture stage (stage 0) states, the vertex format and texture 0.
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/d3d9/d3d9.h"

class SavedStates {
public:
    SavedStates(IDirect3DDevice9* device, std::initializer_list<D3DRENDERSTATETYPE> states,
                std::initializer_list<D3DSAMPLERSTATETYPE> samplerStates,
                std::initializer_list<D3DTEXTURESTAGESTATETYPE> stageStates)
        : device_(device)
    {
        for (D3DRENDERSTATETYPE s : states) {
            DWORD v = 0;
            device_->GetRenderState(s, &v);
            states_.emplace_back(s, v);
        }
        for (D3DSAMPLERSTATETYPE s : samplerStates) {
            DWORD v = 0;
            device_->GetSamplerState(0, s, &v);
            samplerStates_.emplace_back(s, v);
        }
        for (D3DTEXTURESTAGESTATETYPE s : stageStates) {
            DWORD v = 0;
            device_->GetTextureStageState(0, s, &v);
            stageStates_.emplace_back(s, v);
        }
        device_->GetFVF(&fvf_);
        device_->GetTexture(0, texture_.ReleaseAndGetAddressOf());
    }
    SavedStates(const SavedStates&) = delete;
    SavedStates& operator=(const SavedStates&) = delete;

    ~SavedStates()
    {
        for (const auto& [s, v] : states_) device_->SetRenderState(s, v);
        for (const auto& [s, v] : samplerStates_) device_->SetSamplerState(0, s, v);
        for (const auto& [s, v] : stageStates_) device_->SetTextureStageState(0, s, v);
        device_->SetFVF(fvf_);
        device_->SetTexture(0, texture_.Get());
    }

private:
    IDirect3DDevice9* device_;
    std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> states_;
    std::vector<std::pair<D3DSAMPLERSTATETYPE, DWORD>> samplerStates_;
    std::vector<std::pair<D3DTEXTURESTAGESTATETYPE, DWORD>> stageStates_;
    DWORD fvf_ = 0;
    ComPtr<IDirect3DBaseTexture9> texture_;
};
