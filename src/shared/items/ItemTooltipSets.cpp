// The item tooltip after the statistics and skill lines: the set block,
// stack and reuse time, the requirements with what the viewer lacks, the
// challenge-mode restrictions, install time, tome lines, click hints, prices
// and crystal upkeep. ItemTooltip.cpp builds what comes before.
#include <algorithm>
#include <climits>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/Money.h"
#include "core/Time.h"
#include "rules/GameRules.h"
#include "shared/items/InventoryBase.h"
#include "shared/items/ItemBase.h"
#include "shared/items/ItemTooltipInternal.h"
#include "shared/items/TooltipViewer.h"
#include "shared/skills/StatusEffectBase.h"

namespace {

using namespace itemtooltip;

// The set bonuses are described at the effect's own level, without a per-level effect or a power
// class. A null effect gives an empty text.
String describeEffect(const StatusEffectBase* effect)
{
    if (!effect)
        return String();
    return effect->buildDescription(nullptr, effect->getLevel(), 0, nullptr, nullptr);
}

// Worn: the first item of the definition in the inventory lies in the
// equipment group.
bool isWorn(const DatabaseEntry* definition, const InventoryBase* inventory)
{
    if (!inventory)
        return false;
    int group = 0;
    // The slot starts at -1, so a search that finds nothing and leaves it alone counts as not
    // worn.
    int slot = -1;
    inventory->findItemByDefinition(definition, group, slot);
    return slot >= 0 && group == InventoryGroupIndexEquipment;
}

// Lists the pieces first, because counting the worn ones in that loop is what decides the colours
// of the bonuses after it. Items without a set entry get nothing.
void appendSet(const ItemBase& item, const TooltipViewer& viewer, String& out)
{
    if (!item.setEntry)
        return;
    out += colorCode(Hint) + "\n\n" + item.setEntry->getString("SetName") + " $$Set$$" +
           colorCode(PlainText) + ": ";
    Array<String> names;
    item.setEntry->getStringList("Item", names);
    const int last = static_cast<int>(names.size()) - 1;
    int owned = 0;
    for (int i = 0; i <= last; ++i) {
        const DatabaseEntry* piece = gDatabase ? gDatabase->findEntry(names[i]) : nullptr;
        // A name without a database entry is neither listed nor counted as worn, but it remains in
        // names and so still counts in the number shown for the full set.
        if (!piece)
            continue;
        // Pieces are matched by definition against the viewer's equipment, so one carried in a bag
        // is listed as missing.
        const bool worn = isWorn(piece, viewer.getInventory());
        if (worn)
            ++owned;
        out += colorCode(worn ? Hint : Missing) + piece->getString("Name") + colorCode(PlainText);
        if (i != last)
            out += ", ";
        if (i % 2 == 0 || i == last)
            out += "\n";
    }
    struct Bonus {
        const StatusEffectBase* effect;
        int count;
        bool full;
    };
    // The table order is the display order: both partial bonuses, then the full one. Each has its
    // own threshold, and an absent effect is a null pointer that the loop skips.
    const Bonus bonuses[] = {
        {item.partialBonusEffect.get(), item.partialBonusCount, false},
        {item.partialBonusEffect2.get(), item.partialBonusCount2, false},
        {item.fullBonusEffect.get(), item.setPieceCount, true},
    };
    for (const Bonus& bonus : bonuses) {
        if (!bonus.effect)
            continue;
        // The threshold itself is enough: for a bonus at 3 pieces, 2 worn give the missing colour
        // and 3 the active one. The colour holds through the description and is reset after it.
        out += colorCode(owned < bonus.count ? Missing : Hint) + "\n";
        if (bonus.full)
            out += LocalizationSystem::makeKey("WithAllXItems", "%d", static_cast<int>(names.size()));
        else
            out += LocalizationSystem::makeKey("WithXItems", "%d", bonus.count);
        out += ":\n" + describeEffect(bonus.effect) + colorCode(PlainText);
    }
}

void appendLevelLines(const ItemBase& item, const TooltipViewer& viewer, String& out)
{
    // The stricter of the two levels counts: an ego level of 12 with a requirement of 10 asks for
    // 12.
    const int level = std::max(item.egoLevel, item.levelRequirement);
    // Consumables and other items that are never installed show their
    // level only when they can be used.
    const bool hidden = !item.isUsable() && !item.isEquippable() && !item.fitsIntoSocket;
    // Level 1 is no restriction and is left out along with anything lower.
    if (level > 1 && !hidden) {
        const int viewerLevel = viewer.getStat(StatLevel);
        const bool below = viewerLevel < level;
        if (below)
            out += colorCode(Lacking);
        out.appendFormatted("\n$$RequiresLevel$$ %d", level);
        // The viewer's own level follows on the same line, already in the plain colour, and only
        // when it falls short.
        if (below)
            out += colorCode(PlainText) + LocalizationSystem::makeKey("LowLevelAre", "%d", viewerLevel);
    }
    // The two flags share one line, and showLevel wins when both are set.
    if (item.showLevel)
        out += "\n" + LocalizationSystem::makeKey("ItemLevel", "%d", item.level);
    else if (item.showEgoLevel)
        out += "\n" + LocalizationSystem::makeKey("ItemLevel", "%d", item.egoLevel);
}

// Writes a line for each attribute with a need above zero, and adds what the viewer has when that
// is too little. A value equal to the need is enough.
void appendAttributeRequirements(const ItemBase& item, const TooltipViewer& viewer, String& out)
{
    for (int i = 0; i < ItemBase::attributeCount; ++i) {
        const int shown = item.getNeededAttribute(i);
        if (shown <= 0)
            continue;
        // Maps the attribute index to a character stat by offset, so the attribute stats must
        // follow StatStrength in the same order as the item's attributes.
        const int stat = StatStrength + i;
        const int have = viewer.getStat(stat);
        const bool below = have < shown;
        if (below)
            out += colorCode(Lacking);
        out.appendFormatted("\n$$Requires$$ %d ", shown);
        out += "$$" + characterStatNumToName(stat, false) + "$$";
        if (below)
            out += colorCode(PlainText) + LocalizationSystem::makeKey("LowAttributeHave", "%d", have);
    }
}

// A null entry gives an empty name, so a gap in the class list leaves a blank in the text instead
// of being dereferenced.
String classNameOf(const DatabaseEntry* classEntry)
{
    return classEntry ? classEntry->getString("Name") : String();
}

// The wording differs with the number of classes, and each case has its own key. From three
// classes on the first three are named, so a fourth would not appear in the text.
void appendClassRequirements(const ItemBase& item, String& out)
{
    const Array<DatabaseEntry*>& classes = item.requiredClasses;
    if (classes.size() == 1)
        out += "\n" + LocalizationSystem::makeKey("RaceRequirement", "%s", classNameOf(classes[0]).c_str());
    else if (classes.size() == 2)
        out +=
            "\n" + LocalizationSystem::makeKey("RaceRequirement2", "%s %s", classNameOf(classes[0]).c_str(),
                                               classNameOf(classes[1]).c_str());
    else if (classes.size() >= 3)
        out += "\n" +
               LocalizationSystem::makeKey("RaceRequirement3", "%s %s %s", classNameOf(classes[0]).c_str(),
                                           classNameOf(classes[1]).c_str(), classNameOf(classes[2]).c_str());
    // The multiplier is turned into a reduction: 0.75 shows as 25.0. A multiplier above 1 gives a
    // negative number, 1.25 showing as -25.0.
    if (item.requirementsMult != 1.0f)
        out +=
            "\n" + LocalizationSystem::makeKey("LowerRequirements", "%.1f",
                                               static_cast<double>((1.0f - item.requirementsMult) * 100.0f));
}

// The table is indexed by distance from ItemRequirementMana, so its rows must stay in the order of
// the enum: the third row, cloth armour, belongs to the value two above Mana. A requirement
// outside the table gives an empty text, which the caller can append as it is.
const char* requirementLine(int requirement)
{
    static const char* const lines[] = {
        "\n$$RequiresClassMage$$",
        "\n$$RequiresClassPriest$$",
        "\n$$RequiresArmorSkillCloth$$",
        "\n$$RequiresArmorSkillLeather$$",
        "\n$$RequiresArmorSkillMail$$",
        "\n$$RequiresArmorSkillPlate$$",
        "\n$$RequiresWeaponSkillDagger$$",
        "\n$$RequiresWeaponSkillAxe$$",
        "\n$$RequiresWeaponSkillTwoHandedAxe$$",
        "\n$$RequiresWeaponSkillSword$$",
        "\n$$RequiresWeaponSkillTwoHandedSword$$",
        "\n$$RequiresWeaponSkillMace$$",
        "\n$$RequiresWeaponSkillTwoHandedMace$$",
        "\n$$RequiresWeaponSkillStaff$$",
        "\n$$RequiresWeaponSkillBow$$",
        "\n$$RequiresSkillShield$$",
        "\n$$RequiresSkillCape$$",
    };
    const int first = ItemRequirementMana;
    // The size is taken from the table, so the range check follows when rows are added at the end.
    const int count = static_cast<int>(sizeof lines / sizeof lines[0]);
    return requirement >= first && requirement < first + count ? lines[requirement - first] : "";
}

void appendRestrictions(const ItemBase& item, const TooltipViewer& viewer, const TooltipFlags& flags,
                        String& out)
{
    const bool lacking = !viewer.meetsItemRequirement(item.requirement);
    if (lacking)
        out += colorCode(Lacking);
    out += requirementLine(item.requirement);
    if (lacking)
        out += colorCode(PlainText);

    // Each of the three mode lines needs both sides: the viewer plays in that mode and the item is
    // restricted for it. They are independent, so several can appear together.
    if (viewer.isCursed() && item.restrictsCursedUser())
        out += colorCode(Lacking) + "\n$$RequiresCurse$$" + colorCode(PlainText);
    if (viewer.isPrimaDonnaMode() && item.restrictsPrimaDonnaUser())
        out += colorCode(Lacking) + "\n$$CantUsePrimaDonna$$" + colorCode(PlainText);
    if (viewer.isNoLifeMode() && item.restrictsNoLifeUser())
        out += colorCode(Lacking) + "\n$$CantUseNoLife$$" + colorCode(PlainText);

    const float timeLeft = item.getTimerTimeLeft();
    // The line is shown while time is left on the item's timer and disappears once it reaches
    // zero.
    if (timeLeft > 0.0f)
        out += colorCode(Lacking) + "\n" +
               LocalizationSystem::makeKey("InstallingItemXTime", "%.1f", static_cast<double>(timeLeft)) +
               colorCode(PlainText);
    // A tome already lying on the bookshelf needs no word about it; elsewhere the flag from the
    // caller tells whether a copy is there.
    if (item.itemType == ItemTypeTome && item.inventoryGroup != InventoryGroupIndexBookshelf)
        out += flags.tomeOnShelf ? "\n$$AlreadyHaveThisTomeOnOurBookshelf$$"
                                 : "\n$$DontHaveThisTomeOnOurBookshelf$$";
}

// The click hint for where the item lies; "" when none applies.
const char* clickHint(const ItemBase& item, const TooltipFlags& flags)
{
    // The first match decides, so the order is a ranking: opening a bag, taking from loot, stash
    // or crafting, equipping, using. A bag in the loot therefore offers to open, and an equippable
    // item there offers to be taken.
    const int group = item.inventoryGroup;
    if (item.isBag() && (group == InventoryGroupIndexMain || group == InventoryGroupIndexStash ||
                         group == InventoryGroupIndexLoot || group == InventoryGroupIndexCrafting))
        return "\n\n$$RightClickToOpen$$";
    if (item.isInLootStashOrCrafting() && !flags.notOwn)
        return "\n\n$$RightClickToLoot$$";
    if (item.isEquippableInBag())
        return item.hasSourceArchetype() ? "\n\n$$PutHouseLayoutScreenSlot$$" : "\n\n$$RightClickToEquip$$";
    if (item.isUsable() && !flags.notOwn) {
        if (item.itemType == ItemTypeTechnology)
            return "\n\n$$RightClickToDiscoverTechnology$$";
        return gGameRules && gGameRules->eitherButtonToUseItem ? "\n\n$$LeftOrRightClickToUse$$"
                                                               : "\n\n$$RightClickToUse$$";
    }
    return "";
}

// With the hints flag off nothing is written. The plain flag silences the buying, clicking and
// history hints, but not the one for selling, which depends on trading alone.
void appendHints(const ItemBase& item, const TooltipFlags& flags, String& out)
{
    if (!flags.hints)
        return;
    out += colorCode(Hint);
    if (!flags.plain) {
        if (flags.buy) {
            out += "\n\n$$PressSpaceOrRightClickToBuy$$";
        } else {
            // Kept as a value because the history line below is worded by it: when there is no
            // click action, a click can open the history too, otherwise just the key is offered.
            const String hint = clickHint(item, flags);
            out += hint;
            if (!item.textFile.empty() && gGameRules && gGameRules->displayHistory)
                out +=
                    hint.empty() ? "\n\n$$ClickOrPressKeyToReadHistory$$" : "\n\n$$PressKeyToReadHistory$$";
        }
    }
    if (flags.trading && !flags.buy)
        out += "\n\n$$PressKeyOrDropOntoVendorToSell$$";
    out += colorCode(PlainText);
}

// Clamps to the int range instead of letting the conversion wrap, so a huge price shows as
// 2,147,483,647 and not as a negative amount.
int capToInt(long long value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// Guards bought with crystals are priced in crystals, everything else in
// money.
String priceText(const ItemBase& item, int amount)
{
    if (item.sourceEntry && item.buyWithCrystals)
        return formatString("%d $$Crystals$$", amount);
    return formatMoney(amount, true);
}

void appendRepairCost(const ItemBase& item, const TooltipViewer& viewer, String& out)
{
    const int cost = item.getRepairCost();
    // An item that costs nothing to repair gets no line, so a zero price is not shown.
    if (cost <= 0)
        return;
    out += item.crew ? "\n$$HealCost$$: " : "\n$$RepairCost$$: ";
    // For a hardcore viewer a broken item is lost, so the state takes the place of a price. The
    // exceptions match those in appendDurability. The codes in the texts carry the same indices as
    // Lacking and PlainText and must follow if those constants change.
    if (viewer.isHardcore() && !item.unbreakable && item.durabilityTiedToStat != StatArmorPlating &&
        item.isBroken())
        out += item.crew ? "^c001$$CrewPermanentlyDead$$^c145" : "^c001$$ItemPermanentlyBroken$$^c145";
    else
        out += formatMoney(cost, true);
}

void appendRetailValue(const ItemBase& item, const TooltipViewer& viewer, const TooltipCovenant* covenant,
                       const TooltipFlags& flags, String& out)
{
    // Held in 64 bits because the value may be multiplied by the viewer's level: 3,000,000 at
    // level 1,000 is 3,000,000,000, more than an int can hold. The product is capped before it is
    // compared and shown.
    long long price = item.getValue(false);
    if (item.perLevelCost)
        price *= viewer.getStat(StatLevel);
    const int shown = capToInt(price);
    bool tooExpensive = false;
    // Affordability matters only when buying. Ordinary items are measured against the viewer's
    // money, and those priced in crystals against the covenant's, provided a covenant was passed
    // in.
    if (flags.buy) {
        if (!item.sourceEntry)
            tooExpensive = viewer.getStat(StatMoney) < shown;
        else if (item.buyWithCrystals && covenant)
            tooExpensive = covenant->getMoney() < shown;
    }
    if (tooExpensive)
        out += colorCode(Lacking);
    out += "\n$$RetailValue$$: ";
    if (tooExpensive)
        out += colorCode(PlainText);
    const InventoryBase* inventory = viewer.getInventory();
    // An item worth more than what the viewer has equipped gets its price in bold. The tooltip
    // font has to be restored afterwards, since the following lines do not set one.
    const bool worthMore = inventory && item.isWorthMoreThanEquippedIn(*inventory);
    if (worthMore)
        out += fontCode(BoldFont);
    out += priceText(item, shown);
    if (worthMore)
        out += fontCode(TooltipFont);
}

void appendPrices(const ItemBase& item, const TooltipViewer& viewer, const TooltipCovenant* covenant,
                  const TooltipFlags& flags, String& out)
{
    // Comparing or selling shows the sell and retail values together. Outside these cases, and
    // without the plain flag, an item shows its retail value alone, and a repurchase not even
    // that.
    const bool showAll = flags.compare || (flags.trading && !flags.buy);
    bool showRetail = true;
    bool showValues = true;
    // Crew members show their pay and keep both values on whatever the flags say.
    if (item.crew) {
        out += "\n$$CrewPayCost$$: " + formatMoney(item.getCrewPay(), true);
    } else {
        showRetail = flags.plain || showAll || !flags.repurchase;
        showValues = flags.plain || showAll;
    }
    if (showValues) {
        out += "\n$$SellValue$$: " +
               priceText(item, flags.fullValue ? item.getValue(false) : item.getSellPrice());
        // Repair costs are of use only while trading, and they sit inside the block of sell
        // values, so they vanish with it.
        if (flags.trading)
            appendRepairCost(item, viewer, out);
        if (flags.showReducePowerLoad)
            out += "\n$$ReducePowerLoadCost$$: " + formatMoney(item.getReducePowerLoadCost(), true);
        if (flags.showIncreaseDurability)
            out += "\n$$IncreaseDurabilityCost$$: " + formatMoney(item.getIncreaseDurabilityCost(), true);
    }
    if (flags.showCustomOrder) {
        // The viewer's level is passed for both arguments, so the cost depends on the viewer and
        // not on this item. Without rules it shows as zero.
        const int level = viewer.getStat(StatLevel);
        out += "\n$$CustomOrderCost$$: " +
               formatMoney(gGameRules ? gGameRules->getCustomOrderCost(level, level) : 0, true);
    }
    if (flags.showEnhance)
        out += "\n$$EnhanceItemCost$$: " + formatMoney(item.getEnhanceCost(), true);
    // Buying back costs the same amount that getSellPrice gives for a sale, not the retail value.
    if (flags.repurchase)
        out += "\n$$RepurchasePrice$$: " + priceText(item, item.getSellPrice());
    if (showRetail)
        appendRetailValue(item, viewer, covenant, flags, out);
}

void appendCrystalUpkeep(const ItemBase& item, const TooltipCovenant* covenant, const TooltipFlags& flags,
                         String& out)
{
    // Upkeep concerns guards bought with crystals, recognised by the same two conditions priceText
    // uses to choose its currency.
    if (!item.sourceEntry || !item.buyWithCrystals)
        return;
    const int cost = item.getGuardTax();
    if (cost <= 0)
        return;
    // Without a covenant the income counts as 0, so when buying, any upkeep is then marked as too
    // high. An income equal to the cost is enough.
    const int income = covenant ? covenant->getTaxIncomePerPeriod() : 0;
    const bool lacking = flags.buy && income < cost;
    if (lacking)
        out += colorCode(Warning);
    out += "\n" + LocalizationSystem::makeKey("CrystalCostPerTaxPeriod", "%d", cost);
    if (lacking)
        out += colorCode(PlainText);
}

} // namespace

// Continues the text buildTooltip has begun and relies on its checks, above all that the viewer
// has stats and an inventory. The blocks append in display order, so moving a call moves its
// lines.
void ItemBase::appendTooltipTail(const TooltipViewer& viewer, const TooltipCovenant* covenant,
                                 const TooltipFlags& flags, String& out) const
{
    appendSet(*this, viewer, out);
    // A stack size of 1 is the ordinary case and is not mentioned.
    if (maxStack > 1)
        out.appendFormatted("\n$$MaxStack$$: %d", maxStack);
    if (itemTimer != ItemTimerNone)
        out += "\n$$ReuseTime$$: " + formatSeconds(itemTimerTime, false, 0.05f, 0.0f);
    appendLevelLines(*this, viewer, out);
    appendAttributeRequirements(*this, viewer, out);
    appendClassRequirements(*this, out);
    appendRestrictions(*this, viewer, flags, out);
    appendHints(*this, flags, out);
    appendPrices(*this, viewer, covenant, flags, out);
    appendCrystalUpkeep(*this, covenant, flags, out);
}
