/*
 * Holds the client's state of the running game, such as covenant mirrors, quests and win flags,
 * together with the helper objects that work on it. The constructor registers the object in
 * gGameClient, and the free functions near the end reach it through that pointer, giving a neutral
 * answer when there is none. clearGameState is the common reset used on construction, connecting,
 * leaving and destruction. Database settings are loaded apart from it, since they belong to the
 * program and not to one game.
 */
#include "client/game/GameClient.h"

#include "assets/ResourceManager.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/covenants/RecruitClient.h"
#include "client/game/ClientCovenantLookup.h"
#include "client/game/UnlockClient.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "assets/Database.h"
#include "core/FileSystem.h"
#include "core/PackedDataObject.h"
#include "core/UserVarSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

// The text kind of the event list.
const int eventTextKind = 4;

} // namespace

// The precache entity is made in the initializer because loadSettings already uses it. gGameClient
// is set last, so code going through that pointer does not reach this object while it is half
// built.
GameClient::GameClient() : precacheEntity(std::make_unique<EntityClient>())
{
    baselines.assign(static_cast<size_t>(NetworkObjectTypeCount), nullptr);
    loadSettings();
    clearGameState();
    gGameClient = this;
}

// The game state is cleared first, while the entity table and the other members it works on are
// still whole. clearAll then removes what the reset left in the table.
GameClient::~GameClient()
{
    clearGameState();
    entityTable.clearAll();
    precacheEntity.reset();
    for (PackedDataObject*& baseline : baselines) {
        // Baselines come from a pool, so they are handed back to it instead of deleted.
        PackedDataObject::releaseToPool(baseline);
        baseline = nullptr;
    }
    // The pointer may already name a newer client game; that one must stay registered.
    if (gGameClient == this)
        gGameClient = nullptr;
    interfaceSounds.release();
}

// ---- GameBase ----

PackedDataObject* GameClient::getBaseline(int networkObjectType)
{
    // Type numbers outside the table give null, and so does a type whose baseline has not been
    // set.
    if (networkObjectType < 0 || networkObjectType >= static_cast<int>(baselines.size()))
        return nullptr;
    return baselines[static_cast<size_t>(networkObjectType)];
}

String GameClient::getCovenantName(int covenantIndex)
{
    CovenantClient* covenant = getCovenant(covenantIndex, false);
    // An empty name stands for a missing mirror as well as for missing rules.
    if (!covenant || !gGameRules)
        return String();
    return gGameRules->getCovenantNameText(covenant);
}

// The catch-up ratio is the quest reward ratio of the rankings, so it depends on the last power
// order built.
float GameClient::getCovenantCatchUpRatio(int covenantIndex)
{
    return rankings.getCovenantPowerRatio(covenantIndex);
}

void GameClient::loadSettings()
{
    // The program makes this object before the database is read; the
    // command table's registration loads the settings then.
    settingsLoaded = gDatabase && gDatabase->getEntryCount() > 0;
    // With the database still empty, settingsLoaded stays false and nothing is touched, so the
    // load can be repeated later.
    if (!settingsLoaded)
        return;
    interfaceSounds.loadSettings();
    weather.readDatabase();
    // The handles are dropped first, so a repeated load does not hold each resource twice.
    precacheEntity->precachedResources.clear();
    if (gGameRules)
        for (int font = 0; font < FontTypeCount; ++font)
            precache(gGameRules->getFontName(font));
    // The fonts are precached before this lookup, so a missing entry costs just the music settings
    // and the precache list.
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry("GameSystem") : nullptr;
    if (!entry)
        return; // InterfaceSounds reported it
    music.themeMusicName = entry->getString("ThemeMusicName");
    music.musicFadeTime = entry->getFloat("MusicFadeTime", 0.0f);
    Array<String> names;
    entry->getStringList("precache", names);
    for (const String& name : names)
        precache(name);
}

