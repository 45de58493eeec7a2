#pragma once
// PlayerClient: the client's copy of the local player's character. It is an
// EntityClient (name, position, facing, health) but not one of the client
// game's entity mirrors: the mirror of the same index (the world entity) is
// what the snapshots update, and the player forwards health, status effects
// and animation questions to it while it keeps what only the owning player
// knows: full statistics, inventory, skills, quest slots, hot-bar, gates,
// waypoints, tallies, player flags, trade state and the character log lines.
//
// It is also the client object's ClientPlayer, so the client object keeps
// reaching it through that interface.
//
// The hot-bar, the use hints, the waypoints, the path and the help topics
// are owned parts (PlayerUseSlots, PlayerUseHints, PlayerWaypoints,
// PlayerPath, PlayerHelpTopics) with their own headers; the player keeps
// their operation names and forwards.
//
// One class, several sources: PlayerClient.cpp (construction, overrides,
// the per-frame copy from the own entity), PlayerClientCore.cpp (the core
// operations), PlayerClientFiles.cpp (the character file, the shared stash,
// the log), PlayerClientConnect.cpp and PlayerClientState.cpp (the Connect
// character part, the server's player state and the menus it opens).
//
// The virtual hooks in "Seams" below reach the client game: the server's
// music goes to its music choice (GameClient::setMusic), the all-time
// statistics and the profile's skill bonuses to the current user profile
// (tests override them). The player covenant's parts go through
// ClientPlayerCovenant, which PlayerCovenantClient implements.
// Sounds are loaded and played through the client's sound hooks; drawing
// goes through the client's render hooks (the "SelectedTarget" shader by
// name, so nothing is requested before a renderer exists).
#include "client/ClientPlayer.h"
#include "client/entities/EntityClient.h"
#include "client/player/PlayerHelpTopics.h"
#include "client/player/PlayerMovement.h"
#include "client/player/PlayerPath.h"
#include "client/player/PlayerRecords.h"
#include "client/player/PlayerUseHints.h"
#include "client/player/PlayerUseSlots.h"
#include "client/player/PlayerWaypoints.h"
#include "core/Containers.h"
#include "core/SafePtr.h"
#include "core/Stats.h"
#include "core/String.h"
#include "core/Timer.h"
#include "shared/entities/InteractionMode.h"
#include "shared/entities/PlayerFlag.h"

class CharacterClass;
class Color;
struct GateInfo;
class GateInfoList;
struct Info;
class InventoryClient;
class ItemBase;
class ItemClient;
class PackedData;
class QuestClient;
struct PlayerStateRecord;
class SkillClient;
class SkillListClient;
class SkillTree;

// The player's sounds, in the order of the rules keys that name them.
enum PlayerSound {
    PlayerSoundIdentifying,
    PlayerSoundDoneIdentifying,
    PlayerSoundOpeningChest,
    PlayerSoundSearchingSecretStash,
    PlayerSoundSearchingDeadBody,
    PlayerSoundSearchingObject,
    PlayerSoundCreatingGate,
    PlayerSoundScanning,
    PlayerSoundTradeRequest,
    PlayerSoundPropaganda,
    PlayerSoundEspionage,
    PlayerSoundSabotage,
    PlayerSoundRumor,
    PlayerSoundMiningRock,
    PlayerSoundResearchingAnomaly,
    PlayerSoundEscapePod,
    PlayerSoundPlantingBomb,
    PlayerSoundDefusingBomb,
    PlayerSoundShieldsDown,
    PlayerSoundArmorPlatingDestroyed,
    PlayerSoundComponentInstalled,
    PlayerSoundComponentInstalling,
    PlayerSoundTimeTick,
    PlayerSoundLowHealth,
    PlayerSoundCount,
};

// The client's mouse handler while one of the player's buttons is held: the
// button events go to the local player first; false without one.
bool playerMouseHandler(int button, bool pressed, int x, int y);

