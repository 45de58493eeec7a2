// The world's own story told through quests: the starting quests of a new
// world, the quest, leadership and event timers, the key town NPCs' quests,
// the karma quests, the town's starting NPCs, what an actor's death sets
// off, and a covenant freighter solving a planet's needed-item quest.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

// Passed to every random draw made directly in these functions, so they all advance the same
// stream.
const int playStream = 0;
// Draws of the epic quest and of the unique-monster quests that keep an
// already won world open.
const int maxEpicDraws = 100;
// Bounds the loop in createStartingQuests, which would otherwise run on if the new quests never
// reopened the world.
const int maxWinBlockingQuests = 100;
const int maxKarmaQuestDraws = 10;
// A freighter's crew within this distance of the wreck takes care of it.
const float freighterHelpDistance = 500.0f;
// Large centred text of the "LevelCleared" news.
const int messageLargeCentred = 2;
// Experience kind of clearing a level.
const int levelClearedExperienceKind = 7;
// Living entities the dead may have threatened.
const int threatenedSearchFlags = 84;

// Null covers an empty name, no database, an unknown name and an entry of another type alike;
// callers treat each as no quest to make.
DatabaseEntry* questEntryNamed(const String& name)
{
    if (name.empty() || !gDatabase)
        return nullptr;
    DatabaseEntry* entry = gDatabase->findEntry(name, String(), DbTypeQuest);
    return entry && gDatabase->getEntryType(entry) == DbTypeQuest ? entry : nullptr;
}

// The chance of the first threshold above count; 0 when none is.
float chanceForCount(const Array<int>& thresholds, const Array<float>& chances, int count)
{
    // Thresholds must rise for this to work. With thresholds 2, 5 and chances 0.5, 0.2, a count of
    // 1 gives 0.5, a count of 2 gives 0.2 and a count of 5 gives 0. Surplus items in the longer
    // list are ignored.
    for (size_t i = 0; i < thresholds.size() && i < chances.size(); ++i)
        if (thresholds[i] > count)
            return chances[i];
    return 0.0f;
}

bool rollBelow(float chance)
{
    // A chance of 0 or less fails before the draw and so leaves the random stream untouched.
    return chance > 0.0f && randomFloat(1.0f, playStream) < chance;
}

// A covenant's ship kinds 2 and 5 to 9 carry no weapons worth a war.
bool isCivilianShipKind(int kind)
{
    return kind == 2 || (kind >= 5 && kind <= 9);
}

bool isFreighterKind(int kind)
{
    return kind == 2 || kind == 5;
}

// Karma chance for a ratio r (at least 1) of power to the average: the
// minimum chance at r = 1 rising to the maximum at r = maxMult.
float karmaChance(float ratio, float maxMult, float minChance, float maxChance)
{
    // Clamping keeps the result between the two chances. With maxMult 3 and chances 0.1 to 0.5, a
    // ratio of 2 gives 1 / 2 * 0.4 + 0.1 = 0.3, and a ratio of 8 counts as 3 and gives 0.5.
    ratio = std::min(std::max(1.0f, ratio), maxMult);
    // A maxMult of 1 leaves no range to interpolate over and would divide by zero; it switches the
    // karma quest off.
    if (maxMult == 1.0f)
        return 0.0f;
    return (ratio - 1.0f) / (maxMult - 1.0f) * (maxChance - minChance) + minChance;
}

} // namespace

// ---- The frame's quest events ----

