// The display texts of the game rules: colour codes and localization tokens
// for items, treaties and trade routes. Texts are markup for later display,
// never finished words.
#include "rules/GameRulesFormulas.h"

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"

namespace {

// Palette colours the item names use besides the rarity colours.
const int PlainItemColor = 0;
const int UsableItemColor = 61;
// "Pop": returns to the colour in force before.
const int RestoreColor = 145;

// The array length is deduced from the argument, so the bound follows the table when an
// enumeration grows. A pointer is returned so that null can mean "out of range" for element types
// in which no value is free for that purpose; `what` names the table in the log.
template <class T, size_t N> const T* elementOf(const T (&array)[N], int index, const char* what)
{
    if (index >= 0 && index < static_cast<int>(N))
        return &array[index];
    logError(formatString("%s: value %d out of range\n", what, index));
    return nullptr;
}

// Takes arrays of exactly AttackSoundTypeCount strings, so passing a table of another length
// doesn't compile. A bad index is logged and gives "".
String copyOf(const String (&array)[AttackSoundTypeCount], int index, const char* what)
{
    const String* text = elementOf(array, index, what);
    return text ? *text : String();
}

// The colour code, the key's token, then the code that restores the colour
// in force before.
String colouredKey(int color, const String& key)
{
    return getColorCode(color) + LocalizationSystem::makeKey(key) + getColorCode(RestoreColor);
}

} // namespace

void GameRulesFormulas::getCombatEffectName(int attackSoundType, String& out) const
{
    out = copyOf(combatEffect, attackSoundType, "CombatEffect");
}

void GameRulesFormulas::getAttackSoundName(int attackSoundType, String& out) const
{
    out = copyOf(attackSound, attackSoundType, "AttackSound");
}

String GameRulesFormulas::getCombatElementalEffect(int damageType) const
{
    const String* text = elementOf(combatElementalEffect, damageType, "CombatElementalEffect");
    return text ? *text : String();
}

String GameRulesFormulas::getItemRarityColorCode(int rarity) const
{
    const String* code = elementOf(itemColor, rarity, "ItemColor");
    return code ? *code : String();
}

int GameRulesFormulas::getItemRarityColorType(int rarity) const
{
    const int* type = elementOf(itemColorType, rarity, "ItemColor");
    // An index outside the table gives PaletteNone, not 0, because 0 is itself a colour used for
    // plain items.
    return type ? *type : PaletteNone;
}

String GameRulesFormulas::getMonsterRarityColorCode(int rarity) const
{
    const String* code = elementOf(monsterColor, rarity, "MonsterColor");
    return code ? *code : String();
}

// Three stages decide, in this order: the item type alone, then the flags of the entry, then the
// rarity. Moving the rarity forward would give it precedence over the fixed colours.
String GameRulesFormulas::getItemColorCode(int rarity, int itemType, DatabaseEntry* entry) const
{
    switch (itemType) {
    case ItemTypeBag:
    case ItemTypeTome:
    case ItemTypeQuestStart:
    case ItemTypeFood:
    case ItemTypeDrink:
    case ItemTypePotion:
    case ItemTypeTechnology:
        return getColorCode(PlainItemColor);
    default:
        break;
    }
    // The flags are read for this one type only; with a null entry the item goes straight to its
    // rarity colour.
    if (itemType == ItemTypeOther && entry) {
        // Tested first, so an item used on pickup gets the usable colour even if it also has a key
        // name or can be thrown.
        if (entry->getBool("UseOnPickup"))
            return getColorCode(UsableItemColor);
        if (!entry->getString("KeyName").empty() || entry->getBool("CanBeThrown") ||
            entry->getBool("CanBeFilled"))
            return getColorCode(PlainItemColor);
        // Only a weapon with limited uses that works without being equipped qualifies here;
        // anything else falls through to the rarity colour.
        if (entry->getBool("CanBeUsed") && !entry->getBool("InfiniteUses") &&
            !entry->getBool("MustBeEquippedToUse") && entry->getBool("Weapon"))
            return getColorCode(UsableItemColor);
    }
    return getItemRarityColorCode(rarity);
}

