/*
 * Builds the rows for the new-world menu's drop-downs, picks two of its defaults and turns the
 * choices into one command line. Rows come from fixed tables, database adventures, the game rules'
 * covenant range, enum names or files in the "chars" folder, and are appended to the caller's
 * list. Choices travel through user variables: the default pickers write them and
 * buildNewWorldLine reads them back, so "MonsterStartingLevel" must be set before the difficulty
 * default is chosen. The free functions at the end find the screen on each call and forward to it.
 */
#include "client/game/NewWorldScreen.h"

#include <climits>

#include "assets/Database.h"
#include "client/game/CurrentUserUnlocks.h"
#include "core/FileSystem.h"
#include "core/UserVarSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"

namespace {

// Without the variable system this reads as empty, the same as an unset name to the callers here.
String stringVar(const String& name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

int intVar(const String& name)
{
    return gUserVarSystem ? gUserVarSystem->getIntVar(name) : 0;
}

void setVar(const String& name, const String& text)
{
    if (gUserVarSystem)
        gUserVarSystem->setVar(name, text);
}

// Equal length is required besides a zero comparison, so a name that merely begins with the other
// never counts as the same.
bool sameNoCase(const String& a, const String& b)
{
    return a.size() == b.size() && a.compareNoCase(b) == 0;
}

// Appends only; rows already in the list stay, which lets a caller combine several sources.
void add(std::vector<Info>& list, const String& text, const String& value)
{
    Info info;
    info.text = text;
    info.value = value;
    list.push_back(info);
}

// A fixed drop-down: display text and value per row.
struct ListRow {
    const char* text;
    const char* value;
};

// N is deduced from the array, so a table can gain or lose rows without a count to keep in step.
template <size_t N> void addRows(std::vector<Info>& list, const ListRow (&rows)[N])
{
    for (const ListRow& row : rows)
        add(list, row.text, row.value);
}

// In this table and the three after it, the value is the row's position written as text, so
// inserting a row in the middle would shift the meaning of stored choices.
const ListRow paceRows[] = {
    {"$$WorldModifierVerySlowPace$$", "0"}, {"$$WorldModifierSlowPace$$", "1"},
    {"$$WorldModifierNormalPace$$", "2"},   {"$$WorldModifierFastPace$$", "3"},
    {"$$WorldModifierVeryFastPace$$", "4"},
};
const ListRow npcPaceRows[] = {
    {"$$WorldModifierSlowNpcPace$$", "0"},
    {"$$WorldModifierNormalNpcPace$$", "1"},
    {"$$WorldModifierFastNpcPace$$", "2"},
};
// The first row shares the covenant count's "random" label.
const ListRow sizeRows[] = {
    {"$$NumCovenantsRandom$$", "0"},     {"$$WorldModifierSizeTiny$$", "1"},
    {"$$WorldModifierSizeSmall$$", "2"}, {"$$WorldModifierSizeNormal$$", "3"},
    {"$$WorldModifierSizeLarge$$", "4"}, {"$$WorldModifierSizeHuge$$", "5"},
};
const ListRow timeRows[] = {
    {"$$WorldModifierTimeRandom$$", "0"},
    {"$$WorldModifierTimeEarly$$", "1"},
    {"$$WorldModifierTimePartiallySettled$$", "2"},
    {"$$WorldModifierTimeMostlySettled$$", "3"},
};

// The default world difficulty for a monster starting level: the first row
// whose level it reaches.
struct DifficultyRow {
    int fromLevel;
    const char* difficulty;
};
// Rows must run from the highest level down because the first match wins: level 60 fails 75 and
// stops at 50, giving "Elite". The INT_MIN row accepts whatever is left, zero and negative levels
// included, so a search always ends in a match.
const DifficultyRow difficultyRows[] = {
    {75, "Legendary"},
    {50, "Elite"},
    {25, "Champion"},
    {INT_MIN, "Normal"},
};

// For the new and last worlds the key is both label and value; a row for an older world carries
// that world's own name as its value.
const char* const newPersistentWorld = "$$NewPersistentWorld$$";
const char* const lastPersistentWorld = "$$LastPersistentWorld$$";
const char* const oldPersistentWorld = "$$OldPersistentWorld$$";
// The world-wide file beside the worlds; never a world of its own.
const char* const reservedWorldName = "global";

// A persistent world's name as a file in "chars" holds it: a plain name that
// the file-name rule leaves as it is. Anything else would name another file.
bool isPlainWorldName(const String& name)
{
    if (name.empty())
        return false;
    // The path built under the file-name rule is compared with the plain concatenation. "Avalon"
    // passes only if the result is exactly "chars/Avalon.pwl"; a name the rule alters in any way
    // fails.
    const String path = FileSystem::makeFilePath("chars", name, "pwl", true);
    return path == "chars/" + name + ".pwl";
}

} // namespace

void NewWorldScreen::listAdventureNames(std::vector<Info>& list, bool official, bool unofficial,
                                        bool checkUnlocks) const
{
    if (!gDatabase)
        return;
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeAdventure); entry;
         entry = gDatabase->getNextEntryOfType(entry)) {
        const bool isOfficial = entry->getBool("OfficialAdventure");
        // An entry passes when the flag for its own kind is set, so with both flags false the list
        // gains nothing.
        if (!(official && isOfficial) && !(unofficial && !isOfficial))
            continue;
        // The profile is asked only about entries marked "Unlocks"; the others pass without a
        // check.
        if (checkUnlocks && entry->getBool("Unlocks") && !currentUserHasUnlocked(entry->getName()))
            continue;
        add(list, entry->getString("Name"), entry->getName());
    }
}

