#pragma once
// Entity: the server's entity. Every object in the server world's entity
// table is one of these or one of its kinds. It adds to EntityBase what only
// the authoritative side needs: reading itself from its database entry,
// layered damage, use by a creature, sounds for nearby players, line of
// sight, the common part of the entity snapshot and the entity's header in
// the world save. The virtual operations after EntityBase's keep their
// fixed order; the kinds override them.
//
// Timed changes (fades, scaling, moves, spreading) run as events on the
// world's timed list (EntityScripted.cpp); model attachments and the owned
// hazards are in EntityAttachments.cpp and Hazard.h.
//
// The world is reached through the EntityWorld interface (EntityWorld.h),
// which the server world installs; a model goes through it so that the
// connection can name it to the clients. The use skill is kept as its
// definition. Status effects, covenants and sentients answer for the kinds
// that have them; here their calls do nothing.
#include "core/Containers.h"
#include "core/SafePtr.h"
#include "server/Systems.h"
#include "shared/entities/EntityBase.h"

class Attachment;
class Covenant;
class Damage;
class DatabaseEntry;
class Entity;
class Event;
class Hazard;
class ItemBase;
class PackedData;
class Player;
class Projectile;
class Sentient;
class SkillDefinition;

// Collision masks: bit n stands for SolidType n.
const int CollisionMaskNormal = 53;
const int CollisionMaskPlayer = 21;
const int CollisionMaskTeleport = 23;
const int CollisionMaskSight = 1;
const int CollisionMaskLiquid = 57;
const int CollisionMaskSpider = 37;
const int CollisionMaskGhost = 0;

// Which layer the last damage reached.
enum HitLayer { HitLayerNone = 0, HitLayerShields = 1, HitLayerPlating = 2, HitLayerHealth = 3, HitLayerComponent = 4 };

// The network object type of a plain entity.
const int NetworkObjectTypeEntity = 6;

// The world save's per-entity header, as read.
struct EntitySaveHeader {
    Position position;
    float direction = 0.0f;
    String name;
    String entryName;
    int entityNumber = -1;
    int covenantIndex = -1;
};

class Entity : public EntityBase {
  public:
    Entity();
    ~Entity() override;

    // ---- Overrides of EntityBase ----
    void processDatabaseEntry(DatabaseEntry* entry) override;
    ClassInfo* getClassInfo() const override;
    // Tells the world (spatial index) first, then stores.
    void setPosition(const Position& value) override;
    void releaseModel() override;
    void loadModel(const String& path, ResourceHandle& out) override;
    // The base update, then the state bits clear and the hazards run.
    void think(float dt) override;
    int getStat(CharacterStat stat) const override;

