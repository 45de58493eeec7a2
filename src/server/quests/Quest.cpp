/*
 * Answers the world's questions about one quest (who offers it, which kills or items count) and
 * passes notices on to the handlers that react to them. Set-up runs the shared half first, then
 * takeSetUp records the definition entry, the parent and whether the quest is usable. Most of the
 * tests that follow rest on that state, through isOpen(), valid and definitionEntry. A player's
 * slot is filled by copyFrom instead, which carries the shared state but no NPC pointers, so a
 * copy reaches its NPCs through the world quest.
 */
#include "server/quests/Quest.h"

#include "assets/Database.h"
#include "core/PackedData.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/Entity.h"
#include "server/entities/EntityWorld.h"

bool Quest::canBeOfferedBy(const Covenant*) const
{
    return valid && isOpen();
}

bool Quest::hasDefinitionFlag(const String& key) const
{
    return definitionEntry && definitionEntry->getBool(key);
}

// The world's look-ups read these names.
void Quest::takeSetUp(DatabaseEntry* entry, int requestedLevel, Quest* parent)
{
    // The shared half must have started before this runs, since isValid() is asked here. A null
    // entry or a level of 0 gives valid = false and failed = true, which closes the quest for
    // isOpen(). failed is only raised, so a failure set earlier stays.
    definitionEntry = entry;
    parentQuest = parent;
    valid = entry != nullptr && requestedLevel > 0 && isValid();
    if (!valid)
        failed = true;
}

void Quest::setUp(DatabaseEntry* entry, int requestedLevel, unsigned questSeed, const Time& clock,
                  Quest* parent)
{
    // The qualified call picks the shared half's start; Quest::start below is a different
    // operation that only stores the parent.
    QuestBase::start(requestedLevel, questSeed, entry, clock, 0, parent);
    takeSetUp(entry, requestedLevel, parent);
}

void Quest::setUpForEntities(DatabaseEntry* entry, int requestedLevel, unsigned questSeed, const Time& clock,
                             Entity* giverEntity, Entity* targetEntity, DatabaseEntry* extraEntry)
{
    QuestBase::startForEntities(requestedLevel, questSeed, entry, clock, giverEntity, targetEntity,
                                extraEntry);
    takeSetUp(entry, requestedLevel, nullptr);
    // takeSetUp does not touch targetObject, so the extra entry is stored separately here.
    targetObject = extraEntry;
}

void Quest::start(Quest* parent)
{
    // Replaces the parent stored at set-up, so a null argument clears it.
    parentQuest = parent;
}

int Quest::getQuestSolvedBit(int) const
{
    return definitionEntry ? definitionEntry->getInt("QuestSolvedBit", 0) : -1;
}

bool Quest::isDuplicateOf(const Quest& other, const Array<DatabaseEntry*>& duplicates) const
{
    // The identity test keeps a quest from counting as its own duplicate when a caller walks a
    // list that contains it.
    return &other != this && isDuplicate(&other, duplicates);
}

bool Quest::isSubject(const Entity* entity, int) const
{
    // getNpc2() may be null, so without the first test a null entity would match a quest that has
    // no second NPC.
    return entity && getNpc2() == entity;
}

bool Quest::belongsToCovenant(const Covenant* covenant) const
{
    const Entity* giverEntity = getGiver();
    return covenant && isOpen() && giverEntity && giverEntity->getCovenant() == covenant;
}

bool Quest::isOfferedBy(const Entity* giverEntity, const Player* player) const
{
    if (!giverEntity)
        return false;
    if (getGiver() == giverEntity)
        return true;
    // The giver itself matches by identity whatever its class; the role test needs an NPC type,
    // which is read from an Actor, so other entities stop here.
    const auto* actor = dynamic_cast<const Actor*>(giverEntity);
    return actor && offeredByRole(actor->getNpcType(), actor, player);
}

// A quest handed in to a town role (a hunt brought back to the warmaster)
// is taken on from that role too: most have no giver of their own.
bool Quest::offeredByRole(int npcType, const Entity* npc, const Player* player) const
{
    return definition && definition->returnNpcType != NpcTypeNone && isReturnNpcType(npcType, npc, player);
}

