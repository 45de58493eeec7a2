// A character's skills at run time: where each reads its level, what raising
// it costs, its reuse timer, the equipment it needs, and the list that builds
// them from a class's trees or by name and sums over the usable ones.
#include "shared/skills/SkillListBase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/SkillHooks.h"
#include "rules/CharacterClass.h"
#include "rules/SkillTree.h"
#include "shared/entities/EntityBase.h"
#include "shared/items/ItemBase.h"
#include "shared/skills/SkillBase.h"

#include "../rules/RulesPackFixture.h"
#include "../support/SkillTestEntries.h"
#include "../support/TestEngine.h"

namespace {

// Each entry isolates one property on top of a shared base. The numbers differ so that a wrong
// source shows in the result: Beta's kill gain of 10, for example, cannot be mistaken for Alpha's
// 1.
const std::string skillsText = skillTestBaseEntry("TestSkillBase") + R"(
Alpha
{
    Base TestSkillBase
    BaseCost 3
    CostIncreasePerLevel 2
    PowerGainWhenBlock 2
    PowerGainWhenParry 3
    PowerGainOnKill 1
}
Beta
{
    Base TestSkillBase
    Linked Alpha
    PowerGainOnKill 10
}
Basic
{
    Base TestSkillBase
    BasicSkill 1
    BaseCost 4
    CostIncreasePerLevel 1
}
Earned
{
    Base TestSkillBase
    StatReq Strength
    PointsReq 10
    BaseCost 4
}
Timed
{
    Base TestSkillBase
    ReuseTime 2
    ReuseTimeBasedOnAttackTime 1
}
Sworded
{
    Base TestSkillBase
    WeaponType WeaponSword
}
Shielded
{
    Base TestSkillBase
    RequiresShield 1
}
)";

// A creature with settable statistics, equipment, attack speed and
// whether its skills think.
class TestCreature : public EntityBase {
  public:
    int getStat(CharacterStat stat) const override
    {
        // A statistic that was never set reads as 0, so a skill placed without one counts as not
        // held.
        auto found = stats.find(stat);
        return found == stats.end() ? 0 : found->second;
    }
    ItemBase* getItem(int group, int slot) const override
    {
        auto found = equipped.find(slot);
        // Only the equipment group holds anything; a lookup in another group finds nothing, even
        // for a filled slot.
        return group == InventoryGroupIndexEquipment && found != equipped.end() ? found->second : nullptr;
    }
    float getBaseAttackSpeed() const override { return baseAttackSpeed; }
    bool shouldSkillsThink() const override { return thinks; }

    std::map<int, int> stats;
    std::map<int, ItemBase*> equipped;
    float baseAttackSpeed = 0.0f;
    bool thinks = true;
};

class SkillListTest : public RulesPackFixture {
  protected:
    void SetUp() override
    {
        RulesPackFixture::SetUp();
        // The hooks are in place before the rules are created, so the Skill entries are read with
        // them installed.
        installSkillDefinitionHooks();
        createRules({{"Skills.gdb", "Skill", skillsText.c_str()}});
    }
    void TearDown() override
    {
        removeSkillDefinitionHooks();
        RulesPackFixture::TearDown();
    }

    SkillDefinition* skill(const char* name) { return gGameRules->findSkillDefinition(name); }

    // A tree of those names; "" is a hole.
    SkillTree* tree(std::initializer_list<const char*> names)
    {
        // Trees are allocated one by one, so the raw pointers handed out stay valid while the
        // vector grows.
        trees.emplace_back(new SkillTree);
        // A hole is stored as a null entry, not skipped, so the skills after it keep their index.
        for (const char* name : names)
            trees.back()->skills.push_back(*name ? skill(name) : nullptr);
        return trees.back().get();
    }
    CharacterClass* makeClass(std::initializer_list<SkillTree*> classTrees)
    {
        classes.emplace_back(new CharacterClass);
        // The class only refers to its trees; the fixture's own list keeps them alive.
        for (SkillTree* t : classTrees)
            classes.back()->skillTrees.push_back(t);
        return classes.back().get();
    }
    SkillBase* placed(const char* name, int treeIndex, int index, int fixedLevel = -1)
    {
        // Adds the definition straight to the list at a chosen place, without going through a
        // class. A fixed level of -1 means there is none, and the level then comes from the
        // creature.
        return list.addSkill(skill(name), &creature, treeIndex, index, true, fixedLevel);
    }

