/*
 * Fills the table of the player's stored classes: each RegisterReader call ties a class name, as
 * it is stored in archives, to the class to build. Where a second type is given, it names the
 * family the class is grouped under. The geometry table is registered first, then the player's
 * classes family by family. The root layer is registered as a reader function rather than as a
 * class entry.
 */
#include "player/player_readers.h"

#include "framework/archive/registration.h"
#include "geometry/geometry_readers.h"
#include "player/compositor/ds_2d_light.h"
#include "player/resources/texture_source.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/slide_container.h"
#include "player/sound/mp3_constructor.h"
#include "player/sound/wav_constructor.h"
#include "player/timing/depended_time_line.h"
#include "player/timing/manual_time_line.h"
#include "player/timing/random_time_line.h"

void RegisterPlayerReaders()
{
    // The geometry table, which itself runs the framework's, goes in before any player class.
    RegisterGeometryReaders();

    // One line per class, grouped by family.

    // DS_2D_Light
    RegisterReader<DS_2D_Light, DS_2D_Light>(u"DS_2D_Light");

    // DS_SlideContainer
    RegisterReader<DS_SlideContainer, DS_SlideContainer>(u"DS_SlideContainer");
    // The compositor root layer is read through this function, not through a class registration.
    SetRootLayerReader(&ReadCompositorRootLayer);

    // DS_IOF_Item: sound objects
    RegisterReader<DS_MP3_Constructor>(u"DS_MP3_Constructor");
    RegisterReader<DS_WAV_Constructor>(u"DS_WAV_Constructor");

    // ZQI_TextureSRC
    RegisterReader<ZQI_CustomTexure, ZQI_TextureSRC>(u"ZQI_CustomTexure");
    RegisterReader<ZQI_ImgFileTex, ZQI_TextureSRC>(u"ZQI_ImgFileTex");
    RegisterReader<ZQI_PolygonTex, ZQI_TextureSRC>(u"ZQI_PolygonTex");
    RegisterReader<ZQI_ResIDTex, ZQI_TextureSRC>(u"ZQI_ResIDTex");
    RegisterReader<ZQI_SoftCircleTex, ZQI_TextureSRC>(u"ZQI_SoftCircleTex");
    RegisterReader<ZQI_TextTexure, ZQI_TextureSRC>(u"ZQI_TextTexure");

    // ZQI_Timing
    RegisterReader<ZQI_ContinuesTimeLine, ZQI_Timing>(u"ZQI_ContinuesTimeLine");
    RegisterReader<ZQI_DependedTimeLine, ZQI_Timing>(u"ZQI_DependedTimeLine");
    RegisterReader<ZQI_ManualTimeLine, ZQI_Timing>(u"ZQI_ManualTimeLine");
    RegisterReader<ZQI_RandomTimeLine, ZQI_Timing>(u"ZQI_RandomTimeLine");
}
