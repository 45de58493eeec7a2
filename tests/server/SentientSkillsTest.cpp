// Skill access (the best-rated skill, uses through the skills seam, passive
// skills answering a skill used on their holder), hostility, and what the
// sentient asks of its covenant.
#include <memory>

#include "rules/SkillDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/BehaviorStrokes.h"
#include "server/creatures/SkillList.h"

#include "../support/ScopedValue.h"
#include "SentientTestWorld.h"

using sentienttests::SteeredSentient;

namespace {

// Counts the recalculations asked of it and does not run the base class's own, so a test sees the
// call and nothing else.
class CountingCovenant : public Covenant {
  public:
    void recalculateStats() override { ++recalculations; }
    int recalculations = 0;
};

namespace raid {
// Agrees for whatever covenant it is asked about. It fills two places in the queries below.
bool yes(const Covenant&)
{
    return true;
}
// Names the one raider for isRaider. While it is null no entity matches, and the raid test sets it
// for its own duration through a ScopedValue.
const Entity* raider = nullptr;
// Compares addresses, so it is this very entity that counts and not one with equal values.
bool isRaider(const Covenant&, const Entity& entity)
{
    return &entity == raider;
}
// Both counts are written, so the caller does not go on with values that were never set.
void none(const Covenant&, int& alive, int& dead)
{
    alive = dead = 0;
}
// The raid distances are measured from here. The raiders stand at the same height of 100, so a
// distance is just the difference in x.
Position homeAt(1, Vector2(1000.0f, 100.0f));
// Gives the same home for any covenant, and true tells the caller that out has been filled.
bool home(const Covenant&, Position& out)
{
    out = homeAt;
    return true;
}
} // namespace raid

} // namespace

// Adds skills to the sentients of the base fixture and keeps the definitions those skills refer
// to.
class SentientSkillsTest : public SentientTest {
  protected:
    // A definition of the entry, kept for the whole test.
    SkillDefinition* definition(const char* name)
    {
        definitions.push_back(std::make_unique<SkillDefinition>());
        definitions.back()->setDatabaseEntry(entry(name));
        return definitions.back().get();
    }
    // Each call makes a new definition, even for a name used before. To find a given skill by
    // definition, a test has to take the one from the returned skill.
    Skill* give(Sentient* sentient, const char* name, int tree, int index, int fixedLevel = -1)
    {
        return sentient->getSkillList()->addSkill(definition(name), sentient, tree, index, false, fixedLevel);
    }

    // Held through pointers, so a definition stays at its address when the vector grows and the
    // skills made from it still refer to it.
    std::vector<std::unique_ptr<SkillDefinition>> definitions;
};

// Choosing and reading are separate steps: chooseBestSkill rates the list and getChosenSkill
// returns the result, which is null until a rating above 0 has won.
TEST_F(SentientSkillsTest, TheListsBestRatedSkillIsTheSentientsChoice)
{
    SteeredSentient* sentient = addSentient();
    sentient->enemy = addSentient();
    EXPECT_EQ(sentient->getChosenSkill(), nullptr) << "nothing chosen yet";
    give(sentient, "SentientTestGuard", 0, 0); // passive: never chosen, whatever its priority
    // The skill at index 0 of tree 0 takes its level from the first skill statistic. With a level
    // of 1 the guard is held, so it is passed over for being passive and not for lacking a level.
    sentient->setStat(StatSkill1, 1);
    sentient->chooseBestSkill();
    EXPECT_EQ(sentient->getChosenSkill(), nullptr) << "no rating above 0";

    give(sentient, "SentientTestStrike", 0, 1); // not held: level 0
    Skill* blast = give(sentient, "SentientTestBlast", 0, 2);
    // Index 2 belongs to the third skill statistic, hence the + 2. The sum is an int and needs the
    // cast back.
    sentient->setStat(static_cast<CharacterStat>(StatSkill1 + 2), 1);
    sentient->chooseBestSkill();
    EXPECT_EQ(sentient->getChosenSkill(), blast);

    // A rebuilt list never hands out a skill it no longer holds.
    sentient->getSkillList()->clear();
    // No new choice is made after the clear. The earlier choice must already read as null, or
    // callers would be handed a skill that has left the list.
    EXPECT_EQ(sentient->getChosenSkill(), nullptr);
}

