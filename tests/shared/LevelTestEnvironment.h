#pragma once
// What the level tests run in: the game rules of the fixture pack (4 x 4
// block slots of 4 x 4 tiles), a resource manager that reads the fixture
// block files ("Levels/*.ara") on the test's own thread, and a fake world
// that records the level callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/ResourceManager.h"
#include "core/RandomGenerator.h"
#include "shared/Area.h"
#include "shared/AreaBlockFile.h"
#include "shared/Level.h"

#include "../support/LogCapture.h"
#include "../support/WorldTestSystems.h"

// Records what the levels tell their world.
class FakeLevelWorld : public LevelWorldLink {
  public:
    void notifyLevelPrepared(Level&, bool presentationWanted) override
    {
        events.push_back(presentationWanted ? "prepared+presentation" : "prepared");
    }
    void notifyLevelUnloaded(Level&, bool presentation) override
    {
        events.push_back(presentation ? "presentation unloaded" : "unloaded");
    }
    int getDifficulty() const override { return difficulty; }
    Level* getLevel(int index) const override
    {
        return index >= 0 && index < static_cast<int>(levels.size()) ? levels[index] : nullptr;
    }
    int composeSlots(int, int) const override { return 9; }
    int getSlotEdge(int) const override { return 5; }
    void linkNeighbors(Level*, Level*, LevelEdgeType) override {}

    int count(const String& event) const
    {
        int n = 0;
        for (const String& e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    std::vector<String> events;
    int difficulty = 0;
    std::vector<Level*> levels;
};

class LevelEnvironment : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(systems(), packPath()));
        gLevelWorldLink = &world;
    }

    void TearDown() override
    {
        // Levels give their block files back before the resource manager goes.
        levels.clear();
        areas.clear();
        gLevelWorldLink = nullptr;
        Level::setAreaFileWait(Level::defaultAreaFileWaitMs);
        engine.stop();
    }

    virtual String packPath() const { return fixturePack("levels"); }
    virtual TestSystem systems() const { return TestSystem::Rules | TestSystem::AreaFiles; }

    Area* makeArea(const String& file, RandomLevelGenerator generator = RandomLevelGeneratorNormal)
    {
        areas.push_back(std::make_unique<Area>());
        Area* area = areas.back().get();
        area->areaFileName = file.empty() ? String() : "Levels/" + file;
        area->randomLevelGenerator = generator;
        area->daySunColor = Color(0.8f, 0.6f, 0.4f);
        area->nightSunColor = Color(0.2f, 0.2f, 0.5f);
        area->colorVariation = Color(0.1f, 0.1f, 0.1f);
        area->colorIntensityVariation = 0.2f;
        return area;
    }

    Level* makeLevel(Area* area, int seed)
    {
        levels.push_back(std::make_unique<Level>());
        Level* level = levels.back().get();
        level->index = static_cast<int>(levels.size()) - 1;
        level->area = area;
        level->setSeed(seed);
        world.levels.push_back(level);
        return level;
    }

    // Held and laid out.
    Level* makeLaidOutLevel(Area* area, int seed)
    {
        Level* level = makeLevel(area, seed);
        level->acquire(0);
        level->prepare();
        return level;
    }

    // Loads a block file on its own, for looking at its blocks.
    AreaResource* loadFile(const String& file, ResourceHandle& handle)
    {
        gResourceSystem->requestResource("Levels/" + file, handle);
        return dynamic_cast<AreaResource*>(gResourceSystem->getResource(handle));
    }

    static String blockName(const AreaResource& file, int block)
    {
        const AreaBlock* found = file.getBlock(block);
        return found ? found->getName() : String("-");
    }

    // The grid as block names, top row first, for readable failures.
    static std::vector<String> gridNames(const Level& level, const AreaResource& file)
    {
        std::vector<String> rows;
        for (int row = Level::getBlocksPerColumn() - 1; row >= 0; --row) {
            String line;
            for (int column = 0; column < Level::getBlocksPerRow(); ++column) {
                if (column > 0)
                    line += " ";
                line += blockName(file, level.getBlockAt(column + row * Level::getBlocksPerRow()));
            }
            rows.push_back(line);
        }
        return rows;
    }

    TestEngine engine;
    FakeLevelWorld world;
    std::vector<std::unique_ptr<Area>> areas;
    std::vector<std::unique_ptr<Level>> levels;
};
