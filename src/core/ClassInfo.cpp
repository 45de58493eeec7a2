/*
 * Keeps the run-time records of listener classes and finds event handlers through them. A record
 * is linked to its base when it is registered, and a handler lookup climbs those links. The global
 * registry owns the records, while a separate list of slot addresses lets its destruction null the
 * static pointers that classes hold. The registry must exist before a class registers, and a base
 * must be registered before the classes derived from it.
 */
#include "core/ClassInfo.h"

#include <algorithm>
#include <vector>

#include "core/EventSystem.h"
#include "core/LogSystem.h"

namespace {

std::vector<ClassInfo**>& registeredSlots()
{
    // Built on first use, so a slot can be added even during static initialisation.
    static std::vector<ClassInfo**> slots;
    return slots;
}

} // namespace

void clearWithRegistry(ClassInfo** slot)
{
    std::vector<ClassInfo**>& slots = registeredSlots();
    // Slots outlive the registry, so a class that registers again with a new one hands in the same
    // address.
    if (slot && std::find(slots.begin(), slots.end(), slot) == slots.end())
        slots.push_back(slot);
}

ClassInfo::ClassInfo(const String& name, ClassInfo* base, Pass pass1, Pass pass2)
    : pass1(std::move(pass1)), pass2(std::move(pass2)), name(name), base(base)
{
}

bool ClassInfo::addEventHandler(Event* type, const EventHandler<Listener>& handler)
{
    if (type == nullptr)
        return false;
    return handlers.emplace(type->getId(), handler).second;
}

const EventHandler<Listener>* ClassInfo::findEventHandler(Event* event) const
{
    if (event == nullptr)
        return nullptr;
    // The nearest class wins: a handler here hides one for the same id in a base.
    for (const ClassInfo* info = this; info != nullptr; info = info->base) {
        auto found = info->handlers.find(event->getId());
        if (found != info->handlers.end())
            return &found->second;
    }
    return nullptr;
}

void createClassRegistry()
{
    if (gClassRegistry == nullptr)
        gClassRegistry = new Array<ClassInfo*>();
}

void destroyClassRegistry()
{
    Array<ClassInfo*>* registry = gClassRegistry;
    // Cleared before the deletions, so lookups made meanwhile find no registry.
    gClassRegistry = nullptr;
    if (registry == nullptr)
        return;
    registry->deleteMembers();
    delete registry;
    // The classes' statics would point at deleted records.
    Listener::classInfo = nullptr;
    for (ClassInfo** slot : registeredSlots())
        *slot = nullptr;
}

ClassInfo* findClassInfo(const String& name)
{
    if (gClassRegistry == nullptr)
        return nullptr;
    for (ClassInfo* info : *gClassRegistry)
        if (info->getName() == name)
            return info;
    return nullptr;
}

ClassInfo* registerClassInfo(const String& name, const String& baseName, ClassInfo::Pass pass1,
                             ClassInfo::Pass pass2)
{
    if (gClassRegistry == nullptr) {
        logError(formatString("Class %s registered before the class registry exists\n", name.c_str()));
        return nullptr;
    }
    if (ClassInfo* existing = findClassInfo(name))
        return existing;
    // The link is made only here; a base registered later is not attached.
    ClassInfo* base = baseName.empty() ? nullptr : findClassInfo(baseName);
    ClassInfo* info = new ClassInfo(name, base, std::move(pass1), std::move(pass2));
    gClassRegistry->push_back(info);
    return info;
}

void runClassInfoPasses()
{
    if (gClassRegistry == nullptr)
        return;
    // Index loops: a pass may register further classes.
    for (size_t i = 0; i < gClassRegistry->size(); ++i)
        if ((*gClassRegistry)[i]->pass1)
            (*gClassRegistry)[i]->pass1();
    for (size_t i = 0; i < gClassRegistry->size(); ++i)
        if ((*gClassRegistry)[i]->pass2)
            (*gClassRegistry)[i]->pass2();
}
