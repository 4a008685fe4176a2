// #include in effects: through the caller's handler, beside an effect file, or refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "effect_fixture.h"
#include "platform/win32/text_encoding.h"
#include "test_support/unique_temp_folder.h"

namespace {

using fxtest::EffectTest;

// Serves files from a map and checks that every Open is closed and that nested files name
// their parent by the data Open gave for it.
class MapInclude final : public ID3DXInclude {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> opened;  // "parent>name"
    int open = 0;

    HRESULT Open(D3DXINCLUDE_TYPE, LPCSTR name, LPCVOID parent, LPCVOID* data, UINT* bytes) override
    {
        auto it = files.find(name);
        if (it == files.end()) return E_FAIL;
        std::string from = "top";
        for (const auto& [n, text] : files)
            if (text.data() == parent) from = n;
        opened.push_back(from + ">" + name);
        *data = it->second.data();
        *bytes = static_cast<UINT>(it->second.size());
        ++open;
        return S_OK;
    }
    HRESULT Close(LPCVOID) override
    {
        --open;
        return S_OK;
    }
};

const char* const kMain = "#include \"colour.fxh\"\n"
                          "float4 PS() : COLOR { return Pick(); }\n"
                          "technique T { pass { PixelShader = compile ps_2_0 PS(); } }\n";

TEST_F(EffectTest, IncludesReadThroughTheCallersHandler)
{
    MapInclude include;
    include.files["colour.fxh"] = "#include \"values.fxh\"\nfloat4 Pick() { return float4(GREEN_LEVEL, 1, 0, 1); }\n";
    include.files["values.fxh"] = "#define GREEN_LEVEL 0.5\n";
    ComPtr<ID3DXEffect> effect = Create(kMain, &include);
    ASSERT_TRUE(effect);
    EXPECT_COLOUR(DrawCentre(effect.Get()), 0xFF80FF00);
    EXPECT_EQ(include.opened, (std::vector<std::string>{"top>colour.fxh", "colour.fxh>values.fxh"}));
    EXPECT_EQ(include.open, 0);
}

TEST_F(EffectTest, AnEffectFileIncludesFilesBesideItInAnyLetterCase)
{
    const UniqueTempFolder folder("morvelin_fx_include");
    const std::filesystem::path& dir = folder.Path();
    std::filesystem::create_directories(dir / "Parts");
    auto write = [&](const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
    // The main file names Colour.FXH in a folder spelt PARTS; the nested file is named from
    // its own folder.
    write(dir / "main.fx", std::string(kMain).replace(10, 10, "PARTS\\Colour.FXH"));
    write(dir / "Parts" / "colour.fxh", "#include \"Values.fxh\"\nfloat4 Pick() { return float4(0, 0, BLUE_LEVEL, 1); }\n");
    write(dir / "Parts" / "values.fxh", "#define BLUE_LEVEL 1\n");

    ComPtr<ID3DXEffect> effect;
    ASSERT_EQ(D3DXCreateEffectFromFile(device.Get(), (dir / "main.fx").c_str(), nullptr, nullptr, 0, nullptr,
                                       effect.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    EXPECT_COLOUR(DrawCentre(effect.Get()), 0xFF0000FF);
    // The UTF-16 name of the same file reads the same.
    const std::u16string wide = Utf8ToUtf16((dir / "main.fx").string());
    ASSERT_EQ(D3DXCreateEffectFromFileW(device.Get(), wide.c_str(), nullptr, nullptr, 0, nullptr, effect.ReleaseAndGetAddressOf(),
                                        nullptr),
              D3D_OK);
    EXPECT_COLOUR(DrawCentre(effect.Get()), 0xFF0000FF);

    // The same file with a handler of the caller reads through the handler only.
    MapInclude include;
    include.files["PARTS\\Colour.FXH"] = "float4 Pick() { return float4(1, 0, 0, 1); }\n";
    ASSERT_EQ(D3DXCreateEffectFromFile(device.Get(), (dir / "main.fx").c_str(), nullptr, &include, 0, nullptr,
                                       effect.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    EXPECT_COLOUR(DrawCentre(effect.Get()), 0xFFFF0000);

    // A file that is not there fails cleanly, naming the include.
    write(dir / "broken.fx", "#include \"missing.fxh\"\ntechnique T { pass { } }\n");
    testing::internal::CaptureStderr();
    ID3DXEffect* broken = nullptr;
    EXPECT_TRUE(FAILED(D3DXCreateEffectFromFile(device.Get(), (dir / "broken.fx").c_str(), nullptr, nullptr, 0, nullptr,
                                                &broken, nullptr)));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(broken, nullptr);
    EXPECT_NE(err.find("missing.fxh"), std::string::npos) << err;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(FAILED(D3DXCreateEffectFromFile(device.Get(), (dir / "absent.fx").c_str(), nullptr, nullptr, 0, nullptr,
                                                &broken, nullptr)));
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(broken, nullptr);
    EXPECT_NE(err.find("absent.fx: cannot read the file"), std::string::npos) << err;
}

}  // namespace
