#pragma once
// EntityClient: the client's copy of one world entity. It holds no
// authority: its state comes from the server's snapshots (readState and
// readKindState, EntityClientState.cpp), from its database entry (setup) and
// from local smoothing and effects. The client game object keeps one per
// server entity at the server's index (0..3999) and client-only ones in the
// slots 4000..4099, which EntityClientPool hands out and takes back.
//
// Everything read from a snapshot is outside input: an attached-to entity
// outside -1..4099, a model index outside the handle table's bound, a hull
// that is not a rules hull, or counts that do not fit refuse the record
// (the reader answers false). Parent chains are followed a few links deep
// at most, so a loop sent by a server answers as if there were no parent.
// A model name that is not a model file present here is not loaded (a
// missing model would end the program when first drawn or animated).
//
// Between snapshots the frame update glides, turns, banks and fades the
// mirror (EntityClientMotion.cpp); drawing goes through the client's render
// hooks (EntityClientDraw.cpp, EntityClientOverlays.cpp) and the radar and
// map colours come from one table (EntityClientMapColors.cpp).
//
// What the entity asks of the client game object goes through
// EntityClientHost below, whose stand-in answers as an empty world.
#include <deque>

#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Containers.h"
#include "core/Matrix3x3.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/Systems.h"
#include "core/Vector2.h"
#include "shared/entities/EntityBase.h"

class CovenantBase;
class DatabaseEntry;
class EntityClient;
class Event;
class Hull;
class MonsterArchetype;
class MonsterType;
class PackedData;
class QuestBase;
class QuestClient;
class Skin;
class Stats;
class StatusEffectClient;

// What an entity mirror asks of the client game object. The client game
// installs itself (or an adapter) with setEntityClientHost; without one the
// stand-in answers as a world with no other entity, no player and no fog.
class EntityClientHost {
  public:
    virtual ~EntityClientHost() = default;
    // The table's entity at index (the local PlayerClient for the player's
    // own index); null when none.
    virtual EntityClient* getEntity(int index) { return (void)index, nullptr; }
    // -1 without a local player.
    virtual int getPlayerEntityIndex() { return -1; }
    virtual int getPlayerCovenantIndex() { return -1; }
    // The client's covenant of that index; null when none.
    virtual CovenantBase* getCovenant(int index) { return (void)index, nullptr; }
    // Game seconds between the two last snapshots.
    virtual float getSnapshotInterval() { return 1.0f; }
    virtual bool isGamePaused() { return false; }
    // 1 where the fog hides nothing, down to 0.
    virtual float getFogFactor(const Position& position) { return (void)position, 1.0f; }
    virtual bool isRevealed(const Position& position) { return (void)position, true; }
    // The solid flag changed: sight data is stale when it blocks sight.
    virtual void markSightGridsDirty(EntityClient& entity) { (void)entity; }
    // The local player's hint of that name.
    virtual void showHint(const String& name) { (void)name; }
    // Interface sound index (7 = SoundNameLostEffect) at the entity.
    virtual void playInterfaceSound(int index, EntityClient& at) { (void)index, (void)at; }
    // A gate's destination as the player knows it (level -1: unknown).
    virtual void onGateDestination(EntityClient& gate, const Position& destination)
    {
        (void)gate, (void)destination;
    }
    // The statistics of the recruit mirroring the entity; null when none.
    virtual Stats* getRecruitStats(int entityIndex) { return (void)entityIndex, nullptr; }
    // A name of the shared handle table; "" for an index it does not hold.
    virtual String getHandleName(int index);
    // Where the world puts the players' home gate.
    virtual Position getPlayerGatePosition();
    // The client game waits for the target of an item use (a fill).
    virtual bool isItemTargeting() { return false; }
    // The client game's quest of that index; null when none.
    virtual QuestClient* getQuest(int index) { return (void)index, nullptr; }
    // A valid, complete quest that is not "StayHidden" has its index listed.
    virtual bool hasCompleteQuestAmong(const Array<int>& questIndices) { return (void)questIndices, false; }
};

// host is not owned; null restores the stand-in.
void setEntityClientHost(EntityClientHost* host);
EntityClientHost& getEntityClientHost();

// One floating combat text.
struct DamageEvent {
    float age = 0.0f;
    String text;
    int kind = 0; // EntityClient::getDamageEventKind
};

