#pragma once
// What the behaviour tests share: behaviours the test owns, and clones of
// behaviours set up from data.
#include <gtest/gtest.h>

#include <memory>

#include "assets/Database.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorBase.h"

namespace behaviortests {

// A new behaviour in slot, owned by the test, run by actor.
template <class T> T& own(std::unique_ptr<T>& slot, Actor* actor)
{
    slot = std::make_unique<T>();
    slot->setOwner(actor);
    return *slot;
}

// A prototype reads its data entry; a clone of it must carry every setting.
template <class T> std::unique_ptr<T> cloneFromData(const char* dataName)
{
    T prototype;
    prototype.processBehaviorData(gDatabase->findEntry(dataName));
    std::unique_ptr<BehaviorBase> clone(cloneBehavior(&prototype));
    EXPECT_EQ(clone->getType(), prototype.getType());
    return std::unique_ptr<T>(dynamic_cast<T*>(clone.release()));
}

} // namespace behaviortests