    // Members are destroyed in reverse order, so the list goes first, then the creature, the
    // classes and the trees it was built from.
    std::vector<std::unique_ptr<SkillTree>> trees;
    std::vector<std::unique_ptr<CharacterClass>> classes;
    TestCreature creature;
    SkillListBase list;
};

// ---- One skill ----

TEST_F(SkillListTest, LevelStatisticFollowsTreePlace)
{
    struct Case {
        int tree, index;
        CharacterStat expected;
    };
    // The statistic is StatSkill1 + 20 x tree + index, for three trees of twenty places. Tree 1,
    // index 4 gives offset 24, the twenty-fifth skill. Index 20 of tree 0 must give none instead
    // of spilling into the first place of tree 1, which has the same offset.
    const Case cases[] = {
        {0, 0, StatSkill1},
        {1, 4, static_cast<CharacterStat>(36)}, // Skill25
        {2, 19, static_cast<CharacterStat>(StatSkill1 + 59)},
        {3, 0, StatNone},
        {0, 20, StatNone},
        {-1, 0, StatNone},
    };
    for (const Case& c : cases) {
        SkillBase* s = placed("Alpha", c.tree, c.index);
        EXPECT_EQ(s->getLevelStat(), c.expected) << c.tree << " " << c.index;
    }
    creature.stats[36] = 3;
    EXPECT_EQ(list.findSkill(1, 4)->getSkillLevel(), 3);
    // A basic skill has no level statistic, even in a place that would give one.
    EXPECT_EQ(placed("Basic", 1, 4)->getLevelStat(), StatNone);
}

TEST_F(SkillListTest, LevelAndCostByKindOfSkill)
{
    SkillBase* basic = placed("Basic", 0, 1);
    SkillBase* earned = placed("Earned", 0, 2);
    SkillBase* fixed = placed("Alpha", 0, 3, 7);
    SkillBase* alpha = placed("Alpha", 0, 4);
    // The 9 sits at the basic skill's place and must be ignored: a basic skill is always level 1
    // here.
    creature.stats[StatSkill1 + 1] = 9;
    creature.stats[StatSkill1 + 4] = 2;
    creature.stats[StatStrength] = 10;

    EXPECT_EQ(basic->getSkillLevel(), 1);
    // Cost is BaseCost plus CostIncreasePerLevel times the level asked for.
    EXPECT_EQ(basic->getSkillPointCost(1), 4 + 1);
    EXPECT_TRUE(basic->hasSkill(&creature));
    // A skill earned through a statistic costs no points, although its entry has a BaseCost of 4.
    // It is held once Strength reaches the 10 of PointsReq.
    EXPECT_EQ(earned->getSkillPointCost(1), 0);
    EXPECT_EQ(earned->getSkillLevel(), 1);
    EXPECT_TRUE(earned->hasSkill(&creature));
    EXPECT_EQ(fixed->getSkillLevel(), 7);
    // hasSkill looks at the statistic for place (0, 3), which was never set and reads 0.
    EXPECT_FALSE(fixed->hasSkill(&creature)); // the fixed level is not asked
    EXPECT_EQ(alpha->getSkillLevel(), 2);
    EXPECT_EQ(alpha->getSkillPointCost(0), 3);
    EXPECT_EQ(alpha->getSkillPointCost(2), 3 + 2 * 2);

    SkillBase orphan;
    // Definition and place are both valid here, so the level of 0 comes from the missing owner
    // alone.
    orphan.setDefinition(skill("Alpha"));
    orphan.setIndex(0, 4);
    EXPECT_EQ(orphan.getSkillLevel(), 0);
    // A skill with no definition has no reuse time to divide by and must still answer 0.
    EXPECT_EQ(SkillBase().getReuseFraction(), 0.0f);
    EXPECT_EQ(SkillBase().getValue(), 0.0f);
}

