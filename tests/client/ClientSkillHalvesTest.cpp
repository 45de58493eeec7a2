// The client halves of recruits, skills and status effects: a recruit's
// text follows its entity's level, the skill-tree screen lays skills out in
// rows by cost, a "NoAttackers" skill is refused in view of enemies, and a
// status effect's victim shaders come from its entry and the shader loader.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../support/RulesTestSystems.h"
#include "../support/SkillTestEntries.h"
#include "assets/Database.h"
#include "assets/Skin.h"
#include "client/covenants/RecruitClient.h"
#include "client/entities/EntityClient.h"
#include "client/entities/StatusEffectClient.h"
#include "client/skills/SkillClient.h"
#include "rules/SkillDefinition.h"

namespace client_skill_halves {

// Checks client-side rules objects against small database entries written as text here, so that
// each key under test is known exactly. The fixture starts the engine on the shipped pack, parses
// these entries on top of it and hands out skill definitions that it owns for the length of a
// test. Entity lookup and shader loading are replaced through global setters, by a host with a
// single entity and by a function that records requests. Both replacements have to be taken out
// again after each test.
const std::string halvesEntries =
    skillTestBaseEntry("HalvesQuietSkill", "    MaxSkillLevel 7\n    Self 1\n") +
    skillTestBaseEntry("HalvesNoAttackersSkill", "    NoAttackers 1\n    Self 1\n") +
    R"(
HalvesShadedEffect
{
    Base                 StatusEffectBasicPhysical
    VictimShader         Shaders/halvesVictim.sdr
    VictimShaderOnChild  1
    HideIcon             1
}

HalvesPlanetEffect
{
    Base                 StatusEffectBasicPhysical
    VictimShader         Shaders/halvesVictim.sdr
    VictimShaderPlanet   Shaders/halvesPlanet.sdr
}
)";

// The entities a recruit's text is taken from.
class RecruitEntityHost : public EntityClientHost {
  public:
    // Any index but the entity's own number gives null, which is how a test plays a recruit whose
    // entity is not there.
    EntityClient* getEntity(int index) override
    {
        return index == entity.getEntityNumber() ? &entity : nullptr;
    }
    EntityClient entity;
};

struct ShaderRequest {
    String name;
    int usage = 0;
};
// Kept outside the fixture because recordShader() is installed as a plain function and has no
// object to write to. TearDown() empties it, so each test counts its requests from zero.
std::vector<ShaderRequest> shaderRequests;

void recordShader(const String& name, ResourceHandle& handle, int usage)
{
    shaderRequests.push_back({name, usage});
    // The handle gets an index without anything being loaded, so the shader paths in the entries
    // need not exist as files.
    handle.unsafeSetIndex(1 << 24);
}

class ClientSkillHalvesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Log, shippedPack()));
        gDatabase->loadSubDatabase("client-skill-halves.gdb", DbTypeNone, 97, -1);
        // The text has to be parsed after its sub-database is opened and before finishLoading();
        // the tests look the entries up by name once SetUp() is through.
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(halvesEntries.data()),
                             static_cast<int>(halvesEntries.size()));
        gDatabase->finishLoading();
    }
    void TearDown() override
    {
        // The host is a local of the test body and is already destroyed when TearDown() runs, so
        // the global pointer to it must not stay set for the next test.
        setEntityClientHost(nullptr);
        setModelShaderLoader(nullptr);
        shaderRequests.clear();
    }
    // The returned pointer stays good while more definitions are added: the vector may move its
    // unique_ptrs, but not the definitions they point to.
    SkillDefinition* definitionOf(const char* name)
    {
        auto definition = std::make_unique<SkillDefinition>();
        definition->setDatabaseEntry(gDatabase->findEntry(name));
        definitions.push_back(std::move(definition));
        return definitions.back().get();
    }
    // Makes a definition without a database entry, since the layout test needs nothing but its
    // cost.
    SkillDefinition* costing(int cost)
    {
        definitions.push_back(std::make_unique<SkillDefinition>());
        definitions.back()->baseCost = cost;
        return definitions.back().get();
    }

    TestEngine engine;
    // Declared after the engine and so destroyed before it, which lets the definitions go while
    // the engine they were set up with still stands.
    std::vector<std::unique_ptr<SkillDefinition>> definitions;
};

} // namespace client_skill_halves

