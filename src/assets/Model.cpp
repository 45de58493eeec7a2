/*
 * Turns the text of a model description into a ModelResource and answers questions about its
 * animations, collision and linked files. A single pass over the tokens fills the fields in file
 * order, so "dir" and "type" act only on the keys after them. Linked files are merely requested
 * while parsing; the getters look them up through gResourceSystem when asked. The tile geometry is
 * shared by all models and is read both during parsing and by later collision queries, so it has
 * to be set before the first description is parsed. registerModelTypes hooks the loaders to their
 * file extensions and needs the resource system to exist by then.
 */
#include "assets/Model.h"

#include <cmath>
#include <cstdlib>

#include "assets/Mesh.h"
#include "assets/Skeleton.h"
#include "assets/Skin.h"
#include "assets/Tags.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MemoryStats.h"
#include "core/RandomGenerator.h"
#include "core/SystemPointer.h"
#include "core/Tokenizer.h"

namespace {

// The model grid set by the world's rules: a tile's size and one grid
// step's, in world units.
struct ModelGrid {
    float tileSize = 4.0f;
    float gridSize = 1.0f;
};
// One copy serves every model. "offset" uses it once, at parse time, while the default collision
// size reads it on each query, so a later change affects the second but not offsets already
// stored.
ModelGrid modelGrid;

// A 2D animation asks for directions times frames textures; a bigger
// request than this is a damaged file, not a sprite sheet.
const int maxSpriteTextures = 65536;

bool equalsNoCase(const String& a, const char* b)
{
    return a.compareNoCase(b) == 0;
}

bool equalsNoCase(const String& a, const String& b)
{
    // Texts of different length cannot match, so the size test settles most cases before any
    // letters are compared.
    return a.size() == b.size() && a.compareNoCase(b) == 0;
}

// Reads the next token (across lines) only when it is text; otherwise the
// tokenizer is left where it was.
bool takeToken(Tokenizer& tokenizer, const char* text)
{
    // The tokenizer is copied whole because a token cannot be pushed back. Restoring the copy
    // undoes the read both when another token came and when the text had ended.
    Tokenizer saved = tokenizer;
    String token;
    if (tokenizer.readToken(token, true) && token == text)
        return true;
    tokenizer = saved;
    return false;
}

// Gives null for an empty handle, for a missing resource system and, through dynamic_cast, for a
// resource of another class. A "mesh" key naming a file of another kind therefore yields no mesh
// rather than a wrongly typed pointer.
template <class T> T* resourceOf(const ResourceHandle& handle)
{
    if (handle.isEmpty() || !gResourceSystem)
        return nullptr;
    return dynamic_cast<T*>(gResourceSystem->getResource(handle));
}

EnumNames<int> makeModelTypeNames()
{
    EnumNames<int> names;
    // The last argument is the value that an unknown name falls back to.
    names.setup("ModelType", 2, ModelType3D);
    names.set(ModelType2D, "2d");
    names.set(ModelType3D, "3d");
    return names;
}

EnumNames<int> makeInWayAlphaTypeNames()
{
    EnumNames<int> names;
    names.setup("InWayAlphaType", 5, InWayNever);
    names.set(InWayNever, "Never");
    names.set(InWayNormal, "Normal");
    names.set(InWaySouth, "South");
    names.set(InWayEast, "East");
    names.set(InWayBelow, "Below");
    return names;
}

// Clockwise from up, indexed by the direction number that requestTextures counts through. The
// order must match the order of the texture slots.
const char* const directionSuffixes[8] = {"_u_", "_ur_", "_r_", "_dr_", "_d_", "_dl_", "_l_", "_ul_"};

// These two facings are quarter turns, which swap columns with rows; the other facings keep the
// axes.
bool isEastOrWest(const Direction& facing)
{
    return facing.value == East || facing.value == West;
}

} // namespace

const EnumNames<int>& getModelTypeNames()
{
    // Built on the first call, so code that runs during static initialization in another source
    // file can use the table too.
    static const EnumNames<int> names = makeModelTypeNames();
    return names;
}

const EnumNames<int>& getInWayAlphaTypeNames()
{
    static const EnumNames<int> names = makeInWayAlphaTypeNames();
    return names;
}

