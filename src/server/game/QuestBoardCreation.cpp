// Every quest the world starts is made here: from a given definition, one
// of its variants, a definition of a quest type or a weighted random one;
// at a level from the quest band; refused when it must not exist. Also the
// weighted candidate lists that world modifiers fill.
#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/EntityTable.h"
#include "server/game/GameClock.h"
#include "server/game/GameSettings.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/Town.h"
#include "server/quests/Quest.h"

namespace {

// Turns a definition, a quest type or a special monster's arrival into a quest on the board. Two
// methods do the building: createRandomQuest draws level and definition anew on each try, while
// createQuest makes a single try around given entities and createQuestWithTries repeats it. Both
// build the quest outside the list, drop it when its set-up fails, and call addQuest as the last
// step. The candidate lists feed the random draw when no definition is at hand. The stream named
// here supplies the random number given to each set-up.
const int playStream = 0;

// A missing database, an unknown name and an entry of another type all give null, so callers have
// one result to test.
DatabaseEntry* findQuestEntry(const String& name)
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(name, String(), DbTypeQuest) : nullptr;
    return entry && gDatabase->getEntryType(entry) == DbTypeQuest ? entry : nullptr;
}

// A definition that spawns a variant and has no chance of its own is
// replaced by one of its variants allowed at the level (null when none).
DatabaseEntry* applyVariantRule(DatabaseEntry* definition, int level)
{
    // A nonzero VariantChance keeps the definition itself in play, so it is returned unchanged. A
    // null definition also passes through as null, which createRandomQuest takes as a request for
    // a weighted draw.
    if (!definition || !definition->getBool("SpawnVariant") || definition->getFloat("VariantChance", 0.0f) != 0.0f)
        return definition;
    return gGameRules ? gGameRules->pickQuestVariant(definition, level) : nullptr;
}

DatabaseEntry* firstDefinitionOfType(QuestType type)
{
    const QuestDefinition* definition = gGameRules ? gGameRules->findQuestDefinitionByType(type) : nullptr;
    return definition ? definition->getDatabaseEntry() : nullptr;
}

} // namespace

// ---- Candidate lists ----

void QuestCandidateList::add(const String& name, float weight)
{
    // A weight of 0 or less skips the lookup and ends as an unknown name does, with the list
    // unchanged.
    DatabaseEntry* entry = weight > 0.0f ? findQuestEntry(name) : nullptr;
    if (!entry)
        return;
    // Entry and weight are appended together, so a position in one array always belongs to the
    // same position in the other. Adding weights 2 and 3 to an empty list leaves a total of 5.
    entries.push_back(entry);
    weights.push_back(weight);
    total += weight;
}

void QuestCandidateList::remove(const String& name, float weight)
{
    DatabaseEntry* entry = weight > 0.0f ? findQuestEntry(name) : nullptr;
    if (!entry)
        return;
    // The search stops at the first match, so an entry added twice is still listed once after one
    // removal. An entry that isn't listed leaves the total alone.
    const int at = entries.find(entry);
    if (at == -1)
        return;
    // Both arrays lose the same position; erasing from one alone would pair every later entry with
    // its neighbour's weight.
    entries.erase(entries.begin() + at);
    weights.erase(weights.begin() + at);
    total -= weight;
}

void QuestCandidateList::clear()
{
    entries.clear();
    weights.clear();
    total = 0.0f;
}

// ---- Creation ----

Quest* QuestBoard::createRandomQuest(DatabaseEntry* definition, Quest* parent, int requestedLevel, bool atLeastWorldMinimum,
                               bool itemQuest)
{
    if (links.fakeGame || !gGameRules)
        return nullptr;
    // Each try draws a fresh level and, where the rules allow, another definition, so one failed
    // set-up needn't end the call. With a setting of 3, the third failure returns null.
    for (int attempt = 0; attempt < links.settings.createQuestTries; ++attempt) {
        const int level = pickQuestLevel(requestedLevel, atLeastWorldMinimum);
        DatabaseEntry* chosen = applyVariantRule(definition, level);
        // Null arises here in two ways: the caller gave no definition, or no variant fits the
        // level. In both cases the weighted draw decides, so the result may be unrelated to the
        // definition asked for.
        if (!chosen) {
            const QuestCandidateList& pool = candidates.quests;
            chosen = gGameRules->pickRandomQuest(pool.entries, pool.weights, pool.total);
        }
        if (!chosen)
            continue;
        auto* quest = new Quest;
        quest->itemQuest = itemQuest;
        quest->setUp(chosen, level, randomNext(playStream), links.clock.getGameTime(), parent);
        // An event-only definition ends the whole call instead of using up a try, and the quest
        // never enters the list.
        if (chosen->getBool("EventOnly")) {
            delete quest;
            return nullptr;
        }
        if (quest->failed || quest->refused) {
            quest->detach();
            delete quest;
            continue;
        }
        // The quest isn't in the list yet, so deleteQuest leaves out the world clean-up. The
        // caller gets what the detach handed back, or null, and no further try is made.
        if (isQuestSkippedAsSolved(quest))
            return deleteQuest(quest);
        addQuest(quest, parent);
        return quest;
    }
    return nullptr;
}

Quest* QuestBoard::createRandomQuestOfType(QuestType type, Quest* parent, int requestedLevel)
{
    DatabaseEntry* definition = firstDefinitionOfType(type);
    // The null test matters: createRandomQuest would answer a null definition with a random quest
    // of any type.
    return definition ? createRandomQuest(definition, parent, requestedLevel, false, false) : nullptr;
}

