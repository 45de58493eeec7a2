// Shader scripts as the shader manager reads them from a pack's "Shaders"
// folder: ids in file and listing order, key arguments on their own line,
// the closing steps (blend group, colour folding), colour modes, the words
// that are no names, and scripts that end early or carry too many stages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/UserVarSystem.h"
#include "render/shader/ShaderManager.h"

#include "../support/AssetTestSystems.h"
#include "../support/ShaderTestSystems.h"

namespace shaderscripttest {

// Each test hands load() a set of script texts keyed by file name, then asks the running manager
// for what it made of them. find() and stage() read definitions through the global manager, and
// lines() and unknownWords() read what the engine's log caught at a level. The log and the user
// variables come from the engine, so nothing can be queried before load() has run.
class ShaderScriptTest : public testing::Test {
  protected:
    // The colour mode test also calls stop() in its body, even before its first load(), so stop()
    // has to bear systems that never started and being run twice.
    void TearDown() override { stop(); }

    // As the program: the resources and their loader go before the manager.
    void stop()
    {
        engine.stop();
        shaders.stop();
    }

    // Writes the scripts into the temporary pack, then starts the manager,
    // which reads them.
    void load(const std::map<std::string, std::string>& files, bool betterLighting = false)
    {
        // The data folder is asked for before the engine starts, because the scripts must be on
        // disk by the time the manager looks for them.
        const std::filesystem::path folder = std::filesystem::path(engine.dataFolder().c_str()) / "Shaders";
        std::filesystem::create_directories(folder);
        // Each stream is a temporary that closes at the end of its statement, so a file is
        // complete before the next is written. The map hands the files over sorted by name,
        // whatever order a test lists them in.
        for (const auto& file : files)
            std::ofstream(folder / file.first) << file.second;
        // A failed assertion returns from load() only, not from the test that called it, so the
        // test runs on with no manager started.
        ASSERT_TRUE(engine.start(TestSystem::Resources | TestSystem::Log));
        // The variable needs the running engine but has to be set before the manager starts, as
        // the colour modes are worked out while the scripts are read. Setting it later would leave
        // the modes of the old value.
        gUserVarSystem->setVar("r_betterLighting", betterLighting ? "1" : "0");
        shaders.start();
    }

    // A missing name fails the test and yields an empty definition instead of a null pointer, so
    // the checks that follow report their own failures rather than crash. The fallback is static
    // because a reference to it is returned.
    static const ShaderDefinition& find(const char* name)
    {
        const ShaderDefinition* definition = gShaderManager->findDefinition(name);
        EXPECT_NE(definition, nullptr) << name;
        static const ShaderDefinition none;
        return definition ? *definition : none;
    }

    // Works like find() for one stage: an index past the end fails the test and yields an empty
    // stage. A missing name ends here too, as the empty definition has no stage to index, and so
    // is reported twice.
    static const ShaderDefinitionStage& stage(const char* name, size_t index)
    {
        const ShaderDefinition& definition = find(name);
        EXPECT_LT(index, definition.stages.size()) << name;
        static const ShaderDefinitionStage none;
        return index < definition.stages.size() ? *definition.stages[index] : none;
    }

    std::vector<String> lines(int level) { return engine.log().texts(level); }
    // The lines of a level about words that are no names.
    std::vector<String> unknownWords(int level)
    {
        std::vector<String> found;
        // Searching backwards from position 0 can match at the start of the line only, so a line
        // that has "Unknown" further on is not taken.
        for (const String& line : lines(level))
            if (line.rfind("Unknown", 0) == 0)
                found.push_back(line);
        return found;
    }

