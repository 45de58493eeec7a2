// Rivals of the players: town NPCs who gather quest items or settle debts,
// and computer-run covenants who kill quest monsters or find needed items
// first. A rival's success ends the world's quest for the players.
#include <algorithm>

#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/entities/FactionSystem.h"
#include "server/quests/QuestServerKind.h"
#include "server/quests/QuestWorldSteps.h"
#include "shared/World.h"
#include "shared/quests/QuestTextHelpers.h"

using namespace queststeps;

namespace {

// The stock group a town vendor sells from.
const int vendorStockGroup = 15;
// The award kind of a covenant member's quest kill.
const int questKillAwardKind = 2;

// What a Debt quest asks: the debtor's debt, its food cost with
// SolveConditionFood, the smaller of the two when both are owed.
int debtAmount(const Quest& q, const Entity& debtor)
{
    // A negative balance is debt: money of -50 gives 50, and a balance of zero or more gives 0.
    const int debt = std::max(0, -debtor.getStat(StatMoney));
    const int food = q.definition->solveConditionFood ? Town::getNpcFoodCost(debtor.getStat(StatLevel), gGame->worldScale1) : 0;
    // Both zero cases must leave before the min below, which would otherwise return 0 and hide the
    // amount that is owed. With debt 50 and food 30 the result is 30; with debt 50 and no food
    // cost it is 50.
    if (food == 0)
        return debt;
    if (debt == 0)
        return food;
    return std::min(debt, food);
}

// The rival took the quest over: the players lose it with the reason.
void endSolvedByRival(Quest& q, int reason)
{
    // The index is copied up front because the board calls below work by index and the quest
    // itself may not outlive them.
    const int at = q.index;
    q.fail(false, true);
    // The reason is stored before the board fails the quest for the players, so it is already in
    // place when that call runs.
    q.failReason = reason;
    gGame->getQuestBoard().failQuestForPlayers(at);
    gGame->getQuestBoard().deleteQuestIfUnused(at);
}

// The covenant is the players' or adventures together with them.
bool isPlayersSide(const Covenant* covenant)
{
    const Covenant* players = gGame->getPlayerRoster().getPlayerCovenantOfSlot(0);
    // With no player covenant in slot 0 everybody counts as the players' side, so no rival
    // covenant can end a quest then.
    if (!players || covenant == players)
        return true;
    // The partnership is checked from both ends, so one side having recorded it is enough.
    return covenant->adventurePartnerIndex == players->covenantIndex ||
           players->adventurePartnerIndex == covenant->covenantIndex;
}

// The wording depends on the quest type: the type's entry in the kind table supplies the function
// that builds the line.
String covenantKillLine(Quest& q, const Covenant& covenant)
{
    return questServerKind(q.questType).rivalSolvedLine(q, covenant);
}

} // namespace

void Quest::settleByNpc(Entity* npc, float success, float failure, float nothing)
{
    tryNpcGather(npc, success, failure, nothing);
}

void Quest::takeVendorItem(Entity* vendor, int group, int slot)
{
    onVendorGotItem(vendor, group, slot);
}

// Debt quests are decided by the NPC's money alone and ignore the three weights. Other types make
// one weighted draw between success, failure and nothing. Both successful paths end in
// onNpcGatherSuccess, after which this quest may be deleted, so nothing here reads a member after
// that call.
void Quest::tryNpcGather(Entity* npc, float successWeight, float failureWeight, float nothingWeight)
{
    auto* trying = dynamic_cast<Actor*>(npc);
    if (!trying || trying->getNpcType() != NpcTypeNormal || !definition || !gGame)
        return;
    if (questType == QuestTypeDebt && npc1) {
        Entity* debtor = npc1.get();
        const int amount = debtAmount(*this, *debtor);
        const int money = trying->getStat(StatMoney);
        // The comparison is strict, so the NPC must keep something: with an amount of 30, money of
        // 30 is not enough and 31 leaves 1.
        if (amount < money) {
            trying->setStat(StatMoney, money - amount);
            // The debtor's balance is read here, after the payer's was written, and the payment
            // moves it up: -50 plus 50 gives 0.
            debtor->setStat(StatMoney, debtor->getStat(StatMoney) + amount);
            onNpcGatherSuccess(trying);
        }
        return;
    }
    const float success = successWeight * definition->npcGatherSuccessChance;
    const float failure = failureWeight * definition->npcGatherFailureChance;
    const float nothing = nothingWeight * definition->npcGatherNothingChance;
    const float sum = success + failure + nothing;
    // Written as a negation so that a NaN sum is turned away together with zero and negative ones.
    if (!(sum > 0.0f))
        return;
    // The draw spans the sum, so the three values need not add up to 1. With success 2, failure 1
    // and nothing 5 the sum is 8: a draw of 1.5 succeeds, 2.5 fails and 4 does nothing.
    const float r = randomFloat(sum, playStream);
    if (r < success)
        onNpcGatherSuccess(trying);
    else if (r < success + failure)
        onNpcGatherFailure(trying);
}

