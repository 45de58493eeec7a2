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
// The source is split by topic: Sentient.cpp (construction, class, events,
// saved state), SentientStats.cpp (recalculation), SentientEffects.cpp
// (status effects), SentientDamage.cpp (damage, death, experience),
// SentientUpdate.cpp (think, regeneration, timed actions) and
// SentientGroup.cpp (group and attackers).
//
// Seams until their subsystems: the skill list adds nothing to statistics,
// power gains or damage (skill modifiers); skills are used through the item
// skill seam (ItemSkills.h), which the server's skill use fills, and rated
// by their "BasePriority" alone (computer-run skill choice); the covenant
// answers the raid questions through the raid hooks (BehaviorStrokes.h).
#include "core/Color.h"
#include "core/Containers.h"
#include "core/SafePtr.h"
#include "core/Stats.h"
#include "server/Systems.h"
#include "server/creatures/SkillStatIndex.h"
#include "server/entities/Entity.h"

class CharacterClass;
class ClassInfo;
class Event;
class Hull;
class Inventory;
class InventoryGroup;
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

// Short-lived combat feedback shown through the state bits; entity -1 marks
// a free record.
struct CombatEvent {
    int entityNumber = -1;
    float timeLeft = 0.0f;
    int kind = EntityStateCount;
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
    // Where the inventory's shared groups lead: the own inventory's record
    // here; a player redirects them.
    virtual InventoryGroup* getInventoryGroup(int group) const;
    float getMoveSpeed() const override;
    const CharacterClass* getCharacterClass() const override { return characterClass; }
    float getBaseAttackSpeed() const override { return 1.5f; }
    // The public effects that are not removed.
    void getStatusEffects(Array<DatabaseEntry*>& list) const override;
    // A new effect of the definition at the level, stacked with the tag;
    // nothing for a null definition.
    void addStatusEffect(DatabaseEntry* effect, Entity* source, int level, int tag) override;
    // The entry of that name, any type; nothing for an empty or unknown name.
    void addStatusEffectByName(const String& name, Entity* source, int level, bool flag) override;
    bool isSentient() const override { return true; }
    Sentient* asSentient() override { return this; }
    const Sentient* asSentient() const override { return this; }
    bool canBeCriticallyHit() const override { return true; }
    bool canGetDeepWounds() const override { return true; }
    // The leader and the followers as entity references.
    void writeState(PackedData& data) override;
    bool readState(PackedData& data, int version) override;
    // Ten equipment ids (all -1), then Power, MaxPower, Shields, MaxShields,
    // ArmorPlating and MaxArmorPlating.
    void writeUpdateData(PackedData& data, Entity* receiver) override;
    ClassInfo* getClassInfo() const override;
    // A follower answers its leader's covenant when the leader has one.
    int getCovenantIndex() const override;
    Covenant* getCovenant() const override;
    void think(float dt) override;
    bool isPet() const override;
    // Entity's layered damage, then handleDamageTaken.
    void takeDamage(int amount, Entity* attacker, bool damageOverTime, bool reflected, bool critical, bool crushing,
                    bool stunning, bool deepWound, bool reachesStructure, bool bypassShields) override;
    // Dead creatures and planets heal nothing.
    int heal(int amount, Entity* healer, bool showText) override;
    void handleBeingAttacked(Entity* attacker) override;
    bool canAddStatusEffect(DatabaseEntry* effect, Entity* inflicter) const override;
    bool checkStatus(StatusType type) const override;
    void processSimpleEvent(SimpleEvent event, Entity* other) override;
    void noteCombatEvent(int kind, int entityNumber) override;
    int modifyIncomingDamage(Entity* attacker, int amount, DamageType type) override;
    void addEngagedBy(Entity* other) override;
    void removeEngagedBy(Entity* other) override;
    bool isAlly(const Entity* other) const override;
    // Not itself, neither peaceful towards nor allied with it, something
    // with a maximum health, and an enemy by its own test.
    bool isHostileTo(const Entity* other) const override;
    void getAttackDamage(const SkillDefinition* skill, Entity* target, Damage& damage) const override;
    void onHit(Entity* attacker, bool reflected) override;
    void onAttackAvoided(Entity* attacker, int avoidKind) override;
    void warp(const Position& target, bool flag) override;
    // gainExperience under the entity's name.
    int awardKillExperience(int level, int kind, float amount) override;
    int handleArmorPlatingDamage(int amount) override;
    int handleStructureDamage(int amount) override;

