#pragma once
// Gate: moves the player who uses it somewhere else: home, to a linked
// gate, down one level, to the matching end of a teleporter, to the main
// gate of a level some steps away, or into a secret area. The GateType
// (rules/GameEnums.h) picks the kind; the entry (type Object, "ObjectType
// Gate") sets the rest. Only players use gates. Sent as network object 7
// with the target's position, so the client can show where it leads.
//
// Gates the level set-up makes again (World, Dungeon, Dungeon2, Town,
// JumpGate) are not saved; the others keep their type, used mark and
// target across a save.
#include "core/SafePtr.h"
#include "core/String.h"
#include "rules/GameEnums.h"
#include "server/Systems.h"
#include "server/entities/Entity.h"

class Player;

const int NetworkObjectTypeGate = 7;

class Gate : public Entity {
  public:
    Gate();
    ~Gate() override;

    // ---- Overrides, in slot order ----
    void processDatabaseEntry(DatabaseEntry* entry) override;
    ClassInfo* getClassInfo() const override;
    void writeUpdateData(PackedData& data, Entity* receiver) override;
    void use(Entity* user) override;
    bool canPurge() const override { return false; }
    bool shouldSave() const override;
    void writeState(PackedData& data) override;
    // Refuses (false, nothing changed) a short record or an unknown type.
    bool readState(PackedData& data, int version) override;
    int getNetworkObjectType() const override { return NetworkObjectTypeGate; }
    int getLevel() const override { return position.level; }

    // ---- Its own operations ----
    void setTarget(Gate* gate) { target = gate; }
    Gate* getTarget() const { return dynamic_cast<Gate*>(target.get()); }
    // Moves the traveller to destination: the quests' travel check for a
    // World gate, the warp, the sound and the effect. Nothing without a
    // traveller or when no destination is allowed.
    void teleport(Entity* traveller, const Position& destination);
    // The TeleporterEnd gate of that name (case ignored): one on this
    // gate's level before any other, then the nearest; null when none.
    Gate* findTeleporterEnd(const String& name) const;

    // What the gate's definition sets.
    struct Settings {
        String gateName;
        String soundName;
        String effectName;
        int teleportLevelOffset = 0;
        DatabaseEntry* replaceWhenUsed = nullptr;
        bool gateToSpecialRoom = false;
    };

    GateType getGateType() const { return gateType; }
    void setGateType(GateType value) { gateType = value; }
    const String& getGateName() const { return settings.gateName; }
    bool isUsed() const { return used; }
    void setUsed(bool value) { used = value; }
    int getTeleportLevelOffset() const { return settings.teleportLevelOffset; }
    DatabaseEntry* getReplaceWhenUsed() const { return settings.replaceWhenUsed; }

    // The gate type of an entity, -1 for one that is no gate (the world's
    // main-gate search asks it).
    static int gateTypeOf(const Entity& entity);
    static ClassInfo* registerClass();
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotGate];

  private:
    friend struct GateReader;

    // Cancels the player's timed actions, then teleports.
    void travel(Player& player, const Position& destination);
    // A free spot within 4 rings around the target, else its position.
    Position spotNearTarget(Player& player) const;
    void goHome(Player& player);
    void discover(Player& player);
    void revealSecret(Player& player);
    void replaceAfterUse();

    GateType gateType = GateTypeWorld;
    Settings settings;
    // An entity pointer, so a world load can fill it once every entity exists.
    SafePtr<Entity> target;
    bool used = false;
};
