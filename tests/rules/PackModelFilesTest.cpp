// Every model (and skin) the shipped database names must be a file of the
// pack, and every attachment must find its tag on the model that carries it.
// The resource manager ends the program on a missing file the first time it
// is fetched, so a misspelt or extension-less name only shows when a world
// happens to spawn that entry: these walks find it on every build.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "assets/Database.h"
#include "assets/Model.h"
#include "core/FileSystem.h"
#include "rules/Attachment.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"

#include "../support/AssetTestSystems.h"
#include "../support/RulesTestSystems.h"

namespace {

// A key whose values are file names: models are looked up under "Models"
// (a name already starting with that folder is kept), skins as written.
struct FileKey {
    String key;
    DatabaseEntryType onlyType; // DbTypeNone: entries of every type
    bool model;
};

std::vector<FileKey> fileKeys()
{
    std::vector<FileKey> keys;
    for (const char* key : {"ModelName", "RandomModelName", "BuildingModelName", "ModelNameLevelUp",
                            "UseModelName", "ModelChange", "EffectModelName", "OnHitEffectModelName",
                            "WhenHitEffectModelName", "EffectName", "VictimEffect", "OnDeathSpawnEffect",
                            "TrapEffect", "TargetEffect", "AreaEffect", "ConstantDamageExplosion", "UseEffectName"})
        keys.push_back({key, DbTypeNone, true});
    // A skill's "Explosion" is a flag; a projectile's names the model.
    keys.push_back({"Explosion", DbTypeProjectile, true});
    for (int kind = 0; kind < AttackSoundTypeCount; ++kind)
        keys.push_back({"CombatEffect" + gAttackSoundTypeNames.numToName(static_cast<AttackSoundType>(kind)),
                        DbTypeNone, true});
    for (int type = 0; type < DamageTypeCount; ++type)
        keys.push_back({"CombatElementalEffect" + damageTypeNumToName(type), DbTypeNone, true});
    for (int rarity = 0; rarity < MonsterRarityCount; ++rarity)
        keys.push_back({"Monster" + monsterRarityNumToName(rarity) + "EffectModel", DbTypeNone, true});
    keys.push_back({"SkinName", DbTypeNone, false});
    return keys;
}

// What is wrong with a named file, empty when nothing is.
String problemWith(const String& value, bool model)
{
    const String path = model ? FileSystem::prependDirectory("Models", value) : value;
    if (model && FileSystem::getExtension(path).compareNoCase("mdl") != 0)
        return path + " is not a model description (.mdl)";
    if (!gFileSystem->fileExists(path, DirAsset))
        return path + " is not in the pack";
    return String();
}

TEST(PackModelFilesTest, EveryFileTheDatabaseNamesIsInThePack)
{
    LogCapture log;
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::Rules, shippedPack()));
    ASSERT_NE(gDatabase, nullptr);

    // Each bad name once, with the first entry and key that gave it.
    std::map<String, String> problems;
    int checked = 0;
    const std::vector<FileKey> keys = fileKeys();
    for (int i = 0; i < gDatabase->getEntryCount(); ++i) {
        const DatabaseEntry* entry = gDatabase->getEntryAt(i);
        if (!entry)
            continue;
        const DatabaseEntryType type = gDatabase->getEntryType(entry);
        for (const FileKey& key : keys) {
            if (key.onlyType != DbTypeNone && key.onlyType != type)
                continue;
            Array<String> values;
            entry->getStringList(key.key, values);
            for (const String& value : values) {
                if (value.empty())
                    continue;
                ++checked;
                const String problem = problemWith(value, key.model);
                if (!problem.empty())
                    problems.emplace(problem, entry->getName() + " " + key.key);
            }
        }
    }
    for (const auto& problem : problems)
        ADD_FAILURE() << problem.second << ": " << problem.first;
    // The walk reached the pack's entries at all.
    EXPECT_GT(checked, 0);
}

// A tag the carrier's model lacks puts the part at the carrier's feet.
TEST(PackModelFilesTest, EveryAttachmentHangsOnATagOfItsCarriersModel)
{
    LogCapture log;
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Models, shippedPack()));
    ASSERT_NE(gGameRules, nullptr);
    std::vector<ResourceHandle> handles; // released before the engine stops

    std::set<String> problems;
    int checked = 0;
    for (int i = 0; i < gDatabase->getEntryCount(); ++i) {
        const DatabaseEntry* entry = gDatabase->getEntryAt(i);
        Array<String> attachmentNames;
        if (entry)
            entry->getStringList("Attachment", attachmentNames);
        if (attachmentNames.empty())
            continue;
        Array<String> models;
        entry->getStringList("RandomModelName", models);
        if (!entry->getString("ModelName").empty())
            models.push_back(entry->getString("ModelName"));
        for (const String& modelName : models) {
            // A missing file is the walk above's to report (fetching it would
            // end the program).
            if (!problemWith(modelName, true).empty())
                continue;
            handles.emplace_back();
            gResourceSystem->requestResource(FileSystem::prependDirectory("Models", modelName),
                                             handles.back());
            auto* model = dynamic_cast<ModelResource*>(gResourceSystem->getResource(handles.back()));
            ASSERT_NE(model, nullptr) << modelName;
            for (const String& name : attachmentNames) {
                Attachment* attachment = gGameRules->findAttachment(name);
                if (!attachment)
                    continue;
                Array<Attachment*> variants = attachment->randomAttachments;
                variants.push_back(attachment);
                for (const Attachment* variant : variants) {
                    if (variant->modelName.empty() || variant->tagName.empty())
                        continue;
                    ++checked;
                    if (model->getTagIndex(variant->tagName) == -1)
                        problems.insert(entry->getName() + ": " + modelName + " has no tag " +
                                        variant->tagName + " for " + variant->getName());
                }
            }
        }
    }
    for (const String& problem : problems)
        ADD_FAILURE() << problem;
    EXPECT_GT(checked, 0);
}

// The check itself: the faults it exists for are reported, sound names pass.
TEST(PackModelFilesTest, NamesAreCheckedAsTheEngineLoadsThem)
{
    LogCapture log;
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::FileSystem, shippedPack()));
    struct Case {
        const char* value;
        bool model;
        bool sound;
    } cases[] = {
        {"Ship/ship.mdl", true, true},
        {"Models/Ship/ship.mdl", true, true}, // the folder is not doubled
        {"ship/SHIP.MDL", true, true},        // the file system ignores case
        {"Ship/ship", true, false},           // no extension: no loader takes it
        {"Ship/ship.mdm", true, false},       // a mesh, not a description
        {"Ship/missing.mdl", true, false},
        {"Models/Ship/ship.tag", false, true}, // a skin is named with its folder
        {"glow_blue", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(problemWith(c.value, c.model).empty(), c.sound) << c.value;
}

} // namespace
