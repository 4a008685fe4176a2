#pragma once
// The compositor as a slide's root layer: records are read by class name through the
// DS_2D_Light registry, so the light layers derived from it come the same way.
#include <memory>

#include "framework/params/ds_safe_ptr.h"
#include "player/compositor/ds_2d_light.h"
#include "player/slides/slide_root_layer.h"

class CompositorRootLayer final : public SlideRootLayer {
public:
    explicit CompositorRootLayer(std::unique_ptr<DS_2D_Light> light) : light_(light.release()) {}

    DS_2D_Light& Light() const { return *light_; }

    void SaveRecord(DS_IOF_Archive& ar) override { light_->Save(ar); }
    void InitDeviceObjects() override { light_->InitDeviceObjects(); }
    void ReleaseDeviceObjects() override { light_->ReleaseDeviceObjects(); }
    void SetDefaultRenderStates() override { light_->SetDefaultRenderStates(); }
    void ReleaseRenderTargets() override { light_->ReleaseRenderTargets(); }
    void TakeRenderTargets(SlideRootLayer& from) override;
    void UpdateViewport(const QuadGeometry& rect) override { light_->UpdateViewport(rect); }
    void PopViewport() override { light_->PopViewport(); }
    void RestartCamera(bool play) override { light_->RestartCamera(play); }
    void UpdateCamera(float time) override { light_->UpdateCamera(time); }
    void SetFitMode(int mode) override { light_->SetFitMode(mode); }
    bool NeedsClear() override { return light_->NeedsClear(); }
    void BeginDraw() override { light_->BeginDraw(); }
    void DrawBackground(int arg) override { light_->DrawBackground(arg); }
    void Composite(const RenderObjectVector& objects, int& layersLeft) override
    {
        light_->Composite(objects, layersLeft);
    }
    void DrawBorders(int arg) override { light_->DrawBorders(arg); }
    void DrawScreenColorQuad(QuadNode* quad) override { light_->DrawScreenColorQuad(quad); }

private:
    DS_SafePtr<DS_2D_Light> light_;
};

// A compositor record by its class name; an unknown name throws DS_Error.
std::unique_ptr<SlideRootLayer> ReadCompositorRootLayer(DS_IOF_Archive& ar);
