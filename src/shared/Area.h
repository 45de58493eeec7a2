#pragma once
// Area: the definition of one kind of level (a star system type, a planet
// surface, a cave, a derelict interior), read from one database entry. It
// says what all levels of that kind share: the size of their block on the
// world grid and the depth of their dungeon chains, the area block file their
// maps are laid out from, how many monsters, chests, traps, objects and quest
// items each map block gets, which monster archetypes live there, sun
// colours, planet chances, the level generator kind, gate names and
// positions, neighbouring Areas, music, ambient objects and flags.
//
// Each Section (and the World, for secret Areas) creates its own instance
// per Area entry and owns it; instances are never shared. Besides the
// definition an instance carries a little world-generation state (used,
// levels, linkedAreas, crossSection) that lives as long as the world.
//
// Main thread only. Definition values never change after load.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Containers.h"
#include "core/EnumNames.h"
#include "core/String.h"
#include "core/Vector2.h"

class DatabaseEntry;
class Level;
class Section;
class MonsterArchetype;
class MonsterType;
class Game;

// How a level of an Area is laid out from its blocks.
enum RandomLevelGenerator : int {
    RandomLevelGeneratorNormal = 0, // row-by-row scan
    RandomLevelGeneratorCave = 1,   // growth from a random start
    RandomLevelGeneratorDungeon = 2,
    RandomLevelGeneratorCount = 3
};

// The name table ("RandomGenerator": "Normal", "Cave", "Dungeon").
const EnumNames<RandomLevelGenerator>& getRandomLevelGeneratorNames();

// The world modifiers' say on an ambient object's chance (the server world
// installs it); without it the chance stays.
using AreaAmbientChanceHook = float (*)(Game* game, float chance, DatabaseEntry* objectEntry, int levelIndex);
void setAreaAmbientChanceHook(AreaAmbientChanceHook hook);

// What one ambient-object roll produced; name stays empty when nothing was
// rolled (the other fields then keep what the caller put there).
struct AmbientObjectRoll {
    String name;
    int damage = 0;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    int count = 0;
    float scalePercent = 0.0f;
};

class Area {
  public:
    static constexpr int rarityCount = 8;

    Area();
    ~Area();
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;

    // Remembers the entry and reads every field from it.
    void load(DatabaseEntry* areaEntry);

    // ---- World generation ----
    // width then height, random stream 1.
    void getRandomSize(int& width, int& height) const;
    bool isLinkedTo(const Area* other) const;
    bool canLinkTo(const Area* other) const;
    void addLinkedArea(Area* other);
    void placeJumpGate();
    Level* findGateLevel() const;
    bool hasGateLevel() const { return findGateLevel() != nullptr; }
    int getGateLevelIndex() const;

    // ---- Levels of this Area ----
    String getGateName(int targetLevelIndex, bool onward) const;
    Color getDaySunColor() const;
    Color getNightSunColor() const;
    float getMonsterChance(int rarity, bool night) const;
    float getPlanetChance(int rarity) const;
    bool hasMonsters() const { return monsterChancePerBlock > 0.0f; }
    String generateLevelName(int seed) const;
    Vector2 getStartPosition(const String& suffix) const;
    int getMinMonsterLevel(int baseLevel) const;
    int getMaxMonsterLevel(int baseLevel) const;
    bool isDesiredArchetype(const MonsterArchetype* archetype) const;
    // Appends (without clearing) the monster types levels of this Area use.
    void collectMonsterTypes(int baseLevel, Array<MonsterType*>& out) const;
    int getNumMonsters(bool always, float multiplier) const;
    int getNumChests(bool always, float multiplier) const;
    int getNumTraps(float multiplier) const;
    int getNumObjects(float multiplier) const;
    DatabaseEntry* getRandomQuestItem() const;
    // game may be null (no world modifiers apply).
    void rollAmbientObject(float chanceMultiplier, int monsterLevel, Game* game, int levelIndex,
                           AmbientObjectRoll& out) const;

