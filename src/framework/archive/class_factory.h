#pragma once
// Readers that create an object of one class and read it, and the per-family registries that
// map a stored class name to its reader. Each class T provides a default constructor and
//     bool Read(DS_IOF_Archive& ar, std::uint32_t version);
// which reads its level (the version of that level already taken) and then its base's.
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <type_traits>

#include "framework/archive/item.h"
#include "framework/zqi_string.h"

// The family bases other than the two item bases; their classes live in their own folders.
class DS_2D_Light;
class DS_SlideContainer;
class ZQI_TextureSRC;
class ZQI_Timing;
class ZQI_ChronoCtrl;
class ZQI_VGeom2D;
class ZQI_VGraph;
class ZQI_VFigure;
class ZQI_VGradient;

// Reader kind of the DS_IOF_Item family.
class IOF_Virtual_Reader {
public:
    virtual std::unique_ptr<DS_IOF_Item> Create(DS_IOF_Archive& ar, std::uint32_t version) const = 0;

protected:
    ~IOF_Virtual_Reader() = default;
};

// Reader kind of every other family: it can also create the class's default object.
template <class Base>
class IOF_Virtual_ReaderII {
public:
    virtual std::unique_ptr<Base> Create(DS_IOF_Archive& ar, std::uint32_t version) const = 0;
    virtual std::unique_ptr<Base> CreateDefault() const = 0;

protected:
    ~IOF_Virtual_ReaderII() = default;
};

namespace class_factory_detail {
// Value-initialised, so members a non-user-provided constructor leaves alone start at zero.
template <class T, class Base>
std::unique_ptr<Base> CreateAndRead(DS_IOF_Archive& ar, std::uint32_t version)
{
    auto object = std::make_unique<T>();
    object->Read(ar, version);
    return object;
}
}  // namespace class_factory_detail

template <class T>
class IOF_Virtual_ReaderT final : public IOF_Virtual_Reader {
public:
    using Class = T;
    using Family = DS_IOF_Item;

    std::unique_ptr<DS_IOF_Item> Create(DS_IOF_Archive& ar, std::uint32_t version) const override
    {
        return class_factory_detail::CreateAndRead<T, DS_IOF_Item>(ar, version);
    }
};

template <class T, class Base>
class IOF_Virtual_ReaderT_II : public IOF_Virtual_ReaderII<Base> {
public:
    using Class = T;
    using Family = Base;

    std::unique_ptr<Base> Create(DS_IOF_Archive& ar, std::uint32_t version) const override
    {
        return class_factory_detail::CreateAndRead<T, Base>(ar, version);
    }
    std::unique_ptr<Base> CreateDefault() const override { return std::make_unique<T>(); }
};

// The particle-effect classes have a reader kind of their own; it behaves the same.
template <class T>
class IOF_Effect_ReaderT final : public IOF_Virtual_ReaderT_II<T, ZQI_IOF_Item> {};

template <class Base>
struct FamilyReader {
    using type = IOF_Virtual_ReaderII<Base>;
};
template <>
struct FamilyReader<DS_IOF_Item> {
    using type = IOF_Virtual_Reader;
};

// Names are ordered and matched unit by unit, case-sensitively.
template <class Base>
using ClassReaderRegistry = std::map<zqi_string, const typename FamilyReader<Base>::type*, std::less<>>;

template <class Base>
ClassReaderRegistry<Base>& GetReaderRegistry()
{
    static ClassReaderRegistry<Base> registry;
    return registry;
}

// Map of the same form that the node-tree reader consults for a node's attachment; nothing
// registers into it.
class ZQI_NodeAttachment;
inline ClassReaderRegistry<ZQI_NodeAttachment>& GetNodeAttachmentRegistry()
{
    return GetReaderRegistry<ZQI_NodeAttachment>();
}

// The family's reader of `name`, or null.
template <class Base>
const typename FamilyReader<Base>::type* FindReader(std::u16string_view name)
{
    const auto& registry = GetReaderRegistry<Base>();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second;
}

// The default object of a registered class, or null for an unknown name; nothing is read.
template <class Base>
std::unique_ptr<Base> CreateDefaultByName(std::u16string_view name)
{
    static_assert(!std::is_same_v<Base, DS_IOF_Item>, "the DS_IOF_Item family has no default objects");
    const auto* reader = FindReader<Base>(name);
    return reader ? reader->CreateDefault() : nullptr;
}