void Game::updateQuestEvents(float dt)
{
    if (!playerRoster.hasPlayers() || worldState.oneSystemWorld)
        return;
    // The flag stays set while the world is not ready, so the call is repeated on later updates
    // until the quests have been made.
    if (questBoard.startingQuestsPending)
        createStartingQuests();

    if (questBoard.newQuestTimer.isDone()) {
        float chance =
            chanceForCount(settings.questThresholds, settings.questChances, questBoard.countActiveQuests());
        // The switch and the chance govern random quests only; the town NPC quests below are tried
        // each time the timer is done.
        if (settings.questsAllowed) {
            chance = getModifiedValue(ModifiedNumberQuests, -1, chance);
            if (rollBelow(chance))
                questBoard.createRandomQuest(nullptr, nullptr, -1, false, false);
        }
        questBoard.createTownNpcQuest(NpcTypeWarmaster, "QuestNewNpcWarmasterWait");
        questBoard.createTownNpcQuest(NpcTypeApothecary, "QuestNewNpcApothecaryWait");
        questBoard.createTownNpcQuest(NpcTypeSteward, "QuestNewNpcStewardWait");
    }
    if (questBoard.newLeadershipQuestTimer.isDone()) {
        float chance = chanceForCount(settings.leadershipQuestThresholds, settings.leadershipQuestChances,
                                      questBoard.countOpenLeadershipQuests());
        chance = getModifiedValue(ModifiedNumberLeadershipQuests, -1, chance);
        if (rollBelow(chance))
            questBoard.createLeadershipQuest();
    }
    if (questBoard.newEventTimer.isDone()) {
        // Only the random event depends on eventsAllowed and its roll. The lottery and the karma
        // quests share this timer and run whenever it is done.
        if (settings.eventsAllowed &&
            rollBelow(getModifiedValue(ModifiedNumberEvents, -1, settings.eventChance)))
            questBoard.createRandomEvent();
        town.runLottery();
        updateKarmaQuests();
    }

    questBoard.deleteOldQuest();
    // The timers are restarted after all the work above, which reads their done state. The quest
    // timer is also started when inactive, so its countdown gets going even if nothing else has
    // started it.
    if (!questBoard.newQuestTimer.isActive() || questBoard.newQuestTimer.isDone())
        questBoard.newQuestTimer.start();
    if (questBoard.newLeadershipQuestTimer.isDone())
        questBoard.newLeadershipQuestTimer.start();
    if (questBoard.newEventTimer.isDone())
        questBoard.newEventTimer.start();

    // Cleared before the quests update, so a focus left from the previous call does not linger,
    // while one set during an update stands until the next call.
    town.townFocusPosition = Position(-1, Vector2(0.0f, 0.0f));
    // Re-read the size: a quest's update may add others.
    for (size_t i = 0; i < questBoard.quests.size(); ++i)
        if (Quest* quest = questBoard.quests[i])
            quest->update(dt);
}

// ---- Starting quests ----