int modelTypeFromName(const String& name)
{
    return getModelTypeNames().nameToNum(name);
}

// Stores the values unchecked; getCollisionCellsPerTile deals with a grid size of zero or less.
void setModelTileGeometry(float newTileSize, float newGridSize)
{
    modelGrid.tileSize = newTileSize;
    modelGrid.gridSize = newGridSize;
}

float getModelTileSize()
{
    return modelGrid.tileSize;
}

int getCollisionCellsPerTile()
{
    // Guards the division below. With a usable step, a tile of 4 and a step of 1 give 4 cells, and
    // a step of 1.5 gives 2.67, rounded to 3.
    if (modelGrid.gridSize <= 0.0f)
        return 1;
    return static_cast<int>(std::lround(modelGrid.tileSize / modelGrid.gridSize));
}

// ---- ModelResource ----

ModelResource::ModelResource() = default;

ModelResource::~ModelResource()
{
    // The model owns its animations, so pointers handed out by getAnimation die with it.
    for (Animation* animation : animations)
        delete animation;
}

void ModelResource::requestFile(const String& file, ResourceHandle& handle)
{
    // Without a resource system the handle keeps its present state, and parsing goes on.
    if (gResourceSystem)
        gResourceSystem->requestResource(file, handle);
}

// Each key reads its own values, mostly from the same line. A word that matches no key is passed
// over alone, so the words after it are tried as keys in turn. A repeated single-value key
// overwrites the earlier value, while a second "animations" block adds to the first.
void ModelResource::parse(const unsigned char* bytes, int length, const String& fileName)
{
    Tokenizer tokenizer;
    tokenizer.setBuffer(bytes, length, false);
    String folder;
    String key;
    while (tokenizer.readToken(key, true)) {
        if (equalsNoCase(key, "dir")) {
            // The folder is put in front of the skeleton, mesh, skin, tags and 3D animation names
            // that follow. Files named before this line get no folder.
            folder = FileSystem::normalizeDirectory(tokenizer.readString(false));
        } else if (equalsNoCase(key, "type")) {
            // Decides which parser a later "animations" block uses, so it must come before that
            // block in a 2D model.
            type = modelTypeFromName(tokenizer.readString(false));
        } else if (equalsNoCase(key, "skeleton")) {
            requestFile(folder + tokenizer.readString(false), skeleton);
        } else if (equalsNoCase(key, "mesh")) {
            requestFile(folder + tokenizer.readString(false), mesh);
        } else if (equalsNoCase(key, "skin")) {
            requestFile(folder + tokenizer.readString(false), skin);
        } else if (equalsNoCase(key, "tags")) {
            // The path is kept besides the handle because saving the tags needs to know where to
            // write.
            tagsPath = folder + tokenizer.readString(false);
            requestFile(tagsPath, tags);
        } else if (equalsNoCase(key, "mapShader")) {
            loadModelShader(tokenizer.readString(false), mapShader, ShaderUsageMap);
        } else if (equalsNoCase(key, "useDefaultMapShader")) {
            useDefaultMapShader = tokenizer.readBool(false);
        } else if (equalsNoCase(key, "animations")) {
            parseAnimations(tokenizer, folder);
        } else if (equalsNoCase(key, "collision")) {
            parseCollision(tokenizer, fileName);
        } else if (equalsNoCase(key, "lightColor")) {
            String text = tokenizer.readString(false);
            if (colorTypeNameToNum(text) == PaletteNone) {
                // Not a palette name: the first of three numbers.
                String green = tokenizer.readString(false);
                String blue = tokenizer.readString(false);
                text += " " + green + " " + blue;
            }
            // The text is now either one palette name or three numbers joined by spaces: the words
            // 0.5, 0.2 and 1 arrive here as "0.5 0.2 1".
            lightColor = getColorByName(text);
        } else if (equalsNoCase(key, "lightIntensity")) {
            lightIntensity = tokenizer.readFloat(false);
        } else if (equalsNoCase(key, "InWayMinFade")) {
            inWayMinFade = tokenizer.readFloat(false);
        } else if (equalsNoCase(key, "zOffset")) {
            zOffset = tokenizer.readFloat(false);
        } else if (equalsNoCase(key, "scale")) {
            scale = tokenizer.readFloat(false);
        } else if (equalsNoCase(key, "MinModelDetail")) {
            minModelDetail = tokenizer.readFloat(false);
        } else if (equalsNoCase(key, "MaxModelDetail")) {
            maxModelDetail = tokenizer.readFloat(false);
        } else if (equalsNoCase(key, "InWayAlphaType")) {
            inWayAlphaType = getInWayAlphaTypeNames().nameToNum(tokenizer.readString(false));
        } else if (equalsNoCase(key, "InWayScale")) {
            inWayScale = tokenizer.readVector2();
        } else if (equalsNoCase(key, "InWayMinOffset")) {
            inWayMinOffset = tokenizer.readVector2();
        } else if (equalsNoCase(key, "InWayMaxOffset")) {
            inWayMaxOffset = tokenizer.readVector2();
        } else if (equalsNoCase(key, "ObjectType")) {
            objectType = tokenizer.readString(false);
        } else if (equalsNoCase(key, "offset")) {
            // The file measures from the tile's corner; keep it from the centre.
            Vector2 corner = tokenizer.readVector2();
            // With a tile of 4 the corner position (2, 2) becomes (0, 0), and (0, 0) becomes (-2,
            // -2). Since a centred model also ends at zero, hasOffset records that the key was
            // given.
            offset = Vector2(corner.x - modelGrid.tileSize * 0.5f, corner.y - modelGrid.tileSize * 0.5f);
            hasOffset = true;
        } else if (equalsNoCase(key, "randomRotation")) {
            randomRotation = tokenizer.readBool(false);
        } else if (equalsNoCase(key, "DetailModel")) {
            detailModel = tokenizer.readBool(false);
        } else if (equalsNoCase(key, "BlocksSight")) {
            blocksSight = tokenizer.readBool(false);
        } else if (equalsNoCase(key, "Cull")) {
            cull = tokenizer.readBool(false);
        } else if (equalsNoCase(key, "AllowShadows")) {
            allowShadows = tokenizer.readBool(false);
        } else if (equalsNoCase(key, "AllowAdvancedShadows")) {
            allowAdvancedShadows = tokenizer.readBool(false);
        } else if (equalsNoCase(key, "randomScale")) {
            // The range alone does not turn random scaling on; the flag set with it does.
            randomScaleRange = tokenizer.readVector2();
            randomScale = true;
        } else if (equalsNoCase(key, "collisionGridOffset")) {
            collisionGridOffsetX = tokenizer.readInt(false);
            collisionGridOffsetY = tokenizer.readInt(false);
        }
    }
}

