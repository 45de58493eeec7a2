// The entity mirrors drawn through the renderer's side of the client's render
// hooks on a real window (Xvfb): every visible mirror's model goes to the
// render queue once with its surface bits, the extra passes and world marks
// go where they belong (shadow blobs and decals as ground tiles, markers as
// camera-facing particles, a skin slot as the matching mesh surfaces), and a
// mirror's status bar lands on the screen above it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/Database.h"
#include "assets/Mesh.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "core/Color.h"
#include "core/UserVarSystem.h"
#include "render/EntityRendering.h"
#include "render/GraphicsRenderer.h"
#include "app/client/InterfaceHooks.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

#include "../support/DisplayTestSystems.h"
#include "../support/GLCallRecorder.h"
#include "../support/GoldenImage.h"
#include "../support/ScopedValue.h"
#include "../support/ShaderTestSystems.h"

namespace entity_rendering_display_test {

// What the entity drawing queued, by kind.
class CountingQueue : public RenderQueueSeam {
  public:
    int addModelRenderSurfaces(EntityClient* entity, const ResourceHandle& model, Skin* skin, int animation,
                               float frame, const Position3& position, const Matrix3x3& rotation, float scale,
                               bool fullBright, float alpha, bool projectedShadow,
                               const Position3& lightPosition, const ResourceHandle& replacementShader,
                               const Array<bool>* mask) override
    {
        (void)model, (void)skin, (void)animation, (void)frame, (void)position, (void)rotation, (void)scale,
            (void)fullBright, (void)alpha, (void)lightPosition;
        models.push_back(
            {entity, projectedShadow, replacementShader.getIndex(), mask ? *mask : Array<bool>()});
        return static_cast<int>(models.size()) - 1;
    }
    void addModelSurface(EntityClient* entity, const ResourceHandle& model, Skin* skin, int animation,
                         float frame, const Position3& position, const Matrix3x3& rotation, float scale,
                         bool fullBright, float alpha, bool projectedShadow, const Position3& lightPosition,
                         const ResourceHandle& replacementShader, int surfaceIndex, int instance,
                         int pass) override
    {
        (void)entity, (void)model, (void)skin, (void)animation, (void)frame, (void)position, (void)rotation,
            (void)scale, (void)fullBright, (void)alpha, (void)projectedShadow, (void)lightPosition,
            (void)replacementShader, (void)instance, (void)pass;
        surfaces.push_back(surfaceIndex);
    }
    void addTileRenderSurface(const Vector3& corner1, const Vector3& corner2, const ResourceHandle& shader,
                              bool fullBright, bool hasColor, const Color& color, float colorAlpha) override
    {
        (void)corner1, (void)corner2, (void)fullBright, (void)hasColor, (void)color, (void)colorAlpha;
        tiles.push_back(shader.getIndex());
    }
    void addParticleRenderSurface(const Position3& position, float rotation, float width, float height,
                                  const Color& color, float colorAlpha, const ResourceHandle& shader,
                                  float shaderTime, int orientation, const Matrix3x3* matrix) override
    {
        (void)position, (void)rotation, (void)width, (void)height, (void)color, (void)colorAlpha,
            (void)shaderTime, (void)matrix;
        particles.push_back({shader.getIndex(), orientation});
    }

    struct Model {
        EntityClient* entity;
        bool shadow;
        int shader;
        Array<bool> mask;
    };
    struct Particle {
        int shader;
        int orientation;
    };
    std::vector<Model> models;
    std::vector<int> surfaces;
    std::vector<int> tiles;
    std::vector<Particle> particles;
};

class TableLink : public ClientGameLink, public EntityClientHost {
  public:
    TableLink() : table(EntityClient::tableSize, nullptr) { setEntityClientHost(this); }
    ~TableLink() override { setEntityClientHost(nullptr); }
    EntityClient* getEntity(int index) override
    {
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)]
                                                                    : nullptr;
    }
    int getPlayerEntityIndex() override { return -1; }
    Position getPlayerPosition() override { return centre; }

    Array<EntityClient*> table;
    Position centre{0, Vector2(500.0f, 500.0f)};
};

class BarHooks : public ClientHooks {
  public:
    float getHealthBarWidth() override { return 40.0f; }
    float getHealthBarHeight() override { return 6.0f; }
    float getHealthBarSpacing() override { return 2.0f; }
};

class EntityRenderingDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        displaytest::request() = {640, 480};
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules |
                                     TestSystem::Models | TestSystem::Localization | TestSystem::Log,
                                 shippedPack()));
        // Models draw with their skins' shaders, as in the program.
        shaders.start();
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        // The renderer's start-up: its standard fonts and textures.
        createPalette();
        renderer->init(0);
        gGraphicsSystem->lockContext(true);
        glEnable(GL_TEXTURE_2D);
        client.setHooks(&hooks);
        client.setGameLink(&link);
        client.setCamera(&renderer->camera());
        client.gameStarted = true;
        ownClient = std::make_unique<ScopedValue<Client*>>(gClient, &client);
        drawing = std::make_unique<EntityRendering>(*renderer);
        setClientRenderHooks(drawing.get());
    }
    void TearDown() override
    {
        setClientRenderHooks(nullptr);
        drawing.reset();
        if (renderer)
            renderer->setRenderQueue(nullptr);
        client.setCamera(nullptr);
        ownClient.reset();
        owned.clear();
    }

    // A ship mirror of the shipped rules at index, visible, idling.
    EntityClient& addShip(int index, const Vector2& offset)
    {
        owned.push_back(std::make_unique<EntityClient>());
        EntityClient& ship = *owned.back();
        ship.setEntityNumber(index);
        ship.setPosition(link.centre + offset);
        ship.stopFadeIn();
        ship.setMaxHealth(10);
        ship.setHealth(10);
        ship.setModel("Ship/ship.mdl");
        EXPECT_NE(ship.getModel(), nullptr);
        ship.playAnimation("idle", 1, AnimationEndLoop, false, false);
        link.table[static_cast<size_t>(index)] = &ship;
        return ship;
    }

    // Stopped after the engine, as the program's shutdown does.
    ShaderManagerScope shaders;
    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
    // The client goes before the link and hooks it uses.
    TableLink link;
    BarHooks hooks;
    Client client;
    std::unique_ptr<EntityRendering> drawing;
    std::unique_ptr<ScopedValue<Client*>> ownClient;
    std::vector<std::unique_ptr<EntityClient>> owned;
};

