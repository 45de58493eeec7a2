// The quest's NPCs: town givers, seed search, release, roles, name slots,
// the record a child quest keeps of its parent's NPC, the covenant rules,
// the duplicate rule and the leadership conflicts.
#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Sentient.h"
#include "server/Systems.h"
#include "server/entities/EntityWorld.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/Town.h"
#include "server/quests/Quest.h"
#include "server/quests/QuestServerKind.h"
#include "shared/World.h"

namespace {

const int playStream = 0;
// Bounds the search, so a town with no suitable NPC ends in a plain false instead of an endless
// loop.
const int townNpcTries = 10;
const float npcFadeSeconds = 5.0f;

// The level indexes are worked out lazily by the shared half.
int mainLevelOf(const Quest* quest)
{
    // The const_cast lets const callers such as duplicateLevel use a getter that may fill in the
    // level on first use.
    return const_cast<Quest*>(quest)->getLevelIndex(false);
}

// Open means neither complete nor failed; the target, duplicate and revenge checks below all rest
// on this.
bool isOpenQuest(const Quest* quest)
{
    return !quest->isComplete(false) && !quest->failed;
}

} // namespace

// ---- Givers and seeds ----

bool Quest::pickTownNpcGiver()
{
    if (!questBoard())
        return false;
    for (int attempt = 0; attempt < townNpcTries; ++attempt) {
        Actor* npc = gameTown()->getTownNpc(subjectIndex);
        // The candidate is stored before it is tested, so after a false return npc1 is not a
        // chosen giver.
        npc1 = npc;
        if (npc && npc->getNpcType() != NpcTypeApothecary && npc->getNpcType() != NpcTypeAvatar &&
            gEntityWorld->isFreeForQuest(npc))
            return true;
        seed = randomNext(playStream);
        rollFromSeed(false);
    }
    return false;
}

// Works like pickTownNpcGiver, but also needs a status effect in the definition and passes over
// NPCs who already have it, so the quest does not give somebody an effect they already carry.
bool Quest::pickTownNpcVictim()
{
    if (!questBoard() || !definition || !definition->statusEffect)
        return false;
    for (int attempt = 0; attempt < townNpcTries; ++attempt) {
        Actor* npc = gameTown()->getTownNpc(subjectIndex);
        npc1 = npc;
        if (npc && npc->getNpcType() != NpcTypeApothecary && npc->getNpcType() != NpcTypeAvatar &&
            gEntityWorld->isFreeForQuest(npc) && !npc->hasStatusEffect(definition->statusEffect))
            return true;
        seed = randomNext(playStream);
        rollFromSeed(false);
    }
    return false;
}

// Searches for a seed whose roll lands on the wanted level. It costs nothing if the level already
// matches; otherwise questLevel and the seed are changed even when the search fails. A
// maxSyncTries of 0 fails without a roll.
bool Quest::syncSeedToLevel(int wanted)
{
    if (wanted < 0)
        return false;
    if (getLevelIndex(false) == wanted)
        return true;
    if (!gWorld || !definition)
        return false;
    // The monster level of the wanted level is set before rolling, so each attempt already rolls
    // with it.
    questLevel = gWorld->getLevelMonsterLevel(wanted);
    for (int attempt = 0; attempt < definition->maxSyncTries; ++attempt) {
        seed = randomNext(playStream);
        rollFromSeed(false);
        if (getLevelIndex(true) == wanted)
            return true;
    }
    return false;
}

// The other quests hear of each NPC before it fades; planets stay.
void Quest::removeNpcs(bool force)
{
    if (!definition)
        return;
    // The force flag reaches only the first NPC; the other two go only if the definition says so.
    const bool wanted[3] = {definition->removeNpc1 || force, definition->removeNpc2, definition->removeNpc3};
    SafePtr<Entity>* references[3] = {&npc1, &npc2, &npc3};
    for (int i = 0; i < 3; ++i) {
        Entity* npc = references[i]->get();
        if (!npc || !wanted[i] || npc->isPlanet())
            continue;
        // The other quests hear of it first; the world leaves NPCs out.
        if (questBoard()) {
            // The flag is up just while the board passes the event round, so code reached from
            // there can tell that this quest is removing the NPC itself.
            removingNpc = true;
            questBoard()->onQuestEntityEvent(npc, 0, this);
            removingNpc = false;
        }
        // The reference is read again because a quest that heard the event may already have
        // removed the NPC; the pointer taken earlier could be stale.
        if (Entity* still = references[i]->get())
            still->fadeRemove(npcFadeSeconds);
        *references[i] = nullptr;
    }
}

