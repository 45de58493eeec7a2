#pragma once
// A skinned mesh ("mdm"): surfaces of triangles over vertices, each vertex
// placed by weights on skeleton bones, and from version 3 a collapse map
// for drawing a surface with fewer vertices.
//
// The file bytes are the data. At load every section, every surface range,
// every triangle's vertex indices, every vertex's weight range and every
// collapse entry is checked against the file, so that the accessors below
// can read in place. A weight's bone index is only known to be non-negative:
// the skeleton it is used with must be checked against getHighestBone().
#include "assets/ResourceManager.h"
#include "core/Containers.h"
#include "core/String.h"
#include "core/Vector3.h"

// One surface: what a skin addresses by id. Offsets are byte offsets into
// the file, already checked; collapseOffset is -1 without a collapse map.
struct MeshSurface {
    int surfaceId = 0;
    int numTriangles = 0;
    int numVertices = 0;
    int triangleOffset = 0;
    int vertexOffset = 0;
    int collapseOffset = -1;
};

struct MeshTriangle {
    int index[3] = {0, 0, 0}; // counted from the surface's first vertex
};

struct MeshVertex {
    float u = 0.0f;
    float v = 0.0f;
    Vector3 normal;
    int numWeights = 0;
    int firstWeight = 0;
};

struct MeshWeight {
    int bone = 0;
    Vector3 offset; // the vertex position in the bone's space
    float weight = 0.0f;
};

class MeshResource : public Resource {
  public:
    static constexpr int triangleSize = 12;
    static constexpr int vertexSize = 28;
    static constexpr int weightSize = 20;

    MeshResource() = default;

    // Checks the file and builds the surface list; false (with a log line
    // naming the file) when anything points outside the file.
    bool read(const unsigned char* bytes, int length, const String& fileName);

    int getVersion() const { return version; }
    int getNumSurfaces() const { return static_cast<int>(surfaces.size()); }
    int getNumTriangles() const { return numTriangles; }
    int getNumVertices() const { return numVertices; }
    int getNumWeights() const { return numWeights; }
    bool hasCollapseMap() const { return collapseOffset >= 0; }
    // The highest bone index any weight names; -1 without weights.
    int getHighestBone() const { return highestBone; }

    const Array<MeshSurface>& getSurfaces() const { return surfaces; }
    // Null outside the list.
    const MeshSurface* getSurface(int index) const;

    // Reads of checked data; indexes outside the surface give zero values.
    MeshTriangle getTriangle(const MeshSurface& surface, int index) const;
    MeshVertex getVertex(const MeshSurface& surface, int index) const;
    // -1 outside the surface or without a collapse map.
    int getCollapseTarget(const MeshSurface& surface, int index) const;
    MeshWeight getWeight(int index) const;

    // The surface's triangles with only its first n vertices: every later
    // vertex follows the collapse map until it falls below n, and triangles
    // that then name one vertex twice are left out. Without a collapse map
    // (or with n at least the vertex count) all triangles.
    Array<MeshTriangle> getCollapsedTriangles(const MeshSurface& surface, int n) const;

    void printInfo() override;

  private:
    bool readSurfaces(const String& fileName);
    bool checkSurface(const MeshSurface& surface, const String& fileName) const;
    bool checkVertexWeights(int64_t vertexOffset, const String& fileName) const;

    const unsigned char* bytes = nullptr;
    int length = 0;
    int version = 0;
    int numSurfaceRecords = 0;
    int numTriangles = 0;
    int numVertices = 0;
    int numWeights = 0;
    int surfacesOffset = 0;
    int trianglesOffset = 0;
    int verticesOffset = 0;
    int weightsOffset = 0;
    int collapseOffset = -1;
    int highestBone = -1;
    Array<MeshSurface> surfaces;
};

Resource* loadMeshResource(const String& name, unsigned char* data, int length, int userValue);
