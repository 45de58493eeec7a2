#pragma once
// A kind of planet: its display name, how many people a planet of a size
// holds, what its population produces (food, minerals, technology, money),
// the type it degrades into and the level a covenant needs to use it. Built
// by the tuning reader from every PlanetType entry, in database order, and
// owned by the game rules, which link the degrade types once all are read.
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/String.h"

class PlanetType : public SimpleData {
  public:
    PlanetType() = default;

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // size x (bonus + maxPopulationMult).
    float getMaxPopulation(int size, float bonus) const;
    // (bonus + foodProducedPerPop) x population + baseFoodProduced.
    float getFoodProduction(float population, float bonus) const;
    // population x per-pop value + base value; from level 2 on times the
    // bonus factor of (level - 1) x the per-level value.
    float getMineralsProduction(float population, int level) const;
    float getTechnologyProduction(float population, int level) const;
    float getMoneyProduction(float population, int level) const;
    // The translatable "<size name> <type name>" text; no size name for a
    // size of 0 or less.
    String getSizeTypeName(int size) const;
    // The planet type's line for a planet of that size: its size and type
    // name; empty without a type.
    static String getPlanetText(const PlanetType* planetType, int value);

    // Points each type's degradeType at the type its "DegradePlanetType"
    // names (null when empty or unmatched). A chain that loops back is cut
    // where it closes, with a log line, so walking degrade types always ends.
    static void linkDegradeTypes(const Array<PlanetType*>& types);

    String name;                        // "Name": display name
    float maxPopulationMult = 0.0f;     // "MaxPopulationMult"
    float baseFoodProduced = 0.0f;      // "BaseFoodProduced"
    float foodProducedPerPop = 0.0f;    // "FoodProducedPerPop"
    float baseMineralsProduced = 0.0f;  // "BaseMineralsProduced"
    float mineralsProducedPerPop = 0.0f; // "MineralsProducedPerPop"
    float mineralsMultPerLevel = 0.0f;  // "MineralsMultPerLevel"
    float baseTechnologyProduced = 0.0f; // "BaseTechnologyProduced"
    float technologyProducedPerPop = 0.0f; // "TechnologyProducedPerPop"
    float technologyMultPerLevel = 0.0f; // "TechnologyMultPerLevel"
    float baseMoneyProduced = 0.0f;     // "BaseMoneyProduced"
    float moneyProducedPerPop = 0.0f;   // "MoneyProducedPerPop"
    float moneyMultPerLevel = 0.0f;     // "MoneyMultPerLevel"
    String degradePlanetType;           // "DegradePlanetType": entry name
    int minLevel = 0;                   // "MinLevel"

    // Linked after loading; null when it degrades into nothing.
    PlanetType* degradeType = nullptr;
};