// ---- Roles ----

bool Quest::isQuestNpc(const Entity* entity, int which) const
{
    if (!entity)
        return false;
    if ((which == 0 && getGiver() == entity) || (which == 1 && getNpc2() == entity))
        return true;
    if (!definition || definition->defaultMonster.empty() || !gGameRules)
        return false;
    const auto* actor = dynamic_cast<const Actor*>(entity);
    const MonsterType* type = gGameRules->findMonsterType(definition->defaultMonster);
    return actor && type && actor->getMonsterType() == type;
}

// Moves a quest role from one planet to another of the same covenant. Nothing is changed until a
// new planet has been found, so a false return leaves the quest as it was. If the entity fills
// both roles and both may move, only the first one does.
bool Quest::transferToOtherPlanet(Entity* entity)
{
    if (!entity || !definition || !questBoard())
        return false;
    if (definition->canTransferToAnotherPlanet && entity == npc1.get()) {
        Covenant* covenant = entity->getCovenant();
        Entity* planet = covenant ? covenant->getRandomPlanet(entity) : nullptr;
        if (!planet)
            return false;
        npc1 = planet;
        syncNpc1Name(planet);
        // Covenant index and source level are stored apart from the reference and must follow it,
        // or the quest would still point at the old planet. The second role below has no source
        // level to move.
        giverCovenant = planet->getCovenantIndex();
        setSourceLevel(planet->getPosition().level);
        // A quest that is already complete or failed does not put its effect on the new planet.
        if (isOpenQuest(this) && !definition->planetStatusEffect.empty())
            planet->addStatusEffectByName(definition->planetStatusEffect, planet, 1, false);
        updatePlayerCopies(0);
        return true;
    }
    if (definition->canTransferToAnotherPlanet2 && entity == npc2.get()) {
        Covenant* covenant = entity->getCovenant();
        Entity* planet = covenant ? covenant->getRandomPlanet(entity) : nullptr;
        if (!planet)
            return false;
        npc2 = planet;
        syncNpc2Name(planet);
        targetCovenant = planet->getCovenantIndex();
        updatePlayerCopies(1);
        return true;
    }
    return false;
}

// The kind table holds a pointer to one of the member functions below for each quest type, so the
// choice is made there and not by a switch here. Null entities are stopped first, since an empty
// slot would otherwise compare equal to null.
bool Quest::isRescueTarget(const Entity* entity) const
{
    return entity && isOpenQuest(this) && (this->*questServerKind(questType).rescueTarget)(entity);
}

bool Quest::isDeliveryTarget(const Entity* entity) const
{
    return entity && isOpenQuest(this) && (this->*questServerKind(questType).deliveryTarget)(entity);
}

bool Quest::rescuesNpc2(const Entity* entity) const
{
    // The 2 matches neither slot, so this accepts the second NPC or any actor of the default
    // monster type, but not the giver as such.
    return getNpc2() == entity || isQuestNpc(entity, 2);
}

bool Quest::rescuesGiver(const Entity* entity) const
{
    return getGiver() == entity;
}

bool Quest::rescuesNobody(const Entity*) const
{
    return false;
}

bool Quest::deliversToNpc2(const Entity* entity) const
{
    return getNpc2() == entity;
}

bool Quest::deliversToNobody(const Entity*) const
{
    return false;
}

bool Quest::hasMonsterType(const MonsterType* monsterType) const
{
    // A target that is not set is null as well, so without this test a null argument would match
    // it.
    if (!monsterType)
        return false;
    return (this->*questServerKind(questType).hasMonsterType)(monsterType);
}

