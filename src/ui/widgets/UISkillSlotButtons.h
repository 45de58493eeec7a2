#pragma once
// The decrease and increase buttons beside a skill slot of a skill screen.
// Each acts on the skill slot that is its parent widget (keyword
// parentWidget); with any other parent it is inert. They draw only while
// the step is possible, and send "decreaseSkill %d %d " or
// "increaseSkill %d %d " (the server decides); the fake player's profile
// raises its own skill instead.
#include "ui/UIWidget.h"

class UISkillSlot;

class UISkillSlotDecrease : public UIWidget {
  public:
    UISkillSlotDecrease() { settings.canClick = true; }

    void draw() override;
    void activate(int button, bool pressed, int x, int y) override;
    bool getHighlightInfo(int x, int y, String& text, String& secondText) override;

    bool canDecrease() const;
    UISkillSlot* getParentSlot() const;
};

class UISkillSlotIncrease : public UIWidget {
  public:
    UISkillSlotIncrease() { settings.canClick = true; }

    void draw() override;
    void activate(int button, bool pressed, int x, int y) override;
    bool getHighlightInfo(int x, int y, String& text, String& secondText) override;

    bool canIncrease() const;
    UISkillSlot* getParentSlot() const;
};
