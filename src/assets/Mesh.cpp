/*
 * Checks a skinned-mesh file once, then decodes its records from the raw bytes whenever they are
 * asked for. Loading attaches the buffer to a new mesh and runs read, which takes the header,
 * tests the file-wide sections, then the weights, then the vertices, and last each surface. That
 * order matters, since the vertex and surface checks rely on the weight count and the byte pointer
 * set before them. A refusal logs a line and leaves the byte pointer null, so the triangle, vertex
 * and weight getters then return default values.
 */
#include "assets/Mesh.h"

#include "assets/ModelBinary.h"
#include "core/LogSystem.h"

namespace {

// Returns false in every case, so that a failed check can log and leave in one statement.
bool refuse(const String& fileName, const char* what)
{
    logError(formatString("Mesh file %s %s\n", fileName.c_str(), what));
    return false;
}

int surfaceRecordSize(int version)
{
    // Version 3 adds a sixth 4-byte field, the collapse offset: 6 * 4 = 24 against 5 * 4 = 20.
    return version >= 3 ? 24 : 20;
}

} // namespace

bool MeshResource::read(const unsigned char* fileBytes, int fileLength, const String& fileName)
{
    // Emptied first, because readSurfaces appends and a second read would otherwise keep the old
    // surfaces.
    surfaces.clear();
    bytes = nullptr;
    length = 0;
    ModelFileView file(fileBytes, fileLength);
    // The header fields read below end at byte 35; version 3 has one more at 36, hence its second
    // test for 40 bytes.
    if (!file.holds(0, 1, 36))
        return refuse(fileName, "is too short");
    version = file.int32At(4);
    if (version >= 3 && !file.holds(0, 1, 40))
        return refuse(fileName, "is too short");
    numSurfaceRecords = file.int32At(8);
    numTriangles = file.int32At(12);
    numVertices = file.int32At(16);
    surfacesOffset = file.int32At(20);
    trianglesOffset = file.int32At(24);
    verticesOffset = file.int32At(28);
    weightsOffset = file.int32At(32);
    collapseOffset = version >= 3 ? file.int32At(36) : -1;

    if (!file.holds(surfacesOffset, numSurfaceRecords, surfaceRecordSize(version)))
        return refuse(fileName, "has surface records outside the file");
    if (!file.holds(trianglesOffset, numTriangles, triangleSize))
        return refuse(fileName, "has triangles outside the file");
    if (!file.holds(verticesOffset, numVertices, vertexSize))
        return refuse(fileName, "has vertices outside the file");
    if (version >= 3 && !file.holds(collapseOffset, numVertices, 4))
        return refuse(fileName, "has a collapse map outside the file");
    // The weights run up to the collapse map, or to the end of the file.
    int weightsEnd = version >= 3 ? collapseOffset : fileLength;
    if (weightsOffset < 0 || weightsOffset > weightsEnd)
        return refuse(fileName, "has weights outside the file");
    // Whole records only: a span of 50 bytes gives 2 weights, and the last 10 bytes are ignored.
    numWeights = (weightsEnd - weightsOffset) / weightSize;

    // Set before the remaining checks because getWeight and checkVertexWeights read through these
    // members. From here on each failure has to put bytes back to null.
    bytes = fileBytes;
    length = fileLength;
    highestBone = -1;
    for (int w = 0; w < numWeights; ++w) {
        int bone = getWeight(w).bone;
        if (bone < 0) {
            bytes = nullptr;
            return refuse(fileName, "has a weight with a negative bone");
        }
        if (bone > highestBone)
            highestBone = bone;
    }
    for (int v = 0; v < numVertices; ++v) {
        if (!checkVertexWeights(verticesOffset + static_cast<int64_t>(v) * vertexSize, fileName)) {
            bytes = nullptr;
            return false;
        }
    }
    if (!readSurfaces(fileName)) {
        bytes = nullptr;
        surfaces.clear();
        return false;
    }
    return true;
}