// Only a valid, completed quest can be returned. The giver is accepted if the quest type allows
// it; otherwise the NPC's type decides, which lets somebody other than the giver take the quest
// back.
bool Quest::canReturnTo(const Entity* sentient, const Player* player) const
{
    if (!sentient || !isValid() || !isComplete(false))
        return false;
    if (questServerKind(questType).returnsToGiver && getGiver() == sentient)
        return true;
    return isReturnNpcType(sentient->getNpcType(), sentient, player);
}

// Hidden and failed quests, shells and quests given for a third party are not a covenant's own.
// The rest belong to the covenant of the current giver, so a transfer to another planet keeps them
// there.
bool Quest::isCovenantQuestFor(const Covenant* covenant) const
{
    if (!definition || failed || hidden || definition->stayHidden || questType == QuestTypeShell ||
        !definition->pickRandomCovenantPlanet || definition->thirdPartyQuestGiver)
        return false;
    const Entity* giverEntity = getGiver();
    return giverEntity && covenant && giverEntity->getCovenant() == covenant;
}

bool Quest::canCovenantReturn(const Covenant* covenant) const
{
    return covenant && isValid() && isComplete(false) && isCovenantQuestFor(covenant);
}

bool Quest::isReturnNpcAlive() const
{
    const Actor* npc = questBoard() && definition ? gameTown()->getTownNpcOfType(definition->returnNpcType) : nullptr;
    return npc && npc->isAlive();
}

bool Quest::isTechnologyTarget(const DatabaseEntry* entry) const
{
    return entry && questType == QuestTypeTechnologyKnowledge && itemEntry == entry;
}

// parentCovenant is a covenant definition, not a living covenant. This finds the first covenant
// built from it that is not destroyed, and null if none is left.
Covenant* Quest::getCovenantOfRace() const
{
    if (!questBoard() || !parentCovenant)
        return nullptr;
    for (int i = 0; i < gEntityWorld->getNumCovenants(); ++i) {
        Covenant* covenant = gEntityWorld->getCovenant(i);
        if (covenant && !covenant->destroyed && covenant->definition == parentCovenant)
            return covenant;
    }
    return nullptr;
}

// Asks whether another open quest of the two revenge types hunts the same monster type as this
// one. Only a spotted unique monster can be the subject of revenge.
bool Quest::isRevengeActive() const
{
    if (questType != QuestTypeUniqueMonsterSpotted || !questBoard())
        return false;
    const MonsterType* hunted = getTargetMonsterType(0);
    for (const Quest* other : questBoard()->quests)
        if (other && isOpenQuest(other) &&
            (other->questType == QuestTypeGhostRevenge || other->questType == QuestTypeRevenge) &&
            other->getTargetMonsterType(0) == hunted)
            return true;
    return false;
}

// An actor that may not sleep stays active at every activity test; with
// keepActive it does not wait for the next test to wake far from players.
void Quest::makeQuestActor(Actor* actor, bool keepActive)
{
    if (!actor)
        return;
    actor->setQuestMonster(true);
    actor->sleepAllowed = false;
    if (keepActive)
        actor->active = true;
}

// ---- Name slots ----

void Quest::syncNpc1Name(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    if (!actor || !actor->isNpc())
        return;
    setNameSeed(actor->getNameSeed(), 0);
    nameIsMale[0] = actor->isMale();
}

void Quest::syncNpc2Name(const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    if (!actor || !actor->isNpc())
        return;
    setNameSeed(actor->getNameSeed(), 1);
    nameIsMale[1] = actor->isMale();
}

// Copies only the name of the other quest's giver; this quest's own NPC reference stays as it is.
void Quest::syncNpc1NameFrom(const Quest* other)
{
    if (other)
        syncNpc1Name(other->getGiver());
}

void Quest::syncNpc2NameFrom(const Quest* other)
{
    if (other)
        syncNpc2Name(other->getNpc2());
}