// One item model shown on the body.
struct VisibleItem {
    int itemId = -1;
    ResourceHandle model;
    float scale = 1.0f;
    String tagName;
    int rarity = 0; // 0 plain, 5 Set, 6 Unique, 7 Artifact, 8 Legendary
};

class EntityClient : public EntityBase {
  public:
    // The client game's table: server mirrors below 4000, client-only
    // entities from 4000.
    static constexpr int tableSize = 4100;
    static constexpr int firstLocalIndex = 4000;
    static constexpr int visibleItemCount = 35;
    // Parent links followed before a chain counts as broken.
    static constexpr int maxParentDepth = 8;
    // Bounds of what a snapshot may carry.
    static constexpr int maxStatusEffects = 256;
    static constexpr int maxQuestIds = 256;
    // Flag word bits the client tests.
    static constexpr int flagHideModel = EntityFlagBitHideModel;
    static constexpr int flagNoDamage = EntityFlagBitNoDamage;
    static constexpr int flagEscorted = EntityFlagBitEscorted;
    static constexpr int flagRescue = EntityFlagBitRescue;
    static constexpr int flagHidden = EntityFlagBitHidden;
    static constexpr int flagUnexplored = EntityFlagBitUndiscovered;
    // Animation priorities of snapshot animations.
    static constexpr int gateAnimationPriority = 2;
    static constexpr int serverAnimationPriority = 14;
    // Interface sound played when an effect is lost.
    static constexpr int lostEffectSound = 7;

    EntityClient();
    ~EntityClient() override;

    // Every field of this class back to its default; strings, handles and
    // lists keep their contents (a pooled object is overwritten on reuse).
    // The status effects, being owned objects, are deleted.
    virtual void reset();

    // ---- EntityBase operations this class replaces ----
    ClassInfo* getClassInfo() const override;
    void processDatabaseEntry(DatabaseEntry* entry) override;
    Vector2 getFacingVector() const override;
    float getScale() const override;
    void releaseModel() override;
    void loadModel(const String& path, ResourceHandle& out) override;
    void think(float dt) override;
    Stats* getStats() const override;
    int getStat(CharacterStat stat) const override;
    bool canAnimate() const override;
    float getAlpha() const override;
    int getNpcType() const override { return npcType; }
    float getMoveSpeed() const override { return moveSpeed; }
    bool isLockable() const override;
    bool isInanimate() const override { return isInanimateEntity; }
    bool isPet() const override;
    const CharacterClass* getCharacterClass() const override { return characterClass; }
    bool isPlanet() const override { return lightType == LightTypePlanet; }
    bool isStar() const override { return lightType == LightTypeStar; }
    bool isSharedStash() const override { return isSharedStashEntity; }
    // Whether the local player may give it an item to use: never a planet;
    // an entity of no covenant or of the player's party; otherwise unless
    // its covenant is at war with, or raiding, the player's.
    bool canReceiveForcedUse() const;
    // What the lighting reads of the entity's light.
    LightType getLightType() const { return lightType; }
    const Vector2& getLightOffset() const { return lightOffset; }

    // ---- Operations this class adds, in order ----
    // Reads the entry's keys; nothing for null. Runs when the database id
    // changes.
    virtual void setup(DatabaseEntry* entry);
    // Queues the model and its passes at the drawing transform.
    virtual void draw();
    // Floating texts, bars and the name label, over the scene.
    virtual void drawOverlays();
    virtual void reservedHook() {}
    virtual bool reservedQuery() { return false; }
    // The kind part of a snapshot record; false refuses the record.
    virtual bool readKindState(PackedData& data);
    // The kind part as the server wrote it for an object of the network
    // type: by the entry when the mirror has one, else by the type.
    bool readKindRecord(PackedData& data, int networkType);
    virtual void setCharacterClass(int index);
    const LinkedList<StatusEffectClient*>& getStatusEffects() const { return statusEffects; }
    // The bank the model is drawn with; the local ship banks as it turns.
    virtual float getRoll() const { return 0.0f; }

