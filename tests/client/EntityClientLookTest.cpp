// An entity mirror's look: the seed that gives every client the same name,
// head texture, scale and spin, the per-entity skin copy, the items on the
// body and the resources a creature holds while it exists.
#include <gtest/gtest.h>

#include <vector>

#include "../support/PackOverlay.h"
#include "../support/RulesTestSystems.h"
#include "assets/Database.h"
#include "assets/ResourceManager.h"
#include "assets/Skin.h"
#include "client/entities/EntityClient.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"

namespace entity_client_look_test {

// Shader names as the skin asked for them; a handle's index names its
// shader (far beyond any resource slot).
std::vector<String> shaderNames;
// The first recorded name gets index 16777216, the next 16777217 and so on, so an index below this
// was not given out by recordShader.
const int firstShader = 1 << 24;

// Takes the place of the model shader loader and loads nothing. A name asked for twice gets two
// entries and two indexes, so tests compare names through shaderOf and not handles.
void recordShader(const String& name, ResourceHandle& handle, int)
{
    shaderNames.push_back(name);
    // The size is read after the push, hence the minus one: the first name leaves size 1 and gets
    // firstShader + 0.
    handle.unsafeSetIndex(firstShader + static_cast<int>(shaderNames.size()) - 1);
}

// Undoes recordShader's numbering. A handle it never set gives the empty string, which the tests
// read as "no texture in this slot".
String shaderOf(const ResourceHandle& handle)
{
    const int at = handle.getIndex() - firstShader;
    return at >= 0 && at < static_cast<int>(shaderNames.size()) ? shaderNames[static_cast<size_t>(at)] : String();
}

// Needs no engine: the mirrors get their archetype by hand and the recording loader takes the
// texture requests.
class EntityClientLookTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The list is global and outlives a test, so leftovers from the last one go before indexes
        // are handed out again.
        shaderNames.clear();
        setModelShaderLoader(recordShader);
        head.headSurface = 2;
        head.randomHeadTexture = {"Heads/a", "Heads/b", "Heads/c", "Heads/d", "Heads/e"};
        head.randomScale = true;
        head.minRandomScale = 0.5f;
        head.maxRandomScale = 2.0f;
        head.randomYawRotation = true;
        head.minRandomYawRotation = -3.0f;
        head.maxRandomYawRotation = 3.0f;
    }
    void TearDown() override { setModelShaderLoader(nullptr); }

    // Mirrors keep a pointer to it, and as a fixture member it outlives the mirrors made in a test
    // body.
    MonsterArchetype head;
};

TEST_F(EntityClientLookTest, TheSameSeedGivesTheSameLookOnEveryMirror)
{
    for (unsigned seed : {1u, 77u, 123456u}) {
        EntityClient a, b;
        a.archetype = &head;
        b.archetype = &head;
        a.setRandomSeed(seed);
        b.setRandomSeed(seed);
        EXPECT_EQ(shaderOf(a.getSkinTexture(2)), shaderOf(b.getSkinTexture(2))) << seed;
        EXPECT_NE(shaderOf(a.getSkinTexture(2)), "") << "the head texture goes into HeadSurface";
        EXPECT_EQ(shaderOf(a.getSkinTexture(0)), "");
        EXPECT_FLOAT_EQ(a.scaleMultiplier, b.scaleMultiplier);
        EXPECT_FLOAT_EQ(a.yawSpin, b.yawSpin);
        // The scale range includes its lower end 0.5 and leaves out its upper end 2.0.
        EXPECT_GE(a.scaleMultiplier, 0.5f);
        EXPECT_LT(a.scaleMultiplier, 2.0f);
    }
}

// No model is set, so an active skin here can only be the mirror's own copy: setSkinTexture makes
// it on first use, and setSkinOverride(nullptr) removes it.
TEST_F(EntityClientLookTest, TheSkinCopyIsMadeChangedResetAndDeleted)
{
    EntityClient entity;
    EXPECT_EQ(entity.getActiveSkin(), nullptr);
    entity.resetSkinTexture(1);
    EXPECT_EQ(entity.skinOverride, nullptr) << "resetting makes no copy";
    entity.setSkinTexture(1, "Hulls/red");
    ASSERT_NE(entity.skinOverride, nullptr);
    EXPECT_EQ(shaderOf(entity.getSkinTexture(1)), "Hulls/red");
    entity.resetSkinTexture(1);
    EXPECT_EQ(shaderOf(entity.getSkinTexture(1)), "") << "back to the base skin's (none)";

    EntityClient other;
    other.setSkinTexture(3, "Hulls/blue");
    entity.setSkinOverride(other.getActiveSkin());
    EXPECT_EQ(shaderOf(entity.getSkinTexture(3)), "Hulls/blue");
    // The active skin is the mirror's own override here, so source and destination are one object;
    // dropping the old copy before reading the source would lose "Hulls/blue".
    entity.setSkinOverride(entity.getActiveSkin());
    EXPECT_EQ(shaderOf(entity.getSkinTexture(3)), "Hulls/blue") << "copying onto itself keeps it";
    entity.setSkinOverride(nullptr);
    EXPECT_EQ(entity.skinOverride, nullptr);
    EXPECT_EQ(entity.getActiveSkin(), nullptr);
}

