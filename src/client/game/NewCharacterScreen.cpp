/*
 * Runs the choices of the new-character menu, with user variables as its only state. Picking a
 * class or gender checks the pair, then writes the class variables and the preview's models; the
 * random helpers fill in names, options and skill trees. The verify methods read those variables
 * back and leave a text key in LastError when they refuse. Class lists and random picks walk the
 * database's class entries with their own filters. The commands at the end pass menu calls on to
 * the current screen object.
 */
#include "client/game/NewCharacterScreen.h"

#include <iterator>

#include "assets/Database.h"
#include "assets/NameGeneratorSystem.h"
#include "client/game/CurrentUserUnlocks.h"
#include "client/player/PlayerClient.h"
#include "core/FileSystem.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"

namespace {

// An unset variable and a missing variable system may both come back as empty text, which callers
// treat as "nothing chosen".
String stringVar(const String& name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

void setVar(const String& name, const String& text)
{
    if (gUserVarSystem)
        gUserVarSystem->setVar(name, text);
}

// Returns false so that a check can record its reason and leave in one statement. A check that
// passes does not clear an earlier error.
bool refuse(const char* key)
{
    setVar("LastError", key);
    return false;
}

bool sameNoCase(const String& a, const String& b)
{
    return a.size() == b.size() && a.compareNoCase(b) == 0;
}

// The challenge options the random button sets, in draw order.
const char* const randomOptionVars[] = {"PlayerUnlucky", "PlayerPoverty", "PlayerBareBones", "PlayerNoLife",
                                        "PlayerSemiHardcore"};

// The preview's weapon: the first code the class's skills require decides.
struct WeaponPreview {
    // Compared with the item requirements of the skills, ignoring case.
    const char* code;
    const char* weaponModel;
    const char* bowModel;
    // False for bow and staff, which are shown without a shield even when a skill requires one.
    bool shieldTest;
};
// The order is the priority: a class whose skills require both an axe and a sword is shown with
// the axe.
const WeaponPreview weaponPreviews[] = {
    {"WeaponBow", "", "Models/weapons/bows_flatbow.mdl", false},
    {"WeaponAxe", "Models/weapons/axe1_cleaver.mdl", "", true},
    {"WeaponSword", "Models/weapons/swords1_long.mdl", "", true},
    {"WeaponMace", "Models/weapons/maces1_mace.mdl", "", true},
    {"WeaponDagger", "Models/weapons/dagger_dirk.mdl", "", true},
    {"WeaponStaff", "Models/weapons/staffs_war.mdl", "", false},
};
// Used when no row matches: empty hands, though a shield may still appear.
const WeaponPreview noWeaponPreview = {nullptr, "", "", true};

// The preview's armour; the last row (no code) is the cloth every class
// falls back to.
struct ArmourPreview {
    const char* code;
    const char* maleSkin;
    const char* femaleSkin;
    const char* shouldersModel;
    const char* helmetModel;
};
// Plate comes before mail and leather, so a class that may need several is shown in plate.
const ArmourPreview armourPreviews[] = {
    {"ArmorPlate", "Models/Players/maleHuman/newCharacterPlate.skn",
     "Models/Players/femaleHuman/newCharacterPlate.skn", "Models/Armor/shouldersPlateFull.mdl",
     "Models/Armor/helmetPlateFull.mdl"},
    {"ArmorMail", "Models/Players/maleHuman/newCharacterMail.skn",
     "Models/Players/femaleHuman/newCharacterMail.skn", "Models/Armor/shouldersMailChain.mdl",
     "Models/Armor/helmetMailChain.mdl"},
    {"ArmorLeather", "Models/Players/maleHuman/newCharacterLeather.skn",
     "Models/Players/femaleHuman/newCharacterLeather.skn", "Models/Armor/shouldersLeatherHard.mdl",
     "Models/Armor/helmetLeatherHard.mdl"},
    {nullptr, "Models/Players/maleHuman/newCharacterCloth.skn",
     "Models/Players/femaleHuman/newCharacterCloth.skn", "", ""},
};

const char* const shieldModel = "Models/Armor/kiteshield.mdl";

// Null for an empty name or without a database, so names from unset variables can be passed
// straight in.
DatabaseEntry* findEntry(const String& name)
{
    return gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr;
}

bool isEntryOfType(const DatabaseEntry* entry, DatabaseEntryType type)
{
    return entry && gDatabase && gDatabase->getEntryType(entry) == type;
}

// The skill-tree entries the preview looks at: the class's own trees, or
// the player's chosen ones for a class whose trees are chosen.
Array<DatabaseEntry*> previewTrees(const DatabaseEntry& classEntry)
{
    Array<String> names;
    // A count of 2 reads HybridTree1 and HybridTree2; 0 or less means the class lists its own
    // trees.
    const int chosen = classEntry.getInt("PlayerChosenSkillTrees", 0);
    if (chosen <= 0)
        classEntry.getStringList("SkillTree", names);
    else
        for (int i = 1; i <= chosen; ++i)
            names.push_back(stringVar(formatString("HybridTree%d", i)));
    Array<DatabaseEntry*> trees;
    // Names without an entry are left out, so the result can be shorter than the list of names, or
    // empty while the player has yet to choose.
    for (const String& name : names)
        if (DatabaseEntry* tree = findEntry(name))
            trees.push_back(tree);
    return trees;
}

// Three tree names that are pairwise different.
bool threeDifferentTrees(const Array<String>& trees)
{
    // Exactly three are required because pickRandomHybrid later draws an index from three.
    return trees.size() == 3 && !sameNoCase(trees[0], trees[1]) && !sameNoCase(trees[0], trees[2]) &&
           !sameNoCase(trees[1], trees[2]);
}

// Order counts: the same trees listed in another order are a different set.
bool sameTrees(const Array<String>& a, const Array<String>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameNoCase(a[i], b[i]))
            return false;
    return true;
}

bool isLockedClass(const DatabaseEntry& entry, bool checkUnlocks)
{
    // A class is locked only if its entry says it needs unlocking; with checkUnlocks off none is.
    return checkUnlocks && entry.getBool("Unlocks") && !currentUserHasUnlocked(entry.getName());
}

} // namespace

