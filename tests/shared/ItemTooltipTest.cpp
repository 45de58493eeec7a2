// The item tooltip: golden texts for a table of items, viewers and flags,
// the rules of single lines, and the localization of every key the golden
// texts hold.
//
// Golden texts live in tests/fixtures/tooltips/<case>.txt, byte for byte
// what buildTooltip appends. After an intended change of the tooltip, run
//     VOIDWAKE_REGENERATE_GOLDEN=1 ./shared_tests --gtest_filter='Golden*'
// to rewrite them, and review the difference before committing it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Stats.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "shared/items/InventoryBase.h"
#include "shared/items/ItemBase.h"
#include "shared/items/TooltipViewer.h"

#include "../support/GoldenText.h"
#include "../support/PackOverlay.h"
#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"

namespace {

// TipSetB to TipSetE take everything from TipSetA but name and slot, so all five carry the same
// Set. TipGappedSet lists TipNoSuchPiece, which no block defines; keep it undefined, since a test
// counts on the set list skipping it. A name such as "Gap One" appears in a tooltip as written,
// while MonsterMothDrifterName is a key and appears between $$ marks. Numbers such as the
// durability of 40 and the bonus count of 3 come back in expected lines, so a change here means
// changing those too.
const std::string tooltipTestText = R"(
TipCutter
{
    Type                 Item
    Name                 "Keel Cutter"
    Desc                 "A plasma edge for close boarding actions."
    ItemType             HandPrimary
    ItemRequirement      WeaponSword
    MinDamageBase        4
    MaxDamageBase        6
    Speed                1.5
    ItemLevel            6
    MinLevel             5
    StrengthReqBase      12
    DurabilityBase       40
    BaseValue            300
    MaxStack             1
}
TipRing
{
    Type                 Item
    Name                 "Signal Loop"
    ItemType             Ring
    BaseValue            120
    MaxStack             1
    ModifiersAllowed     1
}
TipCrewman
{
    Type                 Item
    Name                 "Deckhand"
    ItemType             Light
    Crew                 1
    DurabilityBase       20
    BaseValue            80
    MaxStack             1
}
TipEscortToken
{
    Type                 Item
    Name                 "Escort Contract"
    ItemType             Guard
    BaseValue            50
    MaxStack             1
}
TipGuardZero
{
    Type                 MonsterType
    Archetype            ArchetypeVoidMoth
    Name                 MonsterMothDrifterName
    Level                0
}
TipSetA
{
    Type                 Item
    Name                 "Drifter Helm"
    ItemType             Head
    Set                  TipDrifterSet
    Unique               1
    BaseValue            90
    MaxStack             1
}
TipSetB
{
    Base                 TipSetA
    Name                 "Drifter Coat"
    ItemType             Chest
}
TipSetC
{
    Base                 TipSetA
    Name                 "Drifter Gloves"
    ItemType             Hands
}
TipSetD
{
    Base                 TipSetA
    Name                 "Drifter Boots"
    ItemType             Feet
}
TipSetE
{
    Base                 TipSetA
    Name                 "Drifter Band"
    ItemType             Ring
}
TipDrifterSet
{
    Type                      Info
    SetName                   "Drifter's"
    PartialBonusCount         3
    PartialBonusStatusEffect  StatusEffectBasicFire
    PartialBonusCount2        4
    PartialBonusStatusEffect2 StatusEffectBasicCold
    FullBonusStatusEffect     StatusEffectBasicPoison
    Item                      TipSetA
    Item                      TipSetB
    Item                      TipSetC
    Item                      TipSetD
    Item                      TipSetE
}
TipGappedSet
{
    Type                 Info
    SetName              "Gapped"
    Item                 TipGapA
    Item                 TipNoSuchPiece
    Item                 TipGapB
}
TipGapA
{
    Type                 Item
    Name                 "Gap One"
    ItemType             Head
    Set                  TipGappedSet
    MaxStack             1
}
TipGapB
{
    Base                 TipGapA
    Name                 "Gap Two"
}
TipBag
{
    Type                 Item
    Name                 "Cargo Pod"
    ItemType             Bag
    Size                 6
    MaxStack             1
}
TipKit
{
    Type                 Item
    Name                 "Patch Kit"
    ItemType             Potion
    MinLevel             10
    MaxStack             5
}
TipGuardFive
{
    Type                 MonsterType
    Archetype            ArchetypeVoidMoth
    Name                 MonsterMothDrifterName
    Level                5
}
TipBoardingPodPerLevel
{
    Type                     Skill
    Base                     SkillBase
    ReuseTime                -2
}
TipBoardingPod
{
    Type                     Skill
    Base                     SkillBase
    Name                     TipBoardingPodName
    BaseName                 TipBoardingPodName
    Desc                     TipBoardingPodDesc
    PerLevel                 TipBoardingPodPerLevel
    MaxSkillLevel            10
    NeedsEnemy               1
    BoardEnemy               1
    MaxRange                 5
    ReuseTime                45
    SkillType                Finish
}
TipBoarders
{
    Type                     Covenant
    Name                     "Tip Boarders"
    BoardingDefenseBonus     0.25
    BoardingDamageTakenBonus -0.2
}
TipWordKeen
{
    Type                     MagicModifier
    Prefix                   1
    Name                     Keen
    StatChangeStrengthBase   3
}
TipWordShielded
{
    Type                     MagicModifier
    Name                     "of Shielding"
    StatChangeMaxShieldsBase 20
}
)";