class PlayerClient : public EntityClient, public ClientPlayer {
  public:
    static constexpr int questSlotCount = PlayerQuestSlots;
    static constexpr int timerCount = 8;
    static constexpr int funStatCount = 44;
    // Entity indexes the searches run over (the server's mirrors).
    static constexpr int serverEntityCount = 4000;
    // The sound id of the component-installing loop.
    static constexpr int componentSoundId = 24;
    // Seconds between two saves for a change of the no-saving flag.
    static constexpr float noSavingSaveSeconds = 1.0f;

    PlayerClient();
    ~PlayerClient() override;

    // The client object's player; null without one, and null while that
    // player is being destroyed, so nothing its teardown deletes (its items)
    // calls back into it.
    static PlayerClient* getLocal();
    PlayerClient(const PlayerClient&) = delete;
    PlayerClient& operator=(const PlayerClient&) = delete;

    // Back to the start state of a character in the world: place, orders,
    // target, quests, trade and waypoints go; the character stays.
    void reset() override;
    // reset, then the world binding (rememberWorld) and every skill's reuse
    // timer stopped; run when a new world begins.
    void resetWithSkills();

    // ---- EntityBase and EntityClient operations this class replaces ----
    void setPosition(const Position& value) override;
    int getHealth() const override;
    int getMaxHealth() const override;
    void think(float dt) override;
    // Every entity of the table (own index skipped) solid for mask within
    // the half-size box move around the player.
    void collectBlockers(Array<EntityBase*>& list, const Vector2& move, int mask) override;
    bool meetsItemRequirement(int requirement) const override;
    bool canUseEquipSlot(int group, int slot, const ItemBase* item) const override;
    Stats* getStats() const override;
    int getStat(CharacterStat stat) const override;
    // Null for a group or slot out of range (slot -1 included).
    ItemBase* getItem(int group, int slot) const override;
    // False for a group out of range.
    bool hasFreeSlot(int group) const override;
    bool canAnimate() const override;
    // For an entity mirror: whether the player may attack it.
    bool isEnemy(const EntityBase* other) const override;
    float getMoveSpeed() const override;
    void playIdleAnimation(int variant) override;
    // The skill list's sum for the two keys.
    float getSkillStatBonus(int stat, int kind) const override;
    bool isCursed() const override;
    bool isUnluckyMode() const override;
    bool isPovertyMode() const override;
    bool isBareBonesMode() const override;
    bool isNoLifeMode() const override;
    bool isFragileMode() const override;
    bool isClumsyMode() const override;
    bool isPrimaDonnaMode() const override;
    bool isHardcore() const override;
    void draw() override;
    void drawOverlays() override;
    // A class the rules have and the player does not: its title's hint,
    // the class, then the class's definition read again.
    void setCharacterClass(int index) override;
    // Added by this class: whether the player could stand there.
    virtual bool isPositionFree(const Position& position, int mask)
    {
        return PlayerPath::isPositionFree(*this, position, mask);
    }

    // EntityBase::getInventory answers the server's inventory kind; the
    // player's own inventory is this one.
    InventoryClient* getClientInventory() const { return inventory; }
    // The world entity's status effects; the own list without one.
    const LinkedList<StatusEffectClient*>& getStatusEffects() const;

    // ---- Challenge modes ----
    bool hasPlayerFlag(int flag) const;
    bool isSemiHardcore() const;
    bool isLonerMode() const;
    bool isEgoMode() const;
    bool isHonorableDeathMode() const;
    bool isLostMode() const;
    // The lost captain keeps no map of the stars: the world map does not explore.
    bool isMapExplorationPaused() const { return isLostMode(); }
    bool isOnlyHopeMode() const;
    bool isHungerMode() const;
    bool hasTeleportStone() const;
    bool isSavingAllowed() const;

    // ---- ClientPlayer ----
    EntityClient* getEntity() override { return this; }
    // Least form: the position and the previous one, no smoothing toward
    // the old place, the move order dropped; the ship's movement completes
    // it.
    void warpTo(const Position& position) override;
    int getPartyMember(int n) override;
    int getTargetIndex(bool allowHover) override;
    bool isCharacterDead() override { return EntityBase::isDead(); }
    bool isChallengeCharacter() override { return isHardcore() || isSemiHardcore(); }
    String getName() override { return getEntityName(); }
    Stats* getTallies() override { return &funStats; }
    void setClass(int classIndex) override;
    void updateSkills() override;
    bool handleThrusterKey(int input, bool down, bool repeat) override;
    // Once per frame before drawing: syncFromOwnEntity.
    void updateInterface() override;
    // The name the character's files are kept under.
    String getFileName() override { return getSavedName(); }
    String getSavedName() const { return fileName.empty() ? getEntityName() : fileName; }

