/*
 * Reads and writes the text blocks as fixed sequences of archive values. The text block nests the
 * style block, which nests the colour pair, so each reader must consume fields in exactly the
 * order its writer stored them.
 */
#include "framework/paramblocks/text_params.h"

#include "framework/archive/archive.h"

void ReadColourTranslucency(DS_IOF_Archive& ar, ColorTranslucency& c)
{
    ar.ReadDword(c.colour.value);
    c.translucency.Set(ar.ReadUInt(), nullptr);
}

void WriteColourTranslucency(DS_IOF_Archive& ar, const ColorTranslucency& c)
{
    ar.WriteDword(c.colour.value);
    ar.WriteUInt(c.translucency.value);
}

void WriteTextStyleParams(DS_IOF_Archive& ar, const TextStyleParams& style)
{
    // The style version comes first; the reader consumes it and discards it.
    ar.WriteInt(1);
    ar.WriteWString(style.face.value);
    ar.WriteUInt(style.size.value);
    ar.WriteInt(style.value1.value);
    ar.WriteInt(style.value2.value);
    WriteColourTranslucency(ar, style.colour);
}

void ReadTextStyleParams(DS_IOF_Archive& ar, TextStyleParams& style)
{
    (void)ar.ReadInt();
    ar.ReadWString(style.face.value);
    ar.ReadUInt(style.size.value);
    ar.ReadInt(style.value1.value);
    ar.ReadInt(style.value2.value);
    ReadColourTranslucency(ar, style.colour);
}

void WriteTextParams(DS_IOF_Archive& ar, const TextParams& block)
{
    ar.WriteInt(2);
    ar.WriteWString(block.text.value);
    WriteTextStyleParams(ar, block.style);
    ar.WriteInt(block.layout1.value);
    ar.WriteInt(block.layout2.value);
    ar.WriteInt(block.layout3.value);
}

void ReadTextParams(DS_IOF_Archive& ar, TextParams& block)
{
    // The stored version, not block.version, decides which fields follow.
    const std::int32_t version = ar.ReadInt();
    // Read straight into the value, so the text's controls are not told and its undo snapshot
    // keeps the old text.
    ar.ReadWString(block.text.value);
    ReadTextStyleParams(ar, block.style);
    ar.ReadInt(block.layout1.value);
    ar.ReadInt(block.layout2.value);
    // A version 1 record has no third layout value, so a new block keeps its default of 0.
    if (version > 1) ar.ReadInt(block.layout3.value);
}

void WriteTextDecorParams(DS_IOF_Archive& ar, const TextDecorParams& decor)
{
    // The decoration record has no version number, so its field list cannot change.
    ar.WriteInt(decor.enabled.value);
    WriteColourTranslucency(ar, decor.colour);
    ar.WriteUInt(decor.amount.value);
}

void ReadTextDecorParams(DS_IOF_Archive& ar, TextDecorParams& decor)
{
    ar.ReadInt(decor.enabled.value);
    ReadColourTranslucency(ar, decor.colour);
    ar.ReadUInt(decor.amount.value);
}
