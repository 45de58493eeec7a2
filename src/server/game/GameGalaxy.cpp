// A covenant's set-up in the world it joins: its definition, its level and
// home, and its first relations with the covenants already there.
#include <algorithm>

#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "shared/World.h"

namespace {

// Matches by address, so an equal copy of a definition is not found and gives -1, as do a null
// definition and absent rules.
int definitionIndexOf(const CovenantDefinition* definition)
{
    if (!definition || !gGameRules)
        return -1;
    for (int i = 0; i < gGameRules->getNumCovenantDefinitions(); ++i)
        if (gGameRules->getCovenantDefinition(i) == definition)
            return i;
    return -1;
}

} // namespace

// ---- A covenant's set-up: a computer-run covenant sets itself up in the
// world; any other keeps the least form (level, home planet, record) ----

void Game::setCovenantDefinition(Covenant& covenant, const CovenantDefinition* definition)
{
    covenant.definition = definition;
    covenant.definitionIndex = definition ? definition->index : -1;
    // Clearing the definition resets the index to -1 but leaves the covenant its old name.
    if (definition)
        covenant.name = definition->name;
}

void Game::setUpCovenant(Covenant& covenant, int level, const Position& position, bool homeStart)
{
    if (auto* computerRun = dynamic_cast<ActorCovenant*>(&covenant)) {
        // The flag is passed inverted. The clamp keeps the difficulty a valid index: with a count
        // of 5, a setting of 7 becomes 4.
        computerRun->setupInWorld(level, std::clamp(covenantDifficulty, 0, CovenantDifficultyLevelCount - 1), position,
                                  !homeStart, false);
        return;
    }
    covenant.level = std::max(level, 1);
    // Without a world only a negative level is caught. A covenant destroyed here gets neither
    // planet nor record.
    if (position.level < 0 || (gWorld && position.level >= gWorld->getNumLevels())) {
        covenant.destroy(nullptr);
        return;
    }
    // When no planet is at the position, set-up goes on without a home.
    if (homeStart)
        if (Actor* planet = getPlanetAt(position))
            colonizePlanet(planet, &covenant, true);
    // Comes last, so the level and home planet are already set when the galaxy is told.
    if (persistentGalaxy)
        persistentGalaxy->onCovenantSetUp(&covenant, false);
}

void Game::giveFirstRelations(Covenant& covenant, bool bothWays)
{
    const int ownIndex = definitionIndexOf(covenant.definition);
    for (Covenant* other : covenants) {
        if (!other || other == &covenant)
            continue;
        const int otherIndex = definitionIndexOf(other->definition);
        // A covenant without a definition starts at 50 toward everyone.
        covenant.setRelation(other->covenantIndex, covenant.definition
                                                       ? covenant.definition->getStartingRelation(otherIndex)
                                                       : 50.0f);
        // Destroyed covenants and those not computer-run keep their own view of the newcomer,
        // though its relation toward them is set above.
        if (bothWays && !other->destroyed && other->isComputerRun())
            other->setRelation(covenant.covenantIndex,
                               other->definition ? other->definition->getStartingRelation(ownIndex) : 50.0f);
    }
}
