// Shader resources as the resource manager makes them: copies of script
// definitions, implicit shaders shaped by their usage, blended-tile
// composites with their dependency rule and their bad layers, animation by
// the running clock, ids, and reloadShaders (also while the loader thread
// builds shaders). Textures are a stand-in kind here: only their names and
// slots matter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "assets/ResourceManager.h"
#include "core/CommandSystem.h"
#include "core/MemoryStats.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/TextureUsage.h"
#include "render/shader/Shader.h"
#include "render/shader/ShaderManager.h"

#include "../support/AssetTestSystems.h"
#include "../support/ShaderTestSystems.h"

namespace shaderresourcetest {

// The manager takes the usage as a plain int, and a scoped enumerator does not convert to one by
// itself.
const int Default = int(TextureUsage::Default);
const int LitSurface = int(TextureUsage::LitSurface);
const int BlendedTile = int(TextureUsage::BlendedTile);

// The order counts: definitions are numbered from 0 as they are read, so Plain is 0 and Tinted is
// 1, which the id tests rely on. Some textures are written with an extension and some without, and
// both forms must load under the same one.
const char* const scripts = "Plain { { texture Textures/plain.tga } }\n"
                            "Tinted { { texture Textures/tinted.tga colorGen Constant \"0.5 0.25 1\" } }\n"
                            "Lit { sort Additive { texture Textures/lit colorGen Vertex clamp ClampToEdge } }\n"
                            "Anim { { anim 2 Textures/f0.tga Textures/f1.tga Textures/f2.tga Textures/f3.tga\n} }\n"
                            "Timed { useShaderTime 1 { anim 2 Textures/f0 Textures/f1 Textures/f2 Textures/f3\n} }\n"
                            "Empty { { blendFunc One One } }\n";

// SetUp writes the basic script but does not start the engine. Each test calls start() itself, so
// it can first add scripts of its own or ask for further systems.
class ShaderResourceTest : public testing::Test {
  protected:
    void SetUp() override { writeScript("base.sdr", scripts); }
    void TearDown() override { stop(); }

    // As the program: the resources and their loader go before the manager.
    void stop()
    {
        // May run twice in one test, once from the test body and again from TearDown. The graphics
        // system is destroyed only if a test has set one.
        engine.stop();
        shaders.stop();
        if (gGraphicsSystem)
            destroyGraphicsSystem();
    }

    void writeScript(const std::string& file, const std::string& text)
    {
        // Works before start(), since the engine's data folder is already there. Writing a file
        // name again replaces its whole content, and the temporary stream is closed at the end of
        // its statement, so the text is on disk when the scripts are read.
        const std::filesystem::path folder = std::filesystem::path(engine.dataFolder().c_str()) / "Shaders";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / file) << text;
    }

    // Textures load as empty resources, so the loader never looks for files.
    void start(TestSystem extra = TestSystem::None)
    {
        ASSERT_TRUE(engine.start(TestSystem::Resources | TestSystem::Log | extra));
        shaders.start();
        gResourceSystem->registerFileProcessor(
            "rtx", [](const String&, unsigned char*, int, int) -> Resource* { return new TextResource(); }, nullptr,
            MemoryGraphics, false);
    }

    // loadShader merely fills the handle; getResource then sees to it that the shader is built.
    // The caller owns the handle and has to keep it as long as it uses the returned pointer,
    // because the handle holds the reference. The result is null if the resource is no Shader.
    Shader* request(const String& name, ResourceHandle& handle, int usage)
    {
        gShaderManager->loadShader(name, handle, usage);
        return dynamic_cast<Shader*>(gResourceSystem->getResource(handle));
    }

    // The placeholder lets a failed comparison print something readable instead of asking for the
    // name of an empty handle.
    static String nameOf(const ResourceHandle& handle)
    {
        return handle.isEmpty() ? String("(none)") : gResourceSystem->getResourceName(handle);
    }

    // The manager is declared first and so destroyed last, the same order that stop() keeps.
    ShaderManagerScope shaders;
    TestEngine engine;
};

// ---- Implicit shaders ----

