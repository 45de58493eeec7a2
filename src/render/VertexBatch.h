#pragma once
// The one vertex batch of the renderer: plain arrays of indices, positions,
// normals, texture coordinates, vertex colours and per-stage blend bytes,
// emptied at the start of a batch and handed to GL by the batch drawing.
// The builders here turn each kind of render surface and each 2D primitive
// into vertices and triangles.
//
// A builder appends: it grows the index list and each vertex array it
// writes from the current counts (the vertex count is the number of
// positions), padding an array earlier builders left short with zeros, and
// numbers its vertices from the old vertex count. Arrays it does not write
// keep their length.
#include <cstdint>

#include "core/Color.h"
#include "core/Containers.h"
#include "core/Matrix3x3.h"
#include "core/Position.h"
#include "core/Vector3.h"
#include "assets/Resource.h"
#include "render/Vertex.h"

class EntityClient;
class InterfaceSpace;

// A blended level tile's shader and, per tile corner, one blend byte for
// each stage of that shader. The world's tile data owns it.
struct TileBlend {
    ResourceHandle shader;
    Array<uint8_t> cornerBytes[4];
};

// One sample of a swipe: two end points and an alpha. The effect system owns it.
struct Line3d {
    Position3 first{-1, Vector3()};
    Position3 second{-1, Vector3()};
    float alpha = 1.0f;

    void clear()
    {
        first = Position3(-1, Vector3());
        second = Position3(-1, Vector3());
        alpha = 1.0f;
    }
};

// What the 3D builders need of the camera: the level whose frame positions
// are made relative to, the eye, and the view rotation that camera-facing
// quads turn with. The camera fills it.
struct BatchCamera {
    int level = -1;
    Vector3 eye;
    Matrix3x3 rotation = identityRotation();
    // In an orthographic view, a triangle (a, b, c) of the camera level's
    // coordinates winds anticlockwise on screen when (b - a) x (c - a)
    // has a positive dot product with screenFacing.
    bool orthographic = false;
    Vector3 screenFacing;

    static Matrix3x3 identityRotation()
    {
        Matrix3x3 m;
        m.setIdentity();
        return m;
    }
};

// One model instance of a batch that several instances share: its vertices
// first..end-1, already placed in the camera level's coordinates, and what
// its colours are lit from.
struct BatchInstance {
    int first = 0;
    int end = 0;
    Vector3 origin;
    EntityClient* entity = nullptr;
};

class VertexBatch {
  public:
    // Stages that can carry per-vertex blend bytes.
    static constexpr int MaxBlendStages = 9;

    explicit VertexBatch(const InterfaceSpace& space);

    // Empties every array for a batch drawn with a shader of stageCount
    // stages, keeping their capacity; the origin, rotation and entity go
    // back to none.
    void beginBatch(int stageCount);

    // A position in the coordinates of the camera's level.
    Vector3 toCameraSpace(const Position3& position) const;

    // One quad into space the caller has already added: six indices from
    // firstIndex, four vertices from firstVertex (positions b, c, d, a).
    void generateQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Color& color,
                      float alpha, int firstVertex, int firstIndex);
    // Grows the arrays itself; each vertex keeps its own coordinates and colour.
    void generateQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);

    void addTileGeometry(const Vector3& corner1, const Vector3& corner2, bool normals, bool hasColor,
                         const Color& color, float alpha);
    // A shader of more than nine stages gets blend bytes for its first nine.
    void addBlendedTileGeometry(const Vector3& corner1, const Vector3& corner2, const TileBlend& blend,
                                bool normals);
    // orientation 1 lies flat, 2 uses matrix, anything else faces the camera.
    void addParticleGeometry(const Position3& position, float rotation, float width, float height,
                             const Color& color, float alpha, float shaderTime, int orientation,
                             const Matrix3x3& matrix);
    // A strip of segments facing the eye; the seed makes its jitter the same every frame.
    void addBeamGeometry(const Position3& start, const Position3& end, int segments, float middleWidth,
                         float jitterMin, float jitterMax, float startWidth, float endWidth, const Color& color,
                         float alpha, uint32_t seed);
    void addSwipeGeometry(const Array<Line3d*>& lines, const Color& color);

    // Positions in interface units.
    void add2DTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    void add2DRect(float x0, float y0, float x1, float y1, const Color& color, float alpha);
    void add2DTexturedRect(float x0, float y0, float x1, float y1, const Color& color, float alpha, float uA,
                           float vA, float uB, float vB);

    int getVertexCount() const { return static_cast<int>(batchPositions.size()); }

    // The rotation the batch drawing turns this batch's positions and
    // normals with; beginBatch drops it.
    void setModelRotation(const Matrix3x3& rotation)
    {
        batchRotation = rotation;
        useBatchRotation = true;
    }

    Array<int> batchIndices;
    Array<Vector3> batchPositions;
    Array<Vector3> batchNormals;
    Array<TexCoords> batchTexCoords;
    Array<PackedRGBAColor> batchVertexColors;
    Array<uint8_t> batchStageAlphas[MaxBlendStages];
    // What the stage drawing makes of them for the stage it draws: the
    // modified texture coordinates, the colours handed to GL, the colours
    // kept for later Saved stages, and the stage's constant colour and alpha.
    Array<TexCoords> batchModifiedTexCoords;
    Array<PackedRGBAColor> batchColors;
    Array<Color> batchSavedColors;
    Color batchColor;
    float batchAlpha = 1.0f;
    float batchShaderTime = 0.0f;
    // Offset of the model being drawn, in the camera level's coordinates:
    // rotated batch positions plus this are scene positions.
    Vector3 batchOrigin;
    // The entity of the model surface last skinned into the batch; null otherwise.
    EntityClient* batchEntity = nullptr;
    // Stages of the shader the batch is drawn with.
    int batchStageCount = 0;
    Matrix3x3 batchRotation;
    bool useBatchRotation = false;
    // Model instances drawn as one: each placed by the batch itself, the
    // camera's view loaded once; beginBatch drops them.
    bool bakedInstances = false;
    Array<BatchInstance> instances;
    BatchCamera camera;

  private:
    // Grows the index list by indices and positions, plus the arrays asked
    // for, by vertices; the old counts come back.
    void grow(int indices, int vertices, bool texCoords, bool colors, bool normals, int& firstVertex,
              int& firstIndex);
    Vector3 toClip(float x, float y) const;
    void addTileCorners(const Vector3& corner1, const Vector3& corner2, bool normals, bool hasColor,
                        const Color& color, float alpha);

    const InterfaceSpace& space;
};
