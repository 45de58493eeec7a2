// The shipped projectiles, traps, trap skills and triggers: each reads
// without a complaint, and every model, skill, projectile, status effect and
// message it names exists.
#include <gtest/gtest.h>

#include "assets/LocalizationSystem.h"
#include "core/FileSystem.h"
#include "server/entities/Projectile.h"
#include "server/entities/Trap.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Trigger.h"

#include "ScriptedEntityWorld.h"

namespace {

// Checks the loaded database itself: each test body walks entries by type, builds the matching
// entity so that reading it can complain to the log, then looks up what the entry names. The
// helpers take an empty value as naming nothing, and a failure prints the entry, the key and the
// missing name.
class TrapContentTest : public ScriptedEntityTest {
  protected:
    void SetUp() override
    {
        ScriptedEntityTest::SetUp();
        ASSERT_TRUE(world.engine.start(TestSystem::Localization, shippedPack()));
    }

    // Each entry of the type, in load order.
    std::vector<DatabaseEntry*> entriesOf(DatabaseEntryType type)
    {
        std::vector<DatabaseEntry*> out;
        for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(type); entry;
             entry = gDatabase->getNextEntryOfType(entry))
            out.push_back(entry);
        return out;
    }
    void expectModel(const DatabaseEntry* entry, const char* key)
    {
        const String name = entry->getString(key);
        if (!name.empty()) {
            // Model names are relative to the Models folder: "Triggers/lever.mdl" is looked up as
            // "Models/Triggers/lever.mdl".
            EXPECT_TRUE(gFileSystem->fileExists("Models/" + name))
                << entry->getName() << " " << key << " " << name;
        }
    }
    void expectEntry(const DatabaseEntry* entry, const char* key, DatabaseEntryType type)
    {
        const String name = entry->getString(key);
        if (name.empty())
            return;
        // The type of the result is compared too, so a name that leads to an entry of another type
        // fails just like a missing one.
        DatabaseEntry* named = gDatabase->findEntry(name, String(), type);
        EXPECT_TRUE(named && gDatabase->getEntryType(named) == type)
            << entry->getName() << " " << key << " " << name;
    }
};

TEST_F(TrapContentTest, ShippedEntriesReadQuietlyAndNameWhatExists)
{
    // The loops below pass without checking a thing if the database holds no entries of their
    // type, so a few known names are required first.
    for (const char* name : {"ProjWeatherLightningBolt", "ProjTornadoNatural"})
        EXPECT_NE(gDatabase->findEntry(name, String(), DbTypeProjectile), nullptr) << name;
    for (const char* name : {"TrapWater", "TrapIce"})
        EXPECT_NE(gDatabase->findEntry(name, String(), DbTypeTrap), nullptr) << name;
    // The counts at the end must cover only the reading below, so whatever start-up has logged is
    // dropped here.
    world.log().clear();

    for (DatabaseEntry* entry : entriesOf(DbTypeProjectile)) {
        Projectile projectile;
        projectile.setDatabaseEntry(entry);
        for (const char* key : {"ModelName", "Explosion", "ConstantDamageExplosion"})
            expectModel(entry, key);
        for (const char* key : {"Beam", "ExplosionProjectile", "OnDeathSpawnProj"})
            expectEntry(entry, key, DbTypeProjectile);
    }
    for (DatabaseEntry* entry : entriesOf(DbTypeSkill)) {
        expectEntry(entry, "Projectile", DbTypeProjectile);
        expectEntry(entry, "StatusEffect", DbTypeStatusEffect);
    }
    for (DatabaseEntry* entry : entriesOf(DbTypeTrap)) {
        TrapGround ground;
        ground.setDatabaseEntry(entry);
        // The trap is built from the entry set just before, which brings complaints from the
        // trap's own reading into the log as well.
        ground.createTrap();
        expectModel(entry, "ModelName");
        expectModel(entry, "TrapEffect");
        expectEntry(entry, "Skill", DbTypeSkill);
        const String print = entry->getString("TrapPrint");
        if (!print.empty()) {
            EXPECT_TRUE(gLocalizationSystem->hasTranslation(print)) << entry->getName() << " " << print;
        }
    }
    int triggers = 0;
    for (DatabaseEntry* entry : entriesOf(DbTypeObject)) {
        // Only a path that begins with "Triggers/" counts; a match further in, or none, skips the
        // object.
        if (entry->getString("ModelName").find("Triggers/") != 0)
            continue;
        ++triggers;
        Trigger trigger;
        trigger.setDatabaseEntry(entry);
        expectModel(entry, "ModelName");
    }
    EXPECT_GT(triggers, 0);
    EXPECT_EQ(world.log().count(LogErrorLevel), 0);
    EXPECT_EQ(world.log().count(LogWarningLevel), 0);
}

} // namespace