// Fills the parent record of a child quest from one of three sources: a shell hands on the record
// it got itself, a monster quest gives its target type, and the rest give an NPC. In the first
// case parentDefinition still becomes the shell's own definition.
void Quest::copyNpcInfoTo(Quest* child) const
{
    if (!child)
        return;
    child->parentDefinition = definition;
    if (questType == QuestTypeShell) {
        child->parentTargetEntry = parentTargetEntry;
        child->parentNameSeed = parentNameSeed;
        child->parentCovenant = parentCovenant;
        return;
    }
    // In these two types the giver is the person the child is about, so npc1 is recorded and the
    // monster rule below is skipped.
    const bool giverKinds = questType == QuestTypePlague || questType == QuestTypeNeededItem;
    if (definition && definition->needsMonsterType && !giverKinds) {
        if (const MonsterType* type = getTargetMonsterType(0))
            child->parentTargetEntry = type->getDatabaseEntry();
        // Only the target entry is written for monster quests; the child's name seed and covenant
        // keep what they had.
        return;
    }
    const auto* npc = dynamic_cast<const Actor*>(giverKinds ? npc1.get() : npc2.get());
    if (!npc)
        return;
    child->parentTargetEntry = npc->getMonsterType() ? npc->getMonsterType()->getDatabaseEntry() : nullptr;
    child->parentNameSeed = npc->getNameSeed();
    const Covenant* covenant = npc->getCovenant();
    // The definition is stored instead of the covenant, so the record does not depend on the
    // covenant staying alive; getCovenantOfRace leads back to a living one.
    child->parentCovenant = covenant && gGameRules ? gGameRules->getCovenantDefinition(covenant->definitionIndex)
                                                    : nullptr;
}

// ---- Covenants ----

bool Quest::passesLeaderRule(const Covenant* covenant) const
{
    if (!definition)
        return true;
    const Covenant* strongest = questBoard() ? gEntityWorld->getStrongestCovenant(true) : nullptr;
    // The null test keeps a missing covenant from counting as leader when there is no strongest
    // one either.
    const bool leader = covenant && covenant == strongest;
    if (definition->onlyCovenantLeader && !leader)
        return false;
    if (definition->notCovenantLeader && leader)
        return false;
    return true;
}

// The subrace name is resolved to a definition through the database, and definitions are compared
// by pointer. An unknown or empty name matches no covenant.
bool Quest::isSubraceCovenant(const Covenant* covenant) const
{
    if (!covenant || !definition || definition->subraceName.empty() || !gGameRules || !gDatabase)
        return false;
    DatabaseEntry* entry = gDatabase->findEntry(definition->subraceName, String(), DbTypeCovenant);
    const CovenantDefinition* subrace = entry ? gGameRules->findCovenantDefinition(entry) : nullptr;
    return subrace && covenant->definition == subrace;
}

bool Quest::isSubraceMember(const Entity* entity) const
{
    return entity && isSubraceCovenant(entity->getCovenant());
}

// Both NPCs must still exist and have covenants, and the question is put from the first covenant's
// side.
bool Quest::areNpcsEnemies() const
{
    const Covenant* a = getNpcCovenant(0);
    const Covenant* b = getNpcCovenant(1);
    return npc1.get() && npc2.get() && a && b && a->isEnemy(b->covenantIndex, false);
}

bool Quest::isNpc1EnemyOfPlayers() const
{
    const Covenant* own = getNpcCovenant(0);
    const Covenant* players = questBoard() ? playerRoster()->getPlayerCovenant() : nullptr;
    return npc1.get() && own && players && own->isEnemy(players->covenantIndex, false);
}

// ---- Duplicates and conflicts ----

bool Quest::isTypePair(const Quest* other, QuestType a, QuestType b) const
{
    return other && ((questType == a && other->questType == b) || (questType == b && other->questType == a));
}

