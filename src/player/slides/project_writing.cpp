/*
 * Turns a built show and its resources into one byte buffer, in the order the loader reads them:
 * the signature, the word 1, the show record, then the resources record.
 */
#include "player/slides/project_writing.h"

#include <memory>

#include "framework/archive/archive.h"
#include "framework/archive/byte_writer.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/project_loading.h"
#include "player/slides/slide_show.h"

std::vector<std::uint8_t> SaveProjectBytes(DS_SlideShow_Light& show, DS_DocResManager& resources)
{
    DS_IOF_Archive ar(std::make_unique<DS_IOF_ByteWriter>());
    ar.WriteWString(kProjectSignature);
    ar.WriteDword(1);
    show.Save(ar);
    resources.Save(ar);
    return static_cast<DS_IOF_ByteWriter&>(ar.Stream()).Bytes();
}
