// The text sources about the local player's character, the entity a widget
// shows or the player targets, the character being made on the
// new-character screens, and the ship's cargo, equipment and crew.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/RecruitClient.h"
#include "client/entities/EntityClient.h"
#include "client/items/InventoryClient.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "core/Color.h"
#include "core/Systems.h"
#include "core/UserVarSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/SkillTree.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"
#include "shared/items/InventoryBase.h"
#include "shared/items/ItemBase.h"
#include "ui/TextFormats.h"
#include "ui/TextSourceRules.h"
#include "ui/UIWidget.h"

namespace text_sources {

namespace {

using L = LocalizationSystem;

// Palette entries the texts colour with.
constexpr int red = 1;
constexpr int green = 2;
constexpr int grey = 4;
constexpr int yellow = 5;
constexpr int orange = 6;
constexpr int purple = 7;
// Ends a colour rather than starting one. It is appended after a coloured piece, as in
// appendItemState, so that the text that follows does not stay red or yellow.
constexpr int pop = 145;

// The equipped group and its slots; the cargo groups; the bookshelf.
constexpr int equippedGroup = 1;
// brokenItemList and unhappyCrewList both walk slots 0 to 34, so an equipped slot numbered 35 or
// higher would show up in neither list until this grows.
constexpr int equippedSlots = 35;
constexpr int firstCargoGroup = 2;
// Inclusive: bagCapacity counts groups 2, 3, 4 and 5 together as one hold.
constexpr int lastCargoGroup = 5;
constexpr int bookshelfGroup = 25;

// The dynamic_cast gives null for a null pointer and for an object of another type, so callers
// have one test for no client, no player and a player of the wrong class. A non-null result also
// proves that gClient is set.
PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

const CharacterClass* playerClass(const PlayerClient& player)
{
    return player.getCharacterClass();
}

// The entry of that name only when it is of that type.
DatabaseEntry* findEntryOfType(const String& name, DatabaseEntryType type)
{
    // An unset user variable arrives here as an empty name and is answered with null before any
    // lookup, which is why callers can pass stringVar results unchecked.
    if (!gDatabase || name.empty())
        return nullptr;
    DatabaseEntry* entry = gDatabase->findEntry(name, String(), type);
    // The type was already given to the lookup, but the found entry's own type is compared again,
    // so an entry of another type counts as not found. The null test comes first because
    // getEntryType is asked about the entry itself.
    return entry && gDatabase->getEntryType(entry) == type ? entry : nullptr;
}

// The shared ClassPlayer entry is handed to the class along with the request. It is null when
// there is no database or no class entry of that name.
String classBonusText(const CharacterClass& characterClass)
{
    return characterClass.getBonusText(findEntryOfType("ClassPlayer", DbTypeClass));
}

String stringVar(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

bool boolVar(const char* name)
{
    return gUserVarSystem && gUserVarSystem->getBoolVar(name);
}

// Takes a null entity and answers with empty text, so target() and the widget's entity can be
// passed straight in. The three flags are plain bools that the compiler cannot tell apart; keep
// their order in step with getTooltipText, which takes the name flag before the title flag.
String entityTooltip(const EntityClient* entity, bool brief, bool withName, bool withTitle)
{
    return entity ? entity->getTooltipText(brief, withName, withTitle, false) : String();
}

EntityClient* target()
{
    return gClient ? gClient->getPlayerTarget(true) : nullptr;
}

// A line of a broken or worn item, red or yellow.
void appendItemState(const ItemBase& item, String& text)
{
    // The caller has already picked out items that are broken or low on durability, so whatever is
    // not broken is worded as worn here. A broken crew member reads as dead and a worn one as
    // critical, while other items read as broken or worn.
    const bool broken = item.isBroken();
    const char* state = item.crew ? (broken ? " ($$CrewDead$$)" : " ($$CrewCritical$$)")
                                  : (broken ? " ($$ItemBroken$$)" : " ($$ItemWorn$$)");
    text += getColorCode(broken ? red : yellow);
    text += item.getDisplayName(true, true);
    text += state;
    text += getColorCode(pop);
}

// The character-creation screen's class text: the chosen trees' names, or
// the class's name when it lets the player choose none.
String createdClassText()
{
    // Works from the user variables the creation screen fills, since the class being chosen does
    // not belong to a player yet. An unset or unknown class gives empty text.
    DatabaseEntry* classEntry = findEntryOfType(stringVar("PlayerClass"), DbTypeClass);
    if (!classEntry)
        return String();
    // An entry without this field counts as 0 trees and so falls into the branch that shows the
    // class's own name.
    const int trees = classEntry->getInt("PlayerChosenSkillTrees", 0);
    if (trees <= 0)
        return classEntry->getString("Name");
    String text;
    // The variables are numbered from 1, so a class with two chosen trees reads HybridTree1 and
    // HybridTree2.
    for (int i = 1; i <= trees; ++i) {
        const String varName = formatString("HybridTree%d", i);
        DatabaseEntry* tree = findEntryOfType(stringVar(varName.c_str()), DbTypeSkillTree);
        // A tree that is not chosen yet, or whose variable names something other than a skill
        // tree, is passed over without ending the loop, so later choices still appear.
        if (!tree)
            continue;
        text += tree->getString("Name");
        if (i != trees)
            text += " \\ ";
    }
    return text;
}

// One challenge mode: the user variable that switches it on and the text shown for it. The token
// begins with its own line break, so the loop in createCharacterInfo adds no separator.
struct ChallengeModeLine {
    const char* userVar;
    const char* token;
};

// The order of the rows is the order on screen. Modes do not exclude each other here, so several
// lines can appear for one character.
const ChallengeModeLine createdModes[] = {
    {"PlayerHardcore", "\n$$HardcoreMode$$"},
    {"PlayerCursed", "\n$$CursedMode$$"},
    {"PlayerEgo", "\n$$EgoMode$$"},
    {"PlayerUnlucky", "\n$$UnluckyMode$$"},
    {"PlayerPoverty", "\n$$PovertyMode$$"},
    {"PlayerBareBones", "\n$$BareBonesMode$$"},
    {"PlayerNoLife", "\n$$NoLifeMode$$"},
    {"PlayerHonorableDeath", "\n$$HonorableDeathMode$$"},
    {"PlayerFragile", "\n$$FragileMode$$"},
    {"PlayerClumsy", "\n$$ClumsyMode$$"},
    {"PlayerLost", "\n$$LostMode$$"},
    {"PlayerSemiHardcore", "\n$$SemiHardcoreMode$$"},
    {"PlayerPrimaDonna", "\n$$PrimaDonnaMode$$"},
    {"PlayerOnlyHope", "\n$$OnlyHopeMode$$"},
    {"PlayerHunger", "\n$$HungerMode$$"},
};

// Pairs a gain of the class with its text key. The pointer to member lets one loop in powerSources
// read the value from whichever class it is given.
struct PowerSourceLine {
    float CharacterClass::*value;
    const char* key;
};

// Row order is display order. A further gain needs a row here and a text for its key, with no
// change to the loop.
const PowerSourceLine powerSourceLines[] = {
    {&CharacterClass::powerGainOnHit, "PowerSourceOnHit"},
    {&CharacterClass::powerGainOnDamage, "PowerSourceOnDamage"},
    {&CharacterClass::powerGainOnBlockOrParry, "PowerSourceOnBlockOrParry"},
    {&CharacterClass::powerGainOnCriticalHit, "PowerSourceOnCriticalHit"},
    {&CharacterClass::powerGainOnCrushingBlow, "PowerSourceOnCrushingBlow"},
    {&CharacterClass::powerGainOnDeepWounds, "PowerSourceOnDeepWounds"},
    {&CharacterClass::powerGainOnKill, "PowerSourceOnKill"},
};

// The colour of a level difference, first match wins.
struct LevelColor {
    // Inclusive upper bound of the row.
    int upTo;
    int color;
};

// Rows must stay sorted by rising bound, because the first match wins. A difference of -5 or less
// is grey, -4 to -2 green, -1 to 2 yellow, 3 and 4 orange and exactly 5 red. Moving the red row to
// the front would turn all of those red.
const LevelColor levelColors[] = {
    {-5, grey}, {-2, green}, {2, yellow}, {4, orange}, {5, red},
};

int levelDifferenceColor(int difference)
{
    for (const LevelColor& row : levelColors)
        if (difference <= row.upTo)
            return row.color;
    // Reached for a difference of 6 or more, which no row covers.
    return purple;
}

} // namespace

// ---- The player's character ----

String playerName(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    return player ? player->getName() : String();
}

String playerNameAndTitle(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return String();
    return formatString("%s %s", player->getName().c_str(), player->getTitleText().c_str());
}

String playerTitle(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    return player ? player->getTitleText() : String();
}

String playerOptions(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    return player ? player->getChallengeModeText(false) : String();
}

String playerOptionsFull(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    return player ? player->getChallengeModeText(true) : String();
}

String playerClassName(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    const CharacterClass* characterClass = player ? playerClass(*player) : nullptr;
    return characterClass ? characterClass->getNameWithSkillTrees(player->getStats(), -1, -1) : String();
}

String playerLevel(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    return player ? formatString("%d", player->getStat(StatLevel)) : String();
}

String skillName(UIWidget&, int number, const String&)
{
    PlayerClient* player = localPlayer();
    SkillClient* skill = player ? player->getSkill(0, number) : nullptr;
    // The data names a text key; shown as the key's text.
    return skill ? PlayerClient::asTextKey(skill->getBaseName()) : String();
}

String skillTreeName(UIWidget&, int number, const String&)
{
    PlayerClient* player = localPlayer();
    const CharacterClass* characterClass = player ? playerClass(*player) : nullptr;
    const SkillTree* tree = characterClass ? characterClass->getSkillTree(number, player) : nullptr;
    return tree ? PlayerClient::asTextKey(tree->name) : String();
}

String playerStat(UIWidget&, int, const String& statName)
{
    PlayerClient* player = localPlayer();
    if (!player)
        return String();
    // The text argument names the stat, so this one source serves any stat whose name
    // characterStatNameToNum knows.
    const int stat = characterStatNameToNum(statName);
    return text_formats::formatWhole(player->getStat(static_cast<CharacterStat>(stat)));
}

String numPets(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    return player ? formatString("%d", player->countPets()) : String();
}

String characterClassBonus(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    const CharacterClass* characterClass = player ? playerClass(*player) : nullptr;
    return characterClass ? classBonusText(*characterClass) : String();
}

// ---- The shown entity's class ----

String powerName(UIWidget& widget, int, const String&)
{
    // Asks the entity the widget shows, which need not be the local player. An entity without a
    // character class has no power name and gives empty text.
    EntityClient* entity = widget.getEntityClient();
    const CharacterClass* characterClass = entity ? entity->getCharacterClass() : nullptr;
    return characterClass ? characterClass->powerName : String();
}

String powerSources(UIWidget& widget, int, const String&)
{
    EntityClient* entity = widget.getEntityClient();
    const CharacterClass* characterClass = entity ? entity->getCharacterClass() : nullptr;
    String text;
    if (!characterClass)
        return text;
    for (const PowerSourceLine& line : powerSourceLines) {
        const float value = characterClass->*line.value;
        // Gains of zero are left out, so the list names just the ways this class really earns
        // power. With a power called Rage and a gain of 2.5 the key receives "Rage 2.5". The loop
        // puts nothing between entries.
        if (value > 0.0f)
            text += L::makeKey(line.key, "%s %.1f", characterClass->powerName.c_str(), value);
    }
    return text;
}

// ---- Names, tool-tips, level and action of entities ----

String selectedFullName(UIWidget&, int, const String&)
{
    return entityTooltip(target(), true, true, true);
}

String selectedName(UIWidget&, int, const String&)
{
    return entityTooltip(target(), true, true, false);
}

String selectedTitle(UIWidget&, int, const String&)
{
    return entityTooltip(target(), true, false, true);
}

String entityName(UIWidget& widget, int, const String&)
{
    // Asks for the long tool-tip; entityNameSimple requests the same name and title with the brief
    // flag set.
    return entityTooltip(widget.getEntityClient(), false, true, true);
}

String entityNameSimple(UIWidget& widget, int, const String&)
{
    return entityTooltip(widget.getEntityClient(), true, true, true);
}

String entityLevel(UIWidget& widget, int, const String&)
{
    if (!widget.getEntityClient())
        return String();
    // The colour follows the widget's level difference while the number is the entity's own level.
    // A level 12 entity with a difference of 3 shows 12 in orange.
    const int color = levelDifferenceColor(widget.getLevelDifference());
    return formatString("%s%d", getColorCode(color).c_str(), widget.getEntityLevel());
}

String timedEventType(UIWidget& widget, int, const String&)
{
    EntityClient* entity = widget.getEntityClient();
    const int kind = entity ? entity->getTimerType() : 0;
    // Kind 0 stands for no entity or no running action. The upper bound is exclusive and keeps an
    // out-of-range kind away from the name lookup.
    if (kind <= 0 || kind >= TimedActionCount)
        return String();
    return L::makeKey(timedActionNumToName(kind, false));
}

// ---- Class choice screens ----

String selectedCharacterClassDescription(UIWidget& widget, int, const String&)
{
    // The class is named by the widget's own user variable, so the text follows the choice made in
    // that widget and needs no player.
    const CharacterClass* characterClass =
        gGameRules ? gGameRules->findCharacterClass(widget.getUserVarValue()) : nullptr;
    return characterClass ? characterClass->desc : String();
}

String selectedCharacterClassBonus(UIWidget& widget, int, const String&)
{
    const CharacterClass* characterClass =
        gGameRules ? gGameRules->findCharacterClass(widget.getUserVarValue()) : nullptr;
    return characterClass ? classBonusText(*characterClass) : String();
}

String selectedHybridTreeDescription(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    const CharacterClass* characterClass = player ? playerClass(*player) : nullptr;
    // A class can be found only through a player, and localPlayer returns one only when gClient is
    // set, so gClient is used here without a test of its own. A negative result means no tree is
    // picked.
    const int picked = characterClass ? gClient->getChosenHybridTree() : -1;
    const SkillTree* tree = picked >= 0 ? characterClass->getSkillTree(picked, player) : nullptr;
    return tree ? tree->description : String();
}

// ---- New-world and new-character screens ----

String createWorldInfo(UIWidget&, int, const String&)
{
    const int startLevel = gUserVarSystem ? gUserVarSystem->getIntVar("MonsterStartingLevel") : 0;
    // The difficulty is wrapped in $$ because the variable holds a key and not finished text:
    // level 5 with Hard passes "5 $$Hard$$" to the outer key.
    return L::makeKey("CreateWorldInfo", "%d $$%s$$", startLevel, stringVar("WorldDifficultyLevel").c_str());
}

String startChallengeInfo(UIWidget&, int, const String&)
{
    const String name = stringVar("WorldName");
    // The && binds tighter than the ?:, so the lookup runs only with both a database and a
    // non-empty name.
    DatabaseEntry* entry = gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr;
    if (!entry)
        return String();
    return L::makeKey("StartChallengeInfo", "%s %d", entry->getString("Name").c_str(),
                      entry->getInt("MonsterLevel", 0));
}

String createCharacterInfo(UIWidget&, int, const String&)
{
    String text = L::makeKey("CreateCharacterInfo", "%s %s %s", stringVar("PlayerName").c_str(),
                             createdClassText().c_str(), stringVar("PlayerGender").c_str());
    // Each mode is coloured and closed by itself, so no colour runs on from one line into the next
    // or past the last one.
    for (const ChallengeModeLine& mode : createdModes)
        if (boolVar(mode.userVar))
            text += getColorCode(yellow) + mode.token + getColorCode(pop);
    return text;
}

// ---- The targeted crew member ----

String recruitSkills(UIWidget& widget, int, const String&)
{
    // findTargetRecruit does not look at the widget. Without this test a widget set up for some
    // other entity would list the targeted recruit's skills.
    if (widget.settings.entityType != UIEntity::SelectedRecruit || !gDatabase)
        return String();
    RecruitClient* recruit = findTargetRecruit();
    String text;
    if (!recruit)
        return text;
    // A skill id the database does not know is skipped. Each name brings its own line break, the
    // last one included.
    for (int i = 0; i < recruit->getNumSkills(); ++i)
        if (DatabaseEntry* entry = gDatabase->getEntry(recruit->getSkillId(i)))
            text += entry->getString("BaseName") + "\n";
    return text;
}

// ---- The ship ----

String bagCapacity(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    if (!player || !player->inventory)
        return String();
    int used = 0;
    int size = 0;
    for (int group = firstCargoGroup; group <= lastCargoGroup; ++group) {
        used += player->inventory->countItems(group);
        size += player->inventory->getInventorySize(group);
    }
    String text;
    // A full hold is red and one more than nine tenths full is yellow: of 40 places, 40 used is
    // red, 37 is yellow (0.925) and 35 stays plain. The size test keeps an empty 0/0 from counting
    // as full and prevents a division by zero.
    if (size > 0 && used == size)
        text += getColorCode(red);
    else if (size > 0 && static_cast<float>(used) / static_cast<float>(size) > 0.9f)
        text += getColorCode(yellow);
    text += formatString("%d/%d", used, size);
    return text;
}

String tomesOnBookshelf(UIWidget&, int, const String&)
{
    // Without rules the shelf has size 0 and the loop does not run. The line is still shown
    // without a player, with 0 tomes.
    const int shelfSize = gGameRules ? gGameRules->bookshelfSize : 0;
    int tomes = 0;
    if (PlayerClient* player = localPlayer())
        for (int slot = 0; slot < shelfSize; ++slot)
            tomes += player->getItem(bookshelfGroup, slot) ? 1 : 0;
    return L::makeKey("TomesXOfY", "%d %d", tomes, shelfSize);
}

String brokenItemList(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    String text;
    if (!player)
        return text;
    // The break goes in front of each entry but the first, so three items give two breaks and the
    // text does not end in one.
    bool first = true;
    for (int slot = 0; slot < equippedSlots; ++slot) {
        const ItemBase* item = player->getItem(equippedGroup, slot);
        // Crew members sit in the equipped slots too and pass the same test; appendItemState then
        // picks their wording.
        if (!item || (!item->isBroken() && !item->isDurabilityLow()))
            continue;
        if (!first)
            text += "\n";
        first = false;
        appendItemState(*item, text);
    }
    return text;
}

String unhappyCrewList(UIWidget&, int, const String&)
{
    PlayerClient* player = localPlayer();
    String text;
    if (!player)
        return text;
    for (int slot = 0; slot < equippedSlots; ++slot) {
        const ItemBase* item = player->getItem(equippedGroup, slot);
        if (!item || !item->crew)
            continue;
        const String name = item->getDisplayName(true, true);
        // Leaving is tested before unhappy, so a crew member who is both is listed once, in red.
        // Unlike brokenItemList, each line here carries its own closing line break.
        if (item->isCrewLeaving())
            text += getColorCode(red) + L::makeKey("CrewLeft", "%s", name.c_str()) + "\n" + getColorCode(pop);
        else if (item->isCrewUnhappy())
            text += getColorCode(yellow) + L::makeKey("CrewUnhappy", "%s", name.c_str()) + "\n" +
                    getColorCode(pop);
    }
    return text;
}

} // namespace text_sources