void Game::createStartingQuests()
{
    // Returning without touching startingQuestsPending is what makes updateQuestEvents try again.
    if (!gWorld || !worldState.worldReady)
        return;
    playerEvents.announceGameStart();
    if (town.countLivingTownNpcs() <= 2) {
        // A town this small has one story only: rebuilding it.
        if (DatabaseEntry* entry = questEntryNamed("BaseQuestTownDestroyed"))
            if (questBoard.createQuest(entry, nullptr, nullptr, nullptr, false, nullptr)) {
                // Success ends the whole setup, so neither the listed quests nor an epic one
                // follow. If the quest cannot be made, the normal list is built instead.
                questBoard.startingQuestsPending = false;
                return;
            }
    }

    // Levels are offsets from the world's lowest monster level: with a lowest of 5 and offsets 0
    // and 3, each call of startingLevel draws anew between 5 and 8.
    const int lowest = gWorld->getMinMonsterLevel();
    auto startingLevel = [&] {
        return randomIntRange(lowest + settings.initialQuestsMinLevelOffset,
                              lowest + settings.initialQuestsMaxLevelOffset, playStream);
    };
    const bool randomQuests = gWorld->allowRandomStartingQuests;
    if (randomQuests) {
        const int drawn =
            randomIntRange(getMinInitialQuests(lowest), getMaxInitialQuests(lowest), playStream);
        // The modifier works on the drawn number, and any fraction rounds up: 3 drawn and raised
        // to 3.3 makes 4 attempts.
        const int count = static_cast<int>(
            std::ceil(getModifiedValue(ModifiedNumberStartingQuests, -1, static_cast<float>(drawn))));
        for (int i = 0; i < count; ++i)
            questBoard.createRandomQuest(nullptr, nullptr, startingLevel(), false, false);
    }
    for (int i = 0; i < gWorld->getNumBeginningQuests(); ++i)
        if (DatabaseEntry* entry = questEntryNamed(gWorld->getBeginningQuest(i)))
            questBoard.createQuest(entry, nullptr, nullptr, nullptr, false, nullptr);
    // Pairs of quest name and covenant definition name.
    for (int i = 0; i + 1 < gWorld->getNumBeginningQuestCovenants(); i += 2) {
        // The name at i is the quest and the one at i + 1 the covenant. The loop bound drops an
        // unpaired last name, so 5 names make two pairs.
        DatabaseEntry* entry = questEntryNamed(gWorld->getBeginningQuestCovenant(i));
        if (!entry)
            continue;
        Covenant* covenant = covenants.findCovenantByDefinitionName(gWorld->getBeginningQuestCovenant(i + 1));
        // An unknown covenant and one without a planet both end up as null here; the quest is then
        // still tried through createRandomQuest, with no fixed planet.
        Entity* planet = covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
        if (planet)
            questBoard.createQuest(entry, planet, nullptr, nullptr, false, nullptr);
        else
            questBoard.createRandomQuest(entry, nullptr, -1, false, false);
    }
    questBoard.createDebugQuests();

    if (gGameRules && gGameRules->winConditionAllWorldQuestsSolved) {
        // The win conditions are asked again before each new quest, so no more are added than it
        // takes to keep the world open. Without this entry the loop does not start.
        DatabaseEntry* spotted = questEntryNamed("QuestUniqueMonsterSpotted");
        for (int i = 0; spotted && i < maxWinBlockingQuests && checkWinConditions(true); ++i)
            questBoard.createRandomQuest(spotted, nullptr, startingLevel(), false, false);
    }

    if (gGameRules && gGameRules->eachCovenantStartsWithAQuest && randomQuests) {
        for (Covenant* covenant : covenants) {
            if (!covenant || covenant->destroyed || !covenant->isComputerRun())
                continue;
            Array<int> given;
            // Quests made by the earlier steps count, so only covenants still without one go
            // through the tries below.
            questBoard.getQuestsOfCovenant(covenant, given);
            if (!given.empty())
                continue;
            bool found = false;
            // Each try makes a real quest. One whose giver belongs to another covenant is deleted
            // again, but one whose giver has no covenant stays, so the tries can add quests beyond
            // the one sought. A try that makes nothing is used up too.
            for (int attempt = 0; attempt < settings.startingQuestTriesPerCovenant && !found; ++attempt) {
                Quest* quest = questBoard.createRandomQuest(nullptr, nullptr, startingLevel(), false, false);
                if (!quest)
                    continue;
                if (quest->belongsToCovenant(covenant)) {
                    quest->discoveredLate = false;
                    found = true;
                    continue;
                }
                Entity* giver = quest->giver.get();
                Covenant* other = giver ? giver->getCovenant() : nullptr;
                // The quest is destroyed through its index on the board, so the pointer must not
                // be used after this.
                if (other && other != covenant)
                    questBoard.deleteQuestAt(quest->index);
            }
            if (!found)
                logPrint(formatString("Covenant %s starts without a quest of its own after %d tries\n",
                                      covenant->name.c_str(), settings.startingQuestTriesPerCovenant));
        }
    }
    // Cleared before the epic step because that step has several ways out; whichever it takes, the
    // starting quests are not made twice.
    questBoard.startingQuestsPending = false;

    // One epic quest crowns the list.
    Quest* highest = nullptr;
    for (Quest* quest : questBoard.quests)
        if (quest && (!highest || quest->level > highest->level))
            highest = quest;
    // Only the highest quest is examined: if it is epic already, no other is added.
    if ((highest && highest->hasDefinitionFlag("Epic")) || !gGameRules)
        return;
    // The epic quest sits one level above the highest, within the world's limit: highest 12 and
    // limit 15 give 13, highest 15 stays at 15. With no quests at all the level is at most 1.
    const int level = std::min(gWorld->getMaxMonsterLevel(), (highest ? highest->level : 0) + 1);
    const QuestCandidateList& candidates = questBoard.candidates.quests;
    // Draws are weighted over all quest candidates, so a draw that is not epic, or whose quest
    // cannot be made, is simply spent. After the last one the world starts without an epic quest.
    for (int draw = 0; draw < maxEpicDraws; ++draw) {
        DatabaseEntry* definition =
            gGameRules->pickRandomQuest(candidates.entries, candidates.weights, candidates.total);
        if (definition && definition->getBool("Epic") &&
            questBoard.createRandomQuest(definition, nullptr, level, false, false))
            return;
    }
}

