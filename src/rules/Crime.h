#pragma once
// A misdeed a town NPC can commit and be judged for.
// Built by the tuning reader from every Crime entry, in database order, and
// owned by the game rules. The keys it reads belong to its own subsystem;
// until that lands it keeps only its entry.
#include "core/SimpleData.h"

class Crime : public SimpleData {
  public:
    Crime() = default;
};