// Tells whether two leadership quests want opposite things. Each group of type pairs has its own
// test of the covenants involved, and a pair that is not listed does not conflict.
bool Quest::conflictsWith(const Quest* other) const
{
    if (!other)
        return false;
    const Covenant* ownGiver = getNpcCovenant(0);
    const Covenant* ownTarget = getNpcCovenant(1);
    const Covenant* otherGiver = other->getNpcCovenant(0);
    const Covenant* otherTarget = other->getNpcCovenant(1);
    // Two missing targets are not the same target, hence the null test.
    auto sameTargets = [&] { return ownTarget && ownTarget == otherTarget; };
    // X of the first group works against what Y's giver or target wants.
    auto targetMeets = [&](bool thisIsX) {
        const Covenant* xTarget = thisIsX ? ownTarget : otherTarget;
        const Covenant* yGiver = thisIsX ? otherGiver : ownGiver;
        const Covenant* yTarget = thisIsX ? otherTarget : ownTarget;
        return xTarget && (xTarget == yGiver || xTarget == yTarget);
    };
    const QuestType destroy = QuestTypeDestroyCovenant, protect = QuestTypeProtectCovenant,
                    ally = QuestTypeAllyCovenant, most = QuestTypeMostPowerfulCovenant,
                    notMost = QuestTypeNotMostPowerfulCovenant, war = QuestTypeStartWar,
                    alliance = QuestTypeStartAlliance, stopWar = QuestTypeStopWar;
    // These pairs clash only over one covenant: destroying A conflicts with protecting A, not with
    // protecting B. Two protect quests for the same covenant also count as a conflict.
    if (isTypePair(other, destroy, protect) || isTypePair(other, destroy, ally) || isTypePair(other, destroy, most) ||
        isTypePair(other, protect, notMost) || isTypePair(other, ally, notMost) || isTypePair(other, protect, protect))
        return sameTargets();
    if (isTypePair(other, destroy, alliance) || isTypePair(other, destroy, stopWar))
        return targetMeets(questType == destroy);
    if (isTypePair(other, protect, war) || isTypePair(other, ally, war))
        return targetMeets(questType == protect || questType == ally);
    // War and alliance clash when they concern the same two covenants in either direction: a war
    // of A on B meets an alliance of B with A.
    if (isTypePair(other, war, alliance))
        return (ownGiver == otherGiver && ownTarget == otherTarget) ||
               (ownGiver == otherTarget && ownTarget == otherGiver);
    // These two goals clash whatever covenants they name.
    return isTypePair(other, most, notMost);
}

// Goes from the widest rule to the narrowest and ends with a test chosen by quest type. Apart from
// the leadership rule, the flags are read from this quest's definition only, so the answer can
// differ when the two quests are swapped.
bool Quest::isDuplicate(const Quest* other, const Array<DatabaseEntry*>& duplicates) const
{
    if (!other || !definition || !other->definition)
        return false;
    const QuestDefinition& d = *definition;
    // This stands before the open test, so a quest that is complete or failed still blocks a
    // second one with the same NPC reward.
    if (d.npcReward != NpcTypeNone && d.npcReward == other->definition->npcReward)
        return true;
    if (!isOpenQuest(other) || !isOpenQuest(this))
        return false;
    if (d.leadership && other->definition->leadership && conflictsWith(other))
        return true;
    // Compares the quest type alone; everything after the next test also requires the same
    // database entry.
    if (d.noDuplicatesOfSameQuestType && questType == other->questType)
        return true;
    if (questType != other->questType || definition->getDatabaseEntry() != other->definition->getDatabaseEntry())
        return false;
    if (d.noDuplicatesOfSameType)
        return true;
    const Covenant* ownGiver = getNpcCovenant(0);
    const Covenant* otherGiver = other->getNpcCovenant(0);
    // Two missing covenants compare equal here, and so do two missing givers below.
    const bool sameGiverCovenant = ownGiver == otherGiver;
    if (d.noDuplicatesOfSameCovenant && sameGiverCovenant)
        return true;
    const Entity* giverEntity = npc1.get();
    const bool sameGiver = giverEntity == other->npc1.get();
    // For definitions in the given list the same giver is enough; find returns -1 for those not in
    // it.
    if (sameGiver && duplicates.find(definition->getDatabaseEntry()) != -1)
        return true;
    const bool sameDefinition = definition == other->definition;
    const bool sameNpc2 = npc2.get() == other->npc2.get();
    const Covenant* ownTarget = getNpcCovenant(1);
    const Covenant* otherTarget = other->getNpcCovenant(1);
    // All the type tests share one signature so that the table can hold any of them; each uses the
    // few values it needs and leaves the rest unnamed.
    return (this->*questServerKind(questType).isDuplicate)(other, d, giverEntity, sameGiverCovenant,
                                                           sameGiver, sameDefinition, sameNpc2, ownGiver,
                                                           otherGiver, ownTarget, otherTarget);
}

