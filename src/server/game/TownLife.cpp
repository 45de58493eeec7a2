// Town life: NPCs leave the town or are banished by a vote of the others,
// crimes and their fines, quarrels and fights, armour that players donate
// to the town NPCs and the lottery pot, and the noise of attacked chests.
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Money.h"
#include "core/RandomGenerator.h"
#include "rules/Crime.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/FactionSystem.h"
#include "server/entities/MoneyStat.h"
#include "server/game/EntityTable.h"
#include "server/game/Town.h"
#include "server/game/WorldNews.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// This value goes to setNpcFate and the next one to onNpcRemoved. They are equal but belong to
// different calls, so a change to one does not carry over to the other.
const int leftTownFate = 2;
const int removedNpcReason = 2;
const float fadeOutSeconds = 5.0f;
// Handed to changeTownRelationships as the distance within which a quarrel changes what others
// think.
const float quarrelWitnessDistance = 500.0f;
// addNpcFighter adds the effect by this name and endNpcFights looks it up by the same name to
// remove it, so both must go on sharing the constant.
const char* const npcFightEffect = "StatusEffectNpcFight";

// The empty name without a news object does no harm in the messages here, because broadcast then
// sends nothing either.
String nameOf(const WorldNews* news, const Entity* entity)
{
    return news ? news->getEntityDisplayName(entity, true) : String();
}

// Messages are quiet unless the caller says otherwise; the donation and lottery pot messages pass
// false.
void broadcast(WorldNews* news, const String& text, bool quiet = true)
{
    if (news)
        news->broadcastMessage(text, WorldNews::MessageForeignNews, quiet, 0, -1, -1);
}

// Both conditions must hold: one of four body pieces, and made of cloth or leather. Whatever
// fails, such as a weapon or heavier armour, goes to the lottery in donateItem.
bool isDonatedArmour(const ItemBase& item)
{
    const bool piece = item.itemType == ItemTypeChest || item.itemType == ItemTypeHands ||
                       item.itemType == ItemTypeLegs || item.itemType == ItemTypeFeet;
    const bool light =
        item.requirement == ItemRequirementArmorCloth || item.requirement == ItemRequirementArmorLeather;
    return piece && light;
}

} // namespace

void Town::npcLeavesTown(Actor* npc, bool afterVote)
{
    if (!npc)
        return;
    broadcast(links.news, LocalizationSystem::makeKey(afterVote ? "NpcLeftTown" : "NpcLeftTownBanished", "%s",
                                                      nameOf(links.news, npc).c_str()));
    onNpcRemoved(npc, removedNpcReason);
    // The NPC fades over five seconds instead of vanishing at once, so it can still be used for
    // the town's reaction and its fate below.
    npc->fadeRemove(fadeOutSeconds);
    if (gGameRules)
        applyTownReaction(npc, gGameRules->npcLeftTownHappinessChangeFamily,
                          gGameRules->npcLeftTownHappinessChangeFriendsMult, 0.0f);
    if (gFactionSystem)
        gFactionSystem->setNpcFate(npc, leftTownFate);
}

void Town::banishNpc(Actor* npc, bool decideNow)
{
    // Checked again when the vote is held, since a candidate may have died or started to leave
    // while it waited in the list.
    if (!npc || npc->isDead() || npc->isBeingRemoved())
        return;
    if (!decideNow) {
        // Keeps the list free of duplicates, so one NPC faces a single vote per round however
        // often it was named.
        for (const SafePtr<Actor>& candidate : banishCandidates)
            if (candidate.get() == npc)
                return;
        banishCandidates.push_back(SafePtr<Actor>(npc));
        return;
    }
    // A voter is for banishment when its opinion of the NPC lies below this level; an opinion
    // equal to it is not enough. Without a faction system every voter holds the default opinion,
    // so all of them vote alike.
    const float level = links.world ? links.world->getBanishReputation() : 0.0f;
    const float defaultValue = gGameRules ? gGameRules->defaultNpcReputation : 0.0f;
    int votesFor = 0;
    int votes = 0;
    for (const SafePtr<Actor>& slot : townNpcs) {
        Actor* voter = slot.get();
        if (!voter)
            continue;
        const float value =
            gFactionSystem ? gFactionSystem->getNpcRelationshipValue(voter, npc) : defaultValue;
        ++votes;
        if (value < level)
            ++votesFor;
    }
    // Returning without votes also keeps the division below from dividing by zero.
    if (votes == 0 || !gGameRules)
        return;
    // The limit is a share between 0 and 1, and reaching it is enough. With 6 of 10 voters against
    // the NPC the share is 0.6, which banishes at a limit of 0.6 but not at 0.7.
    if (static_cast<float>(votesFor) / static_cast<float>(votes) < gGameRules->banishVotePercent)
        return;
    broadcast(links.news, LocalizationSystem::makeKey("NpcBanished", "%s %s", nameOf(links.news, npc).c_str(),
                                                      gWorld ? gWorld->getLevelName(0).c_str() : ""));
    // The change comes before the test, so the banishment itself can push an NPC below the
    // renegade limit.
    npc->changeHappiness(gGameRules->banishHappinessChange);
    if (static_cast<float>(npc->getStat(StatHappiness)) < gGameRules->renegadeHappiness) {
        DatabaseEntry* renegade =
            gDatabase ? gDatabase->findEntry("QuestRenegade", String(), DbTypeQuest) : nullptr;
        // A renegade quest takes the place of leaving: once it is created the NPC does not go
        // through npcLeavesTown. If the entry is missing or the quest cannot be created, the NPC
        // leaves as usual.
        if (renegade && gDatabase->getEntryType(renegade) == DbTypeQuest && links.world &&
            links.world->createQuest(renegade, npc, nullptr, nullptr, false, nullptr))
            return;
    }
    npcLeavesTown(npc, true);
}

