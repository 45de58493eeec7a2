#pragma once
// A model: what one "mdl" description file becomes. The description names
// the binary skeleton, mesh and animation files, the attachment tags, the
// skin and the map shader, lists the model's animations with the commands
// they fire, and carries collision, light, fading, placement and detail
// settings. Entities, the renderer, the level builder, the lighting and the
// model editor read it.
//
// Attachment points: indexes 0..B-1 are the skeleton's bones, B..B+T-1 the
// tags of the tags file in file order; names compare ignoring case. Queries
// that need the skeleton or the tags wait for them through the resource
// manager, and answer nothing without a skeleton.
//
// Parsing never fails: unknown keys are skipped and a bad description gives
// a model with defaults. The tile size used by "offset" and the collision
// grid comes from the game rules through setModelTileGeometry.
#include "assets/Animation.h"
#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "core/Color.h"
#include "core/Containers.h"
#include "core/Direction.h"
#include "core/EnumNames.h"
#include "core/Matrix3x3.h"
#include "core/Quaternion.h"
#include "core/String.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

class MeshResource;
class Position3;
class SkeletonResource;
class Skin;
class TagsResource;
class Tokenizer;
struct ModelTag;

enum ModelType { ModelType2D = 0, ModelType3D = 1 };
enum InWayAlphaType { InWayNever = 0, InWayNormal = 1, InWaySouth = 2, InWayEast = 3, InWayBelow = 4 };

// Name tables of the two enumerations (unknown names: 3d, Never).
const EnumNames<int>& getModelTypeNames();
const EnumNames<int>& getInWayAlphaTypeNames();
// "2d" 0, "3d" 1 ignoring case; anything else logs and gives 1.
int modelTypeFromName(const String& name);

// The game rules' TileSize and GridSize, copied in at start-up (until then
// a tile of 4 units with 1-unit cells).
void setModelTileGeometry(float tileSize, float gridSize);
float getModelTileSize();
// TileSize / GridSize rounded to nearest.
int getCollisionCellsPerTile();

// Geometry of an unanimated single-surface model, built by the renderer.
struct ModelRenderCache {
    Array<int> indices;
    Array<Vector3> positions;
    Array<Vector3> normals;
    Array<Vector2> texCoords;
    float scale = 1.0f;
};

class ModelResource : public Resource {
  public:
    ModelResource();
    ~ModelResource() override;

    // Reads a description; fileName is used in messages only.
    void parse(const unsigned char* bytes, int length, const String& fileName);

    // ---- Animations ----
    int getNumAnimations() const { return numAnimations; }
    // Null outside 0..count-1.
    Animation* getAnimation(int index) const;
    // An animation of that name ignoring case (one drawn on random stream 0
    // when several share it); -1 when none.
    int findAnimation(const String& name) const;

    // ---- Collision, for a facing ----
    int getCollisionColumns(const Direction& facing) const;
    int getCollisionRows(const Direction& facing) const;
    int getCollisionOffsetX(const Direction& facing) const;
    int getCollisionOffsetY(const Direction& facing) const;
    // A cell outside the grid as seen in the facing is not blocked.
    bool isBlocked(int column, int row, const Direction& facing) const;
    bool hasCollisionGrid() const { return !collision.empty(); }

    // ---- Referenced resources (each waits for its file) ----
    const ResourceHandle& getMapShaderHandle() const { return mapShader; }
    SkeletonResource* getSkeleton() const;
    MeshResource* getMesh() const;
    TagsResource* getTagsResource() const;
    Skin* getSkin() const;

