#include "server/game/Player.h"

#include "server/creatures/Actor.h"
#include "server/game/Covenant.h"
#include "server/game/Game.h"

Player::Player()
{
    for (int& slot : questSlots)
        slot = -1;
}

bool Player::isFlagBitSet(int index) const
{
    return index >= 0 && index < static_cast<int>(playerFlags.size()) && playerFlags[index];
}

void Player::setFlagBit(int index, bool value)
{
    if (index < 0)
        return;
    if (index >= static_cast<int>(playerFlags.size()))
        playerFlags.resize(index + 1, false);
    playerFlags[index] = value;
}

bool Player::addQuest(int questIndex)
{
    for (int& slot : questSlots) {
        if (slot == -1) {
            slot = questIndex;
            return true;
        }
    }
    return false;
}

bool Player::hasFreeQuestSlot() const
{
    for (int slot : questSlots)
        if (slot == -1)
            return true;
    return false;
}

bool Player::holdsQuest(int questIndex) const
{
    if (questIndex < 0)
        return false;
    for (int slot : questSlots)
        if (slot == questIndex)
            return true;
    return false;
}

void Player::refreshQuestCopy(int questIndex)
{
    if (holdsQuest(questIndex))
        ++questCopyRefreshes[questIndex];
}

void Player::updateQuestCopy(int questIndex)
{
    if (holdsQuest(questIndex))
        ++questCopyUpdates[questIndex];
}

bool Player::clearQuestCopy(int questIndex)
{
    for (int& slot : questSlots) {
        if (questIndex >= 0 && slot == questIndex) {
            slot = -1;
            return true;
        }
    }
    return false;
}

void Player::completeQuest(int questIndex, int)
{
    if (holdsQuest(questIndex))
        completedQuests.push_back(questIndex);
}

void Player::failQuestCopy(int questIndex, int, int)
{
    if (holdsQuest(questIndex))
        failedQuests.push_back(questIndex);
}

void Player::activateGate(int gateLevel, bool)
{
    knownGates.push_backUnique(gateLevel);
}

bool Player::isGateKnown(int gateLevel) const
{
    return knownGates.find(gateLevel) != -1;
}

bool Player::receiveItemInSlots(DatabaseEntry* entry, int, int numSlots)
{
    if (!entry || static_cast<int>(keyItems.size()) >= numSlots)
        return false;
    keyItems.push_back(entry);
    return true;
}

int Player::changeReputation(int amount, int)
{
    int applied = static_cast<int>(static_cast<float>(amount) * reputationScale);
    reputation += applied;
    return applied;
}

int Player::getGameStat(int stat) const
{
    auto found = gameStats.find(stat);
    return found == gameStats.end() ? 0 : found->second;
}

void Player::addGameStat(int stat, int amount)
{
    gameStats[stat] += amount;
}

Player::GivenItem Player::giveItemByName(const String& name)
{
    if (name.empty())
        return GivenNowhere;
    if (inventoryFull)
        return GivenToGround;
    carriedItems.push_back(name);
    return GivenToInventory;
}

// ---- What the client commands ask of the player ----

namespace {

String positionText(const Position& position)
{
    return formatString("%d %g %g", position.level, position.x, position.y);
}

int entityNumberOf(const Entity* entity)
{
    return entity ? entity->getEntityNumber() : -1;
}

void tellPlayer(Player* player, const char* text)
{
    if (gGame)
        gGame->sendMessageToPlayer(player, text, Game::MessageRefused, true, 0, -1, -1);
}

} // namespace

