// The world's covenants as a whole: counting and ranking them, weighted
// picks, the definitions new covenants take, adding one, the win and loss
// tests that read their treaties, and the notices every covenant hears.
// Missing covenants, bad indices and empty lists answer null, -1, 0 or
// false without a word.
#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Player.h"
#include "server/entities/Projectile.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "shared/World.h"

namespace {

// A null slot fails the test just as a destroyed covenant does, so the loops in this file can pass
// list entries straight in and dereference whatever passes.
bool isSurviving(const Covenant* covenant)
{
    return covenant && !covenant->destroyed;
}

// The persistent galaxy's unrest weight of a covenant: without a galaxy, or
// without a record there, a covenant weighs nothing.
float getPersistentUnrestWeight(PersistentGalaxy* galaxy, const Covenant& covenant)
{
    return galaxy ? galaxy->getUnrestWeight(&covenant) : 0.0f;
}

// Jump closeness from position to the covenant's home planet. A covenant
// without a home planet is never drawn by closeness.
float getClosenessWeight(const Covenant& covenant, const Position& position)
{
    const Entity* home = covenant.getHomePlanet();
    if (!home || !gWorld)
        return 0.0f;
    const int jumps = gWorld->getJumpDistance(position.level, home->getPosition().level);
    // The weight falls with distance but stays above zero: the same level weighs 2000, one jump
    // 1000, four jumps 250. Taking distances of zero or less first also keeps the division from
    // meeting a zero.
    return jumps <= 0 ? 2000.0f : 1000.0f / static_cast<float>(jumps);
}

// The point wins' size value: the world size's "SectionMinLevelsMult".
float getWorldSizePointsFactor()
{
    return gWorld ? gWorld->getSectionMinLevelsMult() : 0.0f;
}

} // namespace

// ---- Counting and ranking ----

int Game::countSurvivingCovenants(bool includePlayerControlled) const
{
    int count = 0;
    for (const Covenant* covenant : covenants)
        if (isSurviving(covenant) && (includePlayerControlled || !covenant->playerControlled))
            ++count;
    return count;
}

Covenant* Game::getLastCovenant(bool includePlayerCovenants) const
{
    // Anything but exactly one survivor answers null, so two remaining covenants and none look the
    // same to the caller.
    if (countSurvivingCovenants(includePlayerCovenants) != 1)
        return nullptr;
    for (Covenant* covenant : covenants)
        if (isSurviving(covenant) && (includePlayerCovenants || !isPlayerCovenant(covenant)))
            return covenant;
    // The count skips covenants by their playerControlled flag while the search asks
    // isPlayerCovenant; should the two disagree about the one survivor, the search ends here with
    // null.
    return nullptr;
}

// Only covenants that pass the filter enter the divisor. Powers of 30 and 50 next to a destroyed
// covenant average 40, and an empty selection gives 0 instead of dividing by zero.
float Game::getAverageCovenantPower(bool includePlayerCovenants) const
{
    float total = 0.0f;
    int counted = 0;
    for (const Covenant* covenant : covenants) {
        if (!isSurviving(covenant) || (!includePlayerCovenants && isPlayerCovenant(covenant)))
            continue;
        total += covenant->getTotalPower();
        ++counted;
    }
    return counted == 0 ? 0.0f : total / static_cast<float>(counted);
}

Covenant* Game::getWeakestCovenant(bool includePlayerCovenants) const
{
    Covenant* weakest = nullptr;
    for (Covenant* covenant : covenants) {
        if (!isSurviving(covenant) || (!includePlayerCovenants && isPlayerCovenant(covenant)))
            continue;
        // The strict comparison keeps the earlier covenant of the list when powers tie, so the
        // answer stays the same from call to call while the powers do. The first covenant that
        // qualifies is taken whatever its power.
        if (!weakest || covenant->getTotalPower() < weakest->getTotalPower())
            weakest = covenant;
    }
    return weakest;
}

