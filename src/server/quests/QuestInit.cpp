// The set-up of a server quest after the shared half rolled its values: a
// new quest settles its level, giver and conditions and is refused when one
// fails; a loaded quest only runs its start and the relation and war tests.
#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/PlanetType.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "server/quests/QuestServerKind.h"
#include "shared/World.h"

namespace {

const int playStream = 0;
// Name seeds draw from a stream of their own, apart from the one used for chances and genders.
const int nameStream = 3;

// A chance of 0 or less fails without using up a random number. A chance of 0.25 hits when the
// draw lies below 0.25.
bool chanceHits(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, playStream);
}

bool isPlanetEntity(const Entity* entity)
{
    return entity && entity->isPlanet();
}

bool isPlanetWithCovenant(const Entity* entity)
{
    return isPlanetEntity(entity) && entity->getCovenant();
}

// Null stands for no covenant as well as for a covenant without a definition.
const DatabaseEntry* definitionEntryOf(const Covenant* covenant)
{
    return covenant && covenant->definition ? covenant->definition->getDatabaseEntry() : nullptr;
}

Entity* randomPlanetOf(Covenant* covenant, const Entity* exclude)
{
    return covenant ? covenant->getRandomPlanet(exclude) : nullptr;
}

// A quest with NoDuplicateRewards may not pay what another open quest
// already pays: the same town NPC, item or town-defence reward.
bool sharesReward(const QuestDefinition& a, const QuestDefinition& b)
{
    // Each reward counts only when it is set, otherwise two quests that both pay nothing of a kind
    // would be taken for duplicates.
    return (a.npcReward != NpcTypeNone && a.npcReward == b.npcReward) ||
           (a.itemReward && a.itemReward == b.itemReward) ||
           (!a.townDefenseReward.empty() && a.townDefenseReward == b.townDefenseReward);
}

} // namespace

// Reports its result through the refused and failed flags, not through a return value. Copies and
// invalid quests leave at once with nothing changed.
void Quest::afterSetUp(bool loaded, QuestBase* parentBase, EntityBase* giverBase, EntityBase* otherBase,
                       DatabaseEntry* name)
{
    if (!isValid() || isCopy || !gGame)
        return;
    const QuestDefinition& d = *definition;
    // Each cast yields null for a null argument or another type, so the steps below have to cope
    // with a missing parent, giver or other entity.
    auto* parent = dynamic_cast<Quest*>(parentBase);
    auto* giverEntity = dynamic_cast<Entity*>(giverBase);
    auto* other = dynamic_cast<Entity*>(otherBase);
    if (parent)
        hasParent = true;
    // The creator drops a new quest that ends refused or failed: what its
    // set-up did to the world is taken back on the way out.
    if (!loaded)
        openStartLedger();
    // The destructor closes the ledger on every return below, so a new early exit needs no
    // clean-up of its own. It reads the flags at that moment, which is why they must be set before
    // returning.
    struct StartLedgerScope {
        Quest& quest;
        ~StartLedgerScope() { quest.closeStartLedger(quest.refused || quest.failed); }
    } ledgerScope{*this};

    if (!loaded && !setUpNew(parent, giverEntity, other, name))
        return;
    // Also stops a loaded quest that had already failed, before its start is run again.
    if (failed || refused)
        return;

    // The entity a new quest was made about stands as its subject unless
    // the subject choice named another; the start may replace it.
    if (!loaded && !npc2.get() && other)
        npc2 = other;
    // The start can refuse the quest as well, hence the second look at the flag right after it.
    startByType(loaded, parent, giverEntity, other, name);
    if (refused)
        return;
    // An absent MaxRelation sets no upper bound: read as 0 it would refuse
    // every quest between two covenants that like each other at all.
    const DatabaseEntry* entry = d.getDatabaseEntry();
    const float maxRelation = entry && entry->hasKey("MaxRelation") ? d.maxRelation : 100.0f;
    // Skipped when neither bound restricts anything. With a minimum of 40 and no maximum, a
    // relation of 39 refuses the quest and 40 passes.
    if (d.minRelation > 0.0f || maxRelation < 100.0f) {
        const Covenant* a = getNpcCovenant(0);
        const Covenant* b = getNpcCovenant(1);
        // The bounds need two covenants; if either side has none, the quest passes.
        if (a && b) {
            const float relation = a->getRelation(b->covenantIndex);
            if (relation < d.minRelation || relation > maxRelation) {
                refused = true;
                return;
            }
        }
    }
    if ((d.onlyDuringWar && !areNpcsEnemies()) || (d.notDuringWarWithPlayer && isNpc1EnemyOfPlayers())) {
        refused = true;
        return;
    }
    // Counts only for a new quest, since adding these on loading would repeat them. Standing after
    // the last refusal, it also keeps a refused quest from advancing its parent.
    if (!loaded) {
        counter += d.startSuccess;
        if (parent)
            parent->counter += d.successForParent;
    }
}