void NewCharacterScreen::randomPlayerName() const
{
    const CharacterClass* chosen =
        gGameRules ? gGameRules->findCharacterClass(stringVar("PlayerClass")) : nullptr;
    // Without a valid class the name already entered stays.
    if (!chosen)
        return;
    // Drawn before the test for a generator, so this draw is used up even when no name can be
    // made.
    const uint32_t seed = randomNext(0);
    String name;
    if (gNameGeneratorSystem && !chosen->randomNameFile.empty())
        name = gNameGeneratorSystem->generateName(chosen->randomNameFile, seed);
    // With no generator or no name file for the class, this empties PlayerName.
    setVar("PlayerName", name);
}

void NewCharacterScreen::randomPlayerOptions() const
{
    const float chance = gGameRules ? gGameRules->randomPlayerOptionChance : 0.0f;
    // Each option gets its own draw. With a chance of 0.25, a draw of 0.1 turns it on and 0.6
    // turns it off; the array's order decides which draw belongs to which option.
    for (const char* option : randomOptionVars) {
        // No chance draws nothing, so the stream stays where it was.
        const bool on = chance > 0.0f && chance > randomFloat(1.0f, 0);
        setVar(option, on ? "1" : "0");
    }
}

// Takes one tree from each of two classes' sets. Everything is collected before the first variable
// is written, so with fewer than two sets the player's choice stays.
void NewCharacterScreen::pickRandomHybrid() const
{
    if (!gDatabase)
        return;
    Array<Array<String>> candidates;
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeClass); entry;
         entry = gDatabase->getNextEntryOfType(entry)) {
        // Requiring "Male" leaves out entries for the other gender, which would otherwise offer
        // their trees as well.
        if (!entry->getBool("PlayerClass") || !entry->getBool("OfficialClass") || !entry->getBool("Male"))
            continue;
        Array<String> trees;
        entry->getStringList("SkillTree", trees);
        if (!threeDifferentTrees(trees))
            continue;
        // A set listed twice would be drawn more often, and both picks could land on it.
        bool seen = false;
        for (const Array<String>& earlier : candidates)
            seen = seen || sameTrees(earlier, trees);
        if (!seen)
            candidates.push_back(trees);
    }
    Array<int> picked;
    randomSelection(static_cast<int>(candidates.size()), 2, picked, 0);
    if (picked.size() < 2)
        return;
    const Array<String>& first = candidates[static_cast<size_t>(picked[0])];
    // The kept lists hold exactly three names, which fits a draw from three.
    setVar("HybridTree1", first[static_cast<size_t>(randomInt(3, 0))]);
    const Array<String>& second = candidates[static_cast<size_t>(picked[1])];
    setVar("HybridTree2", second[static_cast<size_t>(randomInt(3, 0))]);
}

