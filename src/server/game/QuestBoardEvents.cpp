// The quest board's events: every event that may concern a quest is handed
// to each quest in list order and the quest decides; the queries and counts
// over the list; deleting; the players' copies of a quest. The loops re-read the list
// size on every step, since a quest that reacts may add to the list.
#include "assets/Database.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/VictoryState.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/game/GameEndKind.h"
#include "shared/items/ItemBase.h"

namespace {

// Passes world events to the listed quests, answers questions by asking them, and carries changes
// through to the players' copies. Two helpers do most of the walking: tellQuests reaches each
// quest the Visit filter admits, and firstQuest stops at the first that says yes. The filter is
// part of each event's meaning, since All includes quests no longer valid and Open also demands
// that the quest is still open. Slots are emptied, never closed up, so an index held by a player
// keeps naming the same quest while others are deleted.
enum class Visit { All, Valid, Open };

// The inventory group of a vendor's stock.
const int vendorStockGroup = 15;

// The test runs when a quest's turn comes, not once up front, so a quest made invalid by an
// earlier one's reaction is already left out.
bool visits(const Quest& quest, Visit visit)
{
    switch (visit) {
    case Visit::Valid:
        return quest.valid;
    case Visit::Open:
        return quest.valid && quest.isOpen();
    default:
        return true;
    }
}

// Hands every visited quest to tell, in list order.
template <class Tell> void tellQuests(const Array<Quest*>& quests, Visit visit, Tell tell)
{
    // Slots are read by index at their turn. A quest deleted by an earlier reaction is seen as
    // null, and one appended during the walk still gets the event; one placed in a slot already
    // passed does not.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            if (visits(*quest, visit))
                tell(*quest);
}

// The first visited quest that answers true.
template <class Ask> Quest* firstQuest(const Array<Quest*>& quests, Visit visit, Ask ask)
{
    // Later quests aren't asked after a yes. This matters where asking also acts, as in
    // escalateQuests, where at most one quest takes the escalation.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            if (visits(*quest, visit) && ask(*quest))
                return quest;
    return nullptr;
}

// The order follows the win kinds counted from GameEndDiplomatic, because isWinPreventedByQuest
// turns a kind into a position here. Reordering the keys would make a quest block the wrong win.
const char* const winPreventionKeys[] = {"PreventsWinDiplomatic", "PreventsWinMilitary", "PreventsWinEconomic",
                                          "PreventsWinFear", "PreventsWinLegend"};

bool derivesFrom(const DatabaseEntry* entry, const DatabaseEntry* base)
{
    // The entry itself counts as derived from itself. The limit stops the walk after 64 entries,
    // so a chain of bases that loops back still ends; a null on either side gives false.
    for (int depth = 0; entry && depth < 64; entry = entry->getBase(), ++depth)
        if (entry == base)
            return true;
    return false;
}

} // namespace

// ---- The event family ----

void QuestBoard::onGateActivated(Entity* gate, Player* player)
{
    tellQuests(quests, Visit::Valid, [&](Quest& q) { q.onGateActivated(gate, player); });
}

void QuestBoard::onItemMoved(ItemBase* item, Player* player)
{
    tellQuests(quests, Visit::Valid, [&](Quest& q) { q.onItemMoved(item, player); });
}

void QuestBoard::onItemBroken(ItemBase* item, Entity* owner)
{
    tellQuests(quests, Visit::Valid, [&](Quest& q) { q.onItemBroken(item, owner); });
}

void QuestBoard::onStarbaseBuilt(Entity* sentient)
{
    if (sentient)
        tellQuests(quests, Visit::All, [&](Quest& q) { q.onStarbaseBuilt(sentient); });
}

bool QuestBoard::escalateQuests(Entity* entity, int questTypeIndex, float seconds)
{
    // The walk includes quests that aren't valid, and the answer tells only that some quest took
    // it, not which.
    return firstQuest(quests, Visit::All,
                      [&](Quest& q) { return q.escalate(entity, questTypeIndex, seconds); }) != nullptr;
}