// Turns the definition's listed names into database entries once, then lets isDuplicate compare
// every other quest on the board with them. Names that match no entry are left out.
bool Quest::hasDuplicateInWorld() const
{
    if (!gGame || !definition)
        return false;
    Array<DatabaseEntry*> duplicates;
    for (const String& listed : definition->duplicateQuest)
        if (DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(listed) : nullptr)
            duplicates.push_back(entry);
    // The board may hold empty slots and this quest itself, so both are skipped.
    for (const Quest* other : gGame->getQuestBoard().quests)
        if (other && other != this && isDuplicate(other, duplicates))
            return true;
    return false;
}

bool Quest::hasSameRewardInWorld() const
{
    if (!gGame || !definition)
        return false;
    // Only quests that are still open block a reward; once one is closed, its reward may be
    // offered again.
    for (const Quest* other : gGame->getQuestBoard().quests)
        if (other && other != this && other->definition && other->isOpen() &&
            sharesReward(*definition, *other->definition))
            return true;
    return false;
}

// Steps of a new quest; false when it was refused.
bool Quest::setUpNew(Quest* parent, Entity* giverEntity, Entity* other, DatabaseEntry* name)
{
    // Needs no null tests here: afterSetUp has already made sure of the game and the definition.
    Game& game = *gGame;
    const QuestDefinition& d = *definition;
    // Each failing step must go through this, because the flag and not the return value tells the
    // ledger to take the set-up back.
    auto refuse = [this] {
        refused = true;
        return false;
    };

    // The default level is counted on top of the world's lowest monster level, except that a
    // lowest level of 1 adds nothing. A default of 5 gives 5 in a world starting at 1, and 15 in
    // one starting at 10. The values are rolled again for the new level.
    if (d.defaultLevel > 0) {
        const int lowest = gWorld ? gWorld->getMinMonsterLevel() : 1;
        questLevel = d.defaultLevel + (lowest == 1 ? 0 : lowest);
        rollFromSeed(false);
    }
    // Comes after the default level and so overrides it when both are set.
    if (d.alwaysMaxLevel && gWorld) {
        questLevel = gWorld->getMaxMonsterLevel();
        rollFromSeed(false);
    }
    // An early test that saves the rest of the set-up. It is repeated below once the giver and
    // subjects are known.
    if (!d.duplicatesAllowed && hasDuplicateInWorld())
        return refuse();
    if (d.noDuplicateRewards && hasSameRewardInWorld())
        return refuse();
    if (d.needRandomNpcName) {
        setNameSeed(randomNext(nameStream), 0);
        // The second name is drawn only for kinds that use it, so other kinds take one number
        // fewer from the stream.
        if (questServerKind(questType).namesSecondNpc)
            setNameSeed(randomNext(nameStream), 1);
    }
    if (d.needRandomNpcGender) {
        nameIsMale[0] = 0.5f > randomFloat(1.0f, playStream);
        if (questServerKind(questType).gendersSecondNpc)
            nameIsMale[1] = 0.5f > randomFloat(1.0f, playStream);
    }
    // Has to follow the random names and genders above, so that what is taken over from the parent
    // replaces them.
    if (parent) {
        if (d.syncSeedWithParent)
            copySeedFrom(parent);
        if (d.syncNpcName)
            syncNpc1NameFrom(parent);
        if (d.syncNpcName2)
            syncNpc2NameFrom(parent);
        // Presets the giver. chooseGiver keeps it unless one of its own rules picks another.
        if (d.syncNpc)
            npc1 = parent->getGiver();
    }
    if (d.pickRandomNpc) {
        // Town NPCs carry no identity values to match yet: any free one of
        // the Normal kind.
        Actor* npc = game.getTown().getRandomTownNpc(NpcTypeNormal);
        if (!npc)
            return refuse();
        npc1 = npc;
    }

    // From here on npc1 is the final giver, and the tests that follow rely on that.
    if (!chooseGiver(parent, giverEntity))
        return refuse();

    Entity* giverNow = npc1.get();
    const Covenant* giverCovenantNow = getNpcCovenant(0);
    // A giver without a covenant is refused too, because its null entry differs from the one asked
    // for.
    if (d.specificCovenant && definitionEntryOf(giverCovenantNow) != d.specificCovenant)
        return refuse();
    if (giverNow && giverCovenantNow)
        for (const DatabaseEntry* excluded : d.excludeCovenant)
            if (definitionEntryOf(giverCovenantNow) == excluded)
                return refuse();
    if ((d.onlyCovenantLeader || d.notCovenantLeader) && !passesLeaderRule(giverCovenantNow))
        return refuse();
    // Notes where the giver stands and whose he is, so that the quest holds both as plain values
    // beside the reference to him.
    if (d.returnToSpecificNpc) {
        if (giverNow) {
            setSourceLevel(giverNow->getPosition().level);
            giverCovenant = giverNow->getCovenantIndex();
        }
        if (npc2.get() && questServerKind(questType).targetsSecondNpcsCovenant)
            targetCovenant = npc2.get()->getCovenantIndex();
    }
    if (giverNow)
        syncNpc1Name(giverNow);
    if (d.hidden)
        hidden = true;
    // Asked before any subject is chosen, so a quest that can't start doesn't get as far as that
    // step.
    if (!canStart())
        return refuse();
    copyNpcInfoTo(parent);
    chooseSubjects(false, parent, giverEntity, other, name);
    // chooseSubjects signals a refusal by the flag alone, so it is tested here; calling refuse
    // would only set it again.
    if (refused)
        return false;
    // A quest that is always added skips this second duplicate test and the unique monster test,
    // but not the early duplicate test above.
    if (!d.alwaysAdd) {
        if (!d.duplicatesAllowed && hasDuplicateInWorld())
            return refuse();
        const int mainLevel = getLevelIndex(false);
        // An unknown world or level counts as a level that allows no unique monsters.
        if (d.hasUniqueMonster && !(gWorld && mainLevel >= 0 && gWorld->areUniqueMonstersAllowed(mainLevel)))
            return refuse();
    }
    // The multiplier serves only as a switch here: when positive, the quest's monster type must be
    // known and in use on the main level.
    if (d.monsterSpawnChanceMult > 0.0f) {
        const int mainLevel = getLevelIndex(false);
        const MonsterType* type = getTargetMonsterType(0);
        if (!type || !gWorld || mainLevel < 0 || !gWorld->levelUsesMonsterType(type, mainLevel))
            return refuse();
    }
    if (d.requiresMonstersThatMove) {
        const MonsterType* type = getTargetMonsterType(0);
        if (!type || !type->archetype || !type->archetype->canMove)
            return refuse();
    }
    // The planet rules bind only a giver that is a planet; any other giver passes them.
    auto* planet = dynamic_cast<Actor*>(npc1.get());
    if (planet && planet->isPlanet()) {
        const MonsterType* type = planet->getMonsterType();
        // Compares capacity and not the type itself: the least type is measured at this planet's
        // own size. If it would hold 10 there and the planet holds at most 8, the quest is
        // refused.
        if (d.minPlanetType && type &&
            planet->getMaxPopulation(nullptr) < d.minPlanetType->getMaxPopulation(type->planetSize, 0.0f))
            return refuse();
        if (d.requiredPlanetType && planet->planetType != d.requiredPlanetType)
            return refuse();
    }
    // Once an attribute is asked for, a giver without a covenant or definition is refused too.
    if (d.requiredCovenantAttribute.hasText()) {
        const Covenant* covenant = getNpcCovenant(0);
        if (!covenant || !covenant->definition ||
            !covenant->definition->hasCovenantAttribute(d.requiredCovenantAttribute))
            return refuse();
    }
    if (npc1.get() && isSubraceMember(npc1.get()))
        return refuse();
    return true;
}