void Quest::onCovenantsPaid(Covenant*, Covenant*) {}
void Quest::onCovenantEntityEvent(Covenant*, Entity*) {}
void Quest::onActorsMet(Entity*, Entity*) {}
bool Quest::allowsGateUse(const Position& gatePosition, const Position& position, const String&)
{
    // The gate's level serves as the level of departure, and the null message means the caller
    // gets no reason for a refusal.
    return allowsGatePassage(gatePosition.level, position, nullptr);
}
void Quest::onItemInstalled(ItemBase*, Entity*, Entity*) {}
void Quest::onEntityScanned(Entity* scanner, Entity* entity)
{
    onObjectUsed(scanner, entity);
}
void Quest::onGroundTrapTriggered(Entity*) {}
void Quest::onQuestEntityEvent(Entity* entity, int value)
{
    onNpcRemoved(entity, value);
}
bool Quest::countsMonsterType(const MonsterType* target) const
{
    return target && isOpen() && targetMonsterType == target &&
           (type == QuestTypeMonsterQuestItem || type == QuestTypeDeadlyPoison || type == QuestTypePetrify ||
            type == QuestTypePlague || type == QuestTypeIllness);
}
void Quest::getQuestItemDrop(DatabaseEntry*& item, float& chance) const
{
    // Both outputs are reset first, so an early return leaves no stale values. The chance is read
    // even when no item is named, so a caller must test item as well as chance.
    item = nullptr;
    chance = 0.0f;
    if (!definitionEntry || !gDatabase)
        return;
    const String name = definitionEntry->getString("QuestItem");
    item = name.empty() ? nullptr : gDatabase->findEntry(name);
    chance = definitionEntry->getFloat("QuestItemDropChance", 0.0f);
}
bool Quest::acceptsNpc(int npcType, const Entity* npc, int) const
{
    // The role comes from the caller, so unlike isOfferedBy this needs no Actor; the role test
    // runs with no player.
    return npc && (getGiver() == npc || offeredByRole(npcType, npc, nullptr));
}

bool Quest::passesTimingTest(float, const Time&) const { return true; }
bool Quest::isFixedNpcAlive() const { return true; }
bool Quest::mayBeRemoved() const { return true; }
// Only the count moves here; it is not compared with required and nothing is completed.
void Quest::advanceProgress(int steps) { progress += steps; }
void Quest::applyNpcEffect(Player*, Entity*) {}
bool Quest::onSolvedByCovenant(Covenant* covenant)
{
    return onCovenantSolved(covenant);
}
bool Quest::acceptsColonization(Player*, Entity*) { return false; }

// ---- A player's quest slot ----

void Quest::copyFrom(const Quest& other)
{
    if (&other == this)
        return;
    // A copy before the shared half runs the set-up, which a copy skips.
    isCopy = true;
    // The shared half takes a non-const pointer, hence the cast.
    QuestBase::copyFrom(const_cast<Quest*>(&other));
    // What a quest without a definition (or not yet set up) still carries.
    questIndex = other.questIndex;
    levelIndex = other.levelIndex;
    questType = other.questType;
    questLevel = other.questLevel;
    seed = other.seed;
    progress = other.progress;
    required = other.required;
    goals = other.goals;
    completed = other.completed;
    failed = other.failed;
    failReason = other.failReason;
    targetMonsterType = other.targetMonsterType;
    definitionEntry = other.definitionEntry;
    valid = other.valid;
    failureFlag = other.failureFlag;
    failureValue = other.failureValue;
    itemQuest = other.itemQuest;
    refused = other.refused;
    hidden = other.hidden;
    targetObject = other.targetObject;
    titleText = other.titleText;
    bestQuestBonus = other.bestQuestBonus;
}

bool Quest::isEscortedBy(const Entity* entity) const
{
    return entity && type == QuestTypeEscort && valid && isOpen() && getGiver() == entity;
}

bool Quest::takeQuestItem(Player*, const DatabaseEntry* item, int count)
{
    // Rejecting a null item matters below: a quest without a "QuestItem" leaves wanted null, and
    // the two nulls would otherwise match.
    if (!item || !valid || !isOpen())
        return false;
    DatabaseEntry* wanted = nullptr;
    float chance = 0.0f;
    getQuestItemDrop(wanted, chance);
    if (wanted != item)
        return false;
    // The whole stack counts: a stack of 3 raises progress from 2 to 5. The drop chance fetched
    // above plays no part in picking up.
    advanceProgress(count);
    return true;
}

// ---- Diplomacy notices ----

// No kind of quest waits for a trade between covenants.
void Quest::onTrade(const Array<TradeItem>&, Covenant*, Covenant*) {}

bool Quest::concernsEntity(const Entity* entity, int, float) const
{
    // A planet in unrest or disaster is the giver of that quest. A quest
    // that asks for propaganda must not stop the operation it asks for.
    return entity && !isCopy && isOpen() && entity == npc1.get() && questType != QuestTypePropaganda;
}

