#pragma once
// GameClient: the client half of the game world, the one GameBase object of
// the client side. It mirrors what the server reports of the shared world:
// the clock and calendar, the win and loss state, every replicated entity
// (slots 0..3999, by the server's entity number), every covenant and quest,
// the world's win-bonus goals, the per-level data and the world modifiers.
// Slots 4000..4099 of the entity table hold client-only entities.
//
// A snapshot reaches it in two steps, so a snapshot the connection refuses
// changes nothing here: the connection's reads keep the game state and each
// entity record aside (keepGameState, keepEntityRecord), and once the whole
// message is accepted applySnapshot takes them in, in the stream's order:
// the game state, the removals, the entity updates.
//
// Owned parts, each with its own header: the entity table
// (ClientEntityTable), the interface sounds and the refused-action message
// (InterfaceSounds), the message filters (MessageFilters) and the message
// display (MessageDisplay), what the server reported (ServerReports), the
// screen shake (ScreenShake), the throw and fill modes (ThrowAndFill), the
// requests sent to the server (ClientRequests), the line of sight
// (LineOfSight), the questions about levels, covenants and quests
// (WorldQueries, CovenantQueries, QuestQueries) and the new-character and
// new-world screens (NewCharacterScreen, NewWorldScreen), and the game's
// frame (GameClientFrame) with the weather (WeatherClient), the ambient
// light (AmbientLight), the music and voices (ClientMusic), the covenant
// rankings (CovenantRankings), the level ambience (LevelSoundBanks) and the
// vendor modes (VendorModes), the offer under construction
// (TradeOfferBuilder) with the trade screen's lists (TradeLists), and the
// screens' orders to the server (ClientOrders). Unlocks come with their
// issue.
#include <memory>

#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "client/game/AmbientLight.h"
#include "client/game/ClientOrders.h"
#include "client/game/CharacterFiles.h"
#include "client/game/ClientEntityTable.h"
#include "client/game/ClientMusic.h"
#include "client/game/ClientRequests.h"
#include "client/game/CovenantQueries.h"
#include "client/game/CovenantRankings.h"
#include "client/game/GameClientFrame.h"
#include "client/game/HallOfHeroes.h"
#include "client/game/InterfaceSounds.h"
#include "client/game/LevelSoundBanks.h"
#include "client/game/LineOfSight.h"
#include "client/game/MessageDisplay.h"
#include "client/game/MessageFilters.h"
#include "client/game/NewCharacterScreen.h"
#include "client/game/NewWorldScreen.h"
#include "client/game/QuestQueries.h"
#include "client/game/ScreenShake.h"
#include "client/game/ServerReports.h"
#include "client/game/ThrowAndFill.h"
#include "client/game/TradeLists.h"
#include "client/game/TradeOfferBuilder.h"
#include "client/game/VendorModes.h"
#include "client/game/WeatherClient.h"
#include "client/game/WorldQueries.h"
#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/UserVarSystem.h"
#include "core/Vector2.h"
#include "shared/game/GameBase.h"

class ClientHooks;
class UnlockClient;
class UserProfile;
class CovenantClient;
class PlayerClient;
class CovenantDefinition;
class DatabaseEntry;
class ItemBase;
class PackedDataObject;
class QuestClient;
class RecruitClient;
struct CovenantClientRecord;

// A snapshot's game part, read whole before anything is stored.
struct GameStateRecord {
    GameStateRecord();
    ~GameStateRecord();
    GameStateRecord(GameStateRecord&&) noexcept;
    GameStateRecord& operator=(GameStateRecord&&) noexcept;

