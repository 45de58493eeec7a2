/*
 * Builds what the renderer reads of a level and keeps it in loadedData. Tile ground and object
 * looks are made on first request, in arrays of width times height entries indexed column + row *
 * width, and later requests return the stored entry. A tile mixes its own shader with those around
 * it, so changing one shader means invalidating the neighbours too. Backgrounds and screen layers
 * are built together in one pass that first frees the previous ones, and the getters then read
 * them by index, giving a neutral value when the index is out of range.
 */
#include "shared/LevelPresentation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "assets/Database.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Skin.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/BackgroundDefinition.h"
#include "rules/GameRules.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/Systems.h"

namespace {

const int objectStream = 0;
const int backgroundStream = 2;
// The base grid starts this far outside the level and reaches this far past
// its scaled width.
const float baseGridMargin = 512.0f;
// A base grid finer than this many steps a side is refused: a tiny spacing
// would otherwise make the level load for ever.
const float maxBaseGridSteps = 4096.0f;
// The blended tile shader is built from its layers, not from a script.
const int blendedShaderUsage = ShaderUsageBlendedTile;

// What the renderer installs (shared/Systems.h): which tile shaders blend
// and the text of a blended tile's shader; unset, no tile blends.
TileShaderBlendFlags blendFlagsOf(const ResourceHandle& shader)
{
    TileShaderBlendFlags flags;
    // A query that answers false may already have written to flags, so fresh default flags are
    // returned instead: no group, blending allowed.
    if (!gSharedSystems.tileShaderBlendQuery || shader.isEmpty() ||
        !gSharedSystems.tileShaderBlendQuery(shader, flags))
        return TileShaderBlendFlags();
    return flags;
}

int levelTileWidth()
{
    // Without rules the level measures 0 by 0, so insideLevel refuses every tile and no array is
    // indexed.
    return gGameRules ? gGameRules->levelTileWidth : 0;
}

int levelTileHeight()
{
    return gGameRules ? gGameRules->levelTileHeight : 0;
}

bool insideLevel(int x, int y)
{
    // Both axes must be tested before an index is formed: in a level 10 wide, column -1 of row 1
    // would give index 9, which is the last tile of row 0.
    return x >= 0 && y >= 0 && x < levelTileWidth() && y < levelTileHeight();
}

// One weighted pick list of background definitions with their use counts.
class BackgroundPicker {
  public:
    // A name listed twice is stored twice and weighs twice, though both share one use count. A
    // null areaEntry leaves the picker empty.
    BackgroundPicker(const DatabaseEntry* areaEntry, const char* key)
    {
        Array<String> names;
        if (areaEntry)
            areaEntry->getStringList(key, names);
        for (const String& name : names) {
            // A name without an entry, or one that is not a Background, is
            // skipped.
            BackgroundDefinition* definition =
                gGameRules ? GameRules::findByName(gGameRules->backgrounds, name) : nullptr;
            if (definition)
                definitions.push_back(definition);
        }
        for (const BackgroundDefinition* definition : definitions)
            total += definition->weight;
    }

    // Tells whether the list named a usable definition, not whether one is left: once all are used
    // up this stays false and pick returns null.
    bool empty() const { return definitions.empty(); }

    // Draws one definition (null when none is left to draw) and counts it.
    const BackgroundDefinition* pick()
    {
        // The random call comes before the weight test, so a pick that ends in null still asks the
        // stream once. Moving it below the test could shift the draws that follow.
        const float r = randomFloat(total, backgroundStream);
        if (!(total > 0.0f))
            return nullptr;
        float sum = 0.0f;
        for (const BackgroundDefinition* definition : definitions) {
            // Used-up definitions have left total, so they must be left out of the sum as well.
            // With weights 1 and 3 and r = 2.5, the sums are 1 and 4 and the second is taken.
            if (limitReached(definition))
                continue;
            sum += definition->weight;
            if (sum >= r) {
                count(definition);
                return definition;
            }
        }
        // Repeated subtraction can leave total slightly above the sum of the remaining weights; a
        // draw in that gap finds nothing.
        return nullptr;
    }

