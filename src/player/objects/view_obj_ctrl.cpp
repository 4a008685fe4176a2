#include "player/objects/view_obj_ctrl.h"

#include "framework/archive/archive.h"

bool DS_ViewObjCtrl::Write(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_ViewObjCtrl", 2);
    WriteMediaRectangle(ar, viewRect);
    for (float v : values) ar.WriteFloat(v);
    ar.WriteBool(flag);
    ar.WriteUInt(value);
    return WriteBody(ar);
}

bool DS_ViewObjCtrl::Read(DS_IOF_Archive& ar)
{
    const std::uint32_t version = ar.ReadClassHeader();
    ReadMediaRectangle(ar, viewRect);
    for (float& v : values) v = ar.ReadFloat();
    flag = ar.ReadBool();
    if (version > 1) value = ar.ReadUInt();
    return DS_ABObj_Constructor::Read(ar, ar.ReadClassHeader());
}
