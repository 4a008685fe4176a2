#pragma once
// A recording stand-in for an effect: it keeps every upload by name, the technique, the order
// of the calls and how many passes were drawn, and draws nothing.
#include <map>
#include <string>
#include <vector>

#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "platform/win32/com_object.h"

namespace rendertest {

// Keeps the last value of every parameter set, the technique, the order of the calls and
// how many passes were drawn. Textures are named through names.
class RecordingEffect final : public ComObject<ID3DXEffect> {
public:
    explicit RecordingEffect(std::map<IUnknown*, std::string>* names = nullptr) : names_(names) {}

    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    D3DXHANDLE GetParameterByName(D3DXHANDLE, LPCSTR name) override { return name; }
    D3DXHANDLE GetTechniqueByName(LPCSTR name) override { return name; }
    D3DXHANDLE GetTechnique(UINT) override { return nullptr; }
    D3DXHANDLE GetCurrentTechnique() override { return technique.c_str(); }
    HRESULT SetTechnique(D3DXHANDLE t) override
    {
        technique = t;
        order.push_back(std::string("technique ") + t);
        return D3D_OK;
    }
    HRESULT ValidateTechnique(D3DXHANDLE) override { return D3D_OK; }
    HRESULT SetFloat(D3DXHANDLE p, FLOAT v) override { return SetFloatArray(p, &v, 1); }
    HRESULT GetFloat(D3DXHANDLE, FLOAT*) override { return E_NOTIMPL; }
    HRESULT SetFloatArray(D3DXHANDLE p, const FLOAT* v, UINT n) override
    {
        floats[p] = std::vector<float>(v, v + n);
        order.push_back(p);
        return D3D_OK;
    }
    HRESULT GetFloatArray(D3DXHANDLE, FLOAT*, UINT) override { return E_NOTIMPL; }
    HRESULT SetVector(D3DXHANDLE p, const D3DXVECTOR4* v) override { return SetFloatArray(p, &v->x, 4); }
    HRESULT SetInt(D3DXHANDLE p, INT v) override { return SetFloat(p, float(v)); }
    HRESULT SetBool(D3DXHANDLE p, BOOL v) override { return SetFloat(p, v ? 1.0f : 0.0f); }
    HRESULT SetMatrix(D3DXHANDLE p, const D3DXMATRIX* m) override
    {
        matrices[p] = *m;
        order.push_back(p);
        return D3D_OK;
    }
    HRESULT SetTexture(D3DXHANDLE p, IDirect3DBaseTexture9* t) override
    {
        textures[p] = t;
        order.push_back(p);
        return D3D_OK;
    }
    HRESULT GetTexture(D3DXHANDLE, IDirect3DBaseTexture9**) override { return E_NOTIMPL; }
    HRESULT Begin(UINT* passes, DWORD) override
    {
        *passes = 1;
        return D3D_OK;
    }
    HRESULT BeginPass(UINT) override
    {
        ++passesDrawn;
        return D3D_OK;
    }
    HRESULT CommitChanges() override { return D3D_OK; }
    HRESULT EndPass() override { return D3D_OK; }
    HRESULT End() override { return D3D_OK; }
    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

    // The texture set under p, by name ("none" for null, "?" for an unnamed one).
    std::string TextureName(const std::string& p)
    {
        auto it = textures.find(p);
        if (it == textures.end()) return "unset";
        if (!it->second) return "none";
        auto n = names_ ? names_->find(it->second) : std::map<IUnknown*, std::string>::iterator{};
        return names_ && n != names_->end() ? n->second : "?";
    }
    void Clear()
    {
        floats.clear();
        matrices.clear();
        textures.clear();
        order.clear();
        passesDrawn = 0;
    }

    std::string technique;
    std::map<std::string, std::vector<float>> floats;
    std::map<std::string, D3DXMATRIX> matrices;
    std::map<std::string, IUnknown*> textures;
    std::vector<std::string> order;
    int passesDrawn = 0;

private:
    std::map<IUnknown*, std::string>* names_;
};

}  // namespace rendertest
