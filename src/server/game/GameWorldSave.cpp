// The world save file: one byte-mode stream per character in the user
// folder, written whole through the safe save and read back field by field
// with the gates of older versions.
//
// A file that cannot be read whole is refused as a whole: reading on past a
// damaged field would misread everything after it. A refusal resets the
// world (not ready), logs one line and leaves the file alone; the readers
// below it log their details at developer level only.
//
// Loaded entities take the slot of their saved number in the freshly reset
// table (WorldSave::loadSlot), so numbers, references and a second save match
// the first; every other addition keeps the normal slot choice.
#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/Database.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/SpawnSystem.h"
#include "server/game/Weather.h"
#include "server/game/WorldSave.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

// Fields present only in files newer than these versions.
const int boundGateLevelVersion = 107;
const int loseCountdownVersion = 112;
const int pointsVersion = 120;
const int firstWinBonusVersion = 125;
const int winKindVersion = 129;
const int loseKindVersion = 131;
const int galaxyNameVersion = 136;
const int otherWinBonusVersion = 137;
const int winBonusFlagsVersion = 143;
// Files up to this version get the leadership modifier added on loading.
const int leadershipModifierVersion = 145;
const int winPendingVersion = 146;
const int secondSeedVersion = 147;

const char* const leadershipModifierName = "WorldModifierLeadershipInvolvementMinimal";
const int intBits = 32;

// Smallest records in bytes, to check a count against what the data holds:
// a level is three bit-array counts, two ints and a bool; a player an id and
// a bool (and its bound level when saved); a quest slot its bool; a
// covenant at least its two names' end bytes.
const uint32_t levelRecordBytes = 21;
const uint32_t uniquePlayerBytes = 5;
const uint32_t questSlotBytes = 1;
const uint32_t covenantRecordBytes = 2;

bool countFits(PackedData& data, int count, uint32_t bytesEach)
{
    return count >= 0 && static_cast<uint64_t>(count) * bytesEach * 8 <= data.getRemainingBits();
}

String entryNameOf(const DatabaseEntry* entry)
{
    return entry ? entry->getName() : String();
}

// A win-bonus covenant: a covenant definition entry, none for "" or a name
// the database does not hold.
DatabaseEntry* covenantEntryNamed(const String& name)
{
    if (name.empty() || !gDatabase)
        return nullptr;
    DatabaseEntry* entry = gDatabase->findEntry(name);
    return entry && gDatabase->getEntryType(entry) == DbTypeCovenant ? entry : nullptr;
}

// Reads a float that must be a finite number; marks the stream otherwise.
float readFiniteFloat(PackedData& data)
{
    const float value = data.readFloat();
    if (!std::isfinite(value))
        data.markFailed();
    return value;
}

// Reads one world file into a Game, block by block in file order. Each
// block answers false at the first damage, naming it in problem.
class WorldReader {
  public:
    WorldReader(Game& game, PackedData& data, const String& fileName)
        : game(game), data(data), fileName(fileName)
    {
    }

    bool read()
    {
        return readVersion() && readWorldParameters() && readLevels() && readClock() && readCovenants() &&
               readHostCovenant() && readWorldBlocks() && readEntities() && readTownNpcs() &&
               readRelationships() && readQuests() && readPlayers() && readClosing();
    }

    String problem;
    bool logged = false; // the version check logged its own line

  private:
    bool refuse(const String& reason)
    {
        if (problem.empty())
            problem = reason;
        data.markFailed();
        return false;
    }

    bool readVersion()
    {
        version = data.readInt(intBits);
        if (data.hasFailed())
            return refuse("it is empty");
        if (!gGameRules || !gGameRules->checkSaveVersion(version, fileName)) {
            logged = gGameRules != nullptr;
            return refuse("its version is not one this program reads");
        }
        if (!gWorld || !gFactionSystem || !game.getWeather())
            return refuse("the server world is not set up");
        return true;
    }