TEST_F(SkillListTest, ReuseFollowsAttackTimeAndRunsDown)
{
    SkillBase* timed = placed("Timed", 0, 0, 1);
    EXPECT_FLOAT_EQ(timed->getReuseTime(), 2.0f); // no attack speed yet
    creature.baseAttackSpeed = 1.5f;
    creature.stats[StatAttackSpeed] = 1200;
    // The time is worked out from the creature on each call, so the same skill falls from 2.0 to
    // 1.6 as soon as the attack values are set.
    EXPECT_FLOAT_EQ(timed->getReuseTime(), 1.6f);

    EXPECT_TRUE(timed->isReady());
    timed->startReuse();
    EXPECT_FALSE(timed->isReady());
    EXPECT_FLOAT_EQ(timed->getReuseFraction(), 1.0f);
    timed->think(0.4f);
    // The fraction is time left over full time: 1.6 - 0.4 = 1.2, and 1.2 / 1.6 = 0.75. Another 1.2
    // brings it to zero and makes the skill ready.
    EXPECT_NEAR(timed->getReuseFraction(), 0.75f, 1e-5f);
    EXPECT_NEAR(timed->getReuseTimeLeft(), 1.2f, 1e-5f);
    timed->think(1.2f);
    EXPECT_TRUE(timed->isReady());
    EXPECT_EQ(timed->getReuseFraction(), 0.0f);
}

TEST_F(SkillListTest, LinkedSkillTakesItsPartnersLevel)
{
    CharacterClass* c = makeClass({tree({"Alpha"}), tree({"Beta"})});
    // The two levels differ, so reading Beta's own statistic by mistake would give 1 instead of 4.
    creature.stats[StatSkill1] = 4;       // Alpha at (0, 0)
    creature.stats[StatSkill1 + 20] = 1;  // Beta's own place
    list.rebuildFromClass(&creature, c);
    SkillBase* beta = list.findSkillByName("Beta");
    ASSERT_NE(beta, nullptr);
    // Building from a class resolves the Linked name to the partner in the same list, even when it
    // stands in another tree.
    EXPECT_EQ(beta->getLinkedSkill(), list.findSkillByName("Alpha"));
    EXPECT_EQ(beta->getLevelStat(), StatSkill1);
    // Passing true ignores the link and gives the statistic of the skill's own place, tree 1,
    // index 0.
    EXPECT_EQ(beta->getLevelStat(true), StatSkill1 + 20);
    EXPECT_EQ(beta->getSkillLevel(), 4);
}

TEST_F(SkillListTest, LinksThatLoopStillAnswer)
{
    SkillBase* a = placed("Alpha", 0, 0);
    SkillBase* b = placed("Beta", 0, 1);
    // Two skills that link to each other would be followed forever without a stop. Either of their
    // statistics is accepted, since what matters is that the call returns.
    a->setLinkedSkill(b);
    b->setLinkedSkill(a);
    const CharacterStat stat = a->getLevelStat();
    EXPECT_TRUE(stat == StatSkill1 || stat == StatSkill1 + 1);
}

// The item lookup used to be given slot -1, which holds nothing, so every
// skill that needs a weapon kind or a shield failed with code 16.
TEST_F(SkillListTest, EquipmentIsLookedForInEveryHullSlot)
{
    ItemBase twoHandedSword, shield, dagger;
    // The skill asks for a sword in general, and the two-handed kind has to satisfy it.
    twoHandedSword.requirement = ItemRequirementWeaponSwordTwoHanded;
    shield.requirement = ItemRequirementShield;
    dagger.requirement = ItemRequirementWeaponDagger;
    SkillBase* sworded = placed("Sworded", 0, 0, 1);
    SkillBase* shielded = placed("Shielded", 0, 1, 1);
    SkillBase* free = placed("Alpha", 0, 2, 1);
    Stats stats;
    stats.setSize(StatNum);

    struct Case {
        std::map<int, ItemBase*> equipped;
        bool sword, shield;
    };
    // Slots 0 to 34 are searched, so a sword in 34 counts and one in 35 does not. The last case
    // has an unsuitable item before the shield, so the search must go on past the first item it
    // finds.
    const Case cases[] = {
        {{}, false, false},
        {{{0, &twoHandedSword}}, true, false},
        {{{34, &twoHandedSword}}, true, false},
        {{{35, &twoHandedSword}}, false, false}, // past the hull slots
        {{{3, &dagger}}, false, false},
        {{{2, &dagger}, {17, &shield}}, false, true},
    };
    for (const Case& c : cases) {
        creature.equipped = c.equipped;
        EXPECT_EQ(sworded->meetsEquipment(&creature), c.sword);
        EXPECT_EQ(shielded->meetsEquipment(&creature), c.shield);
        EXPECT_TRUE(free->meetsEquipment(&creature));
        // Only this one result is compared, because a use may be turned down for other reasons
        // that have nothing to do with equipment.
        const bool refused = sworded->checkUse(&creature, stats, nullptr, 0, true, nullptr) ==
                             SkillUseResult::DontMeetRequirements;
        EXPECT_EQ(refused, !c.sword);
    }
}

