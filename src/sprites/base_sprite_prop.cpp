/*
 * Implements the sprite property level. The constructor sets percent scales for translucency and
 * speed, and the copy constructor copies every stored and runtime field. The per-sprite helpers
 * (prepare, half sizes, alpha pulse, colour, fade) are what the sprite runtime calls each frame.
 * WriteSpriteLevel and Read form a versioned pair: Read must follow the write order, and fields
 * added in later versions keep their constructor defaults in older records. DS_ParticleSystemCtrl
 * turns version-1 picture records into image links before it hands a clone to a sprite array.
 */
#include "sprites/base_sprite_prop.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "platform/win32/crt_rand.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"
#include "sprites/sprite_array_obj.h"
#include "sprites/sprite_particle.h"

namespace {

// A float byte value truncated into 0..255.
std::uint32_t ByteOf(float v)
{
    // Truncation comes before the clamp: 300.7 gives 255, 12.9 gives 12 and -3 gives 0.
    const std::int32_t i = TruncateFloatToInt(v);
    return static_cast<std::uint32_t>(std::clamp(i, 0, 255));
}

void UseTranslucencyScale(UINTSclaleTo<unsigned char>& t)
{
    // result = value x -2.55 + 255, so 0 percent gives alpha 255, 40 gives 153 and 100 gives 0.
    t.scale = -2.55f;
    t.offset = 255.0f;
    t.Recompute();
}

void UsePercentSpeed(MediaSpeedParam& speed)
{
    // The scale is set before the value is assigned, so the default 100 percent recomputes to a
    // factor of 1.0.
    speed.scale = 0.01f;
    speed.Assign(100u);
    speed.Recompute();
}

}  // namespace

void WriteSpriteImageLink(DS_IOF_Archive& ar, const DS_ImageFileLink& link)
{
    // Registration happens only when a current document exists; path and id are written either
    // way.
    if (DS_DocResManager* document = GetCurrentDocResManager()) document->AddImageLinkToSaveTables(link);
    ar.WriteWString(link.path);
    ar.WriteUInt64(static_cast<std::uint64_t>(link.id));
}

DS_BaseSpriteProp::DS_BaseSpriteProp()
{
    UseTranslucencyScale(translucency);
    UsePercentSpeed(speed);
}

DS_BaseSpriteProp::DS_BaseSpriteProp(const DS_BaseSpriteProp& other)
    : DS_ViewObjCtrl(other), count(other.count), size(other.size), translucency(other.translucency),
      blend(other.blend), colour(other.colour), motionSpeed(other.motionSpeed), kindValueA(other.kindValueA),
      kindValueB(other.kindValueB), sizeMin(other.sizeMin), sizeMax(other.sizeMax), image(other.image),
      secondImage(other.secondImage), reservedWord(other.reservedWord), reservedValue(other.reservedValue),
      frameCount(other.frameCount), frameRate(other.frameRate), strip(other.strip), textureMode(other.textureMode),
      verticalFlip(other.verticalFlip), horizontalFlip(other.horizontalFlip), holdVertices(other.holdVertices),
      legacyFrameIds(other.legacyFrameIds), legacyImageRecords(other.legacyImageRecords),
      legacySecondImage(other.legacySecondImage), speed(other.speed), spriteStep(other.spriteStep),
      spriteTime(other.spriteTime), spriteLast(other.spriteLast), waiting(other.waiting),
      textureAspect(other.textureAspect)
{
}

DescriptionTextureRecord DS_BaseSpriteProp::GetTextureRecord()
{
    // FrameCount never returns 0, so there is no division by zero; 4 frames give 0.25.
    return {&image, textureMode, false, 1.0f / static_cast<float>(FrameCount())};
}

float DS_BaseSpriteProp::Level() const
{
    const ZQI_Timing* t = timing.Current();
    // With no current time line the level is 1 and faded colours stay unchanged.
    return t ? t->GetLevel() : 1.0f;
}