    Time gameTime;
    int covenantDifficulty = 1;
    bool won = false;
    bool lost = false;
    bool areLosing = false;
    float losingTimeLeft = 0.0f;
    int winBonusKeepAliveId = -1;
    int winBonusDestroyId = -1;
    int winBonusAllianceIds[2] = {-1, -1};
    bool winBonusAllianceAchieved = false;
    int winBonusWarIds[2] = {-1, -1};
    bool winBonusWarAchieved = false;
    int wonKind = 0;
    int losingKind = 0;
    // One per covenant index; null where the record was absent.
    Array<std::unique_ptr<CovenantClientRecord>> covenants;
    float hourOfDay = 0.0f;
    int dayOfYear = 0;
    Array<int> levelNpcTypes;
    Array<String> levelNpcNames;
    // Every quest mirror goes first (the list shrank).
    bool rebuildQuests = false;
    // One per quest index: the quest as read (null = absent); new = no
    // mirror was there before.
    Array<std::unique_ptr<QuestClient>> quests;
    Array<bool> newQuests;
    float worldScales[3] = {1.0f, 1.0f, 1.0f};
    float weatherIntensity = 0.0f;
    Vector2 weatherWind;
    Array<int> worldModifierIds;
    Array<int> worldModifierValues;
    Array<int> levelOwners;
    bool alliedVictory = false;
    bool confirmWin = false;
    float worldLighting = 1.0f;
    float entityLighting = 1.0f;
    float economicPoints = 0.0f;
    float fearPoints = 0.0f;
    float legendPoints = 0.0f;
    String persistentWorldName;
};

class GameClient final : public GameBase, public EntityClientHost {
  public:
    static constexpr int entityTableSize = EntityClient::tableSize;
    static constexpr int firstLocalEntity = EntityClient::firstLocalIndex;
    // Network object type of the game state, the quests and the covenants.
    static constexpr int gameStateType = 3;
    static constexpr int questType = 2;
    static constexpr int covenantType = 14;
    // Bounds of the game state's lists.
    static constexpr int maxLevels = 4096;
    static constexpr int maxQuests = 4096;
    static constexpr int maxWorldModifiers = 4096;

    // Becomes gGameClient and the entity mirrors' host.
    GameClient();
    ~GameClient() override;

    // ---- GameBase ----
    // Null for a type outside 0..16 or one without a baseline.
    PackedDataObject* getBaseline(int networkObjectType) override;
    String getCovenantName(int covenantIndex) override;
    // The quest-reward ratio of a covenant against the strongest one the
    // player knows (CovenantRankings::getCovenantPowerRatio).
    float getCovenantCatchUpRatio(int covenantIndex) override;
    // The "GameSystem" entry: the interface sounds, the theme music's name
    // and fade time, and the files to keep loaded ("precache").
    // Again, it replaces what the last call loaded.
    void loadSettings() override;
    // False while the object was made before the game data.
    bool hasLoadedSettings() const { return settingsLoaded; }

    // ---- Lifecycle ----
    // The program's end: the current profile saved (none is ever current),
    // then the game destroyed, gGameClient with it.
    static void shutdown(std::unique_ptr<GameClient>& game);
    void clearGameState();
    void onLeaveGame();
    void onConnect();

    // ---- Entity table (ClientEntityTable) ----
    EntityClient* getEntity(int index) override { return entityTable.getEntity(index); }
    void setEntity(EntityClient* entity, int index) { entityTable.setEntity(entity, index); }
    EntityClient* allocateLocalEntity() { return entityTable.allocateLocalEntity(); }
    void freeLocalEntity(int index) { entityTable.freeLocalEntity(index); }
    EntityClient* findAttachedEntity(const EntityClient* parent, int tagIndex) const
    {
        return entityTable.findAttachedEntity(parent, tagIndex);
    }

    // ---- Covenants and quests ----
    // With create, an index beyond the mirrors makes exactly one new mirror
    // (the next index), so mirrors are made one by one in index order; none
    // beyond the 32 covenant indices a covenant keeps relations with.
    CovenantClient* getCovenant(int index, bool create);
    CovenantBase* getCovenant(int index) override;
    CovenantClient* getLastCovenant();
    QuestClient* getQuest(int index) override;
    int getQuestCount() const { return static_cast<int>(quests.size()); }