    // ---- Statistics, skills and items ----
    const SkillTree* getSkillTree(int i) const;
    SkillClient* getSkill(int tree, int index) const;
    bool hasSkill(int tree, int index) const;
    void confirmSkillUse(int tree, int index, bool used);
    void confirmItemSkillUse(int group, int slot, bool used);
    void startItemSkillTimer(int group, int slot, float seconds);
    void startItemInstall(int group, int slot);
    bool hasCraftingItem() const;
    int getInventorySize(int group) const;
    int getGroupWorth(int group) const;
    int getInventoryWorth() const;
    int getEquipmentWorth() const;
    bool hasEnoughPower(int tree, int index) const;
    SkillClient* getSkillMissingStat(CharacterStat stat) const;
    // The first skill of the list earned through the base statistic whose
    // next level still needs more of it; null when none.
    SkillClient* getNextBonusSkill(CharacterStat baseStat) const { return getSkillMissingStat(baseStat); }
    // The extra per-point change the active skills give stat for attribute.
    float getStatChangePerAttribute(CharacterStat stat, CharacterStat attribute) const;
    bool hasLearnedSkillNeedingDeadBody() const override;
    bool canAttackNow() const;
    // The first tree whose first basic attack the equipped weapon fits
    // gives that skill's place; 0 and 0 otherwise.
    void getDefaultAttackSkill(int& tree, int& index) const;
    // The equipment slot a new item would go to; 34 for none.
    int chooseEquipSlot(const ItemBase* item) const;
    bool isBetterThanEquipped(const ItemBase* item, bool byPrice) const;
    bool isContainerOpen(int group, int slot) const;
    // Flips the item set; the caller sends "switchItemSet".
    void switchItemSet();

    // ---- Quest slots ----
    // Each slot's quest announces its news; with "ui_declineFailedQuests" a
    // failed one is declined (once a frame, from think).
    void thinkQuests();
    QuestClient* getQuestInSlot(int slot) const;
    bool hasQuestInSlot(int slot) const;
    int getQuestIndexInSlot(int slot) const;
    int getQuestSlot(int questIndex) const;
    QuestClient* findQuest(int questIndex) const;
    bool hasQuest(int questIndex) const;
    int getNumQuests() const;
    bool hasCompletedQuest() const;
    bool hasUnacknowledgedQuest() const;
    bool hasOwnQuestInLevel(int level, bool onlyFriendly) const;
    bool isEnemyCovenant(int covenant) const;
    bool hasAllyQuestInLevel(int level) const;
    bool hasDeliveryQuestFor(const EntityClient* entity) const;
    bool hasColonizeQuestFor(const EntityClient* entity) const;
    // The timed quest with the least time left; null when none.
    QuestClient* getMostUrgentTimedQuest() const;

    // ---- Party and trade ----
    void setPartyMembers(const Array<int>& list);
    bool isPartyMember(const EntityBase* entity) const;
    bool hasPets() const;
    int countPets() const;
    void rebuildRecruitIndices();
    bool hasTradeRequest() const { return tradeRequestFrom != -1; }
    bool isTrading() const { return tradePartner != -1; }
    bool isTradeWaiting() const { return tradeTimer > 0.0f; }
    void finalizeTrade();
    void unfinalizeTrade();
    void setTradeRequest(int player);

    // ---- Interactions and skill requests ----
    // The interaction the player is in (a cursor kind, 0 none) and the menu
    // that belongs to it; a skill use waiting for its target to come in
    // range. Served by the targeting part.
    void setInteraction(int mode, bool force);
    void interactWith(EntityClient* entity, bool fromHelp);
    void requestSkillUse(int tree, int index, EntityClient* skillTarget);
    // Whether the mouse button is to be held for repeating.
    bool useSkillOn(int tree, int index, EntityClient* entity, bool anyEntity, bool fromHelp);
    bool isStayingStill() const;

