#pragma once
// Something a town NPC can spend its day doing.
// Built by the tuning reader from every Activity entry, in database order, and
// owned by the game rules. The keys it reads belong to its own subsystem;
// until that lands it keeps only its entry.
#include "core/SimpleData.h"

class Activity : public SimpleData {
  public:
    Activity() = default;
};
