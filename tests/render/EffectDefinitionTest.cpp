// Effect files: each key's reading and default, the random values, the
// closing steps (model before texture, sizes from size), the fallback for a
// missing file, and the shipped effects: each parses cleanly, and every
// effect a shipped model's events name is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "../support/AssetTestSystems.h"
#include "../support/ShaderTestSystems.h"
#include "assets/Animation.h"
#include "assets/Model.h"
#include "core/FileSystem.h"
#include "core/RandomGenerator.h"
#include "core/Tokenizer.h"
#include "render/effects/EffectDefinition.h"
#include "render/effects/EffectSystem.h"

namespace effect_definition_test {

// Hands the text to the loader as bytes with their length, so no file has to exist. The name
// passed along turns up in logged complaints, and a test below compares such a line in full. The
// caller owns the returned definition and deletes it.
EffectDefinition* parse(const String& text)
{
    return EffectDefinition::load("Effects/t.eff", reinterpret_cast<const unsigned char*>(text.c_str()),
                                  static_cast<int>(text.size()));
}

class EffectDefinitionTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The log is started because the tests count logged errors, and the random generator
        // because evaluate() draws from it. A fatal failure here skips the test body, but TearDown
        // still runs.
        ASSERT_TRUE(engine.start(TestSystem::Resources | TestSystem::Random | TestSystem::Log));
        shaders.start();
        // The missing-file test asks gResourceSystem for an .eff name and casts the answer to
        // EffectDefinition, so the loader for that type has to be registered first.
        EffectSystem::registerFileProcessors();
    }
    void TearDown() override
    {
        engine.stop();
        shaders.stop();
    }

    TestEngine engine;
    ShaderManagerScope shaders;
};

