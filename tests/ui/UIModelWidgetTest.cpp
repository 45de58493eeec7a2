// The model preview widget on the shipped ship: its keywords, its entities
// apart from every world, the per-frame steps that follow the variables,
// and its drawing with its own lights, through a window-less renderer whose
// entity drawing is recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "client/entities/EntityClient.h"
#include "core/Color.h"
#include "core/CommandSystem.h"
#include "core/Systems.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/LightingSystem.h"
#include "render/RenderSettings.h"
#include "support/AssetTestSystems.h"
#include "support/RecordingRenderHooks.h"
#include "support/TestEngine.h"
#include "ui/Systems.h"
#include "ui/UIHooks.h"
#include "ui/UISystem.h"
#include "ui/WidgetKinds.h"
#include "ui/widgets/UIModelWidget.h"

namespace modelwidgettest {

// Conditions answer as the test sets them.
class ConditionHooks : public UIHooks {
  public:
    ConditionHooks() { setUIHooks(this); }
    ~ConditionHooks() override { setUIHooks(nullptr); }
    bool evaluateCondition(UIWidget&, UICondition) override { return conditionsTrue; }
    bool conditionsTrue = true;
};

// The renderer's answer to "is the game paused".
class PauseHooks : public RenderHooks {
  public:
    bool isGamePaused() override { return paused; }
    bool paused = false;
};

// Each model queued, with the light list as it stood at that moment.
class LightNotingHooks : public RecordingRenderHooks {
  public:
    int addModelRenderSurfaces(const ModelDraw& draw) override
    {
        lightCounts.push_back(gLightingSystem ? gLightingSystem->getLightCount() : -1);
        if (gLightingSystem && gLightingSystem->getLightCount() > 0)
            firstLights.push_back(gLightingSystem->getLight(0));
        return RecordingRenderHooks::addModelRenderSurfaces(draw);
    }
    std::vector<int> lightCounts;
    std::vector<::Light> firstLights;
};

class ModelWidgetTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Commands | TestSystem::UserVars | TestSystem::Log |
                                     TestSystem::FileSystem | TestSystem::Resources | TestSystem::Models |
                                     TestSystem::Random,
                                 shippedPack()));
        createPalette();
        setGraphicsSystem(new NullGraphicsSystem);
        auto* renderer = new GraphicsRenderer(*gGraphicsSystem);
        gGraphicsSystem->setRenderer(renderer);
        renderer->renderSettings().registerUserVars();
        gGraphicsSystem->width = 640;
        gGraphicsSystem->height = 480;
        LightingSystem::create();
        gLightingSystem->setMaxLights(8);
        gLightingSystem->setHooks(&pause);
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
    }

    void TearDown() override
    {
        widget.reset();
        gUISystem = nullptr;
        ui.reset();
        gLightingSystem->setHooks(nullptr);
        LightingSystem::destroy();
        setGraphicsSystem(nullptr);
    }

    // A widget read from its keyword block, then set up as a menu would.
    UIModelWidget& make(const std::string& block)
    {
        widget = std::make_unique<UIModelWidget>();
        text = "{\n" + block + "\n}\n";
        Tokenizer tokens;
        tokens.setBuffer(text.data(), static_cast<int>(text.size()), false);
        widget->parseBlock(tokens);
        widget->addedToMenu();
        return *widget;
    }

    void setVar(const String& name, const String& value) { gUserVarSystem->setVar(name, value); }

    TestEngine engine;
    std::unique_ptr<UISystem> ui;
    std::unique_ptr<UIModelWidget> widget;
    std::string text;
    ConditionHooks conditions;
    PauseHooks pause;
};

TEST_F(ModelWidgetTest, TheTypeNameMakesAModelWidgetWhoseEntitiesStandApartFromEveryWorld)
{
    const WidgetKind* kind = findWidgetKind("ModelWidget");
    ASSERT_NE(kind, nullptr);
    std::unique_ptr<UIWidget> made(kind->create());
    EXPECT_NE(dynamic_cast<UIModelWidget*>(made.get()), nullptr);

    // Without entnum no live entity shares its index; with it, the given one.
    UIModelWidget& plain = make("");
    ASSERT_NE(plain.getEntity(), nullptr);
    EXPECT_EQ(plain.getEntity()->getEntityNumber(), -1);
    for (int slot = 0; slot < UIModelWidget::attachmentCount; ++slot)
        ASSERT_NE(plain.getAttachment(slot), nullptr);
    const Position at = plain.getEntity()->getPosition();
    EXPECT_EQ(at.level, -1);
    EXPECT_FLOAT_EQ(at.x, 1000.0f);
    EXPECT_FLOAT_EQ(at.y, 1000.0f);
    EXPECT_EQ(make("entnum 4050").getEntity()->getEntityNumber(), 4050);
}

