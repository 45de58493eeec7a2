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
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/game/EntityTable.h"
#include "server/game/GameOutcome.h"
#include "server/game/GameSettings.h"
#include "server/game/LevelSpawning.h"
#include "server/game/LevelState.h"
#include "server/game/PlayerEvents.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/Town.h"
#include "server/game/VictoryState.h"
#include "server/game/WorldModifiers.h"
#include "server/game/WorldNews.h"
#include "server/game/WorldRules.h"
#include "server/game/WorldState.h"
#include "server/game/WorldStory.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

// Runs the quests and happenings a world starts by itself and works out what follows an actor's
// death. The frame update first settles the pending starting quests, then reads three timers; a
// timer that has run out may bring new quests, each behind a chance roll, and is restarted only
// after its work is done. The event timer also leads to the karma quests, which compare covenant
// powers. Deaths and freighter deliveries come in as separate calls but feed the same quest board.
// Quests are made from database entries looked up by name, so an unknown name just yields no
// quest.
const int playStream = 0;
// Draws of the epic quest and of the unique-monster quests that keep an
// already won world open.
const int maxEpicDraws = 100;
// Caps the loop, which would otherwise not end if no quest could be made and the win conditions
// kept holding.
const int maxWinBlockingQuests = 100;
const int maxKarmaQuestDraws = 10;
// A freighter's crew within this distance of the wreck takes care of it.
const float freighterHelpDistance = 500.0f;
// Large centred text of the "LevelCleared" links.news.
const int messageLargeCentred = 2;
// Experience kind of clearing a level.
const int levelClearedExperienceKind = 7;
// Living entities the dead may have threatened.
const int threatenedSearchFlags = 84;

// Returns null for an empty name, without a database, or when the entry found is not of the quest
// type, so callers test the result before making a quest.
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
    // The first match wins, so the thresholds have to ascend. With thresholds 3 and 6 and chances
    // 0.5 and 0.2, a count of 2 gives 0.5, a count of 3 gives 0.2 and a count of 6 gives 0.
    // Surplus entries in the longer list are ignored.
    for (size_t i = 0; i < thresholds.size() && i < chances.size(); ++i)
        if (thresholds[i] > count)
            return chances[i];
    return 0.0f;
}

// A chance of 0 or less fails without drawing a number, so it does not advance the random stream.
bool rollBelow(float chance)
{
    return chance > 0.0f && randomFloat(1.0f, playStream) < chance;
}

// A covenant's ship kinds 2 and 5 to 9 carry no weapons worth a war.
bool isCivilianShipKind(int kind)
{
    return kind == 2 || (kind >= 5 && kind <= 9);
}

// Both kinds are also civilian kinds above, so a player's kill of a freighter is weighed with the
// civilian legend change.
bool isFreighterKind(int kind)
{
    return kind == 2 || kind == 5;
}

// Karma chance for a ratio r (at least 1) of power to the average: the
// minimum chance at r = 1 rising to the maximum at r = maxMult.
float karmaChance(float ratio, float maxMult, float minChance, float maxChance)
{
    // The ratio is held between 1 and maxMult first. With maxMult 3 and chances from 0.1 to 0.5, a
    // ratio of 2 gives 1 / 2 * 0.4 + 0.1 = 0.3, and a ratio of 5 counts as 3 and gives 0.5.
    ratio = std::min(std::max(1.0f, ratio), maxMult);
    // A maxMult of 1 leaves no range to interpolate over and would divide by zero below.
    if (maxMult == 1.0f)
        return 0.0f;
    return (ratio - 1.0f) / (maxMult - 1.0f) * (maxChance - minChance) + minChance;
}

} // namespace

// ---- The frame's quest events ----