    // ---- Targets ----
    EntityClient* getTarget(bool allowHover) const;
    // Makes the entity (null: none) the target; with closeInteraction the
    // open interaction ends. The pending skill goes and the bestiary learns
    // the target's race (PlayerTargeting.cpp).
    void setTarget(EntityClient* entity, bool closeInteraction);
    // The refused-use message naming the class's power.
    void showNotEnoughPower();
    bool isTargetAttackable() const;
    EntityClient* getPickingExclusion() override;
    int getServerTargetIndex() const;
    void setEntityIndex(int index);
    EntityClient* getWorldEntity() const { return worldEntity.get(); }
    EntityClient* findNearestEnemy(bool includeInanimate) const;
    EntityClient* findNearestMissile() const;
    bool isTargetInOwnCovenant(const EntityClient* target) const;
    bool isOnRadar(const EntityClient* entity) const;

    // ---- Gates ----
    const GateInfo* getGateInfo(int i) const;
    int getNumGateInfos() const;
    bool isLevelDiscovered(int level) const;
    // Stores the world's identity and builds the gate lists when empty.
    void rememberWorld();

    // ---- Other ----
    int getActionType() const;
    // Timers 1 to 7; 0 and anything outside do nothing and read 0.
    void startTimer(int i, float seconds);
    float getTimerTimeLeft(int i) const;
    int findKillData(int entryId) const;
    int findDeathData(int entryId) const;
    void addLogLine(const String& text);
    void cycleSelection(int step);
    void onComponentTimerStarted();
    void onComponentTimerEnded();

    // ---- Targeting, interaction menus and skill requests (PlayerTargeting.cpp) ----
    void setRelationsMode(bool on);
    void selectNextEnemy(bool onlyInReach, float maxDistance, bool onlyRevealed);
    void selectPreviousEnemy(bool onlyInReach, float maxDistance, bool onlyRevealed);
    // ClientPlayer's wheel choices: in reach (any distance, revealed or
    // not), or within 500 on revealed ground (any reach).
    void selectNextEnemy(EnemyChoice choice) override;
    void selectPreviousEnemy(EnemyChoice choice) override;
    void selectNextAlly();
    // The first recruit with an entity (with partyOnly, one in the party).
    bool selectFirstRecruit(bool partyOnly);
    // The next or previous recruit slot from the one the action target
    // holds, wrapping round.
    void selectNextRecruit();
    void selectPreviousRecruit();
    void requestTrade();
    void cancelTradeRequest();
    // Every lifestone of the covenant in the client's table, in turn.
    void selectLifestone(int covenantIndex);
    // The target, else the hovered entity; else with useLast the entity of
    // lastTargetIndex. A dead target with health does not count.
    EntityClient* getActionTarget(bool useLast) const;
    EntityClient* findNearestAttackableMonster(bool includeInanimate) const
    {
        return findNearestEnemy(includeInanimate);
    }
    // The player has reached its step and the entity is next to it on
    // revealed ground.
    bool hasReachedTarget(const EntityClient* entity) const;
    bool hasPowerForSkill(int tree, int index) const { return hasEnoughPower(tree, index); }
    bool canStartAttack() const { return canAttackNow(); }
    int getInteractionMode() const { return getActionType(); }
    bool tradeRequestPending = false;

    // ---- Bestiary (PlayerBestiary.cpp) ----
    // The record counted; the id is mapped to the kind's bestiary entry.
    KillData* addKill(int entryId);
    DeathData* addDeath(int entryId);
    void addCovenantToBestiary(int covenantIndex);
    int getKillCount(const String& entryName) const;
    int getDeathCount(const String& entryName) const;
    bool isInBestiary(const String& entryName) const;

