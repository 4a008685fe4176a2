#pragma once
// A recording stand-in for the blur effect and a compositor stand-in for the blur objects.
#include <map>
#include <string>
#include <vector>

#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "player/render/blur_drawer.h"

namespace rendertest {

// Logs the parameter and technique calls the blur makes: "TexW=16", "Texture=A",
// "technique GaussianBlurH". Textures are named through names.
class RecordingEffect final : public ComObject<ID3DXEffect> {
public:
    RecordingEffect(std::vector<std::string>* log, std::map<IUnknown*, std::string>* names) : log_(log), names_(names) {}

    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    D3DXHANDLE GetParameterByName(D3DXHANDLE, LPCSTR name) override { return name; }
    D3DXHANDLE GetTechniqueByName(LPCSTR name) override { return name; }
    D3DXHANDLE GetTechnique(UINT) override { return nullptr; }
    D3DXHANDLE GetCurrentTechnique() override { return nullptr; }
    HRESULT SetTechnique(D3DXHANDLE technique) override { return Log(std::string("technique ") + technique); }
    HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) override
    {
        return Log(std::string(parameter) + "=" + std::to_string(static_cast<int>(value)));
    }
    HRESULT GetFloat(D3DXHANDLE, FLOAT*) override { return E_NOTIMPL; }
    HRESULT SetFloatArray(D3DXHANDLE, const FLOAT*, UINT) override { return Log("SetFloatArray"); }
    HRESULT GetFloatArray(D3DXHANDLE, FLOAT*, UINT) override { return E_NOTIMPL; }
    HRESULT SetVector(D3DXHANDLE, const D3DXVECTOR4*) override { return Log("SetVector"); }
    HRESULT SetInt(D3DXHANDLE, INT) override { return Log("SetInt"); }
    HRESULT SetBool(D3DXHANDLE, BOOL) override { return Log("SetBool"); }
    HRESULT SetMatrix(D3DXHANDLE, const D3DXMATRIX*) override { return Log("SetMatrix"); }
    HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override
    {
        return Log(std::string(parameter) + "=" + (*names_)[texture]);
    }
    HRESULT GetTexture(D3DXHANDLE, IDirect3DBaseTexture9**) override { return E_NOTIMPL; }
    HRESULT Begin(UINT* passes, DWORD) override
    {
        *passes = 1;
        return D3D_OK;
    }
    HRESULT BeginPass(UINT) override { return D3D_OK; }
    HRESULT CommitChanges() override { return D3D_OK; }
    HRESULT EndPass() override { return D3D_OK; }
    HRESULT End() override { return D3D_OK; }
    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

private:
    HRESULT Log(std::string entry)
    {
        log_->push_back(std::move(entry));
        return D3D_OK;
    }
    std::vector<std::string>* log_;
    std::map<IUnknown*, std::string>* names_;
};

// Logs its services ("push 16x12 mode 3", "pop", "draw into B held") and, when drawing is
// on, draws the whole current target through every pass of the effect as pre-transformed
// vertices on texel centres.
class FakeDrawer final : public BlurDrawer {
public:
    FakeDrawer(IDirect3DDevice9* device, std::vector<std::string>* log, std::map<IUnknown*, std::string>* names)
        : device_(device), log_(log), names_(names)
    {
    }

    void PushViewport(UINT width, UINT height, int mode) override
    {
        log_->push_back("push " + std::to_string(width) + "x" + std::to_string(height) + " mode " + std::to_string(mode));
    }
    void PopViewport() override { log_->push_back("pop"); }
    DWORD& LayerFlags() override { return flags; }

    void DrawBackgroundQuadWithEffect(ID3DXEffect* effect) override
    {
        ComPtr<IDirect3DSurface9> target;
        device_->GetRenderTarget(0, target.ReleaseAndGetAddressOf());
        log_->push_back("draw into " + (*names_)[target.Get()] + ((flags & kLayerFlagTargetsHeld) ? " held" : ""));
        if (draw) DrawQuad(effect, target.Get());
    }

    DWORD flags = 0;
    bool draw = false;

private:
    struct Vertex {
        float x, y, z, rhw, u, v;
    };

    void DrawQuad(ID3DXEffect* effect, IDirect3DSurface9* target)
    {
        D3DSURFACE_DESC desc{};
        target->GetDesc(&desc);
        const float w = float(desc.Width) - 0.5f, h = float(desc.Height) - 0.5f;
        const Vertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0}, {w, -0.5f, 0.5f, 1, 1, 0},
                                {-0.5f, h, 0.5f, 1, 0, 1}, {w, h, 0.5f, 1, 1, 1}};
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->BeginScene();
        device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
        UINT passes = 0;
        effect->Begin(&passes, 0);
        for (UINT p = 0; p < passes; ++p) {
            effect->BeginPass(p);
            device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
            effect->EndPass();
        }
        effect->End();
        device_->EndScene();
    }

    IDirect3DDevice9* device_;
    std::vector<std::string>* log_;
    std::map<IUnknown*, std::string>* names_;
};

} // namespace rendertest