    // ---- The new-game screens (NewCharacterScreen, NewWorldScreen) ----
    // The operations other parts and the shell call; the screens' commands,
    // conditions and list sources reach the parts themselves.
    DatabaseEntry* pickRandomClass(bool checkUnlocks, bool officialOnly) const
    {
        return newCharacterScreen.pickRandomClass(checkUnlocks, officialOnly);
    }
    bool setNewCharacterClass(const String& classBase, const String& gender) const
    {
        return newCharacterScreen.setNewCharacterClass(classBase, gender);
    }
    bool skillTreesRequireItem(const Array<DatabaseEntry*>& trees, const String& code) const
    {
        return newCharacterScreen.skillTreesRequireItem(trees, code);
    }
    void listClassNames(std::vector<Info>& list, bool official, bool unofficial, bool includeSpecial,
                        bool checkUnlocks) const
    {
        newCharacterScreen.listClassNames(list, official, unofficial, includeSpecial, checkUnlocks);
    }
    // "PlayerClass" names a class and each tree it chooses names a skill
    // tree; otherwise "LastError" gets the key that says which.
    bool verifyClass() const { return newCharacterScreen.verifyClass(); }
    void listAdventureNames(std::vector<Info>& list, bool official, bool unofficial, bool checkUnlocks) const
    {
        newWorldScreen.listAdventureNames(list, official, unofficial, checkUnlocks);
    }
    // Asks the server for a new world from the new-world menu's choices:
    // the next game snapshot runs the start-of-game set-up again, and the
    // interface shows the loading screen until then.
    void startNewWorld();
    // The best "Level" among the saved characters' all-time records; 0
    // without records.
    static int findBestSavedPlayerLevel();

    // ---- Queries ----
    const Time& getGameTime() const { return gameTime; }
    float getSnapshotInterval() override { return snapshotInterval; }
    bool hasWon() const { return gameStarted && won && !gameEndHold; }
    bool hasLost() const { return gameStarted && lost && !gameEndHold; }
    bool isLossShown() const { return hasLost() && lostShown; }
    void markSightGridsDirty(EntityClient& entity) override;
    // The local player's entity and covenant, as the client object knows
    // them; -1 without.
    int getPlayerEntityIndex() override;
    int getPlayerCovenantIndex() override;
    // A quest of the list whose index is listed is valid, complete and not
    // "StayHidden".
    bool hasCompleteQuestAmong(const Array<int>& questIndices) override
    {
        return questQueries.hasCompleteQuestAmong(questIndices);
    }
    // The covenant mirror has met the player's covenant; a player without a
    // covenant yet counts as met by all.
    bool hasMetPlayer(const CovenantBase* covenant);
    // A copy of the resident NPC's name of that level; "" outside the list.
    String getNpcName(int index) const;
    // The player covenant's recruit whose entity that is, else its recruit
    // candidate when that is the entity; null otherwise.
    RecruitClient* getRecruitFor(const EntityClient* entity) const;
    // getRecruitFor the local player's current target.
    RecruitClient* getTargetRecruit() const;
    // A recruit's entity answers with the recruit's statistics.
    Stats* getRecruitStats(int entityIndex) override;

    // ---- Line of sight (LineOfSight) ----
    bool isLineOfSightOn() const { return LineOfSight::isLineOfSightOn(); }
    // Once per frame, from the local player's update.
    void updateLineOfSight();
    void buildSightGrids(const Position& centre, Array<bool>& shadowGrid, Array<bool>& deepGrid)
    {
        lineOfSight.buildSightGrids(centre, shadowGrid, deepGrid);
    }
    bool isPositionRevealed(const Position& position) const { return lineOfSight.isPositionRevealed(position); }
    float getVisibility(const Position& position, bool deep) const;
    // The entity mirrors' fog questions.
    float getFogFactor(const Position& position) override { return getVisibility(position, false); }
    bool isRevealed(const Position& position) override { return isPositionRevealed(position); }
    // The world map learns where the gate stands.
    void onGateDestination(EntityClient& gate, const Position& destination) override;

