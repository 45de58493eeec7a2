// How a world quest answers the events the world relays to it: each
// handler decides, by the quest's kind and definition, whether the event
// completes, advances, obsoletes or fails the quest. Also the item tests
// through which vendors, item searches and pickups ask about quest items,
// and the decline of a quest slot.
#include "assets/Database.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/Entity.h"
#include "server/Systems.h"
#include "server/entities/EntityWorld.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/items/Item.h"
#include "server/quests/Quest.h"
#include "server/quests/QuestServerKind.h"
#include "shared/World.h"

namespace {

// A null covenant becomes -1, so the treaty tests can compare indices without a null check of
// their own. onTreatyChanged drops null covenants before it dispatches, so that -1 does not reach
// the comparisons on that path.
int indexOf(const Covenant* covenant)
{
    return covenant ? covenant->covenantIndex : -1;
}

// Either sign is enough: the covenant's own playerControlled flag, or the roster naming it as a
// player covenant. Without a roster the flag alone decides, and null gives false.
bool isPlayersCovenant(const Covenant* covenant)
{
    return covenant && (covenant->playerControlled || (playerRoster() && playerRoster()->isPlayerCovenant(covenant)));
}

// A technology component's family: its ancestor directly below
// "BaseComponent", or the root of its chain where the pack keeps each
// family at the top (as the shipped one does).
const DatabaseEntry* componentFamily(const DatabaseEntry* entry)
{
    // Starts at the entry itself, so an entry without a base is its own family and null comes back
    // as null.
    const DatabaseEntry* root = entry;
    // Climbs one base per turn and remembers the last entry seen. With a chain Laser2 -> Laser ->
    // BaseComponent the second turn finds BaseComponent above Laser and returns Laser; with Laser2
    // -> Laser and nothing above, the loop runs out and root is Laser. The limit of 64 steps ends
    // the walk even if a chain loops back on itself.
    for (int depth = 0; entry && depth < 64; entry = entry->getBase(), ++depth) {
        const DatabaseEntry* base = entry->getBase();
        if (base && base->getName() == "BaseComponent")
            return entry;
        root = entry;
    }
    return root;
}

} // namespace

// ---- Outcomes ----
// A quest that has already failed stays as its first failure left it: no
// second reason, no second end notice.

void Quest::completeByWorld()
{
    // Player copies do nothing here: the world quest decides, and the board carries the result to
    // the players by quest index. A failed quest cannot be turned into a completed one this way.
    if (isCopy || failed || !questBoard())
        return;
    questBoard()->completeQuestForPlayers(index);
}

void Quest::advanceByWorld()
{
    if (isCopy || failed)
        return;
    // The progress is counted before the board is told, so the players are updated with the new
    // count.
    addProgress(1);
    if (questBoard())
        questBoard()->updateQuestForPlayers(index);
}

// Ends the quest because its goal no longer matters, passing true to fail where failByWorld passes
// false. A caller must not touch the quest afterwards, since it may be gone on return.
void Quest::endObsolete()
{
    if (isCopy || failed)
        return;
    // The index is kept in a local because the calls below go on needing it while the quest is
    // being failed and perhaps deleted.
    const int at = index;
    fail(true);
    if (!questBoard())
        return;
    // Players are told first and the quest is deleted last, while the index still belongs to this
    // quest.
    questBoard()->failQuestForPlayers(at);
    // May delete this quest.
    questBoard()->deleteQuestIfUnused(at);
}

// Shared failure path of the handlers below. QuestFailNone means that the caller has no reason to
// give, and then whatever fail left in failReason stands. As with endObsolete, the quest may be
// deleted on return, so callers do nothing more with it.
void Quest::failByWorld(int reason)
{
    if (isCopy || failed)
        return;
    const int at = index;
    fail(false);
    // After fail and before the end notice, so the notice carries it.
    if (reason != QuestFailNone)
        failReason = reason;
    if (!questBoard())
        return;
    questBoard()->failQuestForPlayers(at);
    questBoard()->deleteQuestIfUnused(at);
}

// ---- Covenants and diplomacy ----