void ModelResource::parseAnimations(Tokenizer& tokenizer, const String& folder)
{
    // The opening brace is optional; if it is absent, the token stays in place as the first
    // animation's name.
    takeToken(tokenizer, "{");
    String name;
    // The end of the file inside the block keeps what was read so far.
    while (tokenizer.readToken(name, true) && name != "}") {
        Animation* animation = type == ModelType2D ? parse2DAnimation(tokenizer, name)
                                                   : parse3DAnimation(tokenizer, name, folder);
        // A rejected 2D animation has already consumed its block, so the loop resumes at the next
        // name. It leaves no gap in the indexes: if the second of three is rejected, the third
        // gets index 1.
        if (!animation)
            continue;
        animations.push_back(animation);
        // Must grow together with the array, because getAnimation checks an index against both.
        ++numAnimations;
    }
}

Animation* ModelResource::parse3DAnimation(Tokenizer& tokenizer, const String& name, const String& folder)
{
    Animation* animation = new Animation;
    animation->type = ModelType3D;
    animation->name = name;
    String file = FileSystem::ensureExtension("mda", folder + tokenizer.readString(false));
    requestFile(file, animation->animationFile);
    String token;
    // Options are read only to the end of the line, and unknown words are ignored. The brace of a
    // command block has to stand on a later line, since here it would pass as an unknown option.
    while (tokenizer.readToken(token, false)) {
        if (equalsNoCase(token, "matchMoveSpeed"))
            animation->matchMoveSpeed = true;
        else if (equalsNoCase(token, "matchAttackSpeed"))
            animation->matchAttackSpeed = true;
        else if (equalsNoCase(token, "matchSkillSpeed"))
            animation->matchSkillSpeed = true;
        else if (equalsNoCase(token, "fps"))
            animation->fps = tokenizer.readFloat(false);
    }
    // An animation without commands ends here, and the token just looked at is left for
    // parseAnimations as the next name.
    if (!takeToken(tokenizer, "{"))
        return animation;
    while (tokenizer.readToken(token, true) && token != "}") {
        if (equalsNoCase(token, "client"))
            parseCommands(tokenizer, animation->clientCommands);
        else if (equalsNoCase(token, "server"))
            parseCommands(tokenizer, animation->serverCommands);
    }
    return animation;
}