// The random row with value 0 comes first, then one row per count with both limits included:
// limits of 2 and 4 add rows 2, 3 and 4. Without game rules, or with the minimum above the
// maximum, just the random row remains.
void NewWorldScreen::getNumCovenantOptions(std::vector<Info>& list) const
{
    add(list, "$$NumCovenantsRandom$$", "0");
    if (!gGameRules)
        return;
    for (int n = gGameRules->minAiCovenants; n <= gGameRules->maxAiCovenants; ++n)
        add(list, formatString("%d $$NumCovenantsCovenants$$", n), formatString("%d", n));
}

void NewWorldScreen::getAvailablePaceWorldModifiers(std::vector<Info>& list) const
{
    addRows(list, paceRows);
}

void NewWorldScreen::getAvailableNpcPaceWorldModifiers(std::vector<Info>& list) const
{
    addRows(list, npcPaceRows);
}

void NewWorldScreen::getAvailableWorldSizes(std::vector<Info>& list) const
{
    addRows(list, sizeRows);
}

void NewWorldScreen::getAvailableWorldTimes(std::vector<Info>& list) const
{
    addRows(list, timeRows);
}

// The value is the enum's name, not its number as in the fixed tables. The label key is joined
// from that name, so a new shape also needs a localized text under the matching key.
void NewWorldScreen::getAvailableWorldShapes(std::vector<Info>& list) const
{
    for (int shape = 0; shape < WorldShapeCount; ++shape) {
        const String name = gWorldShapeNames.numToName(static_cast<WorldShape>(shape));
        add(list, "$$WorldShape" + name + "$$", name);
    }
}

// Works as the shapes do: name as value, and a label key that must exist for each name.
void NewWorldScreen::getAvailableLeadershipInvolvement(std::vector<Info>& list) const
{
    for (int involvement = 0; involvement < LeadershipInvolvementCount; ++involvement) {
        const String name =
            gLeadershipInvolvementNames.numToName(static_cast<LeadershipInvolvement>(involvement));
        add(list, "$$LeadershipInvolvement" + name + "$$", name);
    }
}

void NewWorldScreen::getWorldNames(std::vector<Info>& list) const
{
    // Unlocks are not checked here, so adventures still locked are listed too.
    listAdventureNames(list, true, true, false);
}

void NewWorldScreen::getUserWorldNames(std::vector<Info>& list) const
{
    // Unofficial adventures only, and those needing an unlock must pass the profile check.
    listAdventureNames(list, false, true, true);
}

void NewWorldScreen::getPersistentWorldNames(std::vector<Info>& list) const
{
    add(list, newPersistentWorld, newPersistentWorld);
    const String last = stringVar("LastPersistentWorldName");
    // The label shows the last world's name, but the value stays the key, the same one
    // choosePersistentWorldDefault stores.
    if (!last.empty())
        add(list, String(lastPersistentWorld) + " - " + last, lastPersistentWorld);
    if (!gFileSystem)
        return;
    std::vector<String> files;
    gFileSystem->findFiles("chars", "pwl", files, DirWritableUser);
    for (const String& file : files) {
        // The folder is the user's: a name that is no plain world name is
        // not offered, since choosing it would reach another file.
        const size_t dot = file.find('.');
        const String name = dot == String::npos ? file : String(file.substr(0, dot));
        // The last world already has its row above and would otherwise appear twice. Case is
        // ignored, so "Global.pwl" is left out as well.
        if (!isPlainWorldName(name) || sameNoCase(name, reservedWorldName) || sameNoCase(name, last))
            continue;
        add(list, String(oldPersistentWorld) + " - " + name, name);
    }
}

