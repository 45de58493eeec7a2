#pragma once
// SkillClient and SkillListClient: the local player's skills. Least form:
// the shared skill state, the use-pending flag a skill use sets until the
// server answers, and the power a use needs. The client skills issue
// completes them (the skill command lines, the interface).
#include "shared/skills/SkillBase.h"
#include "shared/skills/SkillListBase.h"

class SkillClient : public SkillBase {
  public:
    // The power one use takes at the skill's level; 0 without definition.
    int getPowerNeeded() const;
    // A use has been sent and the server has not answered yet.
    bool isUsePending() const { return usePending; }
    void setUsePending(bool value) { usePending = value; }
    // The length the reuse timer was started with; 0 while it is not
    // running.
    float getReuseTotalTime() const { return reuseTimer.getTotalTime(); }
    void resetForWorld() override;

  private:
    bool usePending = false;
};

class SkillListClient : public SkillListBase {
  public:
    SkillBase* createSkill() override;
    // The skill at that place; null when absent.
    SkillClient* getSkill(int tree, int index) const;
    // The skill at that position of the list; null outside.
    SkillClient* getSkillAt(int position) const;
};