struct ImplicitCase {
    const char* name;
    int usage;
    const char* texture;
    ColorGen colorGen;
    AlphaGen alphaGen;
    // One value for both directions; the test compares it with clampU and clampV.
    int clamp;
    bool blend;
    bool cull;
    bool depthTest;
    bool depthWrite;
    SortType sort;
    // In the table 0 goes with vertex colours, 1 with colours generated by code, and 2 with
    // identity and sphere colours.
    int colorMode;
};

TEST_F(ShaderResourceTest, ANameWithoutADefinitionIsShapedByItsUsage)
{
    start();
    // The digit in a texture name is the value of the usage itself, so the rows also pin those
    // values, from 0 for Default to 8 for InterfaceUncompressed. That last usage is the one whose
    // texture keeps the tga extension.
    const ImplicitCase cases[] = {
        {"Default", Default, "Textures/Icon0.rtx", ColorGen::Identity, AlphaGen::Identity, ShaderGL::Clamp, false,
         true, true, true, SortType::Opaque, 2},
        {"LitSurface", LitSurface, "Textures/Icon1.rtx", ColorGen::Vertex, AlphaGen::Identity, ShaderGL::Repeat,
         false, false, true, true, SortType::Opaque, 0},
        {"SphereLit", int(TextureUsage::SphereLit), "Textures/Icon3.rtx", ColorGen::Sphere, AlphaGen::Identity,
         ShaderGL::Repeat, false, true, true, true, SortType::Opaque, 2},
        {"AdditiveEffect", int(TextureUsage::AdditiveEffect), "Textures/Icon4.rtx", ColorGen::CodeGenerated,
         AlphaGen::CodeGenerated, ShaderGL::Clamp, true, false, true, false, SortType::Additive, 1},
        {"TransparentEffect", int(TextureUsage::TransparentEffect), "Textures/Icon5.rtx", ColorGen::CodeGenerated,
         AlphaGen::CodeGenerated, ShaderGL::Clamp, true, false, true, false, SortType::Transparent, 1},
        {"Interface", int(TextureUsage::Interface), "Textures/Icon6.rtx", ColorGen::CodeGenerated,
         AlphaGen::CodeGenerated, ShaderGL::ClampToEdge, true, false, false, false, SortType::Transparent, 1},
        {"InterfaceTiled", int(TextureUsage::InterfaceTiled), "Textures/Icon7.rtx", ColorGen::CodeGenerated,
         AlphaGen::CodeGenerated, ShaderGL::Repeat, true, false, false, false, SortType::Transparent, 1},
        {"InterfaceUncompressed", int(TextureUsage::InterfaceUncompressed), "Textures/Icon8.tga",
         ColorGen::CodeGenerated, AlphaGen::CodeGenerated, ShaderGL::ClampToEdge, true, false, false, false,
         SortType::Transparent, 1},
    };
    for (const ImplicitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceHandle handle;
        // A name of its own for each usage is needed, because a name asked for again would return
        // the shader built with the earlier usage. The png extension must vanish: the resource is
        // stored as sdr and its texture asked for as rtx or tga.
        const String name = formatString("Textures/Icon%d.png", c.usage);
        Shader* shader = request(name, handle, c.usage);
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(nameOf(handle), formatString("Textures/Icon%d.sdr", c.usage));
        ASSERT_EQ(shader->stages.size(), 1u);
        const ShaderStage& stage = *shader->stages[0];
        EXPECT_EQ(nameOf(stage.texture), c.texture);
        EXPECT_EQ(stage.colorGen, c.colorGen);
        EXPECT_EQ(stage.alphaGen, c.alphaGen);
        EXPECT_EQ(stage.clampU, c.clamp);
        EXPECT_EQ(stage.clampV, c.clamp);
        EXPECT_EQ(stage.blendEnabled, c.blend);
        // AdditiveEffect blends as well but is left out of this check of the factors. The others
        // mix by source alpha: with alpha 0.25 the result is a quarter of the source and three
        // quarters of what was there.
        if (c.blend && c.usage != int(TextureUsage::AdditiveEffect)) {
            EXPECT_EQ(stage.srcBlend, ShaderGL::SrcAlpha);
            EXPECT_EQ(stage.destBlend, ShaderGL::OneMinusSrcAlpha);
        }
        EXPECT_EQ(stage.colorMode, c.colorMode);
        EXPECT_EQ(shader->cullEnabled, c.cull);
        EXPECT_EQ(shader->depthTest, c.depthTest);
        EXPECT_EQ(shader->depthWrite, c.depthWrite);
        EXPECT_EQ(shader->sort, c.sort);
        // An implicit shader's group is its name without an extension, whereas a script shader's
        // group, checked further down, ends in ".sdr".
        EXPECT_EQ(shader->blendGroup, formatString("Textures/Icon%d", c.usage));
        EXPECT_EQ(shader->blendGroupKey, blendGroupKeyOf(shader->blendGroup));
        // Sub type 0 is an ordinary shader; composites report 1.
        EXPECT_EQ(shader->getSubType(), 0);
    }
}