// ---- Town NPCs at the start ----

void Game::spawnStartingTownNpcs()
{
    town.townNpcs.resize(town.getNumTownNpcSlots());
    for (int slot = 0; slot < town.getNumTownNpcSlots(); ++slot) {
        // A chance of 0 or less, which is also what a slot without a listed chance gets, means no
        // roll and not an empty slot: the NPC is then created if the tests below allow it. A
        // chance of 0.3 fills the slot about three times in ten.
        const float chance = slot < static_cast<int>(town.townNpcChances.size()) ? town.townNpcChances[slot] : 0.0f;
        if (chance > 0.0f && !(randomFloat(1.0f, playStream) < chance))
            continue;
        const auto type = static_cast<NpcType>(gNpcTypeNames.nameToNum(town.townNpcTypes[slot], true));
        if (!town.isTownNpcSlotUsable(slot) || isNpcTypeDisallowedOnStart(type))
            continue;
        town.createTownNpcForSlot(slot, nullptr);
    }
}

// ---- Karma ----

void Game::updateKarmaQuests()
{
    // With fewer than two covenants left there is nobody to compare power with.
    if (!gGameRules || relations.countSurvivingCovenants(false) < 2)
        return;
    Covenant* strongest = relations.getStrongestCovenant(false);
    Covenant* weakest = relations.getWeakestCovenant(false);
    const float average = relations.getAverageCovenantPower(false);
    const GameRules& rules = *gGameRules;

    // Draws quest names by weight until one is made or refused as unique.
    auto giveKarmaQuest = [&](Covenant* covenant, bool negative) {
        // One planet is drawn and kept for all the tries; a covenant without planets gets no karma
        // quest.
        Entity* planet = covenant->getRandomPlanet(nullptr);
        if (!planet)
            return;
        for (int draw = 0; draw < maxKarmaQuestDraws; ++draw) {
            DatabaseEntry* entry =
                questEntryNamed(negative ? rules.pickKarmaNegativeQuest() : rules.pickKarmaPositiveQuest());
            if (!entry)
                continue;
            bool refused = false;
            // Both outcomes end the tries: a quest made, or one refused. Other failures go on to
            // the next draw.
            if (questBoard.createQuest(entry, planet, nullptr, nullptr, false, &refused) || refused)
                return;
        }
    };

    if (strongest && average > 0.0f) {
        // The strongest is measured against the average: power 300 with an average of 100 is a
        // ratio of 3. The test of average above keeps the division valid.
        const float chance =
            karmaChance(strongest->getTotalPower() / average, rules.karmaNegativeMaxPowerMult,
                        rules.karmaNegativeMinChance, rules.karmaNegativeMaxChance);
        if (rollBelow(chance))
            giveKarmaQuest(strongest, true);
    }
    if (weakest && weakest->getTotalPower() > 0.0f) {
        // The ratio is turned round so that weakness also gives a value above 1: power 50 with an
        // average of 100 is a ratio of 2.
        const float chance = karmaChance(average / weakest->getTotalPower(), rules.karmaPositiveMaxPowerMult,
                                         rules.karmaPositiveMinChance, rules.karmaPositiveMaxChance);
        if (rollBelow(chance))
            giveKarmaQuest(weakest, false);
    }
}

// ---- An actor's death ----

