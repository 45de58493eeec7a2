/*
 * Keeps a bank handle in a slot for each level index and restarts the looping base sound when the
 * player's bank changes. Loading fills a slot, releasing empties it but leaves the list its
 * length, and the update reads the slot of the player's level. The update compares the name it
 * gets back with the last one started, so neighbouring levels that share a bank keep one unbroken
 * loop.
 */
#include "client/game/LevelSoundBanks.h"

#include "client/ClientSoundHooks.h"
#include "shared/World.h"

void LevelSoundBanks::loadLevelSoundBank(int levelIndex)
{
    // The index comes from the world's callback: still, a level the world
    // does not hold never grows the list.
    if (!gWorld || levelIndex < 0 || levelIndex >= gWorld->getNumLevels())
        return;
    const String name = gWorld->getLevelSoundBankName(levelIndex);
    if (name.empty())
        return;
    // Grows to the full level count at once: with 5 levels, loading index 2 first makes five
    // slots.
    if (levelIndex >= static_cast<int>(levelSoundBanks.size()))
        levelSoundBanks.resize(static_cast<size_t>(gWorld->getNumLevels()));
    getClientSoundHooks().loadSoundBank(name, levelSoundBanks[static_cast<size_t>(levelIndex)]);
}

void LevelSoundBanks::releaseLevelSoundBank(int levelIndex)
{
    if (levelIndex >= 0 && levelIndex < static_cast<int>(levelSoundBanks.size()))
        levelSoundBanks[static_cast<size_t>(levelIndex)].clear();
}

void LevelSoundBanks::updateLevelSoundBank(float dt, int playerLevel, int playerEntity)
{
    if (playerLevel < 0 || playerEntity < 0 || playerLevel >= static_cast<int>(levelSoundBanks.size()))
        return;
    const ResourceHandle& bank = levelSoundBanks[static_cast<size_t>(playerLevel)];
    // Leaving here, before the stop below, lets the previous level's loop play on in a level
    // without a bank.
    if (bank.isEmpty())
        return;
    ClientSoundHooks& sound = getClientSoundHooks();
    const String name = sound.advanceSoundBank(bank, dt);
    if (name.empty() || name == levelSoundBankName)
        return;
    sound.stopBankBaseSound();
    sound.startBankBaseSound(bank, playerEntity);
    levelSoundBankName = name;
}

void LevelSoundBanks::clear()
{
    levelSoundBanks.clear();
    levelSoundBankName.clear();
}
