// The server quest's construction, its overrides of the shared half, the
// copy walk to the world quest, spawned entities, victims and the clean-up
// before deletion.
#include "assets/Database.h"
#include "core/LogSystem.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/Systems.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/entities/EntityWorld.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/Town.h"
#include "server/game/ServerConnection.h"
#include "server/quests/Quest.h"
#include "server/quests/QuestServerKind.h"

// The fields start at their reset values; the Timer belongs to the quest.
Quest::Quest(bool copy, bool hiddenQuest) : isCopy(copy), hidden(hiddenQuest)
{
    eventTimer.setManaged();
}

Quest::~Quest()
{
    // Only the references go here. Nothing is removed from the world, so entities the quest
    // spawned outlive it unless cleanUp or removeEntities has run before deletion.
    entities.clear();
    victims.clear();
    npc1 = nullptr;
    npc2 = nullptr;
    npc3 = nullptr;
    chest = nullptr;
    triggerObject = nullptr;
}

GameBase* Quest::getGame()
{
    return gEntityWorld ? gEntityWorld->getGameBase() : nullptr;
}

// npc2, npc3, the victims, the entities and hidden belong to the operations
// that set them and survive a reset.
void Quest::reset()
{
    npc1 = nullptr;
    counter = 0;
    supplyMult = 1.0f;
    victimsUnresolved = false;
    savedHealthFraction = 1.0f;
    entityCount = 0;
    thiefHidden = false;
    itemsPending = false;
    guardSpawnSlot = -1;
    hasParent = false;
    stealthEffect = nullptr;
    attackedByPlayer = false;
    questionPending = false;
    answer = 0;
    solved = false;
    wavesLeft = 0;
    nextWaveTime = 0.0f;
    fallenHeroIndex = -1;
    removingNpc = false;
    playerDefended = false;
    npcEffectApplied = false;
    // The world's look-ups read an emptied quest as not valid.
    valid = false;
    targetObject = nullptr;
    townDefenseReward.clear();
}

// Adds a feasibility check to the shared goal building: a target covenant with fewer members than
// the goal needs marks the quest refused. With 5 required, a covenant of 4 is refused and one of 5
// passes.
void Quest::buildGoals(bool loaded)
{
    QuestBase::buildGoals(loaded);
    // A loaded quest skips the check, so a covenant that has lost members during play cannot turn
    // a running quest into a refused one.
    if (loaded || questType != QuestTypeKillCovenantMember || !definition)
        return;
    const Covenant* covenant = getNpcCovenant(1);
    if (!covenant) {
        refused = true;
        return;
    }
    const int members = definition->starbase ? covenant->getNumStarbases() : covenant->getNumNonPlanetMembers();
    if (members < required)
        refused = true;
}

// Without the definition's flag progress counts for anyone. With it, some journal must hold the
// quest, and a missing board answers no.
bool Quest::canAddToProgress()
{
    if (!definition || !definition->playerMustHaveToProgress)
        return true;
    return questBoard() && questBoard()->isQuestInAnyJournal(questIndex);
}

// The order of the tests decides the answer: refusals first, then the rules of special
// definitions, and the shared rule last for what is left over.
bool Quest::isReturnNpcType(int npcType, const EntityBase* npc, const EntityBase* player) const
{
    if (!definition || failed || hidden || questType == QuestTypeShell)
        return false;
    // Once a one-player quest sits in a journal, players who do not hold it are turned away. A
    // null player or one that is no Player fails the cast and is turned away too.
    if (definition->onlyOnePlayerAtATime && questBoard() && questBoard()->isQuestInAnyJournal(questIndex)) {
        const auto* holder = dynamic_cast<const Player*>(player);
        if (!holder || !holder->holdsQuest(questIndex))
            return false;
    }
    // This answer is final: a quest with a third-party giver is returned to npc3 alone, and the
    // giver tests below are not reached.
    if (definition->thirdPartyQuestGiver) {
        const Quest* world = getWorldQuest();
        return npc && world && world->npc3.get() == npc;
    }
    const Entity* giverEntity = getGiver();
    // The null test on npc matters, because a giver that is gone also reads as null and would
    // otherwise match.
    const bool isGiver = npc && giverEntity == npc;
    if (questServerKind(questType).returnsToGiver && isGiver)
        return true;
    if ((definition->pickRandomNpc || definition->pickRandomCovenantPlanet) && isGiver)
        return true;
    if (definition->goalMonsterQuestion && questionPending) {
        const auto* actor = dynamic_cast<const Actor*>(npc);
        // The actor's type must be set before it is compared, or two missing monster types would
        // count as a match.
        if (actor && actor->getMonsterType() && actor->getMonsterType() == getTargetMonsterType(0))
            return true;
    }
    if (definition->returnNpcType == NpcTypeOneShot)
        return isGiver;
    return QuestBase::isReturnNpcType(npcType, npc, player);
}

