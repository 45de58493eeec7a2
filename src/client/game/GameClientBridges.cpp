/*
 * Turns interface commands into calls on the global client and game objects, and fills the
 * interface's lists with pairs of text and index. gClient and gGameClient may be null, so a
 * handler that needs one tests it first and otherwise does nothing. Commands meant for the server
 * mostly pass through request, which looks up their row by name. PrevCovenant and NextCovenant
 * move the selection that the covenant list sources read afterwards, so those lists follow the
 * last step. The quest and covenant lists are appended to the caller's vector, which is not
 * cleared here.
 */
#include "client/game/GameClientBridges.h"

#include <algorithm>
#include <cstdint>

#include "client/Client.h"
#include "client/ClientSoundHooks.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantCommands.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/ClientRequests.h"
#include "client/game/GameClient.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/LogSystem.h"
#include "core/UserVarSystem.h"
#include "rules/QuestDefinition.h"

namespace {

// The cast gives null for a missing player as well as for one of another class, so a single null
// test covers every case. A non-null result also proves that gClient is set; selectPartyMember,
// npcEquipment and rotateUserSlots use gClient on the strength of that.
PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

// A name without a row, or a call with no game running, is dropped without a log line. The
// arguments are handed on as they came, with no check of their number or content here.
void request(const char* command, const CommandArgs& args)
{
    const ClientRequests::Row* row = ClientRequests::findRow(command);
    if (row && gGameClient)
        gGameClient->requests.run(*row, args);
}

// The story dialog's voice: no owner, its own sound id.
const int storyVoiceOwner = -1;
const int storyVoiceId = -3;

// ---- Covenant selection ----

// A covenant the selection may stop at: alive, met by the player's
// covenant, not the player's own.
bool isSelectable(int index, int own)
{
    // gGameClient is used untested, so callers must have checked it. The meeting is asked of the
    // candidate, not of the player's covenant.
    const CovenantClient* covenant = gGameClient->getCovenant(index, false);
    return covenant && index != own && !covenant->destroyed && covenant->hasMet(own);
}

// The step must be 1 or -1, since 0 could leave a loop standing on one index. With 5 covenants and
// 3 selected, a step of 1 tries 4, then 0, 1, 2; a step of -1 tries 2, 1, 0, then 4. A current
// index of -1 works both ways: forward starts at 0, backward at the last covenant.
void stepCovenant(int step)
{
    if (!gGameClient)
        return;
    const int own = gGameClient->getPlayerCovenantIndex();
    const int count = static_cast<int>(gGameClient->covenants.size());
    const int current = gGameClient->getSelectedCovenant();
    // On past the end of the list, then round from the other end up to the
    // current one.
    for (int i = current + step; i >= 0 && i < count; i += step)
        if (isSelectable(i, own))
            return gGameClient->setSelectedCovenant(i);
    // The bound leaves out the current index, so the search ends after one round. If no other
    // covenant fits, the selection is left untouched.
    for (int i = step > 0 ? 0 : count - 1; step > 0 ? i < current : i > current; i += step)
        if (isSelectable(i, own))
            return gGameClient->setSelectedCovenant(i);
}

// ---- Lists ----

Info row(const String& text, int value)
{
    Info info;
    info.text = text;
    // The value is the covenant's or quest's index as decimal text, which ties the shown line to
    // its object.
    info.value = formatString("%d", value);
    return info;
}

// Covenants that the player's covenant and covenant k have both met.
void listKnownCovenants(int k, std::vector<Info>& out)
{
    // A k of -1 stands for no covenant and adds nothing. The game must be tested before the loop
    // because isSelectable relies on it.
    if (k == -1 || !localPlayer() || !gGameClient)
        return;
    const int own = gGameClient->getPlayerCovenantIndex();
    for (int i = 0; i < static_cast<int>(gGameClient->covenants.size()); ++i) {
        if (i == k || i == own || !isSelectable(i, own))
            continue;
        // isSelectable has already ruled out a null, destroyed or unmet covenant, so the result is
        // used directly and only the meeting with k is left to check.
        if (gGameClient->getCovenant(i, false)->hasMet(k))
            out.push_back(row(gGameClient->getCovenantName(i), i));
    }
}

// Each value picks the tests listQuests makes on top of the shared ones. A failed quest can pass
// only under CompletedOrFailed, and even there it must also be complete.
enum class QuestFilter {
    Available,         // not held, neither complete nor failed
    Completed,         // complete, not failed
    CompletedOrFailed, // complete, failed or not
    Leadership         // a leadership quest, not held, not failed
};

// The quests of the list that pass the filter; none "StayHidden". An
// available quest's title is told from where the player stands.
void listQuests(const Array<int>& indices, QuestFilter filter, std::vector<Info>& out)
{
    PlayerClient* player = localPlayer();
    if (!player || !gGameClient)
        return;
    for (int index : indices) {
        QuestClient* quest = gGameClient->getQuest(index);
        // Keep this order: the definition is read only once the quest is known to exist and to be
        // valid.
        if (!quest || !quest->isValid() || quest->definition->stayHidden)
            continue;
        if (quest->failed && filter != QuestFilter::CompletedOrFailed)
            continue;
        const bool complete = quest->isComplete(false);
        const bool held = player->hasQuest(index);
        // Inside this switch, continue skips to the next quest, while break only leaves the switch
        // and lets the quest be added below.
        switch (filter) {
        case QuestFilter::Available:
            if (held || complete)
                continue;
            break;
        case QuestFilter::Completed:
        case QuestFilter::CompletedOrFailed:
            if (!complete)
                continue;
            break;
        case QuestFilter::Leadership:
            if (held || !quest->definition->leadership)
                continue;
            break;
        }
        // Leadership quests count as open to the player too, so their titles also use the player's
        // position. The two completed filters pass a default Position instead.
        const bool fromPlayer = filter == QuestFilter::Available || filter == QuestFilter::Leadership;
        const Position viewer = fromPlayer ? player->getPosition() : Position();
        out.push_back(row(quest->getTitleText(false, viewer, false, false), index));
    }
}

// With no target the array is empty, so the lists built from it add nothing.
Array<int> targetQuests()
{
    const EntityClient* target = gClient ? gClient->getPlayerTarget(false) : nullptr;
    return target ? target->questIds : Array<int>();
}

Array<int> selectedCovenantQuests()
{
    const CovenantClient* covenant =
        gGameClient ? gGameClient->getCovenant(gGameClient->getSelectedCovenant(), false) : nullptr;
    return covenant ? covenant->offeredQuests : Array<int>();
}

} // namespace

