/*
 * Turns PlanetType database entries into objects that work out how many people a planet holds and
 * what it yields, and links them into degrade chains. Loading has two stages: processDatabaseEntry
 * fills one type and leaves its link null, then linkDegradeTypes, run once all types are read,
 * turns names into pointers and cuts loops. Minerals, technology and money share one helper that
 * scales by level through gGameRules, while food takes a bonus and ignores level.
 */
#include "rules/PlanetType.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "rules/GameRules.h"

namespace {

float production(float population, float perPop, float base, int level, float multPerLevel)
{
    float value = population * perPop + base;
    // Levels below 2, or a call without game rules, return the plain sum. With population 10, 0.5
    // per head and base 2 that is 7; at level 3 with 0.1 per level, the 7 is multiplied by the
    // factor for a bonus of 0.2.
    if (level >= 2 && gGameRules)
        value *= gGameRules->convertBonusToMult(static_cast<float>(level - 1) * multPerLevel, false);
    return value;
}

const EntryField<PlanetType> planetTypeFields[] = {
    field::text("Name", &PlanetType::name),
    field::real("MaxPopulationMult", &PlanetType::maxPopulationMult),
    field::real("BaseFoodProduced", &PlanetType::baseFoodProduced),
    field::real("FoodProducedPerPop", &PlanetType::foodProducedPerPop),
    field::real("BaseMineralsProduced", &PlanetType::baseMineralsProduced),
    field::real("MineralsProducedPerPop", &PlanetType::mineralsProducedPerPop),
    field::real("MineralsMultPerLevel", &PlanetType::mineralsMultPerLevel),
    field::real("BaseTechnologyProduced", &PlanetType::baseTechnologyProduced),
    field::real("TechnologyProducedPerPop", &PlanetType::technologyProducedPerPop),
    field::real("TechnologyMultPerLevel", &PlanetType::technologyMultPerLevel),
    field::real("BaseMoneyProduced", &PlanetType::baseMoneyProduced),
    field::real("MoneyProducedPerPop", &PlanetType::moneyProducedPerPop),
    field::real("MoneyMultPerLevel", &PlanetType::moneyMultPerLevel),
    field::text("DegradePlanetType", &PlanetType::degradePlanetType),
    field::integer("MinLevel", &PlanetType::minLevel),
};

} // namespace

void PlanetType::processDatabaseEntry(DatabaseEntry* entry)
{
    readEntryFields(entry, *this, planetTypeFields);
    // The named type may not be read yet, so only the name is kept here; clearing the pointer also
    // stops a second read from keeping an old link.
    degradeType = nullptr;
}

float PlanetType::getMaxPopulation(int size, float bonus) const
{
    // The bonus adds to the multiplier: size 4, bonus 0.5 and multiplier 2 give 10.
    return static_cast<float>(size) * (bonus + maxPopulationMult);
}

float PlanetType::getFoodProduction(float population, float bonus) const
{
    return (bonus + foodProducedPerPop) * population + baseFoodProduced;
}

float PlanetType::getMineralsProduction(float population, int level) const
{
    return production(population, mineralsProducedPerPop, baseMineralsProduced, level, mineralsMultPerLevel);
}

float PlanetType::getTechnologyProduction(float population, int level) const
{
    return production(population, technologyProducedPerPop, baseTechnologyProduced, level,
                      technologyMultPerLevel);
}

float PlanetType::getMoneyProduction(float population, int level) const
{
    return production(population, moneyProducedPerPop, baseMoneyProduced, level, moneyMultPerLevel);
}

String PlanetType::getSizeTypeName(int size) const
{
    String sizeName = size > 0 ? formatString("$$PlanetSizeName%d$$", size) : String();
    return LocalizationSystem::makeKey("PlanetSizeTypeName", "%s %s", sizeName.c_str(), name.c_str());
}

String PlanetType::getPlanetText(const PlanetType* planetType, int value)
{
    return planetType ? planetType->getSizeTypeName(value) : String();
}

void PlanetType::linkDegradeTypes(const Array<PlanetType*>& types)
{
    // Every link is set before any chain is walked, because a walk follows links of types later in
    // the list.
    for (PlanetType* type : types)
        if (type)
            type->degradeType =
                type->degradePlanetType.empty() ? nullptr : GameRules::findByName(types, type->degradePlanetType);

    // Walk each chain; a type met twice on one walk closes a loop, and the
    // link that leads back to it is dropped.
    Array<PlanetType*> walked;
    for (PlanetType* start : types) {
        // Cleared for each start, so two types degrading into the same third one are not taken for
        // a loop.
        walked.clear();
        for (PlanetType* type = start; type; type = type->degradeType) {
            walked.push_back(type);
            PlanetType* next = type->degradeType;
            // For A to B to C to A, the walk from A stops at C and clears C's link. Later walks
            // find the chain open, so the loop is logged once.
            if (next && walked.find(next) != -1) {
                logWarning(formatString("Planet type %s degrades back into %s; that degrade link is dropped\n",
                                        type->getName().c_str(), next->getName().c_str()));
                type->degradeType = nullptr;
                break;
            }
        }
    }
}

PlanetType* GameRules::findPlanetType(const String& name) const
{
    return planetTypes.findByName(name);
}