// Reads one command per line: trigger, name, then arguments up to the line's end. The line "12
// sound step 0.5" gives frame 12, the name "sound" and two arguments. A closing brace must start
// its own line, because after a command it would be read as an argument.
void ModelResource::parseCommands(Tokenizer& tokenizer, Array<AnimationCommand*>& commands)
{
    takeToken(tokenizer, "{");
    String trigger;
    while (tokenizer.readToken(trigger, true) && trigger != "}") {
        AnimationCommand* command = new AnimationCommand;
        if (equalsNoCase(trigger, "entry"))
            command->trigger = TriggerEntry;
        else if (equalsNoCase(trigger, "exit"))
            command->trigger = TriggerExit;
        else if (equalsNoCase(trigger, "first"))
            command->trigger = TriggerFirst;
        else if (equalsNoCase(trigger, "last"))
            command->trigger = TriggerLast;
        else if (equalsNoCase(trigger, "every"))
            command->trigger = TriggerEvery;
        else {
            // Any word other than the five above counts as a frame number; atoi turns one without
            // leading digits into frame 0.
            command->trigger = TriggerFrame;
            command->frame = std::atoi(trigger.c_str());
        }
        command->name = tokenizer.readString(false);
        String argument;
        while (tokenizer.readToken(argument, false))
            command->arguments.push_back(argument);
        commands.push_back(command);
    }
}

Animation* ModelResource::parse2DAnimation(Tokenizer& tokenizer, const String& name)
{
    Animation* animation = new Animation;
    animation->type = ModelType2D;
    animation->name = name;
    takeToken(tokenizer, "{");
    String key;
    // These keys are compared with ==, not through equalsNoCase as in the 3D parser, so their case
    // matters.
    while (tokenizer.readToken(key, true) && key != "}") {
        if (key == "baseTexture")
            animation->baseTexture = tokenizer.readString(false);
        else if (key == "frames")
            animation->frames = tokenizer.readInt(false);
        else if (key == "fps")
            animation->fps = tokenizer.readFloat(false);
        else if (key == "directions")
            animation->directions = tokenizer.readInt(false);
        else if (key == "additive")
            animation->additive = true;
    }
    // Checked only after the whole block is read, so that returning null leaves the tokenizer at
    // the next animation. This case is dropped without a message.
    if (animation->frames <= 0 || animation->baseTexture.empty()) {
        delete animation;
        return nullptr;
    }
    // The product is taken in 64 bits because two large counts could overflow an int and slip
    // under the limit. A product of exactly 65536 is still accepted.
    if (animation->directions < 1 ||
        static_cast<int64_t>(animation->directions) * animation->frames > maxSpriteTextures) {
        logError(formatString("Animation %s has %d directions of %d frames\n", name.c_str(),
                              animation->directions, animation->frames));
        delete animation;
        return nullptr;
    }
    // requestTextures appends direction, frame number and ".tga", so an extension in the file must
    // go first.
    animation->baseTexture = FileSystem::removeExtension(animation->baseTexture);
    requestTextures(*animation);
    return animation;
}

