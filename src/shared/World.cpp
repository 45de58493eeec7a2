// World generation: reads the "World" entry, lays the sections out on the
// layout grid, places the systems of a galaxy, links the levels and gives
// them seeds, jump gates, monster levels and unique names.
#include "shared/World.h"

#include <climits>
#include <cmath>
#include <strings.h>
#include <unordered_set>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "shared/Area.h"
#include "shared/GalaxyShape.h"
#include "shared/LevelContents.h"
#include "shared/StarLanes.h"

namespace {

// Stream 0 is not reseeded here and supplies fresh seeds. Streams 1 and 3 are restarted from seed
// and secretSeed, so equal seeds repeat the same draws as long as their number and order stay the
// same.
const int playStream = 0;
const int worldStream = 1;
const int secretStream = 3;

// Gives null for an empty name or a missing database, so the loops over name lists can skip such
// entries.
DatabaseEntry* findEntry(const String& name)
{
    if (!gDatabase || name.empty())
        return nullptr;
    return gDatabase->findEntry(name);
}

// "x y" as a Position in the town level.
Position townPosition(const String& text)
{
    // A number that sscanf cannot read stays 0: "12" alone becomes (12, 0). The result is in level
    // 0 either way, never the -1 of an unset position.
    float x = 0.0f, y = 0.0f;
    sscanf(text.c_str(), "%f %f", &x, &y);
    return Position(0, Vector2(x, y));
}

// Monster-level arithmetic on values from the data, kept inside the int range.
int saturatedSum(long long a, long long b)
{
    // Added in 64 bits first, because the int sum would already have overflowed before it could be
    // compared. INT_MAX - 5 plus 10 gives INT_MAX.
    const long long sum = a + b;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(sum);
}

// An out-of-range value goes to 0, not to the nearest bound. The result is used to index the
// per-difficulty tables of the game rules.
int clampDifficulty(int value)
{
    if (value < 0 || value >= WorldDifficultyLevelCount) {
        logWarning(formatString("World: difficulty %d out of range, using 0", value));
        return 0;
    }
    return value;
}

} // namespace

// ---- WorldSize ----

bool WorldSize::read(DatabaseEntry* sizeEntry)
{
    // Width and Height size the layout grid; the multipliers scale level
    // counts. A preset with any of them out of range is left out whole, so
    // no half-read preset is ever selected.
    const IntRange side{1, World::maxGridSide};
    const FloatRange mult{0.0f, 100.0f};
    // One flag per check, so every field is read before the verdict and a single warning covers
    // them all.
    bool bad[8] = {};
    name = sizeEntry->getString("Name");
    entryId = sizeEntry->getId();
    width = readBoundedInt(sizeEntry, "Width", 0, side, &bad[0]);
    height = readBoundedInt(sizeEntry, "Height", 0, side, &bad[1]);
    sectionLevelDepth = readBoundedInt(sizeEntry, "SectionLevelDepth", 0, IntRange{0, World::maxGridSide}, &bad[2]);
    sectionMinLevelsMult = readBoundedFloat(sizeEntry, "SectionMinLevelsMult", 0.0f, mult, &bad[3]);
    numSecretLevelsMult = readBoundedFloat(sizeEntry, "NumSecretLevelsMult", 0.0f, mult, &bad[4]);
    depthMult = readBoundedFloat(sizeEntry, "DepthMult", 0.0f, mult, &bad[5]);
    // A zero multiplier, which is also the default for an absent key, counts as "no scaling". The
    // level multipliers above have no such rule and keep their 0.
    if (depthMult == 0.0f)
        depthMult = 1.0f;
    questTimeMult = readBoundedFloat(sizeEntry, "QuestTimeMult", 0.0f, mult, &bad[6]);
    if (questTimeMult == 0.0f)
        questTimeMult = 1.0f;
    // Each side can be within its own limit while the grid is still too large, so the product is
    // checked too, widened to avoid int overflow.
    bad[7] = static_cast<long long>(width) * height > World::maxGridCells;
    for (bool b : bad) {
        if (b) {
            logWarning(formatString("World: world size %s refused: its grid or level counts are out "
                                    "of range (at most %d x %d, %d cells)\n",
                                    sizeEntry->getName().c_str(), World::maxGridSide, World::maxGridSide,
                                    World::maxGridCells));
            return false;
        }
    }
    return true;
}

// ---- Lifecycle ----

World::World()
{
    // Level index -1 marks a position that has not been read yet. reset() leaves these alone;
    // readTownLayout() overwrites them.
    for (Position* position : {&playerGatePosition, &playerStashPosition, &sharedStashPosition,
                               &townCenterPosition, &townFrontGatePosition})
        *position = Position(-1, Vector2());
    reset();
}

