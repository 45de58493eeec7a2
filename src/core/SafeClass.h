#pragma once
// SafeClass: a SimpleData that safe pointers may aim at. It keeps the list of
// safe pointers aimed at it and nulls them all when it is destroyed.
#include "core/Containers.h"
#include "core/SafePtr.h"
#include "core/SimpleData.h"

class SafeClass : public SimpleData {
  public:
    SafeClass() = default;
    // A copy is a different object: pointers aimed at the original stay with
    // the original, so the copy starts with an empty list.
    SafeClass(const SafeClass& other) : SimpleData(other) {}
    SafeClass& operator=(const SafeClass& other)
    {
        SimpleData::operator=(other);
        return *this;
    }
    ~SafeClass() override;

    // How many safe pointers aim at this object.
    int getNumSafePtrs() const { return static_cast<int>(safePtrs.size()); }

  private:
    friend class SafePtrBase;
    LinkedList<SafePtrBase*> safePtrs;
};