// Both the base entry and the one for base plus gender must exist, and the second must be a class.
// The preview's trees come from the base entry, while PlayerClass gets the joined name.
bool NewCharacterScreen::setNewCharacterClass(const String& classBase, const String& gender) const
{
    const DatabaseEntry* classEntry = findEntry(classBase);
    // A menu's choice that names no class leaves the last good one standing.
    if (!classEntry || !isEntryOfType(findEntry(classBase + gender), DbTypeClass))
        return false;
    // Any other gender text that passed the check above gets the female models.
    const bool male = sameNoCase(gender, "Male");
    const Array<DatabaseEntry*> trees = previewTrees(*classEntry);

    setVar("PlayerClassBase", classBase);
    setVar("PlayerGender", gender);
    setVar("PlayerClass", classBase + gender);
    setVar("NewCharacterModel", male ? "Models/playerMaleHuman.mdl" : "Models/playerFemaleHuman.mdl");

    // Stays in place if the loop finds no match; otherwise the first matching row wins and the
    // loop stops.
    const WeaponPreview* weapon = &noWeaponPreview;
    for (const WeaponPreview& row : weaponPreviews) {
        if (skillTreesRequireItem(trees, row.code)) {
            weapon = &row;
            break;
        }
    }
    setVar("NewCharacterWeaponModel", weapon->weaponModel);
    setVar("NewCharacterBowModel", weapon->bowModel);
    // Asked only for rows that allow a shield, and written as empty text otherwise, so a shield
    // from the last class does not linger.
    const bool shield = weapon->shieldTest && skillTreesRequireItem(trees, "Shield");
    setVar("NewCharacterShieldModel", shield ? shieldModel : "");

    // Starts from the cloth row. The loop skips that row by its null code, which must not reach
    // the comparison.
    const ArmourPreview* armour = &armourPreviews[std::size(armourPreviews) - 1];
    for (const ArmourPreview& row : armourPreviews) {
        if (row.code && skillTreesRequireItem(trees, row.code)) {
            armour = &row;
            break;
        }
    }
    setVar("NewCharacterSkin", male ? armour->maleSkin : armour->femaleSkin);
    setVar("NewCharacterShouldersModel", armour->shouldersModel);
    setVar("NewCharacterHelmetModel", armour->helmetModel);
    return true;
}

// This method and the gender one each take the other half of the pair from the variables, so a
// base class and a gender must both be set before a change can succeed. A refused change is silent
// and leaves the preview as it was.
void NewCharacterScreen::updateNewCharacterClass(const String& classBase) const
{
    setNewCharacterClass(classBase, stringVar("PlayerGender"));
}

void NewCharacterScreen::updateNewCharacterGender(const String& gender) const
{
    setNewCharacterClass(stringVar("PlayerClassBase"), gender);
}

// Follows each tree to its skills and each skill to its item requirements, and stops at the first
// match. Missing trees and skills are passed over, so an empty list answers false.
bool NewCharacterScreen::skillTreesRequireItem(const Array<DatabaseEntry*>& trees, const String& code) const
{
    Array<String> skills;
    Array<String> requirements;
    for (const DatabaseEntry* tree : trees) {
        if (!tree)
            continue;
        tree->getStringList("Skill", skills);
        for (const String& skillName : skills) {
            const DatabaseEntry* skill = findEntry(skillName);
            if (!skill)
                continue;
            skill->getStringList("ItemRequirement", requirements);
            for (const String& requirement : requirements)
                if (sameNoCase(requirement, code))
                    return true;
        }
    }
    return false;
}

bool NewCharacterScreen::verifyCharName() const
{
    // Asked first, and only when the rules use covenants that carry a name, so this error is
    // reported ahead of one about the character's name.
    if (gGameRules && gGameRules->usingCovenants && gGameRules->playerCovenantHasName &&
        stringVar("CovenantName").empty())
        return refuse("$$ErrorCovenantNameEmpty$$");
    const String name = stringVar("playerName");
    if (name.empty())
        return refuse("$$ErrorCharacterNameEmpty$$");
    // "chars/" and ".chr" alone: the name keeps no letter a file can take.
    const String reduced = FileSystem::removeExtension(FileSystem::stripDirectory(name));
    // The fixed parts are 6 + 4 = 10 characters, so a name reduced to nothing fails, while "a"
    // gives "chars/a.chr" with 11 and passes.
    if (FileSystem::makeFilePath("chars", reduced, "chr", true).size() <= 10)
        return refuse("$$ErrorCharacterNameEmpty$$");
    // The very file the new character would be saved to.
    const String file = PlayerClient::getCharacterFilePath(name);
    // Looks only in the user's writable directory, and is passed over without a file system or a
    // path.
    if (gFileSystem && !file.empty() && gFileSystem->fileExists(file, DirWritableUser))
        return refuse("$$ErrorCharacterNameUsed$$");
    return true;
}

bool NewCharacterScreen::verifyClass() const
{
    const CharacterClass* chosen =
        gGameRules ? gGameRules->findCharacterClass(stringVar("PlayerClass")) : nullptr;
    if (!chosen)
        return refuse("$$ErrorInvalidClass$$");
    // Numbered from 1 like the variables. A class that lets the player choose no trees skips the
    // loop; an unset variable finds no entry and is refused.
    for (int tree = 1; tree <= chosen->playerChosenSkillTrees; ++tree)
        if (!isEntryOfType(findEntry(stringVar(formatString("HybridTree%d", tree))), DbTypeSkillTree))
            return refuse("$$ErrorInvalidHybrid$$");
    return true;
}