// ---- The list ----

TEST_F(SkillListTest, TreeWithAHoleKeepsLaterPlaces)
{
    CharacterClass* c = makeClass({tree({"Basic"}), tree({"Alpha", "", "Beta"})});
    list.rebuildFromClass(&creature, c);
    struct Case {
        int tree, index;
        const char* name; // null: no skill
    };
    // The hole at (1, 1) finds nothing, while Beta keeps index 2. A tree the class does not have
    // also gives null.
    const Case cases[] = {{0, 0, "Basic"}, {1, 0, "Alpha"}, {1, 1, nullptr}, {1, 2, "Beta"}, {2, 0, nullptr}};
    for (const Case& k : cases) {
        SkillBase* found = list.findSkill(k.tree, k.index);
        if (!k.name) {
            EXPECT_EQ(found, nullptr) << k.tree << " " << k.index;
            continue;
        }
        ASSERT_NE(found, nullptr) << k.name;
        EXPECT_EQ(found->getName(), k.name);
    }
    // Holes do not count, so four places give three skills. getSkill goes by position in the list,
    // 0 to 2, unlike findSkill, which goes by tree and index.
    EXPECT_EQ(list.getCount(), 3);
    EXPECT_EQ(list.getSkill(-1), nullptr);
    EXPECT_EQ(list.getSkill(3), nullptr);
    EXPECT_EQ(list.getBuiltForClass(), c);
}

TEST_F(SkillListTest, ThinkRebuildsOncePerClassAndOnlyThenRunsTimers)
{
    CharacterClass* first = makeClass({tree({"Alpha", "Timed"})});
    CharacterClass* second = makeClass({tree({"Timed"})});

    EXPECT_FALSE(list.think(1.0f, &creature, nullptr)); // no class: nothing
    EXPECT_EQ(list.getCount(), 0);
    // think returns true only when it rebuilt the list. The first sight of a class does so, and
    // the same class again does not.
    EXPECT_TRUE(list.think(0.0f, &creature, first));
    EXPECT_FALSE(list.think(0.0f, &creature, first));
    SkillBase* timed = list.findSkill(0, 1);
    ASSERT_NE(timed, nullptr);

    timed->startReuseTimer(1.0f);
    // Both a class and an owner whose skills think are needed for timers to run. Each is taken
    // away in turn and the time left must stay at 1.0.
    EXPECT_FALSE(list.think(0.25f, &creature, nullptr)); // no class: no timer
    EXPECT_FLOAT_EQ(timed->getReuseTimeLeft(), 1.0f);
    creature.thinks = false;
    EXPECT_FALSE(list.think(0.25f, &creature, first));
    EXPECT_FLOAT_EQ(timed->getReuseTimeLeft(), 1.0f);
    creature.thinks = true;
    EXPECT_FALSE(list.think(0.25f, &creature, first));
    // With both present again, 1.0 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(timed->getReuseTimeLeft(), 0.75f);

    // A class change while the owner's skills rest still rebuilds.
    creature.thinks = false;
    EXPECT_TRUE(list.think(0.25f, &creature, second));
    // Skills are looked up afresh from here on, as a rebuild replaces what the list held before.
    ASSERT_EQ(list.getCount(), 1);
    EXPECT_EQ(list.getSkill(0)->getName(), "Timed");
    // The new Timed skill starts ready; the 0.75 left on the earlier one is not carried over.
    EXPECT_TRUE(list.getSkill(0)->isReady());
}

TEST_F(SkillListTest, ListFilledByNameIsNeverRebuilt)
{
    CharacterClass* c = makeClass({tree({"Alpha"})});
    SkillBase* first = list.addSkillByName("Timed", &creature, 0, 1, 2);
    // Adding the same name again changes the existing skill instead of making a second one: it
    // moves from place (0, 1) to (2, 5) and its fixed level goes from 2 to 4.
    SkillBase* again = list.addSkillByName("Timed", &creature, 2, 5, 4);
    EXPECT_EQ(list.addSkillByName("NoSuchSkill", &creature, 0, 0, -1), nullptr);
    EXPECT_EQ(list.addSkill(nullptr, &creature, 0, 0, true, -1), nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->getTreeIndex(), 2);
    EXPECT_EQ(again->getIndex(), 5);
    EXPECT_EQ(again->getFixedLevel(), 4);
    EXPECT_TRUE(list.isNamedOnly());

    // A list filled by name ignores the class it is given, which would otherwise replace Timed
    // with Alpha. The count of 1 also shows that the two failed additions left nothing behind.
    EXPECT_FALSE(list.think(0.0f, &creature, c));
    EXPECT_EQ(list.getCount(), 1);
    EXPECT_EQ(list.findSkillByName("timed"), nullptr); // entry names match exactly
    EXPECT_EQ(list.findSkillByDefinition(skill("Timed")), first);
}