    // ---- Levels and places (WorldQueries) ----
    int countLevelOwners(int level, bool knownOnly) const { return worldQueries.countLevelOwners(level, knownOnly); }
    bool ownsLevel(int covenant, int level) const { return worldQueries.ownsLevel(covenant, level); }
    void colorByLevelOwners(int level, String& text) const { worldQueries.colorByLevelOwners(level, text); }
    int getJumpGatePrice(int level) const { return worldQueries.getJumpGatePrice(level); }
    bool isJumpGateDestination(int level) const { return worldQueries.isJumpGateDestination(level); }
    void appendJumpGateHint(int level, String& text) const { worldQueries.appendJumpGateHint(level, text); }
    ResourceHandle getMapShaderAt(int level, int column, int row)
    {
        return worldQueries.getMapShaderAt(level, column, row);
    }
    String getPlanetStatusText(int line) const { return worldQueries.getPlanetStatusText(line); }
    void appendEntityNameAndTitle(const EntityClient* entity, String& text, bool withName, bool withTitle) const
    {
        worldQueries.appendEntityNameAndTitle(entity, text, withName, withTitle);
    }
    // A monster's name with its rank colour, level and rank words
    // (GameClientEntityText.cpp).
    void appendMonsterTitle(int rarity, const String& name, bool hideRarity, String& text, bool includeName,
                            bool showRarity, int level) const;
    // " (n%)": how far a starbase's building has come, by its model.
    void appendBuildProgress(const EntityClient& entity, String& text) const;

    // ---- Covenants (CovenantQueries) ----
    int getTreaty(int a, int b) const { return covenantQueries.getTreaty(a, b); }
    int getTradeRoute(int a, int b) const { return covenantQueries.getTradeRoute(a, b); }
    float getAverageRelation(int a, int b) const { return covenantQueries.getAverageRelation(a, b); }
    int countCovenantsMetByPlayer() const { return covenantQueries.countCovenantsMetByPlayer(); }
    int countAllies(int covenant) const { return covenantQueries.countAllies(covenant); }
    int countOtherCovenants(int covenant, bool metOnly) const
    {
        return covenantQueries.countOtherCovenants(covenant, metOnly);
    }
    int countDestroyedCovenants(int covenant) const { return covenantQueries.countDestroyedCovenants(covenant); }
    bool isCovenantDefinitionInPlay(const CovenantDefinition* definition) const
    {
        return covenantQueries.isCovenantDefinitionInPlay(definition);
    }
    CovenantClient* getTopRankedCovenant() const { return covenantQueries.getTopRankedCovenant(); }
    CovenantClient* getNearestCovenant(const Position& position) const
    {
        return covenantQueries.getNearestCovenant(position);
    }
    String getCovenantTitleText(int index) const { return covenantQueries.getCovenantTitleText(index); }
    // ---- Covenant names for the interface (CovenantDisplayNames.cpp) ----
    // The covenant's palette colour code, its short name and "^c145"; ""
    // for an index without a mirror.
    String getCovenantShortDisplayName(int index);
    float getRelationCause(int index) const { return covenantQueries.getRelationCause(index); }

    // ---- Quests (QuestQueries) ----
    // An open NeededItem quest wants the item (its kind at or above the
    // quest's level); the item slot marks it and says who needs it.
    bool isItemNeededByQuest(const ItemBase* item) const;
    // Such a quest brings the item to the entity, who then pays its value.
    bool isQuestItemFor(const ItemBase* item, const EntityClient* entity) const;
    // One line per quest wanting the item, from the key filled with the
    // planet and its level; a quest in levelIndex is marked.
    void appendQuestNeedText(const ItemBase* item, const String& key, int levelIndex, String& text) const;
    bool hasQuestInLevel(int level) const { return questQueries.hasQuestInLevel(level); }
    bool hasQuestForEntity(const EntityClient* entity) const { return questQueries.hasQuestForEntity(entity); }
    bool isQuestTarget(const EntityClient* entity, const EntityClient* target) const
    {
        return questQueries.isQuestTarget(entity, target);
    }
    bool preventsWin(int kind) const { return questQueries.preventsWin(kind); }
    int countLeadershipQuests(bool notHeld, bool notComplete, bool notWinBlocking) const
    {
        return questQueries.countLeadershipQuests(notHeld, notComplete, notWinBlocking);
    }
    int countFollowingQuests() const { return questQueries.countFollowingQuests(); }
    int countAncientThings() const { return questQueries.countAncientThings(); }
    int findQuestForCovenant(const Array<int>& covenantQuests) const
    {
        return questQueries.findQuestForCovenant(covenantQuests);
    }
    int findQuestForNpc(const EntityClient* entity) const { return questQueries.findQuestForNpc(entity); }
    String getQuestsInLevelText(int level, const String& prefix) const
    {
        return questQueries.getQuestsInLevelText(level, prefix);
    }
    String getQuestDescriptionText(int questIndex) const { return questQueries.getQuestDescriptionText(questIndex); }
    bool isTownThreatened(bool townAttack, bool siege, bool raiders, bool skipQuiet) const
    {
        return questQueries.isTownThreatened(townAttack, siege, raiders, skipQuiet);
    }
    QuestClient* getMostUrgentLeadershipQuest() const { return questQueries.getMostUrgentLeadershipQuest(); }
    void appendQuestLinesForEntity(const EntityClient* entity, const String& key, int playerLevel,
                                   String& text) const
    {
        questQueries.appendQuestLinesForEntity(entity, key, playerLevel, text);
    }

