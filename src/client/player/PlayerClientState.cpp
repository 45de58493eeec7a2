// The local player's own state from the server: one record per snapshot
// (network object type 0), read whole into a PlayerStateRecord and only
// then taken in, with the reactions to what changed.
//
// The record is outside input: the entity index, the party's entity
// indexes, the hull and the model name are checked, and every count is
// bounded by the stream's own readers before anything is sized; a record
// that breaks a bound is refused and the player keeps its state.
#include <memory>

#include "client/Client.h"
#include "client/game/ClientMusic.h"
#include "client/game/SavedPlayerStats.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerStateRecord.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"

namespace {

const float tradeWaitSeconds = 2.0f;
const int serverEntityLimit = PlayerClient::serverEntityCount;

bool isEntityIndex(int index)
{
    return index >= -1 && index < serverEntityLimit;
}

bool isKnownHull(int index)
{
    return index == -1 || (gGameRules && gGameRules->getHull(index));
}

bool refuse(PackedData& data, const char* why)
{
    logWarning(formatString("Player state refused: %s\n", why));
    data.markFailed();
    return false;
}

} // namespace

bool PlayerClient::readPlayerState(PackedData& data)
{
    PlayerStateRecord record;
    if (!readPlayerStateRecord(data, record))
        return false;
    applyPlayerState(record);
    return true;
}

bool PlayerClient::readPlayerStateRecord(PackedData& data, PlayerStateRecord& out) const
{
    PlayerStateRecord& r = out;
    r.entityIndex = data.readInt(32);
    r.modelName = data.readString();
    r.animation = data.readInt(32);
    r.animationPriority = data.readInt(32);
    r.animationMode = data.readInt(32);
    for (int& value : r.stats)
        value = data.readInt(32);
    for (int& value : r.tempStats)
        value = data.readInt(32);
    r.homeGate = readPosition(data);
    r.markedGate = readPosition(data);
    for (int& value : r.skills)
        value = data.readInt(32);
    r.flags = data.readUnsigned(32);
    if (data.hasFailed())
        return refuse(data, "the record ends early");
    if (!isEntityIndex(r.entityIndex))
        return refuse(data, "an entity index outside the table");
    if (!r.modelName.empty() && !FileSystem::checkRelativeName(r.modelName))
        return refuse(data, "a model outside the asset folder");
    if (!isKnownHull(r.stat(StatHull)))
        return refuse(data, "a hull the rules do not have");

    // The player's shared groups are its own (the shared stash): the record
    // only passes over them.
    r.inventory = std::make_unique<InventoryClient>(nullptr);
    for (int group = 0; group < InventoryBase::GroupCount; ++group)
        r.inventory->setInventoryShared(group, inventory && inventory->isInventoryShared(group));
    if (!r.inventory->readData(data, false, false, GameRules::saveVersion))
        return refuse(data, "a damaged inventory");
    r.name = data.readString();
    data.readIntArray(r.party);
    for (int index : r.party)
        if (index < 0 || index >= serverEntityLimit)
            return refuse(data, "a party member outside the table");
    r.funStats.assign(static_cast<size_t>(funStats.getSize()), 0);
    for (int& value : r.funStats)
        value = data.readInt(32);
    r.stateBits = data.readUnsigned(32);

    for (int slot = 0; slot < PlayerStateRecord::questSlots; ++slot) {
        const QuestClient* own = questSlots[slot];
        r.quests[slot] = own ? std::make_unique<QuestClient>(*own) : std::make_unique<QuestClient>();
        r.newQuest[slot] = r.quests[slot]->readPackedData(data, true, false, GameRules::saveVersion);
        if (data.hasFailed())
            return refuse(data, "a damaged quest");
    }
    r.knownGates.build();
    if (!r.knownGates.readKnown(data))
        return refuse(data, "a damaged gate list");

    r.lastTargetIndex = data.readInt(32);
    r.tradeRequest = data.readInt(32);
    r.tradePartner = data.readInt(32);
    r.tradeRevision = data.readInt(32);
    r.otherFinalizedRevision = data.readInt(32);
    data.readBitArray(r.levelsVisited, true);
    r.playerFlags = playerFlags;
    data.readBitArray(r.playerFlags, false);
    r.musicEntry = data.readInt(32);
    r.musicVolume = data.readFloat();
    r.petMode = data.readInt(32);
    r.boundGateLevel = data.readInt(32);
    if (data.hasFailed())
        return refuse(data, "the record ends early");
    if (!isEntityIndex(r.lastTargetIndex) || !isEntityIndex(r.tradeRequest) || !isEntityIndex(r.tradePartner))
        return refuse(data, "an entity index outside the table");
    return true;
}