void GameClient::precache(const String& name)
{
    // The list is mod data: a kind nothing can load is skipped, so a
    // stray name never asks the loader for a file it cannot read.
    if (name.empty() || !gResourceSystem || !precacheEntity)
        return;
    if (!gResourceSystem->hasFileProcessor(FileSystem::getExtension(name)))
        return;
    Array<ResourceHandle>& held = precacheEntity->precachedResources;
    // The slot is added before the request, so the loader fills the handle that stays in the array
    // and not a temporary one.
    held.emplace_back();
    gResourceSystem->requestResource(name, held.back());
}

const Array<ResourceHandle>& GameClient::getPrecachedResources() const
{
    return precacheEntity->precachedResources;
}

// Ties each setting to its variable name and default text. The helmet and equipment colour
// defaults of "1" match the true that their getters return while the variable is not valid.
void GameClient::bindUserVars()
{
    autoSaveTime.setup("autoSaveTime", "300.0");
    drawPlayerHelmet.setup("ui_drawPlayerHelmet", "1");
    colorCodeEquipment.setup("ui_colorCodeEquipment", "1");
    canShakeScreen.setup("ui_canShakeScreen", "1");
    muteVoice.setup("s_muteVoice", "0");
    messageFilters.bind();
}

// ---- Lifecycle ----

void GameClient::clearGameState()
{
    // Runs on a new object as well as after a long game, so each step has to work when there is
    // nothing to clear. Baselines, precached resources and user variables are left alone.
    gameStarted = false;
    snapshotSeen = false;
    wonShown = false;
    lostShown = false;
    alliedVictory = false;
    confirmWin = false;
    wonKind = 0;
    losingKind = 0;
    gameTime = Time();
    // The array holds plain pointers that this class owns, so the mirrors are deleted before the
    // array is emptied.
    for (CovenantClient* covenant : covenants)
        delete covenant;
    covenants.clear();
    covenantCount = 0;
    // Takes out the server's mirrors alone; the destructor uses clearAll for the rest.
    entityTable.clearServerMirrors();
    deleteQuests();
    hourOfDay = 0.0f;
    dayOfYear = 0;
    losingTimeLeft = 0.0f;
    // Set directly, because setSelectedCovenant would also go to the local player's bestiary.
    selectedCovenant = -1;
    throwAndFill.clear();
    reports.clear();
    shake.clear();
    tradeOffer.clear();
    won = false;
    lost = false;
    areLosing = false;
    gameEndHold = false;
    lineOfSight.reset();
    worldQueries.forgetMapShaders();
    economicPoints = 0.0f;
    fearPoints = 0.0f;
    legendPoints = 0.0f;
    snapshotInterval = 1.0f;
    worldLighting = 1.0f;
    entityLighting = 1.0f;
    // These pointers are just forgotten here; nothing is deleted through them.
    winBonusKeepAlive = nullptr;
    winBonusDestroy = nullptr;
    winBonusAlliance[0] = winBonusAlliance[1] = nullptr;
    winBonusAllianceAchieved = false;
    winBonusWar[0] = winBonusWar[1] = nullptr;
    winBonusWarAchieved = false;
    // Back to false on each reset, which is why onConnect clears the state before it decides
    // whether the game is a fake one.
    fakeGame = false;
    levelSoundBanks.forgetPlaying();
    music.reset();
    vendorModes.clear();
    frame.reset();
    // The rank lists hold indexes of the mirrors deleted above, so they go too, and the news timer
    // stops with them.
    rankings.reset();
    discardSnapshot();
}

void GameClient::onLeaveGame()
{
    clearGameState();
    gameStarted = false;
    snapshotSeen = false;
}

// The reset comes first because it would undo the fakeGame flag set below. Without hooks the game
// counts as a real one.
void GameClient::onConnect()
{
    clearGameState();
    ClientHooks* clientHooks = hooks();
    // The opening screen's background game is the fake game: no hints, no
    // saves, no messages.
    fakeGame = clientHooks && clientHooks->isOpeningScreen();
    if (clientHooks)
        clientHooks->clearTextMessages();
    revealAutoMapLevel();
    messageFilters.clearCovenantFilters();
    if (clientHooks)
        clientHooks->showGameMenus();
}