// Announces the rival, rewards it like a solver and then ends the quest. The order matters, since
// the text, reputation and money all come from the quest that the last step may delete. Returns
// false with nothing changed when the NPC is one of the quest's own.
bool Quest::onNpcGatherSuccess(Entity* npc)
{
    if (!npc || npc == npc1.get() || npc == npc2.get() || !definition || !gGame)
        return false;
    using L = LocalizationSystem;
    const String name = worldNews()->getEntityDisplayName(npc);
    const MonsterType* target = getTargetMonsterType(0);
    String line;
    if (questType == QuestTypeLevelQuestItem)
        line = L::makeKey("QuestEventGatherSuccessLevelItem", "%s %s", name.c_str(), getItemName(2).c_str());
    else if (questType == QuestTypeMonsterQuestItem)
        line = L::makeKey("QuestEventGatherSuccessMonsterItem", "%s %s %s", name.c_str(),
                          questtext::nameOf(target).c_str(), questtext::questItemNameOf(target).c_str());
    else if (!definition->solvedByNpcText.empty())
        line = L::makeKey(definition->solvedByNpcText, "%s %s",
                          worldNews()->getEntityDisplayName(npc1.get()).c_str(), name.c_str());
    // A type without a gather line of its own and with no solvedByNpcText is solved silently.
    if (!line.empty())
        announce(*this, line);

    const float reputation = static_cast<float>(definition->reputationChangeSuccess);
    if (auto* actor = dynamic_cast<Actor*>(npc)) {
        // Happiness needs the rules for its multiplier; the money reward below is paid with or
        // without them.
        if (gGameRules)
            actor->changeHappiness(reputation * gGameRules->reputationToHappinessMult);
        actor->setStat(StatMoney, actor->getStat(StatMoney) + getMoneyReward(true));
        auto* giverActor = dynamic_cast<Actor*>(npc1.get());
        // Only optional quests change how the giver feels about the solver, and only when the
        // giver is an actor.
        if (giverActor && definition->optional && gFactionSystem && gGameRules)
            gFactionSystem->changeNpcRelationship(giverActor, actor,
                                                  reputation * gGameRules->reputationToNpcReputationMult);
    }
    endSolvedByRival(*this, QuestFailSolvedByNpc);
    return true;
}

// The gatherer dies, but this quest is not ended directly; what follows for it comes from the
// onNpcDied round that every quest on the board gets. A quest type other than the two item types
// announces nothing.
void Quest::onNpcGatherFailure(Entity* npc)
{
    if (!npc || npc == npc1.get() || npc == npc2.get() || !gGame)
        return;
    using L = LocalizationSystem;
    const String name = worldNews()->getEntityDisplayName(npc);
    const MonsterType* target = getTargetMonsterType(0);
    if (questType == QuestTypeLevelQuestItem)
        announce(*this, L::makeKey("QuestEventGatherFailureLevelItem", "%s %s", name.c_str(), getItemName(2).c_str()));
    else if (questType == QuestTypeMonsterQuestItem)
        announce(*this, L::makeKey("QuestEventGatherFailureMonsterItem", "%s %s %s", name.c_str(),
                                   questtext::nameOf(target).c_str(), questtext::questItemNameOf(target).c_str()));

    // The NPC dies out in the quest's level; this quest may be gone after
    // the others heard of it.
    if (gWorld && levelIndex >= 0)
        npc->createDeadBody(gWorld->getRandomLevelPosition(levelIndex));
    // The size is read again on each pass because a quest that hears of the death may change the
    // list. From here on only the local npc and globals are used, never members of this quest.
    for (int i = 0; i < static_cast<int>(gGame->getQuestBoard().quests.size()); ++i)
        if (Quest* quest = questBoard()->getQuest(i))
            quest->onNpcDied(npc, QuestFailNpcDied);
    // The entity is removed last, since the quests above still receive a pointer to it.
    entityTable()->removeEntity(npc, false);
}