// Body items on the shipped rules: the skin texture by sex, the model only
// when shown on the body or forced, and the scale an entry leaves out.
class EntityClientBodyTest : public ::testing::Test {
  protected:
    // gtest skips the test body after a fatal failure here, so no test runs on a missing pack or
    // an engine that did not start.
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("look", "LookItems.gdb", "Item", items);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Models | TestSystem::Log, pack));
        shaderNames.clear();
        // Installed after the engine has started, so only requests made from here on are recorded.
        setModelShaderLoader(recordShader);
    }
    void TearDown() override { setModelShaderLoader(nullptr); }

    // Returns -1 for an unknown name. setVisibleItem takes -1 as "no item", so tests check the id
    // first, or a misspelt name would pass as an empty slot.
    static int idOf(const char* name)
    {
        const DatabaseEntry* entry = gDatabase->findEntry(name);
        return entry ? entry->getId() : -1;
    }

    static constexpr const char* items = "LookPlating\n{\n    Type Item\n    ItemType Heavy\n"
                                         "    SkinTextureName Plating\n}\n"
                                         "LookCrate\n{\n    Type Item\n    ItemType Other\n"
                                         "    UseModelName Models/Crate/crate.mdl\n}\n"
                                         "LookFlatCrate\n{\n    Type Item\n    ItemType Other\n"
                                         "    UseModelName Models/Crate/crate.mdl\n    Scale 0\n}\n"
                                         "LookShownCrate\n{\n    Type Item\n    ItemType Other\n"
                                         "    UseModelName Models/Crate/crate.mdl\n    ShowOnBody 1\n"
                                         "    Scale 2\n}\n";
    TestEngine engine;
};

TEST_F(EntityClientBodyTest, SkinTextureNamesPickTheVariantOfTheClassSex)
{
    const CharacterClass* captain = gGameRules->getCharacterClass(0);
    ASSERT_NE(captain, nullptr);
    const int location = 1; // the shipped classes draw location Heavy1 on skin slot 1
    // The check on slot 1 below means something only while the class maps this location to that
    // slot.
    ASSERT_EQ(captain->getSurface(location), 1);
    ASSERT_NE(idOf("LookPlating"), -1);
    EntityClient entity;
    // The class supplies the slot and the sex for the texture, so it is set before the item.
    entity.setCharacterClass(0);
    entity.setVisibleItem(location, idOf("LookPlating"), false);
    const String expected = captain->male ? "PlatingMale" : "PlatingFemale";
    EXPECT_EQ(shaderOf(entity.getSkinTexture(1)), expected);
    entity.setVisibleItem(location, -1, false);
    EXPECT_EQ(shaderOf(entity.getSkinTexture(1)), "") << "taking the item off resets the slot";
}

TEST_F(EntityClientBodyTest, ABodyModelLoadsOnlyWhenShownOrForcedAndKeepsItsScale)
{
    const struct {
        const char* item;
        bool force;
        bool loaded;
        float scale;
    } cases[] = {
        {"LookCrate", false, false, 0.0f},     // not shown on the body
        {"LookCrate", true, true, 1.0f},       // forced, as ground items are; no Scale: own size
        {"LookFlatCrate", true, true, 0.0f},   // an explicit 0 stays
        {"LookShownCrate", false, true, 2.0f}, // shown on the body
    };
    for (const auto& c : cases) {
        ASSERT_NE(idOf(c.item), -1) << c.item;
        EntityClient entity;
        entity.setVisibleItem(3, idOf(c.item), c.force);
        EXPECT_EQ(!entity.visibleItems[3].model.isEmpty(), c.loaded) << c.item << " " << c.force;
        if (c.loaded) {
            EXPECT_FLOAT_EQ(entity.visibleItems[3].scale, c.scale) << c.item;
        }
    }
}

TEST_F(EntityClientBodyTest, PrecachedResourcesLiveAsLongAsTheEntity)
{
    ResourceHandle probe;
    // The probe holds a reference of its own, so the slot stays valid after the entity goes, and
    // the count in before already includes it.
    gResourceSystem->requestResource("Models/Crate/crate.mdl", probe);
    const int slot = probe.getIndex();
    const int before = gResourceSystem->getReferenceCount(slot);
    {
        EntityClient entity;
        // Of the four names only the .mdl is taken; the empty name and the .ogg and .eff files are
        // passed over without an error in the log.
        entity.precacheResources({"Models/Crate/crate.mdl", "", "Sounds/x.ogg", "Effects/y.eff"});
        EXPECT_EQ(entity.precachedResources.size(), 1u) << "only kinds the resources can load";
        EXPECT_EQ(gResourceSystem->getReferenceCount(slot), before + 1);
    }
    EXPECT_EQ(gResourceSystem->getReferenceCount(slot), before);
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(EntityClientBodyTest, ASkillsProjectileModelAndExplosionAreHeldUntilTheEntityGoes)
{
    ResourceHandle bolt, hit;
    gResourceSystem->requestResource("Models/Projectiles/bolt.mdl", bolt);
    gResourceSystem->requestResource("Models/Effects/hit.mdl", hit);
    const int boltBefore = gResourceSystem->getReferenceCount(bolt.getIndex());
    const int hitBefore = gResourceSystem->getReferenceCount(hit.getIndex());
    {
        EntityClient entity;
        // The unknown skill name is passed over without a logged error, while the known one adds
        // one reference each to bolt and hit.
        entity.precacheSkills({"SkillPilotPiercingShot", "NoSuchSkill"});
        EXPECT_EQ(gResourceSystem->getReferenceCount(bolt.getIndex()), boltBefore + 1);
        EXPECT_EQ(gResourceSystem->getReferenceCount(hit.getIndex()), hitBefore + 1);
    }
    EXPECT_EQ(gResourceSystem->getReferenceCount(bolt.getIndex()), boltBefore);
    EXPECT_EQ(gResourceSystem->getReferenceCount(hit.getIndex()), hitBefore);
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

} // namespace entity_client_look_test