TEST_F(ShaderResourceTest, OneNameAskedWithTwoUsagesIsOneShaderBuiltWithTheFirst)
{
    start();
    ResourceHandle first, second;
    gShaderManager->loadShader("Textures/Panel", first, int(TextureUsage::Interface));
    // The extension is no part of the identity, so both names lead to one slot, and its two
    // handles make the reference count 2. Built for LitSurface the shader would be Opaque with
    // Vertex colours, so the two values below show that the first usage won.
    Shader* shader = request("Textures/Panel.tga", second, LitSurface);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(gResourceSystem->getReferenceCount(first.getIndex()), 2);
    EXPECT_EQ(shader->sort, SortType::Transparent);
    EXPECT_EQ(shader->stages[0]->colorGen, ColorGen::CodeGenerated);
}

TEST_F(ShaderResourceTest, AnEmptyNameEmptiesTheHandle)
{
    start();
    ResourceHandle handle;
    request("Plain", handle, Default);
    // The slot number is noted while the handle still knows it. Afterwards the handle is empty,
    // and the count of 0 shows that the reference was given back and not just forgotten.
    const int slot = handle.getIndex();
    gShaderManager->loadShader("", handle, Default);
    EXPECT_TRUE(handle.isEmpty());
    EXPECT_EQ(gResourceSystem->getReferenceCount(slot), 0);
}

TEST_F(ShaderResourceTest, NormalsAreNeededByScriptOrBySphereLightingWhenItIsPerVertex)
{
    writeScript("normals.sdr", "Bent { deformVerts Offset 2\n{ texture Textures/bent } }\n");
    start();
    ResourceHandle sphere, bent, plain;
    Shader* round = request("Textures/ball", sphere, int(TextureUsage::SphereLit));
    Shader* deformed = request("Bent", bent, Default);
    Shader* flat = request("Plain", plain, Default);
    ASSERT_TRUE(round && deformed && flat);
    // The shaders are already built when the variable changes, so needsNormals() has to read it at
    // the time of the call. The sphere-lit shader follows the setting, the deformed one needs
    // normals either way, and the plain one in neither case.
    for (const char* better : {"0", "1"}) {
        SCOPED_TRACE(better);
        gUserVarSystem->setVar("r_betterLighting", better);
        EXPECT_EQ(round->needsNormals(), std::string(better) == "1");
        EXPECT_TRUE(deformed->needsNormals());
        EXPECT_FALSE(flat->needsNormals());
    }
}

// ---- Script shaders ----

