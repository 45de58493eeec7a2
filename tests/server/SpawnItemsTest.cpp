// Random item creation: fixed and random definitions, the rarity a fixed
// definition may take, money, technology, quest-start stacks, covenant
// items, and the digest that pins the order of every draw.
#include <gtest/gtest.h>

#include <cstring>

#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "shared/World.h"

#include "../support/ScopedValue.h"
#include "SpawnTestPack.h"

using spawntests::entry;
using spawntests::SpawnTest;

namespace {

// Notes the level each technology roll asks for.
class TechnologyLevels : public SpawnSystem {
  public:
    // Records the level and then leaves the work to the base class, so the item is still a real
    // one. The level arrives here with the technology bonus already added and limited, which is
    // what the test reads.
    ItemBase* createTechnologyItem(int level, DatabaseEntry* subject) override
    {
        levels.push_back(level);
        return SpawnSystem::createTechnologyItem(level, subject);
    }
    // Kept in call order, so index 0 belongs to the first item asked for.
    Array<int> levels;
};

// Start and maximum rarity are the same, so the rarity is settled without a draw and the result
// depends on the definition and the level.
RandomItemRequest fixed(const char* name, int level, int rarity)
{
    RandomItemRequest request;
    request.level = level;
    request.definition = entry(name);
    request.startRarity = rarity;
    request.maxRarity = rarity;
    return request;
}

// FNV-1a over the bytes of what an item is made of.
struct Digest {
    uint64_t value = 1469598103934665603ull;
    // Each byte is mixed in before the multiplication, so the digest depends on the order of the
    // bytes as well as on their values. Unsigned overflow wraps, which the hash relies on.
    void add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= bytes[i];
            value *= 1099511628211ull;
        }
    }
    // Numbers go in as their bytes in memory, so the digest depends on the width and byte order of
    // the type. A change of a field's type can therefore change the digest although the values
    // stay equal.
    void add(int number) { add(&number, sizeof number); }
    void add(uint32_t number) { add(&number, sizeof number); }
    void add(float number) { add(&number, sizeof number); }
    void add(const String& text) { add(text.data(), text.size()); }
};

} // namespace

TEST_F(SpawnTest, AFixedDefinitionTakesAtMostVeryRareModifiers)
{
    struct Case {
        const char* definition;
        int rolled;
        int modifiers;
    };
    // A unique definition rolled as Legendary gets the count for Very Rare, while an Uncommon roll
    // lies below that limit and keeps its own count. The plain definition gets the count for
    // Normal however high the roll was.
    const Case cases[] = {
        {"TestFixedUnique", ItemRarityLegendary, gGameRules->itemRandomMagicModifiers[ItemRarityVeryRare]},
        {"TestFixedUnique", ItemRarityUncommon, gGameRules->itemRandomMagicModifiers[ItemRarityUncommon]},
        {"TestFixedPlain", ItemRarityLegendary, gGameRules->itemRandomMagicModifiers[ItemRarityNormal]},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ItemBase> item(spawns->createRandomItem(fixed(c.definition, 30, c.rolled)));
        ASSERT_NE(item, nullptr) << c.definition;
        EXPECT_EQ(item->getDatabaseEntry(), entry(c.definition));
        EXPECT_EQ(item->getNumModifiers(), c.modifiers) << c.definition << " rolled " << c.rolled;
    }
}

TEST_F(SpawnTest, ASetRollWithoutSetItemsGivesAnOrdinaryItemWithSetModifiers)
{
    // With no set items to pick, the roll has to fall back on the normal table. That table is
    // reduced to one candidate below, so the definition is certain and only the modifiers are in
    // question.
    spawns->getTable(SpawnSetItems).clear();
    SpawnTable& normal = spawns->getTable(SpawnNormalItems);
    normal.clear();
    auto* sword = new SpawnInfo;
    sword->entry = entry("WeaponSword30");
    sword->minLevel = 1;
    // 105 is the highest level a table holds, so the sword stays a candidate wherever the level
    // roll lands.
    sword->maxLevel = 105;
    sword->chance = 1.0f;
    normal.addSpawnInfo(sword);
    RandomItemRequest request;
    request.level = 30;
    request.startRarity = ItemRaritySet;
    request.maxRarity = ItemRaritySet;
    std::unique_ptr<ItemBase> item(spawns->createRandomItem(request));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getDatabaseEntry(), sword->entry);
    // The count still follows the rarity that was rolled, although the definition came from the
    // normal table.
    EXPECT_EQ(item->getNumModifiers(), gGameRules->itemRandomMagicModifiers[ItemRaritySet]);
}