// A skill is used by its place in a tree or by its definition. Either way the provider records the
// skill, the holder and the target, and the return value says whether a use took place.
TEST_F(SentientSkillsTest, SkillUsesGoThroughTheSkillsSeamWithTheirTarget)
{
    SteeredSentient* user = addSentient();
    SteeredSentient* target = addSentient();
    SteeredSentient* current = addSentient();
    Skill* strike = give(user, "SentientTestStrike", 1, 4);
    Skill* blast = give(user, "SentientTestBlast", 2, 0);
    // This has to come before the provider is set, since the skill is there and the missing
    // provider alone makes the use fail.
    EXPECT_FALSE(user->useSkillInTree(1, 4, target)) << "no skills subsystem, no use";

    setItemSkillProvider(&skills);
    // Unlike the target passed in the calls, so the record shows which of the two was taken.
    user->currentTarget = current;
    struct Case {
        const char* what;
        bool used;
        Skill* skill;
        Entity* target;
    };
    // Checks one finished use against its case. The use itself runs while the arguments are
    // evaluated, so its record is already there when the body starts.
    const auto run = [&](const Case& c, bool used) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(used, c.used);
        // A refused use must leave no record either. Returning here also keeps the checks below
        // from reading an entry that does not exist.
        if (!c.used) {
            EXPECT_TRUE(skills.uses.empty());
            return;
        }
        // A failure here leaves only the lambda, so the remaining cases still run.
        ASSERT_EQ(skills.uses.size(), 1u);
        EXPECT_EQ(skills.uses[0].skill, c.skill);
        EXPECT_EQ(skills.uses[0].holder, user);
        EXPECT_EQ(skills.uses[0].target, c.target);
    };
    const Case inTree[] = {
        {"a place without a skill", false, nullptr, nullptr},
        {"on the given target", true, strike, target},
        {"on the current target", true, strike, current},
    };
    // Read side by side with inTree and targets: row i of each makes up one call. The third
    // repeats the place of the second with a null target, which falls back to the current one.
    const int places[][2] = {{1, 5}, {1, 4}, {1, 4}};
    Entity* targets[] = {target, target, nullptr};
    for (int i = 0; i < 3; ++i) {
        // Records pile up over calls, and the check for exactly one needs an empty start.
        skills.uses.clear();
        run(inTree[i], user->useSkillInTree(places[i][0], places[i][1], targets[i]));
    }

    const struct {
        Case expected;
        const SkillDefinition* definition;
        // When false, the target passed in is ignored and the current target does not step in, so
        // the recorded target is null.
        bool useTarget;
    } byDefinition[] = {
        {{"a definition it lacks", false, nullptr, nullptr}, definition("SentientTestWard"), true},
        {{"with its target", true, blast, target}, blast->getDefinition(), true},
        {{"without a target", true, blast, nullptr}, blast->getDefinition(), false},
    };
    for (const auto& c : byDefinition) {
        skills.uses.clear();
        run(c.expected, user->useSkillByDefinition(c.definition, target, c.useTarget, 3));
    }
}

// The answer goes from the holder of the passive skill to the user of the active one: the defender
// is the inflicter and the effect lands on the user.
TEST_F(SentientSkillsTest, PassiveSkillsAnswerTheSkillsTheyName)
{
    SteeredSentient* defender = addSentient();
    SteeredSentient* user = addSentient();
    // The fixed levels differ, so the level of the effect tells which passive answered: 2 for the
    // guard, 1 for the ward.
    give(defender, "SentientTestGuard", 0, 0, 2);
    give(defender, "SentientTestWard", 0, 1, 1);
    Skill* strike = give(user, "SentientTestStrike", 0, 0);

    // With either the user or the skill missing, the call must do nothing.
    defender->skillUsedOn(nullptr, strike);
    defender->skillUsedOn(user, nullptr);
    EXPECT_TRUE(user->getStatusEffectList().empty());

    defender->skillUsedOn(user, strike);
    ASSERT_EQ(user->getStatusEffectList().size(), 1u) << "only the passive that names the skill answers";
    const StatusEffect* effect = user->getStatusEffectList()[0];
    EXPECT_EQ(effect->getName(), "SentientTestFlat");
    EXPECT_EQ(effect->getLevel(), 2);
    EXPECT_EQ(effect->getInflicter(), defender);
    EXPECT_EQ(effect->getTag(), 0);
}