// The level hook is cleared only if it still points here, so that another world's registration
// survives this one's end.
World::~World()
{
    callbacksEnabled = false;
    reset();
    if (gLevelWorldLink == this)
        gLevelWorldLink = nullptr;
}

// The world's hooks into the levels, positions and rules are installed by the
// composition root once the world exists, and removed before it goes.
void World::createWorld()
{
    if (gWorld)
        return;
    gWorld = new World;
}

// gWorld still points to the dying world while its destructor runs and becomes null only
// afterwards. A call without a world does nothing.
void World::destroyWorld()
{
    delete gWorld;
    gWorld = nullptr;
}

// Frees the levels, sections, secret areas and grid that the world owns and returns to the
// ungenerated state. create() starts with it, so one World object can be rebuilt; level pointers
// from before are dead afterwards.
void World::reset()
{
    entry = nullptr;
    // The levels go with the world, and their holds with them.
    entityLevels.clear();
    numLevels = 0;
    numSecretLevels = 0;
    levels.deleteMembers();
    levels.clear();
    sections.deleteMembers();
    sections.clear();
    secretAreas.deleteMembers();
    secretAreas.clear();
    secretAreasTotal = 0.0f;
    delete layoutGrid;
    // Must be null after the delete, since createLayoutGrid() deletes the old grid again.
    layoutGrid = nullptr;
    potentialConnections.clear();
    worldSizes.clear();
    worldSizeIndex = -1;
    maxMonsterLevel = minMonsterLevel = monsterLevelOffset = 0;
    difficulty = 0;
    routeCache.clear();
    generated = false;
    randomSeed = true;
    componentOf.clear();
    componentMembers.clear();
    clearSystemIndex();
    componentCount = 0;
    // secretSeed itself is kept, so this flag is what makes setSecretSeed() build the levels again
    // when a rebuilt world gets the same seed.
    secretLevelsMade = false;
    levelLimitLogged = false;
}

void World::setWorldName(const String& name)
{
    // The user variable follows the member. When create() falls back to the "World" entry it calls
    // this again, so both hold the name really in use.
    worldName = name;
    if (gUserVarSystem)
        gUserVarSystem->setVar("WorldName", name);
}

// ---- Presets ----

void World::selectWorldSize(const String& name)
{
    // The first preset with the name wins. An unknown name leaves the selection as it was, which
    // create() detects through getWorldSize().
    for (size_t i = 0; i < worldSizes.size(); ++i) {
        if (worldSizes[i].name == name) {
            worldSizeIndex = static_cast<int>(i);
            worldSizeEntryId = worldSizes[i].entryId;
            return;
        }
    }
}

// Goes from the id to the entry's name and then through the list of presets, so an entry that
// exists but is not offered by this world selects nothing.
void World::selectWorldSizeById(int entryId)
{
    DatabaseEntry* sizeEntry = gDatabase ? gDatabase->getEntry(entryId) : nullptr;
    if (sizeEntry)
        selectWorldSize(sizeEntry->getString("Name"));
}

String World::getWorldSizeName() const
{
    const WorldSize* size = getWorldSize();
    return size ? size->name : String();
}

// Null until a preset is selected. The pointer leads into worldSizes, so it must not be kept
// across reset().
const WorldSize* World::getWorldSize() const
{
    if (worldSizeIndex < 0 || worldSizeIndex >= static_cast<int>(worldSizes.size()))
        return nullptr;
    return &worldSizes[worldSizeIndex];
}

int World::getSectionLevelDepth() const
{
    const WorldSize* size = getWorldSize();
    return size ? size->sectionLevelDepth : 0;
}

float World::getSectionMinLevelsMult() const
{
    const WorldSize* size = getWorldSize();
    return size ? size->sectionMinLevelsMult : 0.0f;
}

// Falls back to 1 rather than 0, the neutral value for a multiplier, in line with what
// WorldSize::read() does for a zero.
float World::getDepthMult() const
{
    const WorldSize* size = getWorldSize();
    return size ? size->depthMult : 1.0f;
}

// ---- Layout grid ----

void World::createLayoutGrid()
{
    // The size comes from the selected preset, so the selection has to be made first. Without a
    // preset the grid is 0 by 0.
    delete layoutGrid;
    const WorldSize* size = getWorldSize();
    layoutGrid = new TempWorldData(size ? size->width : 0, size ? size->height : 0);
}