// ---- Unique monsters ----

Quest* Quest::findMostDangerousUniqueMonster()
{
    if (!questBoard())
        return nullptr;
    Quest* found = nullptr;
    for (Quest* quest : questBoard()->quests) {
        if (!quest || !quest->isValid() || quest->questType != QuestTypeUniqueMonsterSpotted || !isOpenQuest(quest))
            continue;
        const MonsterType* type = quest->getTargetMonsterType(0);
        if (!type || !type->archetype || !type->archetype->canBeBoss)
            continue;
        if (!found || quest->counter > found->counter)
            found = quest;
    }
    return found;
}

// ---- hasMonsterType by quest type ----

bool Quest::huntsTarget(const MonsterType* monsterType) const
{
    return getTargetMonsterType(0) == monsterType;
}

// Each goal has its own target under the same index, so all are tried; a quest without goals hunts
// nothing.
bool Quest::huntsGoal(const MonsterType* monsterType) const
{
    for (int i = 0; i < static_cast<int>(goals.size()); ++i)
        if (getTargetMonsterType(i) == monsterType)
            return true;
    return false;
}

bool Quest::huntsNothing(const MonsterType*) const
{
    return false;
}

// ---- isDuplicate by quest type ----

bool Quest::duplicateLevel(const Quest* other, const QuestDefinition&, const Entity*, bool, bool, bool, bool,
                           const Covenant*, const Covenant*, const Covenant*, const Covenant*) const
{
    return mainLevelOf(this) == mainLevelOf(other);
}

bool Quest::duplicateTarget(const Quest* other, const QuestDefinition&, const Entity*, bool, bool, bool, bool,
                            const Covenant*, const Covenant*, const Covenant*, const Covenant*) const
{
    return getTargetMonsterType(0) == other->getTargetMonsterType(0);
}

bool Quest::duplicateErrand(const Quest*, const QuestDefinition&, const Entity*, bool, bool sameGiver, bool,
                            bool sameNpc2, const Covenant*, const Covenant*, const Covenant*,
                            const Covenant*) const
{
    return sameGiver && sameNpc2;
}

// subjectIndex also selects the town NPC in pickTownNpcGiver, so quests rolled for the same
// subject count as one.
bool Quest::duplicateSubject(const Quest* other, const QuestDefinition&, const Entity*, bool, bool, bool,
                             bool, const Covenant*, const Covenant*, const Covenant*, const Covenant*) const
{
    return subjectIndex == other->subjectIndex;
}

bool Quest::duplicatePlague(const Quest*, const QuestDefinition& d, const Entity*, bool, bool sameGiver,
                            bool sameDefinition, bool, const Covenant*, const Covenant*, const Covenant*,
                            const Covenant*) const
{
    // When an NPC is the victim, the same illness on another person is a different quest.
    if (d.useNpcAsVictim && !(sameGiver && sameDefinition))
        return false;
    // With the covenant flag set, isDuplicate has already returned true for equal giver covenants,
    // so getting here means they differ and the quests may coexist. Without the flag they are
    // duplicates.
    return !d.noDuplicatesOfSameCovenant;
}

// Compares the kind of vendor, not the person: two different vendors of the same monster type are
// duplicates. If either giver is gone or is no actor, the quests are kept apart.
bool Quest::duplicateWanderingVendor(const Quest* other, const QuestDefinition&, const Entity* giverEntity,
                                     bool, bool, bool, bool, const Covenant*, const Covenant*,
                                     const Covenant*, const Covenant*) const
{
    const auto* a = dynamic_cast<const Actor*>(giverEntity);
    const auto* b = dynamic_cast<const Actor*>(other->npc1.get());
    return a && b && a->getMonsterType() == b->getMonsterType();
}

