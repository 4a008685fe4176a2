/*
 * Compiles an effect from in-memory source text and draws it once over the whole target, returning
 * the centre pixel for tests to compare. Create comes first; DrawCentre then sets identity
 * transforms, clears, and runs every pass of whichever technique the effect has current, so a test
 * picks techniques and sets parameters in between. EXPECT_COLOUR compares with a small per-channel
 * allowance and prints both colours in hex.
 */
#pragma once
// Effects compiled from small sources and drawn over the whole 64 x 48 headless target.
#include <gtest/gtest.h>

#include <string>

#include "platform/d3d9/device_fixture.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"

namespace fxtest {

struct QuadVertex {  // XYZ | TEX1
    float x, y, z, u, v;
};
// Equal to XYZ with one texture coordinate set, matching QuadVertex's five floats in their order.
constexpr DWORD kQuadFvf = D3DFVF_XYZ | (1u << D3DFVF_TEXCOUNT_SHIFT);

class EffectTest : public d3d9test::FlatDeviceTest {
protected:
    ComPtr<ID3DXEffect> Create(const std::string& source, ID3DXInclude* include = nullptr)
    {
        ComPtr<ID3DXEffect> effect;
        HRESULT hr = D3DXCreateEffect(device.Get(), source.data(), static_cast<UINT>(source.size()), nullptr, include, 0,
                                      nullptr, effect.ReleaseAndGetAddressOf(), nullptr);
        // A failed compile is recorded here but not fatal, so callers check the returned pointer
        // before using it.
        EXPECT_EQ(hr, D3D_OK);
        return effect;
    }

    // Every pass of the effect's current technique over the whole target, with identity
    // transforms; the colour at the centre.
    D3DCOLOR DrawCentre(ID3DXEffect* effect)
    {
        // Strip order is top-left, top-right, bottom-left, bottom-right; with identity transforms
        // these positions are clip coordinates spanning the target, with UV (0, 0) at the
        // top-left.
        static const QuadVertex kQuad[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
        D3DMATRIX identity{};
        for (int i = 0; i < 4; ++i) identity.m[i][i] = 1;
        for (D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) device->SetTransform(t, &identity);
        // Opaque black is what reads back wherever no pass drew.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        device->SetFVF(kQuadFvf);
        UINT passes = 0;
        EXPECT_EQ(effect->Begin(&passes, 0), D3D_OK);
        for (UINT p = 0; p < passes; ++p) {
            EXPECT_EQ(effect->BeginPass(p), D3D_OK) << "pass " << p;
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof(QuadVertex));
            effect->EndPass();
        }
        effect->End();
        device->EndScene();
        return ReadBack().At(d3d9test::kWidth / 2, d3d9test::kHeight / 2);
    }
};

// Passes a tolerance of 3 to d3d9test::Near.
#define EXPECT_COLOUR(actual, expected)                                                                                  \
    EXPECT_TRUE(d3d9test::Near((actual), (expected), 3)) << d3d9test::Hex(actual) << " expected " << d3d9test::Hex(expected)

}  // namespace fxtest