TEST_F(ShaderResourceTest, ScriptStagesLoadTheirTexturesUnderTheGraphicsExtension)
{
    struct Case {
        const char* name;
        bool entryPoint;
        const char* compressed;
        const char* texture;
    };
    // The compressed form takes two things together, a graphics system with the upload entry point
    // and the variable set to 1. The first and last rows each take one of them away.
    const Case cases[] = {
        {"no graphics: raw", false, "1", "Textures/plain.rtx"},
        {"compressed upload: compressed", true, "1", "Textures/plain.ctx"},
        {"compressed textures off: raw", true, "0", "Textures/plain.rtx"},
    };
    // Every round starts and stops the whole engine, so no shader or graphics system is carried
    // over. The script is not written again, so the rounds rely on the data folder outliving
    // stop().
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (c.entryPoint) {
            setGraphicsSystem(new NullGraphicsSystem);
            // Only the presence of the entry point matters, so the function does nothing. It must
            // be set before the request, which is when the texture's extension is chosen.
            gGraphicsSystem->glCompressedTexImage2D = [](unsigned, int, unsigned, int, int, int, int, const void*) {};
        }
        gUserVarSystem->setVar("compressedTextures", c.compressed);
        ResourceHandle handle;
        // Requested for the interface; script textures still take usage Default.
        Shader* shader = request("Plain", handle, int(TextureUsage::InterfaceUncompressed));
        ASSERT_NE(shader, nullptr);
        ASSERT_EQ(shader->stages.size(), 1u);
        EXPECT_EQ(nameOf(shader->stages[0]->texture), c.texture);
        // This usage answers tga in all three rounds, also where compression is on. That the
        // stage's texture is rtx or ctx shows that the usage of the request did not reach it.
        EXPECT_EQ(gShaderManager->getTextureExtension(int(TextureUsage::InterfaceUncompressed)), "tga");
        stop();
    }
}

TEST_F(ShaderResourceTest, AScriptShaderCopiesItsDefinition)
{
    start();
    ResourceHandle handle;
    // Asked for in lower case and with an extension, and still found as "Lit". The blend group
    // below takes the spelling of the script, not that of the request.
    Shader* lit = request("lit.tga", handle, int(TextureUsage::SphereLit));
    ASSERT_NE(lit, nullptr);
    EXPECT_EQ(lit->sort, SortType::Additive);
    EXPECT_EQ(lit->id, gShaderManager->findDefinition("Lit")->id);
    EXPECT_EQ(lit->blendGroup, "Lit.sdr");
    EXPECT_FALSE(lit->sphereLit) << "the usage shapes only implicit shaders";
    const ShaderStage& stage = *lit->stages[0];
    EXPECT_EQ(nameOf(stage.texture), "Textures/lit.rtx");
    EXPECT_EQ(stage.colorGen, ColorGen::Vertex);
    EXPECT_EQ(stage.clampU, ShaderGL::ClampToEdge);
    EXPECT_EQ(stage.colorMode, 0);
    EXPECT_FALSE(stage.saveColors);

    // A stage without a texture asks for none.
    ResourceHandle empty;
    // The definition has one stage with just a blend function. The stage has to survive with an
    // empty handle, and the log must not report a missing file for it.
    Shader* bare = request("Empty", empty, Default);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->stages[0]->texture.isEmpty());
    EXPECT_EQ(engine.log().countContaining("Couldn't find"), 0);
}

// A clock that moves only when told.
class StepTimer : public TimerSystem {
  public:
    uint32_t now() override { return milliseconds; }
    // Setting the number is not enough: update() makes the timer system take over the new value of
    // now().
    void moveTo(uint32_t ms)
    {
        milliseconds = ms;
        update();
    }
    uint32_t milliseconds = 0;
};

