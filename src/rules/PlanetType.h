#pragma once
// A kind of planet (resources, looks, what may live there).
// Built by the tuning reader from every PlanetType entry, in database order, and
// owned by the game rules. The keys it reads belong to its own subsystem;
// until that lands it keeps only its entry.
#include "core/SimpleData.h"

class PlanetType : public SimpleData {
  public:
    PlanetType() = default;
};