    // The galaxy is generated again from its creation parameters.
    bool readWorldParameters()
    {
        const String worldEntryName = data.readString();
        const int difficulty = data.readInt(intBits);
        const uint32_t seed = data.readUnsigned(intBits);
        const uint32_t secondSeed = version > secondSeedVersion ? data.readUnsigned(intBits) : 0;
        const int monsterLevelOffset = data.readInt(intBits);
        const int creationValue = data.readInt(intBits);
        const String worldSizeName = data.readString();
        if (data.hasFailed())
            return refuse("the world's parameters are cut short");
        AdventureSettings settings;
        settings.worldName = worldEntryName;
        settings.worldSeeds = WorldSeeds{seed, secondSeed};
        settings.worldDifficulty = difficulty;
        settings.monsterLevelOffset = monsterLevelOffset;
        settings.mapRequirementMask = creationValue;
        // A save without a size name keeps the preset the world had.
        settings.worldSizeName = worldSizeName;
        settings.worldSizeEntryId = worldSizeName.empty() ? gWorld->getWorldSizeEntryId() : -1;
        if (!gWorld->create(settings))
            return refuse("its world cannot be made");
        // The secret levels are made anew; their gate pairs are saved entities.
        gWorld->setSecretSeed(randomNext(0));
        gWorld->addPermanentAnchor(0);
        game.resizeLevelData();
        return true;
    }

    // Records beyond this world's levels are read and dropped.
    bool readLevels()
    {
        const int count = data.readInt(intBits);
        if (data.hasFailed() || !countFits(data, count, levelRecordBytes))
            return refuse("the level count does not fit the data");
        for (int i = 0; i < count; ++i) {
            GameLevelData scratch;
            GameLevelData& record = i < static_cast<int>(game.getLevelState().levelData.size())
                                        ? game.getLevelState().levelData[i]
                                        : scratch;
            if (!record.read(data))
                return refuse(formatString("the record of level %d is damaged", i));
        }
        return true;
    }

    bool readClock()
    {
        game.getClock().getGameTime().readPacked(data);
        game.getClock().setHourOfDay(data.readDouble());
        game.dayOfYear = data.readInt(intBits);
        game.getWorldState().begun = data.readBool();
        game.getVictory().gameOver = data.readBool();
        game.getVictory().winRewardsGiven = data.readBool();
        game.getVictory().gameWon = data.readBool();
        game.getVictory().lossReached = data.readBool();
        if (version > loseCountdownVersion)
            game.getVictory().loseCountdown = readFiniteFloat(data);
        if (data.hasFailed() || !std::isfinite(game.getClock().getGameTime().seconds) ||
            !std::isfinite(game.getClock().getHourOfDay()))
            return refuse("the clock is damaged");
        return true;
    }

    // The computer-run covenants, each at the index of its place.
    bool readCovenants()
    {
        const int count = data.readInt(intBits);
        if (data.hasFailed() || !countFits(data, count, covenantRecordBytes))
            return refuse("the covenant count does not fit the data");
        game.getCovenants().destroyAll();
        for (int i = 0; i < count; ++i) {
            auto* covenant = new ActorCovenant;
            covenant->playerControlled = false;
            game.getCovenants().addCovenant(covenant);
            if (!covenant->readSaveState(data, version))
                return refuse(formatString("the record of covenant %d is damaged", i));
        }
        game.getCovenants().markWorldCovenants();
        return true;
    }

    // Kept until the host's covenant is added again.
    bool readHostCovenant()
    {
        const bool present = data.readBool();
        if (data.hasFailed())
            return refuse("the host covenant's flag is cut short");
        if (!present)
            return true;
        StoredCovenantRelations& stored = game.getCovenants().getStoredRelations();
        for (int& part : stored.influence)
            part = data.readInt(intBits);
        if (!CovenantBase::readTreatyList(data, stored.treaties) ||
            !CovenantBase::readTradeRouteList(data, stored.tradeRoutes))
            return refuse("the host covenant's treaties or trade routes are damaged");
        stored.raidTargetIndex = data.readInt(intBits);
        if (data.hasFailed())
            return refuse("the host covenant's relations are cut short");
        if (stored.raidTargetIndex < -1 || stored.raidTargetIndex >= CovenantBase::MaxCovenants)
            return refuse("the host covenant's raid target is out of range");
        stored.pending = true;
        return true;
    }

