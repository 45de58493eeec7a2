#pragma once
// The registration every entity class shares: its class record under its
// base's (see registerClassRecord) and, for a kind the network sends, its
// baseline: a default-made object's full snapshot and update data, which
// every joining client receives as that object type's starting point.
#include "core/ClassInfo.h"
#include "core/PackedData.h"

// The baseline writer of one network object type; the world object keeps
// the writers and records them when it is made. A second writer of a type
// replaces the first.
using EntityBaselineWriter = void (*)(PackedData& data);
void registerEntityBaseline(int networkObjectType, EntityBaselineWriter writer);

// Once per registry: T's record named name under Base's, with its events
// when it passes its two event functions.
template <class T, class Base>
ClassInfo* registerEntityClass(const char* name, void (*eventTypes)() = nullptr, void (*handlers)() = nullptr)
{
    return registerClassRecord<T, Base>(name, eventTypes, handlers);
}

// The same for a kind the network sends, with its baseline writer.
template <class T, class Base> ClassInfo* registerEntityClass(const char* name, int networkObjectType)
{
    const bool registered = T::classInfo != nullptr;
    ClassInfo* info = registerClassRecord<T, Base>(name);
    if (!registered && info)
        registerEntityBaseline(networkObjectType, [](PackedData& data) {
            T object;
            object.writeSnapshot(data, true, nullptr);
            object.writeUpdateData(data, nullptr);
        });
    return info;
}