void Game::onActorKilled(Actor* dead, Entity* killer)
{
    if (!dead || !gGameRules)
        return;
    const GameRules& rules = *gGameRules;
    const Position where = dead->getPosition();
    if (!dead->hasExcusingStatusEffect())
        news.changeReputationOfPlayers(dead->getReputationForKill(), dead->getStat(StatLevel));

    Covenant* covenant = dead->getCovenant();
    const bool byPlayer = isPlayerControlled(killer);
    const int shipKind = dead->covenantRole;
    // Fear and legend move only for kills by players. A victim that has no covenant and is not a
    // monster changes neither.
    if (byPlayer) {
        if (covenant) {
            victory.fearPoints += rules.fearChangeCovenantMemberKilled;
            if (const CovenantDefinition* definition = covenant->definition)
                victory.legendPoints += isCivilianShipKind(shipKind)
                                    ? definition->legendChangeCovenantMemberKilledCivilian
                                    : definition->legendChangeCovenantMemberKilled;
        } else if (isMonster(dead)) {
            victory.fearPoints += rules.getFearChangeMonsterKilled(dead->rarity);
            victory.legendPoints += rules.getLegendChangeMonsterKilled(dead->rarity);
        }
    }

    // A lost freighter far from its fleet leaves a wreck or people to save;
    // one the players shot down leaves nothing.
    if (covenant && isFreighterKind(shipKind) && !byPlayer) {
        bool helpNear = false;
        Array<Entity*> near;
        entityTable.getEntitiesInRadius(where, freighterHelpDistance, false, near);
        for (Entity* entity : near)
            if (entity && entity != dead && entity->isAlive() && entity->getCovenant() == covenant)
                helpNear = true;
        if (!helpNear) {
            const String derelict =
                covenant->definition ? covenant->definition->derelictNameFreighter : String();
            // The rescue is rolled only after the derelict roll fails, so chances of 0.5 and 0.5
            // give a rescue in a quarter of cases. A derelict roll that succeeds for a covenant
            // without a derelict name leaves nothing.
            if (rollBelow(rules.freighterDestroyedDerelictChance)) {
                if (!derelict.empty())
                    spawnObjectByName(derelict, where, true);
            } else if (rollBelow(rules.freighterDestroyedRescueChance)) {
                // Each roll applies to what the earlier ones left: 0.2, then 0.8 * 0.25 = 0.2,
                // then 0.6 * 0.33, about 0.2, and so on. The five quests come out nearly equally
                // likely, so changing one number shifts all those after it.
                const char* name = "QuestRescueDisabled";
                if (randomFloat(1.0f, playStream) < 0.2f)
                    name = "QuestRescueContainment";
                else if (randomFloat(1.0f, playStream) < 0.25f)
                    name = "QuestRescueEngine";
                else if (randomFloat(1.0f, playStream) < 0.33f)
                    name = "QuestRescueLifeSupport";
                else if (randomFloat(1.0f, playStream) < 0.5f)
                    name = "QuestRescuePowerPlant";
                if (DatabaseEntry* entry = questEntryNamed(name))
                    questBoard.createQuest(entry, nullptr, dead, nullptr, false, nullptr);
            }
        }
    }

    // The loop goes by index and reads the size each time, so quests added by a handler do not
    // upset it.
    if (byPlayer && covenant)
        for (size_t i = 0; i < questBoard.quests.size(); ++i)
            if (Quest* quest = questBoard.quests[i]; quest && quest->isOpen())
                quest->onCovenantMemberKilled(dead, killer);
    // Everything below, from level clearing to respawning, concerns victims without a covenant.
    if (covenant)
        return;

    const int level = where.level;
    if (!levelState.isLevelCleared(level) && !dead->isInanimate() && !dead->isNpc() &&
        isLevelClearOfMonsters(level)) {
        // The first player present receives the experience on behalf of all, and the news goes out
        // only if that award is above 0. The level is marked cleared either way, so the reward is
        // not offered again while the mark stands.
        Player* first = nullptr;
        for (Player* player : playerRoster.players)
            if (player && !first)
                first = player;
        const int monsterLevel = gWorld ? gWorld->getLevelMonsterLevel(level) : 0;
        if (first && first->awardKillExperience(monsterLevel, levelClearedExperienceKind, 1.0f) > 0)
            news.broadcastMessage(LocalizationSystem::makeKey("LevelCleared", "%s",
                                                         gWorld ? gWorld->getLevelName(level).c_str() : ""),
                             messageLargeCentred, true, 0, -1, -1);
        levelState.setLevelCleared(level, true);
    }

    if (byPlayer) {
        if (rollBelow(rules.monsterKilledWarOnTownChance))
            if (DatabaseEntry* entry = questEntryNamed("BaseQuestWarAgainstTown"))
                questBoard.createQuest(entry, dead, nullptr, nullptr, false, nullptr);
    } else if (dynamic_cast<Actor*>(killer)) {
        // Reached when an actor not controlled by a player made the kill; a null killer fails the
        // cast. Victim and killer are both handed to the war quest.
        if (rollBelow(rules.monsterKilledMonsterWarChance))
            if (DatabaseEntry* entry = questEntryNamed("BaseQuestWar"))
                questBoard.createQuest(entry, dead, killer, nullptr, false, nullptr);
    }

    // A covenant hears of a threat killed near what it holds.
    if (rules.maxDistanceThreateningMonster > 0.0f) {
        // A covenant is told once per witness, so one with three entities in range hears of the
        // same death three times. A distance of 0 in the rules turns this off.
        Array<Entity*> witnesses;
        entityTable.findEntities(dead, rules.maxDistanceThreateningMonster, threatenedSearchFlags, where,
                                 false, witnesses);
        for (Entity* witness : witnesses)
            if (Covenant* covenant = witness ? witness->getCovenant() : nullptr)
                covenant->onNearbyEnemy(dead, killer, witness);
    }

    // Monsters grow back where they were placed; the town only in a world
    // that is nothing but one system.
    const bool oneSystem = worldState.oneSystemWorld;
    // A monster that wandered returns to its home; without one, the place of death serves instead.
    const Position home = dead->homeSet ? dead->getHomePosition() : where;
    // Guards the indexing of levelData at the end, since a position's level can be negative or
    // beyond the levels held.
    const bool onLevel = home.level >= 0 && home.level < static_cast<int>(levelState.levelData.size());
    if (dead->isQuestMonster() || dead->isExtraSpawn() || !dead->canRespawn() || !dead->spawnedNaturally || !onLevel ||
        (home.level == 0 && !oneSystem))
        return;
    // The one-system time takes precedence over the player-kill time, whoever made the kill.
    const float time = oneSystem  ? rules.monsterRespawnTimeFakeGame
                       : byPlayer ? rules.monsterRespawnTimePlayerKilled
                                  : rules.monsterRespawnTime;
    levelState.levelData[home.level].addMonsterRespawn(home, time, true);
}

// ---- A freighter's delivery ----

void Game::deliverNeededItem(Entity* planet, Covenant* covenant, float chance)
{
    if (!planet || !covenant)
        return;
    // Holds indices into the quest board, not positions among the matches, because
    // solveQuestByCovenant and the journal test both take the board's index.
    Array<int> candidates;
    for (size_t i = 0; i < questBoard.quests.size(); ++i) {
        const Quest* quest = questBoard.quests[i];
        if (quest && quest->isOpen() && quest->type == QuestTypeNeededItem && quest->giver.get() == planet &&
            quest->hasDefinitionFlag("CanCovenantSolve"))
            candidates.push_back(static_cast<int>(i));
    }
    if (candidates.empty())
        return;
    const int index = candidates[randomInt(static_cast<int>(candidates.size()), playStream)];
    // A quest in no journal is solved without fail; one that a player has in a journal is taken
    // over only when the roll succeeds.
    if (rollBelow(chance) || !questBoard.isQuestInAnyJournal(index))
        questBoard.solveQuestByCovenant(covenant, index);
}