    // ---- New virtual operations, in their fixed order ----
    // A subclass's say on one statistic in phases 0, 1 and 3.
    virtual void updateStatSpecific(CharacterStat stat, int& value, int phase);
    // Up to MaxStamina, down to 0.
    virtual void changeStamina(float delta);
    // Hit or damage-over-time event, then the low-health effect.
    virtual void handleDamageTaken(int amount, Entity* attacker, bool damageOverTime, bool noHitEvent);
    virtual void handleSuccessfulHit(int damage, Entity* target, bool hit, bool critical, bool crushing,
                                     bool deepWounds, bool noPowerGain);
    // The group hears of the kill; then the kill's power gain.
    virtual void handleSuccessfulKill(Entity* victim, bool flag, Skill* skill);
    // False when the level may not rise (100 is the limit).
    virtual bool levelUp(bool skipRecalculation);
    virtual void reputationLevelUp() {}
    // Health, shields, plating and power over one regeneration tick.
    virtual void regenerate();
    virtual bool hasAttacker(bool targetIsMe, bool targetInGroup, bool visibleOnly, float maxDistance,
                             bool movingOnly) const;
    virtual void groupMemberAttacked(Entity* attacker, Sentient* member);
    virtual void assistLeader(Entity* target);
    virtual bool cantSee() const;
    virtual bool isPeacefulTowards(const Entity*) const { return false; }
    // Like or love between the two factions.
    virtual bool isFriendlyFaction(const Entity* other) const;
    virtual void handleDeath(Entity* killer);
    // 1-4 Physical and the inventory's and effects' base damage.
    virtual void getBaseDamage(Damage& damage) const;
    virtual float getStrengthDamageMult() const;
    virtual void modifyDamage(Damage&) const {}
    virtual float getLevelXpMult() const { return 1.0f; }
    virtual float getRarityXpMult() const { return 1.0f; }
    virtual int getScoreForKill() const { return 0; }
    // Negative: no cap on the light.
    virtual float getMaxLightIntensity() const { return -1.0f; }
    // The event reaches every status effect, then every equipped item.
    virtual void notifyEvent(Event* event, bool release);
    virtual void getGroupMembersInRange(Array<Sentient*>& out, float range) const;
    virtual bool useClassAsDatabaseEntry() const { return false; }
    virtual float getHealthMultiplier() const { return 1.0f; }
    virtual bool isItemCooldownReady(int) const { return true; }
    virtual void startItemCooldown(int, float) {}
    virtual bool isAttacking() const { return false; }
    virtual bool isGuard() const { return false; }
    virtual int getBaseArmor() const { return 0; }
    virtual int getBaseDefense() const;
    virtual int getBaseAttack() const;
    virtual int getBaseMaxHealth() const;
    virtual int getBaseMinDamage() const { return 1; }
    virtual int getBaseMaxDamage() const { return 4; }
    virtual int getBaseResistance(CharacterStat stat) const;
    virtual int getBaseECM() const { return 0; }
    virtual int getBaseECCM() const { return 0; }
    virtual bool canGainExperience() const { return true; }
    virtual float getBaseSize() const { return 1.0f; }
    virtual void showMessage(const String&, int) {}
    virtual bool hasSimpleDefenseOnly() const { return false; }
    virtual bool isMale() const;
    virtual void noteHealing(int) {}
    virtual Entity* getKiller() const { return nullptr; }
    virtual void warpDirection() {}
    virtual void identifyItem(ItemBase*) {}
    // A line to this creature's own player; nothing for the others.
    virtual void sendTextToPlayer(const String&) {}
    virtual bool canLifeBeStolen() const { return true; }
    virtual void sendConsoleText(const String&) {}
    virtual bool countAsKill() const { return true; }
    virtual float getMorale() const { return 0.0f; }
    virtual void resetModel() {}
    virtual void changeFaction(const String&) {}
    virtual float getMultiplayerXpSplit() const { return 1.0f; }
    virtual void commitedSuicide() {}
    virtual void inventoryChanged() {}
    virtual Entity* getFactionEntity() const { return const_cast<Sentient*>(this); }
    virtual bool useDpsForSkills() const { return false; }
    virtual float getKillUpgradeChance() const { return 0.0f; }
    virtual bool isImmuneTo(const DatabaseEntry*) const { return false; }
    virtual bool isQuestMonster() const { return false; }
    // A named unlock earned in play; only a player keeps it.
    virtual void grantUnlock(const String&) {}
    virtual bool inEscapePod() const { return false; }
    // A crew member (the crew item) left unhappy.
    virtual void escapePodStolen(ItemBase*) {}
    virtual float getHealthToShieldsMult() const { return 0.0f; }
    virtual float getHealthToArmorPlatingMult() const { return 0.0f; }
    virtual void itemConsumed(ItemBase*) {}
    virtual bool isStarbase() const { return false; }
    virtual bool canBeBoarded() const { return false; }
    virtual bool hasBeenCompleted() const { return true; }
    virtual int getAlternativeWeight() const { return 0; }
    // Whether an effect of the kind that excuses its death is on it; the
    // status-effect issue says which kind that is, none until then.
    virtual bool hasExcusingStatusEffect() const { return false; }
    // ---- Item holder ----
    // Whether it wears the pieces the set bonus effect needs: some equipped
    // item belongs to the set and at least as many as the last one asks for.
    virtual bool hasFullSet(const class StatusEffectBase* bonus) const;
    virtual bool canAddItem(ItemBase*, int) { return true; }
    // A player carries the item's use out; others do nothing.
    virtual void useItem(int, int, Entity*, const Position&) {}
    // An item handed over (from the ground, a vendor): a player takes it;
    // others refuse, and the caller keeps the item.
    virtual bool pickUpItem(ItemBase* item, int group, int slot);
    // Whether user may move an item between this sentient's Loot view and
    // its own groups; refused unless a creature says otherwise.
    virtual bool allowLootMove(const Entity* user, int fromGroup, int fromSlot, int toGroup, int toSlot,
                               bool notify);
    // A player's ship wears its hull's model.
    virtual bool useModelFromHull() const { return false; }
    // Requirement 0, one the class or the sentient's own list allows. The
    // skill list grants none until the skills subsystem.
    bool meetsItemRequirement(int requirement) const override;
    // The hull (when there is one) has the location and the class (when
    // there is one) lets the item into the slot.
    bool canUseEquipSlot(int group, int slot, const ItemBase* item) const override;
    // A new item in Equipment (see SentientInventory.cpp); nothing for a
    // null entry. With spawn it is a random one at level (0: its own level),
    // tried lower while there is no room.
    void receiveItem(DatabaseEntry* entry, bool spawn, int level, bool replace) override;
    // Each powerup of that item type becomes the best of its family for the
    // owner's level when that one is of a higher level, its stack kept.
    void upgradeItemType(int itemType);
    // Each equipped item's boarding of target with that tag ends.
    void endBoarding(Entity* target, int tag);