// A viewer whose statistics, inventory, class and modes a test sets.
class TipViewer : public TooltipViewer {
  public:
    TipViewer()
    {
        // The statistics need their size before the set calls below.
        stats.setSize(StatNum);
        // Each group first gets 8 slots, and the bags and the equipment are then given sizes of
        // their own, so the order of these steps matters. Bags end up with 0 slots.
        for (int group = 0; group < InventoryBase::GroupCount; ++group)
            inventory.setInventorySize(group, 8);
        for (int bag = InventoryGroupIndexBag1; bag <= InventoryGroupIndexBag4; ++bag)
            inventory.setInventorySize(bag, 0);
        inventory.setInventorySize(InventoryGroupIndexEquipment, EquipedLocationCount);
        // Level 8 and strength 15 meet TipCutter's minimum level 5 and strength 12 but fall short
        // of TipKit's level 10, so both outcomes can be shown without changing the viewer.
        stats.set(StatLevel, 8);
        stats.set(StatStrength, 15);
        stats.set(StatMoney, 100000);
    }
    // withStats and withInventory turn a getter's result into null, which lets a test show what
    // buildTooltip does without them. getStat goes on reading the stored values either way.
    const Stats* getStats() const override { return withStats ? &stats : nullptr; }
    const InventoryBase* getInventory() const override { return withInventory ? &inventory : nullptr; }
    // Null until a test sets a class; the texts of on-use and passive skills appear only with one.
    const CharacterClass* getCharacterClass() const override { return characterClass; }
    bool isHardcore() const override { return hardcore; }
    bool isCursed() const override { return cursed; }
    bool isPrimaDonnaMode() const override { return primaDonna; }
    bool isNoLifeMode() const override { return noLife; }
    int getStat(int stat) const override { return stats.get(stat); }
    // One kind of item is usable at a time, by default swords. Items that ask for nothing pass in
    // any case.
    bool meetsItemRequirement(int requirement) const override
    {
        return requirement == ItemRequirementNone || requirement == allowedRequirement;
    }

    Stats stats;
    InventoryBase inventory;
    const CharacterClass* characterClass = nullptr;
    bool withStats = true;
    bool withInventory = true;
    bool hardcore = false;
    bool cursed = false;
    bool primaDonna = false;
    bool noLife = false;
    int allowedRequirement = ItemRequirementWeaponSword;
};

class TipCovenant : public TooltipCovenant {
  public:
    int getMoney() const override { return money; }
    int getTaxIncomePerPeriod() const override { return income; }
    int money = 0;
    int income = 0;
};

// A missing definition fails the test by name but does not stop it, since a function that returns
// a pointer cannot use ASSERT; the null goes on to the caller.
DatabaseEntry* tipEntry(const char* name)
{
    DatabaseEntry* found = gDatabase ? gDatabase->findEntry(name) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Loaded from its definition; the instance state (durability, morale,
// identification) is what each case sets.
ItemBase* makeItem(const char* definition)
{
    // The caller takes over this raw pointer: own puts it into a unique_ptr and wear hands it to
    // the inventory. Any other direct call has to find an owner for it too.
    auto* item = new ItemBase;
    item->setDatabaseEntry(tipEntry(definition));
    // Full durability has to be copied after the definition is attached, as that is what fills
    // maxDurability: 40 for TipCutter, 20 for TipCrewman. Cases that want a worn item lower it
    // afterwards.
    item->durability = item->maxDurability;
    return item;
}

// buildTooltip appends, so starting from an empty string makes the result the tooltip alone. The
// item is taken by const reference, and the same one can be shown again under other flags.
std::string tooltipOf(const ItemBase& item, const TipViewer& viewer, const TooltipFlags& flags,
                      const TooltipCovenant* covenant = nullptr)
{
    String out;
    item.buildTooltip(&viewer, covenant, flags, out);
    return out;
}

// Callers add further flags to the copy they get. Assigning the result to a flags object already
// in use also clears whatever was set there before.
TooltipFlags hintsOnly()
{
    TooltipFlags flags;
    flags.hints = true;
    return flags;
}

class ItemTooltipTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("tooltips", "TooltipTest.gdb", "Item", tooltipTestText);
        ASSERT_FALSE(pack.empty());
        // Localization is started as well because tests here ask gLocalizationSystem about the
        // keys a tooltip holds.
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Localization | TestSystem::Log, pack));
    }

  public:
    // An item the test owns (those placed in the viewer's inventory belong
    // to the inventory).
    ItemBase& own(const char* definition)
    {
        // The vector may grow and move its pointers, but the items stay where they are, so
        // references returned earlier remain valid when a test asks for more items.
        owned.emplace_back(makeItem(definition));
        return *owned.back();
    }
    // Public, like own, because the lambdas of the golden table are not members of the fixture.
    // The inventory takes over the new item, so it must not be put into owned as well.
    void wear(const char* definition, int slot)
    {
        viewer.inventory.setItem(InventoryGroupIndexEquipment, slot, makeItem(definition), false, true);
    }

    // Members are destroyed in reverse order: the owned items go first, then the viewer with its
    // inventory, and last the engine that their definitions come from. Keep the engine declared
    // first.
    TestEngine engine;
    TipViewer viewer;
    std::vector<std::unique_ptr<ItemBase>> owned;
};

// ---- Golden texts ----

struct GoldenCase {
    // Serves both as the name of the stored text and as the googletest parameter name, so it has
    // to be unique and made of letters, digits and underscores.
    const char* name;
    const char* definition;
    // Changes the item, the viewer and the flags before the tooltip is built. The fixture is
    // passed too, for cases that need worn items.
    std::function<void(ItemBase&, TipViewer&, TooltipFlags&, ItemTooltipTest&)> setUp;
};

// googletest finds this function by its name and argument type and prints the case name in its
// messages; without it the bytes of the struct would be dumped.
void PrintTo(const GoldenCase& golden, std::ostream* os)
{
    *os << golden.name;
}

class GoldenTooltipTest : public ItemTooltipTest, public testing::WithParamInterface<GoldenCase> {};