void WorldStory::updateQuestEvents(float dt)
{
    if (!links.roster.hasPlayers() || links.worldState.oneSystemWorld)
        return;
    // The flag stays set while the world is not ready, so this is tried again each frame until the
    // quests have been made.
    if (links.quests.startingQuestsPending)
        createStartingQuests();

    if (links.quests.newQuestTimer.isDone()) {
        // The chance depends on how many quests are active already, and the world's modifiers are
        // applied to it before the roll.
        float chance = chanceForCount(links.settings.questThresholds, links.settings.questChances,
                                      links.quests.countActiveQuests());
        if (links.settings.questsAllowed) {
            chance = links.world.getModifiedValue(ModifiedNumberQuests, -1, chance);
            if (rollBelow(chance))
                links.quests.createRandomQuest(nullptr, nullptr, -1, false, false);
        }
        // These stand outside the questsAllowed test: a world without random quests still tries
        // its town NPC quests each time the timer runs out.
        links.quests.createTownNpcQuest(NpcTypeWarmaster, "QuestNewNpcWarmasterWait");
        links.quests.createTownNpcQuest(NpcTypeApothecary, "QuestNewNpcApothecaryWait");
        links.quests.createTownNpcQuest(NpcTypeSteward, "QuestNewNpcStewardWait");
    }
    if (links.quests.newLeadershipQuestTimer.isDone()) {
        // Leadership quests have thresholds and a count of their own, and questsAllowed does not
        // hold them back.
        float chance =
            chanceForCount(links.settings.leadershipQuestThresholds, links.settings.leadershipQuestChances,
                           links.quests.countOpenLeadershipQuests());
        chance = links.world.getModifiedValue(ModifiedNumberLeadershipQuests, -1, chance);
        if (rollBelow(chance))
            links.quests.createLeadershipQuest();
    }
    if (links.quests.newEventTimer.isDone()) {
        // Only the random event depends on eventsAllowed; the lottery and the karma quests below
        // run whenever the timer is done.
        if (links.settings.eventsAllowed &&
            rollBelow(links.world.getModifiedValue(ModifiedNumberEvents, -1, links.settings.eventChance)))
            links.quests.createRandomEvent();
        links.town.runLottery();
        updateKarmaQuests();
    }

    links.quests.deleteOldQuest();
    // The quest timer is also started when it is not active. The two below are restarted only once
    // they are done, and all three restarts come after the blocks that test isDone.
    if (!links.quests.newQuestTimer.isActive() || links.quests.newQuestTimer.isDone())
        links.quests.newQuestTimer.start();
    if (links.quests.newLeadershipQuestTimer.isDone())
        links.quests.newLeadershipQuestTimer.start();
    if (links.quests.newEventTimer.isDone())
        links.quests.newEventTimer.start();

    // Reset before the quests update, so a focus left from the last frame does not outlive this
    // line. Level -1 stands for no level.
    links.town.townFocusPosition = Position(-1, Vector2(0.0f, 0.0f));
    // Re-read the size: a quest's update may add others.
    for (size_t i = 0; i < links.quests.quests.size(); ++i)
        if (Quest* quest = links.quests.quests[i])
            quest->update(dt);
}

// ---- Starting quests ----