void QuestBoard::onSabotageDone(int kind, Entity* actor, Entity* target)
{
    tellQuests(quests, Visit::All, [&](Quest& q) { q.onSabotageDone(kind, actor, target); });
}

void QuestBoard::onPropagandaDone(int kind, Entity* actor, Entity* target)
{
    tellQuests(quests, Visit::All, [&](Quest& q) { q.onPropagandaDone(kind, actor, target); });
}

bool QuestBoard::isItemNeededByQuests(const ItemBase* item) const
{
    // No item means not needed, without asking the quests.
    return item && firstQuest(quests, Visit::Valid, [&](Quest& q) { return q.needsItem(item); });
}

bool QuestBoard::isItemWantedByVendorQuest(const Entity* vendor, const ItemBase* item) const
{
    return firstQuest(quests, Visit::Valid,
                      [&](Quest& q) { return q.vendorWantsItem(vendor, item); });
}

bool QuestBoard::isItemSearchForQuest(const Entity* planet, const DatabaseEntry* itemEntry, int minItemLevel) const
{
    return firstQuest(quests, Visit::Valid,
                      [&](Quest& q) { return q.matchesItemSearch(planet, itemEntry, minItemLevel); });
}

void QuestBoard::offerVendorItemToQuests(Entity* vendor, int group, int slot)
{
    tellQuests(quests, Visit::Valid, [&](Quest& q) { q.takeVendorItem(vendor, group, slot); });
}

void QuestBoard::onItemSoldToVendor(Entity* vendor, Entity* seller, int group, int slot)
{
    if (!vendor)
        return;
    bool reacted = false;
    // The quest is called before the old value is looked at. With the operands swapped, the first
    // quest to react would keep all later ones from hearing of the sale.
    tellQuests(quests, Visit::Valid,
               [&](Quest& q) { reacted = q.onItemSoldToVendor(vendor, seller, group, slot) || reacted; });
    // A quest took the sold item: it leaves the vendor's stock.
    if (auto* stocked = dynamic_cast<Vendor*>(vendor); reacted && stocked && group == vendorStockGroup)
        stocked->removeStockItem(slot);
}

void QuestBoard::onCovenantsPaid(Covenant* a, Covenant* b)
{
    if (a && b)
        tellQuests(quests, Visit::All, [&](Quest& q) { q.onCovenantsPaid(a, b); });
}

void QuestBoard::onCovenantEntityEvent(Covenant* covenant, Entity* entity)
{
    if (!covenant || !entity)
        return;
    // A computer-run covenant learning of a planet may take the point out of
    // a quest that asks for news of it.
    const bool discovery = covenant->isComputerRun() && entity->isPlanet();
    tellQuests(quests, Visit::All, [&](Quest& q) {
        // Each quest hears the general event first and the discovery right after, before the next
        // quest's turn.
        q.onCovenantEntityEvent(covenant, entity);
        if (discovery)
            q.onPlanetDiscovered(entity, covenant);
    });
}

void QuestBoard::onNpcDonation(Entity* npc, Entity* giverEntity)
{
    // The cast also turns a null npc into a null actor, so one test covers both a missing entity
    // and one that is no actor.
    const auto* actor = dynamic_cast<const Actor*>(npc);
    if (actor && actor->isNpc() && giverEntity)
        tellQuests(quests, Visit::All, [&](Quest& q) { q.onNpcDonation(npc, giverEntity); });
}

void QuestBoard::onActorsMet(Entity* sentient, Entity* other)
{
    // The casts serve as a filter: if either side is null or not an actor, no quest hears of the
    // meeting.
    if (dynamic_cast<Actor*>(sentient) && dynamic_cast<Actor*>(other))
        tellQuests(quests, Visit::All, [&](Quest& q) { q.onActorsMet(sentient, other); });
}