// Takes an absolute byte offset, so it serves both the file-wide vertices and those of a surface.
// The sum is made in 64 bits so that two large values cannot wrap around. With 10 weights, first 8
// and count 2 pass, while first 8 and count 3 are refused.
bool MeshResource::checkVertexWeights(int64_t vertexOffset, const String& fileName) const
{
    ModelFileView file(bytes, length);
    int count = file.int32At(vertexOffset + 20);
    int first = file.int32At(vertexOffset + 24);
    if (count < 0 || first < 0 || static_cast<int64_t>(first) + count > numWeights)
        return refuse(fileName, "has a vertex whose weights lie outside the file");
    return true;
}

bool MeshResource::readSurfaces(const String& fileName)
{
    ModelFileView file(bytes, length);
    int recordSize = surfaceRecordSize(version);
    for (int s = 0; s < numSurfaceRecords; ++s) {
        // Widened before multiplying, so a large record number cannot overflow an int.
        int64_t at = surfacesOffset + static_cast<int64_t>(s) * recordSize;
        MeshSurface surface;
        surface.surfaceId = file.int32At(at);
        // Version 1 puts the triangle count and offset ahead of the vertex ones; the other
        // versions store each pair the other way round.
        if (version == 1) {
            surface.numTriangles = file.int32At(at + 4);
            surface.numVertices = file.int32At(at + 8);
            surface.triangleOffset = file.int32At(at + 12);
            surface.vertexOffset = file.int32At(at + 16);
        } else {
            surface.numVertices = file.int32At(at + 4);
            surface.numTriangles = file.int32At(at + 8);
            surface.vertexOffset = file.int32At(at + 12);
            surface.triangleOffset = file.int32At(at + 16);
        }
        if (version >= 3)
            surface.collapseOffset = file.int32At(at + 20);
        if (!checkSurface(surface, fileName))
            return false;
        surfaces.push_back(surface);
    }
    return true;
}

// A surface's ranges are tested against the file, not against the file-wide sections, so its
// vertices need not be among those read has already checked. That is why their weight ranges are
// tested again here.
bool MeshResource::checkSurface(const MeshSurface& surface, const String& fileName) const
{
    ModelFileView file(bytes, length);
    if (!file.holds(surface.triangleOffset, surface.numTriangles, triangleSize))
        return refuse(fileName, "has a surface whose triangles lie outside the file");
    if (!file.holds(surface.vertexOffset, surface.numVertices, vertexSize))
        return refuse(fileName, "has a surface whose vertices lie outside the file");
    if (version >= 3 && !file.holds(surface.collapseOffset, surface.numVertices, 4))
        return refuse(fileName, "has a surface whose collapse map lies outside the file");
    for (int t = 0; t < surface.numTriangles; ++t) {
        for (int corner = 0; corner < 3; ++corner) {
            int index =
                file.int32At(surface.triangleOffset + static_cast<int64_t>(t) * triangleSize + corner * 4);
            if (index < 0 || index >= surface.numVertices)
                return refuse(fileName, "has a triangle naming a vertex outside its surface");
        }
    }
    for (int v = 0; v < surface.numVertices; ++v) {
        if (!checkVertexWeights(surface.vertexOffset + static_cast<int64_t>(v) * vertexSize, fileName))
            return false;
        if (version >= 3) {
            int target = file.int32At(surface.collapseOffset + static_cast<int64_t>(v) * 4);
            // Only the range is tested. An entry may name its own vertex or a later one, so
            // whoever follows the map must limit the number of steps.
            if (target < 0 || target >= surface.numVertices)
                return refuse(fileName, "has a collapse entry outside its surface");
        }
    }
    return true;
}

// The pointer leads into the surface list and holds only until the next read clears it.
const MeshSurface* MeshResource::getSurface(int index) const
{
    if (index < 0 || index >= getNumSurfaces())
        return nullptr;
    return &surfaces[index];
}