TEST_F(EffectDefinitionTest, KeysReadTheirValuesAndKeepTheirDefaults)
{
    // Each case is a whole effect file and a check of the definition it gives. A new definition is
    // parsed for each text, so no value carries over from the case before.
    const struct {
        const char* text;
        std::function<void(const EffectDefinition&)> check;
    } cases[] = {
        {"",
         [](const EffectDefinition& d) {
             // The interval is the inverse of spawnRate: a rate of 4 gives 1 / 4 = 0.25 s and a
             // rate of 2 gives 0.5 s. This is its value when the key is absent.
             EXPECT_FLOAT_EQ(d.spawnInterval, 1.0f);
             EXPECT_TRUE(d.hideWhenParentHidden);
             EXPECT_FLOAT_EQ(d.bounceFactor, 0.9f);
             EXPECT_FLOAT_EQ(d.sizeX, 1.0f) << "sizeX 0 after the file means size";
             EXPECT_FLOAT_EQ(d.scale.evaluate(), 1.0f);
             EXPECT_EQ(d.decalMode, EffectDefinition::CameraFacing);
         }},
        {"spawnRate 4", [](const EffectDefinition& d) { EXPECT_FLOAT_EQ(d.spawnInterval, 0.25f); }},
        {"spawnRate 0\nspawnCount 5",
         [](const EffectDefinition& d) {
             // A rate of 0 has no finite interval, so 0 is stored and stands for no continuous
             // spawning. The negative rate in the next case ends at the same value, and both are
             // compared exactly.
             EXPECT_EQ(d.spawnInterval, 0.0f);
             EXPECT_EQ(d.spawnCount, 5) << "bursts still work";
         }},
        {"spawnRate -3", [](const EffectDefinition& d) { EXPECT_EQ(d.spawnInterval, 0.0f); }},
        {"sizeX 4\nsize 10",
         [](const EffectDefinition& d) {
             // The sizes are settled after the whole text is read: a set sizeX stays at 4, while
             // the unset sizeY takes size, 10. That is why the case below, with the keys swapped,
             // expects the same result.
             EXPECT_FLOAT_EQ(d.sizeX, 4.0f);
             EXPECT_FLOAT_EQ(d.sizeY, 10.0f);
         }},
        {"size 10\nsizeX 4",
         [](const EffectDefinition& d) {
             EXPECT_FLOAT_EQ(d.sizeX, 4.0f);
             EXPECT_FLOAT_EQ(d.sizeY, 10.0f);
         }},
        {"sizeX 0\nsize 10", [](const EffectDefinition& d) { EXPECT_FLOAT_EQ(d.sizeX, 10.0f); }},
        {"hideWhenParentHidden\n", [](const EffectDefinition& d) { EXPECT_FALSE(d.hideWhenParentHidden); }},
        {"hideWhenParentHidden 1\n", [](const EffectDefinition& d) { EXPECT_TRUE(d.hideWhenParentHidden); }},
        {"sphere 3",
         [](const EffectDefinition& d) {
             // The second value of sphere is optional, and leaving it out means the surface. Here
             // a missing value is not the same as a 0, unlike the missing blue of color further
             // down.
             EXPECT_FLOAT_EQ(d.sphere, 3.0f);
             EXPECT_TRUE(d.surface);
         }},
        {"sphere 3 0", [](const EffectDefinition& d) { EXPECT_FALSE(d.surface) << "spawns inside"; }},
        {"circle 2 0\nsphere 1",
         [](const EffectDefinition& d) { EXPECT_TRUE(d.surface) << "the last one read"; }},
        {"spin 0.5\nspinYaw 1",
         [](const EffectDefinition& d) {
             // The file counts in turns and the field in degrees: 0.5 * 360 = 180.
             EXPECT_FLOAT_EQ(d.spin, 180.0f);
             EXPECT_FLOAT_EQ(d.spinYaw, 360.0f);
         }},
        {"fade\nfadeTime 1.5",
         [](const EffectDefinition& d) {
             EXPECT_TRUE(d.fadeIn && d.fadeOut);
             EXPECT_FLOAT_EQ(d.fadeTime, 1.5f);
         }},
        {"decal", [](const EffectDefinition& d) { EXPECT_EQ(d.decalMode, EffectDefinition::Flat); }},
        {"tagDecal",
         [](const EffectDefinition& d) { EXPECT_EQ(d.decalMode, EffectDefinition::TagOriented); }},
        {"direction 0 0 1\nspeed 5",
         [](const EffectDefinition& d) {
             EXPECT_TRUE(d.useDirection);
             EXPECT_FLOAT_EQ(d.speed.evaluate(), 5.0f);
         }},
        {"line muzzle",
         [](const EffectDefinition& d) {
             EXPECT_TRUE(d.useLine);
             EXPECT_EQ(d.lineTag, "muzzle");
         }},
        {"color 0.5 0.25\n",
         [](const EffectDefinition& d) {
             EXPECT_EQ(d.color, Color(0.5f, 0.25f, 0.0f)) << "a missing value reads as 0";
         }},
        // Keys match in any case; names keep theirs.
        {"SPAWNRATE 2\nTexture Effects/MyGlow.tga\nMaxAge 3",
         [](const EffectDefinition& d) {
             EXPECT_FLOAT_EQ(d.spawnInterval, 0.5f);
             EXPECT_EQ(d.textureName, "Textures/Effects/MyGlow.tga");
             EXPECT_FLOAT_EQ(d.maxAge, 3.0f);
         }},
        {"texture Textures/white.tga",
         [](const EffectDefinition& d) {
             EXPECT_EQ(d.textureName, "Textures/white.tga") << "no second folder";
             EXPECT_FALSE(d.shader.isEmpty());
             EXPECT_TRUE(d.model.isEmpty());
         }},
        {"texture a.tga\nmodel Effects/Spark",
         [](const EffectDefinition& d) {
             // The folder and the extension are both added to a bare model name. The texture line
             // before it is still read, but the model takes precedence and the shader handle stays
             // empty.
             EXPECT_EQ(d.modelName, "Models/Effects/Spark.mdl");
             EXPECT_FALSE(d.model.isEmpty());
             EXPECT_TRUE(d.shader.isEmpty()) << "only the model loads";
             EXPECT_TRUE(d.isModelEffect());
         }},
        {"maxAge 2\nmaxAge 5", [](const EffectDefinition& d) { EXPECT_FLOAT_EQ(d.maxAge, 5.0f); }},
    };
    for (const auto& c : cases) {
        // Without this an error logged for one text would also be counted against the texts after
        // it.
        engine.log().clear();
        EffectDefinition* d = parse(c.text);
        c.check(*d);
        EXPECT_EQ(engine.log().count(LogErrorLevel), 0) << c.text;
        delete d;
    }
}

