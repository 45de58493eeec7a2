// The shader manager as the provider of the lower layers' shaders, on the
// shipped scripts and on the level fixture's: every shipped script reads
// cleanly and names shipped images, the areas' grounds are all scripted,
// skins and levels get real shaders through the model shader loader, a
// level's blended tile is one composite, and the scripts' flags block the
// cells of a level.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Skin.h"
#include "core/FileSystem.h"
#include "render/TextureUsage.h"
#include "render/shader/Shader.h"
#include "render/shader/ShaderManager.h"
#include "rules/GameRules.h"
#include "shared/Area.h"
#include "shared/AreaBlockFile.h"
#include "shared/Level.h"
#include "shared/LevelPresentation.h"

#include "../support/ShaderTestSystems.h"
#include "../support/WorldTestSystems.h"

namespace shaderhookstest {

// getResource answers for resources of various kinds, so the cast gives null for one that is no
// Shader, the same answer as for an empty handle. Callers therefore need just one null check
// before reading the result.
Shader* loaded(const ResourceHandle& handle)
{
    return handle.isEmpty() ? nullptr : dynamic_cast<Shader*>(gResourceSystem->getResource(handle));
}

// The texture names a definition's stages ask for.
std::vector<String> texturesOf(const ShaderDefinition& definition)
{
    std::vector<String> names;
    // A stage holds a single texture, animation frames or neither. Both kinds are gathered, and a
    // stage that is pure blending adds nothing to the list.
    for (const auto& stage : definition.stages) {
        if (!stage->texture.empty())
            names.push_back(stage->texture);
        for (const String& frame : stage->animFrames)
            names.push_back(frame);
    }
    return names;
}

TEST(ShippedShadersTest, EveryScriptReadsCleanlyAndNamesShippedImages)
{
    // Declared before the engine, so it is destroyed after it, even when an ASSERT leaves the test
    // early. The resources are then gone before the manager that builds them.
    ShaderManagerScope shaders;
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::Resources | TestSystem::Log, shippedPack()));
    shaders.start();
    // Nothing has been requested yet, so these counts speak for the reading of the scripts alone.
    // The search for "Unknown" also covers messages logged below warning level.
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
    EXPECT_EQ(engine.log().count(LogWarningLevel), 0);
    EXPECT_EQ(engine.log().countContaining("Unknown"), 0);
    // Without a definition the loop below would pass without checking anything.
    ASSERT_GT(gShaderManager->getDefinitionCount(), 0);
    std::set<std::string> names;
    for (int i = 0; i < gShaderManager->getDefinitionCount(); ++i) {
        const ShaderDefinition& definition = *gShaderManager->getDefinition(i);
        SCOPED_TRACE(definition.name);
        // Lookup ignores case, so names are compared in lower case: "Rock" and "rock" would be one
        // name defined twice, and the second insert reports false.
        String lower = definition.name;
        lower.toLower();
        EXPECT_TRUE(names.insert(lower).second) << "defined twice";
        for (const String& texture : texturesOf(definition))
            EXPECT_TRUE(gFileSystem->fileExists(FileSystem::replaceExtension("tga", texture))) << texture;
    }
    // The loop proves that what is defined is sound, but not that a particular name is there, so
    // this one is looked up by itself.
    EXPECT_NE(gShaderManager->findDefinition("ProjectedShadowTransparent"), nullptr);
}

TEST(ShippedShadersTest, EveryGroundOfTheShippedAreasIsScripted)
{
    ShaderManagerScope shaders;
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::AreaFiles | TestSystem::Log, shippedPack()));
    shaders.start();
    std::vector<String> files;
    gFileSystem->findFiles("Levels", "ara", files, DirAsset);
    // A fixed number of areas gives the total of 20 grounds at the end its meaning. A newly
    // shipped area changes both figures.
    ASSERT_EQ(files.size(), 4u);
    int grounds = 0;
    for (const String& file : files) {
        ResourceHandle area;
        gResourceSystem->requestResource("Levels/" + file, area);
        auto* resource = dynamic_cast<AreaResource*>(gResourceSystem->getResource(area));
        ASSERT_NE(resource, nullptr) << file;
        // Acquiring asks for the grounds through the model shader loader.
        resource->acquire();
        for (const AreaShaderInfo& info : resource->getShaders()) {
            SCOPED_TRACE(info.name);
            ++grounds;
            const ShaderDefinition* definition = gShaderManager->findDefinition(info.name);
            // A non-null shader alone would prove little, because a name without a definition
            // still gets an implicit shader. The definition must exist, and the shader must carry
            // its id.
            ASSERT_NE(definition, nullptr);
            Shader* shader = loaded(info.shader);
            ASSERT_NE(shader, nullptr);
            EXPECT_EQ(shader->id, definition->id);
            EXPECT_FALSE(shader->stages.empty());
        }
        // Pairs with the acquire above, and comes after the checks because they read the handles
        // of the acquired area.
        resource->release();
    }
    // Counted per area, so a ground used by two areas counts twice.
    EXPECT_EQ(grounds, 20);
    EXPECT_EQ(engine.log().countContaining("Couldn't find"), 0);
}