bool QuestBoard::canOpenChest(Entity* chest)
{
    // The question is turned round to find a quest that forbids opening. One objection is enough,
    // and a board without quests allows it.
    return !firstQuest(quests, Visit::All, [&](Quest& q) { return !q.allowsChestOpening(chest); });
}

bool QuestBoard::canUseGateForQuests(const Position& gatePosition, const Position& position, const String& name)
{
    return !firstQuest(quests, Visit::All,
                       [&](Quest& q) { return !q.allowsGateUse(gatePosition, position, name); });
}

bool QuestBoard::isGatePassageAllowed(int fromLevel, const Position& destination, String* message)
{
    // Stopping at the first objection also keeps a later quest from replacing the message with its
    // own reason.
    return !firstQuest(quests, Visit::All,
                       [&](Quest& q) { return !q.allowsGatePassage(fromLevel, destination, message); });
}

void QuestBoard::onProjectileEvent(Entity* projectile, Entity* entity)
{
    tellQuests(quests, Visit::All, [&](Quest& q) { q.onProjectileEvent(projectile, entity); });
}

void QuestBoard::onItemInstalled(ItemBase* item, Entity* sentient, Entity* target)
{
    if (item && sentient && target)
        tellQuests(quests, Visit::All,
                   [&](Quest& q) { q.onItemInstalled(item, sentient, target); });
}

void QuestBoard::onEntityScanned(Entity* scanner, Entity* entity)
{
    tellQuests(quests, Visit::Valid, [&](Quest& q) { q.onEntityScanned(scanner, entity); });
}

void QuestBoard::onPlayerTeleported(Player* player, const Position& from, const Position& to)
{
    tellQuests(quests, Visit::Valid, [&](Quest& q) { q.onPlayerTeleported(player, from, to); });
}

void QuestBoard::onGroundTrapTriggered(Entity* entity)
{
    // A quest's ground trap that is used up or disarmed counts as gone.
    tellQuests(quests, Visit::All, [&](Quest& q) {
        q.onGroundTrapTriggered(entity);
        q.onTrapDisarmed(entity);
    });
}

void QuestBoard::onActorAttacked(Entity* actor, Entity* attacker)
{
    tellQuests(quests, Visit::All, [&](Quest& q) { q.onActorAttacked(actor, attacker); });
}

void QuestBoard::onQuestEntityEvent(Entity* entity, int value, const Quest* skip)
{
    // An entity that is no actor passes, because only actors can be NPCs here.
    const auto* actor = dynamic_cast<const Actor*>(entity);
    if (!entity || (actor && actor->isNpc()))
        return;
    tellQuests(quests, Visit::All, [&](Quest& q) {
        // The quest that let the entity go is left out by address, so it isn't told of its own
        // act. A null skip leaves nobody out.
        if (&q != skip)
            q.onQuestEntityEvent(entity, value);
    });
}

void QuestBoard::notifyMonsterSummoned(Entity* owner, Entity* monster)
{
    // The arguments change places: the quest's handler takes the monster first and its owner
    // second.
    if (owner && monster)
        tellQuests(quests, Visit::All, [&](Quest& q) { q.onFollowerSpawned(monster, owner); });
}

void QuestBoard::onItemUsedOnNpc(const ItemBase* item, Entity* npc)
{
    if (item && npc)
        tellQuests(quests, Visit::All, [&](Quest& q) { q.onItemUsedOnNpc(item, npc); });
}

Quest* QuestBoard::findQuestOfItem(const ItemBase* item, const Entity* ground) const
{
    const DatabaseEntry* entry = item ? item->getDatabaseEntry() : nullptr;
    // The comparison uses the item's database entry, so an item without one belongs to no quest.
    return entry ? firstQuest(quests, Visit::Valid, [&](Quest& q) { return q.isQuestItem(entry, ground); })
                 : nullptr;
}

