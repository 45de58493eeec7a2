// What a few of a quest's events lead to once chosen: a faction war won,
// a recruit turned renegade, related quests moved on, a thief shown at a
// vendor, and a colony package delivered to a planet.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/quests/QuestWorldSteps.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

using namespace queststeps;

namespace {

// Returns an empty name for a null type or before the faction system exists, so winWar may pass an
// enemy that its war quest leaves unset.
String factionNameOf(const MonsterType* type)
{
    if (!type || !gFactionSystem)
        return String();
    return gFactionSystem->getFactionDisplayName(gFactionSystem->getFactionIndex(type->getFactionName()));
}

// The first valid quest of the kind that matches.
template <class Matches>
Quest* findValidQuest(QuestType kind, Matches matches)
{
    // The bound is read again on each pass and a slot may yield null, so the match function only
    // ever gets a live quest of the wanted kind.
    for (int i = 0; i < static_cast<int>(gGame->getQuestBoard().quests.size()); ++i) {
        Quest* quest = questBoard()->getQuest(i);
        if (quest && quest->isValid() && quest->questType == kind && matches(*quest))
            return quest;
    }
    return nullptr;
}

// Runs the timer down by seconds, not below 0.
void bringEventCloser(Timer& timer, float seconds)
{
    // With 20 seconds left and 60 asked for, the timer is advanced by 20 and ends exactly at its
    // end.
    timer.update(std::min(seconds, timer.getTimeLeft()));
}

// A failed quest is out for good; a completed one still counts when its definition lets events go
// on after completion.
bool mayEscalate(const Quest& q)
{
    return !q.failed && (!q.completed || (q.definition && q.definition->spawnEventsWhenCompleted));
}

// The first item of the player's equipment whose entry is the package.
int findPackageSlot(const Player& player, const DatabaseEntry* package)
{
    const Inventory* inventory = player.getInventory();
    if (!inventory || !package)
        return -1;
    // The bound is inclusive, so the slot numbered NoEquipSlot is searched as well. Slot 0 is a
    // valid result, which is why a miss is -1 and callers test for a negative number.
    for (int slot = 0; slot <= InventoryBase::NoEquipSlot; ++slot) {
        const ItemBase* item = inventory->getItem(InventoryGroupIndexEquipment, slot);
        if (item && item->entry == package)
            return slot;
    }
    return -1;
}

// The mineral cost the covenant noted for its last colony ship; 0 for a
// covenant that keeps none.
int lastShipMineralCost(const Covenant* covenant)
{
    // The cast gives null both for a null covenant and for one that is no ActorCovenant, so both
    // cost 0.
    const auto* computer = dynamic_cast<const ActorCovenant*>(covenant);
    return computer ? computer->getShipCost(CovenantShipRoleColonyShip, false) : 0;
}

} // namespace

bool Quest::escalate(Entity* npc, int groupIndex, float seconds)
{
    return escalateFromNpc(npc, groupIndex, seconds);
}

// A package for a Delivery quest's receiver, or a colony package.
bool Quest::acceptsDelivery(Player* player, Entity* target)
{
    // The second attempt runs only when the first returns false, so one call never hands over two
    // packages.
    return deliver(player, target) || deliverColonyPackage(player, target);
}

// Looks for the war that has this quest's target on one side and takes the other side as the
// enemy. An uprising of that enemy is dealt with first; only without one is the feud itself ended.
void Quest::winWar()
{
    MonsterType* target = getTargetMonsterType(0);
    if (!target || !gGame)
        return;
    MonsterType* enemy = nullptr;
    // The match function also records the enemy. In a war of A against B with target B it stores
    // A, and since the search stops at the first match, the stored type belongs to the war
    // returned.
    Quest* war = findValidQuest(QuestTypeWar, [&](Quest& q) {
        if (q.getTargetMonsterType(0) == target)
            enemy = q.getTargetMonsterType(1);
        else if (q.getTargetMonsterType(1) == target)
            enemy = q.getTargetMonsterType(0);
        else
            return false;
        return true;
    });
    if (!war)
        return;
    // Without a known enemy nothing matches, and the code goes on to the feud.
    Quest* uprising =
        findValidQuest(QuestTypeUprising, [&](Quest& q) { return enemy && q.getTargetMonsterType(0) == enemy; });
    const String ownFaction = factionNameOf(target);
    const String enemyFaction = factionNameOf(enemy);
    if (uprising) {
        // An uprising without goals counts as one monster. The count picks the singular or plural
        // name: 1 gives the singular, 5 the plural.
        const int count = uprising->goals.empty() ? 1 : uprising->goals[0].required;
        announce(*this, LocalizationSystem::makeKey("QuestEventUprisingDestroyed", "%s %s", ownFaction.c_str(),
                                                    uprising->getTargetName(false, false, 0, count != 1, count).c_str()));
        endQuest(*uprising, true);
        return;
    }
    // When the feud can't be ended the war quest stays as it is, with no news and no new uprising.
    if (!gGame->getWorldRules().endFactionFeud(target, enemy))
        return;
    gGame->getNews().broadcastMessage(
        LocalizationSystem::makeKey("QuestEventWonWar", "%s %s", ownFaction.c_str(), enemyFaction.c_str()),
        WorldNews::MessageForeignNews, true, 0, -1, -1);
    endQuest(*war, false);
    gGame->getQuestBoard().createRandomQuestOfType(QuestTypeUprising, this, -1);
}