void PlayerClient::applyPlayerState(PlayerStateRecord& r)
{
    const bool noSavingBefore = hasPlayerFlag(PlayerFlagInEscapePod);

    setEntityIndex(r.entityIndex);
    // A model missing here would end the program when drawn: not taken.
    takeModel(r.modelName);

    const int levelBefore = stats.get(StatLevel);
    const int reputationLevelBefore = stats.get(StatReputationLevel);
    const int reputationPointsBefore = stats.get(StatReputationPoints);
    for (int i = 0; i < playerStateStatCount; ++i)
        stats.set(playerStateStats[i], r.stats[i]);
    for (int i = 0; i < playerStateTempCount; ++i)
        stats.set(playerStateTempFirst + i, r.tempStats[i]);
    const int level = stats.get(StatLevel);
    if (level != levelBefore && level > 1)
        showHint("LevelUp", false);
    setHullByIndex(stats.get(StatHull));
    if (stats.get(StatReputationLevel) != reputationLevelBefore ||
        stats.get(StatReputationPoints) != reputationPointsBefore)
        showHint("Reputation", false);

    playerGatePosition = r.homeGate;
    raidGatePosition = r.markedGate;
    for (int i = 0; i < PlayerStateRecord::skillCount; ++i)
        stats.set(StatSkill1 + i, r.skills[i]);
    setFlags(r.flags);

    const int classIndex = stats.get(StatClass);
    tellClientClass(classIndex);
    setCharacterClass(classIndex);

    // Never ends the game: with the stash guard tripped only the stash's
    // own save is refused.
    checkSharedStashGuard();
    for (int group = 0; group < InventoryBase::GroupCount; ++group)
        inventory->copyInventoryFrom(group, *r.inventory);
    setEntityName(r.name);
    setPartyMembers(r.party);

    for (int i = 0; i < funStats.getSize() && i < static_cast<int>(r.funStats.size()); ++i) {
        const int value = r.funStats[static_cast<size_t>(i)];
        if (value != funStats.get(i)) {
            funStats.set(i, value);
            recordAllTimeFunStat(i, value);
        }
    }
    const int kills = funStats.get(CharacterFunStatKills);
    const int deaths = funStats.get(CharacterFunStatDeaths);
    funStats.set(CharacterFunStatKillsPerDeath, deaths >= 1 ? kills / deaths : kills);
    recordAllTimeFunStat(CharacterFunStatKillsPerDeath, funStats.get(CharacterFunStatKillsPerDeath));

    setStateBits(r.stateBits);

    for (int slot = 0; slot < PlayerStateRecord::questSlots; ++slot) {
        QuestClient*& own = questSlots[slot];
        if (own)
            *own = *r.quests[slot];
        else
            own = r.quests[slot].release();
        if (!r.newQuest[slot])
            continue;
        showHint("DynamicWorld", false);
        if (own->definition && own->definition->autoShowQuest)
            showQuestInMenu(slot);
    }

    knownGates->copyKnownFrom(r.knownGates);
    knownSectionGates->copyKnownFrom(*knownGates);
    lastTargetIndex = r.lastTargetIndex;
    setTradeRequest(r.tradeRequest);
    setTradePartner(r.tradePartner);
    if (r.tradeRevision != tradeId) {
        tradeId = r.tradeRevision;
        tradeTimer = tradeWaitSeconds;
    }
    otherFinalizedRevision = r.otherFinalizedRevision;
    levelsVisited = r.levelsVisited;

    const bool tutorialBefore = hasPlayerFlag(PlayerFlagTutorialDone);
    playerFlags = r.playerFlags;
    if (!tutorialBefore && hasPlayerFlag(PlayerFlagTutorialDone))
        showHint("TutorialFinishedHints", false);

    takeServerMusic(r.musicEntry, r.musicVolume);
    petMode = r.petMode;
    boundGateLevel = r.boundGateLevel;
    recordAllTimeStatistics();
    playAnimation(r.animation, r.animationPriority, r.animationMode, false, true);

    // The game is saved at each change of the escape-pod flag; a baseline
    // or preview player never saves.
    if (hasPlayerFlag(PlayerFlagInEscapePod) != noSavingBefore && !savingDisabled)
        requestNoSavingSave();
}