    // ---- Sentient inventory, money and hull (SentientInventory.cpp) ----
    // A new item of the definition placed in Equipment; when the slot of
    // its equipment location is taken, the definition's NextItemInCycle is
    // tried instead, each definition of the chain at most once.
    void giveItemCopy(DatabaseEntry* definition);
    bool hasItemOfDefinition(const DatabaseEntry* definition) const;
    // Equipped items whose definition is crew.
    int countCrewItems() const;
    // 1 refused by canAddItem; 2 used up onto stacks of the group (deleted
    // when deleteIfStacked); else 0 placed, 1 no room.
    int addItem(ItemBase* item, int group, bool deleteIfStacked);
    bool moveItemToGroup(ItemBase* item, int group, bool installFlag);
    // Onto the ground at the sentient's feet (reserved for it when the item
    // cannot be traded). A NoDrop or boarding item stays; loot is never
    // dropped towards a vendor or a player.
    void dropItem(int group, int slot, Entity* receiver);
    void dropAllItems(int group);
    // The first item of the definition in Main, Equipment and Bag1-Bag3 is
    // used (doors and chests spend keys so).
    void useItemOfDefinition(const DatabaseEntry* definition);
    // The database id of the equipped item, -1 for none (or a broken one
    // with skipBroken).
    int getEquippedItemId(int slot, bool skipBroken) const;
    // Money += amount, never above the rules' MaxMoney.
    virtual void addMoney(int amount);
    // Money += delta with no cap or floor (kept inside the int range).
    virtual void changeMoney(int delta);
    // Moves up to amount of the victim's money here; false when the victim
    // has none or there is no victim.
    virtual bool stealGold(Sentient* victim, int amount);
    // Null removes the hull (statistic Hull -1). A ship that wears its
    // hull's model takes it on.
    void setHull(const Hull* newHull, bool recalculate);
    void setHullByIndex(int index, bool recalculate);
    void setHullByName(const String& name, bool recalculate);
    // The class's hull range: the highest MinCaptain not above captain, the
    // lower index on a tie; announced when it changes. No fitting hull
    // removes it.
    void upgradeHull(int captain);
    const Hull* getHull() const { return hull; }
    const Hull* hull = nullptr;