int Quest::getNpcCount()
{
    const Town* town = gameTown();
    return town ? town->getNumTownNpcSlots() : 0;
}

String Quest::getNpcName(int slot)
{
    const Town* town = gameTown();
    const Actor* npc = town ? town->getTownNpc(slot) : nullptr;
    return npc ? npc->getDisplayName(false) : String();
}

int Quest::getNpcType(int slot)
{
    const Town* town = gameTown();
    const Actor* npc = town ? town->getTownNpc(slot) : nullptr;
    return npc ? npc->getNpcType() : 0;
}

// ---- The world quest of a copy ----

// A list entry freed and given to another quest must not answer for the
// quest this copy was made from.
const Quest* Quest::getWorldQuest() const
{
    // A world quest is its own world quest, so callers can use this on either kind without asking
    // which they have.
    if (!isCopy)
        return this;
    const QuestBoard* board = questBoard();
    const Quest* world = board ? board->getQuest(questIndex) : nullptr;
    // If number 12 was freed and given to a quest with the same definition but another seed, the
    // seeds differ and the copy gets null instead of a stranger's state.
    if (!world || world == this || world->definition != definition || world->questLevel != questLevel ||
        world->seed != seed)
        return nullptr;
    return world;
}

// Asks the world quest instead of this object's npc1, so a copy finds the live giver. Null means
// that the giver or the world quest itself is gone.
Entity* Quest::getGiver() const
{
    const Quest* world = getWorldQuest();
    return world ? world->npc1.get() : nullptr;
}

Entity* Quest::getNpc2() const
{
    const Quest* world = getWorldQuest();
    return world ? world->npc2.get() : nullptr;
}

// Unlike getGiver this reads the object's own references: 0 gives the covenant of npc1, 1 that of
// npc2, and other values give null.
Covenant* Quest::getNpcCovenant(int which) const
{
    const Entity* npc = which == 0 ? npc1.get() : which == 1 ? npc2.get() : nullptr;
    return npc ? npc->getCovenant() : nullptr;
}

// Hands the entity over to the caller. The entity stays in the world, but later work through npc1
// no longer finds it.
Entity* Quest::releaseNpc1()
{
    Entity* held = npc1.get();
    npc1 = nullptr;
    return held;
}

Entity* Quest::releaseNpc2()
{
    Entity* held = npc2.get();
    npc2 = nullptr;
    return held;
}

// A missing npc or a maximum of 0 or less gives 0, which also keeps the division defined. The
// casts come before the division, so 30 of 120 gives 0.25 and not 0.
float Quest::getNpc1HealthFraction() const
{
    const Entity* npc = npc1.get();
    if (!npc || npc->getMaxHealth() <= 0)
        return 0.0f;
    return static_cast<float>(npc->getHealth()) / static_cast<float>(npc->getMaxHealth());
}

// ---- Spawned entities ----

void Quest::addEntity(Entity* entity)
{
    if (!entity)
        return;
    // The count follows additions and removals, not the length of the list, which may hold empty
    // slots.
    ++entityCount;
    // The first slot whose entity is gone is used again, so the other entities keep their indexes.
    // Adding C to [A, gone, B] gives [A, C, B].
    for (SafePtr<Entity>& slot : entities) {
        if (!slot.get()) {
            slot = entity;
            return;
        }
    }
    entities.push_back(SafePtr<Entity>(entity));
}

