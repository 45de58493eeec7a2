#pragma once
// What the item tooltip (ItemBase::buildTooltip) reads besides the item: the
// entity looking at it, that entity's covenant, the fifteen flags its caller
// chooses.
//
// The client's player mirror implements TooltipViewer and the client's
// covenant mirror TooltipCovenant; until the client exists, tests implement
// them. The tooltip only reads through them.
#include "core/String.h"

class CharacterClass;
class InventoryBase;
class Stats;

class TooltipViewer {
  public:
    virtual ~TooltipViewer() = default;
    // Null for an entity without statistics or inventory: the tooltip is
    // then empty.
    virtual const Stats* getStats() const = 0;
    virtual const InventoryBase* getInventory() const = 0;
    // Null when the viewer has no class.
    virtual const CharacterClass* getCharacterClass() const = 0;
    virtual bool isHardcore() const = 0;
    virtual bool isCursed() const = 0;
    virtual bool isPrimaDonnaMode() const = 0;
    virtual bool isNoLifeMode() const = 0;
    // The value of one CharacterStat.
    virtual int getStat(int stat) const = 0;
    // True for requirement 0, for requirements the class allows and for
    // those a learned skill grants.
    virtual bool meetsItemRequirement(int requirement) const = 0;
};

class TooltipCovenant {
  public:
    virtual ~TooltipCovenant() = default;
    // The covenant's Money statistic (CovenantStat 10).
    virtual int getMoney() const = 0;
    // What the covenant's taxes bring in per tax period.
    virtual int getTaxIncomePerPeriod() const = 0;
};

// The fifteen tooltip flags, in their fixed order.
struct TooltipFlags {
    bool buy = false;        // offered for purchase
    bool gamble = false;     // with buy: the short gamble form
    bool repurchase = false; // adds the repurchase price
    bool trading = false;    // a vendor trade is open
    bool plain = false;      // listings and exports: no click hints, both values shown
    bool tomeOnShelf = false;
    bool notOwn = false;    // someone else's item: no use or loot hints
    bool compare = false;   // the comparison text: both values shown
    bool hints = false;     // the whole hint block
    bool questItem = false; // the name in the quest colour
    bool fullValue = false; // the sell line shows the value instead of the sell price
    bool showReducePowerLoad = false;
    bool showIncreaseDurability = false;
    bool showCustomOrder = false;
    bool showEnhance = false;
};
