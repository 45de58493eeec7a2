#include "server/game/Player.h"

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