void PlayerClient::requestNoSavingSave()
{
    // A server flipping the flag every snapshot must not have the files
    // rewritten as often: one save a second, the last change saved too.
    if (noSavingSaveTimer.isActive() && !noSavingSaveTimer.isDone()) {
        noSavingSavePending = true;
        return;
    }
    noSavingSavePending = false;
    noSavingSaveTimer.start(noSavingSaveSeconds);
    saveOnNoSavingChange();
}

void PlayerClient::setTradePartner(int partner)
{
    if (partner == tradePartner)
        return;
    tradePartner = partner;
    if (partner != -1) {
        clearTradeOffer();
        tradeRequestPending = false;
    }
    showTradeMenu(partner != -1);
}

void PlayerClient::tellClientClass(int classIndex)
{
    if (gClient && gClient->getPlayer() == this)
        gClient->setPlayerClass(classIndex);
}

// ---- The menus the player's state opens, through the client's hooks ----

void PlayerClient::showQuestInMenu(int slot)
{
    if (!gClient)
        return;
    ClientHooks& hooks = gClient->getHooks();
    const String menu = "Quests";
    if (!hooks.hasMenu(menu))
        return;
    if (!hooks.isMenuVisible(menu))
        hooks.showMenu(menu);
    hooks.runMenuCommand(menu, "menuCommand unselectAll");
    if (gUserVarSystem)
        gUserVarSystem->setVar("SelectedActiveQuest", formatString("%d", slot));
    hooks.selectMenuWidget(menu, formatString("Quest%d", slot));
}

void PlayerClient::showTradeMenu(bool open)
{
    if (!gClient)
        return;
    if (open)
        gClient->getHooks().showMenu("TradeItems");
    else
        gClient->getHooks().hideMenu("TradeItems");
}

void PlayerClient::saveOnNoSavingChange()
{
    if (gClient && gClient->getPlayer() == this)
        gClient->saveAll(false);
}

// ---- Seams: the server's music and the all-time statistics ----

void PlayerClient::takeServerMusic(int entryId, float volume)
{
    if (ClientMusic* music = findClientMusic())
        music->setMusic(entryId, volume);
}

namespace {

// The client's own player while the all-time statistics exist; never a
// preview player.
bool recordsAllTimeStatistics(const PlayerClient& player)
{
    // The background games (the fake game, the opening screen's) save
    // nothing, so they leave no record a later save would keep.
    if (!gSavedPlayerStats || player.savingDisabled || PlayerClient::getLocal() != &player ||
        player.isFakeGame())
        return false;
    return !gClient || !gClient->isOpeningScreenRunning();
}

} // namespace

void PlayerClient::recordAllTimeFunStat(int stat, int value)
{
    if (recordsAllTimeStatistics(*this))
        gSavedPlayerStats->setFunStat(stat, value);
}

void PlayerClient::recordAllTimeStatistics()
{
    if (!recordsAllTimeStatistics(*this))
        return;
    SavedPlayerStatsList& list = *gSavedPlayerStats;
    list.copyNormalStats(stats);
    list.copyFunStats(funStats);
    list.copyFlags(playerFlags);
    // Damage per second: the mean damage over the attack time in ms.
    const int minDamage = stats.get(StatMinDamage);
    const int maxDamage = stats.get(StatMaxDamage);
    const int attackTime = stats.get(StatAttackSpeed);
    const float dps = attackTime > 0 ? (minDamage + maxDamage) / 2.0f / (attackTime / 1000.0f) : 0.0f;
    list.setOtherStat(StatOtherIndexDps, static_cast<int>(dps * 100.0f));
    const EntityClient* own =
        getEntityNumber() >= 0 ? getEntityClientHost().getEntity(getEntityNumber()) : nullptr;
    if (own && own != this)
        list.setOtherStat(StatOtherIndexMaxHealth, own->getMaxHealth());
    list.setOtherStat(StatOtherIndexEquipmentWorth, getEquipmentWorth());
    list.setOtherStat(StatOtherIndexInventoryWorth, getInventoryWorth());
}
