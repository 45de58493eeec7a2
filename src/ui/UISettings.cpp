/*
 * Connects each key of a database entry to the UISettings member that receives it, through one
 * table that UISettings::read hands to readEntryFields. Plain values name their member directly.
 * Keys whose text has to be converted first, such as a font path or a colour name, go through the
 * small readers ahead of the table, which get the settings, the entry and the key. These readers
 * accept a null entry and still write their field, so nothing from an earlier read survives in it.
 */
#include "ui/UISettings.h"

#include "assets/EntryFields.h"
#include "core/FileSystem.h"

namespace {

using S = UISettings;

// The empty name is kept apart from the path building: with a directory and an extension added it
// would no longer be empty, and an absent key would look like a real font file.
void readKeyFont(S& s, const DatabaseEntry* entry, const char* key)
{
    // A null entry gives the same empty name as an absent key, so both take the one path below.
    const String name = entry ? entry->getString(key) : String();
    s.worldMapKeyFontName =
        name.empty() ? String() : FileSystem::ensureExtension("fnt", FileSystem::prependDirectory("Fonts", name));
}

// The member pointer is a template argument so that each instance has the plain three-argument
// signature that a custom row takes; one body thus serves both default colours.
template <Color S::*member> void readColor(S& s, const DatabaseEntry* entry, const char* key)
{
    // Assigned without an entry too: the empty name is then looked up, and the result replaces the
    // colour held before.
    s.*member = getColorByName(entry ? entry->getString(key) : String());
}

// Keeps the order of the names in the entry, one index for each name. An unknown name keeps its
// place in the list, so the indexes after it do not shift.
void readWayPointColors(S& s, const DatabaseEntry* entry, const char* key)
{
    // Cleared ahead of the null check, so a missing entry empties the list and a second read
    // replaces the colours instead of appending to them.
    s.wayPointColors.clear();
    if (!entry)
        return;
    Array<String> names;
    entry->getStringList(key, names);
    for (const String& name : names)
        s.wayPointColors.push_back(colorTypeNameToNum(name));
}

// The kind of a row has to match the type of its member: vector for Vector2, real for float,
// integer for int, flag for bool, text for String, list for Array<String>. The strings are the
// keys looked up in the entry, so a member can be renamed freely while a changed key no longer
// finds its data.
const EntryField<S> settingsFields[] = {
    field::vector("CenterTextPosition", &S::centerTextPosition),
    field::vector("RelationChangeTextPosition", &S::relationChangeTextPosition),
    field::vector("EventsTextPosition", &S::eventsTextPosition),
    field::vector("FullUseSlotsOffset", &S::fullUseSlotsOffset),
    field::vector("HelpTopicBasePosition", &S::helpTopicBasePosition),
    field::real("HelpTopicButtonOffset", &S::helpTopicButtonOffset),
    field::real("HelpTopicButtonSize", &S::helpTopicButtonSize),
    field::vector("MiniMapMaskCenter", &S::miniMapMaskCenter),
    field::vector("MiniMapMaskSize", &S::miniMapMaskSize),
    field::real("MinRelationForColoringFriends", &S::minRelationForColoringFriends),
    field::real("MaxRelationForColoringFriends", &S::maxRelationForColoringFriends),
    field::real("MinRelationForColoringEnemies", &S::minRelationForColoringEnemies),
    field::real("MaxRelationForColoringEnemies", &S::maxRelationForColoringEnemies),
    field::vector("WorldMapKeyPosition", &S::worldMapKeyPosition),
    field::real("WorldMapKeyLineSpace", &S::worldMapKeyLineSpace),
    field::real("WorldMapKeyMarkerSize", &S::worldMapKeyMarkerSize),
    field::real("WorldMapKeyTextOffset", &S::worldMapKeyTextOffset),
    field::custom<S>("WorldMapKeyFontName", readKeyFont),
    field::text("ScrollbarUp", &S::scrollbarUp),
    field::text("ScrollbarDown", &S::scrollbarDown),
    field::text("ScrollbarLeft", &S::scrollbarLeft),
    field::text("ScrollbarRight", &S::scrollbarRight),
    field::text("ScrollbarBar", &S::scrollbarBar),
    field::text("ScrollbarBackground", &S::scrollbarBackground),
    field::text("ScrollbarBarHoriz", &S::scrollbarBarHoriz),
    field::text("ScrollbarBackgroundHoriz", &S::scrollbarBackgroundHoriz),
    field::custom<S>("DefaultHoverColor", readColor<&S::defaultHoverColor>),
    field::custom<S>("DefaultSelectedColor", readColor<&S::defaultSelectedColor>),
    field::integer("MinBusyFrames", &S::minBusyFrames),
    field::list("GameMenu", &S::gameMenu),
    field::real("MouseFirstRepeatTime", &S::mouseFirstRepeatTime),
    field::real("MouseOtherRepeatTime", &S::mouseOtherRepeatTime),
    field::vector("RelationsCenter", &S::relationsCenter),
    field::real("RelationsRadius", &S::relationsRadius),
    field::vector("SideStackStart", &S::sideStackStart),
    field::vector("SideStackSpace", &S::sideStackSpace),
    field::real("SpaceBetweenTextLines", &S::spaceBetweenTextLines),
    field::vector("RelationPicturePos", &S::relationPicturePos),
    field::vector("RelationPortraitPos", &S::relationPortraitPos),
    field::vector("RelationNamePos", &S::relationNamePos),
    field::flag("ShowItemRarityOutlines", &S::showItemRarityOutlines),
    field::flag("ShowItemSlotOutlines", &S::showItemSlotOutlines),
    field::list("StartGameCommand", &S::startGameCommand),
    field::flag("EventTextOnTopOfUI", &S::eventTextOnTopOfUI),
    field::real("LoadingScreenScale", &S::loadingScreenScale),
    field::real("SelectedTargetTextureSize", &S::selectedTargetTextureSize),
    field::real("HealthBarWidth", &S::healthBarWidth),
    field::real("HealthBarHeight", &S::healthBarHeight),
    field::real("HealthBarSpacing", &S::healthBarSpacing),
    field::real("TreatyLineWidth", &S::treatyLineWidth),
    field::real("RelationLineWidth", &S::relationLineWidth),
    field::real("TradeRouteLineWidth", &S::tradeRouteLineWidth),
    field::real("PowerCompareLineWidth", &S::powerCompareLineWidth),
    field::real("RelationLineSpacing", &S::relationLineSpacing),
    field::flag("ShowRankWidget", &S::showRankWidget),
    field::custom<S>("WayPointColor", readWayPointColors),
};

} // namespace

void UISettings::read(const DatabaseEntry* entry)
{
    readEntryFields(entry, *this, settingsFields);
}
