/*
 * Provides two fakes for the blur tests that write into one log and one name map, both owned by
 * the test. RecordingEffect passes handle lookups straight back, so each handle is the name string
 * it was asked for, and its setters log that name with the value. FakeDrawer logs the viewport and
 * draw calls the blur makes. When draw is set, it also renders a full-target quad through each
 * pass that the effect's Begin reports. Both keep raw pointers, so the log and the map must
 * outlive them.
 */
#pragma once
// A recording stand-in for the blur effect and a compositor stand-in for the blur objects.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "platform/d3dx9/math/d3dx9_math.h"
#include "player/render/blur_drawer.h"

namespace rendertest {

// Logs the parameter and technique calls the blur makes: "TexW=16", "Texture=A",
// "technique GaussianBlurH". Textures are named through names.
class RecordingEffect final : public ComObject<ID3DXEffect> {
public:
    RecordingEffect(std::vector<std::string>* log, std::map<IUnknown*, std::string>* names) : log_(log), names_(names) {}

    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    // The handle is the caller's own name pointer, which works because D3DXHANDLE is a char
    // pointer; later setters print it back as text.
    D3DXHANDLE GetParameterByName(D3DXHANDLE, LPCSTR name) override { return name; }
    D3DXHANDLE GetTechniqueByName(LPCSTR name) override { return name; }
    D3DXHANDLE GetTechnique(UINT) override { return nullptr; }
    D3DXHANDLE GetCurrentTechnique() override { return nullptr; }
    // The handle came from GetTechniqueByName, so it prints as the technique's name.
    HRESULT SetTechnique(D3DXHANDLE technique) override { return Log(std::string("technique ") + technique); }
    HRESULT ValidateTechnique(D3DXHANDLE) override { return D3D_OK; }
    HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) override
    {
        // The value is truncated to an int, so 16.0f logs "TexW=16" and 0.5f logs 0; fractions
        // never show in the log.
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
        // Looks the texture up with operator[], so an unnamed texture logs an empty name and is
        // added to the map.
        return Log(std::string(parameter) + "=" + (*names_)[texture]);
    }
    HRESULT GetTexture(D3DXHANDLE, IDirect3DBaseTexture9**) override { return E_NOTIMPL; }
    // Reports exactly one pass, so the drawer's loop draws once per technique.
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
    // Every logging setter reports success, so the blur never takes an error path.
    HRESULT Log(std::string entry)
    {
        log_->push_back(std::move(entry));
        return D3D_OK;
    }
    std::vector<std::string>* log_;
    std::map<IUnknown*, std::string>* names_;
};

// Logs its services ("push 16x12 mode 3", "pop", "draw into B held") and, when drawing is
// on, draws the whole current target through every pass of the effect as the compositor
// draws its background quad: an XYZ|TEX1 strip from a vertex buffer, from (0, 0) to the
// target's size, through a projection that maps those units to the target's pixels.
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
    // Returns a reference, so the blur sets and clears bits on flags directly and the test reads
    // the result afterwards.
    DWORD& LayerFlags() override { return flags; }

    void DrawBackgroundQuadWithEffect(ID3DXEffect* effect) override
    {
        ComPtr<IDirect3DSurface9> target;
        device_->GetRenderTarget(0, target.ReleaseAndGetAddressOf());
        // The " held" suffix records whether kLayerFlagTargetsHeld was set at the moment of
        // drawing.
        log_->push_back("draw into " + (*names_)[target.Get()] + ((flags & kLayerFlagTargetsHeld) ? " held" : ""));
        if (draw) DrawQuad(effect, target.Get());
    }

    DWORD flags = 0;
    // Off by default, so draws are only logged and no pixels change.
    bool draw = false;

private:
    struct Vertex {
        float x, y, z, u, v;
    };

    void DrawQuad(ID3DXEffect* effect, IDirect3DSurface9* target)
    {
        D3DSURFACE_DESC desc{};
        target->GetDesc(&desc);
        const float w = float(desc.Width), h = float(desc.Height);
        // Strip order is bottom-left, top-left, bottom-right, top-right, with v at 1 where y is h,
        // so texel rows follow pixel rows; a 33 x 25 target gets a quad from (0, 0) to (33, 25).
        const Vertex quad[4] = {{0, h, 0, 0, 1}, {0, 0, 0, 0, 0}, {w, h, 0, 1, 1}, {w, 0, 0, 1, 0}};
        ComPtr<IDirect3DVertexBuffer9> buffer;
        // A managed vertex buffer needs no release before a device reset; it is made per draw and
        // freed by the ComPtr. On failure nothing is drawn, but the draw is still logged.
        if (FAILED(device_->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, D3DFVF_XYZ | D3DFVF_TEX1,
                                               D3DPOOL_MANAGED, buffer.ReleaseAndGetAddressOf(), nullptr)))
            return;
        void* bytes = nullptr;
        buffer->Lock(0, 0, &bytes, 0);
        std::memcpy(bytes, quad, sizeof quad);
        buffer->Unlock();
        D3DXMATRIX identity, projection;
        D3DXMatrixIdentity(&identity);
        // With top at 0 and bottom at h, one unit is one pixel and y grows downwards; for example,
        // y 0 maps to clip +1.
        D3DXMatrixOrthoOffCenterLH(&projection, 0, w, h, 0, 0, 1);
        device_->SetTransform(D3DTS_WORLD, &identity);
        device_->SetTransform(D3DTS_VIEW, &identity);
        device_->SetTransform(D3DTS_PROJECTION, &projection);
        // Covers the whole target, because PushViewport here only logs and sets nothing on the
        // device.
        const D3DVIEWPORT9 viewport{0, 0, desc.Width, desc.Height, 0, 1};
        device_->SetViewport(&viewport);
        device_->BeginScene();
        device_->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device_->SetStreamSource(0, buffer.Get(), 0, sizeof(Vertex));
        UINT passes = 0;
        effect->Begin(&passes, 0);
        for (UINT p = 0; p < passes; ++p) {
            effect->BeginPass(p);
            device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
            effect->EndPass();
        }
        effect->End();
        // Unbinding drops the device's reference, so the buffer goes when the ComPtr does.
        device_->SetStreamSource(0, nullptr, 0, 0);
        device_->EndScene();
    }

    IDirect3DDevice9* device_;
    std::vector<std::string>* log_;
    std::map<IUnknown*, std::string>* names_;
};

} // namespace rendertest