std::uint32_t DS_BaseSpriteProp::FadeColor(std::uint32_t argb)
{
    // Only the alpha byte is scaled: 0x80 at level 0.5 becomes 64 (0x40), and the RGB bits pass
    // through.
    const float a = static_cast<float>(argb >> 24) * Level();
    return (ByteOf(a) << 24) | (argb & 0x00FFFFFFu);
}

std::uint32_t DS_BaseSpriteProp::FadeColorInTimingModeOne(std::uint32_t argb)
{
    // The qualified call skips any override of FadeColor in derived kinds.
    return timing.mode.value == 1 ? DS_BaseSpriteProp::FadeColor(argb) : argb;
}

void DS_BaseSpriteProp::PulseAlpha(SpriteParticle& s, float from, bool restartBelow)
{
    // The sign of the sprite's speed is flipped at either bound, so alpha swings between A and B.
    s.alpha = from + viewStep * s.speed;
    if (s.alpha < kindValueA) {
        // InitSprite runs before alpha is set to A, so A replaces any alpha InitSprite sets.
        if (restartBelow) InitSprite(s);
        s.alpha = kindValueA;
        s.speed = -s.speed;
    } else if (s.alpha > kindValueB) {
        s.alpha = kindValueB;
        s.speed = -s.speed;
    }
}

std::uint32_t DS_BaseSpriteProp::SpriteColour(float alpha) const
{
    const std::uint32_t c = colour.value;
    // The colour is stored with red in the low byte, but the output puts red high: 0x00FF8040
    // gives r 0x40, g 0x80, b 0xFF, that is 0x..4080FF.
    const std::uint32_t r = c & 0xFFu, g = (c >> 8) & 0xFFu, b = (c >> 16) & 0xFFu;
    // A translucency result of 255 at alpha 0.5 gives alpha byte 127.
    return (ByteOf(static_cast<float>(translucency.result) * alpha) << 24) | (r << 16) | (g << 8) | b;
}

void DS_BaseSpriteProp::ApplyHalfSizes(SpriteParticle& s) const
{
    const float half = static_cast<float>(size.value) * s.sizeFactor * 0.5f;
    // The longer side gets the full half size. Size 64, factor 1 and aspect 2 give halfWidth 16
    // and halfHeight 32.
    if (s.aspect < 1.0f) {
        s.halfWidth = half;
        s.halfHeight = half * s.aspect;
    } else {
        s.halfWidth = half / s.aspect;
        s.halfHeight = half;
    }
}

void DS_BaseSpriteProp::PrepareNewSprite(SpriteParticle& s) const
{
    // The factor is spread between sizeMin and sizeMax; with the defaults 1 and 1 it is always 1.
    s.sizeFactor = sizeMin + RandomUnit() * (sizeMax - sizeMin);
    // For a strip the picture's aspect is multiplied by the frame count: 0.25 with 4 frames gives
    // 1.
    s.aspect = strip ? textureAspect * static_cast<float>(FrameCount()) : textureAspect;
    ApplyHalfSizes(s);
    // The low bit of rand picks the sign, so sprites start moving either way.
    s.speed = (crt::rand() & 1 ? -1.0f : 1.0f) * motionSpeed;
    s.colour = SpriteColour(1.0f);
}

void DS_BaseSpriteProp::StepSpriteClock(float t)
{
    // The 0.2 cap limits a long stall: d = 1.0 at speed 100 percent still advances only 0.2.
    spriteLast = std::min(spriteLast, t);
    const float d = t - spriteLast;
    spriteLast = t;
    spriteStep = speed.result * std::min(d, 0.2f);
    spriteTime += spriteStep;
}

