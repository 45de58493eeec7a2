// Item names, values and the prices derived from them.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "../support/PackOverlay.h"
#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/ItemStatNames.h"
#include "rules/MonsterArchetype.h"
#include "shared/items/ItemBase.h"

namespace {

// The charm variants take everything from PriceCharm through Base and add one line each, so a
// difference in price can only come from that line. PriceCharmLost names a skill that is not
// defined here on purpose. PriceWordBright is marked as a prefix; PriceWordDusk is not and
// supplies the suffix.
const std::string priceTestText = R"(
PriceHelm
{
    Type                 Item
    Name                 Helm
    ItemType             Head
    ItemRequirement      ArmorCloth
    ModifiersAllowed     1
    BaseValue            100
    DurabilityBase       20
    MaxStack             1
}
PriceBolt
{
    Type                 Item
    Name                 Bolt
    ItemType             Other
    BaseValue            7
    MaxStack             10
}
PriceGuardToken
{
    Type                 Item
    Name                 Writ
    ItemType             QuestStart
    BaseValue            50
    MaxStack             1
}
PriceCharm
{
    Type                 Item
    Name                 Charm
    ItemType             Other
    BaseValue            100
    MaxStack             1
}
PriceCharmZap
{
    Base                 PriceCharm
    OnUseSkill           PriceSkillZap
}
PriceCharmAura
{
    Base                 PriceCharm
    PassiveSkill         PriceSkillZap
}
PriceCharmMend
{
    Base                 PriceCharm
    StatusEffect         PriceEffectMend
}
PriceCharmLost
{
    Base                 PriceCharm
    OnUseSkill           PriceSkillNowhere
}
PriceSkillZap
{
    Type                 Skill
    ReuseTime            2
    MinDamage            10
    MaxDamage            30
}
PriceEffectMend
{
    Type                 StatusEffect
    HealthChange         5
    TickTime             1
    TotalTime            4
}
PriceWordBright
{
    Type                 MagicModifier
    Prefix               1
    Name                 Bright
}
PriceWordDusk
{
    Type                 MagicModifier
    Name                 ofDusk
}
)";

// Starts an engine on a pack that holds the text above, for each test anew, because gtest builds a
// fresh fixture object per test. The two helpers look up an entry and make an unmodified item from
// it.
class ItemPriceTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("itemprices", "ItemPriceTest.gdb", "Item", priceTestText);
        // A fatal failure in SetUp keeps gtest from running the test body, so no test goes on
        // without a database.
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Log, pack));
    }

    static DatabaseEntry* entry(const char* name)
    {
        DatabaseEntry* found = gDatabase->findEntry(name);
        // The check reports the missing name but does not stop the test, so a null entry is still
        // returned to the caller.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static ItemBase item(const char* definition)
    {
        ItemBase made;
        made.setDatabaseEntry(entry(definition));
        return made;
    }

    TestEngine engine;
};