// A new row needs a stored text under its name, and it joins the localization check by itself, as
// that test walks the same table. A failed ASSERT inside a lambda leaves the lambda only; the test
// body then goes on to the comparison.
const GoldenCase goldenCases[] = {
    {"normal_weapon", "TipCutter",
     [](ItemBase& item, TipViewer&, TooltipFlags& flags, ItemTooltipTest&) {
         // 31 of 40 is damaged, but far above the 5 of 40 that another test expects to be called
         // worn.
         item.durability = 31;
         item.inventoryGroup = InventoryGroupIndexBag1;
         flags = hintsOnly();
     }},
    {"unidentified_rare", "TipRing",
     [](ItemBase& item, TipViewer&, TooltipFlags& flags, ItemTooltipTest&) {
         // Strength is written straight into the item's totals and no modifier is attached; the
         // prefix exists only as a count.
         item.rarity = ItemRarityRare;
         item.prefixCount = 1;
         item.statChanges.set(StatStrength, 4);
         flags = hintsOnly();
         flags.compare = true;
     }},
    {"common_prefix_suffix", "TipRing",
     [](ItemBase& item, TipViewer&, TooltipFlags& flags, ItemTooltipTest&) {
         // TipWordKeen is marked as a prefix and TipWordShielded is not, so the ring gets one of
         // each kind. applyModifiers follows once both are attached, and rarity and identification
         // are set last so that the case decides them, whatever applying did.
         ASSERT_TRUE(item.addModifier(tipEntry("TipWordKeen"), 0.5f, true));
         ASSERT_TRUE(item.addModifier(tipEntry("TipWordShielded"), 0.5f, true));
         item.applyModifiers();
         item.rarity = ItemRarityCommon;
         item.identified = true;
         flags = hintsOnly();
     }},
    {"crew_happiness_49_9", "TipCrewman",
     [](ItemBase& item, TipViewer&, TooltipFlags& flags, ItemTooltipTest&) {
         // Together with the next case this fixes the text just below 50 and exactly at 50.
         item.crewHappiness = 49.9f;
         flags = hintsOnly();
     }},
    {"crew_happiness_50_0", "TipCrewman",
     [](ItemBase& item, TipViewer&, TooltipFlags& flags, ItemTooltipTest&) {
         item.crewHappiness = 50.0f;
         flags = hintsOnly();
     }},
    {"guard_level_0", "TipEscortToken",
     [](ItemBase& item, TipViewer&, TooltipFlags&, ItemTooltipTest&) {
         // The stored text counts on a normal difficulty that starts monsters at level 1. Checking
         // this first tells a change of the rules from a change of the tooltip.
         ASSERT_EQ(gGameRules->getDifficultyMonsterLevelStart(WorldDifficultyLevelNormal), 1);
         item.setSourceEntry(tipEntry("TipGuardZero"));
         ASSERT_TRUE(item.hasSourceArchetype());
     }},
    {"set_three_of_five_worn", "TipSetA",
     [](ItemBase& item, TipViewer&, TooltipFlags& flags, ItemTooltipTest& test) {
         // Three of five pieces reach the first partial bonus (3) but neither the second (4) nor
         // the full set (5). The item shown is a separate copy of TipSetA, not the one worn in
         // slot 0.
         test.wear("TipSetA", 0);
         test.wear("TipSetB", 4);
         test.wear("TipSetC", 6);
         item.identified = true;
         flags = hintsOnly();
     }},
    {"hardcore_broken_weapon_at_vendor", "TipCutter",
     [](ItemBase& item, TipViewer& viewer, TooltipFlags& flags, ItemTooltipTest&) {
         // Durability 0 of 40, a hardcore viewer and the trading flag are combined, so that one
         // stored text covers how the three meet.
         item.durability = 0;
         item.inventoryGroup = InventoryGroupIndexMain;
         viewer.hardcore = true;
         flags = hintsOnly();
         flags.trading = true;
     }},
    {"buy_too_expensive", "TipCutter",
     [](ItemBase& item, TipViewer& viewer, TooltipFlags& flags, ItemTooltipTest&) {
         item.inventoryGroup = InventoryGroupIndexLoot;
         // 10 is far below the base value of 300, while the viewer's usual 100000 lies far above
         // it.
         viewer.stats.set(StatMoney, 10);
         flags = hintsOnly();
         flags.buy = true;
         flags.trading = true;
     }},
    {"gamble", "TipCutter",
     [](ItemBase&, TipViewer&, TooltipFlags& flags, ItemTooltipTest&) {
         // The item stays as loaded; only the flags tell a gamble from a purchase.
         flags = hintsOnly();
         flags.buy = true;
         flags.gamble = true;
         flags.trading = true;
     }},
    {"plain", "TipCutter",
     [](ItemBase&, TipViewer&, TooltipFlags& flags, ItemTooltipTest&) { flags.plain = true; }},
    {"compare_with_services", "TipCutter",
     [](ItemBase& item, TipViewer&, TooltipFlags& flags, ItemTooltipTest&) {
         // Half of the 40 durability is gone. The flags are built up from their defaults here, not
         // from hintsOnly as in most rows.
         item.durability = 20;
         flags.compare = true;
         flags.trading = true;
         flags.repurchase = true;
         flags.showReducePowerLoad = true;
         flags.showIncreaseDurability = true;
         flags.showCustomOrder = true;
         flags.showEnhance = true;
     }},
};