    // ---- Attachment points ----
    int getNumBones() const;
    int getNumTags() const;
    int getFirstTagIndex() const;
    int getTagIndex(const String& name) const;
    String getTagName(int index) const;
    String getBoneName(int index) const;
    // Parent bone (-1 when the index is unknown), offset times scale and
    // rotation of an attachment point; a bone is its own parent.
    void getTagInfo(int index, float scale, int& bone, Vector3& offset, Quaternion& rotation) const;
    // World position and rotation of an attachment point at a (fractional)
    // frame of an animation; false without a result.
    bool getTagTransform(const Position3& entityPosition, const Matrix3x3& entityRotation, int index,
                         int animation, float frame, float scale, int previousAnimation, float previousFrame,
                         Position3& worldPosition, Matrix3x3& worldRotation) const;
    // The same, relative to the entity's own origin (no level).
    bool getTagTransform(const Vector3& entityPosition, const Matrix3x3& entityRotation, int index,
                         int animation, float frame, float scale, int previousAnimation, float previousFrame,
                         Vector3& worldPosition, Matrix3x3& worldRotation) const;

    // ---- Editing the tags (indexes below B do nothing) ----
    // Appends "NewTag" on bone 0; false when the model has no tag list.
    bool addTag();
    void removeTag(int index);
    void renameTag(int index, const String& name);
    // A bone name the skeleton lacks leaves the parent as it was.
    void setTagParent(int index, const String& boneName);
    void setTagTransform(int index, float scale, int parentBone, const Vector3& position,
                         const Quaternion& rotation);
    // Writes the tags file at the tags path into the user's asset folder
    // (safe save); false when skeleton or tags are missing or the write failed.
    bool saveTags() const;

    void printInfo() override;

    // ---- Read from the description ----
    int type = ModelType3D;
    int numAnimations = 0;
    ResourceHandle skeleton;
    ResourceHandle mesh;
    ResourceHandle tags;
    ResourceHandle skin;
    ResourceHandle mapShader;
    bool useDefaultMapShader = true;
    String tagsPath;
    Array<Animation*> animations;
    Color lightColor;
    float lightIntensity = 0.0f;
    BitArray collision;
    int collisionColumns = 0;
    int collisionRows = 0;
    int collisionGridOffsetX = 0;
    int collisionGridOffsetY = 0;
    Vector2 offset;
    float zOffset = 0.0f;
    bool hasOffset = false;
    int inWayAlphaType = InWayNormal;
    float inWayMinFade = 0.4f;
    Vector2 inWayMinOffset;
    Vector2 inWayMaxOffset;
    Vector2 inWayScale{1.0f, 1.0f};
    String objectType;
    bool randomRotation = false;
    bool randomScale = false;
    Vector2 randomScaleRange{1.0f, 1.0f}; // minimum, maximum
    float scale = 1.0f;
    bool detailModel = false;
    bool blocksSight = false;
    bool cull = true;
    ModelRenderCache renderCache;
    float minModelDetail = 0.0f;
    float maxModelDetail = 1.0f;
    bool allowShadows = true;
    bool allowAdvancedShadows = true;

  private:
    // The tags with their parents resolved, or null.
    TagsResource* getResolvedTags() const;
    // The tag behind an attachment index of B and above, or null.
    ModelTag* getEditableTag(int index) const;
    bool poseAttachment(int index, int animation, float frame, int previousAnimation, float previousFrame,
                        Vector3& position, Quaternion& rotation) const;

    void requestFile(const String& file, ResourceHandle& handle);
    void parseAnimations(Tokenizer& tokenizer, const String& folder);
    Animation* parse3DAnimation(Tokenizer& tokenizer, const String& name, const String& folder);
    Animation* parse2DAnimation(Tokenizer& tokenizer, const String& name);
    void parseCommands(Tokenizer& tokenizer, Array<AnimationCommand*>& commands);
    void parseCollision(Tokenizer& tokenizer, const String& fileName);
    void requestTextures(Animation& animation);
};

// The "mdl" processor: a model from a description (never null).
Resource* loadModelResource(const String& name, unsigned char* data, int length, int userValue);

// The model file kinds as one system: registerModelTypes gives the resource
// manager the processors of "mdl", "mds", "mdm", "mda", "tag" and "skn".
class ModelTypes {
  public:
    void registerTypes();
};

void createModelTypes();
void destroyModelTypes();
// Registers the six extensions with gResourceSystem (nothing without one).
void registerModelTypes();
