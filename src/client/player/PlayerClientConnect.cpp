// The character part of the Connect message: a character loaded from its
// file goes with its whole state, a new one as the choices the
// new-character screens left in user variables. The server reads it in the
// same order (Player::readJoinRecord) and judges what it gets.
#include "assets/Database.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/game/UserProfile.h"
#include "client/items/InventoryClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "shared/GateInfoList.h"

namespace {

// The profile's skill levels a new character takes: Skill1 to Skill60.
const int skillBonusCount = 60;

// The challenge options of a new character, in the order the server reads
// them.
const char* const challengeOptionVars[] = {
    "PlayerHardcore",       "PlayerLoner",      "PlayerCursed",    "PlayerEgo",
    "PlayerUnlucky",        "PlayerPoverty",    "PlayerBareBones", "PlayerNoLife",
    "PlayerHonorableDeath", "PlayerFragile",    "PlayerClumsy",    "PlayerLost",
    "PlayerSemiHardcore",   "PlayerPrimaDonna", "PlayerOnlyHope",  "PlayerHunger"};

String userString(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

bool userBool(const char* name)
{
    return gUserVarSystem && gUserVarSystem->getBoolVar(name);
}

// The rules' index of the skill tree named by the user variable; -1 when
// none.
int chosenSkillTree(const char* var)
{
    if (!gGameRules)
        return -1;
    const SkillTree* tree = gGameRules->findSkillTree(userString(var));
    for (size_t i = 0; tree && i < gGameRules->skillTrees.size(); ++i)
        if (gGameRules->skillTrees[i] == tree)
            return static_cast<int>(i);
    return -1;
}

// Level 0 counts as set only away from its origin; any other level but -1
// is a place.
bool isValidPosition(const Position& position)
{
    if (position.level == 0)
        return position.x != 0.0f || position.y != 0.0f;
    return position.level != -1;
}

} // namespace

void PlayerClient::writeConnectData(PackedData& data, int worldSizeId, unsigned seed, unsigned secondSeed)
{
    if (!knownGates->isFilled()) {
        knownGates->build();
        knownSectionGates->build();
    }
    if (loaded)
        writeLoadedCharacter(data, worldSizeId, seed, secondSeed);
    else
        writeNewCharacter(data);
}

void PlayerClient::writeLoadedCharacter(PackedData& data, int worldSizeId, unsigned seed, unsigned secondSeed)
{
    const bool sameWorld =
        worldSizeId == worldIdentity1 && seed == worldIdentity2 && secondSeed == worldIdentity3;

    data.writeBool(true);
    data.writeString(getEntityName());
    data.writeInt(getMaxHealth(), 32);
    data.writeInt(getHealth(), 32);
    data.writeInt(stats.get(StatSkillTree1), 32);
    data.writeInt(stats.get(StatSkillTree2), 32);
    data.writeInt(stats.get(StatClass), 32);
    data.writeInt(stats.get(StatHull), 32);
    data.writeUnsigned(characterId, 32);
    for (int i = 0; i < stats.getSize(); ++i)
        data.writeInt(stats.get(i), 32);
    for (int i = 0; i < funStats.getSize(); ++i)
        data.writeInt(funStats.get(i), 32);
    inventory->writeData(data, false);

    // Quests belong to the world they were taken in.
    for (QuestClient* quest : questSlots) {
        if (!sameWorld && quest)
            quest->clear();
        if (quest)
            quest->writePackedData(data, false);
        else
            QuestClient().writePackedData(data, false);
    }
    data.writeBitArray(playerFlags);

    data.writeBool(sameWorld);
    if (sameWorld) {
        writePosition(data, playerGatePosition, true, true);
        writePosition(data, raidGatePosition, true, true);
        data.writeBitArray(levelsVisited);
    }
    data.writeInt(worldIdentity1, 32);
    data.writeUnsigned(worldIdentity2, 32);
    data.writeUnsigned(worldIdentity3, 32);

    data.writeBool(sameWorld);
    if (sameWorld) {
        knownGates->copyKnownFrom(*loadedGates);
        knownSectionGates->copyKnownFrom(*loadedSectionGates);
        knownGates->writeKnown(data);
        knownSectionGates->writeKnown(data);
        data.writeIntArray(recruitIndices);
    } else {
        if (gGameRules && gGameRules->carryGatesToNextWorld) {
            knownSectionGates->copyKnownFrom(*loadedSectionGates);
            knownSectionGates->writeKnown(data);
        }
        // What the character knew of its old world means nothing here.
        knownGates->clear();
        knownGates->build();
        if (gClient)
            gClient->getHooks().clearTextMessages();
        waypointList.waypoints.clear();
    }

    const bool hasPosition = sameWorld && isValidPosition(getPosition());
    data.writeBool(hasPosition);
    if (hasPosition)
        writePosition(data, getPosition(), true, true);
}

void PlayerClient::writeNewCharacter(PackedData& data)
{
    const bool fakeGame = gGameClient && gGameClient->fakeGame;
    String className = fakeGame ? String("ClassFake") : userString("PlayerClass");
    DatabaseEntry* classEntry =
        gDatabase && !className.empty() ? gDatabase->findEntry(className, String(), DbTypeClass) : nullptr;
    if (classEntry && classEntry->getBool("RandomClass")) {
        classEntry = pickRandomClass(classEntry);
        className = classEntry ? classEntry->getName() : String();
    }
    const int classIndex = classEntry && gGameRules ? gGameRules->getCharacterClassIndex(className) : 0;
    String name = classEntry ? classEntry->getString("PlayerName") : String();
    if (name.empty())
        name = userString("PlayerName");
    // A new character's files take the name it is made with.
    if (fileName.empty())
        fileName = name;

    data.writeBool(false);
    data.writeString(name);
    data.writeInt(chosenSkillTree("HybridTree1"), 32);
    data.writeInt(chosenSkillTree("HybridTree2"), 32);
    data.writeInt(classIndex, 32);
    data.writeUnsigned(characterId, 32);
    inventory->writeData(data, false);
    if (gGameRules && gGameRules->useNewCharSkillBonuses) {
        Array<int> bonusStats;
        Array<int> bonusValues;
        getProfileSkillBonuses(bonusStats, bonusValues);
        data.writeInt(static_cast<int>(bonusStats.size()), 32);
        for (size_t i = 0; i < bonusStats.size(); ++i) {
            data.writeInt(bonusStats[i], 32);
            data.writeInt(i < bonusValues.size() ? bonusValues[i] : 0, 32);
        }
    }
    for (const char* option : challengeOptionVars)
        data.writeBool(userBool(option));
}

// ---- Seams: the new-character screen's class draw and the current user
// profile's skill bonuses ----

DatabaseEntry* PlayerClient::pickRandomClass(DatabaseEntry*)
{
    // Any class the player has unlocked, official or not.
    return gGameClient ? gGameClient->pickRandomClass(true, false) : nullptr;
}

void PlayerClient::getProfileSkillBonuses(Array<int>& statNumbers, Array<int>& values) const
{
    statNumbers.clear();
    values.clear();
    const UserProfile* profile = gGameClient ? gGameClient->getCurrentUser() : nullptr;
    if (!profile)
        return;
    for (int stat = StatSkill1; stat < StatSkill1 + skillBonusCount; ++stat)
        if (profile->getStat(stat) > 0) {
            statNumbers.push_back(stat);
            values.push_back(profile->getStat(stat));
        }
}