ClientHooks* GameClient::hooks() const
{
    return gClient ? &gClient->getHooks() : nullptr;
}

// Only level 0 is revealed, and only when it has an automatic map. Exploration is reset first, so
// the map starts from that level alone.
void GameClient::revealAutoMapLevel()
{
    ClientHooks* clientHooks = hooks();
    const Level* level = gWorld && gWorld->getNumLevels() > 0 ? gWorld->getLevel(0) : nullptr;
    if (!clientHooks || !level || !level->hasAutoMap())
        return;
    clientHooks->resetWorldMapExploration();
    clientHooks->revealLevelOnWorldMap(0);
}

void GameClient::onGateDestination(EntityClient& gate, const Position& destination)
{
    ClientHooks* clientHooks = hooks();
    const bool jumpGate = gate.gateType == GateTypeJumpGate;
    // A connecting gate whose destination the player does not know yet
    // teaches nothing.
    if (!clientHooks || (!jumpGate && destination.level == -1))
        return;
    const DatabaseEntry* entry = gate.getDatabaseEntry();
    // A jump gate is recorded with level -1 in place of its destination, while a connecting gate
    // passes the level it leads to. The last argument just tells whether the gate's database entry
    // has the offset key.
    clientHooks->learnGatePosition(gate.getPosition(), jumpGate ? -1 : destination.level,
                                   entry && entry->hasKey("TeleportLevelOffset"));
}

// ---- Covenants and quests ----

CovenantClient* GameClient::getCovenant(int index, bool create)
{
    // An existing mirror is returned whatever create says. A new one goes at the end, with the old
    // size as its index: with 3 mirrors the next one made is 3. A caller that wants the mirror it
    // named must therefore ask for the next free index.
    if (index >= 0 && index < static_cast<int>(covenants.size()))
        return covenants[static_cast<size_t>(index)];
    // The limit holds for creation as well, so callers need to handle null even when create is
    // true.
    if (!create || static_cast<int>(covenants.size()) >= CovenantBase::MaxCovenants)
        return nullptr;
    auto* covenant = new CovenantClient;
    covenant->covenantIndex = static_cast<int>(covenants.size());
    covenants.push_back(covenant);
    return covenant;
}

// This form of the lookup cannot create a mirror.
CovenantBase* GameClient::getCovenant(int index)
{
    return getCovenant(index, false);
}

// Last is judged by covenantCount, not by the number of mirrors. A count of 0 asks for index -1
// and gives null.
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
    // The quests are owned through plain pointers, so pointers from getQuest are no longer valid
    // after this.
    for (QuestClient* quest : quests)
        delete quest;
    quests.clear();
}

bool GameClient::getColorCodeEquipment() const
{
    return colorCodeEquipment.isValid(false) ? colorCodeEquipment.getBool() : true;
}

// The setting applies to the player's own entity alone; others keep their helmet. A missing entity
// or a missing player also answers true.
bool GameClient::drawHelmetFor(const EntityClient* entity)
{
    if (!entity)
        return true;
    const int own = getPlayerEntityIndex();
    if (own < 0 || entity->getEntityNumber() != own)
        return true;
    return drawPlayerHelmet.isValid(false) ? drawPlayerHelmet.getBool() : true;
}

// Either result can be null, as both are after a reset.
void GameClient::getWinBonusAlliance(DatabaseEntry*& first, DatabaseEntry*& second) const
{
    first = winBonusAlliance[0];
    second = winBonusAlliance[1];
}

void GameClient::getWinBonusWar(DatabaseEntry*& first, DatabaseEntry*& second) const
{
    first = winBonusWar[0];
    second = winBonusWar[1];
}

void GameClient::showHint(const String& name)
{
    if (ClientHooks* clientHooks = hooks())
        clientHooks->showHint(name);
}

