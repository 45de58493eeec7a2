/*
 * Keeps a safe pointer's target and that target's list in step.
 */
#include "core/SafeClass.h"

void SafePtrBase::setSafePtr(SafeClass* pointer)
{
    if (target != nullptr)
        target->safePtrs.remove(this);
    target = pointer;
    if (pointer != nullptr)
        pointer->safePtrs.push_back(this);
}

SafeClass::~SafeClass()
{
    // Clears target directly, as setSafePtr would change the list during the loop.
    for (SafePtrBase* pointer : safePtrs)
        pointer->target = nullptr;
    safePtrs.clear();
}