String GameRulesFormulas::getTreatyText(int treaty) const
{
    const int* color = elementOf(treatyColor, treaty, "TreatyColor");
    if (!color)
        return String();
    return colouredKey(*color,
                       "Treaty" + gCovenantTreatyNames.numToName(static_cast<CovenantTreaty>(treaty)));
}

String GameRulesFormulas::getTreatyDescription(int treaty) const
{
    // For a treaty out of range getTreatyText gives "", so the result is just the two line breaks;
    // the switch then adds nothing.
    String text = getTreatyText(treaty) + "\n\n";
    switch (treaty) {
    case CovenantTreatyPeace:
        return text + "$$TreatyPeaceDesc$$";
    case CovenantTreatyNonAggressionPact:
        return text + "$$TreatyNonAggressionPactDesc$$";
    case CovenantTreatyMutualProtectionPact:
        return text + "$$TreatyMutualProtectionPactDesc$$";
    case CovenantTreatyAlliance:
        return text + "$$TreatyAllianceDesc$$";
    default:
        return text;
    }
}

String GameRulesFormulas::getTradeRouteText(int route) const
{
    const int* color = elementOf(tradeRouteColor, route, "TradeRouteColor");
    if (!color)
        return String();
    return colouredKey(*color, "TradeRoute" + gTradeRouteNames.numToName(static_cast<TradeRoute>(route)));
}

String GameRulesFormulas::getTradeRouteDescription(int route) const
{
    const TradeRouteTuning* tuning = elementOf(tradeRoutes, route, "TradeRoute");
    if (!tuning)
        return String();
    String key = "TradeRouteDesc" + gTradeRouteNames.numToName(static_cast<TradeRoute>(route));
    // maxPercent is held as a fraction and scaled for display: a start of 10, a maximum of 0.25
    // and an increase of 1.5 are passed as "10 25% 1.5".
    return getTradeRouteText(route) + "\n\n" +
           LocalizationSystem::makeKey(key, "%.0f %.0f%% %.1f", tuning->start, tuning->maxPercent * 100,
                                       tuning->increasePerHour);
}

String GameRulesFormulas::getItemQualityName(DatabaseEntry* entry) const
{
    if (!entry)
        return String();
    String text;
    String quality = entry->getString("QualityName");
    // The quality is a localization key, so it is wrapped in $$ markers, while Name is appended
    // exactly as the entry has it. A quality "Fine", name "Sword" and TechVersion 3 give "$$Fine$$
    // Sword " followed by the numeral for 3.
    if (!quality.empty())
        text += "$$" + quality + "$$ ";
    text += entry->getString("Name");
    int techVersion = entry->getInt("TechVersion", 0);
    if (techVersion > 0)
        text += " " + LocalizationSystem::getRomanNumeral(techVersion);
    return text;
}

String GameRules::getClassTitle(int classIndex, bool strip) const
{
    const CharacterClass* characterClass = getCharacterClass(classIndex);
    if (!characterClass)
        return String();
    String title = characterClass->getNameWithSkillTrees(nullptr, -1, -1);
    // The stripped form is for uses that can't resolve the key markers; findCharacterClassByTitle
    // needs the unstripped one.
    return strip ? LocalizationSystem::removeKeyMarkers(title) : title;
}

String GameRules::getMonsterClassName(int classIndex) const
{
    const CharacterClass* characterClass = getCharacterClass(classIndex);
    if (!characterClass || !characterClass->getDatabaseEntry())
        return String();
    String name = characterClass->getName();
    // Removes the word wherever it occurs, not just at the start: "ClassMonsterGeneric" becomes
    // "MonsterGeneric".
    name.replaceAll("Class", "");
    return name;
}

int GameRules::getGenericMonsterClassIndex() const
{
    // If the data has no such class, the look-up by name falls back to 0.
    return getCharacterClassIndex("ClassMonsterGeneric");
}