    // ---- New virtual operations, in their fixed order ----
    virtual void setupForLevel(int levelIndex);
    virtual void setLevel(int value);
    virtual bool canStandAt(const Position& where) const;
    virtual bool canBeRaised() const;
    virtual void getStatusEffects(Array<DatabaseEntry*>& list) const;
    // The kind part of the snapshot; receiver is the player it goes to.
    virtual void writeUpdateData(PackedData& data, Entity* receiver);
    virtual void reservedHook();
    virtual void takeDamage(int amount, Entity* attacker, bool damageOverTime, bool reflected, bool critical,
                            bool crushing, bool stunning, bool deepWound, bool reachesStructure,
                            bool bypassShields);
    // The amount actually healed.
    virtual int heal(int amount, Entity* source, bool showText);
    virtual void onDamageTaken(Entity* attacker, int amount, DamageType type);
    virtual bool showDamage() const;
    virtual Covenant* getCovenant() const;
    // This entity caused covenant's relation toward its covenant to move by
    // amount; most entities have no use for it.
    virtual void onRelationChangeCaused(Covenant* /*covenant*/, float /*amount*/) {}
    virtual void handleBeingAttacked(Entity* attacker);
    virtual bool canAddStatusEffect(DatabaseEntry* effect, Entity* source) const;
    virtual bool checkStatus(StatusType type) const;
    virtual void addStatusEffect(DatabaseEntry* effect, Entity* source, int level, int extra);
    virtual void addStatusEffectByName(const String& name, Entity* source, int level, bool flag);
    virtual void processSimpleEvent(SimpleEvent event, Entity* other);
    virtual void use(Entity* user);
    virtual void activate(Entity* user);
    virtual void stopUsing(Entity* user);
    virtual void noteCombatEvent(int kind, int entityNumber);
    virtual int modifyIncomingDamage(Entity* attacker, int amount, DamageType type);
    virtual bool isUnhindered() const;
    virtual void printDebugInfo() const;
    virtual void addEngagedBy(Entity* other);
    virtual void removeEngagedBy(Entity* other);
    virtual void setStat(CharacterStat stat, int value);
    virtual Entity* getEnemy() const;
    virtual bool isRelevantTo(Entity* player);
    virtual void onRelevanceChanged(Entity* player);
    virtual bool isAlly(const Entity* other) const;
    // Whether other is one it would fight; true here.
    virtual bool isHostileTo(const Entity* other) const;
    virtual bool canAttack(const Entity* other) const;
    virtual void getAttackSound(AttackSoundType type, String& out) const;
    virtual void getCombatEffect(AttackSoundType type, String& out) const;
    virtual void getAttackDamage(const SkillDefinition* skill, Entity* target, Damage& damage) const;
    virtual float getHamstringChance() const;
    virtual Position getAimPosition() const;
    virtual void onHit(Entity* attacker, bool reflected);
    virtual void onAttackAvoided(Entity* attacker, int avoidKind);
    virtual void onTargetAvoided(Entity* target, int avoidKind);
    virtual void addDamageDealt(int amount);
    virtual void onCombatContact(Entity* other);
    virtual void warp(const Position& target, bool flag);
    virtual DatabaseEntry* getMusicDatabaseEntry() const;
    virtual void pickLock(Entity* user);
    virtual float getSpawnLootInWorldChance() const;
    virtual void reportToCovenant(Entity* other);
    virtual void onAddedToGame();
    virtual void onTrapDisarmed(Entity* trap);
    virtual bool isTrap() const;
    virtual bool canPurge() const;
    virtual bool canBeTriggered() const;
    virtual void setTriggerName(const String& value);
    virtual void trigger(Entity* source, const String& how);
    virtual bool isSentient() const;
    // The entity as a creature or as a player, null when it is none: the
    // casts every search and leader look-up makes, without the type
    // information walk.
    virtual Sentient* asSentient() { return nullptr; }
    virtual const Sentient* asSentient() const { return nullptr; }
    virtual Player* asPlayer() { return nullptr; }
    virtual const Player* asPlayer() const { return nullptr; }
    virtual bool canBeCriticallyHit() const;
    virtual bool canGetDeepWounds() const;
    virtual bool shouldSave() const;
    virtual void writeState(PackedData& data);
    // False when the record is refused.
    virtual bool readState(PackedData& data, int version);
    virtual int getNetworkObjectType() const;
    virtual bool isInWorld() const;
    virtual bool isEdible() const;
    virtual void setSpecificPlayer(Entity* player);
    virtual Entity* getSpecificPlayer() const;
    virtual bool allowedToSleep() const;
    virtual float getHitDurabilityMult() const;
    // spawn: a random item of the entry at level (0: the receiver's own).
    virtual void receiveItem(DatabaseEntry* entry, bool spawn, int level, bool replace);
    virtual bool isBreakableObject() const;
    virtual void nearbyLightningStrike();
    virtual int awardKillExperience(int level, int kind, float amount);
    virtual bool isUsing(const Entity* other) const;
    virtual int handleArmorPlatingDamage(int amount);
    virtual int handleStructureDamage(int amount);
    virtual bool isRequiredLevelObject() const;
    virtual void onPlanetColonised();
    virtual bool activatesWorld() const;
    virtual void onItemUsedUp(ItemBase* item, int count);
    virtual bool shouldSpawnFancyDeathEffect() const;
    virtual void onCovenantQuery(int kind, int value);
    virtual Entity* getCurrentTarget() const;
    virtual bool canSpawnMoney() const;
    virtual bool canSpawnTech() const;
    virtual bool canSpawnCrew() const;
    virtual int getLevel() const;
    virtual void checkProtected();
    virtual Vector2 getVelocity() const;
    virtual void notifyEquipment(const SkillDefinition* skill, int value);
    virtual void userHit();

