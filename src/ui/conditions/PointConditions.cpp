// Points, parents, sub-menus and user variables.
#include "client/player/PlayerClient.h"
#include "rules/StatNames.h"
#include "ui/UIMenu.h"
#include "ui/UIWidget.h"
#include "ui/conditions/ConditionTests.h"

namespace conditions {

namespace {

// The widget's text as the player reads it: "$$" markers removed.
String withoutKeyMarkers(const String& text)
{
    // Works on a copy, so the widget's own text keeps its markers.
    String out = text;
    // The search resumes where the pair was cut, because the rest of the text has moved up to that
    // position. "a$$b$$c" becomes "abc", while "$$$" leaves a single "$".
    for (size_t at = out.find("$$"); at != String::npos; at = out.find("$$", at))
        out.erase(at, 2);
    return out;
}

} // namespace

bool never(const ConditionInput&)
{
    return false;
}

bool always(const ConditionInput&)
{
    return true;
}

// One unspent point is enough; a zero or negative stat gives false.
bool attributePoints(const ConditionInput& in)
{
    return in.player->getStat(StatAttributePointsLeft) >= 1;
}

bool skillPoints(const ConditionInput& in)
{
    return in.player->getStat(StatSkillPointsLeft) >= 1;
}

bool parentWidgetSelected(const ConditionInput& in)
{
    // The parent pointer is used unchecked, so the condition needs a widget that has a parent.
    return in.parent->selected;
}

bool parentWidgetVisible(const ConditionInput& in)
{
    return in.parent->isVisible(false);
}

// Markers are taken out of the widget's text only: a variable holding "Yes" matches the text
// "$$Yes".
bool textMatchesUserVar(const ConditionInput& in)
{
    return in.widget.settings.userVar.getString() == withoutKeyMarkers(in.widget.settings.text);
}

bool statMaxed(const ConditionInput& in)
{
    return in.widget.isStatMaxed();
}

bool baseStatAtMin(const ConditionInput& in)
{
    return in.widget.isBaseStatAtMin();
}

bool submenuSelected(const ConditionInput& in)
{
    UIMenu* menu = in.widget.getMenu();
    // A widget outside a menu has no current sub-menu to compare with, so it gives false.
    return menu && in.widget.settings.subMenuIndex == menu->currentSubMenu;
}

bool userVarSet(const ConditionInput& in)
{
    return in.widget.settings.userVar.getBool();
}

bool userVarNotSet(const ConditionInput& in)
{
    return !in.widget.settings.userVar.getBool();
}

// Looks at the variable's text, where userVarSet() looks at its boolean reading; one cannot stand
// in for the other.
bool userVarHasValue(const ConditionInput& in)
{
    return !in.widget.settings.userVar.getString().empty();
}

// The whole text must be the word, in upper or lower case: "DELETE" passes, "delete it" does not.
bool userVarDeleteVerification(const ConditionInput& in)
{
    return in.widget.settings.userVar.getString().compareNoCase("delete") == 0;
}

// A change of letter case alone still counts as the default.
bool userVarMatchesDefault(const ConditionInput& in)
{
    return in.widget.settings.userVar.getString().compareNoCase(in.widget.settings.userVarInitialValue) == 0;
}

bool multiplayerUIPath(const ConditionInput&)
{
    return userFlag("MultiplayerUIPath");
}

bool newWorldUIPath(const ConditionInput&)
{
    return userFlag("NewWorldUIPath");
}

bool editorFullLevelMode(const ConditionInput&)
{
    return userFlag("EditorFullLevel");
}

bool fullUseSlots(const ConditionInput&)
{
    return userFlag("fullUseSlots");
}

// The flag is negated, so a character counts as new until CharacterLoaded is set.
bool newCharacter(const ConditionInput&)
{
    return !userFlag("CharacterLoaded");
}

} // namespace conditions
