/*
 * Pairs each background class with the name string it is read by, through RegisterReader. Six
 * light layers pass DS_2D_Light as a second type argument, and thirty-one shader effects pass only
 * their own class. Every string is the class's identifier spelled out. The effects' Save methods
 * write that same string in their class headers: DS_BendFX::Save writes u"DS_BendFX" and
 * DS_CausticFX::Save writes u"DS_CausticFX". So a name changed here must also change in that
 * class's Save, or the saved header will no longer match its registered name.
 */
#include "background/background_readers.h"

#include "background/effects/bend_fx.h"
#include "background/effects/blure_fx.h"
#include "background/effects/bump_fx.h"
#include "background/effects/caustic_fx.h"
#include "background/effects/cloud_fx.h"
#include "background/effects/colour_fx.h"
#include "background/effects/copy_erase_fx.h"
#include "background/effects/expand_fx.h"
#include "background/effects/fire_fx.h"
#include "background/effects/heat_distortion_fx.h"
#include "background/effects/light_fx.h"
#include "background/effects/line_distortions_fx.h"
#include "background/effects/move_fx.h"
#include "background/effects/pattern_brush.h"
#include "background/effects/radial_wave_fx.h"
#include "background/effects/rotation_fx.h"
#include "background/effects/tavrisk_fx.h"
#include "background/effects/water_fx.h"
#include "background/effects/waterfall_fx.h"
#include "background/effects/waves_fx.h"
#include "background/lights/fake_lake.h"
#include "background/lights/fake_undervater.h"
#include "background/lights/flame_light.h"
#include "background/lights/glass_ball_light.h"
#include "background/lights/matrix_code_light.h"
#include "background/lights/water_ring_light.h"
#include "framework/archive/registration.h"

// Registration order within the function carries no meaning here. Each call stands alone, and one
// line per class is kept so that adding a class is one new line in its family's group.
void RegisterBackgroundReaders()
{
    // One line per class, grouped by family.

    // DS_2D_Light
    RegisterReader<FakeUndervater, DS_2D_Light>(u"FakeUndervater");
    // Like FakeUndervater above, each light layer names DS_2D_Light as the family it is registered
    // under.
    RegisterReader<DS_MatrixCodeLight, DS_2D_Light>(u"DS_MatrixCodeLight");
    RegisterReader<DS_WaterRingLight, DS_2D_Light>(u"DS_WaterRingLight");
    RegisterReader<DS_FlameLight, DS_2D_Light>(u"DS_FlameLight");
    RegisterReader<DS_GlassBallLight, DS_2D_Light>(u"DS_GlassBallLight");
    RegisterReader<FakeLake2D, DS_2D_Light>(u"FakeLake2D");

    // DS_IOF_Item
    RegisterReader<DS_BendFX>(u"DS_BendFX");
    RegisterReader<DS_BumpFX>(u"DS_BumpFX");
    RegisterReader<DS_CausticFX>(u"DS_CausticFX");
    RegisterReader<DS_CloudFX>(u"DS_CloudFX");
    RegisterReader<DS_ExpandFX>(u"DS_ExpandFX");
    RegisterReader<DS_FireFX>(u"DS_FireFX");
    RegisterReader<DS_HeatDistortion>(u"DS_HeatDistortion");
    RegisterReader<DS_MoveFX>(u"DS_MoveFX");
    RegisterReader<DS_PerspectiveFX>(u"DS_PerspectiveFX");
    RegisterReader<DS_RadialWaveFX>(u"DS_RadialWaveFX");
    RegisterReader<DS_RotationFX>(u"DS_RotationFX");
    RegisterReader<DS_StretchFX>(u"DS_StretchFX");
    RegisterReader<DS_TavriskLinear>(u"DS_TavriskLinear");
    RegisterReader<DS_TavriskRadial>(u"DS_TavriskRadial");
    RegisterReader<DS_TavriskVortical>(u"DS_TavriskVortical");
    RegisterReader<DS_TurnFX>(u"DS_TurnFX");
    RegisterReader<DS_WaterFX>(u"DS_WaterFX");
    RegisterReader<DS_WaterfallFX>(u"DS_WaterfallFX");
    RegisterReader<DS_WavesFX>(u"DS_WavesFX");
    // Lights and colours.
    RegisterReader<DS_LightFX>(u"DS_LightFX");
    RegisterReader<DS_LightFX_II>(u"DS_LightFX_II");
    RegisterReader<DS_LightWaveFX>(u"DS_LightWaveFX");
    RegisterReader<DS_ColorShiftFX>(u"DS_ColorShiftFX");
    RegisterReader<DS_SaturationWaveFX>(u"DS_SaturationWaveFX");
    RegisterReader<DS_SaturationFX>(u"DS_SaturationFX");
    RegisterReader<DS_DayToNight>(u"DS_DayToNight");
    // Patterns, copies and blur.
    RegisterReader<DS_PatternBrush>(u"DS_PatternBrush");
    RegisterReader<DS_PatternBrushC>(u"DS_PatternBrushC");
    RegisterReader<DS_BackgroundCopy>(u"DS_BackgroundCopy");
    RegisterReader<DS_EraseLayerFX>(u"DS_EraseLayerFX");
    RegisterReader<DS_BlureFX>(u"DS_BlureFX");
}