    // ---- The game's frame and its parts ----
    // One game step (GameClientFrame); the autosave check, also while
    // paused; the music choice, once per frame.
    void update(float step, float frameTime) { frame.update(step, frameTime); }
    void updateAutosave(float dt) { frame.updateAutosave(dt); }
    void updateMusic() { music.updateMusic(); }
    void startWinSequence() { frame.startWinSequence(); }
    void startLossSequence() { frame.startLossSequence(); }
    void checkUnlocks(bool all) { frame.checkUnlocks(all); }
    // The server's music choice, from the player's state.
    void setMusic(int entryId, float volume) { music.setMusic(entryId, volume); }
    // The voiced line of a text, spoken by the player's target (or last
    // target, or the player); nothing without any.
    void playDialogVoice(const String& text);
    void stopNpcChatSound() { music.stopNpcChatSound(); }
    // The weather's scaled wind and intensity where the player is.
    Vector2 getWind() const { return weather.getWind(); }
    float getWeatherIntensity() const { return weather.getIntensity(); }
    // Covenant rankings (CovenantRankings).
    void updateInfluenceOrder() { rankings.updateInfluenceOrder(); }
    void updatePowerOrder() { rankings.updatePowerOrder(); }
    int getKnownCovenantIndex(int n) const { return rankings.getKnownCovenantIndex(n); }
    int getPowerRank(int covenant) const { return rankings.getPowerRank(covenant); }
    int getInfluenceRank(int covenant) const { return rankings.getInfluenceRank(covenant); }
    int getInfluenceLeader() const { return rankings.getInfluenceLeader(); }
    // The level ambience (LevelSoundBanks), behind the world's level
    // callbacks.
    void loadLevelSoundBank(int levelIndex) { levelSoundBanks.loadLevelSoundBank(levelIndex); }
    void releaseLevelSoundBank(int levelIndex) { levelSoundBanks.releaseLevelSoundBank(levelIndex); }
    // Vendor modes (VendorModes): switching one on drops the held widget.
    void setVendorMode(VendorModes::Mode mode, bool on);
    void setRepairItemMode(bool on) { setVendorMode(VendorModes::RepairItem, on); }
    void setPayCrewMode(bool on) { setVendorMode(VendorModes::PayCrew, on); }
    // Developer checks: every effect file, every texture loaded once.
    void test_checkFiles();
    void test_checkTextures();
    // "autoSaveTime" in seconds; "ui_canShakeScreen".
    float getAutoSaveTime() const;
    bool canShakeScreenNow() const;