namespace game_client_commands {

// With a base cost of 3 and 12 points, levels cost 3, 4 and 5, leaving 0, so the answer is 3; 14
// points also give 3, with 2 left over. A negative cost gives points back: base -2 with 0 points
// pays -2, -1, 0, 1 and 2, which makes 5 levels.
int countSkillLevels(int baseCost, int points)
{
    // Negative costs raise the points left beyond the range of int, hence 64 bits. The cap matters
    // only for such costs: from a base of 1, even the largest 32-bit int buys just 65535 levels.
    int64_t cost = baseCost;
    int64_t left = points;
    int level = 0;
    while (cost <= left && level < maxSkillLevels) {
        ++level;
        left -= cost;
        ++cost;
    }
    return level;
}

void calculateSkillLevel(const CommandArgs& args)
{
    // The first argument is the base cost, the second the points. The result goes only to the log.
    logPrint(formatString("Skill level = %d\n", countSkillLevels(args[0].toInt(), args[1].toInt())));
}

// ---- Trade ----

void offerTrade(const CommandArgs& args)
{
    if (gGameClient)
        gGameClient->sendTradeOffer(args[0].toInt());
}

void acceptTrade(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->requests.answerTradeOffer(true);
}

void rejectTradeClient(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->requests.answerTradeOffer(false);
}

// Finalizing and taking it back act on the local player, whereas accepting and rejecting an offer
// go through the game's requests.
void finalizeTradeClient(const CommandArgs&)
{
    if (PlayerClient* player = localPlayer())
        player->finalizeTrade();
}

void changeMindAboutTrade(const CommandArgs&)
{
    if (PlayerClient* player = localPlayer())
        player->unfinalizeTrade();
}

// ---- Requests ----

void ClientIncrementAttribute(const CommandArgs& args)
{
    // The string is the lookup key of the request's row, not just a label: renaming it without the
    // row makes the command do nothing. The wrappers that follow, down to ClientSearchForItem,
    // differ only in this key.
    request("ClientIncrementAttribute", args);
}
void ClientDecrementAttribute(const CommandArgs& args)
{
    request("ClientDecrementAttribute", args);
}
void War(const CommandArgs& args)
{
    request("War", args);
}
void CeasefireClient(const CommandArgs& args)
{
    request("CeasefireClient", args);
}
void requestBeaconClient(const CommandArgs& args)
{
    request("requestBeaconClient", args);
}
void ClientGetRelationCauses(const CommandArgs& args)
{
    request("ClientGetRelationCauses", args);
}
void startInfluenceRumorClient(const CommandArgs& args)
{
    request("startInfluenceRumorClient", args);
}
void startPropagandaClient(const CommandArgs& args)
{
    request("startPropagandaClient", args);
}
void startEspionageClient(const CommandArgs& args)
{
    request("startEspionageClient", args);
}
void startSabotageClient(const CommandArgs& args)
{
    request("startSabotageClient", args);
}
void npcRecruit(const CommandArgs& args)
{
    request("npcRecruit", args);
}
void npcDirectInvite(const CommandArgs& args)
{
    request("npcDirectInvite", args);
}
void npcDirectKick(const CommandArgs& args)
{
    request("npcDirectKick", args);
}
void npcDirectRemove(const CommandArgs& args)
{
    request("npcDirectRemove", args);
}
void npcRemove(const CommandArgs& args)
{
    request("npcRemove", args);
}
void clientForceFood(const CommandArgs& args)
{
    request("clientForceFood", args);
}
void clientForcePotion(const CommandArgs& args)
{
    request("clientForcePotion", args);
}
void npcRescue(const CommandArgs& args)
{
    request("npcRescue", args);
}
void npcDelivery(const CommandArgs& args)
{
    request("npcDelivery", args);
}
void colonizePlanet(const CommandArgs& args)
{
    request("colonizePlanet", args);
}
void npcEscort(const CommandArgs& args)
{
    request("npcEscort", args);
}
void ClientSearchForItem(const CommandArgs& args)
{
    request("ClientSearchForItem", args);
}

// ---- The local player ----

void PrevItemComparision(const CommandArgs&)
{
    if (PlayerClient* player = localPlayer())
        player->scrollComparison(-1);
}

void NextItemComparision(const CommandArgs&)
{
    if (PlayerClient* player = localPlayer())
        player->scrollComparison(1);
}

// The set is switched on the local player first and the request is sent after. Without a local
// player nothing is sent either, so the two steps happen together or not at all.
void switchItemSetClient(const CommandArgs&)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return;
    player->switchItemSet();
    ClientRequests::send("switchItemSet");
}

