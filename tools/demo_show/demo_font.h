#pragma once
// The font the demo's text pictures and 3D text are made from (Debian's fonts-dejavu-core).
inline constexpr const char* kDemoFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