bool Quest::duplicateTrigger(const Quest* other, const QuestDefinition& d, const Entity*, bool, bool, bool,
                             bool, const Covenant*, const Covenant*, const Covenant*, const Covenant*) const
{
    if (d.triggerName != other->definition->triggerName)
        return false;
    // The same reasoning as in duplicatePlague: a set flag means the giver covenants are known to
    // differ here.
    return !d.noDuplicatesOfSameCovenant;
}

bool Quest::duplicateGiverDefinition(const Quest*, const QuestDefinition&, const Entity*, bool,
                                     bool sameGiver, bool sameDefinition, bool, const Covenant*,
                                     const Covenant*, const Covenant*, const Covenant*) const
{
    return sameGiver && sameDefinition;
}

// The giver of a debt quest is the debtor that tryNpcGather pays, so the same debtor does not get
// the same debt quest twice, whoever else is involved.
bool Quest::duplicateDebt(const Quest*, const QuestDefinition&, const Entity*, bool, bool sameGiver, bool,
                          bool, const Covenant*, const Covenant*, const Covenant*, const Covenant*) const
{
    return sameGiver;
}

// Another covenant may ask for the same technology; only the same entry wanted by the same
// covenant is a duplicate.
bool Quest::duplicateTechnologyKnowledge(const Quest* other, const QuestDefinition&, const Entity*,
                                         bool sameGiverCovenant, bool, bool, bool, const Covenant*,
                                         const Covenant*, const Covenant*, const Covenant*) const
{
    return sameGiverCovenant && itemEntry == other->itemEntry;
}

bool Quest::duplicatePlanet(const Quest*, const QuestDefinition&, const Entity*, bool sameGiverCovenant, bool,
                            bool, bool sameNpc2, const Covenant*, const Covenant*, const Covenant*,
                            const Covenant*) const
{
    return sameGiverCovenant && sameNpc2;
}

bool Quest::duplicateGuardPlanet(const Quest*, const QuestDefinition&, const Entity*, bool sameGiverCovenant,
                                 bool sameGiver, bool, bool, const Covenant*, const Covenant*,
                                 const Covenant*, const Covenant*) const
{
    return sameGiverCovenant && sameGiver;
}

// Compares the stored covenant index, while duplicateTargetCovenant compares the covenants found
// through getNpcCovenant.
bool Quest::duplicateKillCovenantMember(const Quest* other, const QuestDefinition&, const Entity*, bool, bool,
                                        bool, bool, const Covenant*, const Covenant*, const Covenant*,
                                        const Covenant*) const
{
    return targetCovenant == other->targetCovenant;
}

bool Quest::duplicateTargetCovenant(const Quest*, const QuestDefinition&, const Entity*, bool, bool, bool,
                                    bool, const Covenant*, const Covenant*, const Covenant* ownTarget,
                                    const Covenant* otherTarget) const
{
    return ownTarget == otherTarget;
}

bool Quest::duplicateCovenantPair(const Quest*, const QuestDefinition&, const Entity*, bool sameGiverCovenant,
                                  bool, bool, bool, const Covenant* ownGiver, const Covenant* otherGiver,
                                  const Covenant* ownTarget, const Covenant* otherTarget) const
{
    // The pair counts in both directions: a quest from A about B equals one from A about B and
    // also one from B about A.
    return (sameGiverCovenant && ownTarget == otherTarget) ||
           (ownGiver == otherTarget && ownTarget == otherGiver);
}

bool Quest::duplicateCovenantRule(const Quest*, const QuestDefinition& d, const Entity*, bool, bool, bool,
                                  bool, const Covenant*, const Covenant*, const Covenant*,
                                  const Covenant*) const
{
    // Definition and type already match here, so the flag alone decides: set, the giver covenants
    // differ and both quests may stand; not set, one such quest is enough for the whole world.
    return !d.noDuplicatesOfSameCovenant;
}