void ModelResource::requestTextures(Animation& animation)
{
    int frames = animation.frames;
    int directions = animation.directions;
    // All slots must exist before the loops pass them by reference. The size is bounded by the
    // check in parse2DAnimation.
    animation.textures.resize(static_cast<size_t>(directions) * frames);
    // The frame count sets the zero padding for all names: 8 frames are numbered 1 to 8, 12 frames
    // 01 to 12. Five digits are printed in full, since the width is only a minimum.
    const char* numberFormat = frames <= 9 ? "%01d" : frames <= 99 ? "%02d" : frames <= 999 ? "%03d" : "%04d";
    for (int d = 0; d < directions; ++d) {
        // A single direction needs no suffix. Directions past the eighth have none either, so they
        // all request the same names.
        String suffix = directions == 1 || d >= 8 ? String() : String(directionSuffixes[d]);
        for (int f = 0; f < frames; ++f) {
            String texture =
                "Textures/" + animation.baseTexture + suffix + formatString(numberFormat, f + 1) + ".tga";
            // Frames of one direction lie together. With 4 directions of 8 frames, direction 2 and
            // frame 3 use slot 2 * 8 + 3 = 19, and the name ends in "_r_4.tga" because file
            // numbers start at 1.
            int slot = directions == 1 ? f : d * frames + f;
            requestFile(texture, animation.textures[slot]);
        }
    }
}

void ModelResource::parseCollision(Tokenizer& tokenizer, const String& fileName)
{
    takeToken(tokenizer, "{");
    Array<int> values;
    int rows = 0;
    int columns = 0;
    String token;
    // Only a "}" that opens a line closes the block; anywhere else it reads
    // as a value like any other word.
    while (tokenizer.readToken(token, true) && token != "}") {
        int count = 0;
        // The outer loop has already read the line's first value, so it is stored before more are
        // read.
        do {
            values.push_back(std::atoi(token.c_str()));
            ++count;
        } while (tokenizer.readToken(token, false));
        ++rows;
        if (count > columns)
            columns = count;
    }
    // Cleared before the check, so a rejected block also discards an earlier grid and the queries
    // fall back to the default cells.
    collision.clear();
    collisionColumns = collisionRows = 0;
    // As columns is the longest row, the totals agree only when all rows are equally long. Rows of
    // 3, 3 and 2 give 9 against 8 values and are refused; an empty block gives 0 against 0 and
    // leaves no grid.
    if (static_cast<int64_t>(columns) * rows != static_cast<int64_t>(values.size())) {
        logError(formatString("Collision data inconsistent in model %s\n", fileName.c_str()));
        return;
    }
    collisionColumns = columns;
    collisionRows = rows;
    collision.resize(values.size());
    // Any non-zero number blocks the cell; a word that is not a number was read as 0 and leaves it
    // free.
    for (size_t i = 0; i < values.size(); ++i)
        collision[i] = values[i] != 0;
}

Animation* ModelResource::getAnimation(int index) const
{
    if (index < 0 || index >= numAnimations || index >= static_cast<int>(animations.size()))
        return nullptr;
    return animations[index];
}

int ModelResource::findAnimation(const String& name) const
{
    // All matches are gathered first so that each can be drawn. A unique name returns before the
    // draw and leaves the random stream untouched, which matters where the sequence must repeat.
    Array<int> matches;
    for (int i = 0; i < static_cast<int>(animations.size()); ++i)
        if (equalsNoCase(animations[i]->name, name))
            matches.push_back(i);
    if (matches.empty())
        return -1;
    if (matches.size() == 1)
        return matches[0];
    int pick = randomInt(static_cast<int>(matches.size()), 0);
    return matches[pick < 0 ? 0 : pick];
}

// ---- Collision ----

int ModelResource::getCollisionColumns(const Direction& facing) const
{
    // A grid of 3 columns and 2 rows is 2 columns wide seen from East or West. Without a grid the
    // model counts as one full tile.
    int value = isEastOrWest(facing) ? collisionRows : collisionColumns;
    return value > 0 ? value : getCollisionCellsPerTile();
}

int ModelResource::getCollisionRows(const Direction& facing) const
{
    int value = isEastOrWest(facing) ? collisionColumns : collisionRows;
    return value > 0 ? value : getCollisionCellsPerTile();
}

int ModelResource::getCollisionOffsetX(const Direction& facing) const
{
    // Only the axes are swapped for a quarter turn; the signs stay as the file gave them.
    return isEastOrWest(facing) ? collisionGridOffsetY : collisionGridOffsetX;
}