  private:
    bool limitReached(const BackgroundDefinition* definition) const
    {
        // A maxUses of zero or less means no limit.
        auto found = counts.find(definition);
        return definition->maxUses > 0 && found != counts.end() && found->second >= definition->maxUses;
    }

    void count(const BackgroundDefinition* definition)
    {
        // A first use starts from 0, as the map creates the entry. The equality test takes the
        // weight out once, at the moment the limit is met: weight 2 listed twice with maxUses 3
        // lowers total by 4 on the third pick.
        const int used = ++counts[definition];
        if (definition->maxUses > 0 && used == definition->maxUses) {
            // Every list entry naming it leaves the total.
            for (const BackgroundDefinition* other : definitions)
                if (other == definition)
                    total -= definition->weight;
        }
    }

    // Borrowed from the game rules and not deleted here.
    Array<const BackgroundDefinition*> definitions;
    std::map<const BackgroundDefinition*, int> counts;
    // Sum of the weights of the entries that may still be drawn, with duplicates counted.
    float total = 0.0f;
};

} // namespace

void setTileShaderBlendQuery(TileShaderBlendQuery query)
{
    // Tiles already built keep their blend until they are invalidated or cleared.
    gSharedSystems.tileShaderBlendQuery = query;
}

void setLevelTileShaderSource(LevelTileShaderSource source)
{
    gSharedSystems.levelTileShaderSource = source;
}

String makeBlendedTileShaderName(const Array<int>& shaderIds)
{
    String name = "BT";
    for (int id : shaderIds)
        name += formatString(" %d", id);
    return name;
}

// An alpha is the entry's share of the counts up to and including itself, because later layers are
// drawn over earlier ones. Counts {2, 1, 1} become {255, 85, 64}: the last layer covers a quarter,
// the second a third of the remaining three quarters, and the first shows through as the half it
// counted for.
void convertCornerCountsToWeights(Array<unsigned char>& counts)
{
    int before = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        const int t = counts[i];
        // Skipping zero keeps the alpha at 0 and avoids dividing 0 by 0 while nothing has been
        // counted yet.
        if (t == 0)
            continue;
        if (i == 0) {
            counts[i] = 255;
        } else {
            const double weight = std::floor(double(t) / double(t + before) * 255.0 + 0.5);
            counts[i] = static_cast<unsigned char>(std::min(255.0, std::max(0.0, weight)));
        }
        before += t;
    }
}

// ---- Tiles ----

Tile* Level::getTile(int tileColumn, int tileRow)
{
    // prepare runs before loadedData is tested, since the data may not exist until then. The
    // returned pointer lies inside the tile array and ends with clearTiles.
    if (needsPreparation())
        prepare();
    if (!loadedData || !insideLevel(tileColumn, tileRow))
        return nullptr;
    Array<Tile>& tiles = loadedData->tiles;
    // Sized for the whole level at once, so building further tiles does not move those already
    // handed out.
    if (tiles.empty())
        tiles.resize(static_cast<size_t>(levelTileWidth()) * levelTileHeight());
    Tile& tile = tiles[tileColumn + tileRow * levelTileWidth()];
    if (!tile.built)
        buildTile(tileColumn, tileRow, tile);
    return &tile;
}

ResourceHandle Level::getBlendSourceShader(int tileColumn, int tileRow)
{
    // Expects loadedData to be set, which getTile has checked. The editor's sources come before
    // the world's hook, so an edited level does not look into its neighbours. The empty handle the
    // editor gives outside its area makes buildTile repeat the centre there, leaving no seam at
    // the border.
    const bool inside = insideLevel(tileColumn, tileRow);
    if (loadedData->editorResource) {
        if (loadedData->editorFullLayout)
            return inside ? getTileShader(tileColumn, tileRow) : ResourceHandle();
        const AreaResource& file = *loadedData->editorResource;
        const bool inBlock = tileColumn >= 0 && tileRow >= 0 && tileColumn < file.getBlockWidth() &&
                             tileRow < file.getBlockHeight();
        return inBlock ? file.getTileShader(loadedData->editorBlock, tileColumn, tileRow) : ResourceHandle();
    }
    // The coordinates go out without an inside test, so column -1 can be resolved in the level
    // next door.
    if (gSharedSystems.levelTileShaderSource)
        return gSharedSystems.levelTileShaderSource(index, tileColumn, tileRow, true);
    return inside ? getTileShader(tileColumn, tileRow) : getDefaultShader();
}