TEST_F(ModelWidgetTest, KeywordsAreItsOwnAndIndexesOutsideTheSlotsAreIgnored)
{
    // A light placed before the offset stays where the model stood; one
    // after it moves with the model.
    UIModelWidget& lit = make("addLight 10 20 White 30\noffset 5 -5\naddLight 1 2 \"0 0.5 1\" 8\n"
                              "zoom 0.5\nattachmentTag -1 ignored\nattachmentTag 12 ignored\n"
                              "attachmentScale 10 3\nattachmentUserVar 10 TooFar \"x\"\nsize 40 40");
    ASSERT_EQ(lit.getLights().size(), 2u);
    EXPECT_TRUE(lit.hasOwnLights());
    EXPECT_FLOAT_EQ(lit.getLights()[0].lightPosition.x, 1010.0f);
    EXPECT_FLOAT_EQ(lit.getLights()[0].lightPosition.y, 1020.0f);
    EXPECT_FLOAT_EQ(lit.getLights()[0].lightRadius, 30.0f);
    EXPECT_FLOAT_EQ(lit.getLights()[1].lightPosition.x, 1006.0f);
    EXPECT_FLOAT_EQ(lit.getLights()[1].lightPosition.y, 997.0f);
    EXPECT_FLOAT_EQ(lit.getLights()[1].lightColor.g, 0.5f);
    EXPECT_FLOAT_EQ(lit.getModelPosition().x, 1005.0f);
    EXPECT_FLOAT_EQ(lit.getZoom(), 0.5f);
    // The base keywords still reach the widget. A slot keyword with a bad
    // index leaves its text or number unread, to be read as the next
    // keyword ("ignored" twice, "3"); the variable keyword reads all three.
    EXPECT_FLOAT_EQ(lit.getSize().x, 40.0f);
    EXPECT_EQ(gUserVarSystem->findOrCreate("TooFar", "", false), nullptr);
    EXPECT_EQ(engine.log().countContaining("Unknown widget parm"), 3);
    // Lit models use the lights; a widget without lights draws full bright.
    EXPECT_FALSE(lit.getEntity()->drawFlag);
    EXPECT_TRUE(make("").getEntity()->drawFlag);
}

TEST_F(ModelWidgetTest, AModelChangeResolvesAttachmentPointsAndDropsThoseTheNewModelLacks)
{
    UIModelWidget& preview = make("modelUserVar PreviewModel \"\"\n"
                                  "attachmentUserVar 0 PreviewGun \"Models/Ship/ship.mdl\"\n"
                                  "attachmentTag 0 muzzle\nattachmentUserVar 1 PreviewPod \"\"\n"
                                  "attachmentTag 1 hull");
    setVar("PreviewModel", "Models/Ship/ship.mdl");
    preview.update(0.1f);
    EXPECT_EQ(preview.getAttachmentTagIndex(0), preview.getEntity()->getTagIndex("muzzle"));
    EXPECT_GE(preview.getAttachmentTagIndex(0), 5); // after the ship's five bones
    EXPECT_EQ(preview.getAttachmentTagIndex(1), 1);  // a bone counts as a point too
    EXPECT_EQ(preview.getAttachmentTagIndex(2), -1);
    EXPECT_FALSE(preview.getAttachment(0)->getModelHandle().isEmpty());

    // The crate has no muzzle: that slot is no longer drawn.
    setVar("PreviewModel", "Crate/crate.mdl");
    preview.update(0.1f);
    EXPECT_EQ(preview.getAttachmentTagIndex(0), -1);
    EXPECT_EQ(preview.getEntity()->getModelName(), "Models/Crate/crate.mdl");

    // An empty name clears the model and every point.
    setVar("PreviewModel", "");
    preview.update(0.1f);
    EXPECT_TRUE(preview.getEntity()->getModelHandle().isEmpty());
    EXPECT_EQ(preview.getAttachmentTagIndex(1), -1);
}