// This and the three row look-ups below answer 0 when there is no grid, which is the case once
// create() has finished.
int World::getRowLeft(int row) const
{
    return layoutGrid ? layoutGrid->getRowLeft(row) : 0;
}

int World::getRowRight(int row) const
{
    return layoutGrid ? layoutGrid->getRowRight(row) : 0;
}

int World::getMainMin(int row) const
{
    return layoutGrid ? layoutGrid->getMainMin(row) : 0;
}

int World::getMainMax(int row) const
{
    return layoutGrid ? layoutGrid->getMainMax(row) : 0;
}

// Enters the level in the grid and then in the list. With the limit and null already ruled out,
// the final append cannot fail after the grid has accepted the level. On false the level is not in
// the list, so reset() will not free it.
bool World::addLevel(Level* level, bool mainPath)
{
    if (!level || !layoutGrid)
        return false;
    // The limit is checked first: a level in the grid must be in the list.
    if (numLevels >= maxLevels)
        return appendLevel(level); // refuses and logs
    if (!layoutGrid->enterLevel(level, mainPath))
        return false;
    return appendLevel(level);
}

// On success the world owns the level and deletes it in reset(); on false it stays with the
// caller.
bool World::appendLevel(Level* level)
{
    if (!level)
        return false;
    if (numLevels >= maxLevels) {
        if (!levelLimitLogged)
            logWarning(formatString("World: \"%s\" makes more than %d levels; the rest are left out\n",
                                    worldName.c_str(), maxLevels));
        // Limits the warning to one per generation; reset() arms it again.
        levelLimitLogged = true;
        return false;
    }
    // The index is the level's place in the list, which getLevel() relies on: with 12 levels
    // present the new one gets 12 and the count becomes 13. Removing or reordering levels would
    // break this.
    level->index = numLevels;
    levels.push_back(level);
    numLevels = static_cast<int>(levels.size());
    return true;
}

Level* World::getLevel(int index) const
{
    if (index < 0 || index >= numLevels)
        return nullptr;
    return levels[index];
}

// ---- Generation ----

void World::applyMonsterLevelEntry(int& tier, int& offset) const
{
    // Without the key, the tier and offset from the settings stand. With it, both are derived from
    // the one monster level given in the data.
    if (!entry->hasKey("MonsterLevel"))
        return;
    // A level of 0 or less counts as 1, and one above the rules' maximum is cut to it. Without
    // rules, m serves as its own maximum, so nothing is cut.
    const int m = entry->getInt("MonsterLevel", 0);
    const int maxLevel = gGameRules ? gGameRules->maxLevel : m;
    const int d = m > 0 ? std::min(m, maxLevel) : 1;
    // The loop does not stop at the first match, so the last tier whose start is reached wins. If
    // the starts were 1, 51 and 101, level 70 would give tier 1 with offset 19.
    for (int i = 0; i < WorldDifficultyLevelCount; ++i) {
        const int start = gGameRules ? gGameRules->difficultyMonsterLevelStart[i] : 0;
        if (d >= start) {
            tier = i;
            offset = saturatedSum(d, -static_cast<long long>(start));
        }
    }
    // Matters when no start was reached and the offset passed in was negative.
    offset = std::max(offset, 0);
}

// Names without an entry and refused presets are skipped, so an index into worldSizes need not
// match the position in the data's list.
void World::readWorldSizes()
{
    Array<String> names;
    entry->getStringList("WorldSize", names);
    for (const String& sizeName : names) {
        if (DatabaseEntry* sizeEntry = findEntry(sizeName)) {
            WorldSize size;
            if (size.read(sizeEntry))
                worldSizes.push_back(size);
        }
    }
}

void World::readSettings()
{
    connectNeighborLevels = entry->getBool("ConnectNeighborLevels");
    addStarLanesFlag = entry->getBool("AddStarLanes");
    // Galaxy sizes become grid cells and positions: finite and bounded.
    const FloatRange distance{-1.0e7f, 1.0e7f};
    extraShortStarLaneChance = readBoundedFloat(entry, "ExtraShortStarLaneChance", 0.0f, FloatRange{});
    extraRandomStarLaneChance = readBoundedFloat(entry, "ExtraRandomStarLaneChance", 0.0f, FloatRange{});
    galaxyWidth = readBoundedFloat(entry, "GalaxyWidth", 0.0f, distance);
    minDistanceBetweenSystems = readBoundedFloat(entry, "MinDistanceBetweenSystems", 0.0f, distance);
    // Only the upper side is really limited here; the lower bound of INT_MIN lets every negative
    // value through.
    maxSystemPositionTries =
        readBoundedInt(entry, "MaxSystemPositionTries", 0, IntRange{INT_MIN, systemPositionTriesLimit});
    allowRandomStartingQuests = entry->getBool("AllowRandomStartingQuests");
    // A shape name that is not in the table ends up as a disc, so later code can rely on a valid
    // shape.
    shape = gWorldShapeNames.nameToNum(entry->getString("Shape"));
    if (shape < 0 || shape >= WorldShapeCount)
        shape = WorldShapeDisc;
    // -1 stands for "no flag", since 0 can be a value from the data.
    winPlayerFlag = entry->hasKey("WinPlayerFlag") ? entry->getInt("WinPlayerFlag", -1) : -1;
    firstWinRewardChest = entry->getString("FirstWinRewardChest");
}

