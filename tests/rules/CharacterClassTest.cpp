/*
 * Checks character classes read from small in-memory packs: the values their keys leave behind,
 * per-point arithmetic, base class links, skill tree choice, equipment slot limits and the bonus
 * text. Many tests call createRules, fetch a class by entry name and query it; the skill tree
 * tests build a bare CharacterClass instead. Creatures and items are small local structs cast to
 * the engine's pointer types, which relies on the functions installed in gCharacterClassHooks
 * being what looks inside them. The last test loads the shipped data.
 */
#include "rules/CharacterClass.h"

#include <cstring>
#include <memory>

#include "core/Stats.h"
#include "rules/Attachment.h"
#include "rules/SkillTree.h"
#include "RulesPackFixture.h"
#include "../support/TestPaths.h"

namespace {

class CharacterClassTest : public RulesPackFixture {
  protected:
    void TearDown() override
    {
        // The vector returned by lendSkillTrees is local to the test body, so the lent trees are
        // already freed here. Clearing drops the stale pointers before the base TearDown runs.
        if (gGameRules && lentTrees) {
            // Trees a test lent to the rules are its own; loaded ones are the rules'.
            gGameRules->skillTrees.clear();
        }
        // The hooks are global; without this reset the next test would still call the functions
        // installed here.
        gCharacterClassHooks = CharacterClassHooks();
        RulesPackFixture::TearDown();
    }

    // Lends trees named after their index to the rules.
    std::vector<std::unique_ptr<SkillTree>> lendSkillTrees(int count)
    {
        // The caller receives ownership and must keep the vector for as long as it queries trees.
        // The tests use a position in this vector as the index in the rules' list, which requires
        // that list to be empty before the call.
        std::vector<std::unique_ptr<SkillTree>> trees;
        lentTrees = true;
        for (int i = 0; i < count; ++i) {
            trees.emplace_back(new SkillTree);
            trees.back()->name = formatString("Tree%d", i);
            gGameRules->skillTrees.push_back(trees.back().get());
        }
        return trees;
    }

    // The argument is the entry's name, such as ClassFull, and not the value of its Name key, such
    // as FullName.
    CharacterClass* find(const char* name) { return GameRules::findByName(gGameRules->characterClasses, name); }

    bool lentTrees = false;
};

// A creature for the hooks: its "SkillTree1"/"SkillTree2" statistics.
struct FakeCreature {
    int trees[2];
};

int fakeStat(const EntityBase* creature, int stat)
{
    const FakeCreature* fake = reinterpret_cast<const FakeCreature*>(creature);
    // Statistic 118 maps to trees[0] and 119 to trees[1]; other numbers read 0 without touching
    // the array.
    return stat == 118 || stat == 119 ? fake->trees[stat - 118] : 0;
}

// An item for the hooks: its entry and whether the class may use it.
struct FakeItem {
    DatabaseEntry* entry;
    bool usable;
};

// The class argument is ignored: the item itself carries the answer, so a test can forbid an item
// without setting up usage rules.
bool fakeUsable(const ItemBase* item, const DatabaseEntry*)
{
    return reinterpret_cast<const FakeItem*>(item)->usable;
}

DatabaseEntry* fakeEntry(const ItemBase* item)
{
    return reinterpret_cast<const FakeItem*>(item)->entry;
}

const ItemBase* asItem(const FakeItem& item)
{
    return reinterpret_cast<const ItemBase*>(&item);
}

// The order of entries is part of the tests: ClassPlain is index 0 and ClassFull index 1, and
// ClassEarly names a base that is read after it.
const char* const classesText = R"(
ClassPlain
{
    Name PlainName
}
ClassFull
{
    Name              FullName
    Desc              FullDesc
    BaseClass         ClassPlain
    Scale             2
    Male              1
    MaxPower          80
    DamageMultPerStr  150
    DefensePerDex     1.5
    HealthPerVit      3
    HealthRegenPerVit 0.5
    PowerPerInt       2.5
    PowerRegenPerInt  0.25
    PowerPerSpr       1.5
    PowerRegenPerSpr  0.5
    ResistancePerSpr  0.75
    AttackPerSpr      1.25
    AttackPerDex      0.5
    BaseStrength      12
    BaseCaptain       4
    SurfaceNone       3
    Surface           9
    SurfaceHeavy1     7
    SurfaceLight2Extra 5
    PowerColor        Red
    CombatEffectParry Sparks
    ItemRequirement   Shield
    ItemRequirement   Cape
}
ClassEarly
{
    Name EarlyName
    BaseClass ClassLate
}
ClassLate
{
    Name LateName
}
)";