    // ---- Snapshot (EntityClientState.cpp) ----
    // The common part; false refuses the record.
    bool readState(PackedData& data);
    // Reads one record (the common part, then the kind part of the network
    // type) exactly as a new mirror's readState and readKindRecord would,
    // and answers whether that mirror would take it. Builds no mirror and
    // changes nothing outside the stream: the snapshot's checking read.
    static bool checkRecord(PackedData& data, int networkType);
    void updateStatusEffect(int id, int level, int secondsLeft);
    void unmarkStatusEffects();
    void purgeStatusEffects();
    // Only for the local player's entity: the lost-effect sound rule.
    void onStatusEffectRemoved(StatusEffectClient& effect);
    void setServerDirection(float angle);
    // The entity glides to target (the frame update moves it).
    void setMoveTarget(const Position& target);
    // Position and drawn yaw jump to the server's state; the client game
    // calls it after an entity's first read.
    void snapToServerState();
    void addDamageEvent(const String& text);
    static int getDamageEventKind(const String& text);
    // False, with the timer unchanged, for a type outside TimedAction.
    bool startTimer(float duration, int type);
    void setRandomSeed(unsigned seed);
    void setVisibleItem(unsigned slot, int itemId, bool force);
    void copyVisibleItems(const EntityClient& other);

    // ---- Queries ----
    float getTimerElapsed() const { return timerElapsed; }
    float getTimerDuration() const { return timerDuration; }
    int getTimerType() const { return timerType; }
    int getPower() const { return power; }
    int getMaxPower() const { return maxPower; }
    bool needsRepair() const;

    bool isInPlayerCovenant() const;
    bool isHostileTo(const CovenantBase& other) const;
    float getRepairCostMult() const;
    bool canGamble() const;
    bool canReducePowerLoad() const;
    bool canEnhanceItem() const;
    bool canIncreaseDurability() const;
    bool canCustomOrder() const;
    bool canOrderNewItem() const;
    bool canOrderNewGoodsItem() const;
    bool canOrderNewCrew() const;
    bool canOrderBomb() const;
    bool canHireSpy() const;
    bool canRetrain() const;
    int getDisplayLevel() const;

    bool isMonsterType() const;
    bool isProjectile() const;
    bool isGroundItem() const;
    bool isRareGroundItem() const;
    bool isUsable() const { return isUsableObject || isToggleUsableObject; }
    bool archetypeIsStarbase() const;
    bool canBeHurt() const;
    bool hasNoAttachments() const;
    bool isMale() const;

    // ---- Interaction (EntityClientInteraction.cpp) ----
    // The status effects decide first; then, with useCursor, whether a click
    // would attack; else canAttack.
    bool isAttackable(bool useCursor) const;
    // What a click on the entity would do (0 nothing, 2 attack, 4 plain,
    // 23 pick up, ...); without interact every kind but 0 and 2 is 4. The
    // second argument is unused.
    int getCursorType(bool interact, int unused, bool fromHelp) const;
    bool isAllied() const;
    bool isDeliveryTarget() const;
    bool isColonizeTarget() const;
    // The entity under the mouse is this one, its parent or attached to it.
    bool isHighlighted() const;
    bool canShowUseHighlight(bool forUse, bool forAttack) const;
    bool isJunkForPlayer() const;
    bool isUpgradeForPlayer(float factor, bool emptyPlaceCounts) const;
    bool isBetterThanEquipped(int bag, int place, float factor, bool emptyCounts) const;
    // Tooltip lines of chests and doors.
    void appendLockText(bool known, String& text) const;
    void appendTrapText(bool known, String& text) const;
    bool hasQuestForPlayer() const;
    bool hasQuestGoalHere() const;
    // The first listed quest that asks this entity a question; null when none.
    QuestBase* getQuestionQuest() const;
    String getQuestionText() const;
    String getAnswerText(int i) const;
    bool hasQuestion() const;
    // The current model is one of the monster type's building models (true
    // when the type names none).
    bool isBuildingModel() const;

    // ---- Transforms (EntityClientTransforms.cpp) ----
    // Where the entity is drawn: on its parent's tag when attached, else at
    // its own place.
    void getTransform(Position3& position, Matrix3x3& orientation) const;
    // A tag of the entity's model posed by the running animation; the
    // entity's own transform for tag -1 or a tag the model lacks.
    void getTagTransform(int tag, Position3& position, Matrix3x3& orientation) const;
    void getNamedTagTransform(Position3& position, Matrix3x3& orientation) const;
    int getVisibleItemTagIndex(int slot, const String& name) const;
    void getVisibleItemTagTransform(int slot, int tag, Position3& position, Matrix3x3& orientation) const;
    // Unless useRenderPosition is set, renderPosition follows the position.
    const Position3& getRenderPosition();
    // The status effects the interface lists (those without Hide).
    void getShownStatusEffects(Array<StatusEffectClient*>& out) const;