// Rebuilds the world from its entry. The order matters: the preset sizes the grid, the sections
// fill it, systems are placed before levels are linked, and monster levels come before level
// contents. Moving, adding or removing a draw on stream 1 changes what a given seed produces.
bool World::create(const AdventureSettings& settings)
{
    const String& name = settings.worldName;
    int offset = settings.monsterLevelOffset;
    reset();
    generated = true;
    mapRequirementMask = settings.mapRequirementMask;
    setWorldName(name);

    // An unknown world name falls back to the entry called "World", and only if that is missing
    // too does generation end.
    entry = findEntry(name);
    if (!entry) {
        entry = findEntry("World");
        if (entry)
            setWorldName("World");
    }
    if (!entry) {
        generated = false;
        endWithFatalError("Invalid World!\n");
    }

    // Seeds: a rebuilt world (a loaded one, the client's copy) brings its own.
    randomSeed = !entry->hasKey("Seed");
    // Supplied seeds bypass stream 0 completely. Otherwise the entry's "Seed" fixes the layout,
    // but the instance number is still drawn, so two runs of a fixed world can be told apart.
    if (settings.worldSeeds) {
        seed = settings.worldSeeds->seed;
        instanceNumber = settings.worldSeeds->instanceNumber;
    } else {
        seed = randomSeed ? randomNext(playStream) : static_cast<uint32_t>(entry->getInt("Seed", 0));
        instanceNumber = randomNext(playStream);
    }
    // Must come before the sections load and lay out, so that everything drawn on stream 1 from
    // here on follows from the seed.
    setRandomSeed(worldStream, seed);

    readWorldSizes();
    worldSizeEntryId = settings.worldSizeEntryId;
    // The world's own "SetWorldSize" beats the settings. After that an id of -1 means "choose by
    // name", with "Standard" for an empty name; any other id is looked up directly.
    if (entry->hasKey("SetWorldSize"))
        selectWorldSize(entry->getString("SetWorldSize"));
    else if (worldSizeEntryId == -1)
        selectWorldSize(settings.worldSizeName.empty() ? String("Standard") : settings.worldSizeName);
    else
        selectWorldSizeById(worldSizeEntryId);
    if (!getWorldSize() && !worldSizes.empty()) {
        // A size this world does not offer (an old save, a stale join
        // message): fall back to the first preset so both sides agree.
        logWarning("World: unknown world size, using " + worldSizes[0].name);
        worldSizeIndex = 0;
        worldSizeEntryId = worldSizes[0].entryId;
    }
    const WorldSize* size = getWorldSize();
    if (!size)
        logWarning("World: \"" + worldName + "\" has no world size");

    // The tier is brought into range first because applyMonsterLevelEntry() may leave it
    // untouched, and it indexes the rules' tables further down.
    int tier = clampDifficulty(settings.worldDifficulty);
    applyMonsterLevelEntry(tier, offset);
    if (offset < 0)
        offset = 0;

    // addLevel() refuses every level while there is no grid, so this has to precede the layout of
    // the sections.
    createLayoutGrid();
    readSettings();

    // Computed wide: a count from the data times the preset's multiplier.
    const double secretCount =
        std::floor(entry->getInt("NumSecretLevels", 0) * static_cast<double>(size ? size->numSecretLevelsMult : 0.0f));
    // Tested as a double before the cast, because converting an out-of-range value to int is
    // undefined. A count of 3 with multiplier 1.5 gives 4.5, floored to 4; without a preset the
    // multiplier is 0 and so is the count.
    if (secretCount >= 0.0 && secretCount <= maxSecretLevels) {
        numSecretLevels = static_cast<int>(secretCount);
    } else {
        logWarning(formatString("World: \"%s\" asks for %.0f secret levels, outside 0..%d; it gets none\n",
                                worldName.c_str(), secretCount, maxSecretLevels));
        numSecretLevels = 0;
    }
    Array<String> names;
    entry->getStringList("Secret", names);
    for (const String& areaName : names) {
        if (DatabaseEntry* areaEntry = findEntry(areaName)) {
            Area* area = new Area;
            area->load(areaEntry);
            secretAreas.push_back(area);
            // The sum of all chances is the range createSecretLevels() draws from, so it has to
            // match the list.
            secretAreasTotal += area->spawnChance;
        }
    }

    entry->getStringList("Section", names);
    for (const String& sectionName : names) {
        if (DatabaseEntry* sectionEntry = findEntry(sectionName)) {
            Section* section = new Section;
            section->setWorld(this);
            section->load(sectionEntry, mapRequirementMask);
            sections.push_back(section);
        }
    }
    // A separate pass: every section is loaded before the first one is laid out.
    for (Section* section : sections)
        section->layout();

    // Only a positive width makes this a galaxy; the same test later decides how
    // assignMonsterLevels() spreads the levels.
    if (galaxyWidth > 0.0f) {
        GalaxySettings galaxy;
        galaxy.shape = shape;
        galaxy.galaxyWidth = galaxyWidth;
        galaxy.minDistanceBetweenSystems = minDistanceBetweenSystems;
        galaxy.maxSystemPositionTries = maxSystemPositionTries;
        galaxy.seed = seed;
        galaxy.startingLevelOnGalaxyEdge = gGameRules && gGameRules->startingLevelOnGalaxyEdge;
        GalaxyShape::placeSystems(levels, galaxy);
    }

    linkLevels();
    resolvePotentialConnections();

    // One draw per level in list order, so the order of the list is part of what the seed
    // determines. The name is cleared because getLevelName() caches it and it depends on the seed.
    for (Level* level : levels) {
        level->setSeed(static_cast<int>(randomNext(worldStream)));
        level->name.clear();
    }

    placeJumpGates();

    // Ultimate splits into further tiers by the offset.
    if (tier == 4) {
        // Steps of 25: offsets up to 24 stay in tier 4, 25 to 49 become tier 5, 50 to 74 tier 6
        // and the rest tier 7. Offset 60 ends as tier 6 with 10 left, and offset 100 as tier 7
        // with 25 left.
        if (offset > 74) {
            tier = 7;
            offset -= 75;
        } else if (offset > 49) {
            tier = 6;
            offset -= 50;
        } else if (offset > 24) {
            tier = 5;
            offset -= 25;
        }
    }
    difficulty = tier;
    const int* starts = gGameRules ? gGameRules->difficultyMonsterLevelStart : nullptr;
    int base = starts ? starts[difficulty] : 0;
    // In the three lowest tiers the offset is capped at the start of tier 1. If that start were
    // 50, an offset of 80 would become 50.
    if (starts && difficulty <= 2 && offset > starts[1])
        offset = starts[1];
    // Keeps what is left after the tier split and the cap, not the offset that was asked for.
    monsterLevelOffset = offset;
    base = saturatedSum(base, offset);
    assignMonsterLevels(base);

    maxMonsterLevel = 0;
    // Starts at the top of the range so that the loop can only lower it. The maximum found
    // alongside is later given to the secret levels.
    minMonsterLevel = gGameRules ? gGameRules->maxLevel : 0;
    for (Level* level : levels) {
        maxMonsterLevel = std::max(maxMonsterLevel, level->monsterLevel);
        minMonsterLevel = std::min(minMonsterLevel, level->monsterLevel);
    }
    fillLevelContents();

    // The number of draws on stream 1 depends on how many names collide, so a draw on that stream
    // placed after this call would shift with the names.
    makeLevelNamesUnique();

    textFile = entry->getString("TextFile");
    entry->getStringList("BeginningQuest", beginningQuests);
    entry->getStringList("BeginningQuestCovenant", beginningQuestCovenants);
    entry->getStringList("PlayerStatusEffect", playerStatusEffects);
    entry->getStringList("UnlockOnWin", unlockOnWin);
    playerLives = entry->getInt("PlayerLives", 0);
    numSecrets = entry->getInt("NumSecrets", 0);
    greatTimeInSeconds = entry->getInt("GreatTimeInSeconds", 0);
    greatTimeScoreMult = entry->getFloat("GreatTimeScoreMult", 0.0f);
    goodTimeInSeconds = entry->getInt("GoodTimeInSeconds", 0);
    goodTimeScoreMult = entry->getFloat("GoodTimeScoreMult", 0.0f);
    epilogText = entry->getString("EpilogText");
    musicName = entry->getString("MusicName");

    readTownLayout();

    // The grid is needed only during generation; from here on levels are reached through the list.
    delete layoutGrid;
    layoutGrid = nullptr;
    return true;
}