    // Factions, weather, saved strings and world modifiers.
    bool readWorldBlocks()
    {
        if (!gFactionSystem->readFactions(data))
            return refuse("the factions are damaged");
        if (!game.getWeather()->readFronts(data))
            return refuse("the weather is damaged");
        data.readStringArray(game.getWorldSave().savedStrings);
        if (data.hasFailed())
            return refuse("the saved strings do not fit the data");
        if (!game.getWorldModifiers().read(data, version, gWorld))
            return refuse("the world modifiers are damaged");
        // Older worlds ran with this one implied; added like the saved ones,
        // then every modifier applies its lists once.
        if (version <= leadershipModifierVersion)
            game.getWorldModifiers().append(
                WorldModifier::create(WorldModifier::findEntry(leadershipModifierName)));
        game.getWorldRules().activateWorldModifiers();
        return true;
    }

    // Each entity is made by the kind of its entry in the slot of its saved
    // number; without the entity its state could not be read past.
    bool readEntities()
    {
        std::vector<bool> numberTaken(MaxGameEntities, false);
        while (true) {
            const bool another = data.readBool();
            if (data.hasFailed())
                return refuse("the entity list is cut short");
            if (!another)
                break;
            EntitySaveHeader header;
            if (!Entity::readSaveHeader(data, header))
                return refuse("an entity header is damaged");
            const int number = header.entityNumber;
            if (number >= MaxGameEntities)
                return refuse(formatString("entity number %d is outside the table", number));
            if (number >= 0) {
                if (numberTaken[number])
                    return refuse(formatString("two entities have number %d", number));
                numberTaken[number] = true;
            }
            game.getWorldSave().loadSlot = number;
            // The spawn system's factory restores it; a world run without
            // one makes it by name.
            Entity* entity =
                gSpawnSystem && gSpawnSystem->isLoaded() && !game.getHooks().objectKindOf
                    ? gSpawnSystem->restoreObject(header.entryName, header.position, header.direction)
                    : game.spawnObjectByName(header.entryName, header.position, false);
            game.getWorldSave().loadSlot = -1;
            if (!entity)
                return refuse(formatString("no entity can be made of \"%s\"", header.entryName.c_str()));
            entity->setDirection(header.direction, false);
            entity->setEntityName(header.name);
            bool stateRead = false;
            {
                EntityRefOwnerScope owner(game.getEntityReferences(), entity);
                stateRead = entity->readState(data, version);
            }
            if (!stateRead || data.hasFailed())
                return refuse(
                    formatString("the state of entity %d (%s) is damaged", number, header.entryName.c_str()));
            entity->setSavedNumber(number);
            entity->setCovenantIndex(header.covenantIndex);
        }
        game.resolveEntityRefs();
        return true;
    }

    // From here on references resolve as they are read.
    bool readTownNpcs()
    {
        const int count = data.readInt(intBits);
        if (data.hasFailed() || !countFits(data, count, 4))
            return refuse("the town NPC count does not fit the data");
        game.getTown().townNpcs.clear();
        game.getTown().townNpcs.resize(count);
        for (SafePtr<Actor>& npc : game.getTown().townNpcs) {
            SafePtr<Entity> reference;
            if (!game.readEntityRef(data, reference))
                return refuse("the town NPCs are cut short");
            npc = dynamic_cast<Actor*>(reference.get());
        }
        game.getTown().placeGatesAndStashesAfterLoad();
        return true;
    }

    bool readRelationships()
    {
        if (!gFactionSystem->readNpcRelationships(data))
            return refuse("the NPC relationships are damaged");
        return true;
    }

    bool readQuests()
    {
        const int count = data.readInt(intBits);
        if (data.hasFailed() || !countFits(data, count, questSlotBytes))
            return refuse("the quest count does not fit the data");
        game.getQuestBoard().quests.deleteMembers();
        game.getQuestBoard().quests.assign(count, nullptr);
        for (int i = 0; i < count; ++i) {
            const bool present = data.readBool();
            if (data.hasFailed())
                return refuse("the quests are cut short");
            if (!present)
                continue;
            auto* quest = new Quest;
            quest->index = i;
            game.getQuestBoard().quests[i] = quest;
            if (!quest->readWorldSave(data, version))
                return refuse(formatString("the record of quest %d is damaged", i));
        }
        return true;
    }

