// The mirrors on screen through recording render hooks: which passes a
// mirror queues (model, shadow, outline, item glow), the marker above it,
// its floating texts (fade, stacking, switches, colours), its status bars,
// its name label, its radar colour and map visibility, the player's target
// mark and use hints, and the client's entity pass over the table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "../support/RecordingRenderHooks.h"
#include "../support/ScopedValue.h"
#include "assets/Database.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/Color.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "shared/covenants/CovenantBase.h"

namespace entity_draw_test {

namespace {

struct TestEntity : EntityClient {
    void setReplicatedAlpha(float value) { alpha = value; }
    void setLightType(LightType value) { lightType = value; }
};

// The client game as the client object and the mirrors reach it.
class DrawLink : public ClientGameLink, public EntityClientHost {
  public:
    // The table is made at full size and filled with null, so a test can put a mirror at a chosen
    // index without growing it. The object also registers itself as the mirrors' host; the fixture
    // hands it to the client separately.
    DrawLink() : table(EntityClient::tableSize, nullptr) { setEntityClientHost(this); }
    // The host is a global pointer and would otherwise go on pointing here after the object is
    // gone.
    ~DrawLink() override { setEntityClientHost(nullptr); }

    EntityClient* getEntity(int index) override
    {
        // An index outside the table and an empty place both answer null, so -1 for "no entity"
        // needs no special case.
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)]
                                                                    : nullptr;
    }
    int getPlayerEntityIndex() override { return playerIndex; }
    // The same point as home, where add() puts its mirrors, so by default they stand right at the
    // player.
    Position getPlayerPosition() override { return Position(0, Vector2(100.0f, 100.0f)); }
    int getPlayerCovenantIndex() override { return playerCovenant; }
    CovenantBase* getCovenant(int index) override
    {
        return index >= 0 && index < static_cast<int>(covenants.size())
                   ? covenants[static_cast<size_t>(index)].get()
                   : nullptr;
    }
    // One quest is enough for these tests. Index 0 matches the questIds and questIndex that
    // offerQuest() sets.
    QuestClient* getQuest(int index) override { return index == 0 ? quest : nullptr; }
    bool isGamePaused() override { return paused; }

    // Borrowed pointers. The mirrors made by add() belong to the fixture's owned list, so whoever
    // clears that list also has to empty the places here.
    Array<EntityClient*> table;
    std::vector<std::unique_ptr<CovenantBase>> covenants;
    // A value of -1 stands for no player entity, and likewise for no covenant below. The loops
    // over cases go back to it after each case.
    int playerIndex = -1;
    int playerCovenant = -1;
    QuestClient* quest = nullptr;
    bool paused = false;
};

// The interface's answers the overlays use.
class OverlayHooks : public ClientHooks {
  public:
    float getHealthBarWidth() override { return 20.0f; }
    float getHealthBarHeight() override { return 4.0f; }
    float getHealthBarSpacing() override { return 1.0f; }
    // The widget is tested for null and not looked into. That lets the hint test pass in a pointer
    // that is no real widget.
    const ResourceHandle* getWidgetShader(UIWidget* widget) override
    {
        return widget ? &widgetShader : nullptr;
    }
    // The size the target mark is expected to have in the decal check further down.
    float getSelectedTargetSize() override { return 3.0f; }
    bool isFullScreenMenuVisible() override { return fullScreenMenu; }

    ResourceHandle widgetShader;
    bool fullScreenMenu = false;
};

const Position home(0, Vector2(100.0f, 100.0f));

// Tests follow one path: add() puts a mirror into the table, a case changes the mirror or its
// surroundings, one draw call runs, and the recording hooks are then counted. The cases of a test
// share one fixture, so each loop ends by putting back what its cases may have changed. A new case
// that touches other state needs its own reset there, or the cases after it start from a changed
// world.
class EntityDrawTest : public ::testing::Test {
  public:
    void SetUp() override
    {
        // The shipped pack is loaded because the cases name real models, tags and database
        // entries, such as the ship model, DoorBasic and MonsterMothDrifter.
        ASSERT_TRUE(engine.start(
            TestSystem::Rules | TestSystem::Models | TestSystem::UserVars | TestSystem::Log, shippedPack()));
        client.setHooks(&hooks);
        client.setGameLink(&link);
        // Without this the entity pass draws no models, as the last test checks by switching it
        // off.
        client.gameStarted = true;
        ownClient.emplace(gClient, &client);
        // Position in the list and covenantIndex must agree, because the link looks a covenant up
        // by its position.
        for (int i = 0; i < 3; ++i) {
            link.covenants.push_back(std::make_unique<CovenantBase>());
            link.covenants.back()->covenantIndex = i;
        }
    }
    void TearDown() override
    {
        // The player goes before the mirrors, since it can still have one of them as its target.
        // Both go while the link, the hooks and the engine are in place.
        client.player.reset();
        owned.clear();
    }

