/*
 * Stores a graph-scaled jitter pair as the graph object followed by the value and jitter sliders,
 * in the same order for reading and writing.
 */
#include "framework/params/jitter_graph_block.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"

void ReadJitterGraphBlock(DS_IOF_Archive& ar, JitterGraphBlock& block)
{
    // release() passes ownership of the read graph to the shared holder.
    DS_SafePtr<ZQI_VGraph> graph(ar.ReadObjectByName<ZQI_VGraph>().release());
    block.graph.SetGraph(graph);
    ReadParam(ar, block.pair.value);
    ReadParam(ar, block.pair.jitter);
}

void WriteJitterGraphBlock(DS_IOF_Archive& ar, const JitterGraphBlock& block)
{
    block.graph.value->Save(ar);
    WriteParam(ar, block.pair.value);
    WriteParam(ar, block.pair.jitter);
}