// Prefers the recruit of a running Recruit quest and falls back on a random town NPC when there is
// none or no Renegade quest can be made from it.
void Quest::recruitTurnsRenegade()
{
    if (!gGame)
        return;
    const String own = getNpcName(0);
    Quest* recruit = gGame->getQuestBoard().findQuestOfType(QuestTypeRecruit);
    // The creation stands last in the condition, so it is tried only for a usable recruit. If it
    // fails, the recruit's quest is still untouched for the fallback below.
    if (recruit && !recruit->failed && recruit->npc1 &&
        gGame->getQuestBoard().createRandomQuestOfType(QuestTypeRenegade, recruit, -1)) {
        // The name has to be read before removeNpcs takes the NPC out of the quest.
        const String name = worldNews()->getEntityDisplayName(recruit->npc1.get());
        announce(*this, LocalizationSystem::makeKey("QuestEventRecruitRenegade", "%s %s", own.c_str(), name.c_str()));
        recruit->fail(false, false);
        recruit->removeNpcs(false);
        gGame->getQuestBoard().failQuestForPlayers(recruit->index);
        // Must stay the last step on the recruit's quest, which may be gone after this call.
        gGame->getQuestBoard().deleteQuestIfUnused(recruit->index);
        return;
    }
    Actor* npc = gGame->getRandomTownNpc(NpcTypeNormal);
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry("QuestRenegade", String(), DbTypeQuest) : nullptr;
    if (!npc || !entry)
        return;
    if (gGame->getQuestBoard().createQuest(entry, npc, nullptr, nullptr, false, nullptr))
        announce(*this, LocalizationSystem::makeKey("QuestEventRecruitRenegade", "%s %s", own.c_str(),
                                                    worldNews()->getEntityDisplayName(npc).c_str()));
}

// Quests influence each other when they share a giver covenant and a non-zero group index. This
// quest's definition supplies the amount, the chance and whether completed quests take part.
void Quest::escalateOtherQuests()
{
    if (!definition || !gGame)
        return;
    const int group = definition->escalateOtherQuestTypeIndex;
    const float amount = definition->escalateOtherQuestAmount;
    // Written as a negated comparison so that a NaN amount is turned away along with zero and
    // negative ones.
    if (group == 0 || !(amount > 0.0f))
        return;
    const bool withCompleted = definition->spawnEventsWhenCompleted;
    for (int i = 0; i < static_cast<int>(gGame->getQuestBoard().quests.size()); ++i) {
        Quest* other = questBoard()->getQuest(i);
        if (!other || !other->definition || other->failed || (other->completed && !withCompleted))
            continue;
        if (other->giverCovenant != giverCovenant || other->definition->escalateOtherQuestTypeIndex != group)
            continue;
        // The roll is made per quest, so one call may hurry some of the group and leave others
        // alone.
        if (roll(definition->escalateOtherQuestChance))
            bringEventCloser(other->eventTimer, amount);
    }
}

bool Quest::escalateFromNpc(Entity* npc, int groupIndex, float seconds)
{
    if (!definition || !mayEscalate(*this))
        return false;
    // The NPC must be this quest's own giver and the group must be the quest's own; otherwise the
    // timer is left alone and the caller gets false.
    if (!npc || npc != npc1.get() || groupIndex != definition->escalateOtherQuestTypeIndex)
        return false;
    bringEventCloser(eventTimer, seconds);
    return true;
}