Covenant* Game::getStrongestCovenant(bool includePlayerCovenants) const
{
    Covenant* strongest = nullptr;
    for (Covenant* covenant : covenants) {
        if (!isSurviving(covenant) || (!includePlayerCovenants && isPlayerCovenant(covenant)))
            continue;
        if (!strongest || covenant->getTotalPower() > strongest->getTotalPower())
            strongest = covenant;
    }
    return strongest;
}

// ---- Choosing ----

Covenant* Game::getRandomCovenant(bool includePlayerControlled, Covenant* reference, bool weightByPower,
                                  bool requireMet, bool excludeWar, bool weightByCloseness,
                                  const Position& position, bool weightBySharedWarTarget, bool weightByWeakness,
                                  bool weightByBadRelation, bool weightByPersistentUnrest)
{
    // The weakness weight is measured against this total, so it is fetched once before the loop.
    // weightByPower has to be cleared as well: its branch is tested before weightByWeakness below,
    // and a caller setting both would otherwise get the strong favoured.
    float computerPower = 0.0f;
    if (weightByWeakness) {
        computerPower = getTotalComputerCovenantPower();
        weightByPower = false;
    }

    Array<Covenant*> candidates;
    Array<float> weights;
    float totalWeight = 0.0f;
    for (Covenant* covenant : covenants) {
        // The reference never draws itself. A null reference excludes nobody here, as empty slots
        // have already failed the survival test.
        if (!isSurviving(covenant) || covenant == reference)
            continue;
        if (covenant->playerControlled && !includePlayerControlled)
            continue;
        // requireMet and excludeWar are judged from the reference's own treaties; without a
        // reference both flags have no effect.
        if (reference) {
            const int treaty = reference->getTreaty(covenant);
            if (requireMet && treaty == CovenantTreatyUnknown)
                continue;
            if (excludeWar && (treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid))
                continue;
        }

        // One base weight applies, in the order of this chain, and 1 stands when no branch does,
        // giving equal chances. With a computer power of 100, covenants of power 70 and 30 weigh
        // 30 and 70 by weakness. By bad relation, a standing of 80 weighs 20 and one of -50 weighs
        // 150.
        float weight = 1.0f;
        if (weightByPersistentUnrest)
            weight = getPersistentUnrestWeight(persistentGalaxy, *covenant) *
                     (weightByPower ? covenant->getTotalPower() : 1.0f);
        else if (weightByCloseness)
            weight = getClosenessWeight(*covenant, position);
        else if (weightByPower)
            weight = covenant->getTotalPower();
        else if (weightByWeakness)
            weight = computerPower - covenant->getTotalPower();
        else if (weightByBadRelation && reference)
            weight = 100.0f - reference->getRelation(covenant->covenantIndex);
        // This multiplies whichever base weight was chosen, so it combines with the other modes; a
        // base weight of zero stays zero.
        if (weightBySharedWarTarget && reference && reference->sharesDesiredWarTarget(covenant))
            weight *= reference->getSharedDesiredWarCovenantWeightMult();

        // The two arrays run in parallel: weights[i] belongs to candidates[i], so both must grow
        // together, and totalWeight must match their sum for the draw below.
        candidates.push_back(covenant);
        weights.push_back(weight);
        totalWeight += weight;
    }
    if (candidates.empty())
        return nullptr;

    // The draw is a point on the line of summed weights, and the candidate whose stretch covers it
    // wins. With weights 1, 3 and 6 and a draw of 2.5, the running sum goes 1, then 4, and the
    // second candidate is returned.
    const float draw = randomFloat(totalWeight, 0);
    float running = 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        running += weights[i];
        // The comparison must stay strict: a candidate of weight zero does not raise the sum and
        // so cannot be picked, even first in the list with a draw of 0.
        if (running > draw)
            return candidates[i];
    }
    // Reached when the sum never passes the draw, as when every weight is zero. Callers must
    // therefore expect null even though candidates existed.
    return nullptr;
}