void World::ensureCreated(int sizeEntryId, uint32_t newSeed, uint32_t newInstance,
                          const String& name, int offset, int newDifficulty, int mask)
{
    // A world that already matches in preset id, both seeds and name is kept, so repeated calls
    // are cheap and level pointers stay valid. The offset, difficulty and mask are used only when
    // a build is needed.
    if (generated && worldSizeEntryId == sizeEntryId && seed == newSeed &&
        instanceNumber == newInstance && worldName == name)
        return;
    AdventureSettings settings;
    settings.worldName = name;
    // Handing over the seeds makes create() use them instead of drawing new ones, which is what
    // reproduces the same world.
    settings.worldSeeds = WorldSeeds{newSeed, newInstance};
    settings.worldSizeEntryId = sizeEntryId;
    settings.worldDifficulty = newDifficulty;
    settings.monsterLevelOffset = offset;
    settings.mapRequirementMask = mask;
    create(settings);
}

// A galaxy grades levels by distance from the centre; other worlds chain their sections, each
// starting where the one before ended. With base 10 and a first section 5 levels long, the second
// starts at 15.
void World::assignMonsterLevels(int base)
{
    if (galaxyWidth > 0.0f) {
        const float w = sections.empty() ? 0.0f
                                         : static_cast<float>(sections[0]->getMonsterLevelsFromLength());
        for (Level* level : levels) {
            // The centre is hardest. With base 10, w 20 and width 100, a system at the centre gets
            // 30, one at distance 50 gets 20 and one at distance 100 gets 10.
            const float value = (base + w) - level->galaxyPosition.length() / galaxyWidth * w;
            // Rounded as the level rounds, kept inside the int range.
            int rounded = 1;
            // When the value does not fit an int, a large positive one becomes INT_MAX; a negative
            // one or NaN becomes 1.
            if (!floatToIntChecked(std::floor(value + 0.5f), rounded))
                rounded = value > 0.0f ? INT_MAX : 1;
            level->setMonsterLevel(rounded);
        }
        return;
    }
    for (Section* section : sections) {
        section->assignMonsterLevels(base);
        base = saturatedSum(base, section->getMonsterLevelsFromLength());
    }
}