TEST_F(ShaderResourceTest, AnimationFramesFollowTheClockOrTheShaderTime)
{
    start();
    auto* timer = new StepTimer;
    // The new timer serves as the global clock until destroyTimerSystem() at the end of the test.
    // The first update fixes its start at 0 ms, so the times in the table count from there.
    setTimerSystem(timer);
    timer->update();
    ResourceHandle handle, timedHandle;
    Shader* anim = request("Anim", handle, Default);
    Shader* timed = request("Timed", timedHandle, Default);
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(timed, nullptr);
    const ShaderStage& stage = *anim->stages[0];
    ASSERT_EQ(stage.animFrames.size(), 4u);
    EXPECT_TRUE(stage.texture.isEmpty()) << "an animated stage asks for no single texture";
    EXPECT_EQ(nameOf(stage.animFrames[3]), "Textures/f3.rtx");
    EXPECT_EQ(nameOf(timed->stages[0]->animFrames[0]), "Textures/f0.rtx");
    // The two definitions differ in useShaderTime, and that is what rules out merging surfaces.
    EXPECT_FALSE(timed->canMergeSurfaces());
    EXPECT_TRUE(anim->canMergeSurfaces());

    const struct {
        uint32_t ms;
        int frame;
    } cases[] = {{0, 0}, {499, 0}, {500, 1}, {1000, 2}, {1499, 2}, {1500, 3}, {1999, 3}, {2000, 0}, {2600, 1}};
    // At 2 frames a second the frame is the whole part of ms * 2 / 1000, wrapped at 4. So 1499 ms
    // gives 2.998 and frame 2, 2000 ms gives 4 and frame 0 again, and 2600 ms gives 5.2, thus 5,
    // and frame 1.
    for (const auto& c : cases) {
        timer->moveTo(c.ms);
        EXPECT_EQ(anim->getStageTexture(0), stage.animFrames[c.frame]) << c.ms << " ms";
        // With its own time the clock plays no part.
        EXPECT_EQ(timed->stages[0]->getCurrentTexture(true, 1.6f), timed->stages[0]->animFrames[3]) << c.ms;
        // A time of 1.6 gives 3.2 and frame 3. A time of -0.2 gives -0.4, which has to be rounded
        // down to -1 and wrapped to frame 3; cutting off the fraction would give frame 0, and
        // wrapping without care a negative index.
        EXPECT_EQ(timed->stages[0]->getCurrentTexture(true, -0.2f), timed->stages[0]->animFrames[3]) << c.ms;
    }
    // The shader has one stage, so index 1 is past the end and is answered with an empty handle.
    EXPECT_TRUE(anim->getStageTexture(1).isEmpty());
    destroyTimerSystem();
}

// ---- Ids ----

TEST_F(ShaderResourceTest, ScriptShadersKeepTheirIdsAndOthersTakeTheNext)
{
    start();
    // The six definitions of the basic script hold ids 0 to 5. The first implicit shader then gets
    // 6, the next 7 and the composite 8. Requesting Tinted in between uses up no number, because
    // it keeps its 1.
    const int definitions = gShaderManager->getDefinitionCount();
    ResourceHandle a, b, c, d, composite;
    EXPECT_EQ(request("Textures/loose", a, LitSurface)->id, definitions);
    EXPECT_EQ(request("Tinted", b, LitSurface)->id, 1);
    EXPECT_EQ(request("Textures/other", c, Default)->id, definitions + 1);
    gShaderManager->requestBlendedShader({a.getIndex(), b.getIndex()}, composite);
    auto* blended = dynamic_cast<Shader*>(gResourceSystem->getResource(composite));
    ASSERT_NE(blended, nullptr);
    EXPECT_EQ(blended->id, definitions + 2);
    EXPECT_EQ(request("Plain", d, Default)->id, 0);
}

// ---- Composites ----