TEST_F(ItemPriceTest, AffixWordsShowOnCommonAndUncommonItemsOnly)
{
    ItemBase helm = item("PriceHelm");
    ASSERT_TRUE(helm.addModifier(entry("PriceWordBright"), 0.5f, false));
    ASSERT_TRUE(helm.addModifier(entry("PriceWordDusk"), 0.5f, false));
    struct Case {
        int rarity;
        const char* quality;
        const char* shown;
    };
    const Case cases[] = {
        {ItemRarityCommon, "", "Bright Helm ofDusk"},
        {ItemRarityUncommon, "", "Bright Helm ofDusk"},
        {ItemRarityRare, "", "Helm"},
        {ItemRarityVeryRare, "Fine", "Helm"}, // a prefix hides the quality word whatever the rarity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rarity);
        // Rarity and quality word are written straight to one helm. The affix words stay stored on
        // it all the while; only whether they are shown depends on the rarity.
        helm.rarity = c.rarity;
        helm.qualityName = c.quality;
        EXPECT_EQ(helm.getDisplayName(true, false), c.shown);
    }
    // This relies on the last row of the loop, which left the helm VeryRare with the quality word
    // Fine. With the prefix gone the quality word appears, while the suffix is still stored but
    // hidden.
    helm.prefixName.clear();
    EXPECT_EQ(helm.getDisplayName(true, false), "$$Fine$$ Helm");
    EXPECT_EQ(helm.getDisplayName(false, false), "Helm") << "without full: the name alone";

    helm.cursed = true;
    const String coloured = helm.getDisplayName(true, true);
    // The name is searched for inside the coloured text, so the test does not depend on the colour
    // code in front of it.
    EXPECT_NE(coloured.find("$$Fine$$ Helm"), String::npos);
    // Compares as many characters from the end as the mark is long, so anything written after the
    // mark fails the test.
    EXPECT_EQ(coloured.substr(coloured.size() - String(" $$ItemCursed$$").size()), " $$ItemCursed$$")
        << "the cursed mark follows the colour's end";
}

TEST_F(ItemPriceTest, TradeFlagsDecideWhetherAnItemIsWorthAnything)
{
    // An item loses its worth when it cannot be dropped, or when it can be neither bought nor
    // sold. One of the two trade flags alone leaves the value as it is.
    struct Case {
        bool noBuy, noSell, noDrop;
        bool worth;
    };
    const Case cases[] = {
        {false, false, false, true}, {true, false, false, true},  {false, true, false, true},
        {true, true, false, false},  {false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.noBuy << c.noSell << c.noDrop);
        // A new helm is made for each row because getValue keeps its result in cachedValue. Flags
        // changed on an item already priced could meet the old number.
        ItemBase helm = item("PriceHelm");
        helm.noBuy = c.noBuy;
        helm.noSell = c.noSell;
        helm.noDrop = c.noDrop;
        EXPECT_EQ(helm.getValue(false) > 0, c.worth);
    }
}

TEST_F(ItemPriceTest, TheSkillsAndTheUseEffectAnItemCarriesAddTheirWorth)
{
    // The skill deals 20 a use every 2 s; the effect heals 5 on each of
    // four ticks.
    const float zap = gGameRules->getItemStatValue(ItemStatDps, 10.0f);
    const float mend = gGameRules->getItemStatValue(ItemStatHealthChangeOverTime, 5.0f) * 4.0f;
    // If either worth were 0, its rows would equal the plain charm and prove nothing.
    ASSERT_GT(zap, 0.0f);
    ASSERT_GT(mend, 0.0f);
    const struct {
        const char* definition;
        float carried;
    } cases[] = {
        {"PriceCharm", 0.0f},
        {"PriceCharmZap", zap},
        {"PriceCharmAura", zap},
        {"PriceCharmMend", mend},
        {"PriceCharmLost", 0.0f}, // a skill that does not exist is worth nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        const ItemBase charm = item(c.definition);
        // The carried worth joins the base value of 100 before the price multiplier is looked up.
        // The multiplier depends on the sum, so adding the worth afterwards would give another
        // price.
        const float x = 100.0f + c.carried;
        // The product is formed in double, because a float product could round across a whole
        // number and change what floor returns.
        const double priced = static_cast<double>(x) * gGameRules->getPriceIncreaseMult(x);
        EXPECT_EQ(charm.getValue(false), static_cast<int>(std::floor(priced)));
    }
}

TEST_F(ItemPriceTest, AStackIsWorthItsCountOnlyWhenAsked)
{
    ItemBase bolts = item("PriceBolt");
    const int one = bolts.getValue(true);
    ASSERT_GT(one, 0);
    // The item has already been priced once, so this also shows that a later change of the count
    // is seen: 5 bolts give five times the price of one, and the unflagged value stays that of a
    // single bolt.
    bolts.setStackCount(5);
    EXPECT_EQ(bolts.getValue(true), 5 * one);
    EXPECT_EQ(bolts.getValue(false), one);

    // A quest-start item counts its stack even without the flag.
    ItemBase writ = item("PriceGuardToken");
    const int single = writ.getValue(false);
    writ.setStackCount(3);
    EXPECT_EQ(writ.getValue(false), 3 * single);
}