void Quest::onCovenantDestroyed(Covenant* covenant)
{
    // Closed quests and player copies are dropped here once, so the covenantGone methods at the
    // end need only compare indices.
    if (!covenant || isCopy || !isOpen())
        return;
    // The quest type picks a method from the questServerKind table, and it is called through the
    // member pointer with no null test. Each kind's entry therefore has to name a method, even one
    // that does nothing.
    const int destroyed = covenant->covenantIndex;
    (this->*questServerKind(questType).covenantDestroyed)(destroyed);
}

void Quest::onTreatyChanged(Covenant* a, Covenant* b, int treaty)
{
    if (!a || !b || isCopy || !isOpen())
        return;
    (this->*questServerKind(questType).treatyChanged)(a, b, treaty);
}

// Any player covenant will do as the partner, and it may stand on either side of the treaty. The
// giver plays no part, which is the difference from treatyPairAllied.
void Quest::treatyAllied(Covenant* a, Covenant* b, int treaty)
{
    if (treaty == CovenantTreatyAlliance && ((isPlayersCovenant(a) && indexOf(b) == targetCovenant) ||
                                             (isPlayersCovenant(b) && indexOf(a) == targetCovenant)))
        completeByWorld();
}

// A treaty names its two sides in no fixed order, so both are tried. With giver 2 and target 5,
// the pairs (2, 5) and (5, 2) match while (2, 4) does not.
bool Quest::isGiverAndTarget(const Covenant* a, const Covenant* b) const
{
    return (indexOf(a) == giverCovenant && indexOf(b) == targetCovenant) ||
           (indexOf(b) == giverCovenant && indexOf(a) == targetCovenant);
}

// The quest's own two covenants must go to war with each other; a war of either one with a third
// covenant changes nothing.
void Quest::treatyPairAtWar(Covenant* a, Covenant* b, int treaty)
{
    if (treaty == CovenantTreatyWar && isGiverAndTarget(a, b))
        completeByWorld();
}

void Quest::treatyPairAllied(Covenant* a, Covenant* b, int treaty)
{
    if (treaty == CovenantTreatyAlliance && isGiverAndTarget(a, b))
        completeByWorld();
}

// Anything but war, a raid or a ceasefire ends the war.
void Quest::treatyPairAtPeace(Covenant* a, Covenant* b, int treaty)
{
    // The test is a range, so it relies on war, raid and ceasefire being neighbours in the treaty
    // numbering. A new treaty value placed between them would count as still at war.
    if ((treaty < CovenantTreatyWar || treaty > CovenantTreatyCeasefire) && isGiverAndTarget(a, b))
        completeByWorld();
}

// Does nothing on purpose: onTreatyChanged calls the chosen method without a null test, so kinds
// that do not care about treaties need a real one to point to.
void Quest::treatyIgnored(Covenant*, Covenant*, int) {}

void Quest::onCovenantsMet(Covenant* discoverer)
{
    onFirstContact(discoverer);
}

// The covenant is tested for null and nothing else, so whose first contacts count is settled by
// whoever sends the event.
void Quest::onFirstContact(Covenant* covenant)
{
    if (covenant && !isCopy && isOpen() && questType == QuestTypeLocateAnyRace)
        completeByWorld();
}

void Quest::onPlanetColonized(Entity* planet, Covenant* covenant)
{
    if (!planet || !covenant || isCopy || completed)
        return;
    // Both kinds lose their point once the planet in the second NPC role is settled.
    // WantLatestData exempts a quest from this. The completed test above keeps a quest that
    // already reached its goal from being called obsolete; a failed one is stopped inside
    // endObsolete.
    if ((questType == QuestTypePlanetKnowledge || questType == QuestTypeColonize) && npc2.get() == planet &&
        !hasDefinitionFlag("WantLatestData"))
        endObsolete();
}

