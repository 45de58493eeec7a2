#pragma once
// The interface's user variables: how health bars, numbers, tips, the
// cursor and the mouse behave, as the player and the option menus set
// them. Registered once at start-up in a fixed order (an existing variable
// keeps its value); until then every accessor answers false or 0.
#include "core/UserVarSystem.h"

class UIVariables {
  public:
    // The variables in order: name and default text.
    struct Row {
        const char* name;
        const char* defaultText;
    };
    static const Row rows[];
    static const int count;

    // Binds every reference, creating the missing variables.
    void registerAll();

    bool getInGameHealthBars() const { return flag(InGameHealthBars); }
    bool getPlayerHealthBar() const { return flag(PlayerHealthBar); }
    bool getShowPlayerNames() const { return flag(ShowPlayerNames); }
    bool getHardwareCursor() const { return flag(HardwareCursor); }
    bool getDrawUI() const { return flag(DrawUI); }
    bool getShowSimpleTips() const { return flag(ShowSimpleTips); }
    bool getConstrainMouse() const { return flag(ConstrainMouse); }
    // True once after each change of ui_constrainMouse (its value in on).
    bool takeConstrainMouseChange(bool& on);
    // Both false during a raid when ui_hideNumbersDuringRaids is set.
    bool getShowDamageNumbers() const;
    bool getShowRelationNumbers() const { return flag(ShowRelationNumbers); }
    bool getShowXpNumbers() const;
    bool getShowUseHints() const { return flag(ShowUseHints); }
    int getMaxTextEventsShown() const { return number(MaxTextEventsShown); }
    // Also false unless the game rules allow automatic attacks.
    bool getAutoAttack() const;
    bool getDisablePartyMemberDialog() const { return flag(DisablePartyMemberDialog); }
    bool getCanClickOnPets() const { return flag(CanClickOnPets); }
    bool getUseShowItemsToggle() const { return flag(UseShowItemsToggle); }
    bool getUseStayStillToggle() const { return flag(UseStayStillToggle); }
    int getMouseWheelAction() const { return number(MouseWheelAction); }
    bool getPickupItemsOnlyByText() const { return flag(PickupItemsOnlyByText); }
    bool getCenterWidescreenUI() const { return flag(CenterWidescreenUI); }
    bool getHideCrappyItems() const { return flag(HideCrappyItems); }
    bool getAutoFillUseSlots() const { return flag(AutoFillUseSlots); }
    bool getUsingThrusterToggle() const { return flag(UsingThrusterToggle); }
    bool getThrusterDisengage() const { return flag(ThrusterDisengage); }
    bool getThrusterCursor() const { return flag(ThrusterCursor); }
    bool getAllowBasicMouseMove() const { return flag(AllowBasicMouseMove); }
    float getToolTipDelay() const { return real(ToolTipDelay); }
    bool getPlayIntroMovie() const { return flag(PlayIntroMovie); }
    bool getLongRangeTargetLock() const { return flag(LongRangeTargetLock); }
    bool getCompareItemPriceForBetterThan() const { return flag(CompareItemPriceForBetterThan); }
    bool getDeclineFailedQuests() const { return flag(DeclineFailedQuests); }
    bool getEnableConsole() const { return flag(EnableConsole); }
    float getEventTextAlpha() const { return real(EventTextAlpha); }

  private:
    enum Index {
        InGameHealthBars,
        PlayerHealthBar,
        ShowPlayerNames,
        HardwareCursor,
        DrawUI,
        ShowSimpleTips,
        ConstrainMouse,
        ShowDamageNumbers,
        ShowRelationNumbers,
        ShowXpNumbers,
        HideNumbersDuringRaids,
        ShowUseHints,
        MaxTextEventsShown,
        AutoAttack,
        DisablePartyMemberDialog,
        CanClickOnPets,
        UseShowItemsToggle,
        UseStayStillToggle,
        MouseWheelAction,
        PickupItemsOnlyByText,
        CenterWidescreenUI,
        HideCrappyItems,
        AutoFillUseSlots,
        UsingThrusterToggle,
        ThrusterDisengage,
        ThrusterCursor,
        AllowBasicMouseMove,
        ToolTipDelay,
        PlayIntroMovie,
        LongRangeTargetLock,
        CompareItemPriceForBetterThan,
        DeclineFailedQuests,
        EnableConsole,
        EventTextAlpha,
        VariableCount
    };

    // An unbound reference (or a store not yet ready) reads as 0.
    int number(Index i) const { return refs[i].isValid(false) ? refs[i].getInt() : 0; }
    bool flag(Index i) const { return number(i) != 0; }
    float real(Index i) const { return refs[i].isValid(false) ? refs[i].getFloat() : 0.0f; }
    bool numbersHiddenByRaid() const;

    UserVarRef refs[VariableCount];
};