using namespace client_skill_halves;

// A place is the rank from one divided by the count plus one. Tree 0 has the costs 1, 3 and 1,
// thus two rows at 1/3 and 2/3; the two skills of cost 1 share the first row at columns 1/3 and
// 2/3, and the single skill of cost 3 sits at 1/2. In tree 1 the costs -4 and 2 fall into one row,
// at 1/2.
TEST_F(ClientSkillHalvesTest, SkillsAreLaidOutInRowsByCostAndSpreadAcrossEachRow)
{
    struct Placed {
        int tree;
        int cost;
        float column;
        float row;
    };
    // Tree 0 the layout's own example; tree 1 a negative cost, which joins
    // the cheapest row rather than reading before the counts.
    const Placed placed[] = {
        {0, 1, 1.0f / 3, 1.0f / 3},  {0, 3, 1.0f / 2, 2.0f / 3}, {0, 1, 2.0f / 3, 1.0f / 3},
        {1, -4, 1.0f / 3, 1.0f / 2}, {1, 2, 2.0f / 3, 1.0f / 2},
    };
    SkillListClient list;
    for (size_t i = 0; i < std::size(placed); ++i)
        ASSERT_NE(
            list.addSkill(costing(placed[i].cost), nullptr, placed[i].tree, static_cast<int>(i), true, -1),
            nullptr);
    // The whole list is filled before this call, and places are read after it, because a skill's
    // column and row depend on the other skills of its tree.
    list.classChanged(nullptr, nullptr);
    for (size_t i = 0; i < std::size(placed); ++i) {
        SCOPED_TRACE(i);
        const SkillClient* skill = list.getSkillAt(static_cast<int>(i));
        ASSERT_NE(skill, nullptr);
        EXPECT_FLOAT_EQ(skill->column, placed[i].column);
        EXPECT_FLOAT_EQ(skill->row, placed[i].row);
    }
}

TEST_F(ClientSkillHalvesTest, ANoAttackersSkillIsRefusedInViewOfEnemies)
{
    struct Case {
        const char* skill;
        uint32_t bits;
        int code;
    };
    // Refusal 18 needs both the NoAttackers key and the view bit. The second case takes away the
    // bit, the third the key, and each then gives 0.
    const Case cases[] = {
        {"HalvesNoAttackersSkill", SkillClient::inViewOfEnemiesBit, 18},
        {"HalvesNoAttackersSkill", 0, 0},
        {"HalvesQuietSkill", SkillClient::inViewOfEnemiesBit, 0},
    };
    Stats statistics;
    statistics.setSize(StatNum);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skill << " bits " << c.bits);
        SkillClient skill;
        skill.setDefinition(definitionOf(c.skill));
        skill.setFixedLevel(1);
        EXPECT_EQ(skill.getUseRefusal(nullptr, statistics, nullptr, c.bits), c.code);
    }
}