void WorldStory::createStartingQuests()
{
    // Returning here leaves startingQuestsPending set, and the next frame's update calls again.
    if (!gWorld || !links.worldState.worldReady)
        return;
    // Comes after the readiness test, so the frames spent waiting do not announce the start.
    links.playerEvents.announceGameStart();
    if (links.town.countLivingTownNpcs() <= 2) {
        // A town this small has one story only: rebuilding it.
        if (DatabaseEntry* entry = questEntryNamed("BaseQuestTownDestroyed"))
            if (links.quests.createQuest(entry, nullptr, nullptr, nullptr, false, nullptr)) {
                // This path returns before the common reset further down, so it has to clear the
                // flag itself. If the quest could not be made, the normal starting quests follow
                // instead.
                links.quests.startingQuestsPending = false;
                return;
            }
    }

    // Each call of startingLevel draws afresh, so quests made in one loop can differ in level.
    // With a lowest monster level of 5 and offsets of 1 and 3, the bounds are 6 and 8.
    const int lowest = gWorld->getMinMonsterLevel();
    auto startingLevel = [&] {
        return randomIntRange(lowest + links.settings.initialQuestsMinLevelOffset,
                              lowest + links.settings.initialQuestsMaxLevelOffset, playStream);
    };
    const bool randomQuests = gWorld->allowRandomStartingQuests;
    if (randomQuests) {
        const int surviving = links.relations.countSurvivingCovenants(true);
        const int drawn = randomIntRange(links.settings.getMinInitialQuests(lowest, surviving),
                                         links.settings.getMaxInitialQuests(lowest, surviving), playStream);
        // Rounded up after the modifiers: 7 drawn quests raised to 7.7 become 8, and any positive
        // fraction still gives one quest.
        const int count = static_cast<int>(std::ceil(
            links.world.getModifiedValue(ModifiedNumberStartingQuests, -1, static_cast<float>(drawn))));
        for (int i = 0; i < count; ++i)
            links.quests.createRandomQuest(nullptr, nullptr, startingLevel(), false, false);
    }
    // The world's named beginning quests are made even when random starting quests are not
    // allowed.
    for (int i = 0; i < gWorld->getNumBeginningQuests(); ++i)
        if (DatabaseEntry* entry = questEntryNamed(gWorld->getBeginningQuest(i)))
            links.quests.createQuest(entry, nullptr, nullptr, nullptr, false, nullptr);
    // Pairs of quest name and covenant definition name.
    for (int i = 0; i + 1 < gWorld->getNumBeginningQuestCovenants(); i += 2) {
        // An unknown quest name skips its pair only. A last name without a partner is never read,
        // because the loop needs i + 1 to be in range.
        DatabaseEntry* entry = questEntryNamed(gWorld->getBeginningQuestCovenant(i));
        if (!entry)
            continue;
        Covenant* covenant =
            links.covenants.findCovenantByDefinitionName(gWorld->getBeginningQuestCovenant(i + 1));
        // Without the covenant, or without a planet of it, the same quest entry is still used but
        // placed by the random quest code.
        Entity* planet = covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
        if (planet)
            links.quests.createQuest(entry, planet, nullptr, nullptr, false, nullptr);
        else
            links.quests.createRandomQuest(entry, nullptr, -1, false, false);
    }
    links.quests.createDebugQuests();

    if (gGameRules && gGameRules->winConditionAllWorldQuestsSolved) {
        DatabaseEntry* spotted = questEntryNamed("QuestUniqueMonsterSpotted");
        // The win is tested again before each quest, so the loop stops as soon as the world no
        // longer counts as won. Without the entry it does not run at all.
        for (int i = 0; spotted && i < maxWinBlockingQuests && links.outcome.checkWinConditions(true); ++i)
            links.quests.createRandomQuest(spotted, nullptr, startingLevel(), false, false);
    }

    if (gGameRules && gGameRules->eachCovenantStartsWithAQuest && randomQuests) {
        for (Covenant* covenant : links.covenants) {
            // Only living covenants run by the computer are given a quest.
            if (!covenant || covenant->destroyed || !covenant->isComputerRun())
                continue;
            Array<int> given;
            // Quests made by the steps above count, as do those left over from an earlier
            // covenant's tries, so a covenant that already has one is passed over.
            links.quests.getQuestsOfCovenant(covenant, given);
            if (!given.empty())
                continue;
            bool found = false;
            for (int attempt = 0; attempt < links.settings.startingQuestTriesPerCovenant && !found;
                 ++attempt) {
                Quest* quest =
                    links.quests.createRandomQuest(nullptr, nullptr, startingLevel(), false, false);
                if (!quest)
                    continue;
                // The random quest cannot be aimed at a covenant, so quests are drawn until one
                // happens to belong to it. Setting found ends the loop at its next test.
                if (quest->belongsToCovenant(covenant)) {
                    quest->discoveredLate = false;
                    found = true;
                    continue;
                }
                Entity* giver = quest->giver.get();
                Covenant* other = giver ? giver->getCovenant() : nullptr;
                // A quest given by another covenant is taken out again, or the tries for one
                // covenant would pile up quests for the rest. A quest whose giver has no covenant
                // stays on the board.
                if (other && other != covenant)
                    links.quests.deleteQuestAt(quest->index);
            }
            if (!found)
                logPrint(formatString("Covenant %s starts without a quest of its own after %d tries\n",
                                      covenant->name.c_str(), links.settings.startingQuestTriesPerCovenant));
        }
    }
    // Cleared before the epic step, since that step can return early and a flag still set would
    // make all the starting quests again next frame.
    links.quests.startingQuestsPending = false;

    // One epic quest crowns the list.
    Quest* highest = nullptr;
    for (Quest* quest : links.quests.quests)
        if (quest && (!highest || quest->level > highest->level))
            highest = quest;
    // Nothing is added when the highest quest is already epic. Among quests of equal level the
    // first in the list is the one tested.
    if ((highest && highest->hasDefinitionFlag("Epic")) || !gGameRules)
        return;
    // One level above the highest quest, but not above the world's top monster level: a highest
    // quest of 12 gives 13, or 12 where the top level is 12. An empty board gives 1.
    const int level = std::min(gWorld->getMaxMonsterLevel(), (highest ? highest->level : 0) + 1);
    const QuestCandidateList& candidates = links.quests.candidates.quests;
    for (int draw = 0; draw < maxEpicDraws; ++draw) {
        // The draw is weighted over all candidates, so most of the tries may hit quests that are
        // not epic. A failed creation also leads to another draw, and after the last one the world
        // goes without.
        DatabaseEntry* definition =
            gGameRules->pickRandomQuest(candidates.entries, candidates.weights, candidates.total);
        if (definition && definition->getBool("Epic") &&
            links.quests.createRandomQuest(definition, nullptr, level, false, false))
            return;
    }
}

