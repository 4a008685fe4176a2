#pragma once
// A filter graph with the four interfaces the player uses, made and rewired the one way the
// music and the MP3 sound objects both need.
#include "platform/media/dshow.h"

struct MediaGraph {
    // COM for the thread, a graph, then its control, seeking, events and audio interfaces in
    // that order, stopping at the first that is missing; true when all four exist.
    bool Create();

    // Plays a source newly added to the graph: the graph is stopped, every filter is taken out
    // and put back without its connections (an earlier source, when asked, stays out), the
    // source's "Output" pin is rendered, and the graph runs from the start. False, touching
    // nothing, without a source, its pin, a media control or a graph; false after stopping
    // when the graph has no filter.
    bool RewireAndRun(IBaseFilter* source, bool dropEarlierSources);

    ComPtr<IGraphBuilder> graph;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaSeeking> seeking;
    ComPtr<IMediaEventEx> events;
    ComPtr<IBasicAudio> audio;
};