    // ---- Effects ----
    // An item, money or quest item above very rare: some effects show only on these.
    bool isImportantItem() const;
    // A model particle's fake entity: shown at once, with the particle's opacity.
    void setParticleAlpha(float value)
    {
        alpha = value;
        isFadingIn = false;
    }

    bool isRescueTarget() const;
    bool isQuestItemOfPlayer() const;

    // Null when not attached, when the parent is missing, or when the chain
    // loops or runs deeper than maxParentDepth.
    EntityClient* getAttachedParent() const;
    bool isHidden() const;
    bool isVisibleToPlayer() const;

    bool hasVisibleGroundModel() const;
    const ResourceHandle& getGroundModel() const { return visibleItems[0].model; }
    float getGroundModelScale() const { return visibleItems[0].scale; }
    float getGroundItemAlpha() const;
    bool canBePickedUp() const;
    // The help panel's show-items view labels it (EntityClientItemLabel.cpp).
    bool showsItemLabel() const;

    int getNumQuests() const { return static_cast<int>(questIds.size()); }
    // -1 outside the list.
    int getQuestId(int i) const;
    bool hasQuest(int index) const;

    void setOrientationMatrix(const Matrix3x3& m);
    Matrix3x3 getOrientationMatrix() const;

    // Returns the paused state; no fade starts while paused.
    bool startFadeIn();
    void stopFadeIn();

    // ---- Drawing: the render queue left the entity out this frame ----
    // Unless the game is paused, sets the not-drawn flag and restarts the
    // count beside it; answers whether the game is paused.
    bool markNotDrawn();
    bool notDrawnThisFrame = false;
    int notDrawnCounter = 0;

    void getBeamSource(int& entity, int& tag) const;
    void getBeamTarget(int& entity, int& tag, Position& position) const;

    // -1 clears it; false (hull unchanged) for an index that names no
    // rules hull.
    bool setHullByIndex(int index);
    // -1, or the index of a rules hull.
    static bool isHullIndex(int index);
    bool usesMapShader() const { return (useMapShaderWhenSolid && solid) || alwaysUseMapShader; }
    bool hasDamageBreaksEffect() const;

    int getAnimationCounter() const { return animationCounter; }

    // ---- Frame update (EntityClientMotion.cpp) ----
    void updateOrientation(float dt, bool snap);
    void updateGlide(float dt, bool snap);
    bool isGateActive() const;
    // Floating texts kept per entity: the newest ones.
    static constexpr int maxDamageEvents = 32;

    // ---- Drawing (EntityClientDraw.cpp, EntityClientOverlays.cpp) ----
    virtual void drawAt(const Position3& at, const Matrix3x3& orientation);
    void drawMarker(const ResourceHandle& texture);
    void drawStatusEffectModels(const Position3& at, const Matrix3x3& orientation,
                                const LinkedList<StatusEffectClient*>& effects, bool onlyOnChildren);
    void drawDamageEvents();
    int getDamageEventColor(int kind) const;
    void drawStatusBars();
    void drawNameLabel();
    void drawTagAxes();
    Position3 getLightingPosition() const;
    // The local player object (not its mirror in the table).
    bool isLocalPlayerObject() const;
    // The local player's own mirror (or the local player object itself).
    bool isOwnEntity() const;
    // Another human player's mirror.
    bool isOtherPlayerEntity() const;

    // ---- Radar and map colours (EntityClientMapColors.cpp) ----
    static constexpr int noMapColor = 146;
    int getMapColorIndex() const;
    // False when the entity shows no blip.
    bool getMapColor(Color& out) const;
    const ResourceHandle& getOutlineTexture() const;
    bool isShownOnMap(bool worldMap) const;
    bool isNonHostileForRadar() const;

