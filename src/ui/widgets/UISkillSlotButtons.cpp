/*
 * Steps the level of the skill shown by the slot widget that a button hangs on. The buttons keep
 * no state of their own: the slot, its skill and the local player are looked up again on each
 * call. canDecrease and canIncrease are the gates that draw, activate and getHighlightInfo pass
 * through, so a button is seen, takes a click and shows its cost under the same condition. A click
 * does not alter the level in the client skill; it only sends the request.
 */
#include "ui/widgets/UISkillSlotButtons.h"

#include "assets/LocalizationSystem.h"
#include "client/Systems.h"
#include "client/game/GameClient.h"
#include "client/game/InterfaceSounds.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "rules/SkillDefinition.h"
#include "ui/widgets/UISkillSlot.h"

namespace {

void playSkillIncreaseSound()
{
    if (gGameClient)
        gGameClient->playInterfaceSound(InterfaceSounds::SkillIncrease, -1, -1);
}

UISkillSlot* parentSlotOf(const UIWidget& widget)
{
    // The cast gives null both for no parent and for a parent of another type, so callers need a
    // single test.
    return dynamic_cast<UISkillSlot*>(widget.settings.parentWidget);
}

} // namespace

// ---- Decrease ----

UISkillSlot* UISkillSlotDecrease::getParentSlot() const
{
    return parentSlotOf(*this);
}

bool UISkillSlotDecrease::canDecrease() const
{
    const UISkillSlot* slot = getParentSlot();
    const SkillClient* skill = slot ? slot->getSkill() : nullptr;
    const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
    // A non-null definition also proves that the skill is non-null. The level must lie strictly
    // above the starting one: with a starting level of 1, level 1 refuses and level 2 allows the
    // step.
    return definition && PlayerClient::getLocal() && !definition->basicSkill &&
           skill->getSkillLevel() > definition->startingSkillLevel;
}

void UISkillSlotDecrease::draw()
{
    if (canDecrease())
        UIWidget::draw();
}

void UISkillSlotDecrease::activate(int button, bool pressed, int, int)
{
    PlayerClient* player = PlayerClient::getLocal();
    // canDecrease has found the slot and its skill, which is why the slot is used below without a
    // test.
    if (button != 0 || !pressed || !canDecrease() || !player)
        return;
    const UISkillSlot* slot = getParentSlot();
    player->sendServerCommand(formatString("decreaseSkill %d %d ", slot->getTree(), slot->getIndex()));
    playSkillIncreaseSound();
}

bool UISkillSlotDecrease::getHighlightInfo(int, int, String& text, String&)
{
    PlayerClient* player = PlayerClient::getLocal();
    if (!canDecrease() || !player)
        return false;
    const SkillClient* skill = getParentSlot()->getSkill();
    text += LocalizationSystem::makeKey("SkillDecreaseClick", "%s",
                                        PlayerClient::asTextKey(skill->getBaseName()).c_str());
    text += "\n";
    skill->getDecreaseCostText(player->stats, text);
    return true;
}

// ---- Increase ----

UISkillSlot* UISkillSlotIncrease::getParentSlot() const
{
    return parentSlotOf(*this);
}

bool UISkillSlotIncrease::canIncrease() const
{
    const UISkillSlot* slot = getParentSlot();
    const SkillClient* skill = slot ? slot->getSkill() : nullptr;
    const PlayerClient* player = PlayerClient::getLocal();
    if (!skill || !player)
        return false;
    const int level = skill->getSkillLevel();
    const int maximum = skill->getMaxLevel();
    // A maximum of 0 means no upper limit. The cost is asked for the current level, so at level 4
    // of 5 the unspent points must cover getSkillPointCost(4); at 5 of 5 the step is refused
    // before the cost is asked.
    return (maximum == 0 || level < maximum) &&
           player->getStat(StatSkillPointsLeft) >= skill->getSkillPointCost(level);
}

void UISkillSlotIncrease::draw()
{
    if (canIncrease())
        UIWidget::draw();
}

void UISkillSlotIncrease::activate(int button, bool pressed, int, int)
{
    PlayerClient* player = PlayerClient::getLocal();
    if (button != 0 || !pressed || !canIncrease() || !player)
        return;
    const UISkillSlot* slot = getParentSlot();
    if (player->savingDisabled) {
        // The fake player stands for the profile, which spends its own points.
        if (UserProfile* profile = gGameClient ? gGameClient->getCurrentUser() : nullptr)
            profile->raiseSkill(slot->getTree(), slot->getIndex());
    } else {
        player->sendServerCommand(formatString("increaseSkill %d %d ", slot->getTree(), slot->getIndex()));
    }
    playSkillIncreaseSound();
}

bool UISkillSlotIncrease::getHighlightInfo(int, int, String& text, String&)
{
    PlayerClient* player = PlayerClient::getLocal();
    if (!canIncrease() || !player)
        return false;
    // The parent and its skill cannot be null here, because canIncrease has just tested both.
    const SkillClient* skill = getParentSlot()->getSkill();
    text += LocalizationSystem::makeKey("LeftClickToIncreaseXByY", "%s %d",
                                        PlayerClient::asTextKey(skill->getBaseName()).c_str(), 1);
    text += "\n";
    skill->getIncreaseCostText(player->stats, text);
    return true;
}