void Quest::onPlanetDiscovered(Entity* planet, Covenant* discoverer)
{
    if (!planet || !discoverer || isCopy || solved)
        return;
    if (questType != QuestTypePlanetKnowledge || npc2.get() != planet || hasDefinitionFlag("WantLatestData"))
        return;
    // If the giver finds the planet itself, the knowledge asked for is worthless and the quest
    // ends. A discovery by another covenant only prompts a fresh look at whether the planet is
    // still wanted, which may also fail and delete the quest.
    if (discoverer->covenantIndex == giverCovenant)
        endObsolete();
    else
        checkPlanetStillWanted(false);
}

void Quest::onTechnologyLearned(Covenant* covenant, DatabaseEntry* technology)
{
    if (!covenant || !technology || isCopy || solved)
        return;
    // The quest ends only when the giver learns exactly the wanted entry. Relatives in the same
    // family are not considered here, unlike in onTechnologyFound.
    if (questType == QuestTypeTechnologyKnowledge && technology == itemEntry &&
        covenant->covenantIndex == giverCovenant)
        endObsolete();
}

void Quest::onTechnologyDiscovered(Entity*, DatabaseEntry* technology)
{
    onTechnologyFound(technology);
}

// Accepts the wanted technology itself or a member of the same component family at an equal or
// higher ItemLevel. If level 3 is wanted, a level 4 relative completes the quest and a level 2 one
// does not.
void Quest::onTechnologyFound(const DatabaseEntry* technology)
{
    // A complete quest is not completed again: its completion would start
    // its follow-on quests a second time.
    if (!technology || isCopy || failed || completed || questType != QuestTypeTechnologyKnowledge ||
        !itemEntry)
        return;
    bool found = technology == itemEntry;
    if (!found) {
        // The family is compared by entry pointer, so two entries are related only if their base
        // chains lead to the same ancestor. An entry without an ItemLevel counts as level 0.
        const DatabaseEntry* family = componentFamily(itemEntry);
        found = family && componentFamily(technology) == family &&
                technology->getInt("ItemLevel", 0) >= itemEntry->getInt("ItemLevel", 0);
    }
    if (found)
        completeByWorld();
}

void Quest::onCovenantChanged(Covenant* covenant)
{
    onCovenantSplit(covenant);
}

void Quest::onCovenantSplit(Covenant* covenant)
{
    // The chance serves as a yes or no here: any value above zero ties the quest to this event,
    // and nothing is rolled.
    if (covenant && !isCopy && isOpen() && definition && definition->covenantSplitChance > 0.0f)
        endObsolete();
}

void Quest::onPlanetLeftCovenant(Entity* planet)
{
    if (planet && !isCopy && isOpen() && definition && definition->planetLeavesCovenantChance > 0.0f)
        endObsolete();
}

void Quest::onCovenantMemberKilled(Entity* actor, Entity*)
{
    onCovenantMemberDied(actor);
}

// Counts one kill towards the quest when the dead entity belonged to the same covenant as the
// second NPC role. Planets and entities without a covenant do not count.
void Quest::onCovenantMemberDied(Entity* dead)
{
    if (!dead || isCopy || !isOpen() || questType != QuestTypeKillCovenantMember)
        return;
    Covenant* covenant = dead->getCovenant();
    if (!covenant || dead->isPlanet())
        return;
    const auto* actor = dynamic_cast<const Actor*>(dead);
    // The kind of victim must agree with the flag in both directions. A quest with the Starbase
    // flag ignores dead ships, and one without it ignores dead starbases.
    const bool starbase = actor && actor->isStarbase();
    if (starbase != hasDefinitionFlag("Starbase"))
        return;
    // The covenant is taken from the target as it is now, so a target that has changed sides moves
    // the count to its new covenant. With the target gone no kill counts.
    const Entity* target = npc2.get();
    if (target && target->getCovenant() == covenant)
        advanceByWorld();
}

void Quest::onStarbaseBuilt(Entity* sentient)
{
    onStationBuilt(sentient);
}

// Applies to quests to stop a starbase under construction, marked by both flags. Once a station
// led by the second NPC role stands, the chance is over and the quest fails as timed out.
void Quest::onStationBuilt(Entity* station)
{
    if (!station || isCopy || !isOpen() || questType != QuestTypeDestroyPlanet)
        return;
    if (!hasDefinitionFlag("Starbase") || !hasDefinitionFlag("StarbaseBuilding"))
        return;
    const auto* sentient = dynamic_cast<const Sentient*>(station);
    const Entity* leader = sentient ? sentient->getLeader() : nullptr;
    if (leader && leader == npc2.get())
        failByWorld(QuestFailTimeOut);
}