TEST_F(ItemPriceTest, HugeStacksCapAtTheIntLimitInsteadOfWrapping)
{
    // Money, guard and quest-start items carry counts up to a billion.
    ItemBase bolts = item("PriceBolt");
    // The count is kept although the definition's MaxStack is 10. Even at one coin a piece a few
    // billion would pass the int limit of 2147483647, and with a base value of 7 this stack does.
    bolts.setStackCount(1000000000);
    EXPECT_EQ(bolts.getValue(true), INT_MAX);
    EXPECT_EQ(bolts.getEnhanceCost(), INT_MAX);
    // These two prices build on the value, so a sum that ran over the int range could come out
    // negative.
    EXPECT_GT(bolts.getIncreaseDurabilityCost(), 0) << "a capped value, not a wrapped one";
    EXPECT_GT(bolts.getGamblePrice(), 0);

    ItemBase dear = item("PriceHelm");
    // A single item can exceed the range too: 3000000000 is above the int limit before any stack
    // is counted.
    dear.baseValue = 3.0e9f;
    EXPECT_EQ(dear.getValue(false), INT_MAX) << "the computed value itself is capped";
    dear.baseValue = std::nanf("");
    // -1 marks the value as not computed. Without this line getValue would return the cap cached
    // by the call above and never look at the new base value.
    dear.cachedValue = -1;
    // Converting NaN to int is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(dear.getValue(false), 0) << "a value that is not a number is worth nothing";
}

TEST_F(ItemPriceTest, AWornItemSellsForDownToHalf)
{
    ItemBase helm = item("PriceHelm");
    const int most = helm.getMaxDurability();
    ASSERT_GT(most, 0);
    // The sell percentage depends on the value itself, so the same v goes into both the lookup and
    // the product.
    const float v = static_cast<float>(helm.getValue(false));
    const double full = static_cast<double>(gGameRules->getSellPercent(v)) * v;
    helm.setDurability(most);
    EXPECT_EQ(helm.getSellPrice(), static_cast<int>(std::floor(full)));
    helm.setDurability(0);
    // At durability 0 the factor reaches its lowest point, 0.5. A broken item still sells, and
    // only noSell brings the price to 0.
    EXPECT_EQ(helm.getSellPrice(), static_cast<int>(std::floor(full * 0.5)));
    helm.noSell = true;
    EXPECT_EQ(helm.getSellPrice(), 0);
}

TEST_F(ItemPriceTest, RepairCostsFollowMissingDurability)
{
    ItemBase helm = item("PriceHelm");
    const int most = helm.getMaxDurability();
    helm.setDurability(most);
    EXPECT_EQ(helm.getRepairCost(), 0) << "nothing to repair";
    helm.setDurability(most / 2);
    const int half = helm.getRepairCost();
    EXPECT_GT(half, 0);
    helm.setDurability(0);
    EXPECT_GT(helm.getRepairCost(), half);
    // Durability is still 0 here, so the zero cost can only come from the crystal flag and not
    // from a full item.
    helm.crystal = true;
    EXPECT_EQ(helm.getRepairCost(), 0) << "crystal cannot be repaired";
}

TEST_F(ItemPriceTest, TimeOnGroundFallsBackToTheRarityRule)
{
    ItemBase helm = item("PriceHelm");
    helm.rarity = ItemRarityRare;
    // An item without a time of its own gets the base time multiplied by the factor for its
    // rarity. Setting timeOnGround replaces that product entirely; the rarity factor is not
    // applied to the 12 seconds.
    EXPECT_FLOAT_EQ(helm.getTimeOnGround(),
                    gGameRules->baseItemTimeOnGround * gGameRules->getItemTimeOnGroundMult(ItemRarityRare));
    helm.timeOnGround = 12.0f;
    EXPECT_FLOAT_EQ(helm.getTimeOnGround(), 12.0f);
}

