#pragma once
// An input system that never receives an event: no key or button is ever
// down and nothing is typed. Lines and bindings still register, so the
// systems above it start as usual.
#include "platform/InputSystem.h"

class NullInputSystem : public InputSystem {
  public:
    bool platformInit(void*) override { return true; }
};