void World::fillLevelContents()
{
    // The monster level of every level is final here. The spawn lists draw
    // the star on stream 1 (before the names are made unique); the monster
    // types draw on stream 0.
    for (Level* level : levels) {
        // Each level finishes both steps before the next begins, and the second takes the monster
        // level that assignMonsterLevels() set.
        level->initSpawnLists();
        level->chooseMonsterTypes(static_cast<float>(level->monsterLevel));
    }
}

// Either every normal level whose area spawns gates gets its own placement, or the sections place
// theirs and levels with a parent are then handled one by one. The first way returns early, so the
// two never mix.
void World::placeJumpGates()
{
    if (gGameRules && gGameRules->spawnGatesInAllNormalLevels) {
        for (Level* level : levels) {
            Area* area = level->area;
            if (area && !area->secretLevel && area->spawnGate) {
                // Through the Area's placer with only this level to choose.
                Array<Level*> saved = area->levels;
                const bool used = area->used;
                // The area is narrowed to this one level and marked used just for the call. Both
                // values must be put back before the next level, since several levels can share an
                // area.
                area->levels.clear();
                area->levels.push_back(level);
                area->used = true;
                area->placeJumpGate();
                area->levels = saved;
                area->used = used;
            }
        }
        return;
    }
    for (Section* section : sections)
        section->placeJumpGates();
    for (Level* level : levels) {
        Area* area = level->area;
        // Here too the area's list is swapped for a single level, so each level with a parent gets
        // a placement of its own rather than one shared by the area.
        if (level->parentLevel && area && area->spawnGate) {
            Array<Level*> saved = area->levels;
            area->levels.clear();
            area->levels.push_back(level);
            const bool used = area->used;
            area->used = true;
            area->placeJumpGate();
            area->levels = saved;
            area->used = used;
        }
    }
}

// ---- Names ----