Quest* QuestBoard::createQuest(DatabaseEntry* definition, Entity* giverEntity, Entity* targetEntity, DatabaseEntry* extraEntry,
                         bool itemQuest, bool* refused, bool hidden)
{
    // Cleared before the first early return, so a caller never reads a stale value after this
    // call.
    if (refused)
        *refused = false;
    if (links.fakeGame)
        return nullptr;
    const int level = pickQuestLevel(-1, false);
    DatabaseEntry* chosen = applyVariantRule(definition, level);
    // Unlike createRandomQuest, nothing is drawn in place of a missing definition or variant,
    // since the given entities belong to this definition.
    if (!chosen)
        return nullptr;
    auto* quest = new Quest(false, hidden);
    quest->itemQuest = itemQuest;
    quest->setUpForEntities(chosen, level, randomNext(playStream), links.clock.getGameTime(), giverEntity, targetEntity, extraEntry);
    if (quest->failed || quest->refused) {
        delete quest;
        return nullptr;
    }
    if (isQuestSkippedAsSolved(quest))
        return deleteQuest(quest);
    if (!chosen->getBool("EventOnly")) {
        addQuest(quest, nullptr);
        return quest;
    }
    // Reached for an event-only definition. The flag sets this null apart from a failed set-up,
    // and createQuestWithTries depends on it to stop early.
    delete quest;
    if (refused)
        *refused = true;
    return nullptr;
}

Quest* QuestBoard::createQuestOfType(QuestType type, Entity* giverEntity, Entity* targetEntity)
{
    DatabaseEntry* definition = firstDefinitionOfType(type);
    return definition ? createQuest(definition, giverEntity, targetEntity, nullptr, false, nullptr) : nullptr;
}

Quest* QuestBoard::createQuestWithTries(DatabaseEntry* definition, Entity* giverEntity, Entity* targetEntity,
                                  DatabaseEntry* extraEntry, bool itemQuest, bool* refused, bool hidden)
{
    if (links.fakeGame)
        return nullptr;
    for (int attempt = 0; attempt < links.settings.createQuestTries; ++attempt) {
        bool wasRefused = false;
        if (Quest* quest = createQuest(definition, giverEntity, targetEntity, extraEntry, itemQuest, &wasRefused, hidden))
            return quest;
        // A refusal comes from the definition, so another try would not help; other failures may
        // pass with a new level or random number. The caller's flag is written only here and
        // otherwise keeps its old value.
        if (wasRefused) {
            if (refused)
                *refused = true;
            return nullptr;
        }
    }
    return nullptr;
}

Quest* QuestBoard::createLeadershipQuest()
{
    Covenant* covenant = links.roster.getPlayerCovenant();
    const CovenantDefinition* definition = covenant ? covenant->definition : nullptr;
    if (!definition)
        return nullptr;
    // The player covenant's definition draws the name, so repeated calls can give different
    // quests. A name without quest entry makes none.
    DatabaseEntry* entry = findQuestEntry(definition->getRandomLeadershipQuestName());
    return entry ? createQuest(entry, nullptr, nullptr, nullptr, false, nullptr) : nullptr;
}

void QuestBoard::onUniqueMonsterSpawned(Actor* actor, const MonsterType* otherType)
{
    const MonsterType* type = actor ? actor->getMonsterType() : nullptr;
    if (!type || (!type->isUnique() && !type->isLegend()))
        return;
    // When the other type is itself unique or legendary, the arrival neither starts a sighting
    // quest nor removes the actor.
    if (otherType && (otherType->isUnique() || otherType->isLegend()))
        return;
    if (isMonsterTypeUsedByQuests(type)) {
        // A second one of a type that already has its quest leaves through
        // its delete event.
        links.entities.removeEntity(actor, false);
        return;
    }
    createQuestOfType(QuestTypeUniqueMonsterSpotted, actor, nullptr);
}

Quest* QuestBoard::createTownNpcQuest(NpcType type, const String& definitionName)
{
    Actor* npc = links.town.getTownNpcOfType(type);
    // A living NPC of this type blocks the quest, while a dead one doesn't as long as the town has
    // a usable slot.
    if ((npc && npc->isAlive()) || !links.town.hasUsableTownNpcSlot(type))
        return nullptr;
    DatabaseEntry* entry = findQuestEntry(definitionName);
    return entry ? createRandomQuest(entry, nullptr, -1, false, false) : nullptr;
}

void QuestBoard::createDebugQuests()
{
    if (!gUserVarSystem)
        return;
    static const String prefix = "Quest_";
    std::vector<UserVar*> variables;
    gUserVarSystem->collectByPrefix(prefix, variables);
    for (UserVar* variable : variables) {
        // Only variables that are set to true count. Quest_Abc loses its six-character prefix and
        // asks for the entry Abc.
        if (!variable || !variable->getBool())
            continue;
        // No entry of that name: a weighted random quest.
        DatabaseEntry* entry = findQuestEntry(variable->getName().substr(prefix.size()));
        createRandomQuest(entry, nullptr, -1, false, false);
    }
}

bool QuestBoard::isDuplicateQuestActive(const Quest* quest) const
{
    if (!quest || !quest->definitionEntry)
        return false;
    // The names are resolved once, before the walk, and the same entries serve the comparison with
    // each listed quest.
    Array<String> names;
    quest->definitionEntry->getStringList("DuplicateQuest", names);
    Array<DatabaseEntry*> duplicates;
    for (const String& name : names)
        duplicates.push_back(findQuestEntry(name));
    for (const Quest* other : quests)
        if (other && quest->isDuplicateOf(*other, duplicates))
            return true;
    return false;
}
