#pragma once
// Torch: a light source standing in the world (a lamp, a brazier, a beacon
// light). Lit or unlit; it flickers while lit, may go out by itself, is
// blown out by wind and drowned by rain, lit by fire damage and put out by
// cold, toggled by use, and when its entry allows, broken, perhaps into a
// broken chest that drops that chest's loot. Its entry: type Object,
// "ObjectType Torch". Sent as network object 12; its light is the entity
// light, which the torch drives. The lit flag is saved with the world.
#include "core/Color.h"
#include "core/Timer.h"
#include "server/Systems.h"
#include "server/entities/Entity.h"

const int NetworkObjectTypeTorch = 12;

class Torch : public Entity {
  public:
    Torch();
    ~Torch() override;

    // ---- Overrides, in slot order ----
    void processDatabaseEntry(DatabaseEntry* entry) override;
    ClassInfo* getClassInfo() const override;
    bool canBeAttacked() const override { return breakable; }
    void think(float dt) override;
    void setupForLevel(int levelIndex) override;
    // Only a breakable torch takes damage.
    void takeDamage(int amount, Entity* attacker, bool damageOverTime, bool reflected, bool critical,
                    bool crushing, bool stunning, bool deepWound, bool reachesStructure,
                    bool bypassShields) override;
    void onDamageTaken(Entity* attacker, int amount, DamageType type) override;
    bool showDamage() const override { return false; }
    void activate(Entity* user) override;
    void writeState(PackedData& data) override;
    bool readState(PackedData& data, int version) override;
    int getNetworkObjectType() const override { return NetworkObjectTypeTorch; }

    // ---- Its own operations ----
    // The lit state and one flicker step to the entity light.
    void updateLight();
    void setLit(bool value);
    bool isLit() const { return lit; }
    // Out when the strength reaches MaxWind (a torch without one never).
    void windGust(float strength);
    const Color& getLightColor() const { return lightColor; }
    float getLightFalloff() const { return lightFalloff; }
    const Vector2& getLightOffset() const { return lightOffset; }
    bool isBreakable() const { return breakable; }

    static ClassInfo* registerClass();
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotTorch];

  private:
    friend struct TorchReader;

    void checkWeather();
    void breakIntoChest(Entity* attacker);

    bool lit = true;
    Color lightColor;
    float lightFalloff = 0.0f;
    Timer flickerTimer;
    float flickerTime = 0.0f;
    float flickerIntensity = 0.0f;
    float flickerMaxDistance = 0.0f;
    float flickerOutChance = 0.0f;
    Timer weatherTimer;
    float weatherTime = 0.0f;
    float maxWind = 0.0f;
    float maxRain = 0.0f;
    bool effectedByFire = false;
    bool effectedByIce = false;
    float startOffChance = 0.0f;
    bool breakable = false;
    String breakLikeChest;
};