TEST_F(ShaderResourceTest, ACompositeLayersTheFirstTexturesOfItsShaders)
{
    start();
    ResourceHandle plain, tinted, lit, composite;
    request("Plain", plain, LitSurface);
    request("Tinted", tinted, LitSurface);
    request("Lit", lit, LitSurface);
    // The layers are given as slot numbers, in drawing order. The handles above must stay alive,
    // since the composite's name is made of nothing but these numbers.
    gShaderManager->requestBlendedShader({plain.getIndex(), tinted.getIndex(), lit.getIndex()}, composite);
    EXPECT_EQ(nameOf(composite), formatString("BT %d %d %d.sdr", plain.getIndex(), tinted.getIndex(), lit.getIndex()));
    auto* shader = dynamic_cast<Shader*>(gResourceSystem->getResource(composite));
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->composite);
    EXPECT_EQ(shader->getSubType(), 1);
    EXPECT_FALSE(shader->cullEnabled);
    EXPECT_EQ(shader->sort, SortType::Opaque);
    ASSERT_EQ(shader->stages.size(), 3u);

    struct Layer {
        ColorGen colorGen;
        AlphaGen alphaGen;
        int colorMode;
        bool saveColors;
        bool blend;
        const char* texture;
    };
    // A later layer with a constant colour forces the first to save its vertex colours. Tinted
    // combines the saved colours with its constant, and Lit goes back to the saved ones, because
    // those of the stage just before it already carry the tint. From the second layer on, each is
    // blended over what lies below by its own stage alpha.
    const Layer layers[] = {
        {ColorGen::Vertex, AlphaGen::Identity, 0, true, false, "Textures/plain.rtx"},
        {ColorGen::SavedAndConstant, AlphaGen::StageGenerated, 1, false, true, "Textures/tinted.rtx"},
        {ColorGen::Saved, AlphaGen::StageGenerated, 1, false, true, "Textures/lit.rtx"},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ShaderStage& stage = *shader->stages[i];
        EXPECT_EQ(stage.colorGen, layers[i].colorGen);
        EXPECT_EQ(stage.alphaGen, layers[i].alphaGen);
        EXPECT_EQ(stage.colorMode, layers[i].colorMode);
        EXPECT_EQ(stage.saveColors, layers[i].saveColors);
        EXPECT_EQ(stage.blendEnabled, layers[i].blend);
        // Layers repeat whatever their scripts say: Lit itself asks for ClampToEdge.
        EXPECT_EQ(stage.clampU, ShaderGL::Repeat);
        EXPECT_EQ(nameOf(stage.texture), layers[i].texture);
    }
    EXPECT_EQ(shader->stages[1]->colorGenData.color, Color(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(shader->stages[1]->srcBlend, ShaderGL::SrcAlpha);
    EXPECT_EQ(shader->stages[1]->destBlend, ShaderGL::OneMinusSrcAlpha);
}

TEST_F(ShaderResourceTest, ACompositeWithoutConstantsDrawsLaterLayersAsTheFirst)
{
    start();
    ResourceHandle plain, lit, composite;
    request("Plain", plain, LitSurface);
    request("Lit", lit, LitSurface);
    // Neither layer has a constant colour, so nothing needs saving, and the second stage can
    // simply go on with the colours of the first. Lit is additive by its script and yet, as the
    // bottom layer, brings in just its texture and colour source.
    gShaderManager->requestBlendedShader({lit.getIndex(), plain.getIndex()}, composite);
    auto* shader = dynamic_cast<Shader*>(gResourceSystem->getResource(composite));
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->stages.size(), 2u);
    EXPECT_EQ(shader->stages[0]->colorGen, ColorGen::Vertex);
    EXPECT_FALSE(shader->stages[0]->saveColors);
    EXPECT_EQ(shader->stages[0]->colorMode, 0);
    EXPECT_EQ(shader->stages[1]->colorGen, ColorGen::SameAsPreviousStage);
    EXPECT_EQ(shader->stages[1]->colorMode, 1);
}

TEST_F(ShaderResourceTest, TheLayersOfACompositeLoadBeforeIt)
{
    start();
    ResourceHandle plain, lit, composite;
    // Without the loader thread these calls only queue the shaders, so none of the three is built
    // yet.
    gShaderManager->loadShader("Plain", plain, LitSurface);
    gShaderManager->loadShader("Lit", lit, LitSurface);
    gShaderManager->requestBlendedShader({plain.getIndex(), lit.getIndex()}, composite);
    const String name = gResourceSystem->getResourceName(composite);
    // The answer is the slot of the first layer, in the order of the name, that is not loaded yet,
    // and -1 once nothing is left to wait for. The same name asked with LitSurface gives -1 at
    // once, since layers are read from it for BlendedTile alone.
    EXPECT_EQ(gShaderManager->getDependency(name, BlendedTile), plain.getIndex());
    EXPECT_EQ(gShaderManager->getDependency(name, LitSurface), -1);
    // Loading Plain moves the dependency on to the next layer, Lit.
    gResourceSystem->getResource(plain);
    EXPECT_EQ(gShaderManager->getDependency(name, BlendedTile), lit.getIndex());
    // Waiting for the composite loads what it still needs first.
    auto* shader = dynamic_cast<Shader*>(gResourceSystem->getResource(composite));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->stages.size(), 2u);
    EXPECT_TRUE(gResourceSystem->isLoaded(lit));
    EXPECT_EQ(gShaderManager->getDependency(name, BlendedTile), -1);
}