// ---- NPCs and players ----

void Quest::onNpcDied(Entity* npc, int reason)
{
    // This handler tests solved and not isOpen, so the state that matters is whether the quest has
    // been paid off.
    if (!npc || isCopy || solved || !definition)
        return;
    // An evidence quest depends on both of its roles. The randomly picked NPC or planet matters
    // only in the first role, so the death of the second one leaves such a quest alone.
    const bool evidence = questType == QuestTypeEvidence && (npc1.get() == npc || npc2.get() == npc);
    const bool picked =
        (definition->pickRandomNpc || definition->pickRandomCovenantPlanet) && npc1.get() == npc;
    if (!evidence && !picked)
        return;
    // A role moved to another planet of the covenant keeps the quest open.
    if (transferToOtherPlanet(npc))
        return;
    failByWorld(reason);
}

void Quest::onNpcRemoved(Entity* npc, int reason)
{
    // While removingNpc is set the event is ignored, so an NPC leaving at that moment does not
    // fail the quest.
    if (!npc || isCopy || removingNpc || !isOpen())
        return;
    if (npc1.get() == npc || npc2.get() == npc)
        failByWorld(reason);
}

void Quest::onPlayerDied(Player* player)
{
    if (!player || isCopy || completed || !questBoard() || !hasDefinitionFlag("FailIfPlayerDiesWithQuest"))
        return;
    if (questBoard()->isQuestInAnyJournal(index))
        failByWorld(QuestFailPlayerKilled);
}

void Quest::onGameWon()
{
    // Winning the game completes only quests whose definition asks for it; the others are left as
    // they are.
    if (!isCopy && isOpen() && hasDefinitionFlag("CompleteOnGameWin"))
        completeByWorld();
}

void Quest::onGateActivated(Entity*, Player* player)
{
    // The event is just a prompt to look again: completion rests on the activating player knowing
    // all gates, not on which gate was used.
    if (player && !isCopy && isOpen() && questType == QuestTypeActivateAllGates && player->allGatesKnown())
        completeByWorld();
}

void Quest::onSabotageDone(int, Entity* actor, Entity* target)
{
    // The cast also yields null for a null actor, so sabotage without an actor or by anything but
    // a player is ignored.
    if (target && !isCopy && isOpen() && questType == QuestTypeSabotage && target == npc2.get() &&
        dynamic_cast<Player*>(actor))
        completeByWorld();
}

void Quest::onPropagandaDone(int, Entity* actor, Entity* target)
{
    if (target && !isCopy && isOpen() && questType == QuestTypePropaganda && target == npc2.get() &&
        dynamic_cast<Player*>(actor))
        completeByWorld();
}

void Quest::onNpcDonation(Entity* npc, Entity*)
{
    onDonation(npc);
}

// A debt is money below zero on the first NPC role. If it stands at -50 and 30 arrives, -20 is
// still owed and the quest goes on; at 0 or more it completes. The stat is read as it stands, so
// the donation must be booked before this is called.
void Quest::onDonation(Entity* npc)
{
    if (!npc || isCopy || !isOpen() || questType != QuestTypeDebt || npc != npc1.get())
        return;
    if (npc->getStat(StatMoney) >= 0)
        complete();
}

void Quest::onItemUsedOnNpc(const ItemBase* item, Entity* npc)
{
    // Any food will do, as only the receiver is compared with the quest, not the particular item.
    if (item && npc && !isCopy && isOpen() && hasDefinitionFlag("SolveConditionFood") && npc == npc1.get() &&
        item->isFood())
        completeByWorld();
}