TEST_F(ClientSkillHalvesTest, TheSkillsNamesLevelsAndPendingUse)
{
    SkillClient skill;
    skill.setDefinition(definitionOf("HalvesQuietSkill"));
    skill.setFixedLevel(1);
    EXPECT_EQ(skill.getMaxLevel(), 7);
    // The definition is changed after the skill has taken it, and the answer drops from 7 to 1, so
    // the level limit is read from the definition at each call and not kept in the skill.
    definitions.back()->basicSkill = true;
    EXPECT_EQ(skill.getMaxLevel(), 1) << "a basic skill has one level";
    // A reuse time above zero is needed to tell the two ways of clearing apart: with false the
    // timer stays at 0, with true it starts to run.
    definitions.back()->reuseTime = 4.0f;
    skill.markUsePending();
    EXPECT_TRUE(skill.isUsePending());
    skill.clearUsePending(false);
    EXPECT_FALSE(skill.isUsePending());
    EXPECT_EQ(skill.getReuseTimeLeft(), 0.0f);
    skill.markUsePending();
    skill.clearUsePending(true);
    EXPECT_FALSE(skill.isUsePending());
    EXPECT_GT(skill.getReuseTimeLeft(), 0.0f) << "a restart starts the reuse timer";
    // A skill that was never given a definition must still answer, with an empty name and level 0.
    SkillClient bare;
    EXPECT_EQ(bare.getTextureName(), "");
    EXPECT_EQ(bare.getMaxLevel(), 0);
}

// The text is the ship's tooltip, taken again only when its level changes.
TEST_F(ClientSkillHalvesTest, ARecruitsTextFollowsItsEntitysLevel)
{
    RecruitEntityHost host;
    setEntityClientHost(&host);
    host.entity.setEntityNumber(12);
    host.entity.setDatabaseEntry(gDatabase->findEntry("MonsterMothDrifter"));
    host.entity.level = 3;
    RecruitClient recruit;
    recruit.entityIndex = 12;
    recruit.updateText();
    const String first = host.entity.getTooltipText(false, true, true, false);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(recruit.text, first);
    EXPECT_EQ(recruit.textLevel, 3);
    // The other monster has a different tooltip, so a refresh would show. The level is set to 3
    // again after the entry, which keeps it equal to the recruit's textLevel and makes
    // updateText() leave the old text.
    host.entity.setDatabaseEntry(gDatabase->findEntry("MonsterMothSwarmer"));
    host.entity.level = 3;
    const String second = host.entity.getTooltipText(false, true, true, false);
    ASSERT_NE(second, first);
    recruit.updateText();
    EXPECT_EQ(recruit.text, first) << "the same level keeps the text";
    host.entity.level = 4;
    recruit.updateText();
    EXPECT_EQ(recruit.text, second);
    EXPECT_EQ(recruit.textLevel, 4);
    // The host knows number 12 alone, so the lookup gives null and the last text is kept instead
    // of being cleared.
    recruit.entityIndex = 13;
    recruit.updateText();
    EXPECT_EQ(recruit.text, second) << "without an entity the text stays";
}

TEST_F(ClientSkillHalvesTest, VictimShadersComeFromTheEntryThroughTheShaderLoader)
{
    setModelShaderLoader(recordShader);
    StatusEffectClient shaded;
    shaded.setup(gDatabase->findEntry("HalvesShadedEffect"), 1, nullptr);
    EXPECT_TRUE(shaded.hasVictimShader(false));
    EXPECT_FALSE(shaded.hasVictimShader(true)) << "no planet shader without its key";
    EXPECT_TRUE(shaded.settings.victimShaderOnChild);
    EXPECT_TRUE(shaded.settings.hideIcon);
    EXPECT_FALSE(shaded.settings.freezeAnim);
    ASSERT_EQ(shaderRequests.size(), 1u);
    EXPECT_EQ(shaderRequests[0].name, "Shaders/halvesVictim.sdr");
    EXPECT_EQ(shaderRequests[0].usage, 5);

    StatusEffectClient planet;
    planet.setup(gDatabase->findEntry("HalvesPlanetEffect"), 1, nullptr);
    EXPECT_TRUE(planet.hasVictimShader(true));
    // Requests add up over both effects: one from the first, then two from the second, whose entry
    // names both shaders. The planet shader is asked for last and so stands at index 2.
    ASSERT_EQ(shaderRequests.size(), 3u);
    EXPECT_EQ(shaderRequests[2].name, "Shaders/halvesPlanet.sdr");
}
