#pragma once
// One skill of the recruit the player has targeted (one of the player
// covenant's crew): its icon, an outline once learnt, its level, and the
// skill's description at the recruit's level as the tool-tip. The skill is
// the recruit's entry at the slot's index (keyword skillIndex).
#include "ui/UIWidget.h"

class RecruitClient;
class SkillDefinition;

class UISkillSlotRecruit : public UIWidget {
  public:
    UISkillSlotRecruit();

    void update(float elapsedSeconds) override;
    void draw() override;
    bool getHighlightInfo(int x, int y, String& text, String& secondText) override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;

    // The statistic that holds the recruit's level in the skill; -1 for an
    // index outside the recruit's skill places.
    int getLevelStat() const;

    int skillIndex = -1;
    SkillDefinition* definition = nullptr;
    int level = -1;
    ResourceHandle outlineTexture;
};
