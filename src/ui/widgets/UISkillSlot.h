#pragma once
// One skill of the local player's skill trees: a slot of a skill screen,
// placed where the client skill list lays the skill out, or the compact
// copy inside a hot-bar slot (UIUseSlot). The skill is found again every
// update, so the slot follows the player's character by itself; it draws
// the icon, the cooldown sweep, the outline of a learnt skill, the level
// and the next level's cost, and the line to a linked skill. A left press
// raises the skill in the IncreaseSkill mode, else picks the slot up to be
// dragged; a right press uses it.
//
#include "client/player/PlayerRecords.h"
#include "ui/widgets/UISlotBase.h"

class PlayerClient;
class SkillClient;

class UISkillSlot : public UISlotBase {
  public:
    UISkillSlot();
    // The player's use hint on the slot goes with it.
    ~UISkillSlot() override;

    void draw() override;
    void update(float elapsedSeconds) override;
    void activate(int button, bool pressed, int x, int y) override;
    bool getHighlightInfo(int x, int y, String& text, String& secondText) override;
    void playerClassChanged(int) override { skill = nullptr; }
    bool isVisible(bool checkMenu) override;
    bool parseParm(const String& keyword, Tokenizer& tokens) override;
    bool showsPassiveSkill() override;

    // ---- Slot operations ----
    void getSlotRef(int& kind, int& first, int& second) override;
    void setSlotRef(int first, int second) override;
    void clearSlotRef() override { setSlotRef(-1, -1); }
    int getSlotDatabaseIndex() override { return -1; }
    void setSlotDatabaseIndex(int) override {}
    // A skill stays where it is: a copy always holds.
    bool findReplacement(bool) override { return true; }
    // Uses the skill on the entity (the drop outside every menu).
    bool forceUseOn(EntityClient* entity) override;
    // A copy just put on the hot bar reports a skill the player lacks.
    void addedToHotbar() override;
    bool use(bool isRepeat) override;
    bool canRepeat() override { return true; }
    bool allowedToFindReplacement() override { return false; }

    // A local player whose skill at the slot's place has a level above 0.
    bool hasSkill() const;
    SkillClient* getSkill() const { return skill; }
    int getTree() const { return tree; }
    int getIndex() const { return index; }

    // ---- What the draw shows (each false or -1 when nothing) ----
    // The level lies inside minPointsToShow .. maxPointsToShow.
    bool isLevelShown() const;
    // The level number drawn; -1 for none.
    int getShownLevel() const;
    // The next level's cost drawn and its palette colour; false for none.
    bool getShownCost(int& cost, int& colour) const;
    // The layout place of a skill in the menu (update step 2); false when
    // the slot keeps its own position.
    bool getLayoutPosition(const SkillClient& of, Vector2& out) const;

    // ---- Settings, in declaration order (after the base's) ----
    int tree = -1;
    int index = -1;
    SkillClient* skill = nullptr;
    int lastLevel = -1;
    bool canPickup = true;
    int minPointsToShow = -1;
    int maxPointsToShow = -1;
    bool iconOnly = false;
    bool hideNumbers = false;
    bool manaHint = false;
    ResourceHandle blackTexture;
    ResourceHandle plusTexture;
    ResourceHandle outlineTexture;

  private:
    void updateReadyNotice(PlayerClient& player);
    void followBasicAttack(PlayerClient& player);
    void drawNumbers(const Vector2& corner, const Vector2& extent);
    void appendRefusals(PlayerClient& player, String& text) const;
};