TEST_F(ShaderResourceTest, ACompositeLeavesOutLayersThatAreNoLoadableShader)
{
    start();
    ResourceHandle plain, lit, texture, gone, composite;
    request("Plain", plain, LitSurface);
    request("Lit", lit, LitSurface);
    gResourceSystem->requestResource("Textures/plain.rtx", texture);
    // Requested and then let go, which leaves a slot number that existed but no longer holds a
    // shader.
    gShaderManager->loadShader("Gone", gone, LitSurface);
    const int released = gone.getIndex();
    gone.clear();
    // The composite takes the next new slot: naming it would have it wait for itself.
    const int own = gResourceSystem->getSlotCount();
    const String name =
        formatString("BT %d 9999 %d -3 %d %d %d", plain.getIndex(), texture.getIndex(), released, own, lit.getIndex());
    // Seven layers, two of them usable: the others are a number past the end, a texture, a
    // negative number, a released slot and the composite's own slot.
    gShaderManager->loadShader(name, composite, BlendedTile);
    // The number was worked out before the request, so this makes sure that it really became the
    // composite's slot. Otherwise the self-reference would not be tested.
    ASSERT_EQ(composite.getIndex(), own);
    // None of the bad layers may be reported as something to wait for, or the composite would wait
    // for a load that cannot come. Here the stored name with its extension is needed, while
    // loadShader took it without.
    EXPECT_EQ(gShaderManager->getDependency(name + ".sdr", BlendedTile), -1);
    auto* shader = dynamic_cast<Shader*>(gResourceSystem->getResource(composite));
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->stages.size(), 2u);
    EXPECT_EQ(nameOf(shader->stages[0]->texture), "Textures/plain.rtx");
    EXPECT_EQ(nameOf(shader->stages[1]->texture), "Textures/lit.rtx");
    // Lit was the last of seven but is now the second stage, so it is set up as a layer blended
    // over the first.
    EXPECT_EQ(shader->stages[1]->alphaGen, AlphaGen::StageGenerated);
    const std::vector<String> errors = engine.log().texts(LogErrorLevel);
    // Exactly one message for each bad layer, in the order of the name. Asking for the dependency
    // beforehand must not add messages of its own.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[0].find("9999: no such slot"), String::npos) << errors[0];
    EXPECT_NE(errors[1].find(formatString("%d: not a shader", texture.getIndex())), String::npos) << errors[1];
    EXPECT_NE(errors[2].find("-3: no such slot"), String::npos) << errors[2];
    EXPECT_NE(errors[3].find(formatString("%d: a released slot", released)), String::npos) << errors[3];
    EXPECT_NE(errors[4].find(formatString("%d: its own slot", own)), String::npos) << errors[4];
}

// ---- Reloading ----