void Town::onCrime(const String& crimeName, Actor* criminal, Entity* victim)
{
    if (!criminal || !gDatabase || !gGameRules)
        return;
    DatabaseEntry* entry = gDatabase->findEntry(crimeName, String(), DbTypeCrime);
    const Crime* crime = entry ? gGameRules->findCrime(entry) : nullptr;
    // An unknown crime name, or an entry the rules hold no crime for, ends here with no penalty
    // and no message.
    if (!crime)
        return;
    criminal->changeHappiness(crime->caughtHappinessChange);
    if (gFactionSystem) {
        // Only an Actor can think worse of the criminal. Another kind of victim, or none, skips
        // this change, while the town's opinion and the fine still apply.
        if (auto* hurt = dynamic_cast<Actor*>(victim))
            gFactionSystem->changeNpcRelationship(hurt, criminal, crime->victimReputationChange);
        if (crime->townReputationChange != 0.0f)
            gFactionSystem->changeAllTownRelationships(criminal, crime->townReputationChange);
    }
    // The number of names in the key depends on the victim, so the crime's text gets one argument
    // when there is none.
    if (victim)
        broadcast(links.news,
                  LocalizationSystem::makeKey(crime->text, "%s %s", nameOf(links.news, criminal).c_str(),
                                              nameOf(links.news, victim).c_str()));
    else
        broadcast(links.news,
                  LocalizationSystem::makeKey(crime->text, "%s", nameOf(links.news, criminal).c_str()));
    // A crime with a fine factor of zero costs nothing, as fineCriminal returns at once.
    fineCriminal(criminal, crime->fineMult);
}

void Town::fineCriminal(Actor* criminal, float factor)
{
    if (!criminal || factor == 0.0f || !gGameRules)
        return;
    // The fine grows with the criminal's level through the average money drop. Rounding up moves a
    // negative amount towards zero: a factor of -1.5 on an average of 25 gives -37.5 and so -37,
    // and the message below shows 37 by turning the sign.
    const int fine =
        static_cast<int>(std::ceil(factor * gGameRules->getAverageMoneyDrop(criminal->getStat(StatLevel))));
    // No limits: a negative factor takes money away.
    changeMoney(*criminal, fine, -1);
    broadcast(links.news,
              LocalizationSystem::makeKey("CriminalFine", "%s %s", nameOf(links.news, criminal).c_str(),
                                          formatMoney(-fine).c_str()));
}

void Town::onNpcQuarrel(Actor* npc, Actor* other)
{
    if (!npc || !other)
        return;
    if (gFactionSystem && gGameRules) {
        // The one attacked changes its opinion of the one who began, and then the town NPCs near
        // enough change theirs. Neither is entered as a fighter here, unlike in
        // onNpcAttackedByPlayer.
        gFactionSystem->changeNpcRelationship(other, npc, gGameRules->fightVictimReputationChange);
        gFactionSystem->changeTownRelationships(npc, other, gGameRules->fightOthersReputationChange,
                                                quarrelWitnessDistance, true);
    }
    broadcast(links.news,
              LocalizationSystem::makeKey("FightStarted", "%s %s", nameOf(links.news, npc).c_str(),
                                          nameOf(links.news, other).c_str()));
}