    // Members are destroyed in reverse order, so the engine goes before this scope, the same order
    // as in stop(). Swapping the two declarations would turn that round.
    ShaderManagerScope shaders;
    TestEngine engine;
};

TEST_F(ShaderScriptTest, IdsFollowFileOrderThenListingOrder)
{
    // The layouts differ on purpose: braces on the name's line, braces on their own lines, and two
    // definitions on one line. The first file gives ids 0 and 1, and the second goes on with 2 and
    // 3 instead of starting again.
    load({{"a.sdr", "First { }\nSecond\n{\n}\n"}, {"b.sdr", "Third { } Fourth { }"}});
    const struct {
        const char* name;
        int id;
    } cases[] = {{"First", 0}, {"Second", 1}, {"Third", 2}, {"Fourth", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(find(c.name).id, c.id) << c.name;
    EXPECT_EQ(gShaderManager->getDefinitionCount(), 4);
}

TEST_F(ShaderScriptTest, EqualColourGeneratorsFoldUnlessAnotherStandsBetween)
{
    // The three colours in Folded differ, yet its later stages still fold: only the kind of
    // generator is compared, not its data. In Apart the wave stands between two equal constants,
    // so the third stage keeps its own generator.
    load({{"fold.sdr", "Folded {\n"
                       "  { colorGen Constant \"1 0 0\" }\n"
                       "  { colorGen Constant \"0 1 0\" }\n"
                       "  { colorGen Constant \"0 0 1\" }\n"
                       "}\n"
                       "Apart {\n"
                       "  { colorGen Constant Red }\n"
                       "  { colorGen Wave 0 1 10\n }\n"
                       "  { colorGen Constant Red }\n"
                       "}\n"
                       "Explicit {\n"
                       "  { colorGen Vertex }\n"
                       "  { colorGen SameAsPreviousStage }\n"
                       "  { colorGen Vertex }\n"
                       "}\n"}});
    const struct {
        const char* name;
        size_t stage;
        ColorGen colorGen;
    } cases[] = {
        {"Folded", 0, ColorGen::Constant},
        {"Folded", 1, ColorGen::SameAsPreviousStage},
        {"Folded", 2, ColorGen::SameAsPreviousStage},
        {"Apart", 0, ColorGen::Constant},
        {"Apart", 1, ColorGen::Wave},
        {"Apart", 2, ColorGen::Constant},
        // The nearest stage that is not SameAsPreviousStage is the first.
        {"Explicit", 2, ColorGen::SameAsPreviousStage},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stage(c.name, c.stage).colorGen, c.colorGen) << c.name << " stage " << c.stage;
    // Folding leaves the colour mode computed before it.
    EXPECT_EQ(stage("Folded", 1).colorMode, 2);
    // The first stage of a run is the one that keeps its generator, so red is the colour the
    // folded stages refer back to.
    EXPECT_EQ(stage("Folded", 0).colorGenData.color, Color(1.0f, 0.0f, 0.0f));
}

TEST_F(ShaderScriptTest, ArgumentsStayOnTheKeysLine)
{
    // Short leaves out the last argument of three keys. If a key read on past its line,
    // stencilFunc would swallow depthRange and alphaTest would swallow texture, and the checks
    // below would miss those values.
    load({{"lines.sdr", "Animated {\n"
                        "  {\n"
                        "    anim 10 one.tga two.tga\n"
                        "    clamp Repeat\n"
                        "  }\n"
                        "}\n"
                        "Short {\n"
                        "  stencilFunc Equal\n"
                        "  depthRange 0.5\n"
                        "  { alphaTest Greater\n"
                        "    texture plain }\n"
                        "}\n"
                        "Unknown {\n"
                        "  glow 3 { texture lit } sparkle\n"
                        "  writeColor yes\n"
                        "}\n"}});
    const ShaderDefinitionStage& animated = stage("Animated", 0);
    EXPECT_FLOAT_EQ(animated.animRate, 10.0f);
    // The first argument of anim is the rate and the names run to the end of the line, so clamp on
    // the next line does not become a third frame.
    EXPECT_EQ(animated.animFrames, (Array<String>{"one.tga", "two.tga"}));
    EXPECT_EQ(animated.clampU, ShaderGL::Repeat);
    // A single word after clamp sets both directions.
    EXPECT_EQ(animated.clampV, ShaderGL::Repeat);

    const ShaderDefinition& brief = find("Short");
    EXPECT_TRUE(brief.stencilTest);
    EXPECT_EQ(brief.stencilFunc, ShaderGL::Equal);
    // A missing number reads as 0. The same holds for the far depth below, which becomes 0 and not
    // 1, and for the alpha reference.
    EXPECT_EQ(brief.stencilRef, 0);
    EXPECT_FLOAT_EQ(brief.depthRangeNear, 0.5f);
    EXPECT_FLOAT_EQ(brief.depthRangeFar, 0.0f);
    EXPECT_TRUE(stage("Short", 0).alphaTestEnabled);
    EXPECT_FLOAT_EQ(stage("Short", 0).alphaTestRef, 0.0f);
    // This holds only if alphaTest left the next line alone, as the texture key stands right where
    // its reference number would be.
    EXPECT_EQ(stage("Short", 0).texture, "plain");

    // Tokens that are no keys are passed over; a word reads as a false bool.
    const ShaderDefinition& unknown = find("Unknown");
    // The stage sits between glow 3 and sparkle, so it is read only if passing over a stray token
    // does not disturb the braces that follow.
    ASSERT_EQ(unknown.stages.size(), 1u);
    EXPECT_EQ(unknown.stages[0]->texture, "lit");
    EXPECT_FALSE(unknown.colorWrite);
    EXPECT_TRUE(lines(LogErrorLevel).empty());
}

TEST_F(ShaderScriptTest, ClosingStepsGiveTheBlendGroupAndItsKey)
{
    // Without a blendGroup key, a definition with a stage takes its own name plus ".sdr", not the
    // name of the file it stands in: Staged comes from groups.sdr but gets Staged.sdr. Bare has no
    // stage and gets no group.
    load({{"groups.sdr", "Bare { sort Transparent }\n"
                         "Staged { { texture x } }\n"
                         "Named { blendGroup Rock { texture y } }\n"
                         "Bytes { blendGroup \"\xE9t\xE9\" }\n"}});
    // The key is the plain sum of the group's characters, so Rock gives 82 + 111 + 99 + 107 = 399.
    // In Bytes, 0xE9 is 233, which as a signed byte is 233 - 256 = -23, and the sum is -23 + 116 -
    // 23 = 70.
    const struct {
        const char* name;
        const char* group;
        int key;
    } cases[] = {
        {"Bare", "", 0},
        {"Staged", "Staged.sdr", 'S' + 't' + 'a' + 'g' + 'e' + 'd' + '.' + 's' + 'd' + 'r'},
        {"Named", "Rock", 'R' + 'o' + 'c' + 'k'},
        // Bytes above 127 count as negative.
        {"Bytes", "\xE9t\xE9", -23 + 't' - 23},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find(c.name).blendGroup, c.group) << c.name;
        EXPECT_EQ(find(c.name).blendGroupKey, c.key) << c.name;
    }
    EXPECT_EQ(find("Bare").sort, SortType::Transparent);
}

TEST_F(ShaderScriptTest, WordsThatAreNoNamesGiveTheirFallbacks)
{
    // Every key here gets at least one word it does not know. Each must fall back on its own and
    // let the reading go on, since the later keys are checked as well.
    load({{"words.sdr", "Words {\n"
                        "  sort Sideways\n"
                        "  cull Inside\n"
                        "  depthFunc Sometimes\n"
                        "  stencilOp Keep Smash Replace\n"
                        "  { blendFunc Glowing Twice\n"
                        "    clampU Wobble\n"
                        "    alphaGen Flicker\n"
                        "    colorGen Rainbow }\n"
                        "}\n"}});
    const ShaderDefinition& words = find("Words");
    EXPECT_EQ(words.sort, SortType::Opaque);
    // An unknown cull word leaves culling on with the back face, rather than switching it off.
    EXPECT_TRUE(words.cullEnabled);
    EXPECT_EQ(words.cullFace, ShaderGL::Back);
    EXPECT_EQ(words.depthFunc, ShaderGL::LEqual);
    EXPECT_EQ(words.stencilDepthFail, ShaderGL::Keep);
    // Replace stands after the unknown Smash, so a bad word does not stop the remaining arguments
    // of its key from being read.
    EXPECT_EQ(words.stencilDepthPass, ShaderGL::Replace);
    const ShaderDefinitionStage& first = stage("Words", 0);
    // Blending is switched on by the key itself, even though both of its factors are unknown and
    // fall back to One.
    EXPECT_TRUE(first.blendEnabled);
    EXPECT_EQ(first.srcBlend, ShaderGL::One);
    EXPECT_EQ(first.destBlend, ShaderGL::One);
    EXPECT_EQ(first.clampU, ShaderGL::Clamp);
    EXPECT_EQ(first.alphaGen, AlphaGen::Identity);
    EXPECT_EQ(first.colorGen, ColorGen::Identity);

    // Enum tables report at error level with a line end; the fixed tables
    // and cull at developer level, without one.
    EXPECT_EQ(unknownWords(LogErrorLevel), (std::vector<String>{"Unknown SortType name Sideways\n",
                                                         "Unknown AlphaGen name Flicker\n",
                                                         "Unknown ColorGen name Rainbow\n"}));
    // The lists are compared whole, so each bad word must be reported exactly once and in the
    // order of the script.
    EXPECT_EQ(unknownWords(LogDeveloperLevel),
              (std::vector<String>{"Unknown cull type Inside", "Unknown comparison func Sometimes",
                                   "Unknown stencil action Smash", "Unknown source blend Glowing",
                                   "Unknown dest blend Twice", "Unknown Clamp Mode Wobble"}));
}

TEST_F(ShaderScriptTest, CullWordsAndFlagsFromTheKeys)
{
    // Keys without arguments stand next to keys with them on one line, so each must take just the
    // tokens it needs. highlightsSurface 2 shows that a number other than 1 also reads as true.
    load({{"keys.sdr", "Front { cull None cull Front }\n"
                       "Flags { dontBlend BlocksCollision BlocksSight useShaderTime 1 highlightsSurface 2\n"
                       "  useMipMaps 0 useFiltering 0 testDepth 0 writeDepth 0\n"
                       "  deformVerts Wave 0.5 1 2 3 0.25\n"
                       "  deformVerts MinZ 4 }\n"}});
    const ShaderDefinition& front = find("Front");
    EXPECT_FALSE(front.cullEnabled) << "Front does not switch culling back on";
    // The second cull still changes the face, although culling stays off from the first.
    EXPECT_EQ(front.cullFace, ShaderGL::Front);

    const ShaderDefinition& flags = find("Flags");
    EXPECT_FALSE(flags.tileBlendingAllowed);
    EXPECT_TRUE(flags.blocksCollision);
    EXPECT_TRUE(flags.blocksSight);
    EXPECT_TRUE(flags.useShaderTime);
    EXPECT_TRUE(flags.highlightsSurface);
    EXPECT_FALSE(flags.useMipMaps);
    EXPECT_FALSE(flags.useFiltering);
    EXPECT_FALSE(flags.depthTest);
    EXPECT_FALSE(flags.depthWrite);
    // Flags has no stage at all, so the need for normals comes from the definition's own keys.
    EXPECT_TRUE(flags.requiresNormals);
    // A repeated deformVerts adds an entry instead of replacing the earlier one, and the entries
    // keep the script's order.
    ASSERT_EQ(flags.deformVerts.size(), 2u);
    EXPECT_EQ(flags.deformVerts[0].type, DeformVertsType::Wave);
    // The first number after Wave is the spatial frequency and the rest describe the wave: of 0.5
    // 1 2 3 0.25, the fourth is its frequency and the last its phase.
    EXPECT_FLOAT_EQ(flags.deformVerts[0].spatialFrequency, 0.5f);
    EXPECT_FLOAT_EQ(flags.deformVerts[0].wave.frequency, 3.0f);
    EXPECT_FLOAT_EQ(flags.deformVerts[0].wave.phase, 0.25f);
    EXPECT_FLOAT_EQ(flags.deformVerts[1].lowestHeight, 4.0f);
}

// One expected outcome. The stage field holds the name of a definition whose first stage is
// checked for the mode, while sphereLit and normals are read from the definition itself.
struct ModeCase {
    const char* stage;
    bool betterLighting;
    int mode;
    bool sphereLit;
    bool normals;
};

TEST_F(ShaderScriptTest, ColourModesFollowTheGeneratorsAndLighting)
{
    // A wave takes a fourth token on its line as its phase: braces go below.
    const char* script = "S0 { { alphaGen Wave 0 1 1\n } }\n"
                         "S1 { { colorGen Vertex alphaGen Wave 0 1 1\n } }\n"
                         "S2 { { colorGen Vertex } }\n"
                         "S3 { { colorGen Sphere } }\n"
                         "S4 { { alphaGen Specular 0.5 } }\n"
                         "S5 { { colorGen Planet } }\n"
                         "S6 { { colorGen Constant White alphaGen Constant 0.5 } }\n";
    // Only S3 has a row for each lighting setting, as its mode goes from 2 to 0 with better
    // lighting. The other rows say false but are checked under both settings and must give the
    // same result.
    const ModeCase cases[] = {
        {"S0", false, 3, false, false}, {"S1", false, 1, false, false}, {"S2", false, 0, false, false},
        {"S3", false, 2, true, false},  {"S3", true, 0, true, false},   {"S4", false, 1, false, true},
        {"S5", false, 0, false, true},  {"S6", false, 3, false, false},
    };
    // The scripts are read when the manager starts, so each setting needs a full stop and a new
    // load.
    for (bool better : {false, true}) {
        stop();
        load({{"modes.sdr", script}}, better);
        for (const ModeCase& c : cases) {
            // Leaves out the S3 row meant for the other setting, so each round checks seven of the
            // eight rows.
            if (c.betterLighting != better && std::string(c.stage) == "S3")
                continue;
            SCOPED_TRACE(std::string(c.stage) + (better ? " with better lighting" : ""));
            EXPECT_EQ(stage(c.stage, 0).colorMode, c.mode);
            EXPECT_EQ(find(c.stage).sphereLit, c.sphereLit);
            EXPECT_EQ(find(c.stage).requiresNormals, c.normals);
        }
    }
}

TEST_F(ShaderScriptTest, AScriptEndingInsideADefinitionKeepsWhatWasRead)
{
    // The text stops right after Vertex, with neither the stage nor the definition closed and no
    // line end, so the last word must be complete at the end of the file as well.
    load({{"cut.sdr", "Whole { { texture a } }\nCut { sort Additive { texture b colorGen Vertex"}});
    EXPECT_EQ(find("Whole").blendGroup, "Whole.sdr");
    const ShaderDefinition& cut = find("Cut");
    EXPECT_EQ(cut.sort, SortType::Additive);
    // The open stage counts as a stage, together with the keys read into it.
    ASSERT_EQ(cut.stages.size(), 1u);
    EXPECT_EQ(cut.stages[0]->texture, "b");
    EXPECT_EQ(cut.stages[0]->colorGen, ColorGen::Vertex);
    EXPECT_TRUE(lines(LogErrorLevel).empty());
}

TEST_F(ShaderScriptTest, MoreThanNineStagesKeepTheFirstNine)
{
    std::string script = "Tall {\n";
    // Eleven stages, layer0 to layer10: the first nine are kept and the last two dropped.
    for (int i = 0; i < 11; ++i)
        script += "  { texture layer" + std::to_string(i) + " }\n";
    // The sort key comes after the dropped stages, so it is reached only if their braces were
    // still matched.
    script += "  sort Additive\n}\nNext { }\n";
    load({{"tall.sdr", script}});
    const ShaderDefinition& tall = find("Tall");
    ASSERT_EQ(tall.stages.size(), 9u);
    EXPECT_EQ(tall.stages[8]->texture, "layer8");
    // The rest of the definition is still read, and the next one after it.
    EXPECT_EQ(tall.sort, SortType::Additive);
    EXPECT_EQ(find("Next").id, 1);
    // Two stages are too many, but the message comes once for the definition, not once for each
    // dropped stage.
    EXPECT_EQ(engine.log().countContaining("Tall has more than 9 stages"), 1);
}

TEST_F(ShaderScriptTest, FindingIgnoresCaseAndTakesTheFirstOfAName)
{
    // The two Granite entries differ in case and sort order, Slate is written with backslashes,
    // and Coal lies one folder deeper.
    load({{"a.sdr", "Shaders/Rock/Granite { sort First }\nshaders/rock/GRANITE { sort Additive }\n"
                    "Shaders/Rock/Basalt { }\nShaders\\Rock\\Slate { }\nShaders/Rock/Deep/Coal { }\nLoose { }\n"}});
    // First is the sort of the earlier entry; Additive here would mean that the later one had
    // taken over the name.
    EXPECT_EQ(find("SHADERS/ROCK/granite").sort, SortType::First);
    // Granit is only the beginning of a name, and a lookup needs the whole of it.
    EXPECT_EQ(gShaderManager->findDefinition("Shaders/Rock/Granit"), nullptr);

    Array<String> names;
    gShaderManager->getShaderNamesInFolder("shaders/rock", names);
    // The listing ignores case in the folder, treats a backslash as a slash and leaves out deeper
    // folders. Unlike the lookup it keeps both entries of an equal name, each in its own spelling,
    // and gives every name the ending .tga.
    EXPECT_EQ(names, (Array<String>{"Granite.tga", "GRANITE.tga", "Basalt.tga", "Slate.tga"}));
    names.clear();
    gShaderManager->getShaderNamesInFolder("", names);
    // Loose is the one name without a folder, so nothing from Shaders/Rock may turn up here.
    EXPECT_EQ(names, (Array<String>{"Loose.tga"}));
}

} // namespace shaderscripttest