    // ---- Item comparison (PlayerItemComparison.cpp) ----
    // Replaces text with the comparison for the item; nothing for null.
    void getItemComparisonText(ItemBase* item, bool flag1, bool flag2, bool flag3, String& text);
    void getGuardRelicComparisonText(ItemBase* item, bool flag1, bool flag2, bool flag3, String& text);
    // Guard or relic slot for those items, else the compared recruit.
    void scrollComparison(int step);
    int selectedRecruit = -1;
    int guardSlotIndex = 0;
    int relicSlotIndex = 0;
    int lastComparedItemType = -1;

    // ---- The player's texts (PlayerTexts.cpp) ----
    bool isLonerChallenge() const { return isLonerMode(); }
    void appendChallengeModeText(bool full, bool withParentheses, String& text) const;
    String getChallengeModeText(bool full) const;
    String getTitleText() const;
    String getNameAndTitle() const;
    void writeCharacterSheetToLog();
    // The save at the end of a won or lost game: the sheet goes into the log
    // before the log file is written, and the HTML page is written.
    void exportCharacter() override;
    // The class's title from the chosen skill trees of those statistics,
    // each part a text key (the character lists and the exports).
    static String getClassTitleText(const CharacterClass& characterClass, const Stats& statistics);
    // A data name as the text key it names; a text already holding keys
    // stays as it is.
    static String asTextKey(const String& name);
    // Once a frame: a new level's name is announced.
    void updateAreaName();
    String getQuestSlotTitle(int slot, bool flag) const;
    String getQuestSlotText(int slot) const;
    bool hasSolvedQuestBefore(int questIndex) const;
    String currentAreaName;

    // ---- Seams of the targeting and texts: the interface, the input and
    // the client game (overridden by tests) ----
    virtual void openMenu(const String& menu);
    virtual void closeMenu(const String& menu);
    virtual void setMenuShown(const String& menu, bool shown);
    // A text centred on (320, 100) for 5 seconds as message kind 2.
    virtual void showScreenText(const String& text);
    // The client game's message of that type (3 event, 4 invalid action).
    virtual void showGameMessage(int type, const String& text);
    virtual bool isActionHeld(const String& action) const;
    virtual void getMousePosition(int& x, int& y) const;
    virtual Position mouseToWorld(int x, int y) const;
    virtual EntityClient* pickEntityAtMouse();
    // The entity the interface widget under the mouse shows; null when none.
    virtual EntityClient* getWidgetEntityUnderMouse() const;
    virtual bool isFakeGame() const;
    virtual bool isOtherHumanPlayer(const EntityClient* entity) const;
    virtual void clearTradeOffer();
    // The world's name of the level.
    virtual String getLevelName(int level) const;

    // ---- Hot-bar (PlayerUseSlots) ----
    // The five fields of slot i; the bar grows to i + 1 first.
    void getUseSlot(int i, int& kind, int& first, int& second, int& third, bool& flag);
    // A change tells the interface that the player changed.
    void setUseSlot(int i, int kind, int first, int second, int third, bool flag);
    void autoFillUseSlots() { hotBar.autoFillUseSlots(*this); }
    // The character file carries the bar in this form.
    void writeUseSlots(PackedData& data) const { hotBar.writeUseSlots(data); }
    // False (stream failed, slots unchanged) for a damaged record.
    bool readUseSlots(int version, PackedData& data) { return hotBar.readUseSlots(version, data); }

    // ---- Use hints (PlayerUseHints) ----
    void initHints() { useHintIcons.initHints(); }
    void addHint(UIWidget* widget) { useHintIcons.addHint(widget); }
    void removeHint(UIWidget* widget) { useHintIcons.removeHint(widget); }
    void clearHints() { useHintIcons.clearHints(); }
    void updateHints(float seconds) { useHintIcons.updateHints(seconds); }
    // At the player's point on the screen.
    void drawHints();