    // ---- Character class and statistics ----
    // Unknown index: "Unknown class index %d" and nothing more changes.
    void setCharacterClass(int index, bool keepState);
    // The four phases from scratch and the final adjustments; with refill,
    // power, stamina, health, shields and plating are filled too.
    void recalculateStats(bool refill);
    int getBaseSpeed() const { return baseSpeed; }
    void setBaseSpeed(int value) { baseSpeed = value; }
    // The attribute points a skill adds to a statistic per point; 0 until
    // the skill list carries bonuses.
    float getSkillBonus(CharacterStat stat, CharacterStat attribute) const;
    // The dynamic statistic's base, the class's terms and every modifier.
    float getDynamicStat(DynamicCharacterStat stat, const Skill* skill, const DatabaseEntry* effect) const;
    // The three modifier phases of the dynamic statistic on value.
    void applyDynamicStatFloat(DynamicCharacterStat stat, const Skill* skill, const DatabaseEntry* effect,
                               float& value) const;
    void applyDynamicStatInt(DynamicCharacterStat stat, const Skill* skill, const DatabaseEntry* effect,
                             int& value) const;
    void applyDamageTypeModifiers(DamageType type, float& value) const;
    // Damage per second of the equipped weapons.
    float getItemDps() const;
    void setBaseLightIntensity(float value) { baseLightIntensity = value; }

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
    // The first active effect of the group whose strength goes down ends
    // the search, and the statistics follow.
    void weakenEffectGroup(const String& groupName, int amount);
    // The inflicter of each active boarder effect ends its boarding of this
    // creature.
    void releaseBoarders();
    float getDynamicStat(DynamicCharacterStat stat) const { return getDynamicStat(stat, nullptr, nullptr); }
    // Stacked by the effect's kind (StatusEffect.h); a refused effect is
    // deleted at once.
    void addStatusEffect(StatusEffect* effect, Entity* inflicter, int tag);
    // Removal marks the effects; the next update deletes them.
    void removeStatusEffectByName(const String& name, bool all);
    void removeAllStatusEffects();
    // Nothing for a tag of 0 or less.
    void removeStatusEffectsWithTag(int tag);
    // Whether the named effect could be added now; false for an unknown name.
    bool canAddStatusEffectByName(const String& name, Entity* inflicter) const;
    // Cures: every effect of the group (or damage type) that takes health
    // each tick loses amount of that loss (StatusEffect::reduceHealthLoss).
    void reduceDamageOverTimeByGroup(const String& groupName, float amount);
    void reduceDamageOverTimeByType(int damageType, float amount);
    // Each frame; with dt 0 ended effects are only marked.
    void updateStatusEffects(float dt);
    bool canAttack() const;
    bool canUseSkills(bool spell, bool attack) const;
    bool canFightNpcs() const;
    bool canBuild() const;
    bool canTakeDamage() const;
    bool isDrunk() const;
    bool isInCivilWar() const;
    bool isGenocide() const;
    bool allowsPlayerToAttack() const;
    bool disallowsPlayerToAttack() const;
    bool hasFocusEffect() const;
    bool hasDamageBreaksEffect() const;
    bool hasFactionChangeEffect() const;
    bool hasDamagingEffectOf(const DatabaseEntry* definition) const;
    bool hasActiveEffectWithTag(int tag) const;
    StatusEffect* findMatchingEffect(const StatusEffect& effect, const Entity* inflicter) const;
    int countMatchingEffects(const StatusEffect& effect, const Entity* inflicter) const;
    int countEffectsOfDefinition(const DatabaseEntry* definition, const Entity* inflicter) const;
    int countBoarderEffects() const;
    // The largest tag held + 1.
    int getNextEffectTag() const;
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
    void removeAllFollowers();
    // Follower count below limit, or no limit (negative).
    bool hasFollowerRoom(int limit) const;
    Sentient* getFirstFollower() const;
    void getFollowerIndices(Array<int>& out) const;
    // -1 for null or a stranger.
    int getFollowerIndex(const Entity* follower) const;
    bool isInGroupOf(const Entity* entity) const;
    // The head first, then its followers.
    void getGroupMembers(Array<Sentient*>& out) const;
    // On the head: the head (with includeHead) and each follower handle the
    // event and pass it to their effects and items.
    void sendEventToGroup(Event* event, bool includeHead, bool release);
    void notifyGroupAttacked(Entity* attacker, Sentient* member);
    void notifyFollowersOfTarget(Entity* target);
    // The covenant's answers about this creature; false without covenant.
    bool isCovenantRaiding() const;
    bool isCovenantBeingRaided() const;
    // Raiding, and within 750 units of the raided covenant's home.
    bool isNearRaidTarget() const;
    // Empties the leader without touching the former leader's list.
    void clearLeader() { leader = nullptr; }
    bool getSharesEffects() const { return sharesEffects; }
    void setSharesEffects(bool value) { sharesEffects = value; }