    // ---- Non-virtual operations ----
    // 1.0 while max health <= 0.
    float getHealthFraction() const;
    void clearHealth() { health = 0; }
    int getCovenantDefinitionId() const;
    int getCovenantLevel() const;
    bool canRespawn() const;
    float getAnimationEventTime(const String& animation, const String& event) const;
    int getAnimationEventFrame(const String& animation, const String& event) const;
    // The world's timed list owns the event from here on.
    void queueEvent(Event* event, float delay);
    bool hasQueuedEvent(Event* type) const;
    bool cancelQueuedEvents(Event* type);
    Event* findQueuedEvent(Event* type) const;
    bool isUsingEntity() const;
    bool isBeingRemoved() const;
    // Range 0 reaches only this entity's own player.
    void playSound(const String& name, float range, int value);
    bool hasLineOfSight(const Entity* other) const;
    bool hasLineOfSightTo(const Position& target) const;
    void teleportNear(const Position& target);
    // Made, launched and added to the world; null without an attacker, for
    // a name that is no Projectile entry or when the table is full.
    Projectile* fireProjectile(const String& definition, const Damage& damage, bool weaponAttack,
                               bool weaponDamage, Entity* attacker, Entity* target, const Position& targetPosition,
                               DatabaseEntry* statusEffect, int level, float areaRadius, const Damage& areaDamage,
                               const SkillDefinition* skill, Entity* skillOwner, float shake, bool attackRoll,
                               bool damageOption, Projectile* parent, float speedFactor);
    // ---- Timed changes (EntityScripted.cpp) ----
    // Each runs as a repeating event, one step every 0.05 seconds; a time of
    // 0 or less applies the change at once.
    // A running fade to the same target is kept; any other is replaced.
    void fadeTo(float targetAlpha, float time);
    // From transparent to opaque; nothing for time <= 0.
    void fadeIn(float time);
    // Fades out, then deletes; nothing while the entity is being removed.
    void fadeRemove(float time);
    void scaleTo(float targetScale, float time);
    // From scale 0 to the present scale; nothing for time <= 0.
    void growIn(float time);
    void moveTo(const Position& target, float time);
    // A copy of this entity from its definition on an open spot one grid
    // cell away, faded, grown and moved in over the given times.
    void spread(float fadeInTime, float growTime, float moveTime);
    void setAlpha(float value) { alpha = value; }

    // ---- Attachments (EntityAttachments.cpp) ----
    // A plain model entity added to the world and hung on tag; null when the
    // entity table is full.
    Entity* attachModel(const String& model, const String& tag, float scale, DatabaseEntry* entry);
    // Hidden, and deleted after lifetime seconds; null for an empty model.
    Entity* addTemporaryAttachment(const String& model, const String& tag, float lifetime);
    void addAttachment(Attachment* definition);
    void addAttachments(const Array<Attachment*>& definitions);
    // Every name of the entry's "Attachment" list the rules know.
    void addAttachmentsFrom(DatabaseEntry* entry);
    void removeAttachmentsFrom(DatabaseEntry* entry);
    // The attached entity of that model on that tag (any tag when either
    // side has none) leaves and is deleted; false when none matched.
    bool detachModel(const String& model, const String& tag);
    // Leaves the current parent, then hangs on parent's tag (the parent's
    // list is its caller's business).
    void attachTo(Entity* parent, const String& tag);
    void detachFromParent();
    // Every attached entity is taken out of the world and deleted.
    void removeAllAttachments();