TEST_P(GoldenTooltipTest, MatchesTheStoredText)
{
    const GoldenCase& golden = GetParam();
    ItemBase& item = own(golden.definition);
    TooltipFlags flags;
    // Item, viewer and flags go in by reference, so this call must come before tooltipOf reads
    // them.
    golden.setUp(item, viewer, flags, *this);
    goldentext::expectMatches("tooltips", golden.name, tooltipOf(item, viewer, flags));
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenTooltipTest, testing::ValuesIn(goldenCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ItemTooltipTest, EveryKeyOfTheGoldenTextsIsLocalized)
{
    ASSERT_NE(gLocalizationSystem, nullptr);
    for (const GoldenCase& golden : goldenCases) {
        // The stored texts are read here, not fresh tooltips, so after a change of the tooltip
        // this test judges the new wording only once the files are rewritten.
        const std::string text = goldentext::read("tooltips", golden.name);
        ASSERT_FALSE(text.empty()) << golden.name;
        std::set<std::string> keys;
        goldentext::collectKeys(text, keys);
        // Were collectKeys to find nothing, the loop below would pass without having checked a
        // single key.
        EXPECT_FALSE(keys.empty()) << golden.name;
        for (const std::string& key : keys)
            EXPECT_TRUE(gLocalizationSystem->hasTranslation(String(key))) << golden.name << ": " << key;
        // Keys that texts put together from their arguments resolve too.
        const String shown = gLocalizationSystem->toCodePageString(gLocalizationSystem->translateText(text));
        // $$ encloses a key and ~< opens its arguments, so either one left in the final text means
        // that something did not resolve.
        EXPECT_EQ(shown.find("$$"), std::string::npos) << golden.name << ": " << shown;
        EXPECT_EQ(shown.find("##"), std::string::npos) << golden.name << ": " << shown;
        EXPECT_EQ(shown.find("~<"), std::string::npos) << golden.name << ": " << shown;
    }
}

// ---- Single lines ----

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A negative percentage is shown by its effect as a divisor, not as the stored number: -10 becomes
// 1 / 1.1 = 0.909, a loss of 9%, and -50 becomes 1 / 1.5 = 0.667, a loss of 33%. Positive ones
// stay as they are, so 50 reads +50%.
TEST_F(ItemTooltipTest, PercentLinesConvertTheBonusAndTakeTheFlatChangesColour)
{
    struct Case {
        int flat;
        int percent;
        const char* line;
        // True when the percent line must stand in colour 5 because the flat change of the same
        // statistic is negative, as in the last row. A negative percentage alone does not cause
        // it.
        bool warned;
    };
    const Case cases[] = {
        {0, -10, "\n-9% $$Strength$$\n", false},
        {0, -50, "\n-33% $$Strength$$\n", false},
        {0, 50, "\n+50% $$Strength$$\n", false},
        {-2, -10, "\n-9% $$Strength$$\n", true},
    };
    for (const Case& c : cases) {
        // A new ring for each row keeps the changes of earlier rows out of the text.
        ItemBase& ring = own("TipRing");
        ring.statChanges.set(StatStrength, c.flat);
        ring.statPercentChanges.set(StatStrength, c.percent);
        const std::string text = tooltipOf(ring, viewer, TooltipFlags());
        EXPECT_TRUE(contains(text, c.line)) << c.percent << "\n" << text;
        // Comparing with the flag makes the rows without a warning prove that the colour is
        // absent.
        EXPECT_EQ(contains(text, std::string("^c005") + c.line + "^c145"), c.warned) << c.flat << "\n"
                                                                                     << text;
    }
}

TEST_F(ItemTooltipTest, SwappedDamageBoundsPrintInOrder)
{
    ItemBase& cutter = own("TipCutter");
    // The minimum is set above the maximum, yet the line has to read 10 to 20. Damage per second
    // is the mean of the bounds divided by the speed: (10 + 20) / 2 / 1.5 = 10.0.
    cutter.minDamage[DamageTypePhysical] = 20;
    cutter.maxDamage[DamageTypePhysical] = 10;
    const std::string text = tooltipOf(cutter, viewer, TooltipFlags());
    EXPECT_TRUE(contains(text, "\n$$XtoYDamage~<10@@20@@>~$$     $$Speed$$ 1.50")) << text;
    EXPECT_TRUE(contains(text, "\n10.0 $$DamagePerSecond$$")) << text;
}

TEST_F(ItemTooltipTest, EgoLineNamesWhatTheItemIs)
{
    ItemBase& cutter = own("TipCutter");
    cutter.ego = true;
    EXPECT_TRUE(contains(tooltipOf(cutter, viewer, TooltipFlags()), "\n$$ItemEgoBonusWeapon~<+125@@>~$$"));

    // Neither weapon, armor nor shield: the line stays empty.
    ItemBase& ring = own("TipRing");
    const std::string plain = tooltipOf(ring, viewer, TooltipFlags());
    ring.ego = true;
    std::string ego = tooltipOf(ring, viewer, TooltipFlags());
    const std::string mark = " $$ItemEgo$$";
    // The ego mark is cut out wherever it stands, so that only the bonus line is left to make a
    // difference.
    if (contains(ego, mark))
        ego.erase(ego.find(mark), mark.size());
    // The comparison starts behind this mark, as what stands before it may differ. From there on
    // the ego text must equal the plain one with a single newline in front, which is the empty
    // bonus line.
    const std::string header = "\n^g000";
    ASSERT_TRUE(contains(plain, header));
    EXPECT_EQ(ego.substr(ego.find(header) + header.size()),
              "\n" + plain.substr(plain.find(header) + header.size()));
}

TEST_F(ItemTooltipTest, UnidentifiedItemHidesStatisticsSetsRequirementsAndPrices)
{
    ItemBase& piece = own("TipSetA");
    // The strength of -4, a level requirement above the viewer's 8 and the trading and plain flags
    // give each part searched for below a reason to appear.
    piece.statChanges.set(StatStrength, -4);
    piece.levelRequirement = 20;
    TooltipFlags flags = hintsOnly();
    flags.compare = true;
    flags.trading = true;
    flags.plain = true;
    piece.identified = true;
    // The identified text serves as a control: a part that never appeared at all would otherwise
    // pass as hidden.
    const std::string known = tooltipOf(piece, viewer, flags);
    piece.identified = false;
    const std::string hidden = tooltipOf(piece, viewer, flags);
    // "$$Requires" lacks its closing marks, so it matches the attribute line as well as
    // $$RequiresLevel$$.
    for (const char* part : {"$$Strength$$", "$$Set$$", "$$Requires", "$$SellValue$$", "$$RetailValue$$"}) {
        EXPECT_TRUE(contains(known, part)) << part;
        EXPECT_FALSE(contains(hidden, part)) << part << "\n" << hidden;
    }
    EXPECT_TRUE(contains(hidden, "\n$$Unidentified$$"));
}

TEST_F(ItemTooltipTest, AttributeRequirementCountsWhatTheItemTakes)
{
    struct Case {
        int change;
        int requirement;
        int viewerStrength;
        const char* expected;
    };
    // The first ring takes 5 strength, so its line asks for 6, one more than it takes, in place of
    // the stored 3. A ring that adds 5 keeps its 3. With 4 strength against 9 the line turns to
    // colour 1 and adds what the viewer has.
    const Case cases[] = {
        {-5, 3, 15, "\n$$Requires$$ 6 $$Strength$$"},
        {5, 3, 15, "\n$$Requires$$ 3 $$Strength$$"},
        {0, 9, 4, "^c001\n$$Requires$$ 9 $$Strength$$^c145$$LowAttributeHave~<4@@>~$$"},
    };
    for (const Case& c : cases) {
        ItemBase& ring = own("TipRing");
        ring.statChanges.set(StatStrength, c.change);
        ring.attributeRequirements[0] = c.requirement;
        // The viewer is shared by all rows, so each has to set its own strength.
        viewer.stats.set(StatStrength, c.viewerStrength);
        const std::string text = tooltipOf(ring, viewer, TooltipFlags());
        EXPECT_TRUE(contains(text, c.expected)) << c.change << "\n" << text;
    }
}

TEST_F(ItemTooltipTest, LevelRequirementShowsOnlyWhereItMatters)
{
    ItemBase& ring = own("TipRing");
    // A requirement of level 1 is left out of the text.
    ring.levelRequirement = 1;
    EXPECT_FALSE(contains(tooltipOf(ring, viewer, TooltipFlags()), "$$RequiresLevel$$"));

    ItemBase& kit = own("TipKit");
    // Makes sure that the line missing below is not due to a kit without a requirement.
    ASSERT_EQ(kit.levelRequirement, 10);
    EXPECT_FALSE(contains(tooltipOf(kit, viewer, TooltipFlags()), "$$RequiresLevel$$"));
    // The kit's level 10 shows only once the item can be used. The viewer's level 8 is below it,
    // hence colour 1 and the note that gives the 8.
    kit.canBeUsed = true;
    EXPECT_TRUE(contains(tooltipOf(kit, viewer, TooltipFlags()),
                         "^c001\n$$RequiresLevel$$ 10^c145$$LowLevelAre~<8@@>~$$"));
}

TEST_F(ItemTooltipTest, ClickHintFollowsWhereTheItemLies)
{
    struct Case {
        const char* definition;
        int group;
        bool buy;
        bool notOwn;
        bool plain;
        const char* hint; // "" for no click hint
    };
    // Bag and ring both lie in the stash, but one offers opening and the other looting. The buy
    // flag outweighs the place the item lies in, and loot that is not the viewer's own or the
    // plain flag leaves no click hint.
    const Case cases[] = {
        {"TipBag", InventoryGroupIndexStash, false, false, false, "\n\n$$RightClickToOpen$$"},
        {"TipRing", InventoryGroupIndexStash, false, false, false, "\n\n$$RightClickToLoot$$"},
        {"TipRing", InventoryGroupIndexLoot, false, true, false, ""},
        {"TipRing", InventoryGroupIndexBag2, false, false, false, "\n\n$$RightClickToEquip$$"},
        {"TipRing", InventoryGroupIndexStash, true, false, false, "\n\n$$PressSpaceOrRightClickToBuy$$"},
        {"TipRing", InventoryGroupIndexStash, false, false, true, ""},
    };
    for (const Case& c : cases) {
        ItemBase& item = own(c.definition);
        item.inventoryGroup = c.group;
        TooltipFlags flags = hintsOnly();
        flags.buy = c.buy;
        flags.notOwn = c.notOwn;
        flags.plain = c.plain;
        const std::string text = tooltipOf(item, viewer, flags);
        // The hint block is colour 8 up to its closing colour.
        const size_t open = text.rfind("^c008");
        // Rows without a hint need the block too; it is then just the opening and the closing
        // colour.
        ASSERT_NE(open, std::string::npos) << text;
        // 5 is the length of ^c008, so the piece compared runs from behind it up to ^c145.
        // Comparing the whole block instead of searching in it also catches a hint too many.
        EXPECT_EQ(text.substr(open + 5, text.find("^c145", open) - open - 5), c.hint)
            << c.definition << " in " << c.group << "\n"
            << text;
    }
}

TEST_F(ItemTooltipTest, PlainShowsBothValuesAndKeepsOnlyTheSellHint)
{
    ItemBase& ring = own("TipRing");
    ring.inventoryGroup = InventoryGroupIndexStash;
    // A text file gives the item a history to offer, so its missing hint below is the work of the
    // plain flag.
    ring.textFile = "RingStory.txt";
    TooltipFlags flags = hintsOnly();
    flags.plain = true;
    std::string text = tooltipOf(ring, viewer, flags);
    EXPECT_TRUE(contains(text, "\n$$SellValue$$: "));
    EXPECT_TRUE(contains(text, "\n$$RetailValue$$: "));
    // Only a part of the key names is searched for, which catches click hints of different
    // wording.
    EXPECT_FALSE(contains(text, "Click"));
    EXPECT_FALSE(contains(text, "History"));

    // Trading is the only flag added, and it brings the sell hint back, alone in its block.
    flags.trading = true;
    text = tooltipOf(ring, viewer, flags);
    EXPECT_TRUE(contains(text, "^c008\n\n$$PressKeyOrDropOntoVendorToSell$$^c145")) << text;

    // Without plain the history hint follows the click hint.
    flags = hintsOnly();
    text = tooltipOf(ring, viewer, flags);
    EXPECT_TRUE(contains(text, "\n\n$$RightClickToLoot$$\n\n$$PressKeyToReadHistory$$")) << text;
}

TEST_F(ItemTooltipTest, DurabilityAndMoraleLinesByState)
{
    struct Case {
        const char* definition;
        int durability;
        bool hardcore;
        const char* expected;
    };
    // 5 of 40 is 12.5% and 4 of 20 is 20%; both count as low but not as broken. At 0 the wording
    // depends on the kind of item, and for the crew of a hardcore viewer it speaks of permanent
    // death.
    const Case cases[] = {
        {"TipCutter", 5, false, "^c005\n$$Durability$$ 5 / 40 ($$ItemWorn$$)^c145"},
        {"TipCutter", 0, false, "^c001\n$$Durability$$ 0 / 40 ($$ItemBroken$$)^c145"},
        {"TipCrewman", 4, false, "^c005\n$$CrewHealth$$ 4 / 20 ($$CrewCritical$$)^c145"},
        {"TipCrewman", 0, true, "^c001\n$$CrewHealth$$ 0 / 20 ($$CrewPermanentlyDead$$)^c145"},
    };
    for (const Case& c : cases) {
        ItemBase& item = own(c.definition);
        item.durability = c.durability;
        // Keeps morale well above the low values tested after the loop.
        item.crewHappiness = 60.0f;
        // Set both ways, as the viewer is shared by the rows. The last row leaves it on, so the
        // morale checks after the loop run with a hardcore viewer.
        viewer.hardcore = c.hardcore;
        const std::string text = tooltipOf(item, viewer, TooltipFlags());
        EXPECT_TRUE(contains(text, c.expected)) << text;
    }

    ItemBase& crewman = own("TipCrewman");
    // 4.0 and, further down, 20.0 fall into two different low bands, each with its own colour and
    // word: colour 1 for the lower one, colour 5 for the other.
    crewman.crewHappiness = 4.0f;
    EXPECT_TRUE(contains(tooltipOf(crewman, viewer, TooltipFlags()),
                         "^c001\n$$CrewHappiness$$: 4.0 ($$CrewLeftShort$$)^c145"));
    crewman.crewHappiness = 20.0f;
    EXPECT_TRUE(contains(tooltipOf(crewman, viewer, TooltipFlags()),
                         "^c005\n$$CrewHappiness$$: 20.0 ($$CrewUnhappyShort$$)^c145"));
}

TEST_F(ItemTooltipTest, ValueLinesUseTheirFormats)
{
    struct Case {
        std::function<void(ItemBase&)> set;
        const char* line;
    };
    // Fields keep their bonus in different ways. StatHealthRegen and StatShieldsRegen count
    // hundredths, so 250 reads +2.50. Covenant multipliers are whole factors, 1.25 for +25.0%,
    // while item and dynamic multipliers hold only the difference, 0.5 for +50%. Negative
    // differences act as divisors: -0.25 gives 1 / 1.25 = 0.8 and reads -20%, and -0.5 reads -33%.
    // requirementsMult is a factor again, and 0.75 shows the 25.0 it takes off.
    const Case cases[] = {
        {[](ItemBase& i) { i.statChanges.set(StatHealthRegen, 250); }, "\n+2.50 $$HealthRegen$$"},
        {[](ItemBase& i) { i.statChanges.set(StatShieldsRegen, 150); }, "\n+1.5 $$ShieldsRegen$$"},
        {[](ItemBase& i) { i.statChanges.set(StatExtraMoney, 10); }, "\n+10% $$ExtraMoney$$"},
        {[](ItemBase& i) {
             // The statistic and the field differ so that the line gives away its source: the 12
             // printed comes from powerLoad, not from the 9 in statChanges.
             i.statChanges.set(StatPowerLoad, 9);
             i.powerLoad = 12;
         },
         "^c147\n+12 $$PowerLoad$$^c145"},
        {[](ItemBase& i) { i.dynamicStatChanges[DynamicCharacterStatCriticalHit] = 2.5f; },
         "\n$$XChanceOfDynamicStat~<2.5%@@$$CriticalHit$$@@>~$$"},
        {[](ItemBase& i) { i.dynamicStatChanges[DynamicCharacterStatShieldsRegen] = 0.5f; },
         "\n+0.50 $$ShieldsRegen$$"},
        {[](ItemBase& i) { i.dynamicStatMultipliers[DynamicCharacterStatCastTime] = -0.25f; },
         "\n-20% $$CastTime$$"},
        {[](ItemBase& i) { i.covenantMultipliers[CovenantMultiplierTypeTaxes] = 1.25f; },
         "\n+25.0% $$Taxes$$"},
        {[](ItemBase& i) { i.multipliers[ItemMultDamage] = 0.5f; }, "\n+50% $$damage$$"},
        {[](ItemBase& i) { i.multipliers[ItemMultPowerNeeded] = -0.5f; }, "\n-33% $$PowerNeeded$$"},
        {[](ItemBase& i) { i.multipliers[ItemMultArmor] = 0.3f; }, "\n+30% $$armor$$"},
        {[](ItemBase& i) {
             i.minDamage[DamageTypeFire] = 3;
             i.maxDamage[DamageTypeFire] = 5;
         },
         "\n+$$XtoYDamageType~<3@@5@@$$Fire$$@@>~$$"},
        {[](ItemBase& i) { i.weaponSpeed = 0.2f; }, "\n+20% $$WeaponSpeed$$"},
        {[](ItemBase& i) { i.healthGainPercent = 0.25f; }, "\nRegain 25% health"},
        {[](ItemBase& i) {
             i.powerGainMin = 2;
             i.powerGainMax = 4;
         },
         "\n$$RegainXtoYPower~<2@@4@@$$PowerName$$@@>~$$"},
        {[](ItemBase& i) { i.rewards[ItemRewardLifeStealPerKill] = 1.5f; },
         "\n$$LifeStealPerKillX~<1.5@@>~$$"},
        {[](ItemBase& i) { i.cursed = true; }, "\n$$ItemCursedBonus~<-20@@>~$$"},
        {[](ItemBase& i) { i.emptySocketCount = 2; }, "\n^f001^c061$$XEmptySockets~<2@@s@@>~$$^c145^f007"},
        {[](ItemBase& i) { i.maxStack = 5; }, "\n$$MaxStack$$: 5"},
        {[](ItemBase& i) { i.requirementsMult = 0.75f; }, "\n$$LowerRequirements~<25.0@@>~$$"},
    };
    for (const Case& c : cases) {
        ItemBase& ring = own("TipRing");
        c.set(ring);
        const std::string text = tooltipOf(ring, viewer, TooltipFlags());
        EXPECT_TRUE(contains(text, c.line)) << c.line << "\n" << text;
        // The keys are checked for a translation here as well, since nothing requires these
        // formats to occur in a golden text.
        std::set<std::string> keys;
        goldentext::collectKeys(text, keys);
        for (const std::string& key : keys)
            EXPECT_TRUE(gLocalizationSystem->hasTranslation(String(key))) << key;
    }
}

TEST_F(ItemTooltipTest, HighlightedStatisticIsMarkedOncePerListEntry)
{
    ItemBase& ring = own("TipRing");
    ring.statChanges.set(StatStrength, 3);
    // With the statistic listed twice, the opening marks and the closing marks each appear twice
    // around a single line; the list is not reduced to distinct entries.
    ring.highlightStats = {StatStrength, StatStrength};
    EXPECT_TRUE(contains(tooltipOf(ring, viewer, TooltipFlags()),
                         "^f001^c061^f001^c061\n+3 $$Strength$$^c145^f002^c145^f002"));
}

TEST_F(ItemTooltipTest, GuardAboveLevelZeroShowsItsValues)
{
    ItemBase& token = own("TipEscortToken");
    // TipGuardFive has level 5, which puts the level into the title; the level 0 of TipGuardZero
    // leaves it out.
    token.setSourceEntry(tipEntry("TipGuardFive"));
    const std::string text = tooltipOf(token, viewer, TooltipFlags());
    // A search with rfind from position 0 can match only at the front, so this checks how the
    // tooltip begins.
    EXPECT_EQ(text.rfind("$$MonsterMothDrifterName$$ $$Guard$$ ($$LevelAbrev$$ 5)\n$$GuardDesc$$", 0), 0u)
        << text;
    // Checked up to the colon only, as the numbers behind it depend on the archetype and the rules
    // of the pack.
    for (const char* value : {"\n\n$$Armor$$: ", "\n$$Attack$$: ", "\n$$Defense$$: ", "\n$$MaxHealth$$: "})
        EXPECT_TRUE(contains(text, value)) << value;
}

TEST_F(ItemTooltipTest, SetListSkipsUnknownPiecesAndDescribesItsBonuses)
{
    // Neither piece is worn, and both names stand in colour 32. The undefined piece between them
    // leaves neither a name nor a second comma.
    ItemBase& gap = own("TipGapA");
    gap.identified = true;
    std::string text = tooltipOf(gap, viewer, TooltipFlags());
    EXPECT_TRUE(contains(text, "Gapped $$Set$$^c145: ^c032Gap One^c145, \n^c032Gap Two^c145\n")) << text;

    // Three pieces are worn and the one shown is not among them. That reaches the bonus for 3, in
    // colour 8, while the one for all 5 stays in colour 32.
    wear("TipSetB", 4);
    wear("TipSetC", 6);
    wear("TipSetD", 7);
    ItemBase& piece = own("TipSetA");
    piece.identified = true;
    text = tooltipOf(piece, viewer, TooltipFlags());
    EXPECT_TRUE(contains(text, "^c008\n$$WithXItems~<3@@>~$$:\n$$Duration$$: ")) << text;
    EXPECT_TRUE(contains(text, "$$XDamageEveryYTypeZ~<2.0@@")) << text;
    EXPECT_TRUE(contains(text, "@@$$Fire$$@@>~$$\n^c145")) << text;
    EXPECT_TRUE(contains(text, "^c032\n$$WithAllXItems~<5@@>~$$:\n$$Duration$$: ")) << text;
    EXPECT_TRUE(contains(text, "@@$$Poison$$@@>~$$\n^c145")) << text;
}

// An item that says whether it holds its skill objects; the tooltip only
// asks that they exist and never looks inside.
class SkilledItem : public ItemBase {
  public:
    // The marker's address serves as a non-null pointer with no SkillBase behind it, so code that
    // starts to dereference the result needs a real skill here.
    SkillBase* getOnUseSkill() const override { return hasOnUse ? reinterpret_cast<SkillBase*>(&marker) : nullptr; }
    SkillBase* getPassiveSkill() const override { return hasPassive ? reinterpret_cast<SkillBase*>(&marker) : nullptr; }
    bool hasOnUse = true;
    bool hasPassive = true;
    // Mutable, so that the const getters can take a non-const address from it.
    mutable char marker = 0;
};

TEST_F(ItemTooltipTest, SkillLinesNeedTheSkillAndAViewerClass)
{
    SkilledItem item;
    item.setDatabaseEntry(tipEntry("TipRing"));
    // The texts come from the skills named here; the getters only say whether the skill objects
    // exist.
    item.onUseSkillName = "TipBoardingPod";
    item.passiveSkillName = "SkillPilotMarksman";
    item.onHitSkillName = "SkillSpark";
    // The chance of 0.125 is printed as 12.5, and the on-hit line keeps its own level 3 whatever
    // the item's level is.
    item.onHitChance = 0.125f;
    item.onHitLevel = 3;
    // With level 2 and ego level 4 the skill lines below have to say level 4.
    item.level = 2;
    item.egoLevel = 4;
    item.covenant = tipEntry("TipBoarders");

    // No class is set yet: the on-hit line is there already, but the on-use description is not.
    std::string text = tooltipOf(item, viewer, TooltipFlags());
    EXPECT_TRUE(contains(text, "\n$$OnHitProcText~<$$SkillSpark$$@@12.5@@3@@>~$$")) << text;
    EXPECT_FALSE(contains(text, "TipBoardingPodDesc"));

    // A null class would leave the viewer as it was, and the failures further down would not tell
    // why.
    ASSERT_NE(gGameRules->getCharacterClass(0), nullptr);
    viewer.characterClass = gGameRules->getCharacterClass(0);
    text = tooltipOf(item, viewer, TooltipFlags());
    // Both skills at the item's effective level, without next-level or cost text.
    const size_t onUse = text.find("\n^f007$$TipBoardingPodName$$ - $$SkillLevel~<4@@>~$$\n");
    // The covenant's bonuses follow the on-use skill, which boards. 0.25 reads +25, while -0.2
    // acts as a divisor, 1 / 1.2 = 0.833, and reads -17.
    const size_t boarding = text.find("$$BoardingDefenseBonus~<+25@@>~$$\n$$BoardingDamageTakenBonus~<-17@@>~$$\n\n");
    // The search starts at the boarding lines, so a hit also proves that the passive skill comes
    // after them.
    const size_t passive = text.find("^f007$$SkillPilotMarksmanName$$ - $$SkillLevel~<4@@>~$$\n", boarding);
    ASSERT_NE(onUse, std::string::npos) << text;
    ASSERT_NE(boarding, std::string::npos) << text;
    ASSERT_NE(passive, std::string::npos) << text;
    EXPECT_LT(onUse, boarding);
    EXPECT_TRUE(contains(text.substr(passive), "$$PassiveSkill$$")) << text;
    EXPECT_FALSE(contains(text, "AtNextSkillLevel")) << text;

    // Each skill now lacks one half: the on-use name has no object, and the passive object has a
    // name without a definition. The covenant is still set, so its bonus lines have to vanish
    // together with the on-use skill.
    item.hasOnUse = false;
    item.passiveSkillName = "SkillNobodyDefined";
    text = tooltipOf(item, viewer, TooltipFlags());
    EXPECT_FALSE(contains(text, "Boarding"));
    EXPECT_FALSE(contains(text, "^f007$$Skill")) << text;
}

TEST_F(ItemTooltipTest, LongTextsAreAppendedWhole)
{
    ItemBase& ring = own("TipRing");
    // Name and description together make 3500 characters, enough to show a cut made by a buffer of
    // a smaller fixed size.
    ring.name = std::string(1500, 'n');
    ring.desc = std::string(2000, 'd');
    const std::string text = tooltipOf(ring, viewer, TooltipFlags());
    // A failure prints only the size, not the whole text.
    EXPECT_TRUE(contains(text, ring.name + "^c145\n" + ring.desc + "\n$$ItemTypeRing$$")) << text.size();
}

TEST_F(ItemTooltipTest, OnlyAppendsAndNeedsAViewerWithStatisticsAndInventory)
{
    ItemBase& cutter = own("TipCutter");
    // Text already in the string shows both halves of the rule: a refused call leaves it alone,
    // and a successful one writes behind it.
    String out = "before";
    cutter.buildTooltip(nullptr, nullptr, hintsOnly(), out);
    EXPECT_EQ(out, "before");
    // Inventory and statistics are taken away one at a time, with the other in place, so each is
    // shown to be needed by itself.
    viewer.withInventory = false;
    cutter.buildTooltip(&viewer, nullptr, hintsOnly(), out);
    EXPECT_EQ(out, "before");
    viewer.withInventory = true;
    viewer.withStats = false;
    cutter.buildTooltip(&viewer, nullptr, hintsOnly(), out);
    EXPECT_EQ(out, "before");

    viewer.withStats = true;
    // Building a tooltip must leave the item as it was; durability is compared as a sample of its
    // state.
    const int durability = cutter.durability;
    cutter.buildTooltip(&viewer, nullptr, hintsOnly(), out);
    EXPECT_EQ(out.rfind("before^f007", 0), 0u);
    // "before" has 6 characters, and what follows must equal a tooltip built into an empty string.
    EXPECT_EQ(out.substr(6), tooltipOf(cutter, viewer, hintsOnly()));
    EXPECT_EQ(cutter.durability, durability);

    // The guard preview starts the tooltip afresh but keeps the caller's text.
    ItemBase& token = own("TipEscortToken");
    token.setSourceEntry(tipEntry("TipGuardZero"));
    out = "before";
    token.buildTooltip(&viewer, nullptr, TooltipFlags(), out);
    EXPECT_EQ(out.rfind("before$$MonsterMothDrifterName$$ $$Guard$$\n^g000", 0), 0u) << out;
}

} // namespace
