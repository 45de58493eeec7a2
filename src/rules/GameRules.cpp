#include "rules/GameRules.h"

#include <cstdio>
#include <cstdlib>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/PlatformSystem.h"
#include "core/SystemPointer.h"
#include "rules/CovenantDefinition.h"
#include "rules/CovenantTrait.h"
#include "rules/Attachment.h"
#include "rules/CharacterClass.h"
#include "rules/Hull.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/NpcChat.h"
#include "rules/PlanetType.h"
#include "rules/SkillDefinition.h"
#include "rules/SkillTree.h"
#include "rules/WorldModifier.h"

const String gProgramVersion = "1.030";

namespace {

const char* const versionMismatchMessage =
    "Version mismatch! Please apply the latest patch (even if you have applied it before). Note: "
    "some mods can also cause this issue.";

// The leading decimal number of a version text, 0 when there is none.
double versionNumber(const String& text)
{
    return std::strtod(text.c_str(), nullptr);
}

DatabaseEntry* findGameSystemEntry()
{
    return gDatabase ? gDatabase->findEntry("GameSystem") : nullptr;
}

// The entry of that name when it is of the wanted type; findEntry's type only
// picks among entries sharing a name.
DatabaseEntry* findEntryOfType(const String& name, DatabaseEntryType type)
{
    DatabaseEntry* entry = gDatabase->findEntry(name, String(), type);
    if (!entry || gDatabase->getEntryType(entry) != type)
        return nullptr;
    return entry;
}

struct QualityVariant {
    const char* key;
    int levelOffset;
};

const QualityVariant qualityVariants[] = {
    {"QualityTerrible", -2},
    {"QualityPoor", -1},
    {"QualityGood", 1},
    {"QualityExcellent", 2},
};

void addQualityVariant(DatabaseEntry* item, const QualityVariant& quality)
{
    String qualityName = item->getString(quality.key);
    if (qualityName.empty())
        return;
    DatabaseEntry* variant = gDatabase->createRuntimeEntry(item->getName() + "-" + qualityName, item);
    if (!variant)
        return;
    int level = item->getInt("ItemLevel", 0) + quality.levelOffset;
    if (level <= 0)
        level = 1;
    variant->setKey("Base", item->getName());
    variant->setKey("QualityName", qualityName);
    variant->setKey("ItemLevel", formatString("%d", level));
}

} // namespace

GameRules::GameRules()
{
    fillGameEnumNames();
}

GameRules::~GameRules()
{
    // Each record list is deleted here, in the order skill definitions,
    // skill trees, character classes, covenant traits, covenant definitions,
    // monster archetypes, monster base infos, monster types, attachments, NPC
    // chats, hulls, as its record class joins the registry; until then the
    // lists stay empty.
    skillDefinitions.deleteMembers();
    skillTrees.deleteMembers();
    covenantTraits.clear();
    covenantDefinitions.clear();
    characterClasses.clear();
    monsterArchetypes.clear();
    monsterBaseInfos.deleteMembers();
    monsterTypes.clear();
    attachments.clear();
    npcChats.clear();
    hulls.clear();
}

void GameRules::create()
{
    if (gGameRules)
        return;
    // Set before loading: loaders reach the lists filled so far through it.
    gGameRules = new GameRules();
    gGameRules->load();
}

void GameRules::destroy()
{
    destroySystem(gGameRules);
}

void GameRules::load()
{
    if (!checkDataVersion())
        endWithFatalError(versionMismatchMessage);
    generateItemVariants();
    loadSkillDefinitions();
    loadSkillTrees();
    loadHulls();
    loadCharacterClasses(); // names skill trees and hulls
    loadAttachments();
    loadNpcChats();
    loadGameSystem();
    loadMonsterData(); // one base info per class
    loadCovenantDefinitions();
    loadCovenantTraits();
    loadWorldModifierList(worldModifiers); // names activities: after the tuning
}

bool GameRules::checkDataVersion()
{
    DatabaseEntry* entry = findGameSystemEntry();
    if (!entry)
        return false;
    dataVersion = entry->getString("Version");
    // Compared as text: "1.03" is not this version.
    if (dataVersion.compareNoCase(gProgramVersion) != 0)
        return false;
    double programNumber = versionNumber(gProgramVersion);
    for (int n = 1;; ++n) {
        String minimum = entry->getString(formatString("ExpansionMinVersion%d", n));
        if (minimum.empty())
            return true;
        if (versionNumber(minimum) > programNumber)
            return false;
    }
}

bool GameRules::checkSaveVersion(int version, const String& fileName) const
{
    if (version > 0 && version <= saveVersion)
        return true;
    logError(formatString("Save game is either corrupt or from a newer version than the game: %s\n",
                          fileName.c_str()));
    return false;
}

void GameRules::generateItemVariants()
{
    if (itemVariantsGenerated || !gDatabase)
        return;
    // Collected first: the variants join the database while we go.
    for (DatabaseEntry* item : entriesOfType(gDatabase, DbTypeItem)) {
        if (item->isRuntimeCreated())
            continue;
        if (item->getBool("Artifact")) {
            DatabaseEntry* variant = gDatabase->createRuntimeEntry(item->getName() + "-Legendary", item);
            if (variant) {
                variant->setKey("Base", item->getName());
                variant->setKey("Artifact", "0");
                variant->setKey("Legendary", "1");
            }
        } else if (!item->getBool("Unique") && !item->getBool("Legendary") &&
                   item->getString("Set").empty()) {
            for (const QualityVariant& quality : qualityVariants)
                addQualityVariant(item, quality);
        }
    }
    itemVariantsGenerated = true;
}

