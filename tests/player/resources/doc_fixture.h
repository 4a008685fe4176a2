#pragma once
// A current document on the headless device, with the executable's "DDS" images 2 (512 x
// 512) and 2000 (40 x 20) installed for the test's duration.
#include <memory>

#include "player/render/render_device_fixture.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/resource_fixtures.h"

namespace resfix {

inline const Bytes& ExeImage2000() { static const Bytes bytes = Bmp(40, 20, 0x00FF00); return bytes; }

class DocTest : public rendertest::RenderDeviceTest {
protected:
    void SetUp() override
    {
        rendertest::RenderDeviceTest::SetUp();
        static const Bytes table =
            ModuleBuilder().Image(2, Bmp(512, 512, 0x808080)).Image(2000, ExeImage2000()).Build();
        SetExecutableResources(table);
        document = std::make_unique<DS_DocResManager>();
        SetThreadDocResManager(document.get());
    }
    void TearDown() override
    {
        SetThreadDocResManager(nullptr);
        document.reset();
        SetExecutableResources({});
        rendertest::RenderDeviceTest::TearDown();
    }

    // A new current document in place of the old one.
    void FreshDocument()
    {
        SetThreadDocResManager(nullptr);
        document.reset();
        document = std::make_unique<DS_DocResManager>();
        SetThreadDocResManager(document.get());
    }

    DocResTables& Tables() { return document->Tables(); }

    std::unique_ptr<DS_DocResManager> document;
};

// A small effect source that compiles.
inline const char kEffectSource[] =
    "float4 PS() : COLOR { return 1; }\ntechnique T { pass P { PixelShader = compile ps_2_0 PS(); } }";

inline Bytes EffectBytes() { return Bytes(kEffectSource, kEffectSource + sizeof kEffectSource - 1); }

}  // namespace resfix