void Town::onNpcFightStopped(Actor* npc, Actor* other)
{
    // A fight that ended with a death is not reported as stopped.
    if (!npc || !other || !npc->isAlive() || !other->isAlive())
        return;
    broadcast(links.news,
              LocalizationSystem::makeKey("FightStopped", "%s %s", nameOf(links.news, npc).c_str(),
                                          nameOf(links.news, other).c_str()));
}

void Town::onNpcAttackedByPlayer(Player* player, Actor* npc)
{
    if (!player || !npc || !npc->isNpc())
        return;
    const MonsterType* type = npc->getMonsterType();
    // An NPC whose archetype cannot be hurt never enters a fight: no message, no effect and no
    // enemy.
    if (!type || !type->archetype || !type->archetype->canBeHurt)
        return;
    broadcast(links.news,
              LocalizationSystem::makeKey("FightStarted", "%s %s", nameOf(links.news, player).c_str(),
                                          nameOf(links.news, npc).c_str()));
    // The entry stays in the list for as long as the NPC has a player enemy; endNpcFights takes it
    // out afterwards.
    addNpcFighter(npc);
    npc->addEnemy(player);
}

void Town::addNpcFighter(Actor* npc)
{
    if (!npc)
        return;
    npc->addStatusEffectByName(npcFightEffect, npc, 1, false);
    // Entries emptied by endNpcFights, or by an NPC that is gone, are filled first, so the list
    // grows only when none is free.
    for (SafePtr<Actor>& entry : npcFighters) {
        if (!entry) {
            entry = npc;
            return;
        }
    }
    npcFighters.push_back(SafePtr<Actor>(npc));
}

void Town::decideBanishments()
{
    Array<SafePtr<Actor>> leaving;
    // The list is emptied before the first vote. Anyone named while the votes run lands in the
    // fresh list and waits for the next call, and the loop never walks an array that is being
    // added to.
    leaving.swap(banishCandidates);
    for (const SafePtr<Actor>& candidate : leaving)
        banishNpc(candidate.get(), true);
}

void Town::endNpcFights()
{
    for (SafePtr<Actor>& entry : npcFighters) {
        Actor* npc = entry.get();
        // A fighter who still has a player enemy keeps both its effect and its entry and is looked
        // at again on the next call.
        if (!npc || npc->hasPlayerEnemy())
            continue;
        npc->removeStatusEffect(gDatabase ? gDatabase->findEntry(npcFightEffect) : nullptr, true);
        entry = nullptr;
    }
}

void Town::donateItem(ItemBase* item, bool silent)
{
    if (!item)
        return;
    if (!isDonatedArmour(*item)) {
        // Ownership passes on with the item, and addToLottery deletes it.
        addToLottery(item, silent);
        return;
    }
    // The order decides who is served first: the three named roles, then vendors, then ordinary
    // townsfolk. An NPC may be listed twice, which is harmless, since by then it wears something
    // worth at least as much as what is offered.
    Array<Actor*> candidates;
    for (NpcType role : {NpcTypeWarmaster, NpcTypeSteward, NpcTypeApothecary})
        if (Actor* npc = getTownNpcOfType(role))
            if (npc->isAlive())
                candidates.push_back(npc);
    for (const SafePtr<Actor>& slot : townNpcs)
        if (slot && slot->isAlive() && slot->isVendor())
            candidates.push_back(slot.get());
    for (const SafePtr<Actor>& slot : townNpcs)
        if (slot && slot->isAlive() && slot->getNpcType() == NpcTypeNormal)
            candidates.push_back(slot.get());

    const int location = item->getEquipLocation();
    int value = item->getValue();
    item->identified = true;
    // The item moves down the list, and what it displaces is offered to those after. Take an item
    // worth 50 and NPCs wearing 30, 40 and 10: the first takes the 50, the second keeps its 40
    // over the freed 30, the third takes the 30, and the 10 goes to the lottery.
    for (Actor* candidate : candidates) {
        const ItemBase* worn = candidate->getItem(1, location);
        const int wornValue = worn ? worn->getValue() : 0;
        // Only a strictly more valuable item is worn. An item worth nothing is therefore taken by
        // nobody, not even by an NPC with an empty place.
        if (wornValue >= value)
            continue;
        Inventory* inventory = candidate->getInventory();
        // The first candidate who would want the item but cannot hold it ends the round, and the
        // item goes to the lottery.
        if (!inventory->canPlaceItem(item, InventoryGroupIndexEquipment, location))
            break;
        ItemBase* displaced = inventory->setItem(InventoryGroupIndexEquipment, location, item);
        candidate->recalculateStats(false);
        if (!silent) {
            broadcast(links.news,
                      LocalizationSystem::makeKey("ItemDonatedTo", "%s %s", item->getDisplayName().c_str(),
                                                  nameOf(links.news, candidate).c_str()),
                      false);
            // Only the first handover is announced; the pieces passed on after it, and a last one
            // put into the lottery, stay silent.
            silent = true;
        }
        if (!displaced)
            return;
        // A displaced piece without value has no use for later candidates or for the pot, so it is
        // deleted here as its last owner.
        if (wornValue == 0) {
            delete displaced;
            return;
        }
        item = displaced;
        value = wornValue;
    }
    addToLottery(item, silent);
}