TEST_F(SpawnTest, MoneyAndTechnologyReplaceNormalRolls)
{
    // Money is certain at 1, and the Normal maximum set below keeps the rarity from climbing out
    // of reach of it.
    ScopedValue<float> money(gGameRules->moneyChance, 1.0f);
    RandomItemRequest request;
    request.level = 12;
    request.allowMoney = true;
    request.maxRarity = ItemRarityNormal;
    for (int i = 0; i < 20; ++i) {
        std::unique_ptr<ItemBase> item(spawns->createRandomItem(request));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getDatabaseEntry(), spawns->moneyEntry);
        EXPECT_GE(item->stackCount, 1);
    }
    // A rarer roll never becomes money.
    request.startRarity = request.maxRarity = ItemRarityRare;
    std::unique_ptr<ItemBase> rare(spawns->createRandomItem(request));
    // No item at all is an acceptable outcome here; only money would be wrong.
    if (rare) {
        EXPECT_NE(rare->getDatabaseEntry(), spawns->moneyEntry);
    }

    TechnologyLevels technology;
    // The global now points at a local object. It is set back before the first assertion that
    // follows, since a failed ASSERT returns from the test and would leave the global pointing at
    // a destroyed system.
    setSpawnSystem(&technology);
    technology.loadSettings();
    // Equal bounds leave the bonus nothing to draw, so exactly 7 levels are added.
    technology.technologyMinLevelBonus = technology.technologyMaxLevelBonus = 7;
    // This replaces the certain money set above; otherwise the rolls would end as money and never
    // ask for technology.
    ScopedValue<float> noMoney(gGameRules->moneyChance, 0.0f);
    ScopedValue<float> always(gGameRules->technologyChance, 1.0f);
    RandomItemRequest high;
    high.level = 100;
    // The level is used as given, without the usual spread, so the recorded numbers can be
    // compared exactly.
    high.keepLevel = true;
    high.maxRarity = ItemRarityNormal;
    // Only the recorded level matters for this item, so it is deleted at once. Deleting null is
    // harmless if none was made.
    delete technology.createRandomItem(high);
    high.level = 20;
    std::unique_ptr<ItemBase> made(technology.createRandomItem(high));
    setSpawnSystem(spawns.get());
    ASSERT_EQ(technology.levels.size(), 2u);
    // 100 plus the bonus of 7 would be 107, but the level stops at 106. The second request stays
    // below the limit: 20 plus 7 is 27.
    EXPECT_EQ(technology.levels[0], 106);
    EXPECT_EQ(technology.levels[1], 27);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getDatabaseEntry(), entry("ItemTechnology"));
    // The technology item shares one definition, so the item it was made from is kept separately
    // as its source.
    ASSERT_NE(made->sourceEntry, nullptr);
    EXPECT_TRUE(made->sourceEntry->getBool("CanBeUsedForTech"));
}

TEST_F(SpawnTest, MoneyAmountsFollowTheRulesAndTheExtra)
{
    // The amount is drawn, so the bounds are tried many times. At level 1 with no extra the pile
    // stays within the base amounts, cut to whole numbers.
    for (int i = 0; i < 50; ++i) {
        std::unique_ptr<ItemBase> pile(spawns->createMoney(1, 0));
        ASSERT_NE(pile, nullptr);
        EXPECT_GE(pile->stackCount, static_cast<int>(gGameRules->minMoneyBase));
        EXPECT_LE(pile->stackCount, static_cast<int>(gGameRules->maxMoneyBase));
    }
    // The extra is a percentage: -100 takes away the whole amount, and the answer is null instead
    // of an empty pile.
    EXPECT_EQ(spawns->createMoney(20, -100), nullptr);
    // The same seed goes before both calls, so both draw the same base amount. An extra of 100
    // then doubles it exactly: a pile of 40 would become 80.
    setRandomSeed(0, 77);
    std::unique_ptr<ItemBase> plain(spawns->createMoney(20, 0));
    setRandomSeed(0, 77);
    std::unique_ptr<ItemBase> doubled(spawns->createMoney(20, 100));
    ASSERT_TRUE(plain && doubled);
    EXPECT_EQ(doubled->stackCount, plain->stackCount * 2);
    // A subject that cannot serve as technology gives null; no other subject is chosen in its
    // place.
    EXPECT_EQ(spawns->createTechnologyItem(5, entry("PotionHealth1")), nullptr);
}