// Choosing the same covenant again returns early, so the bestiary is told just about changes. With
// 3 mirrors, -1 to 2 are accepted; 3 is ignored and the earlier choice stays.
void GameClient::setSelectedCovenant(int index)
{
    // A covenant screen's list is outside input: only a mirror or none.
    if (index == selectedCovenant)
        return;
    if (index != -1 && (index < 0 || index >= static_cast<int>(covenants.size())))
        return;
    selectedCovenant = index;
    if (PlayerClient* player = PlayerClient::getLocal())
        player->addCovenantToBestiary(index);
}

// The entity is not looked at: any such change marks the line of sight as a whole.
void GameClient::markSightGridsDirty(EntityClient&)
{
    lineOfSight.markDirty();
}

void GameClient::updateLineOfSight()
{
    ClientPlayer* player = gClient ? gClient->getPlayer() : nullptr;
    // A null entity is passed on when there is no client or no player, so the line of sight code
    // has to handle it.
    lineOfSight.updateLineOfSight(player ? player->getEntity() : nullptr);
}

float GameClient::getVisibility(const Position& position, bool deep) const
{
    ClientPlayer* player = gClient ? gClient->getPlayer() : nullptr;
    return lineOfSight.getVisibility(position, deep, player ? player->getEntity() : nullptr);
}

// Without a player covenant each existing covenant counts as met, and the player's covenant has
// met itself. The -1 test stands first so that hasMet is not asked about index -1. The queries and
// the rankings both filter with this, so a change here moves counts and ranks together.
bool GameClient::hasMetPlayer(const CovenantBase* covenant)
{
    const int own = getPlayerCovenantIndex();
    return covenant && (own == -1 || covenant->covenantIndex == own || covenant->hasMet(own));
}

// A hired recruit is looked for first; the candidate is returned when the entity has no recruit
// slot but is the one being considered. The result belongs to the player's covenant, so callers
// must not delete it.
RecruitClient* GameClient::getRecruitFor(const EntityClient* entity) const
{
    auto* covenant = gClient ? dynamic_cast<PlayerCovenantClient*>(gClient->getPlayerCovenant()) : nullptr;
    if (!covenant || !entity)
        return nullptr;
    if (RecruitClient* recruit = covenant->getRecruit(covenant->findRecruitSlot(entity)))
        return recruit;
    return covenant->isRecruitCandidate(entity) ? covenant->recruitCandidate.get() : nullptr;
}

RecruitClient* GameClient::getTargetRecruit() const
{
    return gClient ? getRecruitFor(gClient->getPlayerTarget(true)) : nullptr;
}

// Points into the recruit itself, so it is valid no longer than that recruit.
Stats* GameClient::getRecruitStats(int entityIndex)
{
    RecruitClient* recruit = getRecruitFor(getEntity(entityIndex));
    return recruit ? &recruit->stats : nullptr;
}

String GameClient::getNpcName(int index) const
{
    return worldQueries.getLevelNpcName(index);
}

int GameClient::getPlayerEntityIndex()
{
    return gClient ? gClient->getPlayerEntityIndex() : -1;
}

// The -1 given without a client is the same value the relation, ranking and meeting checks read as
// no player covenant.
int GameClient::getPlayerCovenantIndex()
{
    return gClient ? gClient->getPlayerCovenantIndex() : -1;
}

// This and the functions after it let code reach the client game without holding it. The pointers
// they return lead into the current object and must not be kept past its destruction.
GameBase* getClientGameBase()
{
    return gGameClient;
}

InterfaceSounds* findInterfaceSounds()
{
    return gGameClient ? &gGameClient->interfaceSounds : nullptr;
}

const WorldQueries* findWorldQueries()
{
    return gGameClient ? &gGameClient->worldQueries : nullptr;
}

const QuestQueries* findQuestQueries()
{
    return gGameClient ? &gGameClient->questQueries : nullptr;
}

const VendorModes* findVendorModes()
{
    return gGameClient ? &gGameClient->vendorModes : nullptr;
}

const ClientOrders* findClientOrders()
{
    return gGameClient ? &gGameClient->orders : nullptr;
}