void QuestBoard::answerQuestQuestion(Player* player, int answer)
{
    // The question's actor is the player's current target, not a value passed in. Each open quest
    // gets the answer with that target and decides whether the question was its own.
    Entity* target = player ? player->getCurrentTarget() : nullptr;
    if (!dynamic_cast<Actor*>(target))
        return;
    tellQuests(quests, Visit::Open, [&](Quest& q) { q.answerQuestion(player, target, answer); });
}

void QuestBoard::onCovenantsMet(Covenant* a, Covenant* b)
{
    if (!a || !b || a == b)
        return;
    Covenant* discoverers[2] = {nullptr, nullptr};
    Covenant* sides[2][2] = {{a, b}, {b, a}};
    for (int i = 0; i < 2; ++i) {
        Covenant* self = sides[i][0];
        Covenant* other = sides[i][1];
        // Each direction is checked by itself, so covenants where just one side knows the other
        // still get the missing half. A treaty already known is kept and not reset to peace.
        if (self->getTreaty(other) != CovenantTreatyUnknown)
            continue;
        self->setTreaty(other->covenantIndex, CovenantTreatyPeace);
        self->onDiscovered(other);
        // Noted when the covenant just met is the player's, so quests later hear of the other
        // side.
        if (other->playerControlled)
            discoverers[i] = self;
    }
    // The quests are told after both directions are settled, so a quest that looks at the treaties
    // finds neither side half done.
    for (Covenant* discoverer : discoverers)
        if (discoverer)
            tellQuests(quests, Visit::All, [&](Quest& q) { q.onCovenantsMet(discoverer); });
}

// ---- Queries and counts ----

int QuestBoard::findFreeQuestSlot() const
{
    // Empty slots hold null, so searching for null gives the lowest one.
    return quests.find(nullptr);
}

Quest* QuestBoard::findQuestOfType(QuestType type) const
{
    // A quest of the type is found even when it is no longer valid or open; isQuestTypeActive is
    // the stricter question.
    return firstQuest(quests, Visit::All, [&](Quest& q) { return q.type == type; });
}

bool QuestBoard::isQuestTypeActive(QuestType type) const
{
    return firstQuest(quests, Visit::Open, [&](Quest& q) { return q.type == type; });
}

bool QuestBoard::isQuestInLevel(int level) const
{
    return firstQuest(quests, Visit::All, [&](Quest& q) { return q.isInLevel(level); });
}

bool QuestBoard::isGuardPlanetQuestGiver(const Entity* entity) const
{
    // The planet test comes first, so other entities are answered without walking the list.
    return entity && entity->isPlanet() && firstQuest(quests, Visit::Open, [&](Quest& q) {
               return q.type == QuestTypeGuardPlanet && q.giver.get() == entity;
           });
}

bool QuestBoard::isNeededItemQuestGiver(const Entity* entity) const
{
    return entity && firstQuest(quests, Visit::Open, [&](Quest& q) {
               return q.type == QuestTypeNeededItem && q.giver.get() == entity;
           });
}

Quest* QuestBoard::findQuestForCovenant(const Covenant* covenant) const
{
    return firstQuest(quests, Visit::Valid, [&](Quest& q) { return q.belongsToCovenant(covenant); });
}

Quest* QuestBoard::findQuestForGiver(const Entity* giverEntity, const Player* player) const
{
    return firstQuest(quests, Visit::Valid, [&](Quest& q) { return q.isOfferedBy(giverEntity, player); });
}

Quest* QuestBoard::findWaitingItemQuest(const DatabaseEntry* entry) const
{
    if (!entry)
        return nullptr;
    // Callers name the item's entry or, starting a quest from its item, the
    // quest's own entry: either identifies the waiting quest.
    return firstQuest(quests, Visit::Open, [&](Quest& q) {
        // The base chain is followed upward from the quest's entries. If a quest's item entry is A
        // with base B, asking for B finds it, but asking for another entry based on B does not.
        return q.itemQuest && (derivesFrom(q.targetObject, entry) || derivesFrom(q.definitionEntry, entry));
    });
}

