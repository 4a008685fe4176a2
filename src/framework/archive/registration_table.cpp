/*
 * Fills the family registries at start-up. Each call puts one class's reader into the
 * ZQI_ChronoCtrl or ZQI_VGraph registry under its stored name, and RegisterReader skips a class
 * that is already registered.
 */
#include "framework/archive/registration.h"
#include "framework/chrono/chrono.h"
#include "framework/graphs/value_graph.h"

void RegisterAllReaders()
{
    // One line per class, grouped by family.

    // ZQI_ChronoCtrl
    RegisterReader<ZQI_Chrono_Default, ZQI_ChronoCtrl>(u"ZQI_Chrono_Default");

    // ZQI_VGraph
    RegisterReader<ZQI_VGraph_Const, ZQI_VGraph>(u"ZQI_VGraph_Const");
    RegisterReader<ZQI_VGraph_GradientLine, ZQI_VGraph>(u"ZQI_VGraph_GradientLine");
    RegisterReader<ZQI_VGraph_Line, ZQI_VGraph>(u"ZQI_VGraph_Line");
    RegisterReader<ZQI_VGraph_QBezier, ZQI_VGraph>(u"ZQI_VGraph_QBezier");
    RegisterReader<ZQI_VGraph_StraightLine, ZQI_VGraph>(u"ZQI_VGraph_StraightLine");
}