// True means only that the thief has won. Showing him and hiding him both return false, and
// thiefHidden tells those two apart.
bool Quest::showThief(bool canWin)
{
    Entity* thief = npc1.get();
    if (!thief || !gGame)
        return false;
    Array<int> vendors;
    // Collects slot numbers and draws from that list, so unusable slots don't skew the choice:
    // with slots 2, 5 and 7 usable, a draw of 1 gives slot 5.
    for (int slot = 0; slot < gGame->getTown().getNumTownNpcSlots(); ++slot)
        if (isUsableVendor(slot))
            vendors.push_back(slot);
    if (vendors.empty()) {
        if (canWin) {
            thiefWins();
            return true;
        }
        thiefHidden = true;
        return false;
    }
    const int slot = vendors[randomInt(static_cast<int>(vendors.size()), playStream)];
    subjectIndex = slot;
    // A slot without a position in the world leaves the thief where he stands.
    if (gWorld && gWorld->hasNpcPosition(slot))
        thief->setPosition(gWorld->getNpcPosition(slot));
    // Turning comes after the move, since the direction depends on where he now stands.
    if (const Entity* vendor = gGame->getTown().getTownNpc(slot))
        thief->faceTowards(vendor->getPosition(), false);
    thiefHidden = false;
    return false;
}

// The order matters: test everything, copy what is needed, take the item, complete the quest, and
// only then change the planet and the covenants. A refusal before the item is taken changes
// nothing.
bool Quest::deliverColonyPackage(Player* player, Entity* planet)
{
    if (!player || !planet || !gGame || !definition || !isOpen() || questType != QuestTypeColonize ||
        planet != npc2.get() || !player->holdsQuest(index))
        return false;
    Covenant* giverSide = getNpcCovenant(0);
    if (!giverSide || !giverSide->isComputerRun())
        return false;
    // Only a player who carries the package delivers it.
    const int packageSlot = findPackageSlot(*player, definition->defaultItem);
    if (packageSlot < 0)
        return false;
    // May be null for an entity that is no Actor; then no race is made and no colony founded, but
    // the minerals are still paid.
    auto* target = dynamic_cast<Actor*>(planet);
    // These values are copied now because the definition is reached through the quest, which may
    // not outlive its completion.
    const float crossRaceChance = definition->crossRaceChance;
    const float relationBoost = definition->subracePlayerRelationBoost;
    const bool mineralsForShip = definition->mineralsForShip;

    Inventory* inventory = player->getInventory();
    // The value must be read before the next line deletes the item. The inventory can't be null
    // here, as a slot was found in it.
    const int value = inventory->getItem(InventoryGroupIndexEquipment, packageSlot)->getValue(true);
    inventory->deleteItem(InventoryGroupIndexEquipment, packageSlot);

    // The world may drop the quest once the players completed it: nothing
    // below reads it.
    gGame->getQuestBoard().completeQuestForPlayers(index);

    // Stays true unless a new race takes the planet, so a failed attempt at one still ends in a
    // colony of the giver.
    bool colonise = true;
    if (roll(crossRaceChance)) {
        const CovenantDefinition* race = gGame->getCovenantRelations().pickUnusedCovenantDefinition(false);
        Covenant* newRace = race && target ? gGame->getCovenantPlanets().createNewRace(target, race->name, relationBoost, giverSide) : nullptr;
        if (newRace) {
            // Relation and treaty are kept by each covenant for itself, so both are set from both
            // sides.
            newRace->setRelation(giverSide->covenantIndex, 100.0f);
            giverSide->setRelation(newRace->covenantIndex, 100.0f);
            newRace->setTreaty(giverSide->covenantIndex, CovenantTreatyAlliance);
            giverSide->setTreaty(newRace->covenantIndex, CovenantTreatyAlliance);
            colonise = false;
        } else if (!race) {
            gGame->getNews().broadcastMessage(
                LocalizationSystem::makeKey("NewRaceTrick", "%s %s",
                                            gGame->getCovenantName(giverSide->covenantIndex).c_str(),
                                            worldNews()->getEntityDisplayName(planet).c_str()),
                WorldNews::MessageForeignNews, true, 0, -1, -1);
        }
    }
    if (colonise && target)
        gGame->getCovenantPlanets().colonizePlanet(target, giverSide, false);
    if (mineralsForShip && gGameRules) {
        // Takes the larger of twice the package's value and the last colony ship's cost. Value 101
        // and ship cost 150 give 202; a multiplier of 0.25 makes 50.5, rounded up to 51 minerals.
        const double cost = std::max(2.0 * value, static_cast<double>(lastShipMineralCost(giverSide)));
        const int minerals = static_cast<int>(std::ceil(gGameRules->raceShipMineralCostMult * cost));
        planet->setStat(StatMinerals, planet->getStat(StatMinerals) + minerals);
    }
    planet->checkProtected();
    return true;
}