// A skill's "PerLevel" finds only the skills read before it, so each joins
// the list as soon as it is read. The skills it enhances may come later:
// they are linked once all exist.
void GameRules::loadSkillDefinitions()
{
    for (DatabaseEntry* entry : entriesOfType(gDatabase, DbTypeSkill)) {
        auto* skill = new SkillDefinition();
        skill->setDatabaseEntry(entry);
        skillDefinitions.push_back(skill);
    }
    for (SkillDefinition* skill : skillDefinitions)
        skill->linkEnhancedSkills();
}

void GameRules::loadSkillTrees()
{
    for (DatabaseEntry* entry : entriesOfType(gDatabase, DbTypeSkillTree)) {
        auto* tree = new SkillTree();
        tree->setDatabaseEntry(entry);
        skillTrees.push_back(tree);
    }
}

void GameRules::loadHulls()
{
    hulls.load(gDatabase, DbTypeHull, [](Hull& hull, DatabaseEntry* entry, int index) {
        hull.setDatabaseEntry(entry);
        hull.setIndex(index);
        return true;
    });
}

void GameRules::loadCharacterClasses()
{
    characterClasses.load(gDatabase, DbTypeClass, [](CharacterClass& characterClass, DatabaseEntry* entry, int index) {
        characterClass.setDatabaseEntry(entry);
        characterClass.index = index;
        return true;
    });
}

void GameRules::loadAttachments()
{
    attachments.load(gDatabase, DbTypeAttachment, [](Attachment& attachment, DatabaseEntry* entry, int) {
        attachment.setDatabaseEntry(entry);
        return true;
    });
}

void GameRules::loadNpcChats()
{
    npcChats.load(gDatabase, DbTypeNpcChat, [](NpcChat& chat, DatabaseEntry* entry, int) {
        chat.setDatabaseEntry(entry);
        return true;
    });
}

void GameRules::loadGameSystem()
{
    readGameSystem(findGameSystemEntry());
    // Planet types may name types read after them.
    PlanetType::linkDegradeTypes(planetTypes);
}

void GameRules::loadMonsterData()
{
    monsterArchetypes.clear();
    monsterBaseInfos.deleteMembers();
    monsterTypes.clear();
    if (!gDatabase)
        return;
    // One base info per class, found by the class name without "Class".
    for (CharacterClass* characterClass : characterClasses) {
        String className = characterClass ? characterClass->getName() : String();
        className.replaceAll("Class", "");
        MonsterBaseInfo* info = new MonsterBaseInfo;
        info->load(className);
        monsterBaseInfos.push_back(info);
    }
    monsterArchetypes.load(gDatabase, DbTypeMonsterArchetype, [](MonsterArchetype& archetype, DatabaseEntry* entry, int) {
        archetype.load(entry);
        return true;
    });
    // A type without its archetype is left out (load says why).
    monsterTypes.load(gDatabase, DbTypeMonsterType, [](MonsterType& type, DatabaseEntry* entry, int index) {
        if (!type.load(entry))
            return false;
        type.index = index;
        return true;
    });
    // Last, so that a type may name types defined after it.
    for (MonsterType* type : monsterTypes)
        type->link();
    breakMonsterTypeLinkCycles(monsterTypes);
}

// Planet and monster types are loaded by now: the definitions resolve them.
void GameRules::loadCovenantDefinitions()
{
    loadCovenantDefinitionList(covenantDefinitions);
}

void GameRules::loadCovenantTraits()
{
    loadCovenantTraitList(covenantTraits);
}

void GameRules::writeEntryReference(int id, bool byName, PackedData& data) const
{
    if (!byName) {
        data.writeInt(id, 32);
        return;
    }
    DatabaseEntry* entry = gDatabase ? gDatabase->getEntry(id) : nullptr;
    data.writeString(entry ? entry->getName() : String());
}

DatabaseEntry* GameRules::readEntryReference(PackedData& data, bool byName) const
{
    if (!byName) {
        int id = data.readInt(32);
        return gDatabase && id != -1 ? gDatabase->getEntry(id) : nullptr;
    }
    String name = data.readString();
    if (name.empty() || !gDatabase)
        return nullptr;
    return gDatabase->findEntry(name);
}

void GameRules::writeMonsterTypeReference(const MonsterType* type, bool byName, PackedData& data) const
{
    // The list position is the type's index for the whole run.
    int index = type ? monsterTypes.find(const_cast<MonsterType*>(type)) : -1;
    if (!byName) {
        data.writeInt(index, 32);
        return;
    }
    // Named by their entry; a type outside the list travels as none.
    data.writeString(index >= 0 ? type->getEntryName() : String());
}

MonsterType* GameRules::readMonsterTypeReference(PackedData& data, bool byName) const
{
    if (!byName)
        return getMonsterType(data.readInt(32));
    return findMonsterType(data.readString());
}

MonsterType* GameRules::getMonsterType(int index) const
{
    return monsterTypes.get(index);
}

String GameRules::getEntryString(const String& key) const
{
    DatabaseEntry* entry = findGameSystemEntry();
    return entry ? entry->getString(key) : String();
}

DatabaseEntry* GameRules::findArchetypeEntryOfMonsterType(int id) const
{
    DatabaseEntry* entry = gDatabase ? gDatabase->getEntry(id) : nullptr;
    if (!entry)
        return nullptr;
    String baseType = entry->getString("BaseMonsterType");
    if (!baseType.empty()) {
        entry = findEntryOfType(baseType, DbTypeMonsterType);
        if (!entry)
            return nullptr;
    }
    String archetype = entry->getString("Archetype");
    if (archetype.empty())
        return nullptr;
    return findEntryOfType(archetype, DbTypeMonsterArchetype);
}

void logGameRulesVersion()
{
    if (gGameRules)
        logDeveloper(formatString("Version %s\n\n", gGameRules->dataVersion.c_str()));
}