TEST_F(ShaderResourceTest, ReloadingRereadsTheScriptsAndRebuildsCompositesFromTheNewShaders)
{
    start();
    ResourceHandle plain, lit, composite;
    request("Plain", plain, LitSurface);
    request("Lit", lit, LitSurface);
    gShaderManager->requestBlendedShader({plain.getIndex(), lit.getIndex()}, composite);
    ASSERT_NE(gResourceSystem->getResource(composite), nullptr);

    // The file is replaced as a whole. Added now comes first and pushes Plain from id 0 to 1, and
    // the definitions left out, such as Anim, have to disappear.
    writeScript("base.sdr", "Added { }\nPlain { sort Shadow { texture Textures/rusty.tga colorGen Constant Red } }\n"
                            "Lit { { texture Textures/lit } }\n");
    ASSERT_TRUE(gCommandSystem->execute("reloadShaders", true));

    // The handles stay valid through a reload and their slots keep their numbers, so the
    // composite's name still fits. The shaders behind them are new, so pointers have to be fetched
    // again.
    auto* reloaded = dynamic_cast<Shader*>(gResourceSystem->getResource(plain));
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->sort, SortType::Shadow);
    EXPECT_EQ(reloaded->id, 1) << "ids start again from 0";
    EXPECT_EQ(nameOf(reloaded->stages[0]->texture), "Textures/rusty.rtx");
    auto* blended = dynamic_cast<Shader*>(gResourceSystem->getResource(composite));
    ASSERT_NE(blended, nullptr);
    ASSERT_EQ(blended->stages.size(), 2u);
    EXPECT_EQ(nameOf(blended->stages[0]->texture), "Textures/rusty.rtx");
    // Plain now has a constant colour, so as first layer it multiplies the vertex colours by it.
    // It also saves them, because Lit above it must not inherit the red. Both values show that the
    // composite was built from the new definition.
    EXPECT_EQ(blended->stages[0]->colorGen, ColorGen::VertexAndConstant);
    EXPECT_TRUE(blended->stages[0]->saveColors);
    EXPECT_EQ(gShaderManager->findDefinition("Anim"), nullptr);
}

// Shaders and composites are asked for while reloadShaders runs again and
// again on this thread and the loader builds on its own: every request ends
// with a whole shader, and nothing waits for ever.
TEST_F(ShaderResourceTest, ReloadingWhileTheLoaderBuildsShaders)
{
    std::string many;
    // Every third ground, 0, 3, 6 and 9, has a constant colour, so the composites vary in whether
    // colours have to be saved.
    for (int i = 0; i < 12; ++i)
        many += formatString("Ground%d { { texture Textures/g%d colorGen %s } }\n", i, i,
                             i % 3 == 0 ? "Constant Red" : "Vertex");
    writeScript("many.sdr", many);
    start(TestSystem::LoaderThread);
    ASSERT_TRUE(gResourceSystem->isRunning());

    Array<ResourceHandle> grounds(12);
    for (int i = 0; i < 12; ++i)
        gShaderManager->loadShader(formatString("Ground%d", i), grounds[i], LitSurface);
    Array<ResourceHandle> composites(40);
    for (int round = 0; round < 40; ++round) {
        // The offsets 0, 5 and 7 modulo 12 always give three different grounds; round 10 takes 10,
        // 3 and 5. The first one settles the other two, so the 40 rounds ask for 12 different
        // composites, and from round 12 on a request meets one that already exists.
        const Array<int> layers = {grounds[round % 12].getIndex(), grounds[(round + 5) % 12].getIndex(),
                                   grounds[(round + 7) % 12].getIndex()};
        gShaderManager->requestBlendedShader(layers, composites[round]);
        // Reloads in rounds 3, 11, 19, 27 and 35, so requests come both before and after each of
        // them.
        if (round % 8 == 3)
            gShaderManager->reloadShaders();
    }
    for (int round = 0; round < 40; ++round) {
        // getResource waits here for what the loader has not finished, so a deadlock between the
        // loader and the reloads would show as a test that hangs.
        auto* shader = dynamic_cast<Shader*>(gResourceSystem->getResource(composites[round]));
        ASSERT_NE(shader, nullptr) << round;
        // A layer that cannot be used is left out of a composite, so fewer than three stages would
        // mean that it was built while one of its grounds was not available.
        EXPECT_EQ(shader->stages.size(), 3u) << round;
        EXPECT_EQ(nameOf(shader->stages[0]->texture), formatString("Textures/g%d.rtx", round % 12)) << round;
    }
    for (int i = 0; i < 12; ++i) {
        auto* shader = dynamic_cast<Shader*>(gResourceSystem->getResource(grounds[i]));
        ASSERT_NE(shader, nullptr);
        // An implicit shader would have an id beyond the definitions. Equality shows that the
        // ground was built from its script and matches the numbering after the last reload.
        EXPECT_EQ(shader->id, gShaderManager->findDefinition(formatString("Ground%d", i))->id);
    }
    // Bad layers are logged as errors, so this also covers composites that were built wrongly for
    // a while and then rebuilt.
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

} // namespace shaderresourcetest