int ModelResource::getCollisionOffsetY(const Direction& facing) const
{
    return isEastOrWest(facing) ? collisionGridOffsetX : collisionGridOffsetY;
}

bool ModelResource::isBlocked(int column, int row, const Direction& facing) const
{
    // Tested against the size for this facing, which keeps the turned coordinates below inside the
    // stored grid.
    if (column < 0 || row < 0 || column >= getCollisionColumns(facing) || row >= getCollisionRows(facing))
        return false;
    // A model without a grid blocks just the last cell of its tile, whatever the facing: cell (3,
    // 3) with 4 cells per tile.
    if (collision.empty()) {
        int last = getCollisionCellsPerTile() - 1;
        return column == last && row == last;
    }
    int width = collisionColumns;
    int height = collisionRows;
    int x = column;
    int y = row;
    // Turns the cell as seen back into the cell as stored. In a grid 3 wide and 2 high, East (1,
    // 0) becomes x = 3 - 1 - 0 = 2 and y = 1, index 2 + 1 * 3 = 5. South (0, 0) reaches that same
    // cell, while West (1, 0) becomes (0, 0). Other facings read the grid as stored.
    switch (facing.value) {
    case South:
        x = width - 1 - column;
        y = height - 1 - row;
        break;
    case East:
        x = width - 1 - row;
        y = column;
        break;
    case West:
        x = row;
        y = height - 1 - column;
        break;
    default:
        break;
    }
    return collision[static_cast<size_t>(x) + static_cast<size_t>(y) * width];
}

// ---- Referenced resources ----

SkeletonResource* ModelResource::getSkeleton() const
{
    return resourceOf<SkeletonResource>(skeleton);
}

MeshResource* ModelResource::getMesh() const
{
    return resourceOf<MeshResource>(mesh);
}

TagsResource* ModelResource::getTagsResource() const
{
    return resourceOf<TagsResource>(tags);
}

Skin* ModelResource::getSkin() const
{
    return resourceOf<Skin>(skin);
}

void ModelResource::printInfo()
{
    // The parts are fetched through the getters at this moment, so printing may wait for files; a
    // part that gives null is skipped.
    if (SkeletonResource* bones = getSkeleton())
        bones->printInfo();
    if (MeshResource* surfaces = getMesh())
        surfaces->printInfo();
    if (TagsResource* points = getTagsResource())
        points->printInfo();
    for (Animation* animation : animations) {
        logPrint(formatString("Anim %s\n", animation->name.c_str()));
        if (AnimationResource* resource = animation->getAnimationResource())
            resource->printInfo();
    }
}

// The unnamed last parameter is unused and only completes the processor's signature. The caller
// receives the new model even when the text held nothing usable.
Resource* loadModelResource(const String& name, unsigned char* data, int length, int)
{
    ModelResource* model = new ModelResource;
    model->setKeepsFileData(false);
    model->parse(data, length, name);
    return model;
}

// ---- Registration ----

void createModelTypes()
{
    if (!gModelTypes)
        gModelTypes = new ModelTypes;
}

void destroyModelTypes()
{
    destroySystem(gModelTypes);
}

void ModelTypes::registerTypes()
{
    registerModelTypes();
}

void registerModelTypes()
{
    // Returns silently, so calling this too early registers nothing and the call must be repeated
    // once the system exists.
    if (!gResourceSystem)
        return;
    ResourceSystem& resources = *gResourceSystem;
    resources.registerFileProcessor("mdl", loadModelResource, nullptr, MemoryGraphics, true);
    resources.registerFileProcessor("mds", loadSkeletonResource, nullptr, MemoryGraphics, true);
    resources.registerFileProcessor("mdm", loadMeshResource, nullptr, MemoryGraphics, true);
    // Of the six kinds, only animations also supply a function that creates an empty resource.
    resources.registerFileProcessor("mda", loadAnimationResource, createEmptyAnimationResource,
                                    MemoryGraphics, true);
    resources.registerFileProcessor("tag", loadTagsResource, nullptr, MemoryGraphics, true);
    resources.registerFileProcessor("skn", loadSkin, nullptr, MemoryGraphics, true);
}