    // ---- Hazards (EntityAttachments.cpp) ----
    // Unknown definitions are skipped.
    void addHazard(const String& definitionName);
    // One hazard per value of the entry's "Hazard" list.
    void addHazards(const DatabaseEntry* entry);
    bool hasActiveHazard() const;
    // The first positive source strength among the hazards, else 0.
    int getHazardStrength(DamageType type) const;
    int getHazardPhysicalStrength() const;
    const Array<Hazard*>& getHazards() const { return hazards; }
    // Credits go to the origin of a chain: the spawner's own creator when it
    // has one.
    void setCreator(Entity* entity);
    // The entity's dead-body chest at position; null when it leaves none.
    virtual Entity* createDeadBody(const Position& position);
    bool isDetailOnly() const;
    void writeSaveHeader(PackedData& data) const;
    // Reads the six values; a read past the end, a level outside the world
    // (-1 allowed) or a value that is not finite refuses the whole record
    // and leaves the entity untouched.
    static bool readSaveHeader(PackedData& data, EntitySaveHeader& out);
    bool readSaveHeader(PackedData& data);
    // The common snapshot part; receiver is the player it goes to (may be null).
    void writeSnapshot(PackedData& data, bool baseline, Entity* receiver);

    // ---- Fields ----
    int getLevelField() const { return level; }
    DatabaseEntry* getUseStatusEffect() const { return useStatusEffect; }
    const String& getUseSoundName() const { return useSoundName; }
    const SkillDefinition* getUseSkill() const { return useSkill; }
    bool disappearsAfterUse() const { return disappearAfterUse; }
    bool disappearsOnDeath() const { return disappearOnDeath; }
    Array<SafePtr<Entity>>& getAttachments() { return attachments; }
    void setModelPreset(bool value) { modelPreset = value; }
    bool isMovable() const { return movable; }
    // As the entity key "HoldPosition" clears it (a covenant's lifestone).
    void setMovable(bool value) { movable = value; }
    bool isRestored() const { return restored; }
    void setRestored(bool value) { restored = value; }
    bool isDontSave() const { return dontSave; }
    void setDontSave(bool value) { dontSave = value; }
    // Spawned on top of the level's own population (a quest's creatures):
    // it does not grow back where it fell.
    bool isExtraSpawn() const { return extraSpawn; }
    void setExtraSpawn(bool value) { extraSpawn = value; }
    int getCollisionMask() const { return collisionMask; }
    bool isSpawnMarker() const { return spawnMarker; }
    void setSpawnMarker(bool value) { spawnMarker = value; }
    bool isCombatEffect() const { return combatEffect; }
    void setCombatEffect(bool value) { combatEffect = value; }
    Entity* getCreator() const { return creator.get(); }
    void setKeepDetail(bool value) { keepDetail = value; }
    int getHitLayer() const { return hitLayer; }
    void setFlag(unsigned int bits, bool on) { flags = on ? (flags | bits) : (flags & ~bits); }

    // Registers "Entity" with its seven event types and their handlers;
    // both steps run once per class registry (here when the event system
    // exists, else from the registry's passes).
    static ClassInfo* registerClass();
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotEntity];

  protected:
    // The database reader fills the protected fields below.
    friend struct EntityReader;

    // ---- Event handlers (EntityScripted.cpp) ----
    void onDeleteEvent(Event* event);
    void onFadeRemoveEvent(Event* event);
    void onFadeToEvent(Event* event);
    void onScaleToEvent(Event* event);
    void onMoveToEvent(Event* event);
    void onSpreadEvent(Event* event);
    void onTriggerEvent(Event* event);
    static void registerEventTypes();
    static void addEventHandlers();

    int level = 0;
    DatabaseEntry* useStatusEffect = nullptr;
    String useSoundName;
    const SkillDefinition* useSkill = nullptr;
    bool disappearAfterUse = false;
    bool disappearOnDeath = false;
    Array<SafePtr<Entity>> attachments;
    bool modelPreset = false;
    bool movable = true;
    Array<Hazard*> hazards;
    bool restored = false;
    bool dontSave = false;
    bool extraSpawn = false;
    int collisionMask = CollisionMaskNormal;
    bool spawnMarker = false;
    bool combatEffect = false;
    SafePtr<Entity> creator;
    bool keepDetail = false;
    int hitLayer = HitLayerNone;
};

// Collision mask by name (case ignored); false for an unknown name.
bool findCollisionMask(const String& name, int& out);