// ---- Town NPCs at the start ----

void WorldStory::spawnStartingTownNpcs()
{
    // Sized before the loop so that each slot has its place when an NPC is created for it.
    links.town.townNpcs.resize(links.town.getNumTownNpcSlots());
    for (int slot = 0; slot < links.town.getNumTownNpcSlots(); ++slot) {
        const float chance = slot < static_cast<int>(links.town.townNpcChances.size())
                                 ? links.town.townNpcChances[slot]
                                 : 0.0f;
        // Only a positive chance can leave a slot empty. A chance of 0, or a slot without a listed
        // chance, skips the roll and goes on to the checks below, while 0.25 passes about one time
        // in four.
        if (chance > 0.0f && !(randomFloat(1.0f, playStream) < chance))
            continue;
        const auto type = static_cast<NpcType>(gNpcTypeNames.nameToNum(links.town.townNpcTypes[slot], true));
        if (!links.town.isTownNpcSlotUsable(slot) || links.worldModifiers.isNpcTypeDisallowedOnStart(type))
            continue;
        links.town.createTownNpcForSlot(slot, nullptr);
    }
}

// ---- Karma ----

void WorldStory::updateKarmaQuests()
{
    // With a single covenant left, the strongest and the weakest would be the same one.
    if (!gGameRules || links.relations.countSurvivingCovenants(false) < 2)
        return;
    Covenant* strongest = links.relations.getStrongestCovenant(false);
    Covenant* weakest = links.relations.getWeakestCovenant(false);
    const float average = links.relations.getAverageCovenantPower(false);
    const GameRules& rules = *gGameRules;

    // Draws quest names by weight until one is made or refused as unique.
    auto giveKarmaQuest = [&](Covenant* covenant, bool negative) {
        // A covenant without a planet gets no karma quest, as the quest is created with that
        // planet.
        Entity* planet = covenant->getRandomPlanet(nullptr);
        if (!planet)
            return;
        for (int draw = 0; draw < maxKarmaQuestDraws; ++draw) {
            DatabaseEntry* entry =
                questEntryNamed(negative ? rules.pickKarmaNegativeQuest() : rules.pickKarmaPositiveQuest());
            if (!entry)
                continue;
            bool refused = false;
            // A refusal ends the draws just as a success does; any other failure draws another
            // name.
            if (links.quests.createQuest(entry, planet, nullptr, nullptr, false, &refused) || refused)
                return;
        }
    };

    if (strongest && average > 0.0f) {
        // Power above the average raises the chance: 300 against an average of 200 is a ratio of
        // 1.5, which with a maximum of 2 lies halfway between the two chances.
        const float chance =
            karmaChance(strongest->getTotalPower() / average, rules.karmaNegativeMaxPowerMult,
                        rules.karmaNegativeMinChance, rules.karmaNegativeMaxChance);
        if (rollBelow(chance))
            giveKarmaQuest(strongest, true);
    }
    // The ratio is turned round here so that a weaker covenant gets a larger one: 100 against an
    // average of 200 gives 2. The test for positive power keeps the division valid. This roll is
    // independent of the one above, so one call can make both quests.
    if (weakest && weakest->getTotalPower() > 0.0f) {
        const float chance = karmaChance(average / weakest->getTotalPower(), rules.karmaPositiveMaxPowerMult,
                                         rules.karmaPositiveMinChance, rules.karmaPositiveMaxChance);
        if (rollBelow(chance))
            giveKarmaQuest(weakest, false);
    }
}