// Tests the same variable as getPersistentWorldNames, so the stored value matches a row that list
// offers.
void NewWorldScreen::choosePersistentWorldDefault() const
{
    setVar("PersistentWorldName",
           stringVar("LastPersistentWorldName").empty() ? newPersistentWorld : lastPersistentWorld);
}

void NewWorldScreen::chooseWorldDifficultyLevelDefault() const
{
    // An absent variable system gives level 0, which falls through to the "Normal" row.
    const int level = intVar("MonsterStartingLevel");
    for (const DifficultyRow& row : difficultyRows) {
        if (level >= row.fromLevel) {
            setVar("WorldDifficultyLevel", row.difficulty);
            return;
        }
    }
}

String NewWorldScreen::buildNewWorldLine() const
{
    if (!gCommandSystem)
        return String();
    String worldName = stringVar("WorldName");
    // The name must not be empty, as it fills a position of its own in the command.
    if (worldName.empty())
        worldName = "World";
    // The arguments are positional, so their order is part of the command's format. Levels and
    // counts are read as integers and printed again, which puts a number on the line whatever text
    // the variable held.
    const CommandArgs args = {
        formatString("%d", intVar("CovenantStartingLevel")),
        stringVar("CovenantDifficultyLevel"),
        stringVar("WorldDifficultyLevel"),
        formatString("%d", intVar("NumCovenants")),
        formatString("%d", intVar("MonsterStartingLevel")),
        worldName,
    };
    String line;
    gCommandSystem->buildCommandLine("NewWorld", args, line);
    return line;
}

namespace game_client_commands {

namespace {

// Looked up on each call and never kept, so no pointer outlives the screen.
const NewWorldScreen* worldScreen()
{
    return findNewWorldScreen();
}

using ListSource = void (NewWorldScreen::*)(std::vector<Info>&) const;

// One null check serves all the list sources; without a screen the caller's list is left as it
// was.
void fill(ListSource source, std::vector<Info>& out)
{
    if (const NewWorldScreen* part = worldScreen())
        (part->*source)(out);
}

} // namespace

void getNumCovenantOptions(std::vector<Info>& out)
{
    fill(&NewWorldScreen::getNumCovenantOptions, out);
}

void getAvailablePaceWorldModifiers(std::vector<Info>& out)
{
    fill(&NewWorldScreen::getAvailablePaceWorldModifiers, out);
}

void getAvailableNpcPaceWorldModifiers(std::vector<Info>& out)
{
    fill(&NewWorldScreen::getAvailableNpcPaceWorldModifiers, out);
}

void getAvailableWorldSizes(std::vector<Info>& out)
{
    fill(&NewWorldScreen::getAvailableWorldSizes, out);
}

void getAvailableWorldTimes(std::vector<Info>& out)
{
    fill(&NewWorldScreen::getAvailableWorldTimes, out);
}

void getAvailableWorldShapes(std::vector<Info>& out)
{
    fill(&NewWorldScreen::getAvailableWorldShapes, out);
}

void getAvailableLeadershipInvolvement(std::vector<Info>& out)
{
    fill(&NewWorldScreen::getAvailableLeadershipInvolvement, out);
}

void getWorldNames(std::vector<Info>& out)
{
    fill(&NewWorldScreen::getWorldNames, out);
}

void getUserWorldNames(std::vector<Info>& out)
{
    fill(&NewWorldScreen::getUserWorldNames, out);
}

void getPersistentWorldNames(std::vector<Info>& out)
{
    fill(&NewWorldScreen::getPersistentWorldNames, out);
}

void ChoosePersistentWorldDefault(const CommandArgs&)
{
    if (const NewWorldScreen* part = worldScreen())
        part->choosePersistentWorldDefault();
}

void ChooseWorldDifficultyLevelDefault(const CommandArgs&)
{
    if (const NewWorldScreen* part = worldScreen())
        part->chooseWorldDifficultyLevelDefault();
}

} // namespace game_client_commands