TEST_F(ModelWidgetTest, OnlyANewScaleRescalesTheModelAndEachAttachmentByItsOwnFactor)
{
    UIModelWidget& preview = make("scaleUserVar PreviewScale \"1\"\nattachmentScale 0 0.5\nattachmentScale 3 2");
    preview.update(0.0f);
    EXPECT_FLOAT_EQ(preview.getAttachment(0)->getScale(), 0.5f);
    // The same value again: the attachments keep what was set on them.
    preview.getAttachment(0)->setScale(7.0f);
    setVar("PreviewScale", "1");
    preview.update(0.0f);
    EXPECT_FLOAT_EQ(preview.getAttachment(0)->getScale(), 7.0f);

    setVar("PreviewScale", "3");
    preview.update(0.0f);
    EXPECT_FLOAT_EQ(preview.getScale(), 3.0f);
    EXPECT_FLOAT_EQ(preview.getEntity()->getScale(), 3.0f);
    EXPECT_FLOAT_EQ(preview.getAttachment(0)->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(preview.getAttachment(3)->getScale(), 6.0f);
    EXPECT_FLOAT_EQ(preview.getAttachment(1)->getScale(), 3.0f);
}

TEST_F(ModelWidgetTest, AnimationsAreChangedOnlyWithAChangeInterval)
{
    // changeAnim entries without a maximum interval are never used.
    UIModelWidget& still = make("modelUserVar StillModel \"Models/Ship/ship.mdl\"\n"
                                "changeAnim fly 1\nchangeAnim jump 0\nchangeAnimTime 0 0");
    for (int i = 0; i < 50; ++i) {
        still.update(0.5f);
        ASSERT_EQ(still.getEntity()->getCurrentAnimationName(), "idle") << "frame " << i;
    }

    UIModelWidget& lively = make("modelUserVar LivelyModel \"Models/Ship/ship.mdl\"\n"
                                 "changeAnim fly 1\nchangeAnimTime 1 2");
    bool changed = false;
    for (int i = 0; i < 20 && !changed; ++i) {
        lively.update(0.5f);
        changed = lively.getEntity()->getCurrentAnimationName() == "fly";
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(lively.getEntity()->getAnimationEndMode(), AnimationEndLoop);
}

TEST_F(ModelWidgetTest, HidingThenShowingPlaysTheIdleLoopAtFullAlphaWithoutAFade)
{
    UIModelWidget& preview = make("modelUserVar ShownModel \"Models/Ship/ship.mdl\"\n"
                                  "actionAnim 0.1 0.2 ShownAction \"jump\"");
    for (int i = 0; i < 10 && preview.getEntity()->getCurrentAnimationName() != "jump"; ++i)
        preview.update(0.1f);
    ASSERT_EQ(preview.getEntity()->getCurrentAnimationName(), "jump");

    preview.onHide();
    EXPECT_EQ(preview.getEntity()->getCurrentAnimationName(), "idle");
    EXPECT_EQ(preview.getEntity()->getAnimationEndMode(), AnimationEndLoop);
    EXPECT_FLOAT_EQ(preview.getEntity()->getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(preview.getAttachment(4)->getAlpha(), 0.0f);

    preview.onShow(false);
    EXPECT_FLOAT_EQ(preview.getEntity()->getAlpha(), 1.0f);
    preview.update(0.01f);
    EXPECT_FLOAT_EQ(preview.getEntity()->getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(preview.getAttachment(4)->getAlpha(), 1.0f);
}

TEST_F(ModelWidgetTest, UsesEffectsOnlyWhileItsOwnVisibilityHolds)
{
    EXPECT_FALSE(make("").usingEffects());
    UIModelWidget& effects = make("drawEffects 1\nshowCondition Hardcore");
    EXPECT_TRUE(effects.usingEffects());
    conditions.conditionsTrue = false;
    EXPECT_FALSE(effects.usingEffects());
}

TEST_F(ModelWidgetTest, OwnLightsReplaceTheListForItsDrawingOnlyAlsoWhilePaused)
{
    LightNotingHooks drawing;
    const Color world(0.2f, 0.3f, 0.4f);
    gLightingSystem->clearLights(true);
    gLightingSystem->addLight(Position(2, Vector2(5.0f, 6.0f)), world, 40.0f, 0, true);

    // Without addLight: full bright, and the world's list is what it sees.
    UIModelWidget& plain = make("modelUserVar PlainModel \"Models/Ship/ship.mdl\"");
    plain.update(0.1f);
    plain.draw();
    ASSERT_EQ(drawing.models.size(), 1u);
    EXPECT_TRUE(drawing.models[0].drawFlag);
    EXPECT_EQ(drawing.lightCounts[0], 1);
    EXPECT_EQ(drawing.firstLights[0].position.level, 2);

    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        pause.paused = paused;
        drawing.models.clear();
        drawing.lightCounts.clear();
        drawing.firstLights.clear();
        UIModelWidget& lit = make("modelUserVar LitModel \"Models/Ship/ship.mdl\"\n"
                                  "addLight -10 10 Gold 25\naddLight 10 10 White 5");
        lit.update(0.1f);
        lit.draw();
        ASSERT_EQ(drawing.models.size(), 1u);
        EXPECT_FALSE(drawing.models[0].drawFlag);
        EXPECT_EQ(drawing.lightCounts[0], 2);
        EXPECT_EQ(drawing.firstLights[0].position.level, -1);
        EXPECT_NEAR(drawing.firstLights[0].position.x, 990.0f, 1e-3f);
        // Afterwards the world's light is back, alone.
        ASSERT_EQ(gLightingSystem->getLightCount(), 1);
        EXPECT_EQ(gLightingSystem->getLight(0).position.level, 2);
        EXPECT_FLOAT_EQ(gLightingSystem->getLight(0).color.b, 0.4f);
    }
}

} // namespace modelwidgettest