TEST_F(SkillListTest, SumsCountOnlyUsableSkills)
{
    placed("Alpha", 0, 0);
    placed("Beta", 0, 1); // unheld: its level statistic is 0
    creature.stats[StatSkill1] = 1;

    // Beta was placed directly, not built from a class, so it does not share Alpha's level and its
    // gain stays out. Counting it would give 11.
    EXPECT_FLOAT_EQ(list.getPowerGainOnKill(&creature), 1.0f);
    struct Case {
        int kind;
        float expected;
    };
    // Kind 1 reads the gain for a block and kind 2 the one for a parry; other kinds give 0.
    const Case cases[] = {{1, 2.0f}, {2, 3.0f}, {3, 0.0f}, {0, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(list.getPowerGainWhenDefending(&creature, c.kind), c.expected) << c.kind;

    // The search goes on from the position after the one passed in, so -1 starts at the first
    // skill. The call writes the position back, which lets the next call continue from there.
    int position = -1;
    SkillBase* found = nullptr;
    ASSERT_TRUE(list.nextUsableSkill(&creature, position, found));
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(list.nextUsableSkill(&creature, position, found));
}

TEST_F(SkillListTest, SkillNeedingStatIsTheFirstNotYetEarned)
{
    placed("Earned", 0, 0);
    Stats stats;
    stats.setSize(StatNum);
    stats.set(StatStrength, 9);
    // Strength 9 is one short of the 10 that Earned needs.
    EXPECT_EQ(list.findSkillNeedingStat(stats, StatStrength), list.getSkill(0));
    stats.set(StatStrength, 10);
    // Strength is held both in the Stats passed in and in the creature that owns the skill, so
    // both are raised before the skill counts as earned.
    creature.stats[StatStrength] = 10;
    EXPECT_EQ(list.findSkillNeedingStat(stats, StatStrength), nullptr);
    // No skill in the list asks for this statistic, so there is nothing to return.
    EXPECT_EQ(list.findSkillNeedingStat(stats, StatLevel), nullptr);
}

// ---- The shipped classes ----

TEST(ShippedSkillListTest, EveryClassBuildsItsListWithoutAnError)
{
    installSkillDefinitionHooks();
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Log, shippedPack()));
    // Errors logged while the pack loads are counted first, so the final comparison covers only
    // the building of the lists.
    const int before = engine.log().count(LogErrorLevel);
    int withSkills = 0;
    for (int i = 0; i < gGameRules->getNumCharacterClasses(); ++i) {
        const CharacterClass* characterClass = gGameRules->getCharacterClass(i);
        TestCreature creature;
        SkillListBase list;
        // The first think with a class must report a rebuild, even for a class that turns out to
        // have no skills.
        EXPECT_TRUE(list.think(0.0f, &creature, characterClass)) << characterClass->getName();
        for (int position = 0; position < list.getCount(); ++position) {
            const SkillBase* skill = list.getSkill(position);
            if (!skill->getDefinition()->basicSkill) {
                // Asks for the skill's own place, ignoring links, so a skill beyond the third tree
                // or the twentieth place shows up here. Basic skills are left out because they
                // have no level statistic.
                EXPECT_NE(skill->getLevelStat(true), StatNone) << skill->getName();
            }
            if (!skill->getDefinition()->linked.empty()) {
                // A Linked name has to resolve to a skill of the same class, or the link stays
                // null.
                EXPECT_NE(skill->getLinkedSkill(), nullptr) << skill->getName();
            }
        }
        withSkills += list.getCount() > 0;
    }
    // Without this, a pack whose classes have no skills would pass with none of the checks above
    // having run.
    EXPECT_GT(withSkills, 0);
    // The streamed text is evaluated only when the check fails. The count is then expected to have
    // grown, so there is a last error to show.
    EXPECT_EQ(engine.log().count(LogErrorLevel), before) << engine.log().texts(LogErrorLevel).back();
    engine.stop();
    removeSkillDefinitionHooks();
}

} // namespace