String World::getLevelName(int index) const
{
    // Builds the name on first use and stores it in the level, even though this method is const.
    // Whoever changes a level's seed must clear the name, or the old one keeps being returned.
    Level* level = getLevel(index);
    if (!level)
        return String();
    if (!level->name.empty())
        return level->name;
    if (!level->area)
        return String();
    level->name = level->area->generateLevelName(level->seed);
    // Levels with a depth get it appended: with the default format, "Crypt" at depth 2 becomes
    // "Crypt 2". An empty name stays empty.
    if (level->depth > 0 && !level->name.empty())
        level->name = LocalizationSystem::makeKey("DungeonLevelName", "%s %d", level->name.c_str(),
                                                  level->depth);
    return level->name;
}

void World::makeLevelNamesUnique()
{
    // Names of the levels before i (all final by then): one look-up per
    // try instead of a scan of every earlier level.
    std::unordered_set<std::string> earlier;
    for (int i = 0; i < numLevels; ++i) {
        // Secret levels are appended behind the others, so the first one ends the walk.
        if (levels[i]->isSecretLevel())
            break;
        for (int attempt = 0;; ++attempt) {
            const String name = getLevelName(i);
            if (!earlier.count(name)) {
                earlier.insert(name);
                break;
            }
            // The first try is not a retry: with a limit of 3, a level can go through four names
            // before it keeps a duplicate. The bound guarantees an end when an area has too few
            // names.
            if (attempt >= maxNameRetries) {
                logWarning("World: level " + String(std::to_string(i)) + " keeps the name \"" + name +
                           "\" of an earlier level");
                break;
            }
            // The cached name belongs to the old seed.
            levels[i]->setSeed(static_cast<int>(randomNext(worldStream)));
            levels[i]->name.clear();
        }
    }
}

// ---- Town ----

void World::readTownLayout()
{
    // Level 0 serves as the town. Without an area entry for it, nothing is read and the positions
    // keep their values.
    Level* town = getLevel(0);
    if (!town || !town->area || !town->area->entry)
        return;
    DatabaseEntry* townEntry = town->area->entry;
    Array<String> texts;
    townEntry->getStringList("TownGatePosition", texts);
    townGatePositions.clear();
    for (const String& text : texts)
        townGatePositions.push_back(townPosition(text));
    playerGatePosition = townPosition(townEntry->getString("PlayerGatePosition"));
    playerStashPosition = townPosition(townEntry->getString("PlayerStashPosition"));
    sharedStashPosition = townPosition(townEntry->getString("SharedStashPosition"));
    townCenterPosition = townPosition(townEntry->getString("TownCenterPosition"));
    townFrontGatePosition = townPosition(townEntry->getString("TownFrontGatePosition"));
    faceNpcsTowardsTownCenter = townEntry->getBool("FaceNpcsTowardsTownCenter");
    townEntry->getStringList("NpcPosition", texts);
    npcPositions.clear();
    for (const String& text : texts)
        npcPositions.push_back(townPosition(text));
    townEntry->getStringList("NpcDirection", texts);
    // Sized by the direction list alone, so its length can differ from that of npcPositions.
    npcDirections.resize(texts.size(), 0);
    for (size_t i = 0; i < texts.size(); ++i)
        npcDirections[i] = gSimpleDirectionNames.nameToNum(texts[i]);
}

// ---- Secret levels ----

void World::setSecretSeed(uint32_t value)
{
    // The same seed is ignored only if its levels exist already.
    if (value == secretSeed && secretLevelsMade)
        return;
    secretSeed = value;
    createSecretLevels();
}

// Needs a finished create(), which sets maxMonsterLevel. The append comes first, so a full list
// refuses the level before a seed is drawn, and the level must then be deleted here because the
// world never took it over.
Level* World::makeSecretLevel(Area* area)
{
    Level* level = new Level;
    level->area = area;
    if (!appendLevel(level)) {
        delete level;
        return nullptr;
    }
    level->setMonsterLevel(maxMonsterLevel);
    level->setSeed(static_cast<int>(randomNext(secretStream)));
    area->levels.push_back(level);
    return level;
}

// Restarts stream 3, so the secret levels depend on their own seed and leave the draws of the
// other streams alone.
void World::createSecretLevels()
{
    secretLevelsMade = true;
    setRandomSeed(secretStream, secretSeed);
    // The index the first secret level will get; if none is made, it equals the level count.
    firstSecretLevel = numLevels;
    for (int i = 0; i < numSecretLevels; ++i) {
        // A weighted choice: the first area whose running total exceeds r wins. With chances 1 and
        // 3, r 0.5 picks the first and r 2.5 the second. If no total exceeds r, as with no areas,
        // the round makes no level.
        const float r = randomFloat(secretAreasTotal, secretStream);
        float total = 0.0f;
        for (Area* area : secretAreas) {
            total += area->spawnChance;
            if (total > r) {
                makeSecretLevel(area);
                break;
            }
        }
    }
    // Made in addition to numSecretLevels. If no area matches or the list is full, this index lies
    // past the end and getLevel() returns null for it.
    treasureLevel = numLevels;
    for (Area* area : secretAreas) {
        // The area is recognised by the name it generates for seed 0, ignoring case.
        if (strcasecmp(area->generateLevelName(0).c_str(), "$$QuillonsTreasure$$") == 0) {
            makeSecretLevel(area);
            break;
        }
    }
}