    // Fields in declaration order; the database key that fills each is in
    // load.
    String name;
    String randomNameFile;
    String randomNamePrefixFile;
    String randomNameSuffixFile;
    String areaFileName;
    String soundFileName;
    int minWidth = 0, maxWidth = 0;
    int minHeight = 0, maxHeight = 0;
    bool used = false;
    Array<Level*> levels;      // not owned, creation order
    Array<Area*> linkedAreas;  // not owned
    bool crossSection = false;
    float monsterChancePerBlock = 0.0f;
    int minMonstersPerBlock = 0, maxMonstersPerBlock = 0;
    int minChestsPerBlock = 0, maxChestsPerBlock = 0;
    float chestChancePerBlock = 0.0f;
    int minTrapsPerBlock = 0, maxTrapsPerBlock = 0;
    float trapChancePerBlock = 0.0f;
    float objectChancePerBlock = 0.0f;
    int minObjectsPerBlock = 0, maxObjectsPerBlock = 0;
    float additionalObjectPerBlockChance = 0.0f; // always below 1
    int maxQuestItemsPerBlock = 0;
    float questItemChancePerBlock = 0.0f;
    DatabaseEntry* questItemEntry = nullptr;
    Section* section = nullptr;
    Array<MonsterArchetype*> monsterSpawn;
    Array<MonsterArchetype*> desiredMonsterSpawn;
    float npcSpawnChance = 0.0f;
    int numMonsterTypesToUse = 0;
    int minMonsterLevelOffset = 0, maxMonsterLevelOffset = 0;
    int minDesiredMonsterLevelOffset = 0, maxDesiredMonsterLevelOffset = 0;
    float dungeonChance = 0.0f;
    Color daySunColor;   // already times its intensity
    Color nightSunColor; // already times its intensity
    Color colorVariation;
    float colorIntensityVariation = 0.0f;
    float colorTransitionTime = 0.0f;
    bool dayAndNightSameColor = false;
    bool spawnGate = false;
    DatabaseEntry* entry = nullptr;
    int minDepth = 1, maxDepth = 1;
    int maxBlockWidth = 0, maxBlockHeight = 0;
    int minBlocks = 0;
    float spawnChance = 0.0f;
    float desiredChanceMult = 0.0f;
    float monsterNightChance[rarityCount] = {};
    float monsterChance[rarityCount] = {};
    float planetChance[rarityCount] = {};
    RandomLevelGenerator randomLevelGenerator = RandomLevelGeneratorNormal;
    ResourceHandle defaultShader;
    ResourceHandle defaultMapShader;
    String entranceGateName, downGateName, upGateName;
    String treasureMapChestName;
    float weatherIntensityMult = 0.0f;
    int maxBlockFailures = 0, maxLevelFailures = 0;
    bool playerCanCreateGate = false;
    bool uniqueMonstersAllowed = false;
    bool secretLevel = false;
    String textFile;
    Vector2 startPosition;
    Vector2 downPosition;
    Vector2 upPosition;
    String areaDown, areaNorth, areaSouth, areaWest, areaEast;
    bool canBePurged = false;
    bool autoMap = false;
    bool trapsAllowed = false;
    String musicName;
    Array<DatabaseEntry*> questItems;
    int minPlanets = 0, maxPlanets = 0;
    bool canSpawnAmbientObjects = false;
    Array<String> ambientObjects;
    Array<DatabaseEntry*> ambientObjectEntries; // same length as ambientObjects
    Array<float> ambientObjectChance;
    Array<float> ambientObjectDamageBase;
    Array<float> ambientObjectDamagePerLevel;
    Array<float> ambientObjectMinDist, ambientObjectMaxDist;
    Array<int> ambientObjectMinCount, ambientObjectMaxCount;
    Array<float> ambientObjectScaleRangePercent;

  private:
    // The base level shifted by offset (threshold rule of the game rules).
    static int offsetMonsterLevel(int baseLevel, int offset);
    void loadAmbientObjects();
    void loadArchetypes(const String& key, Array<MonsterArchetype*>& out) const;
    Color variedSunColor(const Color& stored) const;
};

// The rarity names that complete "MonsterChance", "MonsterNightChance" and
// "PlanetChance" ("Normal" .. "Boss").
const char* getAreaRarityName(int rarity);