    // ---- Attackers ----
    // Each attacking actor forgets this creature; then the list is empty.
    void clearAttackers();
    bool isInCombatWithin300() const { return hasAttacker(false, true, false, 300.0f, false); }
    bool isEngagedWithin300() const { return hasAttacker(false, false, true, 300.0f, false); }
    bool isAttackedWithin300() const { return hasAttacker(false, false, false, 300.0f, false); }
    void dropAttackersIfIdle();
    // The entities hunting target learn that caster helped it; nothing when
    // the caster helped itself.
    static void notifyBuffed(Sentient* target, Entity* caster, const Skill* skill);
    Entity* findClosestAttacker(bool skipHidden, bool skipDamageBreaks, bool skipInanimate) const;
    const Array<SafePtr<Entity>>& getAttackers() const { return attackers; }

    // ---- Damage, power, death and experience ----
    // The damage list of an attack with the skill (may be null).
    void getDamage(const Skill* skill, Entity* target, Damage& damage) const;
    void addDamageBonuses(int phase, const Skill* skill, Entity* target, Damage& damage) const;
    // Scaled by the power-gain statistics and rounded at random; power then
    // keeps rising for a while.
    void gainPower(float amount);
    // No multiplier, no rising.
    void addPower(int amount);
    // The gain after the debt and the type's factor; 0 when none.
    int gainExperience(int otherLevel, int type, float amount);
    // Points gained (negative when lost).
    int changeReputation(int amount, int otherLevel);
    int addXpDebtOnDeath();
    void payXpDebtFromStat(int amount);
    bool canLevelUp() const;

