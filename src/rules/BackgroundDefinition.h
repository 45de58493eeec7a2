#pragma once
// A space background a level can be drawn over.
// Built by the tuning reader from every Background entry, in database order, and
// owned by the game rules. The keys it reads belong to its own subsystem;
// until that lands it keeps only its entry.
#include "core/SimpleData.h"

class BackgroundDefinition : public SimpleData {
  public:
    BackgroundDefinition() = default;
};