TEST_F(CharacterClassTest, AbsentKeysReadAsZeroDespiteTheConstructorDefaults)
{
    createRules({{"Classes.gdb", "Class", classesText}});
    CharacterClass fresh;
    EXPECT_FLOAT_EQ(fresh.scale, 1.0f);
    EXPECT_TRUE(fresh.male);
    EXPECT_EQ(fresh.maxPower, -1);
    EXPECT_TRUE(fresh.canRegenPower);
    EXPECT_EQ(fresh.baseAttributes.size(), 6u);

    const CharacterClass* plain = find("ClassPlain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->scale, 0.0f);
    EXPECT_FALSE(plain->male);
    EXPECT_EQ(plain->maxPower, 0);
    EXPECT_FALSE(plain->canRegenPower);
    // An unset starting hull reads -1 and not 0, so it can be told apart from a hull of zero.
    EXPECT_EQ(plain->startingHull, -1);
    EXPECT_EQ(plain->covenantEntry, nullptr);
    // An absent power colour is palette black.
    EXPECT_FLOAT_EQ(plain->getPowerColor(true).r, getPaletteColor(PaletteBlack).r);
}

TEST_F(CharacterClassTest, ReadsItsKeys)
{
    createRules({{"Classes.gdb", "Class", classesText}});
    const CharacterClass* full = find("ClassFull");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->index, 1);
    EXPECT_EQ(full->name, "FullName");
    EXPECT_EQ(full->desc, "FullDesc");
    EXPECT_FLOAT_EQ(full->scale, 2.0f);
    EXPECT_TRUE(full->male);
    EXPECT_EQ(full->maxPower, 80);
    EXPECT_FLOAT_EQ(full->damageMultPerStr, 1.5f); // stored as hundredths
    EXPECT_EQ(full->getBaseStat(0), 12);
    EXPECT_EQ(full->getBaseStat(5), 4);
    EXPECT_EQ(full->getBaseStat(6), 0);
    // Each location reads its own key; a bare "Surface" names none.
    EXPECT_EQ(full->getSurface(0), 3);
    EXPECT_EQ(full->getSurface(1), 7);
    EXPECT_EQ(full->getSurface(2), 0);
    EXPECT_EQ(full->getSurface(33), 5);
    EXPECT_EQ(full->getSurface(34), 0);
    EXPECT_EQ(full->getSurface(35), 0);
    String effect;
    full->getCombatEffect(AttackSoundTypeParry, effect);
    EXPECT_EQ(effect, "Sparks");
    // The variable still holds Sparks from the call before, so an empty result shows that an
    // out-of-range type overwrites the argument.
    full->getCombatEffect(AttackSoundTypeCount, effect);
    EXPECT_EQ(effect, "");
    // None is allowed although the entry lists just Shield and Cape.
    EXPECT_TRUE(full->allowsItemRequirement(ItemRequirementNone));
    EXPECT_TRUE(full->allowsItemRequirement(ItemRequirementShield));
    EXPECT_TRUE(full->allowsItemRequirement(ItemRequirementCape));
    EXPECT_FALSE(full->allowsItemRequirement(ItemRequirementWeaponBow));
    for (const auto& line : log.lines())
        EXPECT_LT(line.first, LogWarningLevel) << line.second;
}

TEST_F(CharacterClassTest, UnknownItemRequirementIsReportedAndReadsNone)
{
    createRules({{"Classes.gdb", "Class", "ClassOdd\n{\n    ItemRequirement Banjo\n}\n"}});
    const CharacterClass* odd = find("ClassOdd");
    ASSERT_NE(odd, nullptr);
    ASSERT_EQ(odd->itemRequirements.size(), 1u);
    EXPECT_EQ(odd->itemRequirements[0], ItemRequirementNone);
    EXPECT_EQ(log.countContaining("Unknown ItemRequirement name Banjo\n"), 1);
}

