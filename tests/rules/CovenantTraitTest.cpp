/*
 * Tests how covenant traits are read from text entries and how a covenant definition ends up with
 * a list of them. Each test calls load() once to build a database and game rules from inline text,
 * then finds traits and covenants by name through gGameRules. The database, its entry access and
 * the rules are globals, so teardown has to remove them before the next test loads its own pack.
 * The random choice of traits runs under fixed seeds, and the captured log shows whether it had to
 * stop short.
 */
#include "rules/CovenantTrait.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "assets/Database.h"
#include "assets/DatabaseEntryAccess.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"

#include "../support/LogCapture.h"

namespace {

using Names = std::vector<String>;

// Game rules over an in-memory pack of covenants and covenant traits.
class CovenantTraitTest : public ::testing::Test {
  protected:
    // Undoes load() in reverse order. Traits hold pointers to database entries, such as
    // statusEffect, so the rules go first and the database last.
    void TearDown() override
    {
        GameRules::destroy();
        destroyDatabaseEntryAccess();
        destroyDatabase();
    }

    // Call this once, before trait() or race(), since both read gGameRules. The ASSERT at its end
    // returns from load() only; the test body carries on after a failure.
    void load(const char* traits, const char* covenants = "")
    {
        createDatabase();
        addFile("GameSystem.gdb", DbTypeInfo, 0, "GameSystem\n{\n Version 1.030\n}\n");
        addFile("Effects.gdb", DbTypeStatusEffect, 1, "Emboldened { }\n");
        addFile("Covenants.gdb", DbTypeCovenant, 2, covenants);
        addFile("CovenantTraits.gdb", DbTypeCovenantTrait, 3, traits);
        setDatabaseEntryAccess(new TextDatabaseEntryAccess);
        GameRules::create();
        ASSERT_NE(gGameRules, nullptr);
        // Drops whatever loading logged, so the log checks in the tests cover only what happens
        // afterwards.
        log.clear();
    }

