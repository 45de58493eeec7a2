#pragma once
// Projectile: a short-lived server entity that carries damage, status
// effects and explosions from an attacker to a target, a point or an area.
// One class covers seven motions chosen by the definition's
// "ProjectileType": homing shots, growing rings, beams that can jump from
// victim to victim, lobbed shells, straight shots, straight lobbed shots and
// moving rings. Everything it does is read from its "Projectile" entry; the
// firing code (Entity::fireProjectile) supplies attacker, target, damage and
// a few flags. Projectiles think every frame, are sent as network object 9
// and are never saved.
//
// Files: Projectile.cpp (creation, definition, launch, snapshot, relevance),
// ProjectileFlight.cpp (the per-frame think: stacking, life, movement, ring
// damage), ProjectileHit.cpp (hits, destruction, child projectiles, beams and
// chains, the victim searches).
//
// Child projectiles (explosion and death spawns) carry their generation; a
// definition that leads back to itself stops after a few generations
// instead of filling the entity table.
#include "core/Containers.h"
#include "core/EnumNames.h"
#include "core/SafePtr.h"
#include "core/Timer.h"
#include "server/entities/Damage.h"
#include "server/entities/Entity.h"

class PackedData;

enum ProjectileType : int {
    ProjectileNormal = 0,
    ProjectileRing = 1,
    ProjectileBeam = 2,
    ProjectileLob = 3,
    ProjectileStraight = 4,
    ProjectileStraightLob = 5,
    ProjectileMovingRing = 6,
    ProjectileTypeCount = 7
};

// The "ProjectileType" name table, set up on first use.
const EnumNames<ProjectileType>& getProjectileTypeNames();

const int NetworkObjectTypeProjectile = 9;

// The projectile part of a snapshot as a reader sees it (the part written
// by Projectile::writeUpdateData after the entity's common part).
struct ProjectileUpdate {
    bool beam = false;
    int startEntity = -1;
    int startTag = -1;
    int targetEntity = -1;
    int targetTag = -1;
    Position aimPoint;
    float height = 0.0f;

    // False when the data ends early (the stream is marked failed).
    bool read(PackedData& data);
};

class Projectile : public Entity {
  public:
    // No child is made beyond this many generations below the first shot.
    static constexpr int maxGeneration = 3;

    Projectile();
    ~Projectile() override;

    // ---- Overrides of Entity ----
    void processDatabaseEntry(DatabaseEntry* entry) override;
    void think(float dt) override;
    void setLevel(int value) override;
    void writeUpdateData(PackedData& data, Entity* receiver) override;
    // Runs the destruction sequence once the projectile has been shot down.
    void handleBeingAttacked(Entity* attacker) override;
    // A beam is relevant where its target or its attacker is.
    bool isRelevantTo(Entity* player) override;
    void onRelevanceChanged(Entity* player) override;
    bool shouldSave() const override { return false; }
    int getNetworkObjectType() const override { return NetworkObjectTypeProjectile; }
    bool isRequiredLevelObject() const override { return requiredLevelObject; }
    int getLevel() const override { return level; }

    // ---- Set-up, in the order Entity::fireProjectile uses them ----
    void setAttacker(Entity* entity);
    void setTarget(Entity* entity);
    void setBeamSource(Entity* entity);
    void setStatusEffect(DatabaseEntry* entry, int effectLevel);
    void setDamage(const Damage& value) { damage = value; }
    void setAreaDamage(float radius, const Damage& value);
    void setDamageFlags(bool weaponAttackFlag, bool weaponDamageFlag, bool attackRollFlag);
    void setSkill(const SkillDefinition* value, Entity* owner);
    void setTargetPosition(const Position& value) { targetPosition = value; }
    void setShake(float value) { earthquake = value; }
    void setDamageOption(bool value) { damageOption = value; }
    // A fired projectile is the root of its own chain.
    void setChainRoot(Projectile* root) { chainRoot = root; }
    // With UsePreviousProjectilePosition the projectile starts where its
    // parent is.
    void placeAtParent(Projectile* parent);
    void multiplySpeed(float factor) { speed *= factor; }
    // One-time set-up after the configuration: health, own damage, random
    // target, a beam's damage, facing, start place.
    void launch();