    // ---- Waypoints and level marks (PlayerWaypoints) ----
    void clearWaypoint(int i) { waypointList.clearWaypoint(i); }
    // Slots of the list, cleared ones too.
    int getNumWaypoints() const { return static_cast<int>(waypointList.waypoints.size()); }
    Position getWaypointPosition(int i) const { return waypointList.getWaypointPosition(i); }
    String getWaypointName(int i) const { return waypointList.getWaypointName(i); }
    int getWaypointColor(int i) const { return waypointList.getWaypointColor(i); }
    void removeWaypointAt(const Position& position) { waypointList.removeWaypointAt(position); }
    // -1 when the level holds as many waypoints as the interface has
    // waypoint colours.
    int findWaypointSlot(int level);
    bool canAddWaypoint(int level) { return findWaypointSlot(level) != -1; }
    int getFreeWaypointColor(int level) const;
    // False when the level holds as many waypoints as there are colours.
    bool addWaypoint(const Position& position, const String& name, int questIndex);
    void removeFinishedQuestWaypoints() { waypointList.removeFinishedQuestWaypoints(*this); }
    void getGateList(Array<Info>& list) const { waypointList.getGateList(*this, list); }
    void appendLevelMarks(int level, String& text) const { waypointList.appendLevelMarks(*this, level, text); }

    // ---- Help topics and hints (PlayerHelpTopics) ----
    bool isHelpTopicRead(int index) const { return helpTopics.isHelpTopicRead(index); }
    void readHelpTopic(int index) { helpTopics.readHelpTopic(*this, index); }
    void readAllHelpTopics() { helpTopics.readAllHelpTopics(); }
    void resetAllHelpTopics() { helpTopics.resetAllHelpTopics(*this); }
    void showStartHint() { helpTopics.showStartHint(*this); }
    void showEntityHints(const EntityClient* entity) { helpTopics.showEntityHints(*this, entity); }
    // The own entity in the client game's table is drawn as this player: it
    // takes the player's place and is hidden, and the player takes its
    // look, covenant, power, shields and armour, with the alarms and the
    // "Damage" hint those changes call for. Nothing without that entity,
    // or when the entity there is no player's.
    void syncFromOwnEntity();

    // ---- Paths (PlayerPath) ----
    void computePath(const Position& from) { pathPlan.computePath(*this, from); }
    Position nextPathStep(const Position& from, PlayerPathSteps& steps, int& direction)
    {
        return PlayerPath::nextPathStep(from, steps, direction);
    }
    bool findFreeSpotNear(Position& out, int& direction, int mask)
    {
        return pathPlan.findFreeSpotNear(*this, out, direction, mask);
    }
    bool isNextToTarget() const { return pathPlan.isNextToTarget(*this); }

    // ---- Seams (see the header comment) ----
    // One of the PlayerSound sounds for the player's entity, as sound id
    // (-1: none), at the player's place or without one.
    virtual void playSound(int sound, bool atPosition, bool looped, int id);
    virtual void stopSound(int id);
    // Offers a help topic once (PlayerHelpTopics::showHint).
    virtual void showHint(const String& name, bool openTopic);
    // Whether the interface shows that menu.
    virtual bool isMenuVisible(const String& menu) const;
    // A command line to the server (the client object's queue).
    virtual void sendServerCommand(const String& line);
    // The client object's player covenant; null without one.
    virtual ClientPlayerCovenant* getPlayerCovenant() const;
    // The entity the pause targeting selected; -1 until that targeting
    // exists.
    virtual int getPauseSelectedIndex() const { return -1; }
    // Whether the covenant owns the level, as the client game knows it.
    virtual bool isCovenantInLevel(int covenant, int level) const;

    // ---- Character files ----
    // "chars/<name>.chr" with the name made safe; "" when nothing is left.
    static String getCharacterFilePath(const String& name);
    // "Chars/Logs/<player>-<level 0 of the world>-<seed>.txt", made safe.
    String getLogFilePath() const;
    CharacterLoad loadCharacter(const String& name, ClientPlayerCovenant* covenant, bool placePlayer) override;
    // Without fullRead only the header fields (name to player flags) are
    // read, for the character lists. A refused file (newer, damaged) and a
    // missing one change nothing.
    CharacterLoad loadCharacter(const String& name, ClientPlayerCovenant* covenant, bool placePlayer,
                                bool fullRead);
    void saveCharacter(ClientPlayerCovenant* covenant) override;
    void saveSharedStash() override;
    void loadSharedStash() override;
    void writeLogFile() override;
    // Asked before the server's player state reaches the inventory. With
    // "UseSharedStash" set, a real character whose stash was never loaded
    // fails it: one error line, and the stash is not written for the rest
    // of this player's game, so the file on disk stays whole.
    bool checkSharedStashGuard();
    // The event log of the on-screen messages in the character file,
    // through the client object's hooks.
    virtual void saveTextEvents(PackedData& data) const;
    virtual void loadTextEvents(PackedData& data);
    // Set when the stash file was refused or the guard failed.
    bool sharedStashBlocked = false;

