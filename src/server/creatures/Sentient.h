#pragma once
// Sentient: the server class of every living or crewed thing in the world.
// Monsters, town NPCs, planets and stations are Actors, each human player a
// Player; both derive from Sentient, which adds to the entity what makes a
// creature: its 158 statistics and their recalculation, status effects, a
// group of leader and followers, a corpse state, skills, an inventory and a
// faction.
//
// The statistics are never edited piecemeal where they are derived: whoever
// changes what feeds them calls recalculateStats, which rebuilds them in four
// phases (0 attributes, 1 base values, 2 percentages, 3 final bonuses) and
// lets a subclass adjust each one through updateStatSpecific.
//
// The least creature an actor stands on: damage reactions, death and kills,
// experience, timed actions, regeneration, attackers, money rules and hulls
// come with the Sentient issues, which complete this class without renaming
// it. Until then the recalculation builds the class's base values only (no
// item, skill or effect contributions), and the status effects and skills
// are their least forms (StatusEffect.h, SkillList.h).
#include "core/Containers.h"
#include "core/SafePtr.h"
#include "core/Stats.h"
#include "server/entities/Entity.h"

class CharacterClass;
class Inventory;
class Skill;
class SkillDefinition;
class SkillList;
class StatusEffect;

// Phases of the statistics recalculation.
enum StatCalcPhase : int {
    StatCalcAttributes = 0,
    StatCalcBase = 1,
    StatCalcPercentages = 2,
    StatCalcFinal = 3,
};

// Stages of a creature's death (the death state).
enum CorpseState : int {
    CorpseAlive = 0,
    CorpseDying = 1,
    CorpseDead = 2,
    CorpseFading = 3,
    CorpseRemove = 4,
};

class Sentient : public Entity {
  public:
    Sentient();
    ~Sentient() override;

    // ---- Overrides of EntityBase and Entity ----
    Stats* getStats() const override { return const_cast<Stats*>(&stats); }
    int getStat(CharacterStat stat) const override;
    void setStat(CharacterStat stat, int value) override;
    Inventory* getInventory() const override { return inventory; }
    ItemBase* getItem(int group, int slot) const override;
    bool hasFreeSlot(int group) const override;
    float getMoveSpeed() const override;
    const CharacterClass* getCharacterClass() const override { return characterClass; }
    float getBaseAttackSpeed() const override { return 1.5f; }
    void getStatusEffects(Array<DatabaseEntry*>& list) const override;
    // Nothing for a null definition or one the creature is immune to.
    void addStatusEffect(DatabaseEntry* effect, Entity* source, int level, int extra) override;
    // The entry of that name, any type; nothing for an empty or unknown name.
    void addStatusEffectByName(const String& name, Entity* source, int level, bool flag) override;
    bool isSentient() const override { return true; }
    bool canBeCriticallyHit() const override { return true; }
    bool canGetDeepWounds() const override { return true; }
    // The leader and the followers as entity references.
    void writeState(PackedData& data) override;
    bool readState(PackedData& data, int version) override;
    // Ten equipment ids (all -1), then Power, MaxPower, Shields, MaxShields,
    // ArmorPlating and MaxArmorPlating.
    void writeUpdateData(PackedData& data, Entity* receiver) override;

    // ---- New virtual operations ----
    // A subclass's say on one statistic in phases 0, 1 and 3.
    virtual void updateStatSpecific(CharacterStat stat, int& value, int phase);
    // False when the level may not rise (100 is the limit).
    virtual bool levelUp(bool skipRecalculation);
    virtual int getBaseMaxHealth() const;
    virtual int getBaseArmor() const { return 0; }
    virtual int getBaseDefense() const;
    virtual int getBaseAttack() const;
    virtual int getBaseMinDamage() const { return 1; }
    virtual int getBaseMaxDamage() const { return 4; }
    virtual int getBaseResistance(CharacterStat stat) const;
    virtual float getBaseSize() const { return 1.0f; }
    virtual bool isImmuneTo(const DatabaseEntry*) const { return false; }
    // Whether an effect of the kind that excuses its death is on it; the
    // status-effect issue says which kind that is, none until then.
    virtual bool hasExcusingStatusEffect() const { return false; }
    virtual bool isMale() const;
    // A member of the group was attacked (the group tells the leader and
    // every follower); nothing by default.
    virtual void onGroupMemberAttacked(Sentient* member, Entity* attacker);
    // The leader attacks target; nothing by default.
    virtual void onLeaderAttacks(Entity* target);