bool QuestBoard::isMonsterTypeUsedByQuests(const MonsterType* type) const
{
    // Null counts as used, so a caller looking for a type to hunt passes over it. Ordinary types
    // are never used up, since several quests may hunt the same one.
    if (!type)
        return true;
    if (!type->isUnique() && !type->isLegend())
        return false;
    return firstQuest(quests, Visit::Valid, [&](Quest& q) { return q.targetMonsterType == type; });
}

bool QuestBoard::isWinPreventedByQuest(int winKind) const
{
    // The first win kind gives position 0, and with five keys the positions 0 to 4 are accepted. A
    // kind outside that range is prevented by no quest.
    const int at = winKind - GameEndDiplomatic;
    if (at < 0 || at >= static_cast<int>(std::size(winPreventionKeys)))
        return false;
    return firstQuest(quests, Visit::Open, [&](Quest& q) { return q.hasDefinitionFlag(winPreventionKeys[at]); });
}

bool QuestBoard::isWinPrevented() const
{
    // This is a separate flag for winning in general. The flags for single win kinds don't count
    // here, so a caller interested in both has to ask both questions.
    return firstQuest(quests, Visit::Open, [&](Quest& q) { return q.hasDefinitionFlag("PreventsWin"); });
}

int QuestBoard::countOpenLeadershipQuests() const
{
    int count = 0;
    tellQuests(quests, Visit::Open, [&](Quest& q) { count += q.hasDefinitionFlag("Leadership") ? 1 : 0; });
    return count;
}

int QuestBoard::countActiveQuests() const
{
    int count = 0;
    // Quests carrying the flag count even when they are no longer valid or open, unlike the
    // leadership count above.
    tellQuests(quests, Visit::All, [&](Quest& q) { count += q.hasDefinitionFlag("ActiveQuest") ? 1 : 0; });
    return count;
}

float QuestBoard::getQuestSpawnFactor(int levelIndex, const MonsterType* type) const
{
    float factor = 1.0f;
    // Factors multiply, so their order doesn't matter: 0.5 from one quest and 3 from another give
    // 1.5, and a single 0 gives 0. Without quests the factor stays 1.
    tellQuests(quests, Visit::All, [&](Quest& q) { factor *= q.getSpawnChanceMult(levelIndex, type); });
    return factor;
}

bool QuestBoard::isQuestSkippedAsSolved(const Quest* quest) const
{
    if (!quest || !quest->hasDefinitionFlag("SkipIfSolved"))
        return false;
    // The first player slot alone decides for the whole world. While it is empty, no quest is
    // skipped.
    const Player* first = links.roster.getPlayer(0);
    if (!first)
        return false;
    // The bit depends on the difficulty, so a quest solved on one may still appear on another. A
    // bit of -1 means there is nothing to look up, and the quest is kept.
    const int bit = quest->getQuestSolvedBit(gWorld ? gWorld->getDifficulty() : 0);
    return bit != -1 && first->isFlagBitSet(bit);
}

// ---- Changes of the list ----

Quest* QuestBoard::deleteQuest(Quest* quest)
{
    if (!quest)
        return nullptr;
    // Only a quest of the list has changed the world.
    if (quests.find(quest) != -1)
        quest->cleanUp();
    // Detaching comes before the delete because it still needs the quest and may hand back another
    // one.
    Quest* result = quest->detach();
    // The position is looked up again after the clean-up and detach instead of being kept from
    // before them.
    int at = quests.find(quest);
    // The slot is emptied, not erased, which keeps the other quests' indexes. It happens before
    // the delete, so getQuest can't return the destroyed quest.
    if (at != -1)
        quests[at] = nullptr;
    delete quest;
    // A detach that hands back the quest itself must not reach the caller, who would hold a
    // pointer to freed memory.
    return result == quest ? nullptr : result;
}