TEST_F(EntityRenderingDisplayTest, EveryVisibleMirrorGoesToTheQueueOnceAndItsMarksWhereTheyBelong)
{
    CountingQueue queue;
    renderer->setRenderQueue(&queue);
    EntityClient& first = addShip(5, Vector2(0.0f, 0.0f));
    EntityClient& second = addShip(6, Vector2(20.0f, 0.0f));
    EntityClient& faded = addShip(7, Vector2(-20.0f, 0.0f));
    faded.setFlags(1);
    BitArray bits;
    bits.assign({true, false, true});
    second.setSurfaceVisibility(bits);
    second.canBeRescued = true; // a marker above it

    gUserVarSystem->setVar("r_shadows", "1");
    client.drawEntities();
    ASSERT_EQ(queue.models.size(), 2u);
    EXPECT_EQ(queue.models[0].entity, &first);
    EXPECT_EQ(queue.models[1].entity, &second);
    EXPECT_EQ(queue.models[1].mask, Array<bool>({true, false, true}));
    EXPECT_EQ(queue.models[0].mask.size(), first.getSurfaceVisibility().size());
    ASSERT_EQ(queue.particles.size(), 1u) << "the rescue marker";
    EXPECT_EQ(queue.particles[0].shader, renderer->standardResources().getStandardTexture(13)->getIndex());
    EXPECT_EQ(queue.particles[0].orientation, 0) << "facing the camera";

    // A skin slot again: the mesh surfaces of that id.
    const ModelResource* model = first.getModel();
    const MeshResource* mesh = model ? model->getMesh() : nullptr;
    ASSERT_NE(mesh, nullptr);
    ASSERT_FALSE(mesh->getSurfaces().empty());
    const int slot = mesh->getSurfaces()[0].surfaceId;
    ModelDraw again;
    again.entity = &first;
    again.model = &first.getModelHandle();
    drawing->addSkinSlotRenderSurfaces(again, slot, 0);
    int matching = 0;
    for (const MeshSurface& surface : mesh->getSurfaces())
        matching += surface.surfaceId == slot ? 1 : 0;
    EXPECT_EQ(static_cast<int>(queue.surfaces.size()), matching);
    EXPECT_EQ(queue.surfaces[0], 0);

    // Ground marks are ground tiles: a blob and a decal by name.
    queue.tiles.clear();
    drawing->drawShadowBlob(drawing->getStandardTexture(5), Position3(link.centre), 32.0f, Color(0, 0, 0),
                            0.5f);
    drawing->drawGroundDecal("SelectedTarget", link.centre, 3.0f, Color(1, 1, 1), 1.0f);
    EXPECT_EQ(queue.tiles.size(), 2u);
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(EntityRenderingDisplayTest, AMirrorsHealthBarLandsAboveIt)
{
    // The bar's sizes come from the shipped interface settings, as in the
    // program: 40 units wide, 4 high.
    UISystem ui;
    ScopedValue<UISystem*> currentUi(gUISystem, &ui);
    ui.loadSettings();
    ASSERT_EQ(ui.settings.healthBarWidth, 40.0f);
    ASSERT_EQ(ui.settings.healthBarHeight, 4.0f);
    InterfaceClientHooks interfaceHooks;
    client.setHooks(&interfaceHooks);

    EntityClient& ship = addShip(5, Vector2(0.0f, 0.0f));
    ship.setHealth(5); // a bar, half full

    InterfaceSpace& space = renderer->interfaceSpace();
    space.setClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    space.clearBuffers();
    space.begin2D();
    space.set2DRenderState();
    GLCallRecorder recorder(renderer->getGLApi());
    ship.drawOverlays();
    EXPECT_EQ(recorder.drawCalls, 2) << "the bar's two quads";
    client.setHooks(&hooks);

    // The bar is centred on the ship's point raised by 22: its filled left
    // half and its empty right half cover the grey, which shows well to the
    // side of it and a little above and below it.
    Position3 above(ship.getPosition());
    above.z = drawing->getModelHeight(ship) + 22.0f;
    const Vector2 centre = client.worldToScreen3D(above, true);
    const auto grey = [](const displaytest::Rgba& p) {
        return std::abs(p.r - 127) < 6 && std::abs(p.g - 127) < 6 && std::abs(p.b - 127) < 6;
    };
    const int x = int(centre.x), y = int(centre.y);
    const displaytest::Rgba filled = displaytest::readPixel(x - 10, y);
    const displaytest::Rgba empty = displaytest::readPixel(x + 10, y);
    EXPECT_FALSE(grey(filled));
    EXPECT_FALSE(grey(empty));
    EXPECT_NE(filled.r + filled.g + filled.b, empty.r + empty.g + empty.b) << "filled and empty differ";
    EXPECT_FALSE(grey(displaytest::readPixel(x - 17, y))) << "inside the 40 units";
    EXPECT_TRUE(grey(displaytest::readPixel(x - 30, y)));
    EXPECT_TRUE(grey(displaytest::readPixel(x + 30, y)));
    EXPECT_TRUE(grey(displaytest::readPixel(x - 10, y - 5))) << "no higher than 4 units";
    EXPECT_TRUE(grey(displaytest::readPixel(x - 10, y + 5)));
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(EntityRenderingDisplayTest, AShipMirrorWithShadowBarAndLabelMatchesItsPicture)
{
    EntityClient& ship = addShip(5, Vector2(0.0f, 0.0f));
    EntityClient& other = addShip(6, Vector2(30.0f, 0.0f));
    (void)other;
    // A town vendor of the shipped rules: the client game titles it on its
    // label.
    GameClient game;
    ship.setDatabaseEntry(gDatabase->findEntry("MonsterTownVendorBasic"));
    ASSERT_NE(ship.getDatabaseEntry(), nullptr);
    ship.isNpc = true;
    ship.isVendor = true;
    ship.npcType = NpcTypeVendorBasic;
    ship.setEntityName("Kestrel");
    ship.setHealth(6);
    gUserVarSystem->setVar("r_shadows", "1");
    gUserVarSystem->setVar("r_perspectiveView", "0");

    Camera& camera = renderer->camera();
    camera.setZoom(1.0f);
    InterfaceSpace& space = renderer->interfaceSpace();
    auto drawFrame = [&] {
        space.setClearColor(0.1f, 0.1f, 0.15f, 1.0f);
        space.clearBuffers();
        camera.setGameCamera(camera.getZoom(false), false, false);
        GLCallRecorder recorder(renderer->getGLApi());
        renderer->renderQueue().clearRenderSurfaces();
        client.drawEntities();
        const int before = recorder.drawCalls;
        renderer->renderQueue().drawRenderSurfaces(true);
        EXPECT_GE(recorder.drawCalls - before, 2) << "one model draw per visible mirror";
        space.begin2D();
        space.set2DRenderState();
        client.drawEntityOverlays();
    };
    // The first frame asks for the pictures it draws; they load in the
    // background, so the picture compared is a frame drawn once they are in.
    drawFrame();
    gResourceSystem->waitForEmptyLoadQueue();
    drawFrame();

    const Vector2 at = client.worldToScreen(ship.getPosition(), true, false);
    goldenimage::Image crop;
    crop.width = crop.height = 64;
    crop.rgb = displaytest::readRgb(int(at.x) - 32, int(at.y) - 48, 64, 64);
    goldenimage::expectMatches("entity_ship_mirror", crop, 24);
}

} // namespace entity_rendering_display_test
