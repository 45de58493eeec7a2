// The world's side of a quest's life: adding it to the list, the level of a
// new quest, random events, offers when a player talks to an NPC, solving
// (also by a covenant) and pruning old quests.
#include <algorithm>

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/GameClock.h"
#include "server/game/GameSettings.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/VictoryState.h"
#include "server/game/PersistentGalaxy.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

const int playStream = 0;

} // namespace

// Players refer to quests by index, so a new quest fills a free slot or goes at the end and no
// other quest's index changes. A null quest is ignored.
void QuestBoard::addQuest(Quest* quest, Quest* parent)
{
    if (!quest)
        return;
    int index = findFreeQuestSlot();
    if (index == -1) {
        index = static_cast<int>(quests.size());
        quests.push_back(quest);
    } else {
        quests[index] = quest;
    }
    // The slot and the index are both set before start and the announcement, so code reached from
    // either can already find the quest by its index.
    quest->index = index;
    quest->start(parent);
    quest->announceStart(parent, false);
    if (quest->hasDefinitionFlag("AutoGiveToPlayer"))
        for (Player* player : links.roster.players)
            if (player)
                player->addQuest(index);
    if (Entity* giverEntity = quest->giver.get())
        if (Covenant* covenant = giverEntity->getCovenant())
            covenant->onQuestAdded(quest);
    if (links.galaxy)
        links.galaxy->onQuestAdded(*quest);
}

// A wanted level of -1 asks for a random level between low and high; other values are clamped to
// that range. With atLeastWorldMinimum set, wanted is first raised to the world minimum, so -1
// then gives no random draw unless that minimum is itself -1 or lower.
int QuestBoard::pickQuestLevel(int wanted, bool atLeastWorldMinimum)
{
    const int worldMin = gWorld ? gWorld->getMinMonsterLevel() : 0;
    const int worldMax = gWorld ? gWorld->getMaxMonsterLevel() : 0;
    if (atLeastWorldMinimum)
        wanted = std::max(wanted, worldMin);
    int low = worldMin;
    int high = worldMax;
    if (gGameRules && gGameRules->questLevelIsBasedOnPlayersLevel) {
        // With no players there are no levels to build a range from, so the wanted level is
        // returned without the upper clamp, and -1 becomes 0.
        if (!links.roster.hasPlayers())
            return wanted < 0 ? 0 : wanted;
        int lowest = 0, highest = 0;
        links.roster.getPlayerLevels(&lowest, nullptr, &highest, nullptr);
        // The range starts a little below the weakest player, inside the world's limits. In a
        // world of levels 1 to 50, a lowest player of 10 and an easy difference of 3 give low = 7.
        low = std::min(std::max(lowest - links.settings.easyQuestLevelDiff, worldMin), worldMax);
        if (low <= 0)
            low = 1;
        // The top is stretched only once the strongest player reaches the hard-quest threshold:
        // with a threshold of 10 and a difference of 2, a highest level of 12 gives 14, while 9
        // stays 9.
        if (highest >= links.settings.minLevelForHardQuests)
            highest += links.settings.hardQuestLevelDiff;
        high = std::min(highest, worldMax);
        // A range of one level is widened so a random pick has a choice: in a world of 1 to 50,
        // 7..7 becomes 7..8 and 50..50 becomes 49..50. A world with a single level keeps it.
        if (high == low) {
            if (high < worldMax)
                ++high;
            else if (worldMin < high)
                low = high - 1;
        }
    }
    if (wanted == -1)
        return randomIntRange(low, high, playStream);
    // The lower bound is applied last, so low wins if high lies below it.
    return std::max(low, std::min(wanted, high));
}

void QuestBoard::createRandomEvent()
{
    if (!gGameRules)
        return;
    const QuestCandidateList& events = candidates.events;
    DatabaseEntry* definition = gGameRules->pickRandomEvent(events.entries, events.weights, events.total);
    if (!definition)
        return;
    // The quest belongs to this function until addQuest puts it in the list; one that ends in
    // setUp or is refused is deleted here and never takes a slot.
    auto* quest = new Quest;
    quest->setUp(definition, pickQuestLevel(-1, false), randomNext(playStream), links.clock.getGameTime(), nullptr);
    // An event-only definition did its work while it was set up.
    if (quest->hasDefinitionFlag("EventOnly") || quest->refused) {
        delete quest;
        return;
    }
    addQuest(quest, nullptr);
}

// Appends list indices rather than pointers and does not clear out, so results of several calls
// can be gathered in one array.
void QuestBoard::getQuestsOfCovenant(const Covenant* covenant, Array<int>& out) const
{
    if (!covenant)
        return;
    for (size_t i = 0; i < quests.size(); ++i)
        if (const Quest* quest = quests[i])
            if (quest->belongsToCovenant(covenant))
                out.push_back(static_cast<int>(i));
}

void QuestBoard::getQuestsOfNpc(const Actor* actor, int extra, Array<int>& out) const
{
    if (!actor)
        return;
    for (size_t i = 0; i < quests.size(); ++i)
        if (const Quest* quest = quests[i])
            if (quest->acceptsNpc(actor->getNpcType(), actor, extra))
                out.push_back(static_cast<int>(i));
}

// Orders by group, not by comparison: held required quests first, then held optional, then
// required and optional ones the player does not hold. Within a group the earlier order is kept.
// Without a player, every quest counts as not held.
void QuestBoard::sortQuestsForPlayer(Array<Quest*>& list, const Player* player) const
{
    if (list.size() <= 1)
        return;
    Array<Quest*> groups[4];
    for (Quest* quest : list) {
        if (!quest)
            continue;
        const bool held = player && player->holdsQuest(quest->index);
        const bool optional = quest->hasDefinitionFlag("Optional");
        // The two tests form the group number: a held optional quest gets 0 + 1 = 1, an unheld
        // optional one 2 + 1 = 3.
        groups[(held ? 0 : 2) + (optional ? 1 : 0)].push_back(quest);
    }
    list.clear();
    for (const Array<Quest*>& group : groups)
        list.insert(list.end(), group.begin(), group.end());
}

