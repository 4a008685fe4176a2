/*
 * Reads a slide's stored body from any of its versions into descriptions, builds those once into
 * runtime objects, and then draws, switches, saves and releases the slide from them. Read must
 * come before Build: Build needs the root layer Read sets, and it deletes the descriptions. After
 * Build, Save writes the runtime objects and SaveFromDescriptions writes empty object lists.
 */
#include "player/slides/slide_container.h"

#include "framework/archive/archive.h"
#include "platform/d3d9/d3d9.h"
#include "player/objects/render_obj.h"
#include "player/render/render_device.h"
#include "player/timing/time_line.h"

bool DS_SlideContainer::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    // Before version 5 there is no mode, so it keeps 0, and the three times are stored as whole
    // numbers that are turned into floats.
    if (version >= 5) {
        mode.value = ar.ReadInt();
        fadeIn.value = ar.ReadFloat();
        fadeOut.value = ar.ReadFloat();
        hold.value = ar.ReadFloat();
    } else {
        fadeIn.value = static_cast<float>(ar.ReadUInt());
        fadeOut.value = static_cast<float>(ar.ReadUInt());
        hold.value = static_cast<float>(ar.ReadUInt());
    }
    slideValue.value = ar.ReadInt();
    ar.ReadWString(slideText.value);
    // Only versions 3 to 5 store the legacy time; for any other version it stays at
    // kDefaultLegacyTime (1000). A version-3 value of 10 becomes 1000.
    if (version >= 3 && version <= 5) {
        legacyTime = ar.ReadUInt();
        // Version 3 stored it in hundredths of the later unit.
        if (version == 3) legacyTime *= 100;
    }
    compositor = ReadRootLayer(ar);
    ReadDescriptions(ar, visualDescriptions);
    // Before version 6, every visual object that has a current time line gets the legacy time as
    // its duration. A version-2 slide therefore hands its objects 1000.
    if (version < 6) {
        for (auto& description : visualDescriptions) {
            if (ZQI_Timing* timeLine = description->timing.Current()) timeLine->SetDuration(legacyTime);
        }
    }
    // Version 1 stores no non-visual list.
    if (version >= 2) ReadDescriptions(ar, nonVisualDescriptions);
    return true;
}

void DS_SlideContainer::ReadDescriptions(DS_IOF_Archive& ar, std::list<std::unique_ptr<DS_ABObj_Constructor>>& list)
{
    const auto count = static_cast<std::uint32_t>(ar.ReadInt());
    // A negative stored count becomes a large unsigned one, and it is measured against the bytes
    // left like any other count, at kMinObjectRecordBytes per record.
    ar.CheckCount(count, kMinObjectRecordBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<DS_IOF_Item> item = ar.ReadObjectByName<DS_IOF_Item>();
        auto* description = dynamic_cast<DS_ABObj_Constructor*>(item.get());
        // A stored class that is not a scene object cannot be built into one.
        if (!description) throw DS_Error(u"slide object is not a scene-object description");
        // The list takes ownership only after the type check passes, so a refused record is
        // deleted when item goes out of scope.
        item.release();
        list.emplace_back(description);
    }
}

bool DS_SlideContainer::Save(DS_IOF_Archive& ar)
{
    // Save always writes the version-6 layout, whatever version was read. The root layer record is
    // written only when the slide has a layer, although Read always expects one.
    SaveHead(ar);
    SaveObjects(ar, visualObjects);
    SaveObjects(ar, nonVisualObjects);
    return true;
}

void DS_SlideContainer::SaveFromDescriptions(DS_IOF_Archive& ar)
{
    SaveHead(ar);
    SaveDescriptions(ar, visualDescriptions);
    SaveDescriptions(ar, nonVisualDescriptions);
}

void DS_SlideContainer::SaveHead(DS_IOF_Archive& ar)
{
    ar.WriteInt(mode.value);
    ar.WriteFloat(fadeIn.value);
    ar.WriteFloat(fadeOut.value);
    ar.WriteFloat(hold.value);
    ar.WriteInt(slideValue.value);
    ar.WriteWString(slideText.value);
    if (compositor) compositor->SaveRecord(ar);
}

void DS_SlideContainer::SaveObjects(DS_IOF_Archive& ar, const RenderObjectVector& objects)
{
    ar.WriteInt(static_cast<std::int32_t>(objects.size()));
    // The count is the number of runtime objects rather than the number of descriptions read, and
    // each object is written through its description in the vector's order.
    for (const auto& object : objects) object->Description()->Save(ar);
}

void DS_SlideContainer::SaveDescriptions(DS_IOF_Archive& ar,
                                         const std::list<std::unique_ptr<DS_ABObj_Constructor>>& list)
{
    ar.WriteInt(static_cast<std::int32_t>(list.size()));
    for (const auto& description : list) description->Save(ar);
}

void DS_SlideContainer::Build()
{
    // Build needs the root layer that Read set. The layer first gets the unit square as its
    // viewport, with corners (0,1), (0,0), (1,1) and (1,0).
    compositor->InitDeviceObjects();
    QuadGeometry unit;
    unit.corners[0].x = 0.0f;
    unit.corners[0].y = 1.0f;
    unit.corners[1].x = 0.0f;
    unit.corners[1].y = 0.0f;
    unit.corners[2].x = 1.0f;
    unit.corners[2].y = 1.0f;
    unit.corners[3].x = 1.0f;
    unit.corners[3].y = 0.0f;
    compositor->UpdateViewport(unit);

    // All visual descriptions share made, so descriptions with the same GUID get a single runtime
    // object; visualObjects can therefore be shorter than the description list.
    BuildGuidMap made;
    for (auto& description : visualDescriptions) description->GetOrCreateRenderObject(visualObjects, made);
    // Dependent time lines find the objects they follow only once all of the slide's exist.
    for (auto& object : visualObjects) {
        if (ZQI_Timing* timeLine = object->Description()->timing.Current()) timeLine->BindAfterBuild();
    }
    for (auto& description : nonVisualDescriptions) {
        std::unique_ptr<DS_ABObj> object = description->CreateRenderObject();
        // A description that makes no object is dropped.
        if (object) nonVisualObjects.emplace_back(object.release());
    }
    // Once the descriptions are gone, a second Build adds no objects but initialises the root
    // layer again.
    visualDescriptions.clear();
    nonVisualDescriptions.clear();
}

void DS_SlideContainer::RenderLayers(const RenderObjectVector& objects, int arg)
{
    int count = 0;
    // Each object adds the layers it owes, and the root layer adds one if it needs clearing. For
    // example, objects owing 1 and 2 layers plus a clear give 4. Only a count above zero clears
    // the target to transparent black and begins drawing.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) count += (*it)->LayerCount();
    if (compositor->NeedsClear()) ++count;
    if (count > 0) {
        if (IDirect3DDevice9* device = GetRenderDevice())
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
        compositor->BeginDraw();
    }
    compositor->DrawBackground(arg);
    compositor->Composite(objects, count);
}

void DS_SlideContainer::Resize(int fitMode)
{
    if (compositor) compositor->SetFitMode(fitMode);
}

void DS_SlideContainer::SetObjectsActive(bool active)
{
    for (auto& object : nonVisualObjects) object->SetEnabled(active);
    for (auto& object : visualObjects) object->SetEnabled(active);
}

void DS_SlideContainer::ReleaseDeviceObjects()
{
    // Only the visual objects' descriptions release device objects here; the non-visual objects
    // are not touched.
    for (auto& object : visualObjects) object->Description()->ReleaseDeviceObjects();
    if (compositor) compositor->ReleaseDeviceObjects();
}
