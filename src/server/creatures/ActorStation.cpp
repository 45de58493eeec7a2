// Space stations: a starbase a covenant orders is built in stages, one model
// per stage, and grows its health as it goes.
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "shared/World.h"

namespace {

// A maximum of 0 gives 0 instead of a division by zero.
float fractionOf(int value, int maximum)
{
    return maximum > 0 ? static_cast<float>(value) / static_cast<float>(maximum) : 0.0f;
}

} // namespace

// A negative buildStage marks a finished station. An actor whose type has no building models also
// counts as complete, so getBuildFraction() can rely on a type and a non-empty model list after
// this test.
bool Actor::hasBeenCompleted() const
{
    return buildStage < 0 || !monsterType || monsterType->buildingModelName.empty();
}

// Anything but a starbase with building models is left untouched.
void Actor::startBuilding()
{
    if (!isStarbase() || !monsterType || monsterType->buildingModelName.empty())
        return;
    setModel(monsterType->buildingModelName.front());
    buildStage = 0;
    buildTime = 0.0f;
}

// The finished model counts as one more stage, so the fraction reaches 1 only on completion: three
// building models give 0.25, 0.5 and 0.75.
float Actor::getBuildFraction() const
{
    if (hasBeenCompleted())
        return 1.0f;
    const int stages = static_cast<int>(monsterType->buildingModelName.size());
    return static_cast<float>(buildStage + 1) / static_cast<float>(stages + 1);
}

void Actor::chooseModel()
{
    if (!monsterType)
        return;
    if (!monsterType->randomModelName.empty())
        setModel(monsterType
                     ->randomModelName[randomInt(static_cast<int>(monsterType->randomModelName.size()), 0)]);
    else if (!monsterType->modelName.empty())
        setModel(monsterType->modelName);
    else if (archetype && !archetype->modelName.empty())
        setModel(archetype->modelName);
}

// Moves on by at most one stage a call.
void Actor::updateConstruction(float dt)
{
    if (buildStage < 0 || !monsterType)
        return;
    buildTime += dt;
    if (buildTime < monsterType->stageBuildTime)
        return;
    // Both shares are taken before the recalculation below changes the maxima. A station at 50 of
    // 200 health has a share of 0.25 and continues at 100 if the new maximum is 400.
    const float healthShare = fractionOf(getHealth(), getMaxHealth());
    const float platingShare = fractionOf(getStat(StatArmorPlating), getStat(StatMaxArmorPlating));
    // Time beyond the stage's length is dropped, not carried over.
    buildTime = 0.0f;
    ++buildStage;

    const int stages = static_cast<int>(monsterType->buildingModelName.size());
    if (buildStage < stages) {
        setModel(monsterType->buildingModelName[buildStage]);
    } else {
        // The stage is marked finished before the covenant hears of it, so hasBeenCompleted() is
        // already true inside onStarbaseBuilt().
        buildStage = -1;
        chooseModel();
        Covenant* covenant = getCovenant();
        Sentient* leader = getLeader();
        DatabaseEntry* entry = getDatabaseEntry();
        if (isStarbase() && entry && covenant && leader && gEntityWorld) {
            const String levelName = gWorld ? gWorld->getLevelName(leader->getPosition().level) : String();
            gEntityWorld->broadcastRelationMessage(
                covenant, nullptr, nullptr,
                LocalizationSystem::makeKey("XInYBuiltZStation", "%s %s %s",
                                            gEntityWorld->getEntityDisplayName(leader).c_str(), levelName.c_str(),
                                            entry->getString("Name").c_str()),
                CovenantTreatyNone, 0);
            gEntityWorld->onStarbaseBuilt(this);
        }
    }
    // The new stage's maximum; the station keeps its share of it.
    recalculateStats(false);
    // Adding 0.5 before the floor rounds to the nearest whole number.
    health = static_cast<int>(std::floor(0.5f + static_cast<float>(getMaxHealth()) * healthShare));
    setStat(StatArmorPlating, static_cast<int>(std::floor(
                                  0.5f + static_cast<float>(getStat(StatMaxArmorPlating)) * platingShare)));
}