Entity* Game::pickRandomCovenantPlanet(bool includePlayerControlled, Covenant* reference, bool weightByPower,
                                       bool weightByCloseness, const Position& position)
{
    // The fixed false arguments leave out the met and war filters, so a planet may come from a
    // covenant the reference has never met or is fighting.
    Covenant* covenant = getRandomCovenant(includePlayerControlled, reference, weightByPower, false, false,
                                           weightByCloseness, position, false, false, false, false);
    return covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
}

// The name is resolved to a database entry once and covenants are then matched by entry address.
// Destroyed covenants are passed over, so a definition whose only covenant has fallen counts as
// not found.
Covenant* CovenantRegistry::findCovenantByDefinitionName(const String& name) const
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(name, String(), DbTypeCovenant) : nullptr;
    if (!entry || gDatabase->getEntryType(entry) != DbTypeCovenant)
        return nullptr;
    for (Covenant* covenant : list)
        if (isSurviving(covenant) && covenant->getDefinitionEntry() == entry)
            return covenant;
    return nullptr;
}

CovenantDefinition* Game::pickUnusedCovenantDefinition(bool allowRebels)
{
    if (!gGameRules)
        return nullptr;
    const int difficulty = gWorld ? gWorld->getDifficulty() : 0;
    Array<CovenantDefinition*> unused;
    for (int i = 0; i < gGameRules->getNumCovenantDefinitions(); ++i) {
        CovenantDefinition* definition = gGameRules->getCovenantDefinition(i);
        // Without a world the difficulty is 0, which leaves only definitions whose minimum is 0 or
        // lower. Rebel definitions need the caller's consent on top of the difficulty test.
        if (!definition || definition->minDifficultyLevel > difficulty || (definition->rebels && !allowRebels))
            continue;
        if (!findCovenantByDefinitionName(definition->getName()))
            unused.push_back(definition);
    }
    if (unused.empty())
        return nullptr;
    return unused[randomInt(static_cast<int>(unused.size()), 0)];
}

// A destroyed covenant the players never met is taken at once; one they have met is only
// remembered as a fallback. If slots 2 and 5 are destroyed and only 2 was met, the answer is 5; if
// both were met, it is 2. With none destroyed it is -1.
int Game::findReusableCovenantSlot() const
{
    const Covenant* players = getPlayerCovenant();
    int firstDestroyed = -1;
    for (int i = 0; i < getNumCovenants(); ++i) {
        const Covenant* covenant = covenants[i];
        if (!covenant || !covenant->destroyed)
            continue;
        if (!covenant->hasMet(players))
            return i;
        if (firstDestroyed == -1)
            firstDestroyed = i;
    }
    return firstDestroyed;
}

// ---- Adding ----

void Game::addCovenant(Covenant* covenant)
{
    covenants.add(covenant);
}

// ---- Win and loss tests ----

bool Game::isEconomicWin() const
{
    if (!gGameRules || !gGameRules->winConditionEconomicPoints || questBoard.isWinPreventedByQuest(GameEndEconomic))
        return false;
    const int minLevel = gWorld ? gWorld->getMinMonsterLevel() : 0;
    // Reaching the needed points exactly is enough. Unlike the fear and legend thresholds, this
    // one also depends on the world's minimum monster level.
    return victory.economicPoints >= gGameRules->getEconomicPointsNeeded(getWorldSizePointsFactor(), minLevel);
}

bool Game::isFearWin() const
{
    if (!gGameRules || !gGameRules->winConditionFearPoints || questBoard.isWinPreventedByQuest(GameEndFear))
        return false;
    return victory.fearPoints >= gGameRules->getFearPointsNeeded(getWorldSizePointsFactor());
}

bool Game::isLegendWin() const
{
    if (!gGameRules || !gGameRules->winConditionLegendPoints || questBoard.isWinPreventedByQuest(GameEndLegend))
        return false;
    return victory.legendPoints >= gGameRules->getLegendPointsNeeded(getWorldSizePointsFactor());
}

