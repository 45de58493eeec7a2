#include "client/game/GameClient.h"

#include "client/Client.h"
#include "client/covenants/CovenantClient.h"
#include "client/quests/QuestClient.h"
#include "assets/Database.h"
#include "core/PackedDataObject.h"
#include "core/UserVarSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"

GameClient* gGameClient = nullptr;

GameClient::GameClient()
{
    entities.assign(static_cast<size_t>(entityTableSize), nullptr);
    baselines.assign(static_cast<size_t>(NetworkObjectTypeCount), nullptr);
    loadSettings();
    clearGameState();
    gGameClient = this;
}

GameClient::~GameClient()
{
    clearGameState();
    for (int index = firstLocalEntity; index < entityTableSize; ++index)
        deleteEntity(index);
    for (PackedDataObject*& baseline : baselines) {
        PackedDataObject::releaseToPool(baseline);
        baseline = nullptr;
    }
    if (gGameClient == this)
        gGameClient = nullptr;
    interfaceSounds.release();
}

// ---- GameBase ----

PackedDataObject* GameClient::getBaseline(int networkObjectType)
{
    if (networkObjectType < 0 || networkObjectType >= static_cast<int>(baselines.size()))
        return nullptr;
    return baselines[static_cast<size_t>(networkObjectType)];
}

String GameClient::getCovenantName(int covenantIndex)
{
    CovenantClient* covenant = getCovenant(covenantIndex, false);
    if (!covenant || !gGameRules)
        return String();
    return gGameRules->getCovenantNameText(covenant);
}

float GameClient::getCovenantCatchUpRatio(int)
{
    return 1.0f;
}

void GameClient::loadSettings()
{
    interfaceSounds.loadSettings();
}

// ---- Lifecycle ----

void GameClient::clearGameState()
{
    gameStarted = false;
    snapshotSeen = false;
    wonShown = false;
    lostShown = false;
    alliedVictory = false;
    confirmWin = false;
    wonKind = 0;
    losingKind = 0;
    gameTime = Time();
    for (CovenantClient* covenant : covenants)
        delete covenant;
    covenants.clear();
    covenantCount = 0;
    for (int index = 0; index < firstLocalEntity; ++index)
        deleteEntity(index);
    deleteQuests();
    hourOfDay = 0.0f;
    dayOfYear = 0;
    losingTimeLeft = 0.0f;
    selectedCovenant = -1;
    fillPending = false;
    won = false;
    lost = false;
    areLosing = false;
    gameEndHold = false;
    sightGridsDirty = false;
    economicPoints = 0.0f;
    fearPoints = 0.0f;
    legendPoints = 0.0f;
    snapshotInterval = 1.0f;
    worldLighting = 1.0f;
    entityLighting = 1.0f;
    winBonusKeepAlive = nullptr;
    winBonusDestroy = nullptr;
    winBonusAlliance[0] = winBonusAlliance[1] = nullptr;
    winBonusAllianceAchieved = false;
    winBonusWar[0] = winBonusWar[1] = nullptr;
    winBonusWarAchieved = false;
    fakeGame = false;
    discardSnapshot();
}

void GameClient::onLeaveGame()
{
    clearGameState();
    gameStarted = false;
    snapshotSeen = false;
}

void GameClient::onConnect()
{
    // The screen texts, the world map and the menus follow with the
    // interface; the message filters with the character file.
    clearGameState();
}

// ---- Entity table ----

EntityClient* GameClient::getEntity(int index)
{
    if (index < 0 || index >= static_cast<int>(entities.size()))
        return nullptr;
    return entities[static_cast<size_t>(index)];
}

void GameClient::setEntity(EntityClient* entity, int index)
{
    if (index >= 0 && index < static_cast<int>(entities.size()))
        entities[static_cast<size_t>(index)] = entity;
}

EntityClient* GameClient::allocateLocalEntity()
{
    return localEntities.allocate(entities);
}

void GameClient::freeLocalEntity(int index)
{
    localEntities.release(entities, index);
}