TEST_F(ItemPriceTest, TheBaseItemOfASpecialItemClimbsByRarity)
{
    DatabaseEntry* helm = entry("PriceHelm");
    // PriceHelm names no Base, so it is its own answer at Rare and at Legendary. A null entry is
    // accepted and comes back as null.
    EXPECT_EQ(ItemBase::getBaseItemEntry(helm, ItemRarityRare, true), helm);
    EXPECT_EQ(ItemBase::getBaseItemEntry(nullptr, ItemRarityUnique, true), nullptr);
    // Without a base the climb stops at the entry itself.
    EXPECT_EQ(ItemBase::getBaseItemEntry(helm, ItemRarityLegendary, false), helm);
}

TEST_F(ItemPriceTest, AGuardItemIsPricedByItsGuardNotItsDefinition)
{
    ItemBase guard = item("PriceHelm");
    // The tax is 0 for a broken guard, so durability has to be full before the tax is tested.
    guard.setDurability(guard.getMaxDurability());
    guard.setSourceEntry(entry("MonsterMothDrifter"));
    ASSERT_NE(guard.sourceArchetype, nullptr);
    // The item holds its archetype through a const pointer, and the archetype belongs to the
    // shared rule data. The two multipliers are therefore overridden only for the length of this
    // test.
    auto* archetype = const_cast<MonsterArchetype*>(guard.sourceArchetype);
    ScopedValue<float> xp(archetype->xpMult, 2.0f);
    ScopedValue<float> worth(archetype->guardValueMult, 3.0f);
    // The 6 is xpMult 2 times guardValueMult 3. The helm's own base value of 100 does not enter at
    // all.
    const float c = gGameRules->getItemStatValue(ItemStatGuardLevel, guard.getGuardLevel()) * 6.0f;
    EXPECT_EQ(guard.getValue(false), static_cast<int>(std::floor(c * gGameRules->getPriceIncreaseMult(c))));
    // The tax uses xpMult alone: its factor is 2, not 6, and no price multiplier follows.
    EXPECT_EQ(guard.getGuardTax(),
              static_cast<int>(
                  std::floor(gGameRules->getItemStatValue(ItemStatGuardLevelTax, guard.getGuardLevel()) * 2.0f)));
    guard.setDurability(0);
    EXPECT_EQ(guard.getGuardTax(), 0) << "a broken guard costs no upkeep";

    ItemBase unknown = item("PriceHelm");
    // Setting a source is enough to switch the pricing. The helm would be worth something by its
    // definition, but a source that is no monster gives 0 and does not fall back to the base
    // value.
    unknown.setSourceEntry(entry("PriceBolt"));
    EXPECT_EQ(unknown.getValue(false), 0) << "a source without archetype is worth nothing";
}

TEST_F(ItemPriceTest, ATechnologyIsPricedAsAnItemOfItsOwnNotAsAGuard)
{
    ItemBase blank = item("ItemTechnology");
    ASSERT_EQ(blank.itemType, ItemTypeTechnology);
    ItemBase technology = item("ItemTechnology");
    // PriceHelm is a source without an archetype, which makes an ordinary item worth 0. The
    // technology type has to be told apart before that rule applies; the blank one serves as the
    // reference price.
    technology.setSourceEntry(entry("PriceHelm"));
    EXPECT_GT(technology.getValue(false), 0);
    EXPECT_EQ(technology.getValue(false), blank.getValue(false)) << "the research taught adds nothing";
    EXPECT_GT(technology.getSellPrice(), 0);
}

} // namespace