// The surface must come from this mesh, since its offsets are applied to this file's bytes; only
// the index is tested here.
MeshTriangle MeshResource::getTriangle(const MeshSurface& surface, int index) const
{
    MeshTriangle triangle;
    if (!bytes || index < 0 || index >= surface.numTriangles)
        return triangle;
    ModelFileView file(bytes, length);
    int64_t at = surface.triangleOffset + static_cast<int64_t>(index) * triangleSize;
    for (int corner = 0; corner < 3; ++corner)
        triangle.index[corner] = file.int32At(at + corner * 4);
    return triangle;
}

MeshVertex MeshResource::getVertex(const MeshSurface& surface, int index) const
{
    MeshVertex vertex;
    if (!bytes || index < 0 || index >= surface.numVertices)
        return vertex;
    ModelFileView file(bytes, length);
    int64_t at = surface.vertexOffset + static_cast<int64_t>(index) * vertexSize;
    vertex.u = file.floatAt(at);
    vertex.v = file.floatAt(at + 4);
    vertex.normal = file.vector3At(at + 8);
    vertex.numWeights = file.int32At(at + 20);
    // Counted from the start of the file's weights, not the surface's, so it can go straight to
    // getWeight.
    vertex.firstWeight = file.int32At(at + 24);
    return vertex;
}

int MeshResource::getCollapseTarget(const MeshSurface& surface, int index) const
{
    if (!bytes || surface.collapseOffset < 0 || index < 0 || index >= surface.numVertices)
        return -1;
    return ModelFileView(bytes, length).int32At(surface.collapseOffset + static_cast<int64_t>(index) * 4);
}

MeshWeight MeshResource::getWeight(int index) const
{
    MeshWeight weight;
    if (!bytes || index < 0 || index >= numWeights)
        return weight;
    ModelFileView file(bytes, length);
    int64_t at = weightsOffset + static_cast<int64_t>(index) * weightSize;
    weight.bone = file.int32At(at);
    weight.offset = file.vector3At(at + 4);
    weight.weight = file.floatAt(at + 16);
    return weight;
}

// Works on copies, leaving the file's triangles unchanged. Example with 5 vertices, n = 3 and a
// map sending 4 to 3 and 3 to 2: triangle (0, 1, 4) becomes (0, 1, 2) and stays, while (2, 3, 4)
// becomes (2, 2, 2) and is dropped.
Array<MeshTriangle> MeshResource::getCollapsedTriangles(const MeshSurface& surface, int n) const
{
    Array<MeshTriangle> out;
    bool collapse = surface.collapseOffset >= 0 && n < surface.numVertices;
    for (int t = 0; t < surface.numTriangles; ++t) {
        MeshTriangle triangle = getTriangle(surface, t);
        if (collapse) {
            for (int& index : triangle.index) {
                // A map that loops back on itself would never fall below n:
                // after as many steps as there are vertices, give up.
                for (int steps = 0; index >= n && steps <= surface.numVertices; ++steps)
                    index = getCollapseTarget(surface, index);
            }
            const int* i = triangle.index;
            // Catches corners that the step limit stopped before they fell below n.
            if (i[0] >= n || i[1] >= n || i[2] >= n)
                continue;
            if (i[0] == i[1] || i[1] == i[2] || i[0] == i[2])
                continue;
        }
        out.push_back(triangle);
    }
    return out;
}

void MeshResource::printInfo()
{
    logPrint(formatString("NumSurfaces - %d\n", numSurfaceRecords));
    logPrint(formatString("NumTris - %d\n", numTriangles));
    logPrint(formatString("NumVerts - %d\n", numVertices));
}

Resource* loadMeshResource(const String& name, unsigned char* data, int length, int)
{
    MeshResource* mesh = new MeshResource;
    // The mesh gets the buffer before read runs, because read keeps a pointer to the bytes and the
    // getters use it long after loading.
    mesh->setFileData(data, length);
    if (!mesh->read(mesh->getData(), mesh->getSize(), name)) {
        // A refused file's buffer goes back to the loader, which frees it.
        mesh->setKeepsFileData(false);
        delete mesh;
        return nullptr;
    }
    return mesh;
}