// The player becomes its own target.
void selectPlayer(const CommandArgs&)
{
    if (PlayerClient* player = localPlayer())
        player->setTarget(player, true);
}

void selectPartyMember(const CommandArgs& args)
{
    // getPartyMember checks the number and the member's index against the
    // table: a member that went away selects nothing.
    PlayerClient* player = localPlayer();
    EntityClient* member = player ? gClient->getPartyMember(args[0].toInt()) : nullptr;
    if (member)
        player->setTarget(member, true);
}

// The argument is a player slot of a game with others.
void selectClientEntity(const CommandArgs& args)
{
    if (gGameClient)
        gGameClient->orders.selectClientEntity(args[0].toInt());
}

void npcEquipment(const CommandArgs&)
{
    PlayerClient* player = localPlayer();
    EntityClient* target = player ? gClient->getPlayerTarget(true) : nullptr;
    // The target is null whenever the player is, so testing it first also covers the use of player
    // here.
    if (target && (target->isNpc || player->isOtherHumanPlayer(target)))
        player->setInteraction(15, true);
}

void selectFirstRecruit(const CommandArgs&)
{
    // The second search, with false, runs only when the first one reports that it selected
    // nothing.
    if (PlayerClient* player = localPlayer())
        if (!player->selectFirstRecruit(true))
            player->selectFirstRecruit(false);
}