    // Every entry of the file gets the file's type, as a pack writes "Type" in each.
    void addFile(const char* name, DatabaseEntryType type, int index, const String& text)
    {
        // The count before parsing marks where this file's entries begin, so the loop below sets
        // the type on those and leaves earlier files alone.
        int before = gDatabase->getEntryCount();
        gDatabase->loadSubDatabase(name, type, index, -1);
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(text.data()),
                             static_cast<int>(text.size()));
        for (int at = before; at < gDatabase->getEntryCount(); ++at)
            gDatabase->getEntryAt(at)->setKey("Type", Database::getTypeNames().numToName(type));
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A missing name
    // therefore still returns null, and callers that dereference the result should check it.
    CovenantTrait* trait(const char* name)
    {
        CovenantTrait* found = gGameRules->findCovenantTrait(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // A missing name gives a negative index. The failure is recorded and definition 0 stands in,
    // because a reference must refer to something; the pack therefore needs at least one covenant.
    const CovenantDefinition& race(const char* name)
    {
        int index = gGameRules->getCovenantDefinitionIndex(name);
        EXPECT_GE(index, 0) << name;
        return *gGameRules->covenantDefinitions[index < 0 ? 0 : index];
    }

    static Names names(const Array<CovenantTrait*>& traits)
    {
        Names out;
        for (const CovenantTrait* t : traits)
            out.push_back(t->getName());
        return out;
    }

    LogCapture log;
};

// A multiplier without a key is 1.0, while an explicit 0 stays 0, as ColonyShipCost shows in Odd.
// Heir has no trading key of its own: it takes 1.5 from Haggler through Base and adds 2 for gifts.
TEST_F(CovenantTraitTest, OnlyTheKeysPresentChangeAMultiplier)
{
    load("Haggler\n{\n CovMultTrading 1.5\n}\n"
         "Odd\n{\n CovMultNone 0.5\n CovMultColonyShipCost 0\n}\n"
         "Plain\n{\n}\n"
         "Heir\n{\n Base Haggler\n CovMultGifts 2\n}\n");
    struct Case {
        const char* trait;
        std::vector<std::pair<int, float>> changed; // every other type stays 1.0
    } cases[] = {
        {"Haggler", {{CovenantMultiplierTypeTrading, 1.5f}}},
        {"Odd", {{CovenantMultiplierTypeNone, 0.5f}, {CovenantMultiplierTypeColonyShipCost, 0.0f}}},
        {"Plain", {}},
        {"Heir", {{CovenantMultiplierTypeTrading, 1.5f}, {CovenantMultiplierTypeGifts, 2.0f}}},
    };
    for (const Case& c : cases) {
        const CovenantTrait* t = trait(c.trait);
        ASSERT_NE(t, nullptr);
        // Walks all the types, not just the changed ones, so a key stored under the wrong type
        // fails here too.
        for (int type = 0; type < CovenantMultiplierTypeCount; ++type) {
            float expected = 1.0f;
            for (const auto& change : c.changed)
                if (change.first == type)
                    expected = change.second;
            EXPECT_EQ(t->getCovMult(type), expected) << c.trait << " type " << type;
        }
        // The count itself is one past the last type, and asking for it gives the neutral 1.0.
        EXPECT_EQ(t->getCovMult(CovenantMultiplierTypeCount), 1.0f) << c.trait;
    }
}

// Brave names Timid before Timid appears in the file, so references must resolve regardless of
// order. Names that match no entry, such as Nothing and Nobody, become null.
TEST_F(CovenantTraitTest, ReadsTextsAndReferences)
{
    load("Brave\n{\n Name Brave\n Desc \"Never retreats\"\n TextureName brave.png\n StatusEffect Emboldened\n"
         " ConflictingTrait Timid\n}\n"
         "Timid\n{\n Name Timid\n StatusEffect Nothing\n ConflictingTrait Nobody\n}\n");
    const CovenantTrait* brave = trait("Brave");
    const CovenantTrait* timid = trait("Timid");
    ASSERT_TRUE(brave && timid);
    EXPECT_EQ(brave->index, 0);
    EXPECT_EQ(timid->index, 1);
    EXPECT_EQ(brave->textureName, "brave.png");
    EXPECT_EQ(brave->statusEffect, gDatabase->findEntry("Emboldened"));
    // The conflict is kept as the other trait's database entry, not as a CovenantTrait pointer.
    EXPECT_EQ(brave->conflictingTrait, timid->getDatabaseEntry());
    EXPECT_EQ(timid->statusEffect, nullptr);
    EXPECT_EQ(timid->conflictingTrait, nullptr);

    struct Case {
        const CovenantTrait* trait;
        const char* description;
    } cases[] = {
        {brave, "Brave\nNever retreats"}, {timid, "Timid"}, // no description: no line break either
    };
    for (const Case& c : cases) {
        // Starts with old text to show that getDescription() replaces the string instead of
        // appending to it.
        String text = "stale";
        c.trait->getDescription(text);
        EXPECT_EQ(text, c.description);
    }
    EXPECT_EQ(gGameRules->getCovenantTrait(1), timid);
    EXPECT_EQ(gGameRules->findCovenantTrait("brave"), nullptr); // exact case
}

// Only the candidate's own ConflictingTrait counts. A names B, so A conflicts with a list holding
// B, but B against A does not. A caller that needs both directions has to ask twice or have both
// traits name each other.
TEST_F(CovenantTraitTest, ConflictIsOneSided)
{
    load("A\n{\n ConflictingTrait B\n}\nB\n{\n}\nC\n{\n}\n");
    CovenantTrait* a = trait("A");
    CovenantTrait* b = trait("B");
    CovenantTrait* c = trait("C");
    struct Case {
        const char* what;
        const CovenantTrait* candidate;
        Array<CovenantTrait*> list;
        bool conflicts;
    } cases[] = {
        {"A against B", a, {c, b}, true},
        {"B against A", b, {a}, false},
        {"A against nothing", a, {}, false},
        {"A against C", a, {c}, false},
    };
    for (const Case& t : cases)
        EXPECT_EQ(t.candidate->conflictsWith(t.list), t.conflicts) << t.what;
}

TEST_F(CovenantTraitTest, TraitMultipliersMultiply)
{
    load("Giver\n{\n CovMultGifts 2\n CovMultDemands 0.5\n}\nMiser\n{\n CovMultGifts 0.5\n}\n");
    Array<CovenantTrait*> both{trait("Giver"), trait("Miser")};
    struct Case {
        int type;
        float product;
    } cases[] = {
        {CovenantMultiplierTypeGifts, 1.0f}, // 2.0 x 0.5: the covenant keeps its own value
        {CovenantMultiplierTypeDemands, 0.5f},
        {CovenantMultiplierTypeTrading, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getTraitMultiplier(both, c.type), c.product) << c.type;
    // With no traits the product is the neutral 1.0, so it can be applied without a special case.
    EXPECT_EQ(getTraitMultiplier({}, CovenantMultiplierTypeGifts), 1.0f);
}

// Picky names Quiet, which comes first, and Unknown, which is skipped without a log line. Two
// places of the three remain for the random fill, and Loud is ruled out by its conflict.
TEST_F(CovenantTraitTest, ChoiceTakesNamedTraitsThenFillsWithoutConflicts)
{
    load("Loud\n{\n ConflictingTrait Quiet\n}\n"
         "Quiet\n{\n ConflictingTrait Loud\n}\n"
         "Tall\n{\n}\n"
         "Short\n{\n}\n",
         "Picky\n{\n Trait Quiet\n Trait Unknown\n NumTraits 3\n}\n");
    const CovenantDefinition& picky = race("Picky");
    // The order of the two filled traits depends on the seed, so they are compared as a set, while
    // Quiet must lead every time.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        setRandomSeed(0, seed);
        Array<CovenantTrait*> traits{trait("Tall")}; // cleared first
        chooseCovenantTraits(picky, traits);
        Names chosen = names(traits);
        ASSERT_EQ(chosen.size(), 3u);
        EXPECT_EQ(chosen[0], "Quiet");
        // Loud conflicts with Quiet: the other two are Tall and Short.
        EXPECT_EQ(std::set<String>(chosen.begin() + 1, chosen.end()), (std::set<String>{"Tall", "Short"}));
    }
    EXPECT_TRUE(log.empty());
}

// Greedy wants two but holds Loud, and the only other trait conflicts with it. Vast wants nine
// from two that exclude each other. Both must stop at one trait instead of searching forever.
TEST_F(CovenantTraitTest, ImpossibleTraitCountStopsWithALogLine)
{
    load("Loud\n{\n ConflictingTrait Quiet\n}\n"
         "Quiet\n{\n ConflictingTrait Loud\n}\n",
         "Greedy\n{\n Trait Loud\n NumTraits 2\n}\n"
         "Vast\n{\n NumTraits 9\n}\n");
    struct Case {
        const char* race;
        size_t reached;
    } cases[] = {
        {"Greedy", 1}, // Quiet conflicts with Loud: nothing else fits
        {"Vast", 1},   // whichever comes first rules out the other
    };
    for (const Case& c : cases) {
        log.clear();
        setRandomSeed(0, 3);
        Array<CovenantTrait*> traits;
        chooseCovenantTraits(race(c.race), traits);
        EXPECT_EQ(traits.size(), c.reached) << c.race;
        // Exactly one line is logged, a warning that names the covenant.
        EXPECT_EQ(log.count(LogWarningLevel), 1) << c.race;
        EXPECT_EQ(log.countContaining(c.race), 1) << c.race;
    }
}

// An empty registry ends the choice quietly, although two traits are wanted and one is named; the
// warning for a short list is not given here.
TEST_F(CovenantTraitTest, NoTraitsInTheRegistryChoosesNothing)
{
    load("", "Hopeful\n{\n Trait Any\n NumTraits 2\n}\n");
    Array<CovenantTrait*> traits;
    chooseCovenantTraits(race("Hopeful"), traits);
    EXPECT_TRUE(traits.empty());
    EXPECT_TRUE(log.empty());
}

} // namespace