// ---- An actor's death ----

void WorldStory::onActorKilled(Actor* dead, Entity* killer)
{
    if (!dead || !gGameRules)
        return;
    const GameRules& rules = *gGameRules;
    const Position where = dead->getPosition();
    // Applies whoever the killer was; only an excusing status effect on the dead prevents it.
    if (!dead->hasExcusingStatusEffect())
        links.news.changeReputationOfPlayers(dead->getReputationForKill(), dead->getStat(StatLevel));

    Covenant* covenant = dead->getCovenant();
    const bool byPlayer = links.world.isPlayerControlled(killer);
    const int shipKind = dead->covenantRole;
    if (byPlayer) {
        // A dead actor that has no covenant and is no monster changes neither fear nor legend.
        if (covenant) {
            links.victory.fearPoints += rules.fearChangeCovenantMemberKilled;
            if (const CovenantDefinition* definition = covenant->definition)
                links.victory.legendPoints += isCivilianShipKind(shipKind)
                                                  ? definition->legendChangeCovenantMemberKilledCivilian
                                                  : definition->legendChangeCovenantMemberKilled;
        } else if (links.rules.isMonster(dead)) {
            links.victory.fearPoints += rules.getFearChangeMonsterKilled(dead->rarity);
            links.victory.legendPoints += rules.getLegendChangeMonsterKilled(dead->rarity);
        }
    }

    // A lost freighter far from its fleet leaves a wreck or people to save;
    // one the players shot down leaves nothing.
    if (covenant && isFreighterKind(shipKind) && !byPlayer) {
        // Any living entity of the same covenant in range counts as help. The dead freighter is
        // left out, since it may still be found by the search.
        bool helpNear = false;
        Array<Entity*> near;
        links.entities.getEntitiesInRadius(where, freighterHelpDistance, false, near);
        for (Entity* entity : near)
            if (entity && entity != dead && entity->isAlive() && entity->getCovenant() == covenant)
                helpNear = true;
        if (!helpNear) {
            const String derelict =
                covenant->definition ? covenant->definition->derelictNameFreighter : String();
            // The wreck is rolled first and the rescue only if that roll fails. A wreck that was
            // rolled but has no name leaves nothing, and no rescue is tried.
            if (rollBelow(rules.freighterDestroyedDerelictChance)) {
                if (!derelict.empty())
                    links.world.spawnObjectByName(derelict, where, true);
            } else if (rollBelow(rules.freighterDestroyedRescueChance)) {
                const char* name = "QuestRescueDisabled";
                // Each test sees only what the earlier ones left over, which makes the five quests
                // about equally likely: 0.2, then 0.8 * 0.25 = 0.2, 0.6 * 0.33 = 0.198, 0.402 *
                // 0.5 = 0.201, and the remaining 0.201. Changing one number shifts all those after
                // it.
                if (randomFloat(1.0f, playStream) < 0.2f)
                    name = "QuestRescueContainment";
                else if (randomFloat(1.0f, playStream) < 0.25f)
                    name = "QuestRescueEngine";
                else if (randomFloat(1.0f, playStream) < 0.33f)
                    name = "QuestRescueLifeSupport";
                else if (randomFloat(1.0f, playStream) < 0.5f)
                    name = "QuestRescuePowerPlant";
                if (DatabaseEntry* entry = questEntryNamed(name))
                    links.quests.createQuest(entry, nullptr, dead, nullptr, false, nullptr);
            }
        }
    }

    if (byPlayer && covenant)
        for (size_t i = 0; i < links.quests.quests.size(); ++i)
            if (Quest* quest = links.quests.quests[i]; quest && quest->isOpen())
                quest->onCovenantMemberKilled(dead, killer);
    // Everything below concerns the dead without a covenant: cleared levels, monster wars,
    // witnesses and respawns.
    if (covenant)
        return;

    const int level = where.level;
    if (!links.levels.isLevelCleared(level) && !dead->isInanimate() && !dead->isNpc() &&
        links.spawning.isLevelClearOfMonsters(level)) {
        Player* first = nullptr;
        for (Player* player : links.roster.players)
            if (player && !first)
                first = player;
        const int monsterLevel = gWorld ? gWorld->getLevelMonsterLevel(level) : 0;
        // The message goes out only if the first player in the roster really gained experience.
        // The level is marked as cleared either way, so this block does not run for it again while
        // the mark stands.
        if (first && first->awardKillExperience(monsterLevel, levelClearedExperienceKind, 1.0f) > 0)
            links.news.broadcastMessage(
                LocalizationSystem::makeKey("LevelCleared", "%s",
                                            gWorld ? gWorld->getLevelName(level).c_str() : ""),
                messageLargeCentred, true, 0, -1, -1);
        links.levels.setLevelCleared(level, true);
    }

    // A player's kill may turn on the town, while a kill by another actor may start a war between
    // the two sides. A missing killer, or one that is no actor, starts neither.
    if (byPlayer) {
        if (rollBelow(rules.monsterKilledWarOnTownChance))
            if (DatabaseEntry* entry = questEntryNamed("BaseQuestWarAgainstTown"))
                links.quests.createQuest(entry, dead, nullptr, nullptr, false, nullptr);
    } else if (dynamic_cast<Actor*>(killer)) {
        if (rollBelow(rules.monsterKilledMonsterWarChance))
            if (DatabaseEntry* entry = questEntryNamed("BaseQuestWar"))
                links.quests.createQuest(entry, dead, killer, nullptr, false, nullptr);
    }

    // A covenant hears of a threat killed near what it holds.
    if (rules.maxDistanceThreateningMonster > 0.0f) {
        // A distance of 0 or less turns this off. The covenant is told once per witness, so one
        // with three entities in range hears of the same death three times.
        Array<Entity*> witnesses;
        links.entities.findEntities(dead, rules.maxDistanceThreateningMonster, threatenedSearchFlags, where,
                                    false, witnesses);
        for (Entity* witness : witnesses)
            if (Covenant* covenant = witness ? witness->getCovenant() : nullptr)
                covenant->onNearbyEnemy(dead, killer, witness);
    }

    // Monsters grow back where they were placed; the town only in a world
    // that is nothing but one system.
    const bool oneSystem = links.worldState.oneSystemWorld;
    // The home position decides the level when one is set, so a monster that died away from home
    // still returns to its own level.
    const Position home = dead->homeSet ? dead->getHomePosition() : where;
    const bool onLevel = home.level >= 0 && home.level < static_cast<int>(links.levels.levelData.size());
    if (dead->isQuestMonster() || dead->isExtraSpawn() || !dead->canRespawn() || !dead->spawnedNaturally ||
        !onLevel || (home.level == 0 && !oneSystem))
        return;
    // The one-system time takes precedence over who made the kill.
    const float time = oneSystem  ? rules.monsterRespawnTimeFakeGame
                       : byPlayer ? rules.monsterRespawnTimePlayerKilled
                                  : rules.monsterRespawnTime;
    links.levels.levelData[home.level].addMonsterRespawn(home, time, true);
}

// ---- A freighter's delivery ----

void WorldStory::deliverNeededItem(Entity* planet, Covenant* covenant, float chance)
{
    if (!planet || !covenant)
        return;
    Array<int> candidates;
    // Collects indices rather than quests, because the journal test and the solving below both
    // work by index.
    for (size_t i = 0; i < links.quests.quests.size(); ++i) {
        const Quest* quest = links.quests.quests[i];
        if (quest && quest->isOpen() && quest->type == QuestTypeNeededItem && quest->giver.get() == planet &&
            quest->hasDefinitionFlag("CanCovenantSolve"))
            candidates.push_back(static_cast<int>(i));
    }
    if (candidates.empty())
        return;
    const int index = candidates[randomInt(static_cast<int>(candidates.size()), playStream)];
    // The chance matters only for a quest that some player has in the journal; one that nobody has
    // taken is solved at once.
    if (rollBelow(chance) || !links.quests.isQuestInAnyJournal(index))
        links.quests.solveQuestByCovenant(covenant, index);
}