bool Quest::onItemSoldToVendor(Entity* vendor, Entity*, int group, int slot)
{
    // The item is looked up in the vendor's own inventory, so the sale must already have placed it
    // at that group and slot. An empty slot or null vendor gives false.
    const ItemBase* item = vendor ? vendor->getItem(group, slot) : nullptr;
    if (!item || !isNeededItemForNpc(vendor, item))
        return false;
    // The result reports that the item matched. onItemSoldToNpc applies its own conditions on top,
    // such as leaving player copies untouched.
    onItemSoldToNpc(vendor, item);
    return true;
}

void Quest::onItemSoldToNpc(Entity* vendor, const ItemBase* item)
{
    if (!isCopy && dynamic_cast<const Item*>(item) && isNeededItemForNpc(vendor, item))
        completeByWorld();
}

void Quest::onItemBroken(ItemBase* item, Entity* owner)
{
    auto* player = dynamic_cast<Player*>(owner);
    if (!item || !player || isCopy || failed || completed || !hasDefinitionFlag("FailIfItemBreaks"))
        return;
    // The match goes by descent from the definition's default item, so variants of it count too.
    // The owner must hold this quest, which keeps another player's similar item from failing it.
    if (definition && definition->defaultItem && item->entry &&
        item->entry->isDerivedFrom(definition->defaultItem) && player->holdsQuest(index))
        failByWorld(QuestFailNone);
}

// Same conditions as for a broken item, under a flag of its own, so a definition can forbid one
// without the other.
void Quest::onItemMoved(ItemBase* item, Player* player)
{
    if (!item || !player || isCopy || failed || completed || !hasDefinitionFlag("FailIfItemMoves"))
        return;
    if (definition && definition->defaultItem && item->entry &&
        item->entry->isDerivedFrom(definition->defaultItem) && player->holdsQuest(index))
        failByWorld(QuestFailNone);
}

// ---- Projectiles, traps and quest monsters ----

void Quest::onProjectileEvent(Entity* projectile, Entity* entity)
{
    // Projectiles that end on anything but a player are dropped here.
    if (auto* player = dynamic_cast<Player*>(entity))
        onProjectileCaught(projectile, player);
}

void Quest::onProjectileCaught(Entity* projectile, Player* player)
{
    if (!projectile || !player || isCopy || !isOpen() || questType != QuestTypeInfestation)
        return;
    // Only projectiles at level 0 count towards an infestation quest.
    if (projectile->getPosition().level != 0)
        return;
    advanceByWorld();
    // The count may just have reached its goal inside addProgress, which is why completed is read
    // after the advance. Testing it earlier would miss the last projectile.
    if (completed)
        completeByWorld();
}

void Quest::onTrapDisarmed(Entity* trap)
{
    if (!trap || isCopy || questType != QuestTypeTraps)
        return;
    // removeEntity reports whether the trap was one of this quest's own, so traps of other quests
    // add no progress.
    if (removeEntity(trap))
        advanceByWorld();
    // This has to stay the last step, as the quest may be deleted by it.
    if (completed && questBoard())
        questBoard()->deleteQuestIfUnused(index);
}

void Quest::onQuestMonsterKill(Entity* killer, Entity*)
{
    // Like the covenant events, this is dispatched by quest type. The chosen method decides
    // whether the killer, not the victim, raises the counter.
    if (!killer || isCopy)
        return;
    (this->*questServerKind(questType).questMonsterKilled)(killer);
}

void Quest::countsKillsOfSubject(Entity* killer)
{
    if (killer == npc2.get())
        ++counter;
}

void Quest::countsKillsOfTargetTypes(Entity* killer)
{
    // A killer that is not an Actor, or whose monster type is not among the quest's, leaves the
    // counter alone.
    const auto* actor = dynamic_cast<const Actor*>(killer);
    if (actor && hasMonsterType(actor->getMonsterType()))
        ++counter;
}

void Quest::countsNoKills(Entity*) {}

void Quest::onActorAttacked(Entity* actor, Entity* attacker)
{
    onQuestMonsterAttacked(actor, attacker);
}