void Player::useSkill(int tree, int index, const Position& mouse, Entity* target)
{
    requests.push_back(formatString("useSkill %d %d %s %d", tree, index, positionText(mouse).c_str(),
                                    entityNumberOf(target)));
}
void Player::increaseAttribute(const String& name) { requests.push_back("increaseAttribute " + name); }
void Player::decreaseAttribute(const String& name) { requests.push_back("decreaseAttribute " + name); }
void Player::increaseSkill(int tree, int index) { requests.push_back(formatString("increaseSkill %d %d", tree, index)); }
void Player::decreaseSkill(int tree, int index, bool paid, bool ownStat)
{
    requests.push_back(formatString("decreaseSkill %d %d %d %d", tree, index, paid ? 1 : 0, ownStat ? 1 : 0));
}
void Player::resurrectOrEscape() { requests.push_back("resurrectOrEscape"); }
void Player::useTeleportStone() { requests.push_back("useTeleportStone"); }
void Player::confirmWarp(const Position& position) { requests.push_back("confirmWarp " + positionText(position)); }
void Player::finishTutorial(bool skipped) { requests.push_back(formatString("finishTutorial %d", skipped ? 1 : 0)); }
void Player::restartTutorial() { requests.push_back("restartTutorial"); }
void Player::switchItemSet() { requests.push_back("switchItemSet"); }
void Player::shiftPowerups(bool up) { requests.push_back(formatString("shiftPowerups %d", up ? 1 : 0)); }
void Player::moveItem(int oldGroup, int oldSlot, int newGroup, int newSlot)
{
    requests.push_back(formatString("moveItem %d %d %d %d", oldGroup, oldSlot, newGroup, newSlot));
}
void Player::useItem(int group, int slot, Entity* target, const Position& mouse)
{
    requests.push_back(formatString("useItem %d %d %d %s", group, slot, entityNumberOf(target),
                                    positionText(mouse).c_str()));
}
void Player::dropItem(int group, int slot, Entity* target)
{
    requests.push_back(formatString("dropItem %d %d %d", group, slot, entityNumberOf(target)));
}
void Player::sellItem(int group, int slot, int newGroup, int newSlot)
{
    requests.push_back(formatString("sellItem %d %d %d %d", group, slot, newGroup, newSlot));
}
void Player::buyItem(int slot, int newGroup, int newSlot)
{
    requests.push_back(formatString("buyItem %d %d %d", slot, newGroup, newSlot));
}
void Player::gambleItem(int slot, int newGroup, int newSlot)
{
    requests.push_back(formatString("gambleItem %d %d %d", slot, newGroup, newSlot));
}
void Player::repairItem(int group, int slot) { requests.push_back(formatString("repairItem %d %d", group, slot)); }
void Player::payCrew(int group, int slot) { requests.push_back(formatString("payCrew %d %d", group, slot)); }
void Player::tryToReducePowerLoad(int group, int slot)
{
    requests.push_back(formatString("tryToReducePowerLoad %d %d", group, slot));
}
void Player::tryToEnhanceItem(int group, int slot)
{
    requests.push_back(formatString("tryToEnhanceItem %d %d", group, slot));
}
void Player::tryToIncreaseDurability(int group, int slot)
{
    requests.push_back(formatString("tryToIncreaseDurability %d %d", group, slot));
}
void Player::tryToCustomOrder(int group, int slot)
{
    requests.push_back(formatString("tryToCustomOrder %d %d", group, slot));
}
void Player::splitItem(int group, int slot) { requests.push_back(formatString("splitItem %d %d", group, slot)); }
void Player::identifyAll(bool free) { requests.push_back(formatString("identifyAll %d", free ? 1 : 0)); }
void Player::repairAll(bool free) { requests.push_back(formatString("repairAll %d", free ? 1 : 0)); }
void Player::repairStructure(bool free, bool silent)
{
    requests.push_back(formatString("repairStructure %d %d", free ? 1 : 0, silent ? 1 : 0));
}
void Player::orderNewItem() { requests.push_back("orderNewItem"); }
void Player::orderNewGoodsItem() { requests.push_back("orderNewGoodsItem"); }
void Player::orderNewCrew() { requests.push_back("orderNewCrew"); }
void Player::throwItem(int group, int slot, const Position& target)
{
    requests.push_back(formatString("throwItem %d %d %s", group, slot, positionText(target).c_str()));
}
void Player::fillItem(int group, int slot, Entity* target)
{
    requests.push_back(formatString("fillItem %d %d %d", group, slot, entityNumberOf(target)));
}
void Player::craft() { requests.push_back("craft"); }
void Player::pickUpGroundEntity(int entityNumber)
{
    requests.push_back(formatString("pickUpGroundEntity %d", entityNumber));
}
void Player::forceUse(Entity* target, int group, int slot)
{
    requests.push_back(formatString("forceUse %d %d %d", entityNumberOf(target), group, slot));
}
void Player::forceUseBest(Entity* target, const String& entryName)
{
    requests.push_back(formatString("forceUseBest %d %s", entityNumberOf(target), entryName.c_str()));
}
void Player::recruit(Actor* actor, bool joinParty)
{
    requests.push_back(formatString("recruit %d %d", entityNumberOf(actor), joinParty ? 1 : 0));
}
void Player::rescue(Actor* actor) { requests.push_back(formatString("rescue %d", entityNumberOf(actor))); }
void Player::escort(Actor* actor) { requests.push_back(formatString("escort %d", entityNumberOf(actor))); }
void Player::npcDonation(Actor* actor) { requests.push_back(formatString("npcDonation %d", entityNumberOf(actor))); }
void Player::npcFight(Actor* actor) { requests.push_back(formatString("npcFight %d", entityNumberOf(actor))); }
void Player::hireSpy(int kind, int targetCovenant)
{
    requests.push_back(formatString("hireSpy %d %d", kind, targetCovenant));
}
void Player::hireSpyRumor(int covenant, int aboutCovenant, bool positive)
{
    requests.push_back(formatString("hireSpyRumor %d %d %d", covenant, aboutCovenant, positive ? 1 : 0));
}
void Player::orderBomb(int targetCovenant) { requests.push_back(formatString("orderBomb %d", targetCovenant)); }
void Player::useGate(int gateNumber) { requests.push_back(formatString("useGate %d", gateNumber)); }
void Player::gateToCovenant(int covenantIndex)
{
    requests.push_back(formatString("gateToCovenant %d", covenantIndex));
}
void Player::gateToTown(int townGateIndex) { requests.push_back(formatString("gateToTown %d", townGateIndex)); }
void Player::bindToJumpGate() { requests.push_back("bindToJumpGate"); }
void Player::solveQuest(int questIndex) { requests.push_back(formatString("solveQuest %d", questIndex)); }
void Player::cancelTimedActions() { requests.push_back("cancelTimedActions"); }
void Player::requestTrade() { requests.push_back("requestTrade"); }
void Player::cancelTradeRequest() { requests.push_back("cancelTradeRequest"); }
void Player::rejectTrade() { requests.push_back("rejectTrade"); }
void Player::startTrade() { requests.push_back("startTrade"); }
void Player::cancelTrade(bool withPartner)
{
    requests.push_back(formatString("cancelTrade %d", withPartner ? 1 : 0));
}
void Player::finalizeTrade(int count) { requests.push_back(formatString("finalizeTrade %d", count)); }