    // ---- Unlocks and the current user profile (GameClientUnlocks.cpp) ----
    // One UnlockClient per Unlock entry, in database order, each checked by
    // the frame's rotation; read when the command table is registered.
    void loadUnlocks();
    // The description of the unlock of that name (ignoring case); nothing
    // when none has it.
    void getUnlockDescription(const String& name, bool noTitle, String& text) const;
    // Null while no profile is current; play never makes one current.
    UserProfile* getCurrentUser() const { return currentUser.get(); }
    bool hasCurrentUser() const { return currentUser != nullptr; }
    void setCurrentUser(std::unique_ptr<UserProfile> profile);
    void deleteCurrentUser();
    // The profile half of deleting the user "UserName" names: its file, and
    // the current profile when it is that user.
    void deleteUser();
    Array<std::unique_ptr<UnlockClient>> unlocks;
    std::unique_ptr<UserProfile> currentUser;

    // Set by startFill while the interface waits for the object to fill.
    bool isItemTargeting() override { return throwAndFill.fillPending; }

    bool getColorCodeEquipment() const;
    // True for null and for any entity but the local player's; for the
    // local player, "ui_drawPlayerHelmet".
    bool drawHelmetFor(const EntityClient* entity);
    void getWinBonusAlliance(DatabaseEntry*& first, DatabaseEntry*& second) const;
    void getWinBonusWar(DatabaseEntry*& first, DatabaseEntry*& second) const;
    // The local player's hint of that name; nothing without a client.
    void showHint(const String& name) override;
    // -1 or the index of a covenant mirror; anything else is ignored.
    void setSelectedCovenant(int index);
    int getSelectedCovenant() const { return selectedCovenant; }
    const String& getThemeMusicName() const { return music.themeMusicName; }
    float getMusicFadeTime() const { return music.musicFadeTime; }
    // The files the precache entity keeps loaded (fonts and "precache").
    const Array<ResourceHandle>& getPrecachedResources() const;

    // The user variables the client command table binds: the four game
    // settings and the message filters.
    void bindUserVars();

    // ---- Interface sounds (InterfaceSounds) ----
    void playInterfaceSound(int kind, int entityNumber, int soundId)
    {
        interfaceSounds.playInterfaceSound(kind, entityNumber, soundId);
    }
    void playInterfaceSound(int kind, EntityClient& at) override
    {
        interfaceSounds.playInterfaceSound(kind, at.getEntityNumber(), -1);
    }
    void showInvalidActionMessage(const String& text, bool silent)
    {
        interfaceSounds.showInvalidActionMessage(text, silent);
    }
    bool isThrusterSound(const ResourceHandle& handle) const { return interfaceSounds.isThrusterSound(handle); }

    // ---- Messages (MessageDisplay) ----
    void showMessage(int type, const String& text, bool noSound, bool log, int category, int covenant1,
                     int covenant2)
    {
        messageDisplay.showMessage(type, text, noSound, log, category, covenant1, covenant2);
    }

    // ---- Server reports, the screen shake ----
    ServerReports& serverReports() { return reports; }
    const ServerReports& serverReports() const { return reports; }

    // ---- The throw and fill modes (ThrowAndFill) ----
    void startThrow(int group, int slot) { throwAndFill.startThrow(group, slot); }
    void startFill(int group, int slot) { throwAndFill.startFill(group, slot); }
    void sendThrowObject(const Position& at) { throwAndFill.sendThrowObject(at); }
    void sendFillObject(int x, int y) { throwAndFill.sendFillObject(x, y); }

    // ---- Requests to the server (ClientRequests) ----
    void sendTradeOffer(int tradeType) { requests.sendTradeOffer(tradeType); }
    void sendDeclineQuest(int slot) { requests.sendDeclineQuest(slot); }

    // ---- Baselines (GameClientBaselines.cpp) ----
    // The join answer's records of the network object types 0 to 16, each
    // kept as that type's baseline (type 15 empty). False, with the stream
    // marked failed, when a record is not readable.
    bool readBaselines(PackedData& data);

