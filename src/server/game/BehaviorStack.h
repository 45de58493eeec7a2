#pragma once
// An ordered list of prototype behaviours that actors clone.
//
// Stand-in until the behaviour framework: a stack reads the behaviour names
// its entry lists; behaviour objects come with that issue, so cloneInto
// adds nothing yet. That issue replaces it.
#include "core/Containers.h"
#include "core/String.h"

class BehaviorBase;
class Sentient;

class BehaviorStack {
  public:
    virtual ~BehaviorStack() = default;

    // The "Behavior" values of the BehaviorStack entry of that name, in
    // order; the stack stays empty when there is no such entry.
    void load(const String& name);
    // Appends a clone of every prototype with its owner set.
    void cloneInto(Sentient* owner, Array<BehaviorBase*>& list) const;

    String name;
    Array<String> behaviorNames;
};