// Only the first quest after sorting moves forward, by one step per call, so a quest the player
// already holds goes ahead of a new one. True means that a quest was advanced.
bool QuestBoard::offerQuestFromNpc(Player* player, Actor* npc)
{
    if (!npc)
        return false;
    Array<Quest*> offered;
    for (Quest* quest : quests)
        if (quest && quest->valid && quest->isOfferedBy(npc, player))
            offered.push_back(quest);
    sortQuestsForPlayer(offered, player);
    if (offered.empty())
        return false;
    Quest* quest = offered.front();
    // The index is copied while the quest surely exists; after completion only the pointer's value
    // is compared with the slot, without reading through it.
    const int index = quest->index;
    quest->advanceProgress(1);
    updateQuestForPlayers(index);
    if (quest->completed)
        completeQuestForPlayers(index);
    // Completion may have removed it.
    if (getQuest(index) == quest)
        quest->applyNpcEffect(player, npc);
    return true;
}

// The local list hides the member called candidates, which createRandomEvent draws from. Null is
// returned before any draw when no quest passes the tests.
Quest* QuestBoard::pickRandomTimedQuest(float timeValue)
{
    Array<Quest*> candidates;
    for (Quest* quest : quests)
        if (quest && quest->isOpen() && quest->passesTimingTest(timeValue, links.clock.getGameTime()) && quest->isFixedNpcAlive())
            candidates.push_back(quest);
    if (candidates.empty())
        return nullptr;
    return candidates[randomInt(static_cast<int>(candidates.size()), playStream)];
}

bool QuestBoard::isQuestInAnyJournal(int index) const
{
    if (!getQuest(index))
        return false;
    for (Player* player : links.roster.players)
        if (player && player->holdsQuest(index))
            return true;
    return false;
}

// Stricter than isQuestInAnyJournal: a player whose journal already shows the quest as complete
// does not count.
bool QuestBoard::isQuestOpenForAnyPlayer(int index) const
{
    if (!getQuest(index))
        return false;
    for (Player* player : links.roster.players)
        if (player && player->holdsQuest(index) && !player->isQuestCompleteInJournal(index))
            return true;
    return false;
}

bool QuestBoard::deleteQuestIfUnused(int index)
{
    if (!getQuest(index) || isQuestInAnyJournal(index))
        return false;
    deleteQuestAt(index);
    return true;
}

void QuestBoard::solveQuest(Entity* solver, int index)
{
    Quest* quest = getQuest(index);
    if (!quest)
        return;
    // The order matters: the victory record and solve need the living quest, and the players let
    // go of the index before deleteQuestAt frees the slot for another quest.
    links.victory.recordQuestSolved(quest);
    // A solver that is not a player, or is null, reaches solve as a null player.
    quest->solve(dynamic_cast<Player*>(solver));
    removeSolvedQuestFromPlayers(index);
    deleteQuestAt(index);
}

void QuestBoard::solveQuestByCovenant(Covenant* covenant, int index)
{
    Quest* quest = getQuest(index);
    if (!quest)
        return;
    // The quest ends itself when the covenant may take it over; a
    // leadership quest or the players' own side leaves it open.
    quest->onSolvedByCovenant(covenant);
}

void QuestBoard::onSentientResurrected(Entity* sentient)
{
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->onSentientResurrected(sentient);
    if (!dynamic_cast<Player*>(sentient) || !gGameRules)
        return;
    // The first level adds nothing to the price: with a base of 100 and 50 per level, a level 3
    // player costs 100 + 50 * 2 = 200 economic points.
    const int levelsAboveFirst = std::max(0, sentient->getStat(StatLevel) - 1);
    links.victory.economicPoints -= gGameRules->cloneCostBase + gGameRules->cloneCostPerLevel * static_cast<float>(levelsAboveFirst);
    links.victory.fearPoints += gGameRules->fearChangePlayerResurrected;
}

void QuestBoard::deleteOldQuest()
{
    if (!links.roster.hasPlayers() || !oldQuestTimer.isDone())
        return;
    // One look per period of the timer.
    oldQuestTimer.start();
    // The timer has already been restarted, so a list below the threshold also waits a full period
    // before the next count.
    if (countActiveQuests() < links.settings.deleteOldQuestsThreshold)
        return;
    int lowest = 0;
    links.roster.getPlayerLevels(&lowest, nullptr, nullptr, nullptr);
    // Only quests well below the weakest player may go: a lowest level of 20 and a difference of 5
    // leave level 15 and under as candidates.
    const int maxLevel = lowest - links.settings.deleteOldQuestsLevelDiff;
    int oldest = -1;
    for (size_t i = 0; i < quests.size(); ++i) {
        const Quest* quest = quests[i];
        if (!quest || !quest->hasDefinitionFlag("CanRemoveFromAge") || quest->level > maxLevel)
            continue;
        if (isQuestInAnyJournal(static_cast<int>(i)) || !quest->mayBeRemoved())
            continue;
        // Age is judged by level, not time: the lowest level wins, and on a tie the earlier slot.
        // At most one quest is deleted per call.
        if (oldest == -1 || quest->level < quests[oldest]->level)
            oldest = static_cast<int>(i);
    }
    if (oldest != -1)
        deleteQuestAt(oldest);
}
