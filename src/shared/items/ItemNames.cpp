// How an item is named on screen: the display name, the generated name, the
// kind word, the plain base item, and the tooltip highlight markers.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/NameGeneratorSystem.h"
#include "core/Color.h"
#include "rules/GameRules.h"
#include "shared/items/ItemBase.h"

namespace {

// The palette colour that returns a name to the plain text colour.
const int PlainTextColor = 145;

// Prefix and suffix words show at these two rarities only; at the others the words may be set but
// stay hidden.
bool showsAffixWords(int rarity)
{
    return rarity == ItemRarityCommon || rarity == ItemRarityUncommon;
}

} // namespace

// Builds the name from left to right: colour, prefix, quality, the name itself, crew covenant,
// tech numeral, suffix and the state words. Without full the bare name is returned and withColor
// has no effect.
String ItemBase::getDisplayName(bool full, bool withColor) const
{
    if (!full)
        return name;
    String text;
    if (withColor && gGameRules)
        text += gGameRules->getItemColorCode(rarity, itemType, entry);
    if (showsAffixWords(rarity) && !prefixName.empty())
        text += prefixName + " ";
    // The quality word gives way to a prefix. The test is on prefixName itself, so a prefix hidden
    // by the rarity also keeps the quality word out.
    if (!qualityName.empty() && itemType != ItemTypeTechnology && !hideQuality && prefixName.empty())
        text += "$$" + qualityName + "$$ ";
    // A technology is named after its source entry; otherwise a random name file takes precedence
    // over the definition's name.
    if (itemType == ItemTypeTechnology && sourceEntry)
        text += LocalizationSystem::makeKey("XTechnology", "%s", sourceEntry->getString("Name").c_str());
    else if (!randomNameFile.empty())
        text += getGeneratedName();
    else
        text += name;
    // The covenant's own colour applies inside the brackets only; ^c145 is the same colour number
    // as PlainTextColor.
    if (crew && covenant)
        text += formatString(" ^c145(%s%s^c145)", getColorCodeByName(covenant->getString("Color")).c_str(),
                             covenant->getString("Name").c_str());
    if (techVersion > 0 && itemType != ItemTypeTechnology)
        text += " " + LocalizationSystem::getRomanNumeral(techVersion);
    if (showsAffixWords(rarity) && !suffixName.empty())
        text += " " + suffixName;
    // Placed before the curse and ego words so that they appear in the plain colour and not in the
    // item's.
    if (withColor)
        text += getColorCode(PlainTextColor);
    if (cursed)
        text += " $$ItemCursed$$";
    if (ego && gGameRules && gGameRules->displayEgoText)
        text += " $$ItemEgo$$";
    return text;
}

// The name is made from the seed at the first request and then kept, so randomSeed must be set
// before anyone asks for it. Without a generator the result is empty and the next call tries
// again.
const String& ItemBase::getGeneratedName() const
{
    if (generatedName.empty() && gNameGeneratorSystem)
        generatedName = gNameGeneratorSystem->generateName(randomNameFile, randomSeed);
    return generatedName;
}

// The equipment requirement decides the kind word; an item with any other requirement uses its own
// basicTypeName.
String ItemBase::getBasicTypeName() const
{
    switch (requirement) {
    case ItemRequirementArmorCloth:
        return "$$BasicTypeClothArmor$$";
    case ItemRequirementArmorLeather:
        return "$$BasicTypeLeatherArmor$$";
    case ItemRequirementArmorMail:
        return "$$BasicTypeMailArmor$$";
    case ItemRequirementArmorPlate:
        return "$$BasicTypePlateArmor$$";
    case ItemRequirementWeaponDagger:
        return "$$BasicTypeDagger$$";
    case ItemRequirementWeaponAxe:
        return "$$BasicTypeAxe$$";
    case ItemRequirementWeaponAxeTwoHanded:
        return "$$BasicTypeAxeTwoHanded$$";
    case ItemRequirementWeaponSword:
        return "$$BasicTypeSword$$";
    case ItemRequirementWeaponSwordTwoHanded:
        return "$$BasicTypeSwordTwoHanded$$";
    case ItemRequirementWeaponMace:
        return "$$BasicTypeMace$$";
    case ItemRequirementWeaponMaceTwoHanded:
        return "$$BasicTypeMaceTwoHanded$$";
    case ItemRequirementWeaponStaff:
        return "$$BasicTypeStaff$$";
    case ItemRequirementWeaponBow:
        return "$$BasicTypeBow$$";
    case ItemRequirementShield:
        return "$$BasicTypeShield$$";
    case ItemRequirementCape:
        return "$$BasicTypeCape$$";
    default:
        return basicTypeName;
    }
}

// Finds the ordinary item behind a special one by climbing the Base chain: one step for Set and
// Unique, two for Artifact, three for Legendary. Other rarities return the entry itself unless the
// quality rule applies. The result is null only for a null entry.
DatabaseEntry* ItemBase::getBaseItemEntry(DatabaseEntry* itemEntry, int itemRarity, bool qualityRule)
{
    if (!itemEntry)
        return nullptr;
    int steps = 0;
    if (itemRarity == ItemRaritySet || itemRarity == ItemRarityUnique)
        steps = 1;
    else if (itemRarity == ItemRarityArtifact)
        steps = 2;
    else if (itemRarity == ItemRarityLegendary)
        steps = 3;
    if (steps > 0) {
        // The climb stops where the chain ends.
        DatabaseEntry* found = itemEntry;
        for (int i = 0; i < steps && found->getBase(); ++i)
            found = found->getBase();
        return found;
    }
    // An entry with a quality name that lies below its Base in level counts as a variant of it:
    // level 8 over a Base of level 10 returns the Base. At an equal or higher level the entry
    // stands for itself.
    DatabaseEntry* base = itemEntry->getBase();
    if (qualityRule && base && !itemEntry->getString("QualityName").empty() &&
        itemEntry->getInt("ItemLevel", 0) < base->getInt("ItemLevel", 0))
        return base;
    return itemEntry;
}

DatabaseEntry* ItemBase::getBaseItemEntry(bool qualityRule) const
{
    return getBaseItemEntry(entry, rarity, qualityRule);
}

namespace {

// Adds the marker once for each time the index is listed, so a duplicate gives two starts and,
// from the same list, two ends.
void appendMarkers(const Array<int>& highlighted, int index, String& text, const char* marker)
{
    for (int value : highlighted)
        if (value == index)
            text += marker;
}

} // namespace

void ItemBase::appendHighlightStart(int index, String& text, HighlightKind kind) const
{
    // appendHighlightEnd has to pick its list in the same way, and the list must not change
    // between the two calls, or the markers would not pair up. Any kind other than the two named
    // ones means item attributes.
    const Array<int>& list = kind == HighlightStat          ? highlightStats
                             : kind == HighlightDynamicStat ? highlightDynamicStats
                                                            : highlightItemAttributes;
    appendMarkers(list, index, text, "^f001^c061");
}

void ItemBase::appendHighlightEnd(int index, String& text, HighlightKind kind) const
{
    const Array<int>& list = kind == HighlightStat          ? highlightStats
                             : kind == HighlightDynamicStat ? highlightDynamicStats
                                                            : highlightItemAttributes;
    // Closes in the reverse order of the start marker, with the colour first; 145 is the plain
    // text colour.
    appendMarkers(list, index, text, "^c145^f002");
}