void Town::collectWarmasterDonation()
{
    Actor* warmaster = getTownNpcOfType(NpcTypeWarmaster);
    if (!warmaster)
        return;
    // The item is out of the inventory once removed, so donateItem must take it over; it either
    // finds a wearer or ends in the lottery.
    if (ItemBase* item = warmaster->getInventory()->removeItem(InventoryGroupIndexEquipment, -1))
        donateItem(item, false);
}

void Town::addToLottery(ItemBase* item, bool silent)
{
    if (!item)
        return;
    const int price = item->getSellPrice();
    Actor* avatar = getTownNpcOfType(NpcTypeAvatar);
    if (price > 0 && avatar) {
        // The pot is simply the Avatar's own money, capped at the most the rules allow. Without
        // rules there is no cap.
        changeMoney(*avatar, price, gGameRules ? gGameRules->maxMoney : -1);
        if (!silent)
            broadcast(links.news,
                      LocalizationSystem::makeKey("LotteryIncreased", "%s %s", formatMoney(price).c_str(),
                                                  formatMoney(avatar->getStat(StatMoney)).c_str()),
                      false);
    }
    // Reached on every path with an item, also when it has no price or the town has no Avatar; the
    // caller must not use the item afterwards.
    delete item;
}

void Town::runLottery()
{
    if (!gGameRules || !(gGameRules->lotteryChance > 0.0f) ||
        !(randomFloat(1.0f, 0) < gGameRules->lotteryChance))
        return;
    Actor* avatar = getTownNpcOfType(NpcTypeAvatar);
    // Read before the draw and kept, because the Avatar's money is set to zero before the message
    // names the sum.
    const int pot = avatar ? avatar->getStat(StatMoney) : 0;
    if (pot <= 0)
        return;
    Array<Actor*> living;
    for (const SafePtr<Actor>& slot : townNpcs)
        if (Actor* npc = slot.get())
            if (npc->isAlive())
                living.push_back(npc);
    if (living.empty())
        return;
    Actor* winner = living[randomInt(static_cast<int>(living.size()), 0)];
    // The Avatar takes part in the draw like everyone else. When it is drawn the money stays where
    // it is, and the pot goes on growing for a later round.
    if (winner->getNpcType() == NpcTypeAvatar)
        return;
    // The winner's money is capped, so a rich winner may gain less than the pot; the Avatar is
    // emptied all the same and the message names the full pot.
    changeMoney(*winner, pot, gGameRules->maxMoney);
    avatar->setStat(StatMoney, 0);
    winner->changeHappiness(gGameRules->lotteryHappinessChange);
    broadcast(links.news,
              LocalizationSystem::makeKey("LotteryWinner", "%s %s", nameOf(links.news, winner).c_str(),
                                          formatMoney(pot).c_str()));
}

void Town::onContainerAttacked(Entity* container, Entity* attacker, float loudness)
{
    // The two parts are independent: an unknown attacker gets no penalty but the noise is still
    // heard, and without an entity table only the penalty remains.
    if (attacker)
        attacker->addStatusEffectByName("StatusEffectSurprisePenalty", container, 1, false);
    if (container && links.entities)
        links.entities->sendHeardSoundEvent(container, attacker, loudness);
}

int Town::getNpcFoodCost(int level, float foodScale)
{
    if (!gGameRules)
        return 0;
    // Rounded up, so any cost above zero is at least 1. An average drop of 25, a multiplier of 0.1
    // and a scale of 1.5 give 3.75, which costs 4.
    return static_cast<int>(
        std::ceil(gGameRules->getAverageMoneyDrop(level) * gGameRules->npcFoodCostMult * foodScale));
}