    bool readPlayers()
    {
        const int count = data.readInt(intBits);
        const uint32_t bytesEach = uniquePlayerBytes + (version > boundGateLevelVersion ? 4 : 0);
        if (data.hasFailed() || !countFits(data, count, bytesEach))
            return refuse("the player count does not fit the data");
        game.getPlayerRoster().uniquePlayers.deleteMembers();
        game.getPlayerRoster().uniquePlayers.clear();
        for (int i = 0; i < count; ++i) {
            auto* unique = new UniquePlayer;
            game.getPlayerRoster().uniquePlayers.push_back(unique);
            unique->playerId = data.readUnsigned(intBits);
            unique->teleportStone = data.readBool();
            unique->boundGateLevel = version > boundGateLevelVersion ? data.readInt(intBits) : 0;
            if (unique->boundGateLevel < -1 || unique->boundGateLevel >= gWorld->getNumLevels())
                return refuse(formatString("player %d is bound to a level off the world", i));
        }
        return true;
    }

    // Level masks, statistics, win state, win-bonus covenants, the galaxy.
    bool readClosing()
    {
        Array<int> masks;
        data.readIntArray(masks);
        if (data.hasFailed())
            return refuse("the level covenant masks do not fit the data");
        masks.resize(game.getLevelState().levelData.size(), 0);
        game.getLevelState().jumpGateOwners = masks;

        game.getVictory().bestQuestScore = data.readInt(intBits);
        game.getVictory().bestQuestTitle = data.readString();
        game.getVictory().toughestKillValue = data.readInt(intBits);
        game.getVictory().toughestKillName = data.readString();
        game.getVictory().questsSolved = data.readInt(intBits);
        game.getVictory().questsFailed = data.readInt(intBits);
        game.getVictory().questsFailedOther = data.readInt(intBits);
        game.getVictory().npcDeathsCounted = data.readInt(intBits);
        if (version > pointsVersion) {
            game.getVictory().economicPoints = readFiniteFloat(data);
            game.getVictory().fearPoints = readFiniteFloat(data);
            game.getVictory().legendPoints = readFiniteFloat(data);
        }
        if (version > winKindVersion)
            game.getVictory().winKind = data.readInt(intBits);
        if (version > loseKindVersion)
            game.getVictory().loseKind = data.readInt(intBits);
        if (version > winPendingVersion)
            game.getVictory().winReached = data.readBool();

        if (version > firstWinBonusVersion) {
            game.getVictory().winBonusKeepCovenantAlive = covenantEntryNamed(data.readString());
            game.getVictory().winBonusDestroyCovenant = covenantEntryNamed(data.readString());
        }
        if (version > otherWinBonusVersion) {
            game.getVictory().winBonusBuildAlliance = covenantEntryNamed(data.readString());
            game.getVictory().winBonusStartWar = covenantEntryNamed(data.readString());
            game.getVictory().winBonusCovenant5 = covenantEntryNamed(data.readString());
            game.getVictory().winBonusCovenant6 = covenantEntryNamed(data.readString());
        }
        if (version > winBonusFlagsVersion) {
            game.getVictory().winBonusFlagA = data.readBool();
            game.getVictory().winBonusFlagB = data.readBool();
        }
        if (version > galaxyNameVersion)
            game.getWorldSave().persistentGalaxyName = data.readString();
        else
            game.getWorldSave().persistentGalaxyName =
                gUserVarSystem ? gUserVarSystem->getStringVar("LastPersistentWorldName") : String();
        if (data.hasFailed())
            return refuse("the closing statistics are cut short");
        return true;
    }

    Game& game;
    PackedData& data;
    const String& fileName;
    int version = 0;
};

} // namespace

String WorldSave::getWorldFilePath(const String& name)
{
    return FileSystem::makeFilePath("chars", name, "wld", true);
}

// ---- Writing ----

bool WorldSave::saveWorld(const String& name)
{
    if (game.getWorldState().fakeGame)
        return false;
    const bool written = writeWorld(name);
    PersistentGalaxy* galaxy = game.getPersistentGalaxy();
    const bool galaxySaved = galaxy ? galaxy->save() : true;
    return written && galaxySaved;
}

bool WorldSave::writeWorld(const String& name)
{
    if (!game.getWorldState().worldReady || !game.getGameOutcome().getHostPlayer() || !gFileSystem || !gWorld)
        return false;
    PackedData data;
    writeWorldData(data);
    const String path = getWorldFilePath(name);
    if (!gFileSystem->saveFileSafely(path, DirWritableUser, data.getData(), data.getSize())) {
        logError(formatString("The world could not be saved to %s\n", path.c_str()));
        return false;
    }
    return true;
}