    // A visible ship mirror at index, its idle animation running.
    TestEntity& add(int index, const char* entry = "", const char* model = "Ship/ship.mdl")
    {
        owned.push_back(std::make_unique<TestEntity>());
        TestEntity& entity = *owned.back();
        // An empty string means no entry, and further down no model. A mirror without a model is
        // enough for the tests of texts, bars and map colours.
        if (*entry) {
            DatabaseEntry* found = gDatabase->findEntry(entry);
            EXPECT_NE(found, nullptr) << entry;
            entity.setDatabaseEntry(found);
        }
        entity.setEntityNumber(index);
        entity.setPosition(home);
        // Ends the fade-in, so the first draw already shows the mirror at its own alpha and not at
        // the start of a fade.
        entity.stopFadeIn();
        entity.setMaxHealth(10);
        // Full health, so the mirror is neither damaged nor dead until a case says so; the bar
        // cases lower it to 4 of 10.
        entity.setHealth(10);
        if (*model) {
            entity.setModel(model);
            EXPECT_NE(entity.getModel(), nullptr) << model;
            entity.playAnimation("idle", 1, AnimationEndLoop, false, false);
        }
        link.table[static_cast<size_t>(index)] = &entity;
        return entity;
    }
    PlayerClient& addPlayer()
    {
        client.player = std::make_unique<PlayerClient>();
        return *static_cast<PlayerClient*>(client.player.get());
    }
    // A quest the player does not hold, offered by the entity.
    void offerQuest(EntityClient& entity)
    {
        // Whether a quest counts as offered depends on what the local player holds, so there has
        // to be a player before the offer can show.
        if (!client.player)
            addPlayer();
        ASSERT_FALSE(gGameRules->questDefinitions.empty());
        offered.definition = gGameRules->questDefinitions[0];
        offered.definition->stayHidden = false;
        offered.questLevel = 1;
        offered.questIndex = 0;
        // Two halves make the offer: the link answers index 0 with this quest, and the entity
        // lists 0 among its questIds. Both are needed before a marker or a map colour can follow
        // from it.
        link.quest = &offered;
        entity.questIds = {0};
    }
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }
    void atWar(int a, int b)
    {
        // A treaty is stored per side, so it is set on both covenants. A lookup that starts from
        // either one then finds the war.
        link.covenants[static_cast<size_t>(a)]->setTreaty(b, CovenantTreatyWar, Time(), true);
        link.covenants[static_cast<size_t>(b)]->setTreaty(a, CovenantTreatyWar, Time(), true);
    }

    TestEngine engine;
    // The client goes before the link and hooks it uses.
    DrawLink link;
    OverlayHooks hooks;
    RecordingRenderHooks render;
    Client client;
    QuestClient offered;
    // Declared after client and therefore destroyed before it, so gClient has its former value
    // back by the time the client goes. It is optional because the swap has to wait until SetUp
    // has wired the client.
    std::optional<ScopedValue<Client*>> ownClient;
    std::vector<std::unique_ptr<TestEntity>> owned;
};

// Alpha is left out of the comparison because the hooks record it in a field of its own, which the
// tests check separately.
bool sameColor(const Color& a, const Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

} // namespace

