#pragma once
// Sound objects: scene-object descriptions that draw nothing and play a sound while their time
// line is on. DS_Sound_Ctrl holds what every sound has (volume, balance, the length measured
// when it is prepared); the MP3 and WAV classes play it. The runtime object DS_Sound polls
// its clone every frame while the slide is active and stops it when the slide deactivates it.
#include <cstdint>
#include <memory>

#include "framework/params/media_param_t.h"
#include "player/objects/object_description.h"
#include "player/objects/render_obj.h"

class DS_Sound_Ctrl : public DS_ABObj_Constructor {
public:
    static constexpr std::uint32_t kVersion = 3;

    DS_Sound_Ctrl() = default;
    DS_Sound_Ctrl(const DS_Sound_Ctrl& other);

    // The time line's on phase becomes the sound's length, without fades; answers false.
    bool ApplyToTimeLine(ZQI_Timing& timeLine, int what) override;
    // The sound icon of the resource module.
    DescriptionTextureRecord GetTextureRecord() override;
    // A DS_Sound playing a prepared clone.
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;

    // Makes what plays the sound and measures it; nothing is heard yet.
    virtual bool Prepare() = 0;
    virtual void Stop() = 0;
    // Once a frame while active: starts the sound when its time line is on, stops it at its end.
    virtual void Poll(float localClock) = 0;
    virtual std::unique_ptr<DS_Sound_Ctrl> Clone() const = 0;

    // "DS_Sound_Ctrl", 3, volume, balance, then the description level.
    bool WriteSoundLevel(DS_IOF_Archive& ar);
    // After the caller took this level's class name and version. Before version 3 three old
    // timing values follow, which replace the description's time line once it is read.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The current time line is on (or off); no time line is neither.
    bool TimeLineIs(int state) const;
    // The length in hundredths of a second becomes the on phase of a random time line made
    // for the object.
    void SetMeasuredDuration(std::int64_t hundredths);

    MediaParamT<std::uint32_t> volume{100u};
    MediaParamT<std::uint32_t> balance{50u};
    int duration = 0;
};

class DS_Sound : public DS_ABObj {
public:
    explicit DS_Sound(std::unique_ptr<DS_Sound_Ctrl> clone);

    // Disabling stops the sound at once; the base's enabled flag is left alone.
    void SetEnabled(bool on) override;
    void Update(float localClock) override;
    int GetKind() override { return 1; }

    bool Active() const { return active_; }
    DS_Sound_Ctrl& Control() const { return *ctrl_; }

private:
    DS_Sound_Ctrl* ctrl_;
    bool active_ = true;
};
