#pragma once
// Registration of the classes a project can hold, each under the name it stores, in its
// family's registry. RegisterAllReaders runs the whole table once at start-up, before the
// first project is read.
#include <string_view>

#include "framework/archive/class_factory.h"

namespace registration_detail {
// One flag per class, shared by every registration of it: the first one wins.
template <class T>
bool& RegisteredFlag()
{
    static bool registered = false;
    return registered;
}

template <class T, class Base>
struct DefaultReader {
    using type = IOF_Virtual_ReaderT_II<T, Base>;
};
template <class T>
struct DefaultReader<T, DS_IOF_Item> {
    using type = IOF_Virtual_ReaderT<T>;
};
}  // namespace registration_detail

// Puts T's reader into Base's registry under `name` (and `secondName` when given), unless T
// is already registered. True when this call registered T.
template <class T, class Base = DS_IOF_Item, class Reader = typename registration_detail::DefaultReader<T, Base>::type>
bool RegisterReader(std::u16string_view name, std::u16string_view secondName = {})
{
    static_assert(std::is_same_v<typename Reader::Class, T> && std::is_same_v<typename Reader::Family, Base>);
    bool& registered = registration_detail::RegisteredFlag<T>();
    if (registered) return false;
    static const Reader reader;
    auto& registry = GetReaderRegistry<Base>();
    registry.insert_or_assign(zqi_string(name), &reader);
    if (!secondName.empty()) registry.insert_or_assign(zqi_string(secondName), &reader);
    registered = true;
    return true;
}

// The registration table of every class a project can hold.
void RegisterAllReaders();