// Shared end of the covenant paths: onKilledByActor passes the killer for its experience,
// onCovenantSolved passes null and nobody earns any. Leadership quests cannot be taken this way.
bool Quest::onKilledByCovenant(Entity* killer, Covenant* covenant)
{
    if (!covenant || !definition || definition->leadership || !gGame)
        return false;
    if (isPlayersSide(covenant))
        return false;
    const String line = covenantKillLine(*this, *covenant);
    // The players are told only if some journal holds the quest; the rival's rewards and the
    // quest's end do not depend on that.
    if (gGame->getQuestBoard().isQuestInAnyJournal(index))
        announce(*this, line);
    if (killer)
        killer->awardKillExperience(level, questKillAwardKind, 1.0f);
    payRelationReward(covenant);
    endSolvedByRival(*this, QuestFailSolvedByCovenant);
    return true;
}

// An actor without a covenant gets false, because onKilledByCovenant refuses a null covenant.
bool Quest::onKilledByActor(Entity* actor)
{
    return actor && onKilledByCovenant(actor, actor->getCovenant());
}

bool Quest::onCovenantSolved(Covenant* covenant)
{
    return onKilledByCovenant(nullptr, covenant);
}

bool Quest::onVendorGotItem(Entity* vendor, int group, int slot)
{
    // Only the quest's own giver counts as the vendor here, and it needs an inventory to look in.
    if (!vendor || vendor != npc1.get() || !vendor->getInventory())
        return false;
    Inventory* stock = vendor->getInventory();
    const ItemBase* item = stock->getItem(group, slot);
    if (!item || !isNeededItemForNpc(vendor, item))
        return false;
    stock->deleteItem(vendorStockGroup, slot);
    return onKilledByActor(vendor);
}

namespace questrivals {

String rivalLineRenegade(Quest& q, const Covenant& covenant)
{
    using L = LocalizationSystem;
    const String name = gGame->getCovenantName(covenant.covenantIndex);
    return L::makeKey("QuestCovKillRenegade", "%s %s %s", name.c_str(), q.getNpcName(1).c_str(),
                      q.definition->npcTypeName.c_str());
}

String rivalLineThief(Quest&, const Covenant& covenant)
{
    using L = LocalizationSystem;
    const String name = gGame->getCovenantName(covenant.covenantIndex);
    return L::makeKey("QuestCovKillThief", "%s", name.c_str());
}

String rivalLineMonsterScout(Quest& q, const Covenant& covenant)
{
    using L = LocalizationSystem;
    const String name = gGame->getCovenantName(covenant.covenantIndex);
    const MonsterType* target = q.getTargetMonsterType(0);
    return L::makeKey("QuestCovKillMonsterScout", "%s %s", name.c_str(), questtext::nameOf(target).c_str());
}

String rivalLineMonsterHunter(Quest& q, const Covenant& covenant)
{
    using L = LocalizationSystem;
    const String name = gGame->getCovenantName(covenant.covenantIndex);
    const MonsterType* target = q.getTargetMonsterType(0);
    // A custom killed text has its own covenant variant under the same key plus a suffix, so a key
    // "Foo" becomes "FooCov".
    const String key = q.definition->killedText.empty() ? String("QuestCovKillMonsterHunter")
                                                        : q.definition->killedText + "Cov";
    return L::makeKey(key, "%s %s %s", name.c_str(), questtext::nameOf(target).c_str(),
                      gGame->getCovenantName(q.giverCovenant).c_str());
}

// The covenant is ignored: this line names the quest's NPC and the item, so the players do not
// learn from it who was faster.
String rivalLineNeededItem(Quest& q, const Covenant&)
{
    using L = LocalizationSystem;
    const DatabaseEntry* item = q.definition->defaultItem;
    // The string returned by getString lives until the end of the whole statement, so its pointer
    // stays valid during makeKey. A quest without a default item gets an empty name.
    return L::makeKey("QuestCovLocatedNeededItem", "%s %s", q.getNpcName(0).c_str(),
                      item ? item->getString("Name").c_str() : "");
}

String rivalLineKill(Quest& q, const Covenant& covenant)
{
    using L = LocalizationSystem;
    const String name = gGame->getCovenantName(covenant.covenantIndex);
    return L::makeKey("QuestCovKillMonster", "%s %s", name.c_str(),
                      q.getTargetName(false, false, 0, false, 1).c_str());
}

} // namespace questrivals
