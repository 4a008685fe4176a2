#include "particles/trees/tree_readers.h"

#include "framework/archive/registration.h"
#include "particles/engine/engine_readers.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/picture_node.h"
#include "particles/trees/tree_nodes.h"

void RegisterTreeParticleReaders()
{
    RegisterParticleEngineReaders();

    // One line per class, grouped by family.

    // Builder-tree descriptions
    RegisterReader<ZQI_PtclSys_Constructor>(u"ZQI_PtclSys_Constructor");
    RegisterReader<ZQI_PtclSys_Builder>(u"ZQI_PtclSys_Builder");

    // Builder-tree nodes
    RegisterReader<ZQI_PtclSysNode_Root, ZQI_IOF_Item>(u"ZQI_PtclSysNode_Root");
    RegisterReader<ZQI_PtclSysNode_Emitter, ZQI_IOF_Item>(u"ZQI_PtclSysNode_Emitter");
    RegisterReader<ZQI_PtclSysNode_Track, ZQI_IOF_Item>(u"ZQI_PtclSysNode_Track");

    // Builder-tree drawing nodes
    RegisterReader<ZQI_PtclSysNode_Picture, ZQI_IOF_Item>(u"ZQI_PtclSysNode_Picture");
    RegisterReader<ZQI_PtclSysNode_Blank, ZQI_IOF_Item>(u"ZQI_PtclSysNode_Blank");
}