    // Registers the event class "EntityClient" once a class registry exists.
    static ClassInfo* registerClass();
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotsClient];

    // ---- Look, animation events and tooltip ----
    // Skin: the base resource, the per-entity copy and its slots' shaders.
    Skin* getSkin() const;
    Skin* getActiveSkin() const;
    ResourceHandle getSkinTexture(int skinSlot) const;
    void createSkinOverride();
    // Copies s into the entity's own copy; null deletes the copy.
    void setSkinOverride(const Skin* s);
    void setSkinTexture(int skinSlot, const String& textureName);
    void resetSkinTexture(int skinSlot);
    // Resources kept loaded while the entity exists; only kinds the
    // resource system can load are asked for.
    void precacheResource(const String& name);
    void precacheResources(const Array<String>& names);
    void precacheSkills(const Array<String>& skillNames);
    // The two passes of the "EntityClient" event class (EntityClientEvents.cpp).
    static void registerEvents();
    static void registerEventHandlers();
    // The model's client commands matching the trigger become events.
    void onAnimationEvent(int animation, int kind, int frame) override;
    // Ground items, money and quest items only: the sound the entry's key names.
    void playDatabaseSound(const String& key);
    // Markup text for hover, maps and name labels (EntityClientTooltip.cpp).
    String getTooltipText(bool brief, bool anyKind, bool label, bool near) const;

    // ---- Fields (defaults in reset) ----
    LinkedList<DamageEvent> damageEvents;
    LinkedList<StatusEffectClient*> statusEffects; // owned

    float timerElapsed = 0.0f;
    float timerDuration = 0.0f;
    int timerType = 0;

    int power = 0;
    int maxPower = 0;
    int shields = 0;
    int maxShields = 0;
    int armorPlating = 0;
    int maxArmorPlating = 0;
    int characterClassIndex = -1;
    const CharacterClass* characterClass = nullptr;

    bool isNpc = false;
    int npcType = 0;
    String npcTitle;
    bool npcGhost = false;
    bool npcRenegade = false;
    bool npcPrisoner = false;
    bool npcOrlsCursed = false;
    bool npcThief = false;

    bool isStash = false;
    bool isPlayerStash = false;
    bool isSharedStashEntity = false; // "SharedStash"
    bool isBookshelf = false;
    bool isPedestal = false;
    bool isUsableObject = false;
    bool isToggleUsableObject = false;
    bool useOnlyWhenSolid = false;
    bool canAlwaysUseFromHelp = false;
    bool isLifeStone = false;
    bool isNpcList = false;
    bool canAttack = false;
    bool noDirectAttack = false;
    bool isGate = false;
    bool isTownGate = false;
    bool isVendor = false;
    bool isGuardVendor = false;
    bool isGambler = false;
    bool talks = false;
    bool isPetEntity = false;
    bool canRepairItems = false;
    bool givesQuests = false;
    bool canBeRescued = false;
    bool canReceiveDelivery = false;
    bool canGiveDelivery = false;
    bool canBeEscorted = false;
    bool canBeSelected = true;
    bool isInanimateEntity = true; // "Inanimate"
    bool itemsCanChangeSkin = true;

    bool isLocked = false;
    float lockPickChance = 0.0f;
    int trapId = -1;
    float trapDetectChance = 0.0f;
    float disarmChance = 0.0f;

    int level = 0;
    int money = 0;
    int happiness = 0;
    bool equipmentFull = false;
    float moveSpeed = 0.0f;
    int attackSpeed = 0;
    bool inCombat = false;
    const Hull* hull = nullptr;
    Array<int> questIds;
    int monsterRarity = 0;

    Position gateDestination;
    int gateType = 0;

    bool isItem = false;
    int itemRarity = 0;
    int itemType = 29;
    int itemValue = 0;
    bool itemIdentified = false;
    int moneyAmount = 1;
    DatabaseEntry* questItemEntry = nullptr;
    DatabaseEntry* questItemArchetype = nullptr;

    bool hasOrientationOverride = false;
    Matrix3x3 orientationOverride;
    bool hiddenMarker = false;
    ResourceHandle skin;
    Skin* skinOverride = nullptr; // owned
    VisibleItem visibleItems[visibleItemCount];
    float iconHeight = 0.0f;
    String randomNameFile;
    String customName;
    unsigned randomSeed = 0;
    bool hideFromMiniMap = false;
    bool storeInWorldMap = false;
    bool hideFromWorldMap = false;
    bool showAltHelp = false;
    Array<ResourceHandle> precachedResources;
    const MonsterArchetype* archetype = nullptr;
    const MonsterType* monsterType = nullptr;
    bool drawIcons = true;
    float scaleMultiplier = 1.0f;
    float yawSpin = 0.0f;
    float pitchSpin = 0.0f;
    float rollSpin = 0.0f;
    bool fakeAttach = false;
    String textFile;
    Vector2 selectSize;
    float selectRadius = 0.0f;
    float selectSizeMult = 1.0f;
    bool isSecret = false;
    bool highlightable = true;
    bool hideWhenOutOfSight = false;
    ResourceHandle mapShader;
    bool useMapShaderWhenSolid = false;
    bool alwaysUseMapShader = false;
    bool useDefaultMapShader = false;
    float turnSpeed = 0.0f;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    Position moveFrom;
    Position moveTarget;
    bool hasMoveTarget = false;
    bool isMoving = false;
    float glideSpeed = 0.0f;
    float turnRate = 0.0f;
    float fadeAlpha = 0.0f;
    bool isFadingIn = true;
    // The current light intensity: it rises with the fade-in and scales
    // the entity's light colour.
    float lightFade = 0.0f;
    bool showBlip = true;
    bool castsShadow = true;
    // The six sphere colours the renderer lit the entity with, and the
    // graphics frame they were computed in.
    int lightingFrame = -1;
    Color lightingColors[6];
    ResourceHandle lensflare;
    int planetType = 0;
    Position3 renderPosition{Position()};
    bool useRenderPosition = false;
    bool mapPriority = false;
    ResourceHandle blipTexture;
    float blipTextureSize = 0.0f;
    bool alwaysShowOnRadar = false;
    bool usePlanetOutline = false;
    bool useStarbaseOutline = false;
    bool drawFlag = false;

    bool isBeam = false;
    int beamSourceEntity = -1;
    int beamSourceTag = -1;
    int beamTargetEntity = -1;
    int beamTargetTag = -1;
    Position beamTargetPosition;

  protected:
    // The counter of the animation the server last started.
    int animationCounter = 0;
    // An animation from the snapshot at the server priority is playing.
    bool isServerAnimationPlaying() const;

  private:
    // A kind part as read, before any of it is kept (EntityClientState.cpp).
    struct KindFields;
    // Runs the row of the event table the event's type belongs to.
    void onTableEvent(Event* event);

    bool covenantFlag(bool (CovenantBase::*flag)() const) const;
    CovenantBase* getOwnCovenant() const;
    void setupCreature(DatabaseEntry* entry);
    void setupObject(DatabaseEntry* entry);
    void setupCommon(DatabaseEntry* entry);
    void readQuestItemEntry(int id);
    // The monster type of a creature entry and its archetype (the type's,
    // else the one its "Archetype" names); either may be null.
    static void findCreatureDefinitions(const DatabaseEntry& entry, const MonsterType*& type,
                                        const MonsterArchetype*& archetype);
    // What set-up makes of a creature entry's "Vendor", and of an object
    // entry's "Gate" and "ObjectType".
    static bool isVendorEntry(const DatabaseEntry& entry);
    static bool isGateEntry(const DatabaseEntry& entry);

    // The kind part, in the server's order: which fields an entity of the
    // entry type carries, their read (false refuses the record) and, once
    // the whole part was read, their keeping.
    static int kindLayout(int type, bool vendor, bool gate);
    static bool readKindFields(PackedData& data, int layout, KindFields& fields);
    void applyKindFields(int layout, KindFields& fields);
    // The fields of an object without an entry, read past by network type.
    static bool readEntryLessKind(PackedData& data, int networkType);

  protected:
    // A snapshot's model name, taken only when it names a model file here.
    void takeModel(const String& name);
};

// The spare objects of the client-only slots (4000..4099) of an entity
// table. The client game object keeps one beside its table.
class EntityClientPool {
  public:
    EntityClientPool() = default;
    EntityClientPool(const EntityClientPool&) = delete;
    EntityClientPool& operator=(const EntityClientPool&) = delete;
    // Deletes the spares (not what is in the table).
    ~EntityClientPool();

    // Takes the first empty slot from 4000: a spare (oldest first) or a new
    // object, stored there with the slot as its entity number. Null, with
    // the table unchanged, when all client-only slots are taken.
    EntityClient* allocate(Array<EntityClient*>& table);
    // For a client-only index inside the table: the entity (if any) is reset,
    // kept as a spare, and its slot emptied.
    void release(Array<EntityClient*>& table, int index);
    int getSpareCount() const { return static_cast<int>(spares.size()); }

  private:
    std::deque<EntityClient*> spares;
};