    // ---- Operations ----
    // Victim may be null (terrain, a position, a detonation).
    void hit(Entity* victim);
    void detonate() { hit(nullptr); }
    // Attacker and target swap places; the missile is marked as hacked.
    void hack();
    void steppedOn(Entity* player);
    void setLifeTime(float seconds);
    // A slowdown never speeds a projectile back up unless forced.
    void setSpeedMultiplier(float factor, bool force);
    Position getAimPoint();
    bool isInCone(const Entity* entity);
    // The sentient teleported: the projectiles near it that are aimed at it
    // and go with a teleport are removed at once.
    static void removeAimedAtTeleporter(Entity& sentient);

    // ---- Fields read by others ----
    ProjectileType getType() const { return type; }
    Entity* getAttacker() const { return attacker.get(); }
    Entity* getTarget() const { return target.get(); }
    Entity* getBeamSource() const { return beamSource.get(); }
    const Position& getTargetPosition() const { return targetPosition; }
    const Position& getOriginalPosition() const { return originalPosition; }
    const Damage& getDamage() const { return damage; }
    // The status effect it carries to what it hits; null for none.
    DatabaseEntry* getStatusEffect() const { return statusEffect; }
    float getSpeed() const { return speed; }
    float getSpeedMultiplier() const { return speedMultiplier; }
    float getRingRadius() const { return ringRadius; }
    int getTotalDamage() const { return totalDamage; }
    Projectile* getChainRoot() const { return chainRoot.get(); }
    int getChainIndex() const { return chainIndex; }
    int getGeneration() const { return generation; }
    void setGeneration(int value) { generation = value; }
    float getDamageMultiplier() const { return damageMultiplier; }
    void addDamageMultiplier(float amount) { damageMultiplier += amount; }
    const Array<SafePtr<Entity>>& getHitList() const { return hitList; }

  private:
    // ---- ProjectileFlight.cpp ----
    // True when the stack limit removed the projectile.
    bool removedByStackLimit();
    bool isLifeOver();
    void endLife();
    void moveStraight(float dt);
    void moveToAimPoint(float dt);
    void updateRing(float dt);
    void damageStep();
    void dropHazard();

    // ---- ProjectileHit.cpp ----
    void applyHitDamage(Entity* victim);
    float getRangeFactor(const Entity* victim) const;
    void continueAfterHit(Entity* victim);
    void destroy();
    void spawnExplosionProjectiles();
    void spawnDeathProjectiles();
    // Null when the generation limit is reached (reported once per name).
    Projectile* fireChild(const String& definition, const Damage& childDamage, bool weaponDamageFlag,
                          Entity* childTarget, const Position& aim, bool withEffects);
    void tryChain();
    bool canChainTo(const Entity* entity) const;
    bool isInHitList(const Entity* entity) const;
    static void spawnBeam(Projectile& origin, Projectile& from, Entity* to, bool chained);
    // True when the way from one position to the other touches something;
    // victim is null for terrain.
    bool findTouchVictim(const Position& from, const Position& to, Entity*& victim);
    Entity* findRandomEnemy();
    // Spawns the object at position; deleted after lifetime when above 0.
    Entity* spawnTimed(const String& name, const Position& where, bool openSpot, float lifetime);
    void giveStatusEffect(Entity* victim);

    // Its delete event is queued (whatever its delay).
    bool hasDeleteQueued() const;
    void readLaunchKeys(DatabaseEntry* entry);
    void faceByType();
    void applyDirectionOptions();
    int tagIndexOr(Entity* entity, const String& tag) const;

    friend struct ProjectileDefinitionReader;