void QuestBoard::deleteQuestAt(int index)
{
    if (Quest* quest = getQuest(index))
        deleteQuest(quest);
}

void QuestBoard::skipQuest(int index, Player* player)
{
    if (Quest* quest = getQuest(index))
        quest->onSkipped(player);
}

void QuestBoard::declineQuest(int index)
{
    if (Quest* quest = getQuest(index))
        quest->onDeclined();
}

// ---- The players' copies ----

void QuestBoard::refreshQuestForPlayers(int index)
{
    for (Player* player : links.roster.players)
        if (player && player->holdsQuest(index))
            player->refreshQuestCopy(index);
}

void QuestBoard::updateQuestForPlayers(int index)
{
    for (Player* player : links.roster.players)
        if (player && player->holdsQuest(index))
            player->updateQuestCopy(index);
}

void QuestBoard::removeSolvedQuestFromPlayers(int index)
{
    for (Player* player : links.roster.players) {
        if (!player)
            continue;
        // Each present player is cleared and credited, whether or not they held the quest.
        player->clearQuestCopy(index);
        player->addGameStat(CharacterFunStatQuestsSolved, 1);
    }
}

void QuestBoard::completeQuestForPlayers(int index)
{
    Quest* quest = getQuest(index);
    if (!quest)
        return;
    // The quest is completed once, before the players' copies, so each copy is handled against a
    // quest already marked by its own completion step.
    quest->complete();
    for (size_t slot = 0; slot < links.roster.players.size(); ++slot) {
        // The slot must still hold this same quest. Comparing addresses doesn't touch the old
        // quest's memory, and once they differ the remaining players are passed over.
        Player* player = links.roster.players[slot];
        // The quest may be gone after a player completed it.
        if (!player || getQuest(index) != quest)
            continue;
        // Players without the quest are given it first, so the completion that follows has a copy
        // to work on.
        if (quest->hasDefinitionFlag("AutoGiveToPlayerWhenCompleted") && !player->holdsQuest(index))
            player->addQuest(index);
        player->completeQuest(index, 0);
    }
}

void QuestBoard::failQuestForPlayers(int index)
{
    const Quest* quest = getQuest(index);
    // Both values are copied before any player is told, so the loop no longer reads the quest. An
    // empty slot gives 0 for both and still counts as a failure.
    const int flag = quest ? quest->failureFlag : 0;
    const int value = quest ? quest->failureValue : 0;
    // Counted once per quest, not per player. A nonzero flag puts it in the separate count.
    if (flag)
        ++links.victory.questsFailedOther;
    else
        ++links.victory.questsFailed;
    for (Player* player : links.roster.players)
        if (player)
            player->failQuestCopy(index, flag, value);
}

void QuestBoard::onKilledForQuests(Player*, Entity* entity)
{
    // A covenant's members (and what follows them) count for no kill quest.
    const auto* actor = dynamic_cast<const Actor*>(entity);
    if (!actor || actor->getCovenant())
        return;
    // Type and place are taken once, before any quest reacts, so each quest judges the same kill.
    MonsterType* type = actor->getMonsterType();
    const Position where = actor->getPosition();
    // Walks the slots directly because the players' copies are addressed by index, which
    // tellQuests doesn't pass on. One kill can count for several quests.
    for (size_t i = 0; i < quests.size(); ++i) {
        Quest* quest = quests[i];
        if (!quest || !quest->valid)
            continue;
        // A band's own members are counted, and announced, by the quest
        // itself once their death is processed.
        if (quest->questType == QuestTypeKillMonsterGroup && actor->isQuestMonster())
            continue;
        // A quest that didn't count the kill sends no update to the players.
        if (!quest->countKill(type, where))
            continue;
        // The progress update goes out before the completion, so holders get the last count first.
        updateQuestForPlayers(static_cast<int>(i));
        if (quest->completed)
            completeQuestForPlayers(static_cast<int>(i));
    }
}