void selectNextRecruit(const CommandArgs&)
{
    if (PlayerClient* player = localPlayer())
        player->selectNextRecruit();
}

void selectPrevRecruit(const CommandArgs&)
{
    if (PlayerClient* player = localPlayer())
        player->selectPreviousRecruit();
}

void nextAlly(const CommandArgs&)
{
    if (PlayerClient* player = localPlayer())
        player->selectNextAlly();
}

void selectLifestone(const CommandArgs& args)
{
    if (PlayerClient* player = localPlayer())
        player->selectLifestone(args[0].toInt());
}

void requestTradeClient(const CommandArgs&)
{
    if (PlayerClient* player = localPlayer())
        player->requestTrade();
}

void cancelTradeRequestClient(const CommandArgs&)
{
    if (PlayerClient* player = localPlayer())
        player->cancelTradeRequest();
}

void nextEnemy(const CommandArgs&)
{
    // The enemy commands take the player as a ClientPlayer, without the cast in localPlayer, so
    // they also work for a player that is not a PlayerClient.
    if (ClientPlayer* player = gClient ? gClient->getPlayer() : nullptr)
        player->selectNextEnemy(EnemyChoice::InReach);
}

void nextEnemyInSight(const CommandArgs&)
{
    if (ClientPlayer* player = gClient ? gClient->getPlayer() : nullptr)
        player->selectNextEnemy(EnemyChoice::RevealedNearby);
}

void prevEnemyInSight(const CommandArgs&)
{
    if (ClientPlayer* player = gClient ? gClient->getPlayer() : nullptr)
        player->selectPreviousEnemy(EnemyChoice::RevealedNearby);
}

// Moves the content of slot end to slot start and shifts everything between one place towards end.
// With slots A B C D, start 0 and end 3 give D A B C; start 3 and end 0 give B C D A.
void rotateUserSlots(const CommandArgs& args)
{
    PlayerClient* player = localPlayer();
    const int start = args[0].toInt();
    const int end = args[1].toInt();
    // The indexes come from menu files.
    const int slots = PlayerUseSlots::maxSlots;
    // With both ends inside the bar, i + toStart stays inside as well, since it never passes
    // start.
    if (!player || start == end || start < 0 || start >= slots || end < 0 || end >= slots)
        return;
    const int toStart = start < end ? -1 : 1;
    UseSlotInfo last;
    // Slot end is saved first because the loop's first write replaces it.
    player->getUseSlot(end, last.kind, last.first, last.second, last.third, last.flag);
    for (int i = end; i != start; i += toStart) {
        UseSlotInfo next;
        player->getUseSlot(i + toStart, next.kind, next.first, next.second, next.third, next.flag);
        player->setUseSlot(i, next.kind, next.first, next.second, next.third, next.flag);
    }
    player->setUseSlot(start, last.kind, last.first, last.second, last.third, last.flag);
    // Reported once, after the last write, so listeners do not see a half-rotated bar through this
    // call; a rejected rotation reports nothing.
    gClient->getHooks().playerChanged();
}