namespace {

// The World's creation parameters, the level records and the clock.
void writeWorldHead(Game& game, PackedData& data)
{
    data.writeInt(GameRules::saveVersion, intBits);
    data.writeString(gWorld ? gWorld->getWorldName() : String());
    data.writeInt(gWorld ? gWorld->getDifficulty() : 0, intBits);
    data.writeUnsigned(gWorld ? gWorld->getSeed() : 0, intBits);
    data.writeUnsigned(gWorld ? gWorld->getInstanceNumber() : 0, intBits);
    data.writeInt(gWorld ? gWorld->getMonsterLevelOffset() : 0, intBits);
    data.writeInt(gWorld ? gWorld->mapRequirementMask : 0, intBits);
    data.writeString(gWorld ? gWorld->getWorldSizeName() : String());

    // A level's cell sets are made when first used, and a load makes them
    // all; written at full size either way, so a loaded world saves the same.
    data.writeInt(static_cast<int>(game.getLevelState().levelData.size()), intBits);
    for (GameLevelData& level : game.getLevelState().levelData) {
        if (!level.blockSetsReady)
            level.initBlockSets();
        level.write(data);
    }

    game.getClock().getGameTime().writePacked(data);
    data.writeDouble(game.getClock().getHourOfDay());
    data.writeInt(game.dayOfYear, intBits);
    for (bool flag :
         {game.getWorldState().begun, game.getVictory().gameOver, game.getVictory().winRewardsGiven,
          game.getVictory().gameWon, game.getVictory().lossReached})
        data.writeBool(flag);
    data.writeFloat(game.getVictory().loseCountdown);
}

// The computer-run covenants (first in the list), then the host's
// covenant's relations with every covenant index.
void writeCovenants(Game& game, PackedData& data)
{
    const int computerRun = game.getCovenants().getWorldCovenantCount();
    data.writeInt(computerRun, intBits);
    for (int i = 0; i < computerRun; ++i)
        game.getCovenants()[i]->writeSaveState(data);

    Player* host = game.getGameOutcome().getHostPlayer();
    const Covenant* hostCovenant = host ? host->getCovenant() : nullptr;
    data.writeBool(hostCovenant != nullptr);
    if (!hostCovenant)
        return;
    for (int part : hostCovenant->influence.amounts)
        data.writeInt(part, intBits);
    hostCovenant->writeTreatyList(data, game.getCovenants().size());
    hostCovenant->writeTradeRouteList(data, game.getCovenants().size());
    data.writeInt(hostCovenant->raidTargetIndex, intBits);
}

// Every entity that asks to be saved, in slot order, each behind a true.
void writeEntities(Game& game, PackedData& data)
{
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        Entity* entity = game.getEntityTable().getSlots()[slot].entity;
        if (!entity || !entity->shouldSave() || !entity->isInWorld())
            continue;
        data.writeBool(true);
        entity->writeSaveHeader(data);
        entity->writeState(data);
    }
    data.writeBool(false);
}

// Town NPC references, NPC relationships, quest slots, player identities.
void writeWorldLists(Game& game, PackedData& data)
{
    data.writeInt(static_cast<int>(game.getTown().townNpcs.size()), intBits);
    for (const SafePtr<Actor>& npc : game.getTown().townNpcs) {
        SafePtr<Entity> reference;
        reference = npc.get();
        Game::writeEntityRef(data, reference);
    }
    if (gFactionSystem)
        gFactionSystem->writeNpcRelationships(data);
    else
        data.writeBool(false);

    data.writeUnsigned(static_cast<unsigned>(game.getQuestBoard().quests.size()), intBits);
    for (const Quest* quest : game.getQuestBoard().quests) {
        data.writeBool(quest != nullptr);
        if (quest)
            quest->writeWorldSave(data);
    }
    data.writeUnsigned(static_cast<unsigned>(game.getPlayerRoster().uniquePlayers.size()), intBits);
    for (const UniquePlayer* unique : game.getPlayerRoster().uniquePlayers) {
        data.writeUnsigned(unique->playerId, intBits);
        data.writeBool(unique->teleportStone);
        data.writeInt(unique->boundGateLevel, intBits);
    }
}