// ---- Settings ----

namespace {

// An index outside the list gives an empty string, so the getters below need no range check of
// their own.
String listItem(const Array<String>& list, int i)
{
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i] : String();
}

} // namespace

String World::getBeginningQuest(int i) const { return listItem(beginningQuests, i); }
String World::getBeginningQuestCovenant(int i) const { return listItem(beginningQuestCovenants, i); }
String World::getPlayerStatusEffect(int i) const { return listItem(playerStatusEffects, i); }
String World::getUnlockOnWin(int i) const { return listItem(unlockOnWin, i); }

void World::getStartingCovenants(Array<String>& names, Array<int>& planets) const
{
    // Without an entry both lists stay as the caller passed them.
    if (!entry)
        return;
    entry->getStringList("Covenant", names);
    entry->getIntList("CovenantStartingPlanets", planets);
}

void World::getModifiers(Array<String>& names) const
{
    if (entry)
        entry->getStringList("Modifier", names);
}

void World::getStartingRelations(Array<String>& covenants1, Array<String>& covenants2,
                                 Array<float>& values, Array<String>& treaties) const
{
    if (!entry)
        return;
    entry->getStringList("StartingRelationsCovenant1", covenants1);
    entry->getStringList("StartingRelationsCovenant2", covenants2);
    entry->getFloatList("StartingRelations", values);
    entry->getStringList("StartingTreaty", treaties);
    const size_t n = covenants1.size();
    // Index i of all four lists describes one relation, so lists of unequal length cannot be
    // matched up. With lengths 3, 3, 3 and 2, all four come back empty.
    if (covenants2.size() != n || values.size() != n || treaties.size() != n) {
        covenants1.clear();
        covenants2.clear();
        values.clear();
        treaties.clear();
    }
}

int World::getPlayerLives() const
{
    // The change for the difficulty can be negative, and the result never falls below one life: 3
    // lives with a change of -5 give 1.
    int lives = playerLives;
    if (gGameRules && difficulty >= 0 && difficulty < WorldDifficultyLevelCount)
        lives += gGameRules->difficultyLivesChange[difficulty];
    return std::max(lives, 1);
}

float World::getTimeScoreMult(const Time& t) const
{
    // Tested first, so a time that meets both limits earns the great multiplier. A time that meets
    // neither leaves the score unchanged.
    if (isWithinGreatTime(t))
        return greatTimeScoreMult;
    if (isWithinGoodTime(t))
        return goodTimeScoreMult;
    return 1.0f;
}

String World::getTimeText(const Time& t) const
{
    const Time great = [this] {
        Time time;
        time.setSeconds(static_cast<float>(greatTimeInSeconds));
        return time;
    }();
    const Time good = [this] {
        Time time;
        time.setSeconds(static_cast<float>(goodTimeInSeconds));
        return time;
    }();
    // Values for getColorCode(). Each goal is judged by itself, so one line can show as missed
    // while the other shows as reached, and the plain code after each stops its colour from
    // running on.
    const int reached = 2;
    const int missed = 1;
    const int plain = 145;
    String text = LocalizationSystem::makeKey("CurrentTime", "%s", t.toString(true, 0.0f, 0.0f).c_str());
    text += "\n\n";
    text += getColorCode(isWithinGreatTime(t) ? reached : missed);
    text += LocalizationSystem::makeKey("GreatTime", "%s", great.toString(true, 0.0f, 0.0f).c_str());
    text += getColorCode(plain);
    text += "\n";
    text += getColorCode(isWithinGoodTime(t) ? reached : missed);
    text += LocalizationSystem::makeKey("GoodTime", "%s", good.toString(true, 0.0f, 0.0f).c_str());
    text += getColorCode(plain);
    return text;
}

String World::getLevelMusic(const Level* level) const
{
    // An area's own music takes precedence; a null level, or one without an area or music, gets
    // the world's.
    if (level && level->area && !level->area->musicName.empty())
        return level->area->musicName;
    return musicName;
}
