#pragma once
// A value slider, a jitter slider and a graph: value x (j + (1 - j) x r) x graph(a).
#include "framework/graphs/value_graph.h"
#include "framework/params/scaled_params.h"

class DS_IOF_Archive;

struct JitterGraphBlock {
    float ValueAt(float a, float r) const { return pair.Jittered(r) * graph.Evaluate(a); }

    ValueJitterPair pair;
    ZQI_CustomGraph graph;
};

// The graph by class name (graph family), then the value and the jitter (4 bytes each).
void ReadJitterGraphBlock(DS_IOF_Archive& ar, JitterGraphBlock& block);
void WriteJitterGraphBlock(DS_IOF_Archive& ar, const JitterGraphBlock& block);