    // ---- Character class and statistics ----
    // Unknown index: "Unknown class index %d" and nothing more changes.
    void setCharacterClass(int index, bool keepState);
    // The four phases; with refill, health and power are filled too.
    void recalculateStats(bool refill);
    int getBaseSpeed() const { return baseSpeed; }
    void setBaseSpeed(int value) { baseSpeed = value; }

    // ---- Status effects ----
    // The first (or every) effect of the definition goes; the statistics
    // are recalculated when one went.
    void removeStatusEffect(const DatabaseEntry* definition, bool all);
    bool hasStatusEffect(const DatabaseEntry* definition) const;
    bool hasStatusEffect(const String& name) const;
    // Whether any effect's definition has the flag key set ("CantAttack",
    // "CantFightNpcs", "Drunk"...).
    bool hasStatusEffectFlag(const String& key) const;
    // Whether an effect that source gave is on it.
    bool hasStatusEffectFrom(const Entity* source) const;
    // The rules' base value of the dynamic statistic; skill and effect
    // contributions join it with the skills subsystem.
    float getDynamicStat(DynamicCharacterStat stat) const;
    const Array<StatusEffect*>& getStatusEffectList() const { return statusEffects; }
    // The effects whose definition says "Save": count, then name and level.
    void writeSavedEffects(PackedData& data) const;
    // False, with nothing added, when the record is short or its count
    // cannot be real.
    bool readSavedEffects(PackedData& data);
    // The same record into names and levels only.
    static bool readSavedEffectList(PackedData& data, Array<String>& names, Array<int>& levels);
    // Each by name at its level, given by the creature itself.
    void addSavedEffects(const Array<String>& names, const Array<int>& levels);

    // ---- Group ----
    // Without a leader: this sentient when includeSelf, else null.
    Sentient* getLeader(bool includeSelf = false) const;
    // Leaves the old leader's followers first.
    void setLeader(Sentient* newLeader);
    // Groups are one level deep and hold sentients only; a negative limit
    // is no limit.
    bool canAddFollower(const Entity* candidate, int limit) const;
    void addFollower(Entity* candidate, int limit);
    void removeFollower(Entity* follower);
    // Append the followers that still exist.
    void getFollowers(Array<Sentient*>& out) const;
    void getFollowers(Array<Entity*>& out) const;
    bool isInGroup() const;
    float getGroupShare() const { return groupShare; }

    // ---- Skills and inventory ----
    SkillList* getSkillList() const { return skillList; }
    // Tree 0, index 0, so its level is Skill1 (level -1), or a fixed level.
    Skill* addSkill(SkillDefinition* definition, int level);
    int getSkillCount() const;
    Skill* getSkill(int position) const;
    Skill* findSkillByDefinition(const SkillDefinition* definition) const;

    // ---- Faction, corpse state, hiding ----
    // Its covenant's faction when it has a covenant, else its own.
    int getFaction() const;
    int getOwnFaction() const { return factionIndex; }
    // The faction system's index of the name, made when new; -1 for "".
    void setFactionByName(const String& name);
    int getDeathState() const { return deathState; }
    void setDeathState(int value) { deathState = value; }
    bool isHiddenFlagSet() const { return (flags & EntityFlagHidden) != 0; }
    void setHidden(bool hidden) { setFlag(EntityFlagHidden, hidden); }

  protected:
    Timer attackTimer;
    Stats stats;
    Inventory* inventory = nullptr;
    SkillList* skillList = nullptr;
    int deathState = CorpseAlive;
    Array<StatusEffect*> statusEffects;
    int factionIndex = -1;
    const CharacterClass* characterClass = nullptr;
    int baseSpeed = 0;
    // Entity pointers, so that saved references can be filled in once the
    // whole world is loaded; only sentients are ever linked.
    SafePtr<Entity> leader;
    Array<SafePtr<Entity>> followers;
    float groupShare = 1.0f;
    Timer powerTimer;
    float baseLightIntensity = 0.0f;

  private:
    void recalculatePhase(int phase, bool refill);
    void setBaseValues(bool refill);
    void updateGroupShare();
};
