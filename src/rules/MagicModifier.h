#pragma once
// A magic prefix or suffix an item can roll.
// Built by the tuning reader from every MagicModifier entry, in database order, and
// owned by the game rules. The keys it reads belong to its own subsystem;
// until that lands it keeps only its entry.
#include "core/SimpleData.h"

class MagicModifier : public SimpleData {
  public:
    MagicModifier() = default;
};
