#pragma once
// D3DX effects: ID3DXEffect compiled at run time from D3D9 effect-file source text and drawn
// through the device with GL programs of its own.
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/math/d3dx9_math.h"
#include "platform/win32/com_object.h"

// Parameters and techniques are named by handles. A handle is either one that Get*ByName
// returned or, as D3DX allows, the name itself.
using D3DXHANDLE = const char*;

struct D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
};

struct ID3DXBuffer;
struct ID3DXEffectPool;

enum D3DXINCLUDE_TYPE { D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1 };

// The caller's source of #include files. Open hands out the file's bytes, which stay valid
// until Close; parentData is what Open gave for the including file (null for the effect's
// own text).
struct ID3DXInclude {
    virtual HRESULT Open(D3DXINCLUDE_TYPE includeType, LPCSTR fileName, LPCVOID parentData, LPCVOID* data, UINT* bytes) = 0;
    virtual HRESULT Close(LPCVOID data) = 0;

protected:
    ~ID3DXInclude() = default;
};
using LPD3DXINCLUDE = ID3DXInclude*;

// Begin flags.
constexpr DWORD D3DXFX_DONOTSAVESTATE = 1u << 0;
constexpr DWORD D3DXFX_DONOTSAVESHADERSTATE = 1u << 1;
constexpr DWORD D3DXFX_DONOTSAVESAMPLERSTATE = 1u << 2;

struct ID3DXEffect : IUnknown {
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;

    virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) = 0;
    virtual D3DXHANDLE GetTechniqueByName(LPCSTR name) = 0;
    virtual D3DXHANDLE GetTechnique(UINT index) = 0;
    virtual D3DXHANDLE GetCurrentTechnique() = 0;
    virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
    // D3D_OK when the technique can draw here; a failure for one whose shaders could not be
    // built (SetTechnique refuses it too) or that does not exist.
    virtual HRESULT ValidateTechnique(D3DXHANDLE technique) = 0;

    virtual HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) = 0;
    virtual HRESULT GetFloat(D3DXHANDLE parameter, FLOAT* value) = 0;
    virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) = 0;
    virtual HRESULT GetFloatArray(D3DXHANDLE parameter, FLOAT* values, UINT count) = 0;
    virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;
    virtual HRESULT SetInt(D3DXHANDLE parameter, INT value) = 0;
    virtual HRESULT SetBool(D3DXHANDLE parameter, BOOL value) = 0;
    virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
    virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) = 0;

    virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
    virtual HRESULT BeginPass(UINT pass) = 0;
    virtual HRESULT CommitChanges() = 0;
    virtual HRESULT EndPass() = 0;
    virtual HRESULT End() = 0;

    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

using LPD3DXEFFECT = ID3DXEffect*;

// Compiles srcData (effect-file text of srcDataLen bytes). On failure *effect is null, one
// line naming the effect and the reason goes to stderr, and the result is a failure code.
// #include reads through include; without one it is refused. pool must be null; errors,
// when given, receives null.
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID srcData, UINT srcDataLen, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         ID3DXBuffer** errors);

// Compiles the effect file srcFile (a Linux path). Without an include handler, #include
// reads files beside the including file, their names matched in any letter case.
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR srcFile, const D3DXMACRO* defines, ID3DXInclude* include,
                                  DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect, ID3DXBuffer** errors);
HRESULT D3DXCreateEffectFromFileW(IDirect3DDevice9* device, LPCWSTR srcFile, const D3DXMACRO* defines, ID3DXInclude* include,
                                  DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect, ID3DXBuffer** errors);
inline HRESULT D3DXCreateEffectFromFile(IDirect3DDevice9* device, LPCWSTR srcFile, const D3DXMACRO* defines,
                                        ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                                        ID3DXBuffer** errors)
{
    return D3DXCreateEffectFromFileW(device, srcFile, defines, include, flags, pool, effect, errors);
}
inline HRESULT D3DXCreateEffectFromFile(IDirect3DDevice9* device, LPCSTR srcFile, const D3DXMACRO* defines,
                                        ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                                        ID3DXBuffer** errors)
{
    return D3DXCreateEffectFromFileA(device, srcFile, defines, include, flags, pool, effect, errors);
}
