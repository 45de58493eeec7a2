#pragma once
// A misdeed a town NPC can commit and be judged for: its text and what it
// costs the criminal when caught. Built by the tuning reader from every
// Crime entry, in database order, and owned by the game rules; activities
// name the crime they commit by entry name.
#include "core/SimpleData.h"
#include "core/String.h"

class Crime : public SimpleData {
  public:
    Crime() = default;

    void processDatabaseEntry(DatabaseEntry* entry) override;

    String text;                        // "Text"
    float victimReputationChange = 0.0f; // "VictimReputationChange"
    float townReputationChange = 0.0f;   // "TownReputationChange"
    float caughtHappinessChange = 0.0f;  // "CaughtHappinessChange"
    float fineMult = 0.0f;               // "FineMult": the fine in average money drops
};