TEST_F(CharacterClassTest, PerPointValues)
{
    createRules({{"Classes.gdb", "Class", classesText}});
    const CharacterClass* c = find("ClassFull");
    ASSERT_NE(c, nullptr);
    // The second argument is a bonus added to the per-point value before multiplying: 10 * (1.5 +
    // 0.5) = 20.
    EXPECT_FLOAT_EQ(c->getDamageMultFromStrength(10, 0.5f), 20.0f);
    EXPECT_EQ(c->getDefenseFromDexterity(3, 0.0f), 4);   // floor(4.5)
    // Integer results are floored, not truncated, which matters for negative points: -4.5 becomes
    // -5.
    EXPECT_EQ(c->getDefenseFromDexterity(-3, 0.0f), -5); // floor(-4.5)
    EXPECT_EQ(c->getAttackFromDexterity(5, 0.1f), 3);     // floor(3.0)
    EXPECT_EQ(c->getHealthFromVitality(10, 0.25f), 32);
    EXPECT_FLOAT_EQ(c->getHealthRegenFromVitality(3), 1.5f);
    EXPECT_EQ(c->getPowerFromIntelligence(3, 0.0f), 7);   // floor(7.5)
    EXPECT_FLOAT_EQ(c->getPowerRegenFromIntelligence(4, 0.25f), 2.0f);
    EXPECT_EQ(c->getPowerFromSpirit(3, 0.0f), 4);
    EXPECT_FLOAT_EQ(c->getPowerRegenFromSpirit(2, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(c->getResistanceFromSpirit(4, 0.25f), 4.0f);
    EXPECT_EQ(c->getAttackFromSpirit(3, 0.0f), 3);        // floor(3.75)
}

// A base is matched against the classes already read. ClassFull finds ClassPlain at index 0;
// ClassEarly names ClassLate, which comes later, so the field stays -1 and the getter falls back
// to the class's own index.
TEST_F(CharacterClassTest, BaseClassMatchesOnlyEarlierClasses)
{
    createRules({{"Classes.gdb", "Class", classesText}});
    const CharacterClass* full = find("ClassFull");
    const CharacterClass* early = find("ClassEarly");
    ASSERT_NE(full, nullptr);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(full->baseClassIndex, 0);
    EXPECT_EQ(full->getBaseClassIndex(), 0);
    EXPECT_EQ(early->baseClassIndex, -1);
    EXPECT_EQ(early->getBaseClassIndex(), early->index);
}

// A position below playerChosenSkillTrees takes a tree index from the creature's statistics and
// looks it up in the rules; other positions, and calls without a creature, use the class's own
// skillTrees list.
TEST_F(CharacterClassTest, SkillTreesComeFromTheCreatureOnlyForChosenPositions)
{
    createRules({});
    auto trees = lendSkillTrees(4);
    CharacterClass c;
    c.skillTrees = {trees[0].get(), trees[1].get()};
    // Statistic 118 holds 3 and 119 holds 2, so the first two positions resolve to Tree3 and
    // Tree2, neither of which is in the class's own list.
    FakeCreature creature = {{3, 2}};
    const EntityBase* being = reinterpret_cast<const EntityBase*>(&creature);
    gCharacterClassHooks.getEntityStat = fakeStat;

    c.playerChosenSkillTrees = 2;
    EXPECT_EQ(c.getSkillTree(0, being), trees[3].get());
    EXPECT_EQ(c.getSkillTree(1, being), trees[2].get());
    EXPECT_EQ(c.getSkillTree(1, nullptr), trees[1].get());
    c.playerChosenSkillTrees = 1;
    EXPECT_EQ(c.getSkillTree(1, being), trees[1].get());
    EXPECT_EQ(c.getSkillTree(2, being), nullptr);
    EXPECT_EQ(c.getSkillTree(-1, nullptr), nullptr);

    creature.trees[0] = 9; // no such tree
    c.playerChosenSkillTrees = 2;
    // A bad index gives null instead of falling back to the class's own tree.
    EXPECT_EQ(c.getSkillTree(0, being), nullptr);
}

// Without chosen trees the title is the plain class name. Otherwise each half uses the index
// passed in if it is not negative, else statistic 118 or 119, and an index that cannot be resolved
// leaves its half empty.
TEST_F(CharacterClassTest, TitleJoinsTheChosenTreeNames)
{
    createRules({});
    auto trees = lendSkillTrees(3);
    CharacterClass c;
    c.name = "ClassName";
    EXPECT_EQ(c.getNameWithSkillTrees(nullptr, 1, 2), "ClassName");

    c.playerChosenSkillTrees = 2;
    Stats stats;
    stats.setSize(160);
    stats.set(118, 2);
    stats.set(119, 0);
    struct Case {
        const Stats* stats;
        int tree1;
        int tree2;
        const char* title;
    };
    const Case cases[] = {
        {nullptr, 1, 2, "Tree1 / Tree2"},
        {&stats, -1, -1, "Tree2 / Tree0"},
        {&stats, 1, -1, "Tree1 / Tree0"},
        {nullptr, -1, -1, " / "}, // neither known: the separator alone
        {nullptr, 0, 7, "Tree0 / "},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.getNameWithSkillTrees(k.stats, k.tree1, k.tree2), k.title);
}

const char* const slotsText = R"(
HullPart
{
}
HeavyPlate
{
    Base HullPart
}
ClassSlots
{
    RaceSpecificEquipSlotIndex     5
    RaceSpecificEquipSlotAvailable 0
    RaceSpecificEquipSlotType      HullPart
    RaceSpecificEquipSlotIndex     6
    RaceSpecificEquipSlotAvailable 1
    RaceSpecificEquipSlotType      HullPart
    RaceSpecificEquipSlotIndex     40
    RaceSpecificEquipSlotAvailable 0
    RaceSpecificEquipSlotType      HullPart
}
ClassUneven
{
    RaceSpecificEquipSlotIndex     5
    RaceSpecificEquipSlotIndex     6
    RaceSpecificEquipSlotIndex     7
    RaceSpecificEquipSlotAvailable 0
    RaceSpecificEquipSlotAvailable 0
    RaceSpecificEquipSlotAvailable 0
    RaceSpecificEquipSlotType      HullPart
    RaceSpecificEquipSlotType      HullPart
}
ClassFree
{
}
)";

// Group 1 is the limited one. There, a slot listed as unavailable refuses even a null item; a slot
// listed as available takes null or an item derived from its entry; an unlisted slot leaves the
// decision to the usability hook.
TEST_F(CharacterClassTest, EquipSlotsFollowTheRaceSpecificLists)
{
    // The parts are loaded as items from their own file, and strstr skips the part entries at the
    // head of slotsText so that they are not read as classes.
    createRules({{"Parts.gdb", "Item", "HullPart\n{\n}\nHeavyPlate\n{\n    Base HullPart\n}\nRock\n{\n}\n"},
                 {"Classes.gdb", "Class", strstr(slotsText, "ClassSlots")}});
    gCharacterClassHooks.isItemUsableByClass = fakeUsable;
    gCharacterClassHooks.getItemEntry = fakeEntry;
    const CharacterClass* slots = find("ClassSlots");
    const CharacterClass* free = find("ClassFree");
    ASSERT_NE(slots, nullptr);
    ASSERT_NE(free, nullptr);
    FakeItem plate = {entry("HeavyPlate"), true};
    FakeItem rock = {entry("Rock"), true};
    FakeItem forbidden = {entry("HeavyPlate"), false};

    EXPECT_TRUE(free->canUseEquipSlot(1, 5, asItem(plate)));
    EXPECT_FALSE(free->canUseEquipSlot(1, 5, asItem(forbidden)));
    EXPECT_FALSE(free->canUseEquipSlot(1, -1, nullptr));
    EXPECT_TRUE(free->canUseEquipSlot(2, -1, asItem(forbidden))); // other groups are never limited
    EXPECT_EQ(free->getRaceSpecificEquipEntry(1, 5), nullptr);

    EXPECT_FALSE(slots->canUseEquipSlot(1, 5, asItem(plate)));
    EXPECT_FALSE(slots->canUseEquipSlot(1, 5, nullptr));
    EXPECT_TRUE(slots->canUseEquipSlot(1, 6, asItem(plate))); // derives from the slot's entry
    EXPECT_FALSE(slots->canUseEquipSlot(1, 6, asItem(rock)));
    EXPECT_TRUE(slots->canUseEquipSlot(1, 6, nullptr));
    EXPECT_TRUE(slots->canUseEquipSlot(1, 7, asItem(rock))); // no restriction there
    EXPECT_EQ(slots->getRaceSpecificEquipEntry(1, 6), entry("HullPart"));
    EXPECT_EQ(slots->getRaceSpecificEquipEntry(0, 6), nullptr);
    EXPECT_EQ(slots->getRaceSpecificEquipEntry(1, 35), nullptr);
    // All three lines of ClassSlots name HullPart, so the outcome is the same whichever line is
    // picked.
    EXPECT_EQ(slots->pickRaceSpecificEquipEntry(), entry("HullPart"));
    EXPECT_EQ(free->pickRaceSpecificEquipEntry(), nullptr);
}

// Three indices and three availabilities but two types cannot be paired, so the lists are emptied
// and the class ends up without slot limits.
TEST_F(CharacterClassTest, UnevenRaceSpecificListsAreDroppedWithALogLine)
{
    createRules({{"Parts.gdb", "Item", "HullPart\n{\n}\n"},
                 {"Classes.gdb", "Class", strstr(slotsText, "ClassUneven")}});
    const CharacterClass* uneven = find("ClassUneven");
    ASSERT_NE(uneven, nullptr);
    EXPECT_EQ(log.countContaining("RaceSpecificEquipSlot stuff doesn't match\n"), 1);
    EXPECT_TRUE(uneven->equipSlotAvailable.empty());
    EXPECT_TRUE(uneven->raceSpecificEquipEntries.empty());
    for (int slot = 0; slot < EquipedLocationCount; ++slot)
        EXPECT_TRUE(uneven->canUseEquipSlot(1, slot, nullptr)) << slot;
}

// Attributes are shown as plain differences (12 - 10 gives +2), per-point values as a change
// relative to the base's (150 against 100 gives +50%). Equal values such as HealthPerVit are left
// out.
TEST_F(CharacterClassTest, BonusTextListsTheDifferencesFromTheBase)
{
    createRules({{"Parts.gdb", "Item", "HullPart\n{\n}\n"},
                 {"Classes.gdb", "Class", R"(
ClassRef
{
    BaseStrength 10
    BaseSpirit 10
    DamageMultPerStr 100
    DefensePerDex 2
    HealthPerVit 4
    PowerPerInt 0
}
ClassMine
{
    BaseStrength 12
    BaseSpirit 9
    DamageMultPerStr 150
    DefensePerDex 1
    HealthPerVit 4
    PowerPerInt 3
}
ClassRace
{
    RaceSpecificEquipSlotIndex 3
    RaceSpecificEquipSlotAvailable 1
    RaceSpecificEquipSlotType HullPart
}
)"}});
    const CharacterClass* mine = find("ClassMine");
    ASSERT_NE(mine, nullptr);
    // Against its own entry, or with no entry at all, a class has no differences, and the text
    // says so.
    EXPECT_EQ(mine->getBonusText(mine->getDatabaseEntry()), "$$ClassBonus$$\n$$ClassBonusNone$$");
    EXPECT_EQ(mine->getBonusText(nullptr), "$$ClassBonus$$\n$$ClassBonusNone$$");
    // PowerPerInt is left out: the base's value is 0.
    EXPECT_EQ(mine->getBonusText(entry("ClassRef")),
              "$$ClassBonus$$\n"
              "  +2 $$Strength$$\n"
              "  -1 $$Spirit$$\n"
              "  +50% $$DamageMultPerStr$$\n"
              "  -50% $$DefensePerDex$$\n");
    // The part line comes from the slot list and not from a comparison, so it appears even against
    // the class's own entry.
    EXPECT_EQ(find("ClassRace")->getBonusText(find("ClassRace")->getDatabaseEntry()),
              "$$ClassBonus$$\n  $$HullPartBonus$$\n");
}

TEST_F(CharacterClassTest, ShippedClassesLoadCleanly)
{
    loadDatabase(VOIDWAKE_SOURCE_DATA);
    GameRules::create();
    ASSERT_NE(gGameRules, nullptr);
    for (const auto& line : log.lines())
        EXPECT_LT(line.first, LogWarningLevel) << line.second;
    for (const char* name : {"ClassFighterPilot", "ClassEngineer", "ClassEnvoy", "ClassMonster", "ClassNpc"}) {
        const CharacterClass* c = find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_FALSE(c->name.empty()) << name;
        EXPECT_GT(c->scale, 0.0f) << name;
        EXPECT_EQ(c->getBonusText(c->getDatabaseEntry()), "$$ClassBonus$$\n$$ClassBonusNone$$") << name;
    }
    EXPECT_EQ(find("ClassPlayer"), nullptr); // the reference is never a class of its own
    DatabaseEntry* reference = gDatabase->findEntry("ClassPlayer", String(), DbTypeClass);
    ASSERT_NE(reference, nullptr);
    // Just the presence of differences is checked, so changing the shipped numbers does not break
    // the test as long as some remain.
    EXPECT_NE(find("ClassFighterPilot")->getBonusText(reference), "$$ClassBonus$$\n$$ClassBonusNone$$");
    EXPECT_NE(gGameRules->findAttachment("AttachmentEngineGlowRandom"), nullptr);
    EXPECT_EQ(gGameRules->findAttachment("AttachmentEngineGlowRandom")->randomAttachments.size(), 2u);
}

} // namespace