    // ---- Connect and player state ----
    // The Connect message's character part for the world of that identity
    // (world-size entry id, seed, second seed). Another world than the
    // character's clears its quests, gates and waypoints.
    void writeConnectData(PackedData& data, int worldSizeId, unsigned seed, unsigned secondSeed);
    // The server's record of this player: read whole, then taken in. False
    // (stream marked failed, player unchanged) for a refused record.
    bool readPlayerState(PackedData& data);
    // The two halves, for a snapshot kept aside until it is accepted.
    bool readPlayerStateRecord(PackedData& data, PlayerStateRecord& out) const;
    void applyPlayerState(PlayerStateRecord& record);
    // A change opens or closes the trade menu.
    void setTradePartner(int partner);
    // A change of the no-saving flag saves the game, at most once a second:
    // a change within the second is saved once it has passed.
    void requestNoSavingSave();
    // Seams: the "Quests" menu showing a quest slot, the "TradeItems" menu,
    // the server's music, the all-time statistics, the save itself
    // (Client::saveAll for the client's own player), the random class draw
    // (the client game's new-character screen; null when none can be drawn)
    // and the current profile's skill bonuses (none without a profile).
    virtual void showQuestInMenu(int slot);
    virtual void showTradeMenu(bool open);
    virtual void takeServerMusic(int entryId, float volume);
    virtual void recordAllTimeFunStat(int stat, int value);
    virtual void recordAllTimeStatistics();
    virtual void saveOnNoSavingChange();
    virtual DatabaseEntry* pickRandomClass(DatabaseEntry* named);
    virtual void getProfileSkillBonuses(Array<int>& statNumbers, Array<int>& values) const;

    // ---- Fields, in declaration order ----
    Stats stats;
    InventoryClient* inventory = nullptr; // owned
    Stats funStats;
    PlayerPath pathPlan;
    SafePtr<EntityClient> target;
    SafePtr<EntityClient> secondaryTarget;
    // The entity under the mouse, picked each frame.
    SafePtr<EntityClient> hoveredEntity;
    int tradeRequestFrom = -1;
    int tradePartner = -1;
    int tradeId = 0;
    float tradeTimer = 0.0f;
    int finalizedTradeId = -1;
    int otherFinalizedRevision = -1;
    int lastTargetIndex = -1;
    int interactionMode = 0;
    // The interaction under the name the frame's input reports it by.
    int& actionType = interactionMode;
    bool relationsModeRequested = false;
    int pendingSkillTree = -1;
    int pendingSkillIndex = -1;
    bool stayStillToggled = false;
    SafePtr<EntityClient> worldEntity;
    Array<int> partyMembers;
    Array<int> recruitIndices;
    bool loaded = false;
    bool leftButtonHeld = false;
    bool leftButtonRepeat = false;
    bool leftButtonKeepTarget = false;
    bool rightButtonHeld = false;
    bool rightButtonRepeat = false;
    bool rightButtonKeepTarget = false;
    PlayerUseSlots hotBar;
    SkillListClient* skills = nullptr; // owned
    ResourceHandle selectedTargetShader;
    // The world the character was last played in: the world-size entry id,
    // the seed and the second seed.
    int worldIdentity1 = 0;
    unsigned worldIdentity2 = 0;
    unsigned worldIdentity3 = 0;
    Position playerGatePosition;
    Position raidGatePosition;
    QuestClient* questSlots[questSlotCount] = {}; // owned
    String currentLevelName;
    // Named itemTimers, not timers: EntityBase's timer list has that name.
    Timer itemTimers[timerCount];
    Timer shieldsDownSoundTimer;
    Timer armorDestroyedSoundTimer;
    ResourceHandle sounds[PlayerSoundCount];
    int lastTickSecond = -1;
    PlayerHelpTopics helpTopics;
    GateInfoList* knownGates = nullptr;         // owned
    GateInfoList* knownSectionGates = nullptr;  // owned
    GateInfoList* loadedGates = nullptr;        // owned
    GateInfoList* loadedSectionGates = nullptr; // owned
    BitArray worldFlags;
    BitArray levelsVisited;
    int recruitCursor = 0;
    int recruitCursorA = 0;
    int recruitCursorB = 0;
    int itemSet = 0;
    BitArray playerFlags;
    int uiMode = 0;
    PlayerUseHints useHintIcons;
    bool movedThisFrame = false;
    // savingDisabled is ClientPlayer's field (the client object sets it).
    Array<KillData*> kills;   // owned
    Array<DeathData*> deaths; // owned
    bool sharedStashLoaded = false;
    Array<String> logLines;
    // The per-character seed. Named characterId: EntityClient's randomSeed
    // is the entity's name seed.
    unsigned characterId = 0;
    int petMode = 1;
    int boundGateLevel = -1;
    bool thrusterOn = false;
    bool componentTimerActive = false;
    PlayerWaypoints waypointList;
    // Set for the whole of the destructor (getLocal answers null).
    bool tearingDown = false;
    // The name the character was loaded or made with: its files keep it
    // whatever the server later calls the player. Empty until then, when
    // the entity's name stands in.
    String fileName;
    // Between two saves for the no-saving flag; a change inside it waits.
    Timer noSavingSaveTimer;
    bool noSavingSavePending = false;