    // ---- Snapshot intake (GameClientIntake.cpp) ----
    // The game part of a snapshot or baseline, read and stored at once.
    bool readGameState(PackedData& data);
    // The same in two steps: false, with the stream marked failed, for a
    // record that breaks a bound.
    bool readGameStateRecord(PackedData& data, GameStateRecord& out);
    void applyGameState(GameStateRecord& record);
    // The connection's reads of one snapshot: kept aside until applySnapshot
    // (or dropped by discardSnapshot).
    bool keepGameState(PackedData& data);
    bool keepEntityRecord(PackedData& data, int number, int type);
    void discardSnapshot();
    // Takes in what the accepted snapshot's reads kept: the game state,
    // the removals, the entity updates, then the first-snapshot set-up.
    void applySnapshot(const Array<int>& removedEntities);
    // Deletes the mirrors of the listed entity numbers; numbers outside the
    // table are dropped. The connection forgets their stored states itself.
    void readEntityRemovals(const Array<int>& numbers);
    // One entity's record (common state, then kind state) into the mirror
    // of that number, made when the slot is empty; false when the record
    // is refused. A number outside the table is dropped.
    bool readEntityUpdate(PackedData& data, int number, int type);

    // ---- What the interface's conditions read (GameClientConditionReads.cpp) ----
    // The entries the selected covenant's incoming offer asks of the player;
    // empty without such an offer.
    void getTradeDesires(Array<TradeItem>& out) const;
    const String& getAdventureSaveName() const { return adventureSaveName; }
    void setAdventureSaveName(const String& name) { adventureSaveName = name; }
    // The parsed character's flags (the character screens' copy, kept by
    // CharacterFiles), which conditions read instead of the player's own
    // while showParsedPlayerFlags is set; false outside them.
    bool hasParsedPlayerFlag(int flag) const;
    String adventureSaveName;
    bool showParsedPlayerFlags = false;
    // ---- Saved characters and the hall of heroes (CharacterFiles, HallOfHeroes) ----
    bool getParsedCharacterFlag(int index) const { return characterFiles.getParsedCharacterFlag(index); }
    void setParsedCharacter(const PlayerClient* player) { characterFiles.setParsedCharacter(player); }
    static String getCurrentUserName() { return CharacterFiles::getCurrentUserName(); }
    static void setUserNameVar() { CharacterFiles::setUserNameVar(); }
    static String getPlayerName() { return CharacterFiles::getPlayerName(); }
    static String getLocalPlayerName() { return CharacterFiles::getLocalPlayerName(); }
    String buildHallOfHeroesText(int maxEntries) { return hallOfHeroes.buildText(maxEntries); }
    CharacterFiles characterFiles;
    HallOfHeroes hallOfHeroes;

    // ---- Fields ----
    ClientEntityTable entityTable;
    int covenantCount = 0;
    Array<CovenantClient*> covenants; // owned
    Time gameTime;
    float snapshotInterval = 1.0f;
    bool gameStarted = false;
    bool snapshotSeen = false;
    bool wonShown = false;
    bool lostShown = false;
    bool alliedVictory = false;
    bool confirmWin = false;
    int wonKind = 0;
    int losingKind = 0;
    float hourOfDay = 0.0f;
    int selectedCovenant = -1;
    Array<QuestClient*> quests; // owned
    Array<int> levelNpcTypes;
    Array<String> levelNpcNames;
    bool won = false;
    bool lost = false;
    bool areLosing = false;
    float losingTimeLeft = 0.0f;
    bool gameEndHold = false;
    Array<PackedDataObject*> baselines; // owned, 17
    Array<int> worldModifierIds;
    Array<int> worldModifierValues;
    float worldLighting = 1.0f;
    float entityLighting = 1.0f;
    Array<int> levelOwners;
    float economicPoints = 0.0f;
    float fearPoints = 0.0f;
    float legendPoints = 0.0f;
    // Win-bonus covenant definitions: keep alive, destroy, the alliance
    // pair, the war pair.
    DatabaseEntry* winBonusKeepAlive = nullptr;
    DatabaseEntry* winBonusDestroy = nullptr;
    DatabaseEntry* winBonusAlliance[2] = {nullptr, nullptr};
    bool winBonusAllianceAchieved = false;
    DatabaseEntry* winBonusWar[2] = {nullptr, nullptr};
    bool winBonusWarAchieved = false;
    bool fakeGame = false;
    String persistentWorldName;
    InterfaceSounds interfaceSounds;
    MessageFilters messageFilters;
    MessageDisplay messageDisplay{*this};
    ServerReports reports;
    ScreenShake shake;
    ThrowAndFill throwAndFill;
    ClientRequests requests{*this};
    // The trade offer the player is putting together.
    Array<TradeItem> tradeOffer;
    NewCharacterScreen newCharacterScreen;
    NewWorldScreen newWorldScreen;
    UserVarRef autoSaveTime;
    UserVarRef drawPlayerHelmet;
    UserVarRef colorCodeEquipment;
    UserVarRef canShakeScreen;
    LineOfSight lineOfSight{entityTable};
    WorldQueries worldQueries{*this};
    CovenantQueries covenantQueries{*this};
    QuestQueries questQueries{*this};
    // The game's frame and its parts.
    WeatherClient weather;
    AmbientLight ambientLight;
    ClientMusic music;
    CovenantRankings rankings{*this};
    LevelSoundBanks levelSoundBanks;
    VendorModes vendorModes;
    GameClientFrame frame{*this};
    UserVarRef muteVoice;