TEST_F(SpawnTest, AQuestStartStackStaysInsideTheWorldsLevels)
{
    // The limits are read from the world, so the cases hold for whatever levels it has.
    const int low = gWorld->getMinMonsterLevel();
    const int high = gWorld->getMaxMonsterLevel();
    struct Case {
        int level;
        int expected;
    };
    // The level ends up as the stack count. With limits of 10 and 40, a roll at 1 would give 10, a
    // roll at 100 would give 40, and 25 would stay 25.
    const Case cases[] = {{1, low}, {100, high}, {(low + high) / 2, (low + high) / 2}};
    for (const Case& c : cases) {
        RandomItemRequest request = fixed("TestQuestStart", c.level, ItemRarityNormal);
        // Without this the level roll could move the level before it is limited, and the middle
        // case would not be exact.
        request.keepLevel = true;
        std::unique_ptr<ItemBase> item(spawns->createRandomItem(request));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->stackCount, c.expected) << "rolled at " << c.level;
    }
}

TEST_F(SpawnTest, ACovenantItemNeedsItsCovenantAlive)
{
    DatabaseEntry* race = gDatabase->findEntry("RaceMeravin");
    // Covenants of this race that the world already has are marked destroyed, so the first request
    // starts with none alive. They stay in the list, which keeps the indexes of the loop valid.
    for (int i = 0; i < world.game().getCovenants().size(); ++i)
        if (Covenant* other = world.game().getCovenant(i); other && other->getDefinitionEntry() == race)
            other->destroyed = true;
    RandomItemRequest request = fixed("TestRaceCrew", 10, ItemRarityNormal);
    EXPECT_EQ(spawns->createRandomItem(request), nullptr);
    // The game's list receives the covenant, and the test keeps the pointer only to mark it
    // destroyed later.
    auto* covenant = new Covenant;
    // The definition ties the covenant to its race, so it is set before the covenant joins the
    // game and an item is asked for.
    covenant->definition = gGameRules->findCovenantDefinition(race);
    world.game().getCovenants().addCovenant(covenant);
    std::unique_ptr<ItemBase> made(spawns->createRandomItem(request));
    EXPECT_NE(made, nullptr);
    covenant->destroyed = true;
    // Asked repeatedly, so that a single refusal by chance cannot pass for the rule. The covenant
    // is still in the list; the mark alone has to be enough.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(spawns->createRandomItem(request), nullptr);
}

TEST_F(SpawnTest, AThousandItemsFromFixedSeedsMatchTheirDigest)
{
    // Seeding inside the run makes each run start from the same state. All items share one stream
    // of draws, so one draw more or less in an early item shifts every item after it.
    auto digestRun = [this] {
        setRandomSeed(0, 20261216);
        Digest digest;
        for (int i = 0; i < 1000; ++i) {
            RandomItemRequest request;
            // Levels go round 1 to 100 while magic find goes round 0 to 300 in steps of 50. The
            // first item has level 1 and magic find 0; at i = 699 they are 100 and 300. The first
            // 700 items cover every pairing once.
            request.level = 1 + i % 100;
            request.magicFind = (i % 7) * 50;
            request.allowMoney = true;
            std::unique_ptr<ItemBase> item(spawns->createRandomItem(request));
            if (!item) {
                // A failed creation leaves a mark too, so an item that goes missing changes the
                // digest.
                digest.add(-1);
                continue;
            }
            // The name goes in rather than the pointer, since addresses differ from one process to
            // the next.
            digest.add(item->getDatabaseEntry()->getName());
            digest.add(item->randomSeed);
            digest.add(item->level);
            digest.add(item->egoLevel);
            digest.add(item->stackCount);
            digest.add(item->rarity);
            for (int m = 0; m < item->getNumModifiers(); ++m) {
                digest.add(item->getModifier(m).entry->getName());
                digest.add(item->getModifier(m).quality);
            }
        }
        return digest.value;
    };
    const uint64_t first = digestRun();
    // A difference here means that creating items leaves something behind that changes later ones,
    // or that a draw comes from outside the seeded stream.
    EXPECT_EQ(digestRun(), first);
    // Update only for a deliberate change of the draws or of the shipped items.
    EXPECT_EQ(first, 11503772024872623156ull) << "digest " << first;
}