ClientMusic* findClientMusic()
{
    return gGameClient ? &gGameClient->music : nullptr;
}

MessageDisplay* findMessageDisplay()
{
    return gGameClient ? &gGameClient->messageDisplay : nullptr;
}

// Null can mean two things here: no client game, or a game without a current user.
UserProfile* findCurrentUser()
{
    return gGameClient ? gGameClient->getCurrentUser() : nullptr;
}

RecruitClient* findTargetRecruit()
{
    return gGameClient ? gGameClient->getTargetRecruit() : nullptr;
}

const CovenantRankings* findCovenantRankings()
{
    return gGameClient ? &gGameClient->rankings : nullptr;
}

const CovenantQueries* findCovenantQueries()
{
    return gGameClient ? &gGameClient->covenantQueries : nullptr;
}

// Creation is off, so a lookup from outside cannot add a mirror.
CovenantClient* findCovenantMirror(int index)
{
    return gGameClient ? gGameClient->getCovenant(index, false) : nullptr;
}

int getClientCovenantCount()
{
    return gGameClient ? gGameClient->covenantCount : 0;
}

CovenantClient* findLastCovenant()
{
    return gGameClient ? gGameClient->getLastCovenant() : nullptr;
}

// -1 covers both no client game and no covenant selected.
int getClientSelectedCovenant()
{
    return gGameClient ? gGameClient->getSelectedCovenant() : -1;
}

String getClientCovenantShortDisplayName(int index)
{
    return gGameClient ? gGameClient->getCovenantShortDisplayName(index) : String();
}

// Returned by value, so the text stays usable after the client game changes or goes away.
String getClientDiplomacyResponse()
{
    return gGameClient ? gGameClient->diplomacyResponse : String();
}

const NewCharacterScreen* findNewCharacterScreen()
{
    return gGameClient ? &gGameClient->newCharacterScreen : nullptr;
}

const NewWorldScreen* findNewWorldScreen()
{
    return gGameClient ? &gGameClient->newWorldScreen : nullptr;
}

// ---- What the player covenant asks of the client game ----

int PlayerCovenantHost::getCovenantCount()
{
    // The player's covenant asks through these functions instead of using GameClient itself.
    // Without a client game they give 0, null, false, a default time or -1, so the covenant can
    // also be used outside a running game.
    return gGameClient ? gGameClient->covenantCount : 0;
}

CovenantClient* PlayerCovenantHost::getCovenantMirror(int index)
{
    return gGameClient ? gGameClient->getCovenant(index, false) : nullptr;
}

bool PlayerCovenantHost::hasGameStarted()
{
    return gGameClient && gGameClient->gameStarted;
}

Time PlayerCovenantHost::getGameTime()
{
    return gGameClient ? gGameClient->getGameTime() : Time();
}

int PlayerCovenantHost::getSelectedCovenant()
{
    return gGameClient ? gGameClient->getSelectedCovenant() : -1;
}

int PlayerCovenantHost::getPlayerEntityIndex()
{
    return gGameClient ? gGameClient->getPlayerEntityIndex() : -1;
}

EntityClient* PlayerCovenantHost::getEntity(int index)
{
    return gGameClient ? gGameClient->getEntity(index) : nullptr;
}

void PlayerCovenantHost::showHint(const String& name)
{
    // Without a client game the hint is simply dropped.
    if (gGameClient)
        gGameClient->showHint(name);
}

// ---- The new-game screens ----

void GameClient::startNewWorld()
{
    // The line is built from the screen's choices before any state changes.
    const String line = newWorldScreen.buildNewWorldLine();
    // The new world's first snapshot sets the game up again.
    gameStarted = false;
    // The busy state is set before the line is queued, so it is already in place when the server's
    // answer arrives.
    if (ClientHooks* clientHooks = hooks())
        clientHooks->setBusy(true);
    if (gClient && !line.empty())
        gClient->addServerCommand(line);
}

// The command's arguments are ignored, because the choices are held by the new-world screen.
void game_client_commands::startNewWorld(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->startNewWorld();
}