void Quest::onQuestMonsterAttacked(Entity* attacked, Entity* attacker)
{
    if (!attacked || isCopy || !isOpen() || questType != QuestTypeMeeting)
        return;
    const auto* actor = dynamic_cast<const Actor*>(attacked);
    // Only records that a player struck one of the meeting's monsters; the quest neither fails nor
    // advances here.
    if (actor && hasMonsterType(actor->getMonsterType()) && dynamic_cast<Player*>(attacker))
        attackedByPlayer = true;
}

// A completed meeting may set off a war quest, with this quest handed over as its origin.
void Quest::onMeetingDone()
{
    if (isCopy || questType != QuestTypeMeeting || !isComplete(true) || !questBoard())
        return;
    // The guard stays in scope until after the new quest is created, and it can refuse the start
    // altogether.
    QuestStartGuard guard("War");
    if (guard.allowed())
        questBoard()->createRandomQuestOfType(QuestTypeWar, this, -1);
}

void Quest::onSentientResurrected(Entity* sentient)
{
    onVictimRespawned(sentient);
}

void Quest::onVictimRespawned(Entity* sentient)
{
    if (!sentient || isCopy || questType != QuestTypePlague || !definition || !definition->statusEffect)
        return;
    // A plague victim that comes back to life gets the illness again, so dying is no cure.
    if (isVictim(sentient))
        sentient->addStatusEffect(definition->statusEffect, sentient, 1, 0);
}

bool Quest::deliver(Player* player, Entity* npc)
{
    // All conditions are tested before anything changes, so false means that the quest and its
    // NPCs are untouched.
    if (!player || !npc || isCopy || !isDeliveryTarget(npc) || !player->holdsQuest(index))
        return false;
    removeNpcs(false);
    completeByWorld();
    return true;
}

// ---- Item tests ----

bool Quest::needsItem(const ItemBase* item) const
{
    return isNeededItem(item);
}

bool Quest::isNeededItemFor(const Entity* vendor, const DatabaseEntry* itemEntry, int itemLevel) const
{
    return vendor && vendor == npc1.get() && isNeededItem(itemEntry, itemLevel);
}

bool Quest::matchesItemSearch(const Entity* planet, const DatabaseEntry* itemEntry, int minLevel) const
{
    return isNeededItemFor(planet, itemEntry, minLevel);
}

bool Quest::isNeededItemForNpc(const Entity* vendor, const ItemBase* item) const
{
    return vendor && vendor == npc1.get() && isNeededItem(item);
}

bool Quest::vendorWantsItem(const Entity* vendor, const ItemBase* item) const
{
    return isNeededItemForNpc(vendor, item);
}

DatabaseEntry* Quest::getNeededItem(int& minLevel) const
{
    // Cleared first, so a caller that gets null back also has a defined level of 0 and not a
    // leftover value.
    minLevel = 0;
    // The definition's DefaultItem; a quest made for a given item entry
    // without one names that entry.
    DatabaseEntry* needed = definition && definition->defaultItem ? definition->defaultItem : targetObject;
    if (questType != QuestTypeNeededItem || !isOpen() || !needed)
        return nullptr;
    minLevel = level;
    return needed;
}

bool Quest::isQuestItem(const DatabaseEntry* entry, const Entity* itemEntity) const
{
    // A copy passes the question on to the world quest. The comparison with this stops the call
    // from recursing without end should a copy be given itself as its world quest.
    if (isCopy) {
        const Quest* world = getWorldQuest();
        return world && world != this && world->isQuestItem(entry, itemEntity);
    }
    if (!isQuestItem(entry))
        return false;
    // For these two kinds a matching entry is not enough, because ordinary items can share it. The
    // item entity must also be in the quest's own entity list, so a null entity gives false.
    if (questType == QuestTypeLevelQuestItem || questType == QuestTypePoisonedSupply)
        return itemEntity && findEntity(itemEntity) != -1;
    return true;
}

void Quest::onItemPickedUp(Entity* entity)
{
    if (entity && definition && definition->applyStatusEffectOnPickup && definition->statusEffect)
        entity->addStatusEffect(definition->statusEffect, entity, level, 0);
}

bool Quest::allowsChestOpening(Entity* chestEntity)
{
    return allowsChestOpen(chestEntity);
}

