/*
 * Holds the table of interface variables and the accessors that combine several conditions.
 * registerAll ties refs[i] to rows[i], and each accessor later reads refs through an Index value,
 * so table and enum share one order. The numbers' accessors also look at the player's covenant,
 * and automatic attack at the game rules.
 */
#include "ui/UIVariables.h"

#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"

// Row 6, ui_constrainMouse, is what Index ConstrainMouse (also 6) reads. A row moved out of order
// still compiles and binds another variable's value.
const UIVariables::Row UIVariables::rows[] = {
    {"ui_inGameHealthBars", "1"},
    {"ui_playerHealthBar", "0"},
    {"ui_showPlayerNames", "1"},
    {"ui_hardwareCursor", "1"},
    {"drawUI", "1"},
    {"ui_showSimpleTips", "1"},
    {"ui_constrainMouse", "0"},
    {"ui_showDamageNumbers", "1"},
    {"ui_showRelationNumbers", "1"},
    {"ui_showXpNumbers", "1"},
    {"ui_hideNumbersDuringRaids", "0"},
    {"ui_showUseHints", "1"},
    {"ui_maxTextEventsShown", "10"},
    {"ui_autoAttack", "1"},
    {"ui_disablePartyMemberDialog", "0"},
    {"ui_canClickOnPets", "1"},
    {"ui_useShowItemsToggle", "0"},
    {"ui_useStayStillToggle", "0"},
    {"ui_mouseWheelAction", "0"},
    {"ui_pickupItemsOnlyByText", "0"},
    {"ui_centerWidescreenUI", "0"},
    {"ui_hideCrappyItems", "0"},
    {"ui_autoFillUseSlots", "1"},
    {"ui_usingThrusterToggle", "0"},
    {"ui_thrusterDisengage", "0"},
    {"ui_thrusterCursor", "0"},
    {"ui_allowBasicMouseMove", "1"},
    {"ui_toolTipDelay", "0.0"},
    {"ui_playIntroMovie", "1"},
    {"ui_longRangeTargetLock", "0"},
    {"ui_compareItemPriceForBetterThan", "0"},
    {"ui_declineFailedQuests", "0"},
    {"ui_enableConsole", "0"},
    {"ui_eventTextAlpha", "1.0"},
};

const int UIVariables::count = static_cast<int>(sizeof rows / sizeof rows[0]);

// Only the number of rows is checked, not their order. A new variable needs a row, an Index value
// before VariableCount and a new total here.
static_assert(sizeof UIVariables::rows / sizeof UIVariables::rows[0] == 34, "one row per reference");

void UIVariables::registerAll()
{
    for (int i = 0; i < VariableCount; ++i)
        refs[i].setup(rows[i].name, rows[i].defaultText);
}

bool UIVariables::numbersHiddenByRaid() const
{
    if (!flag(HideNumbersDuringRaids) || !gClient)
        return false;
    // No covenant, or one of another class, hides nothing.
    auto* covenant = dynamic_cast<PlayerCovenantClient*>(gClient->getPlayerCovenant());
    return covenant && (covenant->raided || covenant->raiding);
}

bool UIVariables::getShowDamageNumbers() const
{
    return !numbersHiddenByRaid() && flag(ShowDamageNumbers);
}

bool UIVariables::getShowXpNumbers() const
{
    return !numbersHiddenByRaid() && flag(ShowXpNumbers);
}

bool UIVariables::getAutoAttack() const
{
    return gGameRules && gGameRules->autoAttack && flag(AutoAttack);
}

bool UIVariables::takeConstrainMouseChange(bool& on)
{
    UserVarRef& var = refs[ConstrainMouse];
    if (!var.isValid(false) || !var.hasChanged())
        return false;
    // Clearing the mark consumes the change, so a second caller would miss it.
    var.clearChanged();
    on = var.getBool();
    return true;
}