void Level::buildTile(int tileColumn, int tileRow, Tile& tile)
{
    // The nine shaders lie row by row from (-1, -1), at (j + 1) * 3 + (i + 1), which puts the tile
    // itself at 4.
    const int centre = 4;
    ResourceHandle shaders[9];
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            shaders[(j + 1) * 3 + (i + 1)] = getBlendSourceShader(tileColumn + i, tileRow + j);

    // Neighbours that would not show a seam draw as the centre.
    const ResourceHandle& own = shaders[centre];
    // own refers into the array being changed; the loop skips slot 4, so it stays the centre's
    // shader throughout.
    const TileShaderBlendFlags ownFlags = blendFlagsOf(own);
    for (int k = 0; k < 9; ++k) {
        if (k == centre)
            continue;
        const TileShaderBlendFlags flags = blendFlagsOf(shaders[k]);
        const bool sameGroup = !flags.blendGroup.empty() && flags.blendGroup == ownFlags.blendGroup;
        // A dontBlend on either side is enough, and an empty centre takes its neighbours with it.
        if (shaders[k].isEmpty() || own.isEmpty() || sameGroup || flags.dontBlend || ownFlags.dontBlend)
            shaders[k] = own;
    }

    // The list holds the centre first, then the other shaders by id; the
    // centre's own slot is -1 while the list is sorted.
    int ids[9];
    Array<int> list{-1};
    for (int k = 0; k < 9; ++k) {
        ids[k] = k == centre ? -1 : shaders[k].getIndex();
        list.push_backUnique(ids[k]);
    }
    // The -1 comes to the front as long as no id is lower, which is why list[0] can take the
    // centre's id. Sorting also gives the same shader name whichever side a neighbour lies on.
    // Centre 3 among 7s gives {3, 7}; if some neighbours are also 3, the list becomes {3, 3, 7}.
    std::sort(list.begin(), list.end());
    list[0] = own.getIndex();
    int entry[9];
    for (int k = 0; k < 9; ++k) {
        const int found = list.find(ids[k]);
        entry[k] = k == centre || found < 0 ? 0 : found;
    }

    // A single entry of -1 means there is no ground shader to request.
    if (list.size() == 1 && list[0] == -1)
        tile.shaderSet.clear();
    else
        loadModelShader(makeBlendedTileShaderName(list), tile.shaderSet, blendedShaderUsage);

    // The four tiles around each corner, as (column, row) offsets.
    static const int around[TileCornerCount][4][2] = {
        {{-1, 0}, {0, 0}, {-1, 1}, {0, 1}},  // (-x, +y)
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}},    // (+x, +y)
        {{0, -1}, {1, -1}, {0, 0}, {1, 0}},  // (+x, -y)
        {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}} // (-x, -y)
    };
    // Four tiles meet at a corner and the centre is one of them, so entry 0 counts at least 1 and
    // becomes the opaque base. Centre 3 with 7s around it counts {1, 3}, giving alphas {255, 191}.
    for (int corner = 0; corner < TileCornerCount; ++corner) {
        Array<unsigned char>& weights = tile.cornerWeights[corner];
        weights.assign(list.size(), 0);
        for (const auto& offset : around[corner])
            ++weights[entry[(offset[1] + 1) * 3 + (offset[0] + 1)]];
        convertCornerCountsToWeights(weights);
    }
    tile.built = true;
}

void Level::invalidateTiles(int tileColumn, int tileRow)
{
    // A tile's shader enters the blend of its eight neighbours, so all nine are reset. The array
    // keeps its size, and getTile rebuilds them when next asked.
    if (!loadedData || loadedData->tiles.empty())
        return;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            if (!insideLevel(tileColumn + i, tileRow + j))
                continue;
            Tile& tile = loadedData->tiles[(tileColumn + i) + (tileRow + j) * levelTileWidth()];
            tile.built = false;
            for (Array<unsigned char>& weights : tile.cornerWeights)
                weights.clear();
            tile.shaderSet.clear();
        }
    }
}