TEST_F(EffectDefinitionTest, AValueShortOfItsLineReadsAsZeroAndTheNextLineStartsWithAKey)
{
    EffectDefinition* d = parse("velocity 1 2\nsize 3\n");
    // The third component stops at the end of the line and reads as 0. If it read on, it would
    // swallow the word size and the next value would be left without its key.
    EXPECT_FLOAT_EQ(d->velocity[2].evaluate(), 0.0f);
    EXPECT_FLOAT_EQ(d->size, 3.0f);
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
    delete d;

    d = parse("velocity 1 2\n5 size 3\n");
    EXPECT_FLOAT_EQ(d->velocity[1].evaluate(), 2.0f);
    EXPECT_FLOAT_EQ(d->velocity[2].evaluate(), 0.0f);
    // The 5 opens a new line, so it is taken as a key and reported. Parsing resumes with the very
    // next token, which is why size is still found on the same line.
    EXPECT_FLOAT_EQ(d->size, 3.0f) << "parsing goes on after the stray token";
    EXPECT_EQ(engine.log().texts(LogErrorLevel),
              std::vector<String>{"Unknown effects parm 5 in Effects/t.eff\n"});
    delete d;
}

TEST_F(EffectDefinitionTest, RandomValuesDrawAnewAtEveryUse)
{
    // A fixed seed makes the 2000 draws below the same on each run, so the checks on their spread
    // cannot fail by chance.
    setRandomSeed(0, 1234);
    const struct {
        const char* text;
        float low, high;
        // True for text that gives a plain number. Such a value must give the same result at each
        // evaluate(), and a word that is no number, such as many, counts as a constant 0.
        bool constant;
    } cases[] = {
        {"rand 4", 0.0f, 4.0f, false},
        {"crand 15", -15.0f, 15.0f, false},
        {"CRAND 15", -15.0f, 15.0f, false},
        {"randRange 1 3", 1.0f, 3.0f, false},
        // The same formula min + (max - min) r with the bounds reversed.
        {"randRange 3 1", 1.0f, 3.0f, false},
        {"2.5", 2.5f, 2.5f, true},
        {"many", 0.0f, 0.0f, true},
    };
    for (const auto& c : cases) {
        Tokenizer tokenizer;
        tokenizer.setBuffer(c.text, static_cast<int>(std::strlen(c.text)), false);
        RandomValue value;
        value.parse(tokenizer);
        // The extremes start far outside the tested ranges, so the first draw replaces both.
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < 2000; ++i) {
            const float v = value.evaluate();
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        EXPECT_GE(lowest, c.low) << c.text;
        EXPECT_LE(highest, c.high) << c.text;
        // The random factor r stays below 1, so rand 4 never gives 4. With reversed bounds the
        // formula is 3 + (1 - 3) r, which gives exactly 3 at r = 0, so that case may reach its
        // upper bound and is left out.
        if (!c.constant && std::string(c.text) != "randRange 3 1") {
            EXPECT_LT(highest, c.high) << c.text << ": the upper bound is never drawn";
        }
        if (c.constant) {
            EXPECT_EQ(lowest, highest) << c.text;
        } else {
            // The draws must come within a tenth of the span of each end. For crand 15 the span is
            // 30, so the lowest has to be under -12 and the highest over 12.
            EXPECT_LT(lowest, c.low + 0.1f * (c.high - c.low)) << c.text << ": draws reach the low end";
            EXPECT_GT(highest, c.high - 0.1f * (c.high - c.low)) << c.text << ": and the high end";
        }
    }
}