// Each row that expects no hostility differs in one respect from the last row, the plain stranger,
// so a failure points at the rule that broke.
TEST_F(SentientSkillsTest, HostilityLeavesOutItselfPeaceAlliesAndTheUnhurtable)
{
    SteeredSentient* sentient = addSentient();
    SteeredSentient* follower = addSentient();
    SteeredSentient* stranger = addSentient();
    SteeredSentient* shell = addSentient();
    SteeredSentient* sameCovenant = addSentient();
    sentient->addFollower(follower, -1);
    // Something with a maximum health of 0 cannot be hurt, which is enough to rule out hostility.
    shell->setMaxHealth(0);
    auto* covenant = new Covenant;
    game().getCovenants().addCovenant(covenant);
    sentient->setCovenantIndex(covenant->covenantIndex);
    sameCovenant->setCovenantIndex(covenant->covenantIndex);

    struct Case {
        const char* what;
        const Entity* other;
        bool peaceful;
        bool enemies;
        bool hostile;
    };
    const Case cases[] = {
        {"nobody", nullptr, false, true, false},
        {"itself", sentient, false, true, false},
        {"its follower", follower, false, true, false},
        {"one of its covenant", sameCovenant, false, true, false},
        {"something without health", shell, false, true, false},
        {"a stranger it is peaceful towards", stranger, true, true, false},
        {"a stranger it does not count as an enemy", stranger, false, false, false},
        {"a stranger", stranger, false, true, true},
    };
    for (const Case& c : cases) {
        // Both answers are set anew for each row, because all rows ask the same sentient.
        sentient->peaceful = c.peaceful;
        sentient->enemies = c.enemies;
        EXPECT_EQ(sentient->isHostileTo(c.other), c.hostile) << c.what;
    }
    EXPECT_FALSE(follower->isHostileTo(sentient)) << "nor its leader";
}

TEST_F(SentientSkillsTest, ItsCovenantRecalculatesWithIt)
{
    SteeredSentient* loner = addSentient();
    SteeredSentient* member = addSentient();
    auto* covenant = new CountingCovenant;
    game().getCovenants().addCovenant(covenant);
    member->setCovenantIndex(covenant->covenantIndex);
    loner->recalculateStats(false);
    // Besides the loner's recalculation, this covers the member joining: setting the covenant
    // index alone does not recalculate the covenant.
    EXPECT_EQ(covenant->recalculations, 0);
    member->recalculateStats(false);
    EXPECT_EQ(covenant->recalculations, 1);
}

// The sentient keeps no raid state of its own. It finds its covenant and asks through
// gRaidQueries, which the test swaps for the plain functions above.
TEST_F(SentientSkillsTest, RaidQuestionsGoToTheCovenant)
{
    SteeredSentient* raider = addSentient(Position(1, Vector2(200.0f, 100.0f)));
    SteeredSentient* other = addSentient(Position(1, Vector2(400.0f, 100.0f)));
    EXPECT_FALSE(raider->isCovenantRaiding()) << "no covenant";

    auto* own = new Covenant;
    auto* target = new Covenant;
    game().getCovenants().addCovenant(own);
    game().getCovenants().addCovenant(target);
    own->raidTargetIndex = target->covenantIndex;
    raider->setCovenantIndex(own->covenantIndex);
    other->setCovenantIndex(own->covenantIndex);
    EXPECT_FALSE(raider->isCovenantRaiding()) << "a plain covenant keeps no raiders";

    // Both scoped values put the old ones back when the test ends, so later tests do not meet this
    // raider or these queries.
    ScopedValue<const Entity*> chosen(raid::raider, raider);
    ScopedValue<RaidQueries> queries(
        gRaidQueries, RaidQueries{raid::yes, raid::isRaider, raid::yes, raid::none, raid::home, raid::home});
    EXPECT_TRUE(raider->isCovenantRaiding());
    EXPECT_FALSE(other->isCovenantRaiding()) << "its covenant does not name it";
    EXPECT_FALSE(raider->isCovenantBeingRaided());
    // The limit lies somewhere between the two distances tried: 1000 - 200 = 800 is too far and
    // 1000 - 260 = 740 is near.
    EXPECT_FALSE(raider->isNearRaidTarget()) << "800 units from the raided home";
    raider->setPosition(Position(1, Vector2(260.0f, 100.0f)));
    EXPECT_TRUE(raider->isNearRaidTarget()) << "740 units away";

    // A raid banner shows only while its holder raids.
    raider->addStatusEffectByName("SentientTestRaidBanner", raider, 1, false);
    // This banner does not depend on a raid. With it the raider shows two effects, while the other
    // sentient holds just the raid banner and shows none.
    raider->addStatusEffectByName("SentientTestBanner", raider, 1, false);
    other->addStatusEffectByName("SentientTestRaidBanner", other, 1, false);
    Array<DatabaseEntry*> shown;
    raider->getStatusEffects(shown);
    EXPECT_EQ(shown.size(), 2u);
    // Emptied so that the next check sees the effects of the other sentient alone.
    shown.clear();
    other->getStatusEffects(shown);
    EXPECT_TRUE(shown.empty());
}