void Level::clearTiles()
{
    if (loadedData)
        loadedData->tiles.clear();
}

void Level::reloadGroundDetail()
{
    // The tiles go even if no layout file is loaded; getTile allocates and builds them again.
    clearTiles();
    AreaResource* file = getLayoutFile();
    if (file && file->isLoaded())
        file->applyGroundDetail();
}

// ---- Placed objects ----

void Level::getTileObjectCached(int tileColumn, int tileRow, ResourceHandle& model, LevelObjectCache*& cache)
{
    // cache stays null for a tile without an object, for a level without data and outside the
    // level, so callers must test it.
    cache = nullptr;
    int facing = 0;
    getTileObject(tileColumn, tileRow, model, facing);
    if (model.isEmpty() || !loadedData || !insideLevel(tileColumn, tileRow))
        return;
    Array<LevelObjectCache>& caches = loadedData->objectCaches;
    if (caches.empty())
        caches.resize(static_cast<size_t>(levelTileWidth()) * levelTileHeight());
    cache = &caches[tileColumn + tileRow * levelTileWidth()];
    if (cache->filled)
        return;
    // Marked before the draws, so they happen once per tile. If the model cannot be had, the
    // tile's own facing and a scale of 1 are what stays.
    cache->filled = true;
    const ModelResource* loaded = gResourceSystem ? dynamic_cast<ModelResource*>(gResourceSystem->getResource(model)) : nullptr;
    // Direction is drawn before scale on the same stream; swapping them would change both results.
    cache->direction = loaded && loaded->randomRotation ? randomInt(8, objectStream) : facing;
    if (!loaded)
        cache->scale = 1.0f;
    else if (loaded->randomScale)
        cache->scale = randomRange(loaded->randomScaleRange.x, loaded->randomScaleRange.y, objectStream);
    else
        cache->scale = loaded->scale;
    cache->fade = 1.0f;
}

// ---- Backgrounds and screen layers ----

void Level::freeBackgrounds()
{
    if (!loadedData)
        return;
    // The level owns its Background objects, so pointers from getBackground end here. The layer
    // arrays are emptied together because their getters check the texture count alone.
    LevelLoadedData& data = *loadedData;
    data.backgrounds.deleteMembers();
    data.screenLayerTextures.clear();
    data.screenLayerForeground.clear();
    data.screenLayerSize.clear();
    data.screenLayerAlpha.clear();
    data.screenLayerScrollSpeed.clear();
}