bool DS_BaseSpriteProp::WriteSpriteLevel(DS_IOF_Archive& ar)
{
    // Version 7 is written; Read has branches for versions 1 through 7.
    ar.WriteClassHeader(u"DS_BaseSpriteProp", 7);
    if (!DS_ViewObjCtrl::Write(ar)) return false;
    ar.WriteUInt(count.value);
    ar.WriteUInt(size.value);
    ar.WriteUInt(translucency.value);
    ar.WriteInt(blend.value);
    ar.WriteInt(static_cast<std::int32_t>(colour.value));
    // The order of these five floats must match the loop in Read.
    for (float v : {motionSpeed, kindValueA, kindValueB, sizeMin, sizeMax}) ar.WriteFloat(v);
    WriteSpriteImageLink(ar, image);
    WriteSpriteImageLink(ar, secondImage);
    ar.WriteUInt(reservedWord);
    ar.WriteFloat(reservedValue);
    ar.WriteUInt(frameCount);
    ar.WriteFloat(frameRate);
    ar.WriteBool(strip);
    ar.WriteInt(textureMode);
    ar.WriteInt(verticalFlip.value);
    ar.WriteInt(horizontalFlip.value);
    ar.WriteInt(holdVertices.value);
    ar.WriteUInt(speed.value);
    return true;
}

bool DS_BaseSpriteProp::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    // The view level's return value is not checked.
    DS_ViewObjCtrl::Read(ar);
    count.Assign(ar.ReadUInt());
    // Versions 1 and 2 stored a view speed between count and size.
    if (version < 3) viewSpeed.Assign(ar.ReadUInt());
    size.Assign(ar.ReadUInt());
    translucency.Set(ar.ReadUInt(), nullptr);
    blend.Assign(ar.ReadInt());
    colour.Assign(static_cast<COLORREF>(ar.ReadInt()));
    for (float* v : {&motionSpeed, &kindValueA, &kindValueB, &sizeMin, &sizeMax}) *v = ar.ReadFloat();
    // Version 1 stores raw picture records, not links; PrepareImageLinks converts them later.
    if (version == 1) {
        ar.ReadResourceFileList(legacyImageRecords);
        ar.ReadResourceFile(legacySecondImage);
    } else {
        ReadImageFileLink(ar, image);
        ReadImageFileLink(ar, secondImage);
    }
    reservedWord = ar.ReadUInt();
    reservedValue = ar.ReadFloat();
    frameCount = ar.ReadUInt();
    frameRate = ar.ReadFloat();
    strip = ar.ReadBool();
    if (version == 1) {
        const std::uint32_t n = ar.ReadDword();
        ar.CheckCount(n, sizeof(std::uint32_t));
        legacyFrameIds.resize(n);
        for (std::uint32_t& id : legacyFrameIds) id = ar.ReadUInt();
        // Version 1 ends here, so every later field keeps its default.
        return true;
    }
    // Each condition adds the fields one version introduced: texture mode in 4, the flips in 5,
    // hold vertices in 6, speed in 7.
    if (version > 3) textureMode = ar.ReadInt();
    if (version > 4) {
        verticalFlip.Assign(ar.ReadInt());
        horizontalFlip.Assign(ar.ReadInt());
    }
    if (version > 5) holdVertices.Assign(ar.ReadInt());
    if (version > 6) speed.Set(ar.ReadUInt(), nullptr);
    return true;
}

std::unique_ptr<DS_ABObj> DS_ParticleSystemCtrl::CreateRenderObject()
{
    // The links are prepared before Clone, so the clone carries them and no legacy lists.
    PrepareImageLinks();
    return std::make_unique<DS_SpriteArrayObj>(Clone());
}

void DS_ParticleSystemCtrl::PrepareImageLinks()
{
    DS_DocResManager* document = GetCurrentDocResManager();
    // A link is built only when a document exists and no image path is set.
    if (document && image.path.empty()) {
        // Frame ids become float frame times directly: id 40 becomes 40.0.
        const std::vector<float> frameTimes(legacyFrameIds.begin(), legacyFrameIds.end());
        const DS_ImageFileLink made = document->MakeImageLinkFromEntries(legacyImageRecords, frameTimes);
        image.path = made.path;
        image.id = made.id;
        // A resource id of 0 means there is no second picture.
        if (legacySecondImage.resourceId != 0) {
            const DS_ImageFileLink second = document->MakeImageLinkFromEntry(legacySecondImage);
            secondImage.path = second.path;
            secondImage.id = second.id;
        }
    }
    // The lists are cleared on every call, so a second call builds nothing.
    legacyImageRecords.clear();
    legacyFrameIds.clear();
}