namespace {

// The treaty tests look at the computer-run survivors among the world's
// covenants the world founded.
template <class Test> bool allWorldActorCovenants(const Game& game, Test test)
{
    // The walk covers the first getWorldCovenantCount() indices, so it relies on world-founded
    // covenants standing at the front of the list.
    for (int i = 0; i < game.getCovenants().getWorldCovenantCount(); ++i) {
        const Covenant* covenant = game.getCovenants()[i];
        if (isSurviving(covenant) && covenant->isComputerRun() && !test(*covenant))
            return false;
    }
    // With no covenant to test the answer is true, which is why the callers check the number of
    // survivors first.
    return true;
}

// The covenant of that index with every other covenant of the list.
template <class Visit> void forEachPairWith(Game& game, int covenantIndex, Visit visit)
{
    Covenant* covenant = game.getCovenant(covenantIndex);
    if (!covenant)
        return;
    // Only null entries and the covenant itself are skipped. Destroyed covenants are visited too,
    // so the resets below reach them as well.
    for (int i = 0; i < game.getNumCovenants(); ++i)
        if (Covenant* other = game.getCovenant(i); other && other != covenant)
            visit(*covenant, *other);
}

} // namespace

bool Game::isAlliedWithWinnerWin() const
{
    if (!gGameRules || !gGameRules->winConditionAlliedWithWinningCovenant || countSurvivingCovenants(false) != 1 ||
        questBoard.isWinPreventedByQuest(GameEndMilitary))
        return false;
    const Covenant* players = getPlayerCovenant();
    return allWorldActorCovenants(
        *this, [&](const Covenant& covenant) { return covenant.getTreaty(players) == CovenantTreatyAlliance; });
}

// This negates the treaty test of isAlliedWithWinnerWin under the same survivor count, but no
// quest can hold it back.
bool Game::isLostToUnalliedWinner() const
{
    if (!gGameRules || !gGameRules->loseConditionWinningCovenantNotAlly || countSurvivingCovenants(false) != 1)
        return false;
    const Covenant* players = getPlayerCovenant();
    return !allWorldActorCovenants(
        *this, [&](const Covenant& covenant) { return covenant.getTreaty(players) == CovenantTreatyAlliance; });
}

bool Game::isAllCovenantsAlliedWin() const
{
    // At least two survivors not under player control are required, so a lone survivor cannot win
    // this way through having nobody left to disagree with.
    if (!gGameRules || !gGameRules->winConditionAllCovenantsAllied || questBoard.isWinPreventedByQuest(GameEndDiplomatic) ||
        countSurvivingCovenants(false) <= 1)
        return false;
    // Each tested covenant is asked for its own treaty with every other survivor, so between two
    // computer-run covenants the alliance must hold from both sides. A single other treaty ends
    // the test.
    return allWorldActorCovenants(*this, [&](const Covenant& covenant) {
        for (int i = 0; i < covenants.getWorldCovenantCount(); ++i) {
            const Covenant* other = covenants[i];
            if (other != &covenant && isSurviving(other) && covenant.getTreaty(other) != CovenantTreatyAlliance)
                return false;
        }
        return true;
    });
}

// ---- Covenant-wide notices ----

void Game::notifyTreatyChange(Covenant* a, Covenant* b, int treaty, Entity* trader)
{
    // The two parties hear this notice as well, unlike notifyTrade, which leaves both partners
    // out.
    for (int i = 0; i < getNumCovenants(); ++i)
        if (Covenant* covenant = getCovenant(i); isSurviving(covenant))
            covenant->onTreatyBroken(a, b, treaty, trader);
}

void Game::notifyTradeRouteChange(Covenant* a, Covenant* b, int oldRoute)
{
    for (int i = 0; i < getNumCovenants(); ++i)
        if (Covenant* covenant = getCovenant(i); isSurviving(covenant))
            covenant->onTradeRouteBroken(a, b, oldRoute);
}