int Quest::findEntity(const Entity* entity) const
{
    // Emptied slots read as null, so a null argument would match one of them without this test.
    if (!entity)
        return -1;
    for (size_t i = 0; i < entities.size(); ++i)
        if (entities[i].get() == entity)
            return static_cast<int>(i);
    return -1;
}

// Makes the quest forget the entity but leaves it in the world. The slot is emptied, not erased,
// so indexes from findEntity stay good for the others.
bool Quest::removeEntity(Entity* entity)
{
    const int at = findEntity(entity);
    if (at == -1)
        return false;
    entities[at] = nullptr;
    --entityCount;
    return true;
}

void Quest::removeEntities()
{
    for (SafePtr<Entity>& slot : entities) {
        Entity* entity = slot.get();
        // The slot is emptied before the entity is removed, so code that runs during the removal
        // no longer finds it in this quest. The list keeps its length for addEntity to fill again.
        slot = nullptr;
        if (entity && questBoard())
            gEntityWorld->removeEntity(entity, true);
    }
    entityCount = 0;
}

// An entity that vanishes by other means does not lower entityCount. After three additions and one
// such loss the stored count is 3, while a recount finds 2 and stores that.
int Quest::getEntityCount(bool recount)
{
    if (recount) {
        entityCount = 0;
        for (const SafePtr<Entity>& slot : entities)
            if (slot.get())
                ++entityCount;
    }
    return entityCount;
}

// ---- Victims ----

QuestVictim Quest::getVictim(int i) const
{
    // An index out of range gives a blank record, so callers can probe without knowing how many
    // victims there are.
    if (i < 0 || i >= static_cast<int>(victims.size()))
        return QuestVictim();
    return victims[i];
}

bool Quest::isVictim(const Entity* entity) const
{
    // A victim not yet resolved or already gone reads as null, so a null entity must not reach the
    // comparison.
    if (!entity)
        return false;
    for (const QuestVictim& record : victims)
        if (record.victim.get() == entity)
            return true;
    return false;
}

int Quest::getNumLivingVictims() const
{
    int living = 0;
    for (const QuestVictim& record : victims)
        if (const Sentient* victim = record.victim.get(); victim && !victim->isDead())
            ++living;
    return living;
}

// Turns the identifiers stored in the victim records into live references. A number of -1 means
// the host's own player, a covenant index of -1 means a saved entity number, and otherwise the
// number names a recruit of that covenant. The number is tested first, so -1 there wins whatever
// the covenant index says.
void Quest::resolveVictims()
{
    if (!questBoard())
        return;
    ServerConnection* connection = serverConnection();
    const int localNumber = connection ? connection->getHostEntityNumber() : -1;
    Entity* localPlayer = localNumber >= 0 ? gEntityWorld->getEntity(localNumber) : nullptr;
    for (QuestVictim& record : victims) {
        // Stays null when no look-up succeeds. The record then has no victim, and the loop goes on
        // to the next one.
        Entity* found = nullptr;
        if (record.number == -1) {
            if (!localPlayer)
                return; // tried again on a later update
            found = localPlayer;
        } else if (record.covenantIndex == -1) {
            found = gEntityWorld->getEntityBySavedNumber(record.number);
        } else if (Covenant* covenant = gEntityWorld->getCovenant(record.covenantIndex)) {
            found = covenant->getRecruitEntity(record.number);
        }
        record.victim = dynamic_cast<Sentient*>(found);
        if (questType == QuestTypePlague && definition && definition->statusEffect && record.victim.get())
            record.victim.get()->addStatusEffect(definition->statusEffect, nullptr, questLevel, 0);
    }
    // Reached when the list was walked to its end. The early return for a missing host player
    // skips it, so the flag stays set for the next attempt.
    victimsUnresolved = false;
}

// ---- Copies ----

bool Quest::copySeedFrom(const QuestBase* other)
{
    if (!other)
        return false;
    // Level and seed must be in place before the roll, which derives the other values anew instead
    // of copying them.
    questLevel = other->questLevel;
    seed = other->seed;
    rollFromSeed(false);
    return true;
}

