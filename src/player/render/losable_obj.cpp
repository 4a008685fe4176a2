/*
 * Names each device-loss object with a fresh GUID and enters it with the document current on the
 * thread; the destructor sets that name's entry to null.
 */
#include "player/render/losable_obj.h"

#include "platform/win32/guid.h"
#include "player/resources/zqi_doc_res_manager.h"

ZQI_LosableObj::ZQI_LosableObj()
{
    GUID guid;
    CoCreateGuid(&guid);
    WCHAR text[64] = {};
    StringFromGUID2(guid, text, 64);
    name_.path = text;
    name_.id = 0;
    if (ZQI_DocResManager* document = GetThreadDocResManager()) document->SetLosable(name_, this);
}

ZQI_LosableObj::~ZQI_LosableObj()
{
    // Setting null under the name takes the entry out.
    if (ZQI_DocResManager* document = GetThreadDocResManager()) document->SetLosable(name_, nullptr);
}