    // ---- Movement, mouse buttons and the frame (PlayerMovement, PlayerMouse.cpp, PlayerThink.cpp) ----
    // Nothing while staying still; a point that is no number ends the order.
    void moveTo(const Position& position) { movement.moveTo(*this, position); }
    void followEntity(EntityClient* entity) { movement.followEntity(*this, entity); }
    void stopMove() { movement.stopMove(*this); }
    bool updateMovement(float dt) { return movement.updateMovement(*this, dt); }
    float getRoll() const override { return movement.roll; }
    float getSpeed() const { return movement.speed; }
    bool handleMouseButton(int button, bool pressed, int x, int y) override;
    // Buttons 0 and 1; any other changes nothing.
    void holdMouseButton(int button, bool keepTarget);
    void releaseMouseButton(int button);
    // The least form: the hot-bar filled from what the ship carries.
    void updateUseSlots();
    // A save the no-saving flag asked for, once its second has passed.
    void saveNoSavingChangeWhenDue();
    // The client object's and input system's answers; tests replace them.
    virtual bool isActionKeyHeld(const char* name, bool justPressed) const;
    virtual bool isKeyboardCaptured() const;
    // The left stick steers (in use, "VirtualJoystickMouseMove" not held).
    virtual bool getJoystickSteering(Vector2& stick) const;
    virtual void getMousePoint(int& x, int& y) const;
    virtual EntityClient* pickEntityAt(int x, int y, const EntityClient* skip);
    // With carry, a point past the level's edge goes into the level beyond;
    // level -1 when there is none.
    virtual Position screenToWorld(int x, int y, bool carry);
    virtual bool isGameLost() const;
    // Whether that line waits in the client's queue for the server.
    virtual bool isServerCommandPending(const String& line) const;
    virtual void stopSoundResource(int sound);
    virtual void addPlayerLight(const Color& color, float radius);
    PlayerMovement movement;
    // The action-timer kind whose loop plays (0 none) and the low-health loop.
    int actionSoundKind = 0;
    bool lowHealthLoopPlaying = false;

  private:
    void writeLoadedCharacter(PackedData& data, int worldSizeId, unsigned seed, unsigned secondSeed);
    void writeNewCharacter(PackedData& data);
    void tellClientClass(int classIndex);
    ItemBase* findEquippedItem(int slot) const;
    SkillClient* getItemSkill(int group, int slot) const;
    bool isTimedQuestCandidate(const QuestClient* quest) const;
};