    // ---- Definition ----
    float speed = 0.0f;
    float speedMultiplier = 1.0f;
    float life = 0.0f;
    float armTime = 0.0f;
    bool removeIfNoEnemy = false;
    float chainTime = 0.0f;
    String explosion;
    String constantDamageExplosion;
    ProjectileType type = ProjectileNormal;
    int maxChains = 0;
    float chainDistance = 0.0f;
    float coneDegrees = 0.0f;
    float randomForwardMinDistance = 0.0f;
    float randomForwardMaxDistance = 0.0f;
    float ringRadius = 0.0f; // "StartDistance", then the ring's current radius
    bool constantDamage = false;
    float damageTime = 0.0f;
    bool damagePause = false;
    bool startsAtTarget = false;
    bool beamAttack = false;
    String beamName;
    float lightIntensity = 0.0f;
    String lightColorName;
    String sourceTag;
    String destTag;
    bool hitsEverything = false;
    bool canHitTorches = false;
    float lobSpeed = 0.0f;
    float lobVerticalAccel = 0.0f;
    String explosionProjectile;
    int numExplosionProjectiles = 0;
    String explosionSpawn;
    float explosionSpawnTime = 0.0f;
    bool useOriginalPositions = false;
    bool usePreviousProjectilePosition = false;
    float directionChangeChance = 0.0f;
    bool randomEnemyTarget = false;
    bool randomStartDirection = false;
    float turnSpeed = 0.0f;
    bool noDamage = false;
    bool alwaysHit = false;
    float touchDistance = 0.0f;
    String hazardObject;
    String hazardExplosionObject;
    float hazardChance = 0.0f;
    float hazardLifeTime = 0.0f;
    float earthquake = 0.0f;
    bool useDirectionToTarget = false;
    bool useParentDirection = false;
    float compensateForVelocity = 0.0f;
    bool dontExpireInView = false;
    bool fadeOut = false;
    bool dontFindVictims = false;
    int maxStack = 0;
    bool explodeAtEndOfLife = false;
    String steppedOnEffect;
    bool teleportDestroys = false;
    bool useSelfAsAttacker = false;
    String onDeathSpawnProj;
    int onDeathSpawnMinCount = 0;
    int onDeathSpawnMaxCount = 0;
    bool continueIfVictimDestroyed = false;
    bool destroyIfVictimNotDestroyed = false;
    float itemChance = 0.0f;
    float fullDamageRange = 0.0f;
    float maxRangeDamageMult = 0.0f;
    bool requiredLevelObject = false;

    // ---- Runtime ----
    Damage damage;
    SafePtr<Entity> beamSource;
    int beamSourceTag = -1;
    SafePtr<Entity> target;
    int targetTag = -1;
    SafePtr<Entity> attacker;
    int attackerTag = -1;
    const SkillDefinition* skill = nullptr;
    SafePtr<Entity> skillOwner;
    DatabaseEntry* statusEffect = nullptr;
    int statusEffectLevel = -1; // -1: the projectile's own level
    float areaRadius = 0.0f;
    Damage areaDamage;
    bool weaponAttack = false;
    bool weaponDamage = false;
    bool attackRoll = false;
    Timer lifeTimer;
    Timer damageTimer;
    Timer chainTimer;
    Timer armTimer;
    Array<SafePtr<Entity>> hitList;
    SafePtr<Projectile> chainRoot;
    int chainIndex = 0;
    int chained = 0;
    Position originalPosition;
    Position targetPosition;
    DatabaseEntry* beamDefinition = nullptr;
    int totalDamage = 0;
    float verticalSpeed = 0.0f;
    float halfDistance = 0.0f;
    float damageMultiplier = 1.0f;
    bool damageOption = false;
    int generation = 0;
    // The destruction sequence ran (it runs once).
    bool destroyed = false;
    // Set while the relevance test asks this projectile, so a beam whose
    // attacker leads back to it does not ask again.
    bool askingRelevance = false;
};