void GameClient::deleteEntity(int index)
{
    EntityClient*& slot = entities[static_cast<size_t>(index)];
    delete slot;
    slot = nullptr;
}

// ---- Covenants and quests ----

CovenantClient* GameClient::getCovenant(int index, bool create)
{
    if (index >= 0 && index < static_cast<int>(covenants.size()))
        return covenants[static_cast<size_t>(index)];
    if (!create || static_cast<int>(covenants.size()) >= CovenantBase::MaxCovenants)
        return nullptr;
    auto* covenant = new CovenantClient;
    covenant->covenantIndex = static_cast<int>(covenants.size());
    covenants.push_back(covenant);
    return covenant;
}

CovenantBase* GameClient::getCovenant(int index)
{
    return getCovenant(index, false);
}

CovenantClient* GameClient::getLastCovenant()
{
    return getCovenant(covenantCount - 1, false);
}

QuestClient* GameClient::getQuest(int index)
{
    if (index < 0 || index >= static_cast<int>(quests.size()))
        return nullptr;
    return quests[static_cast<size_t>(index)];
}

void GameClient::deleteQuests()
{
    for (QuestClient* quest : quests)
        delete quest;
    quests.clear();
}

void GameClient::markSightGridsDirty(EntityClient&)
{
    if (!readingAside)
        sightGridsDirty = true;
}

int GameClient::getPlayerEntityIndex()
{
    return gClient ? gClient->getPlayerEntityIndex() : -1;
}

int GameClient::getPlayerCovenantIndex()
{
    return gClient ? gClient->getPlayerCovenantIndex() : -1;
}

bool GameClient::hasCompleteQuestAmong(const Array<int>& questIndices)
{
    for (int index : questIndices) {
        const QuestClient* quest = getQuest(index);
        if (quest && quest->isValid() && quest->isComplete(false) && !quest->definition->stayHidden)
            return true;
    }
    return false;
}

bool GameClient::hasQuestInLevel(int level)
{
    const CovenantBase* own = getCovenant(getPlayerCovenantIndex());
    for (QuestClient* quest : quests) {
        if (!quest->isValid() || quest->failed || quest->isComplete(false) || quest->definition->stayHidden ||
            !quest->isInLevel(level))
            continue;
        const CovenantBase* giver = quest->giverCovenant == -1 ? nullptr : getCovenant(quest->giverCovenant);
        if (quest->giverCovenant == -1 || (giver && own && giver->hasMet(own)))
            return true;
    }
    return false;
}

InterfaceSounds* findInterfaceSounds()
{
    return gGameClient ? &gGameClient->interfaceSounds : nullptr;
}

// ---- The shell's questions ----

void GameClient::listAdventureNames(Array<String>& out, bool official, bool unofficial, bool checkUnlocks)
{
    out.clear();
    if (!gDatabase)
        return;
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeAdventure); entry;
         entry = gDatabase->getNextEntryOfType(entry)) {
        const bool isOfficial = entry->getBool("OfficialAdventure");
        if (!(official && isOfficial) && !(unofficial && !isOfficial))
            continue;
        // No user profile is ever current, so nothing is unlocked.
        if (checkUnlocks && entry->getBool("Unlocks"))
            continue;
        out.push_back(entry->getName());
    }
}

bool GameClient::verifyClass()
{
    auto refuse = [](const char* key) {
        if (gUserVarSystem)
            gUserVarSystem->setVar("LastError", key);
        return false;
    };
    auto stringVar = [](const String& name) {
        return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
    };
    const CharacterClass* chosen = gGameRules ? gGameRules->findCharacterClass(stringVar("PlayerClass")) : nullptr;
    if (!chosen)
        return refuse("$$ErrorInvalidClass$$");
    for (int tree = 1; tree <= chosen->playerChosenSkillTrees; ++tree)
        if (!gGameRules->findSkillTree(stringVar(formatString("HybridTree%d", tree))))
            return refuse("$$ErrorInvalidHybrid$$");
    return true;
}
