/*
 * Registers every particle-tree class under the name it stores in its header, so that reading an
 * archive can build the right class from that name. The engine's readers go in first, then the
 * descriptions and nodes, family by family.
 */
#include "particles/trees/tree_readers.h"

#include "framework/archive/registration.h"
#include "particles/engine/engine_readers.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/group_object.h"
#include "particles/trees/line_node.h"
#include "particles/trees/picture_kinds.h"
#include "particles/trees/picture_node.h"
#include "particles/trees/preset_balloon.h"
#include "particles/trees/preset_curve.h"
#include "particles/trees/preset_leaf.h"
#include "particles/trees/preset_trace.h"
#include "particles/trees/preset_tree.h"
#include "particles/trees/stripe_line.h"
#include "particles/trees/trace_node.h"
#include "particles/trees/tree_nodes.h"

// Each name has to equal the one the class passes to WriteClassHeader (for example, the root saves
// under "ZQI_PtclSysNode_Root"), so that the name met while reading leads back to this class.
void RegisterTreeParticleReaders()
{
    RegisterParticleEngineReaders();

    // One line per class, grouped by family.

    // Builder-tree descriptions
    RegisterReader<ZQI_PtclSys_Constructor>(u"ZQI_PtclSys_Constructor");
    // Description classes are registered with the class alone.
    RegisterReader<ZQI_PtclSys_Builder>(u"ZQI_PtclSys_Builder");

    // Group
    RegisterReader<ZQI_Group_Constructor>(u"ZQI_Group_Constructor");
    // Node classes also pass ZQI_IOF_Item as a second argument.
    RegisterReader<ZQI_GroupNode, ZQI_IOF_Item>(u"ZQI_GroupNode");

    // Builder-tree nodes
    RegisterReader<ZQI_PtclSysNode_Root, ZQI_IOF_Item>(u"ZQI_PtclSysNode_Root");
    RegisterReader<ZQI_PtclSysNode_Emitter, ZQI_IOF_Item>(u"ZQI_PtclSysNode_Emitter");
    // The track has its own line even though it derives from the emitter, because it saves under
    // its own header name before the emitter's.
    RegisterReader<ZQI_PtclSysNode_Track, ZQI_IOF_Item>(u"ZQI_PtclSysNode_Track");

    // Builder-tree drawing nodes
    RegisterReader<ZQI_PtclSysNode_Picture, ZQI_IOF_Item>(u"ZQI_PtclSysNode_Picture");
    RegisterReader<ZQI_PtclSysNode_Blank, ZQI_IOF_Item>(u"ZQI_PtclSysNode_Blank");
    RegisterReader<ZQI_PtclSysNodePic_Explode, ZQI_IOF_Item>(u"ZQI_PtclSysNodePic_Explode");
    RegisterReader<ZQI_PtclSysNodePic_2DText, ZQI_IOF_Item>(u"ZQI_PtclSysNodePic_2DText");
    RegisterReader<ZQI_PtclSysNode_Line, ZQI_IOF_Item>(u"ZQI_PtclSysNode_Line");
    RegisterReader<ZQI_PtclSysNode_FractalLine, ZQI_IOF_Item>(u"ZQI_PtclSysNode_FractalLine");
    RegisterReader<ZQI_PtclSysNode_RandomLine, ZQI_IOF_Item>(u"ZQI_PtclSysNode_RandomLine");
    RegisterReader<ZQI_PtclSysNode_PerlinLine, ZQI_IOF_Item>(u"ZQI_PtclSysNode_PerlinLine");
    // The trace node is a picture node, so it sits with the drawing nodes.
    RegisterReader<ZQI_PtclSysNode_Trace, ZQI_IOF_Item>(u"ZQI_PtclSysNode_Trace");

    // Preset-tree descriptions
    RegisterReader<ZQI_PSTree_Root>(u"ZQI_PSTree_Root");
    RegisterReader<ZQI_PtclSysPreset>(u"ZQI_PtclSysPreset");

    // Preset-tree nodes
    RegisterReader<ZQI_PSTree_Stem, ZQI_IOF_Item>(u"ZQI_PSTree_Stem");
    RegisterReader<ZQI_PSTree_Leaf, ZQI_IOF_Item>(u"ZQI_PSTree_Leaf");
    RegisterReader<ZQI_PSTree_Trace, ZQI_IOF_Item>(u"ZQI_PSTree_Trace");
    RegisterReader<ZQI_PSTree_Curve, ZQI_IOF_Item>(u"ZQI_PSTree_Curve");
    RegisterReader<ZQI_PartyBalloon, ZQI_IOF_Item>(u"ZQI_PartyBalloon");
}
