#pragma once
// Hazard: what makes an entity dangerous or reactive (a fire that spreads, a
// barrel that bursts into flames, a crystal that shatters under cold). It is
// no entity itself: its owner drives it, calling into it every frame, on
// each damage component, at its death and at its deletion. Everything comes
// from the hazard's definition entry; the owner deletes its hazards.
#include "core/Containers.h"
#include "core/SafeClass.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "rules/GameEnums.h"

class DatabaseEntry;
class Entity;

class Hazard : public SafeClass {
  public:
    // Null without a definition. A hazard with damage responses makes an
    // owner without health damageable (one health point); an owner that was
    // not restored from a save rolls its spread here, once.
    static Hazard* create(DatabaseEntry* definition, Entity* owner);

    Hazard() = default;
    ~Hazard() override;
    Hazard(const Hazard&) = delete;
    Hazard& operator=(const Hazard&) = delete;

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // Once per owner think: may drop "SpawnOtherName" near the owner.
    void update();
    // Each response of that damage type: the owner may fade away, and its
    // object is spawned with the source as creator.
    void onDamage(Entity* source, DamageType type);
    void onOwnerDeath(Entity* attacker);
    void onOwnerDeleted();
    // The source strength rounded to the nearest integer when the type is
    // the hazard's, else 0.
    int getSourceStrength(DamageType type) const;
    int getPhysicalSourceStrength() const;
    // Still bound to a living owner.
    bool isActive() const { return owner.get() != nullptr; }
    // The object of that name at exactly the owner's position, dressed as
    // the definition says; null when nothing was spawned.
    Entity* spawn(const String& name, Entity* source);

    Entity* getOwner() const { return owner.get(); }
    // Responses that take part: the three lists matched by index.
    int getNumResponses() const;

    // ---- Fields, in declaration order ----
    SafePtr<Entity> owner;
    String onDeathSpawn;
    String onDeathSpawnEffect;
    bool spawnInvisible = false;
    bool triggerSpawn = false;
    float spawnFadeIn = 0.0f;
    float spawnScaleIn = 0.0f;
    String onDeleteSpawn;
    float onDeathEarthquake = 0.0f;
    Array<DamageType> responseTypes;
    Array<bool> responseDestroy;
    Array<String> responseSpawn;
    float fadeTime = 0.0f;
    DamageType sourceType = DamageTypePhysical;
    float sourceStrength = 0.0f;
    float spawnOtherChance = 0.0f;
    String spawnOtherName;

  private:
    void trySpread();
};
