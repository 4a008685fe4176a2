#pragma once
// The slide camera: which part of the background picture is visible and how it moves (still,
// wandering at random, or back and forth along a path of points with a zoom per point). Once
// a frame it writes the camera matrix and offset into the render context, which the
// compositor uses for parallax.
#include <cstdint>

#include "framework/archive/item.h"
#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "platform/d3dx9/math/d3dx9_math.h"
#include "player/camera/camera_path.h"
#include "player/render/quad_geometry.h"
#include "player/render/texture_ref.h"
#include "player/resources/file_link.h"

class DSM_Camera : public DS_IOF_Item {
public:
    static constexpr std::int32_t kStill = 0;
    static constexpr std::int32_t kRandom = 1;
    static constexpr std::int32_t kPath = 2;

    DSM_Camera();
    DSM_Camera(const DSM_Camera&) = delete;
    DSM_Camera& operator=(const DSM_Camera&) = delete;

    // "DSM_Camera", version 3, then the body.
    bool Save(DS_IOF_Archive& ar) override;
    bool WriteBody(DS_IOF_Archive& ar);
    // Versions above 3 read as 3; older ones carry less (no path or frame size below 3, no
    // icon below 2).
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // Every value, the path's points shared with the source.
    void CopyFrom(const DSM_Camera& source);

    // The path mode's visible frame: 80 % of the given size, truncated.
    void SetFrameSize(std::uint32_t w, std::uint32_t h);
    // Fits the visible frame (the picture, or the zoomed or path frame while playing) into
    // the viewport through the current render context.
    void UpdateViewport(const QuadGeometry& viewport, const TextureRef& picture, int fitMode, bool ownTarget);
    // Moves the camera to the absolute time and writes matrix, offset and moving flag.
    void Update(float time);
    // Sets play and starts the motion again from the picture centre or the first path point;
    // returns whether it was playing.
    bool Restart(bool play);

    MediaParamT<std::int32_t> mode{kStill};
    UINTSclaleTo<float> zoom;
    MediaSpeedParam speed;
    MediaParamTB<std::int32_t> play{0};
    DS_ImageFileLink icon{u"vantorix.dll", 6};
    MediaParamT<std::uint32_t> frameWidth{0u};
    MediaParamT<std::uint32_t> frameHeight{0u};
    CameraPath path;
    D3DXVECTOR3 from{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 to{0.0f, 0.0f, 0.0f};
    float fromZoom = 1.0f;
    float toZoom = 1.0f;
    float segStart = 0.0f;
    float segEnd = 0.0f;
    std::uint32_t targetWidth = 0;
    std::uint32_t targetHeight = 0;
    // Index of the point the camera travels to.
    std::size_t cursor = 0;
    bool forward = false;

private:
    void ChooseNextTarget(float t);
    void WriteToRenderContext(bool moving, float x, float y, float z) const;
};