bool Player::acceptQuest(int questIndex)
{
    if (!gGame || !gGame->getQuest(questIndex) || holdsQuest(questIndex))
        return false;
    if (!addQuest(questIndex)) {
        tellPlayer(this, "$$FullQuestSlots$$");
        return false;
    }
    return true;
}

void Player::declineQuest(int slot)
{
    if (slot < 0 || slot >= PlayerQuestSlots || questSlots[slot] == -1)
        return;
    const int questIndex = questSlots[slot];
    questSlots[slot] = -1;
    if (gGame)
        gGame->declineQuest(questIndex);
}

void Player::skipQuest(int questIndex)
{
    clearQuestCopy(questIndex);
    if (gGame)
        gGame->skipQuest(questIndex, this);
}

void Player::setNpcIntroduced(Entity* npc, bool on)
{
    size_t at = 0;
    while (at < introducedNpcs.size() && introducedNpcs[at].get() != npc)
        ++at;
    const bool known = npc && at < introducedNpcs.size();
    if (on) {
        if (npc && !known)
            introducedNpcs.push_back(SafePtr<Entity>(npc));
        return;
    }
    if (known)
        introducedNpcs.erase(introducedNpcs.begin() + static_cast<long>(at));
    npcChatText.clear();
}

void Player::invite(int recruitPlace, int maxGroupSize)
{
    Covenant* covenant = getCovenant();
    Entity* recruit = covenant ? covenant->getRecruit(recruitPlace) : nullptr;
    if (!recruit || recruit == this)
        return;
    Array<Entity*> group;
    getFollowers(group);
    if (group.find(recruit) != -1)
        return;
    if (static_cast<int>(group.size()) >= maxGroupSize) {
        tellPlayer(this, "$$AlreadyHaveMaxPartySize$$");
        return;
    }
    addFollower(recruit, -1);
}

void Player::removeNpc(Actor* actor)
{
    removeFollower(actor);
}

void Player::kickOut(int recruitPlace)
{
    if (Covenant* covenant = getCovenant())
        covenant->dismissRecruit(recruitPlace, this);
}

void Player::startRaid(const Array<int>& arguments)
{
    Covenant* covenant = getCovenant();
    if (!covenant || arguments.empty())
        return;
    Array<int> places;
    for (size_t i = 1; i < arguments.size(); ++i) {
        Entity* crew = gGame ? gGame->getEntity(arguments[i]) : nullptr;
        const int place = covenant->findRecruitPlace(crew);
        if (place != -1)
            places.push_backUnique(place);
    }
    covenant->startPlayerRaid(arguments[0], places, this);
}

void Player::stopRaid()
{
    if (Covenant* covenant = getCovenant())
        covenant->endPlayerRaid(this);
}

void Player::updateTradeOffer(const TradeOffer& offer, int side)
{
    tradeOffer.removeItemsOfSide(side);
    tradeOffer.copyItemsOfSide(offer, side);
    if (side == 1) {
        String line = "updateTrade";
        for (const TradeItem& item : tradeOffer.items)
            if (item.side == 1)
                line += formatString(" %d %d", item.kind, item.value);
        if (gGame)
            gGame->sendToPlayer(this, line);
    }
    ++tradeCount;
}

bool Player::hasEnemyNear(float radius)
{
    if (!gGame)
        return false;
    // Every living entity but the player.
    const int livingOthers = 0x51;
    Array<Entity*> near;
    gGame->findEntitiesNear(this, radius, livingOthers, false, near);
    for (Entity* entity : near)
        if (entity->getEnemy() == this)
            return true;
    return false;
}