// Appends to the list without clearing it, in the database's order. The two official flags are
// independent: with both set each kind passes, with neither nothing does.
void NewCharacterScreen::listClassNames(std::vector<Info>& list, bool official, bool unofficial,
                                        bool includeSpecial, bool checkUnlocks) const
{
    if (!gDatabase)
        return;
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeClass); entry;
         entry = gDatabase->getNextEntryOfType(entry)) {
        const bool isOfficial = entry->getBool("OfficialClass");
        if (!(official && isOfficial) && !(unofficial && !isOfficial))
            continue;
        if ((!includeSpecial && entry->getBool("SpecialClass")) || !entry->getBool("PlayerClass") ||
            isLockedClass(*entry, checkUnlocks))
            continue;
        Info info;
        // The entry names its title by text key; the list shows the text.
        const String name = entry->getString("Name");
        // "Mage" becomes "$$Mage$$"; a name that already holds "$$" and an empty one stay as they
        // are.
        info.text = name.empty() || name.find("$$") != String::npos ? name : String("$$" + name + "$$");
        // The value is the entry's own name rather than its title, so a choice from the list can
        // be looked up again.
        info.value = entry->getName();
        list.push_back(info);
    }
}

// Takes official, unofficial, special and locked classes alike; only entries not meant for players
// are left out.
void NewCharacterScreen::getClassNames(std::vector<Info>& list) const
{
    listClassNames(list, true, true, true, false);
}

// Unlike the full list, this one hides classes the current user has not unlocked.
void NewCharacterScreen::getUserClassNames(std::vector<Info>& list) const
{
    listClassNames(list, false, true, true, true);
}

// Collects the candidates first so that one draw gives each the same weight. Special classes are
// not filtered out here.
DatabaseEntry* NewCharacterScreen::pickRandomClass(bool checkUnlocks, bool officialOnly) const
{
    if (!gDatabase)
        return nullptr;
    Array<DatabaseEntry*> kept;
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeClass); entry;
         entry = gDatabase->getNextEntryOfType(entry)) {
        if ((officialOnly && !entry->getBool("OfficialClass")) || isLockedClass(*entry, checkUnlocks))
            continue;
        // The entry that asks for a random class is no class to be drawn.
        if (entry->getBool("PlayerClass") && !entry->getBool("RandomClass"))
            kept.push_back(entry);
    }
    // Checked before the draw, which would otherwise be asked to choose from zero entries.
    if (kept.empty())
        return nullptr;
    return kept[static_cast<size_t>(randomInt(static_cast<int>(kept.size()), 0))];
}

namespace game_client_commands {

namespace {

// Null when there is no screen; each command below tests for that and then does nothing.
const NewCharacterScreen* screen()
{
    return findNewCharacterScreen();
}

// A command without arguments counts as empty text, which as a class name finds no entry and
// changes nothing.
String firstArgument(const CommandArgs& args)
{
    return args.empty() ? String() : args[0];
}

} // namespace

void randomPlayerName(const CommandArgs&)
{
    if (const NewCharacterScreen* part = screen())
        part->randomPlayerName();
}

void randomPlayerOptions(const CommandArgs&)
{
    if (const NewCharacterScreen* part = screen())
        part->randomPlayerOptions();
}

void pickRandomHybrid(const CommandArgs&)
{
    if (const NewCharacterScreen* part = screen())
        part->pickRandomHybrid();
}

void updateNewCharacterClass(const CommandArgs& args)
{
    if (const NewCharacterScreen* part = screen())
        part->updateNewCharacterClass(firstArgument(args));
}

void updateNewCharacterGender(const CommandArgs& args)
{
    if (const NewCharacterScreen* part = screen())
        part->updateNewCharacterGender(firstArgument(args));
}

// Without a screen the answer is false but LastError is not written, so it may still hold an older
// reason.
bool verifyCharName()
{
    const NewCharacterScreen* part = screen();
    return part && part->verifyCharName();
}

bool verifyClass()
{
    const NewCharacterScreen* part = screen();
    return part && part->verifyClass();
}

// Leaves the caller's list untouched when there is no screen.
void getClassNames(std::vector<Info>& out)
{
    if (const NewCharacterScreen* part = screen())
        part->getClassNames(out);
}

void getUserClassNames(std::vector<Info>& out)
{
    if (const NewCharacterScreen* part = screen())
        part->getUserClassNames(out);
}

} // namespace game_client_commands