void Game::notifyTrade(const TradeOffer& offer, Covenant* a, Covenant* b, Entity* trader)
{
    for (int i = 0; i < getNumCovenants(); ++i)
        if (Covenant* covenant = getCovenant(i); isSurviving(covenant) && covenant != a && covenant != b)
            covenant->onTradeWithEnemy(offer, a, b, trader);
}

void Game::introduceCovenant(Covenant* newcomer)
{
    if (!newcomer)
        return;
    for (int i = 0; i < getNumCovenants(); ++i)
        if (Covenant* covenant = getCovenant(i);
            isSurviving(covenant) && covenant->covenantIndex != newcomer->covenantIndex)
            covenant->onFirstContact(newcomer);
}

void Game::resetTreatiesOf(int covenantIndex)
{
    // Treaties are read from one covenant's side at a time, so both directions are set; writing
    // just one could leave the pair with differing views of each other.
    forEachPairWith(*this, covenantIndex, [](Covenant& covenant, Covenant& other) {
        covenant.setTreaty(other.covenantIndex, CovenantTreatyPeace);
        other.setTreaty(covenant.covenantIndex, CovenantTreatyPeace);
    });
}

void Game::resetTradeRoutesOf(int covenantIndex)
{
    forEachPairWith(*this, covenantIndex, [](Covenant& covenant, Covenant& other) {
        covenant.setTradeRoute(other.covenantIndex, 0);
        other.setTradeRoute(covenant.covenantIndex, 0);
    });
}

void Game::removeProjectilesBetween(Covenant* a, Covenant* b)
{
    if (!a || !b)
        return;
    for (int slot = 0; slot < MaxGameEntities && slot < static_cast<int>(entityTable.getSlots().size()); ++slot) {
        // The kind tag first: a peace in a full table must not cast every slot.
        Entity* entity = entityTable.getSlots()[slot].entity;
        // The cheap tag test also drops empty slots, so the cast below runs on projectiles alone.
        if (!entity || entity->getNetworkObjectType() != NetworkObjectTypeProjectile)
            continue;
        auto* projectile = dynamic_cast<Projectile*>(entity);
        const Entity* source = projectile ? projectile->getAttacker() : nullptr;
        const Entity* target = projectile ? projectile->getTarget() : nullptr;
        // A projectile lacking an attacker or a target cannot be assigned to a pair of covenants
        // and keeps flying.
        if (!source || !target)
            continue;
        const Covenant* from = source->getCovenant();
        const Covenant* to = target->getCovenant();
        // Both directions of fire count, while shots from either covenant at a third one stay.
        // Passing false asks for deferred removal, which in EntityTable::removeEntity queues a
        // delete event, leaving the slot filled during this walk.
        if ((from == a && to == b) || (from == b && to == a))
            removeEntity(projectile, false);
    }
}

// Either side may be null: the other is still told, with null as its counterpart, and the
// projectile sweep then does nothing.
void Game::endHostilities(Covenant* a, Covenant* b)
{
    if (a)
        a->onHostilitiesEnded(b);
    if (b)
        b->onHostilitiesEnded(a);
    removeProjectilesBetween(a, b);
}

// Each side receives its own treaty value, so the two may differ. Both parties are told before the
// onlookers, whose views are updated last.
void Game::changeAlliance(Covenant* a, Covenant* b, int treatyA, int treatyB)
{
    if (a)
        a->onPeaceMade(b, treatyA);
    if (b)
        b->onPeaceMade(a, treatyB);
    removeProjectilesBetween(a, b);
    for (int i = 0; i < getNumCovenants(); ++i) {
        Covenant* onlooker = getCovenant(i);
        // The parties were told above, so only surviving, computer-run third covenants go on to
        // revise their view.
        if (!isSurviving(onlooker) || !onlooker->isComputerRun() || onlooker == a || onlooker == b)
            continue;
        // The call takes the pair in order, so it is made once each way to cover a towards b and b
        // towards a.
        onlooker->updateViewOfPair(a, b);
        onlooker->updateViewOfPair(b, a);
    }
}
