/*
 * Fills the reader registry with the geometry classes a project can hold: each call ties a
 * concrete class to its family base and to the UTF-16 name it is stored and looked up under.
 * ZQI_CustomGradient finds its default linear gradient in this table and stays empty without it,
 * so this must run before such parameters are made.
 */
#include "geometry/geometry_readers.h"

#include "framework/archive/registration.h"
#include "geometry/figures/figures.h"
#include "geometry/gradients/gradients.h"
#include "geometry/shapes/area_shapes.h"
#include "geometry/shapes/curve_shapes.h"
#include "geometry/shapes/stripe.h"

void RegisterGeometryReaders()
{
    RegisterAllReaders();

    // One line per class, grouped by family.

    // ZQI_VGeom2D
    RegisterReader<ZQI_VGeom2D_Text, ZQI_VGeom2D>(u"ZQI_VGeom2D_Text");
    RegisterReader<ZQI_VGeom2D_Freeform, ZQI_VGeom2D>(u"ZQI_VGeom2D_Freeform");
    RegisterReader<ZQI_VGeom2D_Sphere, ZQI_VGeom2D>(u"ZQI_VGeom2D_Sphere");
    RegisterReader<ZQI_VGeom2D_Spiral, ZQI_VGeom2D>(u"ZQI_VGeom2D_Spiral");
    RegisterReader<ZQI_VGeom2D_Sector, ZQI_VGeom2D>(u"ZQI_VGeom2D_Sector");
    RegisterReader<ZQI_VGeom2D_Rect, ZQI_VGeom2D>(u"ZQI_VGeom2D_Rect");
    RegisterReader<ZQI_VGeom2D_Stripe, ZQI_VGeom2D>(u"ZQI_VGeom2D_Stripe");
    RegisterReader<ZQI_VGeom2D_LineSegment, ZQI_VGeom2D>(u"ZQI_VGeom2D_LineSegment");
    RegisterReader<ZQI_VGeom2D_CubicSpline, ZQI_VGeom2D>(u"ZQI_VGeom2D_CubicSpline");
    RegisterReader<ZQI_VGeom2D_Loop, ZQI_VGeom2D>(u"ZQI_VGeom2D_Loop");
    RegisterReader<ZQI_VGeom2D_Polyline, ZQI_VGeom2D>(u"ZQI_VGeom2D_Polyline");
    RegisterReader<ZQI_VGeom2D_BSpline, ZQI_VGeom2D>(u"ZQI_VGeom2D_BSpline");

    // ZQI_VFigure
    RegisterReader<ZQI_VFigure_Rect, ZQI_VFigure>(u"ZQI_VFigure_Rect");
    RegisterReader<ZQI_VFigure_Sector, ZQI_VFigure>(u"ZQI_VFigure_Sector");
    RegisterReader<ZQI_VFigure_BSpline, ZQI_VFigure>(u"ZQI_VFigure_BSpline");

    // ZQI_VGradient
    RegisterReader<ZQI_VGradient_Linear, ZQI_VGradient>(u"ZQI_VGradient_Linear");
    RegisterReader<ZQI_VGradient_Circular, ZQI_VGradient>(u"ZQI_VGradient_Circular");
}