// The giver rules for a parent's NPC, a covenant planet or a given planet;
// false when a rule that applies finds none.
bool Quest::chooseGiver(Quest* parent, Entity* giverEntity)
{
    Game& game = *gGame;
    const QuestDefinition& d = *definition;
    // The rules below are tried in order and the first that applies decides. The two that follow a
    // previous quest return directly, without the tests at the end of this method.
    Entity* parentGiver = parent ? parent->npc1.get() : nullptr;
    if (d.useNpcFromPreviousQuest && parent) {
        npc1 = parentGiver;
        return true;
    }
    if (d.useEnemyOfNpcFromPreviousQuest && parent && parentGiver && parentGiver->getCovenant()) {
        npc1 = parentGiver->getCovenant()->getRandomEnemyWorld();
        return true;
    }
    if (!d.pickRandomCovenantPlanet) {
        // The entity the quest was made for gives it unless a rule above
        // chose another.
        if (!npc1.get() && giverEntity)
            npc1 = giverEntity;
        return true;
    }

    // The branches run from the most specific source to the most general, so their order sets the
    // priority: the given planet, the parent's planets, then a covenant chosen for the purpose.
    Entity* chosen = nullptr;
    Entity* parentNpc2 = parent ? parent->npc2.get() : nullptr;
    if (isPlanetEntity(giverEntity) && !isSubraceMember(giverEntity)) {
        chosen = giverEntity;
    } else if (parent && parent->questType == QuestTypeDelivery && isPlanetEntity(parentNpc2)) {
        chosen = parentNpc2;
    } else if (d.pickRandomCovenantPlanetInSystem) {
        chosen = game.getEntityTable().getRandomPlanetOnLevel(getLevelIndex(false));
    } else if (isPlanetEntity(parentGiver)) {
        Covenant* parentCovenant = parentGiver->getCovenant();
        const bool sameNeededItem = questType == QuestTypeNeededItem && parent->questType == QuestTypeNeededItem &&
                                    parent->definition == definition;
        // A plague, or a repeat of the same needed item quest, moves on to another planet of the
        // same covenant. With no other planet the choice stays null and the method fails at the
        // end.
        if (parentCovenant && (questType == QuestTypePlague || sameNeededItem)) {
            chosen = randomPlanetOf(parentCovenant, parentGiver);
        } else if (parent->definition == definition && chanceHits(d.crossRaceChance)) {
            Covenant* otherCovenant = game.getCovenantRelations().getRandomCovenant(
                false, parentCovenant, true, true, false, false, Position(), false, false, false, false);
            // Having met in either direction is enough. A failed search ends the method instead of
            // falling back on the parent's planet.
            if (!otherCovenant || otherCovenant == parentCovenant ||
                !(game.getCovenantRelations().haveCovenantsMet(otherCovenant, parentCovenant) ||
                  game.getCovenantRelations().haveCovenantsMet(parentCovenant, otherCovenant)))
                return false;
            chosen = randomPlanetOf(otherCovenant, nullptr);
        } else if ((questType == QuestTypeDelivery || questType == QuestTypeSabotage) &&
                   isPlanetWithCovenant(parentNpc2)) {
            chosen = parentNpc2;
        } else if (questType == QuestTypePropaganda) {
            // Propaganda prefers the parent's second planet, but only while a covenant owns it;
            // otherwise the parent's giver is used again.
            chosen = isPlanetWithCovenant(parentNpc2) ? parentNpc2 : parentGiver;
        } else {
            chosen = parentGiver;
        }
    } else if (d.specificCovenant) {
        // Stops at the first surviving covenant with that definition, even if it has no planet to
        // offer; then nothing is chosen.
        for (int i = 0; i < game.getCovenants().size(); ++i) {
            Covenant* covenant = game.getCovenants().getCovenant(i);
            if (covenant && !covenant->destroyed && definitionEntryOf(covenant) == d.specificCovenant) {
                chosen = randomPlanetOf(covenant, nullptr);
                break;
            }
        }
    } else {
        Covenant* covenant = game.getCovenantRelations().getRandomCovenant(
            false, nullptr, true, false, false, false, Position(), false, d.weightByWeakness, false,
            d.weightByPersistentUnrest);
        chosen = randomPlanetOf(covenant, nullptr);
    }
    // The common gate for all branches above: nothing found, a dead entity or a broken leader rule
    // all end in failure, with npc1 left as it was.
    if (!chosen || chosen->isDead() || !passesLeaderRule(chosen->getCovenant()))
        return false;
    npc1 = chosen;
    return true;
}
