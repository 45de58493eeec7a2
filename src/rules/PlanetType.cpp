#include "rules/PlanetType.h"

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "rules/GameRules.h"

namespace {

float production(float population, float perPop, float base, int level, float multPerLevel)
{
    float value = population * perPop + base;
    if (level >= 2 && gGameRules)
        value *= gGameRules->convertBonusToMult(static_cast<float>(level - 1) * multPerLevel, false);
    return value;
}

} // namespace

void PlanetType::processDatabaseEntry(DatabaseEntry* entry)
{
    auto number = [entry](const char* key) { return entry ? entry->getFloat(key, 0.0f) : 0.0f; };
    name = entry ? entry->getString("Name") : String();
    maxPopulationMult = number("MaxPopulationMult");
    baseFoodProduced = number("BaseFoodProduced");
    foodProducedPerPop = number("FoodProducedPerPop");
    baseMineralsProduced = number("BaseMineralsProduced");
    mineralsProducedPerPop = number("MineralsProducedPerPop");
    mineralsMultPerLevel = number("MineralsMultPerLevel");
    baseTechnologyProduced = number("BaseTechnologyProduced");
    technologyProducedPerPop = number("TechnologyProducedPerPop");
    technologyMultPerLevel = number("TechnologyMultPerLevel");
    baseMoneyProduced = number("BaseMoneyProduced");
    moneyProducedPerPop = number("MoneyProducedPerPop");
    moneyMultPerLevel = number("MoneyMultPerLevel");
    degradePlanetType = entry ? entry->getString("DegradePlanetType") : String();
    minLevel = entry ? entry->getInt("MinLevel", 0) : 0;
    degradeType = nullptr;
}

float PlanetType::getMaxPopulation(int size, float bonus) const
{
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

void PlanetType::linkDegradeTypes(const Array<PlanetType*>& types)
{
    for (PlanetType* type : types)
        if (type)
            type->degradeType =
                type->degradePlanetType.empty() ? nullptr : GameRules::findByName(types, type->degradePlanetType);

    // Walk each chain; a type met twice on one walk closes a loop, and the
    // link that leads back to it is dropped.
    Array<PlanetType*> walked;
    for (PlanetType* start : types) {
        walked.clear();
        for (PlanetType* type = start; type; type = type->degradeType) {
            walked.push_back(type);
            PlanetType* next = type->degradeType;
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
    if (name.empty())
        return nullptr;
    return findByName(planetTypes, name);
}