void Level::buildBackgrounds()
{
    if (!loadedData)
        return;
    freeBackgrounds();
    LevelLoadedData& data = *loadedData;
    const DatabaseEntry* entry = area ? area->entry : nullptr;
    if (!entry)
        return;

    // A count of zero or less ends the build here, before the base grid and the screen layers as
    // well.
    const int count = randomIntRange(entry->getInt("MinBackgroundElements", 0),
                                     entry->getInt("MaxBackgroundElements", 0), backgroundStream);
    if (count <= 0)
        return;

    BackgroundPicker base(entry, "BaseBackground");
    const float size = entry->getFloat("BaseBackgroundSize", 0.0f);
    const float distance = entry->getFloat("BaseBackgroundDistance", 0.0f);
    if (!base.empty()) {
        const float width = gGameRules ? gGameRules->levelWidth : 0.0f;
        // With a width of 8192, a distance of 4 and a size of 512, limit is 2560 and the grid runs
        // from -512 in 6 steps a side, making 36 picks.
        const float limit = distance != 0.0f ? width / distance + baseGridMargin : 0.0f;
        // A size of zero would keep the loops from advancing; the negated test also refuses NaN.
        if (!(size > 0.0f) || distance == 0.0f || (limit + baseGridMargin) / size > maxBaseGridSteps) {
            logWarning(formatString("Area %s: BaseBackgroundSize %g and BaseBackgroundDistance %g give no "
                                    "base grid\n",
                                    area->name.c_str(), size, distance));
        } else {
            for (float y = -baseGridMargin; y < limit; y += size) {
                for (float x = -baseGridMargin; x < limit; x += size) {
                    const BackgroundDefinition* definition = base.pick();
                    if (!definition)
                        continue;
                    Background* background = new Background();
                    // createInstance goes first so that the grid's own position, size and distance
                    // replace what it sets.
                    definition->createInstance(*background);
                    background->x = x;
                    background->y = y;
                    background->size = size * 0.5f;
                    background->distance = distance;
                    background->base = true;
                    data.backgrounds.push_back(background);
                }
            }
        }
    }

    BackgroundPicker elements(entry, "Background");
    // count is an upper bound: a pick that yields nothing still uses up its turn.
    for (int i = 0; i < count && !elements.empty(); ++i) {
        const BackgroundDefinition* definition = elements.pick();
        if (!definition)
            continue;
        Background* background = new Background();
        definition->createInstance(*background);
        data.backgrounds.push_back(background);
    }

    // Farthest first, so nearer ones can be drawn over them. Being stable, the sort keeps base
    // cells ahead of elements at the same distance.
    std::stable_sort(data.backgrounds.begin(), data.backgrounds.end(),
                     [](const Background* a, const Background* b) { return a->distance > b->distance; });

    Array<String> textures;
    entry->getStringList("ScreenLayerTexture", textures);
    entry->getBoolList("ScreenLayerForeground", data.screenLayerForeground);
    entry->getFloatList("ScreenLayerSize", data.screenLayerSize);
    entry->getFloatList("ScreenLayerAlpha", data.screenLayerAlpha);
    entry->getFloatList("ScreenLayerScrollSpeed", data.screenLayerScrollSpeed);
    const size_t layers = textures.size();
    // The five lists are parallel. If one differs in length, say two textures but one alpha, the
    // layers are dropped as a whole, and the texture list stays empty so the count reads 0.
    if (data.screenLayerForeground.size() != layers || data.screenLayerSize.size() != layers ||
        data.screenLayerAlpha.size() != layers || data.screenLayerScrollSpeed.size() != layers) {
        data.screenLayerForeground.clear();
        data.screenLayerSize.clear();
        data.screenLayerAlpha.clear();
        data.screenLayerScrollSpeed.clear();
        return;
    }
    data.screenLayerTextures.resize(layers);
    for (size_t i = 0; i < layers; ++i)
        loadModelShader(textures[i], data.screenLayerTextures[i], BackgroundDefinition::textureUsageKind);
}

int Level::getNumBackgrounds() const
{
    return loadedData ? static_cast<int>(loadedData->backgrounds.size()) : 0;
}

const Background* Level::getBackground(int i) const
{
    // The object stays the level's own and lasts until the backgrounds are next freed or built.
    if (i < 0 || i >= getNumBackgrounds())
        return nullptr;
    return loadedData->backgrounds[i];
}

int Level::getNumScreenLayers() const
{
    // This count guards the other layer arrays too, which holds because buildBackgrounds fills
    // textures only when the lengths agree.
    return loadedData ? static_cast<int>(loadedData->screenLayerTextures.size()) : 0;
}

ResourceHandle Level::getScreenLayerTexture(int i) const
{
    if (i < 0 || i >= getNumScreenLayers())
        return ResourceHandle();
    return loadedData->screenLayerTextures[i];
}

bool Level::isScreenLayerForeground(int i) const
{
    return i >= 0 && i < getNumScreenLayers() && loadedData->screenLayerForeground[i];
}

float Level::getScreenLayerSize(int i) const
{
    return i >= 0 && i < getNumScreenLayers() ? loadedData->screenLayerSize[i] : 0.0f;
}

float Level::getScreenLayerAlpha(int i) const
{
    return i >= 0 && i < getNumScreenLayers() ? loadedData->screenLayerAlpha[i] : 0.0f;
}

float Level::getScreenLayerScrollSpeed(int i) const
{
    return i >= 0 && i < getNumScreenLayers() ? loadedData->screenLayerScrollSpeed[i] : 0.0f;
}
