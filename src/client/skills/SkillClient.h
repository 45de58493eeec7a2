#pragma once
// SkillClient and SkillListClient: the local player's skills. The shared
// skill state, the use-pending flag a skill use sets until the server
// answers, the texts and values the skill slots and tooltips read, and
// each skill's place in the skill-tree screen.
#include <cstdint>

#include "shared/skills/SkillBase.h"
#include "shared/skills/SkillListBase.h"

class SkillClient : public SkillBase {
  public:
    // The state bit of a character in view of enemies.
    static constexpr uint32_t inViewOfEnemiesBit = 1u << EntityStateHasEnemies;

    // The client builds no use data.
    void build() override {}

    // The power one use takes at the skill's level; 0 without definition.
    int getPowerNeeded() const;
    // A use has been sent and the server has not answered yet.
    bool isUsePending() const { return usePending; }
    void setUsePending(bool value) { usePending = value; }
    void markUsePending() { usePending = true; }
    // The answer came; with restart the reuse timer starts over.
    void clearUsePending(bool restart);
    // The length the reuse timer was started with; 0 while it is not
    // running.
    float getReuseTotalTime() const { return reuseTimer.getTotalTime(); }
    void resetForWorld() override;

    void getIncreaseCostText(const Stats& statistics, String& text) const;
    void getDecreaseCostText(const Stats& statistics, String& text) const;
    // "" without definition.
    String getTextureName() const;
    String getBaseName() const;
    // 1 for a basic skill, else the definition's "MaxSkillLevel".
    int getMaxLevel() const;
    // The shared use check's code (0: usable); a "NoAttackers" skill is
    // refused in view of enemies.
    int getUseRefusal(const EntityBase* user, const Stats& statistics, const EntityBase* target,
                      uint32_t stateBits) const;

    // The place in the skill-tree screen: across its row in (0, 1), the
    // row down the tree in (0, 1].
    float column = 0.0f;
    float row = 0.0f;

  private:
    bool usePending = false;
};

class SkillListClient : public SkillListBase {
  public:
    SkillBase* createSkill() override;
    // Lays the skills of each tree out in rows by cost.
    void classChanged(EntityBase* owner, const CharacterClass* characterClass) override;
    // The skill at that place; null when absent.
    SkillClient* getSkill(int tree, int index) const;
    // The skill at that position of the list; null outside.
    SkillClient* getSkillAt(int position) const;
};
