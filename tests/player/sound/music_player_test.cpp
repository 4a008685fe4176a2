#include "player/sound/music_player.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/audio_gain.h"
#include "sound_test_support.h"

namespace {

using wave_fixtures::MakeWave;

// A graph told to notify a window streams, like the player's; the window is never posted to.
HWND StreamingWindow() { return reinterpret_cast<HWND>(1); }

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        music.CreateGraph(StreamingWindow());
        ASSERT_TRUE(music.Graph() && music.Audio());
        music.SetRetryScheduler([this](DWORD delay, LONG_PTR generation) {
            waits.push_back(delay);
            lastGeneration = generation;
        });
    }

    // Entries that each play a minute-long tone, so that no track ends by itself while a test
    // drives the completions (a short one could end on a loaded machine and skip a track);
    // their volumes (1 %, 2 %, ...) tell them apart.
    std::vector<DS_SafePtr<DS_AudioFile>> Playlist(const std::vector<bool>& good)
    {
        std::vector<DS_SafePtr<DS_AudioFile>> list;
        for (std::size_t i = 0; i < good.size(); ++i) {
            const auto bytes = good[i] ? MakeWave(8000, 1, 8000 * 60 + static_cast<std::uint32_t>(i)) : std::vector<std::uint8_t>{1, 2, 3};
            list.push_back(MakeEntry(u"C:\\music\\track.wav", bytes, static_cast<unsigned>(i + 1)));
            list.back()->PrepareFile();
        }
        return list;
    }

    // The entry playing, by its volume.
    int Playing() const { return static_cast<int>(music.TrackVolume() * 100.0f + 0.5f) - 1; }

    TempFolderForPlayer temp;
    MusicPlayer music;
    std::vector<DWORD> waits;
    LONG_PTR lastGeneration = 0;
};

TEST_F(MusicPlayerTest, TheVolumeRuleGivesHundredthsOfADecibelAndTheirGains)
{
    struct Case {
        int master;
        float factor;
        long level;
        float gain;
    };
    const Case cases[] = {
        {100, 1.0f, 0, 1.0f}, {100, 0.5f, -2000, 0.1f}, {100, 0.0f, -4000, 0.01f}, {50, 1.0f, -2000, 0.1f},
        // Out of range: never a positive level, which the graph would refuse.
        {100, 3.0f, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.master << " x " << c.factor);
        EXPECT_EQ(MusicPlayer::MusicVolume(c.master, c.factor), c.level);
        EXPECT_NEAR(GainFromHundredthsDb(MusicPlayer::MusicVolume(c.master, c.factor)), c.gain, 1e-6f);
    }
}

TEST_F(MusicPlayerTest, TracksPlayInTurnWrappingToTheFirstAtEachCompletion)
{
    const auto playlist = Playlist({true, true, true});
    music.Start(playlist);
    long level = 0;
    music.Audio()->get_Volume(&level);
    EXPECT_EQ(level, -10000) << "the music starts silent";
    music.SetVolume(100, false);
    std::vector<int> order{Playing()};
    for (int i = 0; i < 4; ++i) {
        ComPtr<IMediaEventSink> sink;
        music.Graph()->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(sink.ReleaseAndGetAddressOf()));
        sink->Notify(EC_COMPLETE, 0, 0);
        music.OnNotification();
        order.push_back(Playing());
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1}));
    music.Audio()->get_Volume(&level);
    EXPECT_EQ(level, MusicPlayer::MusicVolume(100, 0.02f));
    // Other events, and a notification without an event, change nothing.
    music.OnMediaEvent(3);
    music.OnNotification();
    EXPECT_EQ(Playing(), 1);
}

TEST_F(MusicPlayerTest, OneEntryLoops)
{
    const auto playlist = Playlist({true});
    music.Start(playlist);
    EXPECT_EQ(music.NextTrack(), 0u);
    music.OnMediaEvent(EC_COMPLETE);
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(music.NextTrack(), 0u);
    EXPECT_TRUE(waits.empty());
}

TEST_F(MusicPlayerTest, ABadTrackIsSkipped)
{
    const auto playlist = Playlist({true, false, true});
    music.Start(playlist);
    EXPECT_EQ(Playing(), 0);
    music.OnMediaEvent(EC_COMPLETE);
    EXPECT_EQ(Playing(), 2);
    music.OnMediaEvent(EC_COMPLETE);
    EXPECT_EQ(Playing(), 0);
    EXPECT_TRUE(waits.empty());
    // Only the source playing stays in the graph, with the renderer.
    ComPtr<IEnumFilters> list;
    music.Graph()->EnumFilters(list.ReleaseAndGetAddressOf());
    ULONG n = 0;
    IBaseFilter* f = nullptr;
    while (list->Next(1, &f, nullptr) == S_OK) {
        f->Release();
        ++n;
    }
    EXPECT_EQ(n, 2u);
}

TEST_F(MusicPlayerTest, AnAllBadPlaylistRetriesWithGrowingWaits)
{
    const auto playlist = Playlist({false, false});
    music.Start(playlist);
    const LONG_PTR generation = lastGeneration;
    for (int i = 0; i < 7; ++i) music.OnMediaEvent(MusicPlayer::kRetryEvent, generation);
    EXPECT_EQ(waits, (std::vector<DWORD>{1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000}));
    ComPtr<IMediaControl> control;
    music.Graph()->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(control.ReleaseAndGetAddressOf()));
    OAFilterState state = -1;
    control->GetState(0, &state);
    EXPECT_EQ(state, State_Stopped) << "silent while it waits";
    // A one-entry playlist of a bad track waits as well, and a retry meant for the playlist
    // before it does nothing.
    waits.clear();
    const auto single = Playlist({false});
    music.Start(single);
    EXPECT_EQ(waits, (std::vector<DWORD>{1000}));
    music.OnMediaEvent(MusicPlayer::kRetryEvent, generation);
    EXPECT_EQ(waits.size(), 1u);
    music.OnMediaEvent(MusicPlayer::kRetryEvent, lastGeneration);
    EXPECT_EQ(waits, (std::vector<DWORD>{1000, 2000}));
}

TEST_F(MusicPlayerTest, AnEmptyPlaylistOnlySilencesTheGraph)
{
    music.Start({});
    long level = 0;
    music.Audio()->get_Volume(&level);
    EXPECT_EQ(level, -10000);
    ComPtr<IEnumFilters> list;
    music.Graph()->EnumFilters(list.ReleaseAndGetAddressOf());
    EXPECT_EQ(list->Skip(1), S_FALSE);
    music.OnMediaEvent(EC_COMPLETE);
    EXPECT_TRUE(waits.empty());
}

TEST_F(MusicPlayerTest, MutedMusicStaysMutedAcrossTrackChanges)
{
    const auto playlist = Playlist({true, true});
    music.Start(playlist);
    music.SetVolume(50, true);
    music.OnMediaEvent(EC_COMPLETE);
    long level = 0;
    music.Audio()->get_Volume(&level);
    EXPECT_EQ(level, -10000);
    music.SetVolume(50, false);
    music.Audio()->get_Volume(&level);
    EXPECT_EQ(level, MusicPlayer::MusicVolume(50, 0.02f));
}

}  // namespace