// ---- The game object ----

void nextQuickTip(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->messageDisplay.showNextQuickTip();
}

// No user profile ever becomes current.
void newUser(const CommandArgs&) {}
void loadUser(const CommandArgs&) {}

void cheat_lock(const CommandArgs& args)
{
    if (UserProfile* profile = gGameClient ? gGameClient->getCurrentUser() : nullptr)
        profile->removeUnlock(args[0]);
}

void adventureWon(const CommandArgs&)
{
    if (!gGameClient)
        return;
    // Winning and losing each raise their own flag and the shared hold. Neither clears the other's
    // flag.
    gGameClient->won = true;
    gGameClient->gameEndHold = true;
}

void adventureLost(const CommandArgs&)
{
    if (!gGameClient)
        return;
    gGameClient->lost = true;
    gGameClient->gameEndHold = true;
}

// The arguments are the variable to set, the unlock prefix and the default. Without a current
// profile the search result is empty, so the variable receives the default.
void selectBestAdventure(const CommandArgs& args)
{
    // The adventure unlocked last that matches, else the default.
    const UserProfile* profile = gGameClient ? gGameClient->getCurrentUser() : nullptr;
    const String latest = profile ? profile->findLatestUnlockWithPrefix(args[1]) : String();
    if (gUserVarSystem)
        gUserVarSystem->setVar(args[0], latest.empty() ? args[2] : latest);
}

void stopStoryVoice(const CommandArgs&)
{
    getClientSoundHooks().stopSound(storyVoiceOwner, storyVoiceId);
}

void PrevCovenant(const CommandArgs&)
{
    stepCovenant(-1);
}

void NextCovenant(const CommandArgs&)
{
    stepCovenant(1);
}

// ---- List sources ----

void getNpcList(std::vector<Info>& out)
{
    if (localPlayer())
        listPlayerRecruits(out);
}

void getGateList(std::vector<Info>& out)
{
    const PlayerClient* player = localPlayer();
    if (!player)
        return;
    // The player fills an Array while the caller holds a std::vector, so the gates are collected
    // here and then appended.
    Array<Info> gates;
    player->getGateList(gates);
    out.insert(out.end(), gates.begin(), gates.end());
}

void getAvailableQuests(std::vector<Info>& out)
{
    listQuests(targetQuests(), QuestFilter::Available, out);
}

void getCompletedQuests(std::vector<Info>& out)
{
    listQuests(targetQuests(), QuestFilter::Completed, out);
}

void getAvailableCovenantQuests(std::vector<Info>& out)
{
    listQuests(selectedCovenantQuests(), QuestFilter::Available, out);
}

// Unlike getCompletedQuests, this also keeps quests that are both complete and failed.
void getCompletedCovenantQuests(std::vector<Info>& out)
{
    listQuests(selectedCovenantQuests(), QuestFilter::CompletedOrFailed, out);
}

void getAvailableLeadershipQuests(std::vector<Info>& out)
{
    if (!gGameClient)
        return;
    // Every quest index is offered in ascending order; listQuests drops the invalid, hidden and
    // unsuitable ones.
    Array<int> all;
    for (int i = 0; i < gGameClient->getQuestCount(); ++i)
        all.push_back(i);
    listQuests(all, QuestFilter::Leadership, out);
}

void getOtherKnownCovenantsFromRace(std::vector<Info>& out)
{
    if (gGameClient)
        listKnownCovenants(gGameClient->getSelectedCovenant(), out);
}

void getOtherKnownCovenantsFromPlanet(std::vector<Info>& out)
{
    const EntityClient* target = gClient ? gClient->getPlayerTarget(false) : nullptr;
    // The covenant comes from the target here, not from the selection; a target whose covenant
    // index is -1 adds nothing.
    if (target)
        listKnownCovenants(target->getCovenantIndex(), out);
}

} // namespace game_client_commands