TEST_F(EffectDefinitionTest, AMissingFileGivesTheDefaultEffect)
{
    ResourceHandle handle;
    gResourceSystem->requestResource("Effects/none.eff", handle);
    // The cast gives null for a resource of another type, which the next line turns into a
    // failure. Unlike the results of parse(), this object is not deleted here.
    auto* d = dynamic_cast<EffectDefinition*>(gResourceSystem->getResource(handle));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(engine.log().countContaining("Couldn't find Effects/none.eff"), 1);
    // The fallback has values of its own and is not what an empty file gives: its interval is 0.1
    // and its size 10, against 1 and 1 in the first test.
    EXPECT_FLOAT_EQ(d->spawnInterval, 0.1f);
    EXPECT_EQ(d->textureName, "Textures/white.tga");
    EXPECT_FALSE(d->shader.isEmpty());
    EXPECT_FLOAT_EQ(d->sizeX, 10.0f);
    EXPECT_FLOAT_EQ(d->sizeY, 10.0f);
    EXPECT_FLOAT_EQ(d->maxAge, 1.0f);
    // The sideways components are a range from -15 to 15, so min and max are compared instead of a
    // draw. The upward one is a constant and can be evaluated.
    EXPECT_EQ(d->velocity[0].kind, RandomValue::Range);
    EXPECT_FLOAT_EQ(d->velocity[0].min, -15.0f);
    EXPECT_FLOAT_EQ(d->velocity[1].max, 15.0f);
    EXPECT_FLOAT_EQ(d->velocity[2].evaluate(), 75.0f) << "upwards";
}

// Every shipped effect file reads without a complaint, and every effect a
// shipped model's events start or spawn is one of them.
TEST(ShippedEffectsTest, EveryEffectFileParsesAndEveryNamedEffectExists)
{
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::Models | TestSystem::Log, shippedPack()));
    const std::filesystem::path effects = (shippedPack() + "/Effects").c_str();
    ASSERT_TRUE(std::filesystem::is_directory(effects));
    int files = 0;
    // This iterator does not go into subfolders, so the check covers the effect files lying
    // directly in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(effects)) {
        if (entry.path().extension() != ".eff")
            continue;
        std::ifstream in(entry.path());
        // The extra parentheses around the first iterator keep the line from being read as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine.log().clear();
        delete parse(text.c_str());
        // The narrower message is counted here, not each error as in the tests above, so this
        // check is about keys the parser does not know.
        EXPECT_EQ(engine.log().countContaining("Unknown effects parm"), 0) << entry.path();
        ++files;
    }
    // With no files found the loop would check nothing and the test would pass, so at least one is
    // required. The count of named effects at the end guards the second half in the same way.
    EXPECT_GT(files, 0);

    int named = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator((shippedPack() + "/Models").c_str())) {
        if (entry.path().extension() != ".mdl")
            continue;
        // The name is made relative to the pack, with forward slashes on each platform, before it
        // is requested as a resource.
        const String name =
            String(std::filesystem::relative(entry.path(), shippedPack().c_str()).generic_string());
        ResourceHandle handle;
        gResourceSystem->requestResource(name, handle);
        auto* model = dynamic_cast<ModelResource*>(gResourceSystem->getResource(handle));
        ASSERT_NE(model, nullptr) << name;
        for (int a = 0; a < model->getNumAnimations(); ++a) {
            const Animation* animation = model->getAnimation(a);
            // A null animation is skipped by the loop condition. The count and the index must go
            // with the same flag, true in both calls, or the index could run through a different
            // command list.
            for (int i = 0; animation && i < animation->getNumCommands(true); ++i) {
                const AnimationCommand* command = animation->getCommand(i, true);
                if (command->name != "startEffect" && command->name != "spawnEffect")
                    continue;
                // The next line reads the first argument, so an event without arguments has to end
                // the test before that.
                ASSERT_FALSE(command->arguments.empty()) << name;
                // Events may name an effect without its extension, while the file on disk has one:
                // engineTrail is looked up as engineTrail.eff.
                const String file = FileSystem::ensureExtension("eff", command->arguments[0]);
                EXPECT_TRUE(std::filesystem::exists(effects / file.c_str())) << name << " names " << file;
                ++named;
            }
        }
    }
    EXPECT_GT(named, 0);
}

} // namespace effect_definition_test