float Quest::getEventTimeMult() const
{
    if (!gGameRules || !questBoard())
        return 1.0f;
    // The bonus counts players beyond the first: at 0.25 per player, three players give 0.5 and a
    // lone player gives 0. It is turned into a multiplier before the world's modifiers apply.
    const float bonus = gGameRules->eventTimeMultPerPlayer * static_cast<float>(gEntityWorld->getNumPlayers() - 1);
    const float mult = gGameRules->convertBonusToMult(bonus, false);
    return gEntityWorld->getModifiedValue(ModifiedNumberQuestEventTime, -1, mult);
}

void Quest::syncCopyProgress(const Quest* world)
{
    if (!isCopy || !world)
        return;
    if (progress != world->progress) {
        progress = world->progress;
        updateCompleted();
    }
    // Goals are matched by index, so lists of different length are not compared. growGoals brings
    // them to one length first.
    if (goals.size() != world->goals.size())
        return;
    for (size_t i = 0; i < goals.size(); ++i) {
        if (goals[i].count != world->goals[i].count) {
            goals[i].count = world->goals[i].count;
            updateCompleted();
        }
    }
}

// Brings the copy's goal list to the world quest's length and leaves the goals it already has
// alone. With 2 goals here and 4 there, goals 2 and 3 are copied whole; a longer list is cut.
void Quest::growGoals(const Quest* world)
{
    if (!isCopy || !world || goals.size() == world->goals.size())
        return;
    const size_t oldSize = goals.size();
    goals.resize(world->goals.size());
    for (size_t i = oldSize; i < goals.size(); ++i)
        goals[i] = world->goals[i];
}

// Pushes one name slot and the covenants of this quest into the copies in the players' journals,
// so that they show the same names.
void Quest::updatePlayerCopies(int slot)
{
    if (!playerRoster() || slot < 0 || slot >= kNameSlots)
        return;
    for (Player* player : playerRoster()->players) {
        const int journalSlot = player ? player->findQuestSlot(questIndex) : -1;
        Quest* copy = journalSlot == -1 ? nullptr : player->getQuestCopy(journalSlot);
        if (!copy || copy == this)
            continue;
        copy->setNameSeed(nameSeeds[slot], slot);
        copy->nameIsMale[slot] = nameIsMale[slot];
        copy->giverCovenant = giverCovenant;
        copy->targetCovenant = targetCovenant;
        // The copies learn the level where npc1 stands now, or -1 when there is no npc1.
        if (definition && definition->returnToSpecificNpc)
            copy->setSourceLevel(npc1.get() ? npc1.get()->getPosition().level : -1);
    }
}

// ---- Clean-up before deletion ----

// The quests' monster-spawn factor is worked out from the live quest list,
// so a removed quest takes its share with it.
void Quest::cleanUp()
{
    // The shared part runs first. The cleanedUp entry for the quest type then adds what that type
    // alone needs.
    removeNpcs(false);
    (this->*questServerKind(questType).cleanedUp)();
}

void Quest::cleanUpRecruit()
{
    if (CovenantRegistry* covenants = covenantRegistry())
        covenants->clearCovenantQuestCopies();
}

void Quest::cleanUpEvidence()
{
    if (Entity* box = chest.get())
        box->fadeRemove(1.0f);
    chest = nullptr;
}

void Quest::cleanUpNeededItem()
{
    // The flag records that this quest put the effect on npc1, so an effect it did not apply is
    // left alone.
    if (!npcEffectApplied)
        return;
    if (auto* npc = dynamic_cast<Sentient*>(npc1.get())) {
        if (definition && definition->statusEffect)
            npc->removeStatusEffect(definition->statusEffect, false);
        npcEffectApplied = false;
    }
}

void Quest::cleanUpTrigger()
{
    if (!definition || !definition->triggerObject)
        return;
    removeEntities();
    if (Entity* object = triggerObject.get()) {
        // Cleared before the removal, as in removeEntities, so the quest no longer points at an
        // object on its way out.
        triggerObject = nullptr;
        if (questBoard())
            gEntityWorld->removeEntity(object, false);
    }
    triggerObject = nullptr;
}

// Fills the table entry of types with no further work, so cleanUp can call through the table
// without a null test.
void Quest::cleanUpNothingMore() {}