    // ---- Trade offers, the trade lists and the screens' orders
    // (TradeOfferBuilder, TradeLists, ClientOrders) ----
    void addToOffer(int side, int kind, int value) { tradeBuilder.addToOffer(side, kind, value); }
    bool isInOffer(int side, int kind, int value) const { return tradeBuilder.isInOffer(side, kind, value); }
    int getOfferableMoney(int side) const { return tradeBuilder.getOfferableMoney(side); }
    int getOfferableInfluence(int side) const { return tradeBuilder.getOfferableInfluence(side); }
    int getOfferableCrystals(int side) const { return tradeBuilder.getOfferableCrystals(side); }
    // A trade with another player starts from an empty offer.
    void clearTradeOffer() { tradeOffer.clear(); }
    void setDiplomacyResponse(int response, int covenantIndex)
    {
        tradeBuilder.setDiplomacyResponse(response, covenantIndex);
    }
    // Each game snapshot's two victory flags; a change shows its menu once.
    void setAlliedVictory(bool flag) { orders.setAlliedVictory(flag); }
    void setConfirmWin(bool flag) { orders.setConfirmWin(flag); }
    String getQuestTitleText(int index, bool flag) const { return orders.getQuestTitleText(index, flag); }
    String getSavedMonsterText(int entryId, int packed, bool withAtLevel) const
    {
        return orders.getSavedMonsterText(entryId, packed, withAtLevel);
    }
    // Receives the server's offer lines; its contents between lines mean
    // nothing.
    TradeOffer tradeOfferCopy;
    // The selected covenant's last answer on the relations screen.
    String diplomacyResponse;
    TradeOfferBuilder tradeBuilder{*this};
    TradeLists tradeLists{*this};
    ClientOrders orders{*this};

  private:
    // An entity record kept for applySnapshot: re-readable as it was read.
    struct KeptEntity {
        int number = -1;
        int type = 0;
        PackedData state;
    };

    void deleteQuests();
    // The client's hooks; null without a client.
    ClientHooks* hooks() const;
    // Level 0 revealed on a reset world map, when its area maps itself.
    void revealAutoMapLevel();
    // Requests name into the precache entity when its kind has a loader.
    void precache(const String& name);
    void applyCovenants(GameStateRecord& record);
    void applyQuests(GameStateRecord& record);
    bool readQuestList(PackedData& data, GameStateRecord& out);
    void runFirstSnapshotSetUp();
    // "rain.eff" and "snow.eff" on the local player (GameServices.cpp).
    void attachWeatherEmitters();
    bool readBaselineRecord(PackedData& data, int type);
    void onAlliedVictoryChanged(bool value) { setAlliedVictory(value); }
    void onConfirmWinChanged(bool value) { setConfirmWin(value); }

    // Holds the handles of the fonts and the precached files.
    std::unique_ptr<EntityClient> precacheEntity;
    bool settingsLoaded = false;
    std::unique_ptr<GameStateRecord> keptState;
    // The first keptEntityCount are this snapshot's; the rest keep their
    // buffers for the next.
    Array<KeptEntity> keptEntities;
    size_t keptEntityCount = 0;
};