TEST_F(EntityDrawTest, EachCaseQueuesItsPasses)
{
    using R = RecordingRenderHooks;
    // The numbers are the passes expected from one draw call. A hovered ship, for example, gives
    // one plain pass and one outline and zero of the others.
    struct Case {
        const char* what;
        std::function<void(EntityDrawTest&, TestEntity&)> arrange;
        int plain;   // the model and body items as they are
        int shadows; // shadow passes
        int outlines;
        int glows;
        int blobs;
    };
    // Puts a crate on the ship's "tag_top" through visible item 4. Both the tag and the rarity
    // matter: the crate is drawn because the model has that tag, and it glows because of rarity 6.
    const auto bodyItem = [](TestEntity& e) {
        VisibleItem& item = e.visibleItems[4];
        gResourceSystem->requestResource("Models/Crate/crate.mdl", item.model);
        item.tagName = "tag_top";
        item.rarity = 6;
    };
    // Most cases come in pairs with a single difference, so a wrong count points to one rule.
    // Shadow mode 3 gives one shadow pass, for example, and the same mode with castsShadow off
    // gives none.
    const Case cases[] = {
        {"plain", [](EntityDrawTest&, TestEntity&) {}, 1, 0, 0, 0, 0},
        {"flag 0 hides it", [](EntityDrawTest&, TestEntity& e) { e.setFlags(1); }, 0, 0, 0, 0, 0},
        {"zero alpha", [](EntityDrawTest&, TestEntity& e) { e.setReplicatedAlpha(0.0f); }, 0, 0, 0, 0, 0},
        {"own entity with drawPlayer off",
         [](EntityDrawTest& t, TestEntity& e) {
             // The switch applies to the player's own entity, so the link first has to name this
             // mirror as the player's. The case after it keeps the switch on and expects the pass
             // to be there.
             t.link.playerIndex = e.getEntityNumber();
             t.setVar("drawPlayer", "0");
         },
         0, 0, 0, 0, 0},
        {"own entity", [](EntityDrawTest& t, TestEntity& e) { t.link.playerIndex = e.getEntityNumber(); }, 1,
         0, 0, 0, 0},
        {"shadow mode 1", [](EntityDrawTest& t, TestEntity&) { t.render.shadowMode = 1; }, 1, 0, 0, 0, 1},
        {"shadow mode 3", [](EntityDrawTest& t, TestEntity&) { t.render.shadowMode = 3; }, 1, 1, 0, 0, 0},
        {"no shadow when it casts none",
         [](EntityDrawTest& t, TestEntity& e) {
             t.render.shadowMode = 3;
             e.castsShadow = false;
         },
         1, 0, 0, 0, 0},
        {"hovered",
         [](EntityDrawTest& t, TestEntity& e) { t.client.highlightedEntity = e.getEntityNumber(); }, 1, 0, 1,
         0, 0},
        {"hovered but secret",
         [](EntityDrawTest& t, TestEntity& e) {
             t.client.highlightedEntity = e.getEntityNumber();
             e.isSecret = true;
         },
         1, 0, 0, 0, 0},
        {"hovered but not highlightable",
         [](EntityDrawTest& t, TestEntity& e) {
             t.client.highlightedEntity = e.getEntityNumber();
             e.highlightable = false;
         },
         1, 0, 0, 0, 0},
        {"a rarity-6 body item glows", [&](EntityDrawTest&, TestEntity& e) { bodyItem(e); }, 2, 0, 0, 1, 0},
        {"no glow with colour coding off",
         [&](EntityDrawTest& t, TestEntity& e) {
             bodyItem(e);
             // The item itself stays, as the two plain passes show; turning the colour coding off
             // removes just the glow.
             t.setVar("ui_colorCodeEquipment", "0");
         },
         2, 0, 0, 0, 0},
        {"an item on a tag the model lacks",
         [&](EntityDrawTest&, TestEntity& e) {
             bodyItem(e);
             // With no such tag on the ship there is no place to put the crate. Its glow goes with
             // it, which leaves the ship's own pass.
             e.visibleItems[4].tagName = "no_such_tag";
         },
         1, 0, 0, 0, 0},
        {"a hovered entity outlines its items too",
         [&](EntityDrawTest& t, TestEntity& e) {
             // Two plain passes, for ship and crate, and two outlines, one around each. The crate
             // keeps its single glow.
             bodyItem(e);
             t.client.highlightedEntity = e.getEntityNumber();
         },
         2, 0, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEntity& entity = add(7);
        c.arrange(*this, entity);
        // Cleared after the arranging, so the counts cover one draw call of one case.
        render.clear();
        entity.draw();
        int shadows = 0, outlines = 0, glows = 0;
        for (const R::Model& m : render.modelsOf(&entity)) {
            shadows += m.shadowPass ? 1 : 0;
            // The outline texture follows from the entity's map colour, which a case may have
            // changed, so the expected one is worked out here and not fixed in the table.
            outlines += m.shader == R::outlineTexture(entity.getMapColorIndex(), false, false) ? 1 : 0;
            glows += m.shader == R::rarityShader(6) ? 1 : 0;
        }
        // With true, modelsOf() is used to pick out the passes drawn as they are, leaving out
        // shadows, outlines and glows, which the loop above counts by their flag or shader.
        EXPECT_EQ(static_cast<int>(render.modelsOf(&entity, true).size()), c.plain);
        EXPECT_EQ(shadows, c.shadows);
        EXPECT_EQ(outlines, c.outlines);
        EXPECT_EQ(glows, c.glows);
        EXPECT_EQ(render.countMarks(R::Mark::Blob), c.blobs);
        // Back to a neutral start for the next case.
        render.shadowMode = 0;
        client.highlightedEntity = -1;
        link.playerIndex = -1;
        setVar("drawPlayer", "1");
        setVar("ui_colorCodeEquipment", "1");
        owned.clear();
        // The table held a borrowed pointer to the mirror that was just freed, so the place is
        // emptied before the next add(7).
        link.table[7] = nullptr;
    }
}

TEST_F(EntityDrawTest, TheMainPassCarriesTheMirrorsLookAndTheShadowsAreTheStandardOnes)
{
    using R = RecordingRenderHooks;
    TestEntity& entity = add(7);
    entity.setScale(2.0f);
    entity.drawFlag = true;
    entity.setReplicatedAlpha(0.75f);
    // Mode 1 draws its shadow as a blob mark and not as a model pass. That is why one model and
    // one mark are expected below.
    render.shadowMode = 1;
    entity.draw();
    ASSERT_EQ(render.models.size(), 1u);
    const R::Model& body = render.models[0];
    EXPECT_EQ(body.model, entity.getModelHandle().getIndex());
    EXPECT_EQ(body.animation, entity.getCurrentAnimation());
    EXPECT_FLOAT_EQ(body.scale, 2.0f);
    EXPECT_TRUE(body.drawFlag);
    EXPECT_FLOAT_EQ(body.alpha, 0.75f);
    EXPECT_TRUE(body.withSurfaces);
    EXPECT_FLOAT_EQ(body.position.x, home.x);
    ASSERT_EQ(render.marks.size(), 1u);
    const R::Mark& blob = render.marks[0];
    EXPECT_EQ(blob.texture, R::standardTexture(5));
    EXPECT_FLOAT_EQ(blob.size, 32.0f);
    EXPECT_TRUE(sameColor(blob.color, getPaletteColor(10)));
    EXPECT_FLOAT_EQ(blob.alpha, 0.5f);

    // A model shadow pass and the outline stand at the lighting position.
    render.clear();
    render.shadowMode = 2;
    client.highlightedEntity = 7;
    entity.draw();
    for (const R::Model& m : render.models) {
        // A shader of -1 marks the plain pass, which is skipped here. The shadow and outline
        // passes must take their lighting from a point at the lighting height.
        if (m.shadowPass || m.shader != -1) {
            EXPECT_FLOAT_EQ(m.lightingPosition.z, render.lightHeight);
        }
    }
}

TEST_F(EntityDrawTest, ZeroAlphaRestartsTheFadeUnlessTheGameIsPaused)
{
    TestEntity& entity = add(7);
    entity.setReplicatedAlpha(0.0f);
    link.paused = true;
    // The mirror is invisible, but under a pause the draw leaves its fade untouched. The same call
    // after the pause starts the fade anew.
    entity.draw();
    EXPECT_FALSE(entity.isFadingIn) << "a paused game restarts no fade";
    link.paused = false;
    entity.draw();
    EXPECT_TRUE(entity.isFadingIn);
    // The restarted fade begins at 0, so this draw shows no model yet. The hooks are not cleared
    // in between, so the empty list below covers the paused draw too.
    EXPECT_FLOAT_EQ(entity.fadeAlpha, 0.0f);
    EXPECT_TRUE(render.models.empty());
}

TEST_F(EntityDrawTest, TheMarkerNamesTheTaskOrTheCovenant)
{
    using R = RecordingRenderHooks;
    // A texture of -1 means that just the number of billboards is checked. The case of another
    // covenant's ship uses it this way, with one billboard expected.
    struct Case {
        const char* what;
        std::function<void(EntityDrawTest&, TestEntity&)> arrange;
        int billboards;
        int texture; // of the billboard, when one is expected and known
    };
    const Case cases[] = {
        {"nothing to show", [](EntityDrawTest&, TestEntity&) {}, 0, -1},
        {"a rescue target",
         [](EntityDrawTest&, TestEntity& e) {
             e.isNpc = true;
             e.canBeRescued = true;
         },
         1, R::standardTexture(13)},
        {"an escort not yet escorted", [](EntityDrawTest&, TestEntity& e) { e.canBeEscorted = true; }, 1,
         R::standardTexture(13)},
        {"an escort already escorted",
         [](EntityDrawTest&, TestEntity& e) {
             e.canBeEscorted = true;
             // flagEscorted is a bit position, so it has to be shifted into a mask. The same holds
             // for flagHidden in other tests.
             e.setFlags(1u << EntityClient::flagEscorted);
         },
         0, -1},
        {"a quest offered", [](EntityDrawTest& t, TestEntity& e) { t.offerQuest(e); }, 1,
         R::standardTexture(12)},
        {"another covenant's ship", [](EntityDrawTest&, TestEntity& e) { e.setCovenantIndex(2); }, 1, -1},
        {"a ship of the player's covenant",
         [](EntityDrawTest& t, TestEntity& e) {
             // Belonging to the player's covenant wins over the rescue task: the same canBeRescued
             // that shows a marker for a stranger shows none here.
             t.link.playerCovenant = 1;
             e.setCovenantIndex(1);
             e.canBeRescued = true;
         },
         0, -1},
        {"a dead one",
         [](EntityDrawTest&, TestEntity& e) {
             e.canBeRescued = true;
             // A dead mirror gets no marker although its task is still set.
             e.setHealth(0);
         },
         0, -1},
        {"icons off",
         [](EntityDrawTest&, TestEntity& e) {
             e.canBeRescued = true;
             e.drawIcons = false;
         },
         0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEntity& entity = add(7);
        c.arrange(*this, entity);
        render.clear();
        entity.draw();
        EXPECT_EQ(render.countMarks(R::Mark::Billboard), c.billboards);
        if (c.billboards == 1 && c.texture != -1) {
            // The billboard is looked up as the last recorded mark. That works while no other mark
            // is drawn after it, and shadow mode stays 0 here, so no blob is involved.
            EXPECT_EQ(render.marks.back().texture, c.texture);
            EXPECT_FLOAT_EQ(render.marks.back().size, gGameRules->overHeadIconSize);
            EXPECT_FLOAT_EQ(render.marks.back().alpha, gGameRules->overHeadIconAlpha);
        }
        link.playerCovenant = -1;
        link.quest = nullptr;
        // offerQuest() may have made a player. It is removed together with the quest, so the next
        // case starts without either.
        client.player.reset();
        owned.clear();
        link.table[7] = nullptr;
    }
}

TEST_F(EntityDrawTest, FloatingTextsFadeStackAndFollowTheSwitches)
{
    // The rule values are pinned so the alphas below can be worked out by hand, and they are put
    // back at the end of the scope. With a lifetime of 2.0 and a fade of 0.5 a text is solid until
    // age 1.5.
    ScopedValue<float> lifetime(gGameRules->damageEventMaxTime, 2.0f);
    ScopedValue<float> fade(gGameRules->damageEventFadeTime, 0.5f);
    ScopedValue<float> speed(gGameRules->damageEventSpeed, 10.0f);
    TestEntity& entity = add(7, "", "");
    render.textHeight = 12.0f;

    // Alpha over a text's life.
    const struct {
        float age;
        // At age 1.75 a quarter of a second is left out of a fade of half a second, which gives
        // 0.25 / 0.5 = 0.5. At 2.0 no time is left and the alpha is 0.
        float alpha;
    } ages[] = {{0.0f, 1.0f}, {1.5f, 1.0f}, {1.75f, 0.5f}, {2.0f, 0.0f}};
    for (const auto& a : ages) {
        entity.damageEvents.clear();
        entity.addDamageEvent("12");
        // The age is set directly, so each row hits its moment exactly without running think().
        entity.damageEvents.back().age = a.age;
        render.clear();
        entity.drawDamageEvents();
        ASSERT_EQ(render.texts.size(), 1u);
        EXPECT_FLOAT_EQ(render.texts[0].alpha, a.alpha) << "age " << a.age;
        EXPECT_TRUE(render.texts[0].centred);
        EXPECT_EQ(render.texts[0].font, RecordingRenderHooks::standardTexture(3));
    }

    // An older text is pushed above a newer one even where it rose less.
    entity.damageEvents.clear();
    entity.addDamageEvent("old");
    entity.addDamageEvent("new");
    // The ages are set against the order of adding: the text added first gets 0.1 and the one
    // added last gets 0.5. By age alone the older text would stand below the newer one, so the
    // expected order can come from the stacking alone.
    entity.damageEvents.front().age = 0.1f;
    entity.damageEvents.back().age = 0.5f;
    render.clear();
    entity.drawDamageEvents();
    ASSERT_EQ(render.texts.size(), 2u);
    EXPECT_EQ(render.texts[0].text, "new") << "newest first";
    // Screen y grows downwards, so the older text must have the smaller value. At a height of 12
    // with an allowed overlap of 2 it has to stand at least 10 higher.
    EXPECT_LE(render.texts[1].y, render.texts[0].y - 12.0f + 2.0f);

    // Damage numbers off: kinds 0 and 1 are not drawn but still age and go.
    setVar("ui_showDamageNumbers", "0");
    entity.damageEvents.clear();
    // The kind follows from the text itself: a bare number and one with a plus sign are the kinds
    // the switch covers, while the experience text is of another kind and stays visible.
    entity.addDamageEvent("12");
    entity.addDamageEvent("+5");
    entity.addDamageEvent("$$xp$$ 40");
    render.clear();
    entity.drawDamageEvents();
    ASSERT_EQ(render.texts.size(), 1u);
    EXPECT_EQ(render.texts[0].text, "$$xp$$ 40");
    // One second is within the lifetime of 2.0, so all three texts remain. The next 1.5 seconds
    // bring them to 2.5, past the end, and the two that were not drawn go as well.
    entity.think(1.0f);
    EXPECT_EQ(entity.damageEvents.size(), 3u);
    entity.think(1.5f);
    EXPECT_TRUE(entity.damageEvents.empty());
    // Switched on again before the next check, so that its empty result comes from the hidden flag
    // and not from this switch.
    setVar("ui_showDamageNumbers", "1");

    // Hidden entities show none.
    entity.addDamageEvent("12");
    entity.setFlags(1u << EntityClient::flagHidden);
    render.clear();
    entity.drawDamageEvents();
    EXPECT_TRUE(render.texts.empty());
}

TEST_F(EntityDrawTest, DamageTextColoursDependOnWhoseEntityItIs)
{
    struct Case {
        const char* what;
        std::function<void(EntityDrawTest&, TestEntity&)> arrange;
        int colors[8]; // by kind
    };
    // In every row kinds 1 and 2 share a colour. Outside the own entity they are also the two
    // kinds that stand out from the rest, as with 57 among 91 or 5 among 0.
    const Case cases[] = {
        {"own entity",
         [](EntityDrawTest& t, TestEntity& e) { t.link.playerIndex = e.getEntityNumber(); },
         {1, 2, 2, 2, 1, 1, 2, 1}},
        {"covenant member",
         [](EntityDrawTest& t, TestEntity& e) {
             t.link.playerCovenant = 1;
             e.setCovenantIndex(1);
         },
         {91, 57, 57, 91, 91, 91, 91, 91}},
        {"protected NPC",
         [](EntityDrawTest&, TestEntity& e) { e.isNpc = true; },
         {91, 57, 57, 91, 91, 91, 91, 91}},
        {"attackable NPC",
         [](EntityDrawTest&, TestEntity& e) {
             e.isNpc = true;
             // This flag moves an NPC from the colours shared with covenant members to those of
             // anything else, so 91 and 57 become 0 and 5.
             e.canAttack = true;
         },
         {0, 5, 5, 0, 0, 0, 0, 0}},
        {"anything else", [](EntityDrawTest&, TestEntity&) {}, {0, 5, 5, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEntity& entity = add(7, "", "");
        c.arrange(*this, entity);
        for (int kind = 0; kind < 8; ++kind)
            EXPECT_EQ(entity.getDamageEventColor(kind), c.colors[kind]) << "kind " << kind;
        link.playerIndex = -1;
        link.playerCovenant = -1;
        owned.clear();
        link.table[7] = nullptr;
    }
}

TEST_F(EntityDrawTest, OnlyTheNewestFloatingTextsAreKept)
{
    TestEntity& entity = add(7, "", "");
    // A hundred texts named by their number, so the text of an entry tells when it was added.
    for (int i = 0; i < 100; ++i)
        entity.addDamageEvent(String(std::to_string(i)));
    ASSERT_EQ(static_cast<int>(entity.damageEvents.size()), EntityClient::maxDamageEvents);
    EXPECT_EQ(entity.damageEvents.back().text, "99");
    // The oldest ones are dropped at the front. With a limit of n the entries 100 - n to 99
    // remain; a limit of 10, for example, would keep 90 to 99.
    EXPECT_EQ(entity.damageEvents.front().text, String(std::to_string(100 - EntityClient::maxDamageEvents)));
}

TEST_F(EntityDrawTest, StatusBarsShowWhatNeedsShowingInTheirColours)
{
    struct Case {
        const char* what;
        std::function<void(EntityDrawTest&, TestEntity&)> arrange;
        int bars;        // filled quads drawn
        int healthColor; // -1 when no bar
    };
    // 4 of 10 health. Being below the maximum is what brings out the health bar of a mirror that
    // is not the player's own.
    const auto damaged = [](TestEntity& e) { e.setHealth(4); };
    const Case cases[] = {
        {"undamaged", [](EntityDrawTest&, TestEntity&) {}, 0, -1},
        {"damaged", [&](EntityDrawTest&, TestEntity& e) { damaged(e); }, 1, 5},
        {"damaged and attackable",
         [&](EntityDrawTest&, TestEntity& e) {
             damaged(e);
             e.canAttack = true;
         },
         1, 1},
        {"damaged renegade",
         [&](EntityDrawTest&, TestEntity& e) {
             damaged(e);
             // A renegade gets the colour of an attackable one although canAttack is not set.
             e.npcRenegade = true;
         },
         1, 1},
        {"damaged, of a covenant at peace",
         [&](EntityDrawTest& t, TestEntity& e) {
             damaged(e);
             t.link.playerCovenant = 1;
             e.setCovenantIndex(2);
         },
         1, 6},
        {"damaged with shields and plating",
         [&](EntityDrawTest&, TestEntity& e) {
             damaged(e);
             // Setting the maxima is enough here: each one above zero adds its own bar next to the
             // health bar, which makes three.
             e.maxShields = 10;
             e.maxArmorPlating = 10;
         },
         3, 5},
        {"a running timer",
         [](EntityDrawTest&, TestEntity& e) {
             // The mirror has full health, which alone shows no bar. A running timer brings out
             // two bars, and the first one has the usual health colour.
             e.startTimer(4.0f, 1);
             e.timerElapsed = 1.0f;
         },
         2, 5},
        {"a damaged door that is not solid",
         [&](EntityDrawTest&, TestEntity& e) {
             damaged(e);
             e.setSolid(false);
         },
         0, -1},
        {"a damaged hidden one",
         [&](EntityDrawTest&, TestEntity& e) {
             damaged(e);
             e.setFlags(1u << EntityClient::flagHidden);
         },
         0, -1},
        {"own entity without the player bar switch",
         [](EntityDrawTest& t, TestEntity& e) { t.link.playerIndex = e.getEntityNumber(); }, 0, -1},
        {"own entity with it",
         [](EntityDrawTest& t, TestEntity& e) {
             t.link.playerIndex = e.getEntityNumber();
             // With the switch on, the player's own bars appear even without damage, in a colour
             // of their own.
             t.setVar("ui_playerHealthBar", "1");
         },
         2, 2},
        {"bars off",
         [&](EntityDrawTest& t, TestEntity& e) {
             damaged(e);
             t.setVar("ui_inGameHealthBars", "0");
         },
         0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rule for things that are not solid is tried on a mirror with a door's database
        // entry. The entry is chosen by the text of the case, so a new door case has to have the
        // word "door" in its description.
        const bool door = std::string(c.what).find("door") != std::string::npos;
        TestEntity& entity = add(7, door ? "DoorBasic" : "", "");
        c.arrange(*this, entity);
        render.clear();
        entity.drawStatusBars();
        // Each bar is a background quad and a filled one.
        ASSERT_EQ(static_cast<int>(render.quads.size()), 2 * c.bars);
        if (c.bars > 0) {
            // Quads come in pairs with the background first, so 0 and 1 belong to the first bar,
            // whose fill is expected in the health colour.
            EXPECT_TRUE(sameColor(render.quads[1].color, getPaletteColor(c.healthColor)));
            EXPECT_TRUE(sameColor(render.quads[0].color, getPaletteColor(10)));
            EXPECT_EQ(render.quads[0].shader, RecordingRenderHooks::standardTexture(11));
        }
        link.playerIndex = -1;
        link.playerCovenant = -1;
        // User variables outlive the case. Left switched on, the player bar would change what a
        // later case with the own entity shows.
        setVar("ui_playerHealthBar", "0");
        setVar("ui_inGameHealthBars", "1");
        owned.clear();
        link.table[7] = nullptr;
    }
}

TEST_F(EntityDrawTest, ABarsFillStaysInsideTheBar)
{
    const struct {
        int health;
        int shields;
        float healthFill;
        float shieldFill;
    } cases[] = {{15, -5, 1.0f, 0.0f}, {5, 5, 0.5f, 0.5f}};
    // The first row goes past both ends: 15 of 10 health must fill the bar exactly once, and -5
    // shields must leave it empty. The second row is the ordinary half, 5 / 10 = 0.5.
    for (const auto& c : cases) {
        TestEntity& entity = add(7, "", "");
        entity.setHealth(c.health);
        entity.maxShields = 10;
        entity.shields = c.shields;
        // As the player's own entity, with the switch below on, the mirror shows its bars even
        // when it counts as undamaged. Without that the row with 15 health might have no bar to
        // measure.
        link.playerIndex = 7;
        setVar("ui_playerHealthBar", "1");
        render.clear();
        entity.drawStatusBars();
        // Two bars, health and shields, make four quads. The check also keeps the lambda below
        // from reading past the end.
        ASSERT_GE(render.quads.size(), 4u);
        const auto fill = [&](size_t bar) {
            const RecordingRenderHooks::Quad& back = render.quads[2 * bar];
            const RecordingRenderHooks::Quad& front = render.quads[2 * bar + 1];
            // The filled part as a share of the bar's width, which keeps the check independent of
            // the bar's size and place on the screen.
            return (front.x2 - front.x1) / (back.x2 - back.x1);
        };
        EXPECT_FLOAT_EQ(fill(0), c.healthFill) << c.health;
        EXPECT_FLOAT_EQ(fill(1), c.shieldFill) << c.shields;
        owned.clear();
        link.table[7] = nullptr;
    }
}

TEST_F(EntityDrawTest, NameLabelsGoToPlayersAndChosenNpcsWithTheirBottomAtTheAnchor)
{
    const struct {
        const char* what;
        bool npc;
        bool vendor;
        int npcType;
        bool shown;
    } cases[] = {
        {"vendor", true, true, 0, true},
        {"npc type 2", true, false, 2, true},
        {"plain npc", true, false, 0, false},
        {"monster", false, false, 0, false},
    };
    for (const auto& c : cases) {
        TestEntity& entity = add(7, "", "");
        // The cases all have a name, so a missing label comes from the kind of entity and not from
        // an empty text.
        entity.setEntityName("Kestrel");
        entity.isNpc = c.npc;
        entity.isVendor = c.vendor;
        entity.npcType = c.npcType;
        render.clear();
        entity.drawNameLabel();
        ASSERT_EQ(render.texts.size(), c.shown ? 1u : 0u) << c.what;
        if (c.shown) {
            const Vector2 anchor = client.worldToScreen(home, true, false);
            // The recorded y is the top of the text, so its height is added to get the bottom
            // edge. That edge must lie 22 above the anchor, whatever the height of the text.
            EXPECT_FLOAT_EQ(render.texts[0].y + render.textHeight, anchor.y - 22.0f) << c.what;
            EXPECT_EQ(render.texts[0].font, RecordingRenderHooks::standardTexture(2));
        }
        owned.clear();
        link.table[7] = nullptr;
    }
}

TEST_F(EntityDrawTest, MapColoursTakeTheFirstMatchingRule)
{
    struct Case {
        const char* what;
        const char* entry;
        std::function<void(EntityDrawTest&, TestEntity&)> arrange;
        int color;
    };
    // Several cases fit more than one rule, and the expected colour tells which one comes first. A
    // plain vendor is 8, but one that can be attacked is 1 and one with a task is 95, so both of
    // those rules stand before the vendor's.
    const Case cases[] = {
        {"attackable vendor", "",
         [](EntityDrawTest&, TestEntity& e) {
             e.isVendor = true;
             e.canAttack = true;
         },
         1},
        {"vendor with a task", "",
         [](EntityDrawTest&, TestEntity& e) {
             e.isVendor = e.isNpc = true;
             e.canBeRescued = true;
         },
         95},
        {"plain vendor", "", [](EntityDrawTest&, TestEntity& e) { e.isVendor = true; }, 8},
        {"chest", "ChestBasic", [](EntityDrawTest&, TestEntity&) {}, 8},
        {"own entity", "", [](EntityDrawTest& t, TestEntity& e) { t.link.playerIndex = e.getEntityNumber(); },
         2},
        {"warring covenant", "",
         [](EntityDrawTest& t, TestEntity& e) {
             t.link.playerCovenant = 1;
             // The case after next uses the same two covenants without a war and expects 6 where
             // this one expects 1. The treaty is the one difference between them.
             t.atWar(1, 2);
             e.setCovenantIndex(2);
         },
         1},
        {"other covenant", "",
         [](EntityDrawTest& t, TestEntity& e) {
             t.link.playerCovenant = 1;
             e.setCovenantIndex(2);
         },
         6},
        {"monster offering quests", "MonsterMothDrifter",
         [](EntityDrawTest& t, TestEntity& e) { t.offerQuest(e); }, 3},
        {"attackable monster", "MonsterMothDrifter",
         [](EntityDrawTest&, TestEntity& e) { e.canAttack = true; }, 1},
        {"peaceful monster", "MonsterMothDrifter",
         [](EntityDrawTest&, TestEntity& e) { e.canAttack = false; }, 2},
        {"dead monster", "MonsterMothDrifter", [](EntityDrawTest&, TestEntity& e) { e.setHealth(0); },
         EntityClient::noMapColor},
        {"attackable NPC", "",
         [](EntityDrawTest&, TestEntity& e) {
             e.isNpc = true;
             e.canAttack = true;
         },
         1},
        {"NPC of the player's covenant", "",
         [](EntityDrawTest& t, TestEntity& e) {
             e.isNpc = true;
             t.link.playerCovenant = 1;
             e.setCovenantIndex(1);
         },
         34},
        {"renegade", "",
         [](EntityDrawTest&, TestEntity& e) {
             e.isNpc = true;
             e.npcRenegade = true;
         },
         1},
        {"other NPC", "", [](EntityDrawTest&, TestEntity& e) { e.isNpc = true; }, 3},
        {"other NPC with a task", "",
         [](EntityDrawTest&, TestEntity& e) {
             e.isNpc = true;
             e.canBeRescued = true;
         },
         95},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEntity& entity = add(7, c.entry, "");
        c.arrange(*this, entity);
        EXPECT_EQ(entity.getMapColorIndex(), c.color);

        // Attached to it, another entity shows the same colour.
        TestEntity& child = add(8, "", "");
        // The child has no property of its own that would give it the parent's colour. It has to
        // find entity 7 through the table, which is why the parent keeps its place there until the
        // end of the case.
        child.setAttachedTo(7, -1);
        EXPECT_EQ(child.getMapColorIndex(), c.color);

        link.playerIndex = -1;
        link.playerCovenant = -1;
        link.quest = nullptr;
        client.player.reset();
        // The covenants belong to the link and live on between cases. If the war stayed in force,
        // the later "other covenant" case would get 1 instead of 6.
        for (auto& covenant : link.covenants)
            for (int other = 0; other < 3; ++other)
                covenant->setTreaty(other, CovenantTreatyNone, Time(), true);
        owned.clear();
        link.table[7] = link.table[8] = nullptr;
    }
}

TEST_F(EntityDrawTest, MapVisibilityChecksItsRulesInOrder)
{
    struct Case {
        const char* what;
        std::function<void(EntityDrawTest&, TestEntity&)> arrange;
        bool miniMap;
        bool worldMap;
    };
    // Each case sets two rules against each other or shows one alone. The plain NPC is the base:
    // on the mini-map, but not on the world map.
    const Case cases[] = {
        {"an NPC", [](EntityDrawTest&, TestEntity& e) { e.isNpc = true; }, true, false},
        {"hidden from the mini-map before anything",
         [](EntityDrawTest& t, TestEntity& e) {
             t.link.playerIndex = e.getEntityNumber();
             // The own entity is otherwise shown on both maps, as a later case proves. This flag
             // is checked before that and takes it off the world map as well.
             e.hideFromMiniMap = true;
         },
         false, false},
        {"hidden from the world map only",
         [](EntityDrawTest& t, TestEntity& e) {
             t.link.playerIndex = e.getEntityNumber();
             // The counterpart: this flag removes the mirror from the world map and leaves the
             // mini-map as it was.
             e.hideFromWorldMap = true;
         },
         true, false},
        {"the player even at zero alpha",
         [](EntityDrawTest& t, TestEntity& e) {
             t.link.playerIndex = e.getEntityNumber();
             e.setReplicatedAlpha(0.0f);
         },
         true, true},
        {"zero alpha before the quest marker",
         [](EntityDrawTest&, TestEntity& e) {
             e.isNpc = true;
             // Zero alpha is checked before the quest marker, so the mirror stays off both maps
             // here, while the player in the case above was shown at the same alpha.
             e.setReplicatedAlpha(0.0f);
             e.setQuestObject(true);
         },
         false, false},
        {"a quest marker though dead",
         [](EntityDrawTest&, TestEntity& e) {
             e.isNpc = true;
             e.setHealth(0);
             // The quest marker is checked before death, so a dead quest object is still shown. It
             // also puts the NPC on the world map, where a plain one does not appear.
             e.setQuestObject(true);
         },
         true, true},
        {"dead",
         [](EntityDrawTest&, TestEntity& e) {
             e.isNpc = true;
             e.setHealth(0);
         },
         false, false},
        {"secret",
         [](EntityDrawTest&, TestEntity& e) {
             e.isNpc = true;
             e.isSecret = true;
         },
         false, false},
        {"without a blip",
         [](EntityDrawTest&, TestEntity& e) {
             e.isNpc = true;
             e.showBlip = false;
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestEntity& entity = add(7, "", "");
        c.arrange(*this, entity);
        // The argument chooses the map: false asks for the mini-map and true for the world map.
        EXPECT_EQ(entity.isShownOnMap(false), c.miniMap);
        EXPECT_EQ(entity.isShownOnMap(true), c.worldMap);
        link.playerIndex = -1;
        owned.clear();
        link.table[7] = nullptr;
    }
}

TEST_F(EntityDrawTest, ThePlayerMarksItsTargetAndDrawsItsHints)
{
    using R = RecordingRenderHooks;
    PlayerClient& player = addPlayer();
    player.setEntityNumber(3);
    // The link has to name the same index as the player object, since the drawing code can learn
    // the own entity from either side.
    link.playerIndex = 3;
    player.setPosition(home);
    TestEntity& target = add(9);
    target.isNpc = true;
    player.setTarget(&target, false);
    // The mark depends on the client's view of the target, so it is confirmed first that
    // setTarget() has reached it.
    ASSERT_EQ(client.getPlayerTarget(false), &target);

    ScopedValue<bool> icon(gGameRules->showSelectedEntityIcon, true);
    player.draw();
    ASSERT_EQ(render.countMarks(R::Mark::Decal), 1);
    // This refers into the recorded list, so its checks have to be finished before render.clear()
    // further down.
    const R::Mark& decal = render.marks.back();
    EXPECT_EQ(decal.shaderName, "SelectedTarget");
    EXPECT_FLOAT_EQ(decal.size, 3.0f);
    EXPECT_FLOAT_EQ(decal.alpha, 1.0f);
    EXPECT_TRUE(sameColor(decal.color, getPaletteColor(target.getMapColorIndex())));

    // The target stays selected; being secret is enough to take the mark away.
    target.isSecret = true;
    render.clear();
    player.draw();
    EXPECT_EQ(render.countMarks(R::Mark::Decal), 0) << "a secret target shows no mark";

    // A hint is a square at the player's screen point plus its offset.
    ScopedValue<float> size(gGameRules->useHintSize, 8.0f);
    UseHint hint;
    // Just a pointer that is not null: the hooks answer it with their shader and do not look
    // behind it.
    hint.widget = reinterpret_cast<UIWidget*>(&hooks);
    hint.alpha = 0.25f;
    hint.offset = Vector2(5.0f, -3.0f);
    // The second hint has its default values and no widget of its own. It must give no quad, which
    // is why one is expected for the two hints.
    player.useHintIcons.useHints = {hint, UseHint()};
    render.clear();
    player.drawHints();
    ASSERT_EQ(render.quads.size(), 1u);
    // Projected with the same arguments as in the label test, so the expected point follows the
    // client's own view and the offset of 5 and -3 can be checked on top of it.
    const Vector2 at = client.worldToScreen(home, true, false);
    EXPECT_FLOAT_EQ(render.quads[0].x1, at.x + 5.0f);
    EXPECT_FLOAT_EQ(render.quads[0].y1, at.y - 3.0f);
    EXPECT_FLOAT_EQ(render.quads[0].x2 - render.quads[0].x1, 8.0f);
    EXPECT_FLOAT_EQ(render.quads[0].alpha, 0.25f);
}

TEST_F(EntityDrawTest, TheClientDrawsThePlayerFirstThenTheTableAndOverlaysOnlyWithoutAFullScreenMenu)
{
    PlayerClient& player = addPlayer();
    player.setEntityNumber(3);
    link.playerIndex = 3;
    player.setPosition(home);
    // The mirror at the player's own index. The entity pass has to leave it out, because the
    // player object is drawn in its place.
    TestEntity& own = add(3);
    TestEntity& other = add(12);
    // An index from the part of the table used for entities that exist on the client alone. It
    // gets a model pass like the others but no overlays.
    TestEntity& local = add(4050);
    for (TestEntity* e : {&own, &other, &local})
        e->setHealth(4);

    client.drawEntities();
    ASSERT_FALSE(render.models.empty());
    EXPECT_TRUE(render.modelsOf(&own).empty()) << "the own mirror is the player's to draw";
    EXPECT_EQ(render.modelsOf(&other, true).size(), 1u);
    EXPECT_EQ(render.modelsOf(&local, true).size(), 1u) << "client-only entities are drawn too";

    render.clear();
    client.drawEntityOverlays();
    EXPECT_FALSE(render.quads.empty()) << "the damaged mirror's bars";
    const size_t withLocal = render.quads.size();
    render.clear();
    // With full health the local entity would lose its bar. The number of quads staying the same
    // shows that it had none while it was damaged.
    local.setHealth(10);
    client.drawEntityOverlays();
    EXPECT_EQ(render.quads.size(), withLocal) << "client-only entities have no overlays";

    hooks.fullScreenMenu = true;
    render.clear();
    client.drawEntityOverlays();
    EXPECT_TRUE(render.quads.empty());
    EXPECT_TRUE(render.texts.empty());

    // The mirrors and the player are still in place, so an empty list can only come from the game
    // not being started.
    client.gameStarted = false;
    render.clear();
    client.drawEntities();
    EXPECT_TRUE(render.models.empty());
}

} // namespace entity_draw_test