bool Quest::allowsChestOpen(const Entity* chestEntity) const
{
    // Every other chest may be opened at any time; the quest's own stays shut until the quest is
    // completed.
    return completed || chestEntity != chest.get();
}

// ---- Planets still wanted ----

void Quest::checkPlanetStillWanted(bool refuse)
{
    // Without a quest board no giver is looked up, and the test for an empty planet below then
    // cannot keep the quest.
    Covenant* giverSide = questBoard() ? gEntityWorld->getCovenant(giverCovenant) : nullptr;
    const auto* planet = dynamic_cast<const Actor*>(npc2.get());
    // An empty planet is still worth having: valued at the people it could
    // hold, seen from the giver's home.
    if (giverSide && planet && !(planet->getPopulation() > 0.0f) &&
        giverSide->getPlanetValue(planet, true, giverSide->getHomePlanet()) > 0.0f)
        return;
    if (hasDefinitionFlag("WantLatestData"))
        return;
    // With refuse set, the quest is only marked as refused and the caller deals with it. Otherwise
    // it is failed and may be deleted, so nothing may use it after the return.
    if (refuse) {
        refused = true;
        return;
    }
    if (isCopy || failed)
        return;
    const int at = index;
    fail(false);
    if (questBoard())
        questBoard()->deleteQuestIfUnused(at);
}

// ---- Giving up a quest slot ----

void Quest::onDeclined()
{
    if (isCopy) {
        // The player's slot is already free; its copy only records the
        // failure before it is cleared. The world quest tells the others.
        if (hasDefinitionFlag("FailIfDeclined") && !failed)
            QuestBase::fail(false);
        clear();
        return;
    }
    if (!questBoard())
        return;
    const int at = index;
    if (questType == QuestTypeTreasureMap) {
        // The map goes with the world quest; any other holder's copy would
        // keep an index that a new quest may take, so it ends with it.
        if (questBoard()->isQuestInAnyJournal(at)) {
            // The world quest is failed and the players told while their copies still exist; only
            // then are the copies cleared.
            QuestBase::fail(true);
            questBoard()->failQuestForPlayers(at);
            // A player may hold the quest in more than one slot, so the inner loop searches again
            // after each removal. It ends when findQuestSlot gives -1, and therefore depends on
            // clearQuestCopy really freeing the slot.
            for (int slot = 0; slot < playerRoster()->getNumPlayerSlots(); ++slot)
                if (Player* holder = playerRoster()->getPlayer(slot))
                    for (int held = holder->findQuestSlot(at); held != -1; held = holder->findQuestSlot(at)) {
                        if (Quest* copy = holder->getQuestCopy(held))
                            copy->clear();
                        holder->clearQuestCopy(at);
                    }
        }
        // This quest is gone after the call, so the return must follow at once.
        questBoard()->deleteQuestAt(at);
        return;
    }
    if (hasDefinitionFlag("FailIfDeclined") && !failed) {
        fail(false);
        questBoard()->failQuestForPlayers(at);
        questBoard()->deleteQuestIfUnused(at);
        return;
    }
    // An open quest without the flag stays available to others after one player declines. One that
    // has already failed is just cleared away if nobody uses it any more.
    if (failed)
        questBoard()->deleteQuestIfUnused(at);
}

// ---- covenantDestroyed by quest type ----

void Quest::covenantGoneWanted(int destroyed)
{
    if (destroyed == targetCovenant)
        completeByWorld();
}

// The reverse of covenantGoneWanted: here the target had to survive, so its end fails the quest.
void Quest::covenantGoneProtected(int destroyed)
{
    if (destroyed == targetCovenant)
        failByWorld(QuestFailNpcDied);
}

// For quests that need both sides alive, the loss of either the giver or the target fails the
// quest.
void Quest::covenantGoneParty(int destroyed)
{
    if (destroyed == giverCovenant || destroyed == targetCovenant)
        failByWorld(QuestFailNpcDied);
}

// Fills the table entry of kinds that do not react, since onCovenantDestroyed calls through the
// pointer unconditionally.
void Quest::covenantGoneIgnored(int) {}
