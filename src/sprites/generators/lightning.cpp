/*
 * Sets up, updates, draws and stores the lightning generator. Attach builds a first bolt and asks
 * for three batches. Each update rebuilds the bolt after the time line has been off, sizes the
 * batches from the bolt's segment and end counts, and locks all three. It fills them through a
 * cursor reset for that update, then trims each batch to what was written. Read restores the
 * fields in the order Save writes them, and turns a version-1 record's timing into a random time
 * line.
 */
#include "sprites/generators/lightning.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "player/timing/legacy_random_time_line.h"
#include "player/timing/time_line.h"
#include "sprites/generators/particles_obj.h"

DS_LightningGN::DS_LightningGN()
{
    InitGeneratorSlider(jaggedness, 0.004f, 0.0f, 0u);
    InitGeneratorSlider(branchLength, 0.01f, 0.0f, 0u);
    InitGeneratorSlider(branchAngle, 3.1415927f / 200.0f, 0.0f, 0u);
    InitGeneratorSlider(taper, -0.01f, 1.0f, 0u);
    InitGeneratorSlider(flicker, 0.01f, 0.0f, 0u);
}

void DS_LightningGN::Attach(DS_ParticlesObj& object)
{
    DS_TexParticleGenerator::Attach(object);
    BuildBolt();
    CreateMaskTarget();
    object.SetBatchCount(3);
}

void DS_LightningGN::Update(float t, DS_ParticlesObj& object)
{
    lastTime = t;
    const ZQI_Timing* line = timing.Current();
    // While off the bolt is marked unbuilt, so the first later update builds a new one; with
    // random at 0 the seed is reset each build and every cycle gets the same bolt.
    if (line && line->GetState() == ZQI_Timing::kOff) {
        built = false;
    } else if (!built) {
        BuildBolt();
        built = true;
    }
    // Fewer than three batches, as before Attach asks for them, means nothing is filled.
    if (object.BatchCount() < 3) return;
    const std::uint64_t n = CountSegments(bolt);
    const std::uint64_t c = CountEnds(bolt);
    // Core takes a quad per segment plus two caps per branch: a main bolt of 9 nodes with no
    // branches gives core 10, glow 8, end glow 2.
    object.SetQuadCount(kCoreBatch, n + c);
    object.SetQuadCount(kGlowBatch, n);
    object.SetQuadCount(kEndGlowBatch, c);
    cursor_ = QuadCursor{};
    bool locked = true;
    for (std::size_t i = 0; i < 3; ++i) {
        cursor_.capacity[i] = object.QuadCount(i);
        // Every batch is locked even after one fails, and quads are filled only when all three
        // locked.
        locked = object.LockBatch(i) && locked;
    }
    if (locked) FillQuads(bolt, 0.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        object.UnlockBatch(i);
        // Skipped quads (zero lengths, no core width) leave the batch shorter: it draws only
        // what was written.
        if (locked) object.SetQuadCount(i, cursor_.next[i]);
    }
}

void DS_LightningGN::Draw(DS_ABRender& renderer, DS_ParticlesObj& object)
{
    DrawSpritesAndGlows(renderer, object, {{kCoreBatch, 0}}, {{kGlowBatch, 0}});
}

bool DS_LightningGN::Save(DS_IOF_Archive& ar)
{
    // Twelve unsigned values, random as a signed one, then the base level; Read takes them back in
    // this order.
    ar.WriteClassHeader(u"DS_LightningGN", kVersion);
    for (std::uint32_t v : {coreWidth.value, detail.value, jaggedness.value, seed.value, branchLength.value,
                            branchAngle.value, taper.value, branches1.value, branches2.value, branches3.value,
                            flicker.value, glowWidth.value})
        ar.WriteUInt(v);
    ar.WriteInt(random.value);
    return WriteStringLevel(ar);
}

bool DS_LightningGN::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadParamDirect(ar, coreWidth);
    ReadParamDirect(ar, detail);
    jaggedness.Set(ar.ReadUInt(), nullptr);
    ReadParamDirect(ar, seed);
    branchLength.Set(ar.ReadUInt(), nullptr);
    branchAngle.Set(ar.ReadUInt(), nullptr);
    taper.Set(ar.ReadUInt(), nullptr);
    ReadParamDirect(ar, branches1);
    ReadParamDirect(ar, branches2);
    ReadParamDirect(ar, branches3);
    // Old records timed the bolt themselves, in milliseconds.
    std::uint32_t legacy[7] = {};
    // Version-1 records hold seven extra words between branches3 and flicker; reading them keeps
    // the later fields aligned.
    if (version < 2)
        for (std::uint32_t& t : legacy) t = ar.ReadUInt();
    flicker.Set(ar.ReadUInt(), nullptr);
    ReadParamDirect(ar, glowWidth);
    ReadParamDirect(ar, random);
    const bool read = DS_StringGenerator::Read(ar, ar.ReadClassHeader());
    if (version < 2) {
        // Integer division drops the remainder, so 1234 becomes 123; the time line is installed
        // only after the base level has been read.
        const std::uint32_t t1 = legacy[0] / 10, t2 = legacy[1] / 10, t3 = legacy[2] / 10, t4 = legacy[3] / 10,
                            t5 = legacy[4] / 10;
        InstallRandomTimeLine(timing, {t4, t5, t3, t3, t1, t2});
    }
    return read;
}
