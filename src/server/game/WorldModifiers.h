#pragma once
// The world's active modifiers: the random selection for a new world and its
// levels, activation and deactivation against the running world, the
// per-value queries over every active modifier in list order, adding and
// removing by entry name, and the save list.
//
// The list owns its modifiers. What activation changes outside the levels is
// reached through the seams below, which the server world (Game) supplies:
// the spawn system's enhancement chances (a recorder that passes them on), the quest and event candidates, and the world's price factors.
// Main thread only; random draws use stream 0.
#include <memory>

#include "core/Containers.h"
#include "core/String.h"
#include "rules/WorldModifier.h"

class DatabaseEntry;
class PackedData;
class World;

// Which enhancement list of the spawn system an addition joins, by the
// entry's "EnhancementType" key.
enum class EnhancementList { Minor, Major, Other };

// One enhancement chance a modifier added, remembered with its source so
// that taking the modifier away takes exactly its chances back.
struct EnhancementChance {
    DatabaseEntry* entry = nullptr;
    float chance = 0.0f; // the entry's "SpawnChance" times the modifier's factor
    int minLevel = 0;
    int maxLevel = 0;
    EnhancementList list = EnhancementList::Other;
    const WorldModifier* source = nullptr;
};

// The spawn system's side of activation.
class ModifierSpawnEffects {
  public:
    virtual ~ModifierSpawnEffects() = default;
    virtual void addEnhancement(const EnhancementChance& chance) = 0;
    // Every chance added from source.
    virtual void removeEnhancements(const WorldModifier* source) = 0;
};

// Keeps the enhancement chances modifiers added, by source, and passes each
// change on to the spawn system's world-modifier tables when one is
// installed; clear (a new game) empties those tables too.
class EnhancementChanceRecorder : public ModifierSpawnEffects {
  public:
    void addEnhancement(const EnhancementChance& chance) override;
    void removeEnhancements(const WorldModifier* source) override;
    void clear();
    // Sum of the chances of entry in list (all sources).
    float getChance(const DatabaseEntry* entry, EnhancementList list) const;
    const Array<EnhancementChance>& getChances() const { return chances; }

  private:
    Array<EnhancementChance> chances;
};

// Quest and event candidates of the world (weights by entry name).
class ModifierQuestEffects {
  public:
    virtual ~ModifierQuestEffects() = default;
    virtual void addQuestCandidate(const String& name, float weight) = 0;
    virtual void removeQuestCandidate(const String& name, float weight) = 0;
    virtual void addEventCandidate(const String& name, float weight) = 0;
    virtual void removeEventCandidate(const String& name, float weight) = 0;
};

// The world's price multipliers (1 after a reset).
struct PriceFactors {
    float food = 1.0f;
    float drink = 1.0f;
    float item = 1.0f;
};

// What activation reaches; any member may be null (that part is skipped).
struct WorldModifierTargets {
    World* world = nullptr;
    ModifierSpawnEffects* spawns = nullptr;
    ModifierQuestEffects* quests = nullptr;
    PriceFactors* prices = nullptr;
};

class WorldModifiers {
  public:
    WorldModifiers() = default;
    ~WorldModifiers() = default;
    WorldModifiers(const WorldModifiers&) = delete;
    WorldModifiers& operator=(const WorldModifiers&) = delete;

    // Targets used by activation from now on (copied).
    void setTargets(const WorldModifierTargets& targets) { this->targets = targets; }
    const WorldModifierTargets& getTargets() const { return targets; }

    // ---- The list ----
    const Array<WorldModifier*>& getList() const { return view; }
    int count() const { return static_cast<int>(owned.size()); }
    WorldModifier* get(int index) const;
    // Deletes every modifier without deactivating it (the world goes away
    // with them; the reset empties the spawn seam and candidates itself).
    void clear();
    // Appends without activating or testing; returns the modifier (null in).
    WorldModifier* append(std::unique_ptr<WorldModifier> modifier);

    // ---- Selection for a new world (replaces the list, activates nothing) ----
    // The world entry's own "Modifier" list when it names any (taken whole,
    // no tests); otherwise "MinWorldModifiers".."MaxWorldModifiers" drawn
    // by "SpawnChance" among entries with "World", at most 100 draws.
    void selectWorldModifiers(const World& world, int level);
    // Per non-secret level, with the chance "LevelModifierChance": one
    // modifier of that level drawn among entries with "Level" (plus
    // "NumModifiersChange" - 1 more), at most 100 draws per level.
    void selectLevelModifiers(const World& world, int level);
    // Both, in that order.
    void selectModifiers(const World& world, int level);

    // ---- Running world ----
    void activate(WorldModifier& modifier);
    // Takes back everything activate did, enhancement chances included.
    void deactivate(WorldModifier& modifier);
    void activateAll();

    // By entry name: create, activate, append (no compatibility test); null
    // when no WorldModifier entry has the name.
    WorldModifier* addWorldModifier(const String& name);
    // The first active modifier of that entry: deactivated and deleted.
    // False when there is none.
    bool removeWorldModifier(const String& name);
    // For every name in variableNames beginning with "WorldModifier_", add
    // the modifier the rest of the name names.
    void addDebugWorldModifiers(const Array<String>& variableNames);
    // The same for the user variables of that prefix that are set.
    void addDebugWorldModifiers();
    // canAdd against the list.
    bool canAdd(const String& name, int level) const;

    // ---- Queries: every active modifier in list order ----
    float modifyNumber(ModifiedNumberType type, int level, float value) const;
    float modifyAmbientObjectChance(const DatabaseEntry* entry, int level, float chance) const;
    float modifyActivityChance(const DatabaseEntry* activity, int level, float chance) const;
    bool isNpcTypeDisallowedOnStart(NpcType type) const;
    bool preventsHighStressQuests() const;

    // ---- Save list ----
    void write(PackedData& data) const;
    // Replaces the list from data of a save of version (level indices from
    // 125 on, else -1). Names without entry are skipped; a level index that
    // names no level of world (and is not -1) drops that modifier with a log
    // line; a count that the remaining data cannot hold, or data that ends
    // early, fails (false, list empty, data marked failed). Activates
    // nothing. world may be null: then only indices below -1 are dropped.
    bool read(PackedData& data, int version, const World* world);

  private:
    // Deletes then forgets modifier at index.
    void eraseAt(int index);

    Array<std::unique_ptr<WorldModifier>> owned;
    Array<WorldModifier*> view; // parallel to owned
    WorldModifierTargets targets;
};
