#pragma once
// A magic prefix or suffix an item can roll: for every character statistic
// and every dynamic statistic a flat change and a factor, each a base value
// plus a per-level value times the level the modifier was rolled at.
// Built by the tuning reader from every MagicModifier entry, in database
// order, and owned by the game rules. The item keys of the entry (prefix
// flag, name word, requirements) are read by the items themselves.
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "rules/GameEnums.h"
#include "rules/StatNames.h"

class MagicModifier : public SimpleData {
  public:
    // Statistics 0 .. 157; the two names after them are not modifiable.
    static constexpr int statCount = StatNum;
    static constexpr int dynamicStatCount = DynamicCharacterStatCount;

    MagicModifier();

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // Each takes the statistic index and the modifier's level; an index
    // outside the table gives 0. Only the flat change is rounded (down).
    int getStatChange(int stat, int level) const;
    float getStatMult(int stat, int level) const;
    float getDynamicStatChange(int stat, int level) const;
    float getDynamicStatMult(int stat, int level) const;

    Array<float> statChangeBase;            // "StatChange" + stat + "Base"
    Array<float> statChangePerLevel;        // "StatChange" + stat + "PerLevel"
    Array<float> statMultBase;              // "StatMult" + stat + "Base"
    Array<float> statMultPerLevel;          // "StatMult" + stat + "PerLevel"
    Array<float> dynamicStatChangeBase;     // "DynamicStatChange" + stat + "Base"
    Array<float> dynamicStatChangePerLevel; // "DynamicStatChange" + stat + "PerLevel"
    Array<float> dynamicStatMultBase;       // "DynamicStatMult" + stat + "Base"
    Array<float> dynamicStatMultPerLevel;   // "DynamicStatMult" + stat + "PerLevel"
};