TEST(ShaderHooksTest, SkinsAndBlendedTilesGetShadersFromTheManager)
{
    ShaderManagerScope shaders;
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::Resources | TestSystem::Log, shippedPack()));
    shaders.start();
    // The dir line is put in front of the surface names that follow it: "deckPlate" is looked up
    // as "Shaders/Ground/deckPlate". The second surface shows that an extension in the skin is
    // replaced, since "townPlaza.tga" becomes "townPlaza.sdr".
    const std::string text = "dir Shaders/Ground\nsurface 0 deckPlate\nsurface 1 townPlaza.tga noHighlight\n";
    Skin skin;
    skin.parse(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    Shader* plate = loaded(skin.getSurfaceShader(0));
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->id, gShaderManager->findDefinition("Shaders/Ground/deckPlate")->id);
    EXPECT_EQ(gResourceSystem->getResourceName(skin.getSurfaceShader(1)), "Shaders/Ground/townPlaza.sdr");

    ResourceHandle parts[3];
    const char* names[3] = {"Shaders/Ground/spaceDeep", "Shaders/Ground/spaceLane", "Shaders/Ground/spaceRim"};
    Array<int> ids;
    for (int i = 0; i < 3; ++i) {
        loadModelShader(names[i], parts[i], ShaderUsageMap);
        // A blended tile is named by the slot numbers of its layers, not by their names. The
        // handles in parts must stay filled while the composite is built, or those slots would be
        // released.
        ids.push_back(parts[i].getIndex());
    }
    ResourceHandle tile;
    loadModelShader(makeBlendedTileShaderName(ids), tile, ShaderUsageBlendedTile);
    Shader* composite = loaded(tile);
    ASSERT_NE(composite, nullptr);
    EXPECT_TRUE(composite->composite);
    ASSERT_EQ(composite->stages.size(), 3u) << testing::PrintToString(engine.log().texts());
    // The composite's layer i must hold the same texture resource as stage 0 of part i, which also
    // fixes the order of the layers.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(composite->stages[i]->texture, loaded(parts[i])->getStageTexture(0)) << names[i];

    // The same list asked through the manager is the same resource.
    ResourceHandle again;
    gShaderManager->requestBlendedShader(ids, again);
    EXPECT_EQ(again, tile);
}

// The level fixture of the shared library's cell tests (tests/fixtures/cells),
// its ground shaders now read from its scripts: "Shaders/rock" blocks
// movement, "Shaders/fog" sight.
class ShaderLevelCellsTest : public testing::Test {
  protected:
    // The scripts are read before the level is acquired, because the level's grounds take their
    // blocking flags from them.
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::AreaFiles | TestSystem::Models, fixturePack("cells")));
        shaders.start();
        // The cell coordinates in the tests rest on this: tile (1, 3) covers cells 2 to 3 across
        // and 6 to 7 down.
        ASSERT_EQ(gGameRules->gridCellsPerTile, 2);
        setModelTileGeometry(2.0f, 1.0f);
        area = std::make_unique<Area>();
        area->areaFileName = "Levels/objects.ara";
        level = std::make_unique<Level>();
        level->index = 0;
        // The level gets a bare pointer, so the fixture keeps owning the area and must let it
        // outlive the level.
        level->area = area.get();
        level->edgeTypes.assign(BlockEdgeCount, LevelEdgeTypeSameArea);
        level->acquire(0);
        level->prepare();
    }

    // The level goes before the area it points to, both before the engine whose resources they
    // use, and the shader manager last. The tile geometry is global state, so it is set to 4 and 1
    // again for the tests that follow in the same process.
    void TearDown() override
    {
        level.reset();
        area.reset();
        engine.stop();
        shaders.stop();
        setModelTileGeometry(4.0f, 1.0f);
    }

    ShaderManagerScope shaders;
    TestEngine engine;
    std::unique_ptr<Area> area;
    std::unique_ptr<Level> level;
};

TEST_F(ShaderLevelCellsTest, ScriptFlagsBlockTheCellsOfTheirGround)
{
    // Each ground is probed at two opposite corners of one tile, (2, 6) and (3, 7) for rock, so a
    // flag that reached just one of the tile's cells would show. Checking both move and sight in
    // each row proves that one flag does not set the other.
    const struct {
        const char* name;
        int x;
        int y;
        bool move;
        bool sight;
    } cases[] = {
        {"rock ground, movement only", 2, 6, true, false},
        {"rock ground, whole tile", 3, 7, true, false},
        {"fog ground, sight only", 6, 2, false, true},
        {"fog ground, whole tile", 7, 3, false, true},
        {"free ground", 2, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(level->isCellBlocked(c.x, c.y), c.move);
        EXPECT_EQ(level->isCellSightBlocked(c.x, c.y), c.sight);
    }
}

TEST_F(ShaderLevelCellsTest, ATilesBlendedGroundIsOneComposite)
{
    Tile* tile = level->getTile(1, 3);
    ASSERT_NE(tile, nullptr);
    Shader* blended = loaded(tile->shaderSet);
    ASSERT_NE(blended, nullptr);
    EXPECT_TRUE(blended->composite);
    // A tile corner has one weight per layer, and the composite needs one stage for each of them.
    EXPECT_EQ(blended->stages.size(), tile->cornerWeights[0].size());
    // With start position 0, rfind can match only at the front of the name, so this is a test for
    // the prefix "BT ".
    EXPECT_EQ(gResourceSystem->getResourceName(tile->shaderSet).rfind("BT ", 0), 0u);
}

} // namespace shaderhookstest