// Level masks, statistics, win state, win-bonus covenants, the galaxy.
void writeClosing(Game& game, PackedData& data, const String& galaxyName)
{
    data.writeIntArray(game.getLevelState().jumpGateOwners);
    data.writeInt(game.getVictory().bestQuestScore, intBits);
    data.writeString(game.getVictory().bestQuestTitle);
    data.writeInt(game.getVictory().toughestKillValue, intBits);
    data.writeString(game.getVictory().toughestKillName);
    for (int count : {game.getVictory().questsSolved, game.getVictory().questsFailed, game.getVictory().questsFailedOther, game.getVictory().npcDeathsCounted})
        data.writeInt(count, intBits);
    for (float points : {game.getVictory().economicPoints, game.getVictory().fearPoints, game.getVictory().legendPoints})
        data.writeFloat(points);
    data.writeInt(game.getVictory().winKind, intBits);
    data.writeInt(game.getVictory().loseKind, intBits);
    data.writeBool(game.getVictory().winReached);
    for (const DatabaseEntry* entry :
         {game.getVictory().winBonusKeepCovenantAlive, game.getVictory().winBonusDestroyCovenant,
          game.getVictory().winBonusBuildAlliance, game.getVictory().winBonusStartWar,
          game.getVictory().winBonusCovenant5, game.getVictory().winBonusCovenant6})
        data.writeString(entryNameOf(entry));
    data.writeBool(game.getVictory().winBonusFlagA);
    data.writeBool(game.getVictory().winBonusFlagB);
    data.writeString(galaxyName);
}

} // namespace

void WorldSave::writeWorldData(PackedData& data)
{
    writeWorldHead(game, data);
    writeCovenants(game, data);
    if (gFactionSystem)
        gFactionSystem->writeFactions(data);
    else
        data.writeUnsigned(0, intBits);
    if (Weather* weather = game.getWeather())
        weather->writeFronts(data);
    else
        data.writeInt(0, intBits);
    data.writeStringArray(game.getWorldSave().savedStrings);
    game.getWorldModifiers().write(data);
    writeEntities(game, data);
    writeWorldLists(game, data);
    PersistentGalaxy* galaxy = game.getPersistentGalaxy();
    writeClosing(game, data, galaxy ? galaxy->getName() : persistentGalaxyName);
}

// ---- Reading ----

bool WorldSave::loadWorld(const String& name)
{
    if (!readWorld(name))
        return false;
    if (PersistentGalaxy* galaxy = game.getPersistentGalaxy()) {
        galaxy->choose(persistentGalaxyName);
        galaxy->load();
    }
    return true;
}

bool WorldSave::readWorld(const String& name)
{
    if (!gFileSystem)
        return false;
    // A file not read whole comes empty: nothing of it is trusted. A newer
    // program's file is not passed over for an older backup, which the
    // next save would put in its place.
    const SavedFileLoad read = gFileSystem->loadSavedFile(
        getWorldFilePath(name), DirWritableUser, [this](PackedData& data, const String& fileName) {
            if (readWorldData(data, fileName))
                return SavedFileCheck::Taken;
            data.resetPosition();
            const int version = data.readInt(intBits);
            return !data.hasFailed() && version > GameRules::saveVersion ? SavedFileCheck::Kept
                                                                         : SavedFileCheck::Damaged;
        });
    return read == SavedFileLoad::Loaded;
}

bool WorldSave::readWorldData(PackedData& data, const String& fileName)
{
    game.resetEntityRefFixups();
    game.getWorldState().worldReady = false;
    data.resetPosition();
    WorldReader reader(game, data, fileName);
    if (reader.read()) {
        game.getWorldState().worldReady = true;
        return true;
    }
    // Nothing half loaded stays: pointers read into deleted objects go with
    // the list, and later reads resolve at once.
    loadSlot = -1;
    game.reset();
    game.getEntityReferences().pending.clear();
    game.getEntityReferences().worldLoaded = true;
    game.getWorldState().worldReady = false;
    if (!reader.logged)
        logError(formatString("World save %s refused: %s\n", fileName.c_str(), reader.problem.c_str()));
    return false;
}

WorldSave* worldSave()
{
    return gGame ? &gGame->getWorldSave() : nullptr;
}
