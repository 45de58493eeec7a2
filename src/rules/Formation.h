#pragma once
// A fleet formation: where each escort flies around its leader.
// Built by the tuning reader from every Formation entry, in database order, and
// owned by the game rules. The keys it reads belong to its own subsystem;
// until that lands it keeps only its entry.
#include "core/SimpleData.h"

class Formation : public SimpleData {
  public:
    Formation() = default;
};
