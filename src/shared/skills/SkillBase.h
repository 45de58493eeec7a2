#pragma once
// One skill of one character: which definition it is, where it sits in the
// character's skill trees, who owns it, which item grants it and when it may
// be used again. The level is not kept here but read from the owner's
// statistic for the tree position (Skill1 .. Skill60: 12 + 20 x tree +
// index), unless a fixed level was given (a monster's or an item's skill).
//
// Shared by both sides: the server's Skill and the client's skill derive from
// it, and the skill lists (SkillListBase) make, hold and update the objects.
// The texts live in SkillTexts.cpp. Main thread only.
#include <cstdint>

#include "core/Stats.h"
#include "core/String.h"
#include "core/Timer.h"
#include "rules/SkillDefinition.h"
#include "rules/StatNames.h"

class CharacterClass;
class EntityBase;
class ItemBase;
class StatusEffectBase;

class SkillBase {
  public:
    SkillBase();
    virtual ~SkillBase();
    SkillBase(const SkillBase&) = delete;
    SkillBase& operator=(const SkillBase&) = delete;

    // Advances the reuse timer.
    virtual void think(float seconds);
    // Called by the lists once the definition and place are set.
    virtual void build() {}
    virtual void setParent(EntityBase* owner) { parent = owner; }
    // A player raised (or lowered) the skill by one level to newLevel.
    virtual void levelRaised(int) {}
    virtual void levelLowered(int) {}
    virtual bool isBoarding() const { return false; }
    // A new world starts: no reuse timer carries over.
    virtual void resetForWorld() { stopReuseTimer(); }

    // ---- Set-up ----
    void setDefinition(SkillDefinition* value) { definition = value; }
    SkillDefinition* getDefinition() const { return definition; }
    void setIndex(int tree, int position)
    {
        treeIndex = tree;
        index = position;
    }
    int getTreeIndex() const { return treeIndex; }
    int getIndex() const { return index; }
    void setFixedLevel(int level) { fixedLevel = level; }
    int getFixedLevel() const { return fixedLevel; }
    EntityBase* getParent() const { return parent; }
    void setItem(ItemBase* value) { item = value; }
    ItemBase* getItem() const { return item; }
    void setLinkedSkill(SkillBase* skill) { linkedSkill = skill; }
    SkillBase* getLinkedSkill() const { return linkedSkill; }
    // The definition's entry name; "" without definition.
    String getName() const;

    // ---- Level ----
    // The statistic that holds the level: this skill's own place, or unless
    // ownOnly the end of its chain of linked skills. StatNone for a basic
    // skill and for a place outside three trees of 20.
    CharacterStat getLevelStat(bool ownOnly = false) const;
    int getSkillLevel() const;
    // Whether the creature holds the skill; the fixed level is not asked.
    bool hasSkill(const EntityBase* creature) const;
    // Skill points to go from level to level + 1: "BaseCost" + level x
    // "CostIncreasePerLevel"; 0 for a skill earned through a "StatReq".
    int getSkillPointCost(int level) const;
    // 1 for a basic skill; 0 for no maximum.
    int getMaxSkillLevel() const;
    float getComparePointsMult() const;
    // The skill adds to its owner's lives.
    bool givesLives() const;

    // ---- Reuse ----
    float getReuseTime() const;
    void startReuse();
    void startReuseTimer(float seconds);
    void stopReuseTimer();
    float getReuseTimeLeft() const;
    bool isReady() const;
    // 1 just after use, falling to 0.
    float getReuseFraction() const;

    // ---- Values at the skill's own level ----
    float getDamageMult(int damageType) const;
    float getDps() const;
    float getProjSpeedMult() const;
    // Worth in item-value points, for pricing an item that carries it.
    float getValue() const;

    // ---- Properties ----
    bool isSpell() const;
    bool stopsAttacking() const;
    bool needsEnemy() const;
    bool needsFriend() const;
    bool needsDeadBody() const;
    bool needsLockableObject() const;
    bool hasProjectile() const;
    String getStatusEffectName() const;
    bool requiresEntityState() const;
    bool requiresDistractedEnemy() const;
    bool isMovementSkill() const;
    bool causesDistraction() const;
    bool hasItemRequirement(int requirement) const;
    // Whether a use must carry a target; a missing user counts as one
    // that can turn.
    bool needsTarget(const EntityBase* user) const;
    bool causesDeepWounds() const;
    bool causesCrushingBlow() const;
    bool causesCriticalHit() const;

    // ---- Use conditions ----
    // Weapon kinds and shields are looked for among the equipped items.
    bool meetsEquipment(const EntityBase* creature) const;
    SkillUseResult checkUse(const EntityBase* user, const Stats& userStats, const EntityBase* target,
                            uint32_t stateMask, bool skipStateCheck, const ItemBase* useItem) const;

    // The description (SkillTexts.cpp); level -1 reads it from statistics.
    void buildText(const Stats& statistics, const CharacterClass* characterClass, int level, bool hideNextLevel,
                   String& text) const;

  protected:
    // The status effect the definition applies, as the shared record.
    const StatusEffectBase* getStatusEffect() const;

    SkillDefinition* definition = nullptr;
    int fixedLevel = -1;
    Timer reuseTimer;
    int treeIndex = -1;
    int index = -1;
    EntityBase* parent = nullptr;
    ItemBase* item = nullptr;
    SkillBase* linkedSkill = nullptr;
};

// ---- Skill texts (SkillTexts.cpp) ----
// Each appends localization tokens and colour codes to text.
void buildSkillText(const SkillDefinition* definition, const Stats& statistics,
                    const CharacterClass* characterClass, int levelStat, bool hideMoney, int level,
                    bool hideNextLevel, const ItemBase* item, String& text);
void buildEffectsText(const SkillDefinition* definition, int level, const Stats& statistics,
                      const CharacterClass* characterClass, const ItemBase* item, String& text);
void buildRequiredLevelText(const SkillDefinition* definition, bool onlyWhenConstant, int level,
                            const Stats& statistics, String& text);
void buildRaiseCostText(const SkillDefinition* definition, const Stats& statistics, int levelStat,
                        bool hideMoney, String& text);
void buildLowerCostText(const SkillDefinition* definition, const Stats& statistics, int levelStat,
                        String& text);