    // ---- Update, regeneration and timed actions ----
    void updateCombatState(float dt);
    void clearCombatEvent(int kind, int entityNumber);
    void clearCombatEventsOfState(int kind);
    const Array<CombatEvent>& getCombatEvents() const { return combatEvents; }
    void repairArmorPlating(int amount);
    void setPowerRising(bool rising);
    void updatePowerRising();
    void updateItemSetEffects();
    // Nothing while an event of the type is queued; else the other timed
    // actions end, the event is queued and the own player sees the timer.
    void startTimedAction(int kind, float seconds, Event* type);
    void startIdentifyItem(ItemBase* item, float seconds);
    // False while the skill is queued already.
    bool startUseSkill(Skill* skill, float seconds, Entity* target, bool sendTimer, int value, bool interruptible);
    bool isUsingSkill(const Skill* skill) const;
    bool cancelUseSkill();
    void cancelUseEntity();
    // "UseSkillUninteruptible", "Attack" and "Rumor" stay queued.
    void cancelTimedActions();
    void startAttack();
    void confuseProjectiles();
    // Whether a jump from the entity's place to the position meets no wall
    // and no entity that blocks sight.
    static bool canJumpTo(Entity* entity, const Position& target);

    // The "Sentient" listener class and its 17 event types.
    static ClassInfo* registerClass();
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotSentient];
    // The type of one of the 17 events by name; null before registration.
    static Event* eventType(const char* name);

    // ---- Skills and inventory ----
    SkillList* getSkillList() const { return skillList; }
    // Tree 0, index 0, so its level is Skill1 (level -1), or a fixed level.
    Skill* addSkill(SkillDefinition* definition, int level);
    // The same for a skill the creature's own definition names: a list
    // given skills by name is never rebuilt from the creature's class, which
    // would drop them.
    Skill* addNamedSkill(const String& name, int level);
    int getSkillCount() const;
    Skill* getSkill(int position) const;
    Skill* findSkillByDefinition(const SkillDefinition* definition) const;
    Skill* findSkill(int tree, int index) const;
    // The skill at that place, tried on the target or else on the current
    // target; false without the skill or when it was not used.
    bool useSkillInTree(int tree, int index, Entity* target);
    // False without a skill of the definition or when it was not used.
    bool useSkillByDefinition(const SkillDefinition* definition, Entity* target, bool useTarget, int value);
    // Rates every skill and remembers the best, the first of equals; none
    // when no rating is above 0.
    void chooseBestSkill();
    // Virtual so that a behaviour's test creature can name its own.
    virtual Skill* getChosenSkill() const;
    // user used skill on this creature: each passive skill that answers it
    // puts its effect on the user.
    virtual void skillUsedOn(Entity* user, const Skill* skill);
    // The user uses (activates) the entity of that number in the world's
    // table; nothing when the slot is empty or the number is not a slot.
    void useEntityByIndex(Entity* user, int entityNumber);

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
    Array<int> itemRequirements;
    Array<SafePtr<Entity>> attackers;
    float groupShare = 1.0f;
    Array<CombatEvent> combatEvents;
    Timer powerTimer;
    float baseLightIntensity = 0.0f;
    bool sharesEffects = true;
    // Owned by the skill list; checked against it before it is handed out.
    Skill* chosenSkill = nullptr;

  private:
    // The equipped and shelved items that count, gathered per recalculation.
    Array<const ItemBase*> recalcItems;
    // The skills that change each statistic, indexed per recalculation.
    SkillStatIndex recalcSkills;
    // The covenant whose relics count for this recalculation: set only
    // while this sentient is its crew.
    const Covenant* recalcCrewCovenant = nullptr;
    void recalculatePhase(int phase, bool refill);
    void recalculateStat(int stat, int phase);
    void setBaseValues(bool refill);
    void updateGroupShare();
    // Experience and reputation needed, at least 1 (a zero in the data
    // would never let the loops end).
    int getNeeded(CharacterStat stat);
    // The skill's place in the list, -1 when it is not there.
    int skillIndexOf(const Skill* skill) const;
    // The event handlers of the "Sentient" class.
    void onIdentifyItemEvent(Event* event);
    void onUseSkillEvent(Event* event);
    void onUseEntityEvent(Event* event);
    void onAttackEvent(Event* event);
    void onRumorEvent(Event* event);
    void onSabotageEvent(Event* event);
    void onPropagandaEvent(Event* event);
    void onEspionageEvent(Event* event);
    static void registerEventTypes();
    static void addEventHandlers();
};
