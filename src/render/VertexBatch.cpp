/*
 * Turns tiles, particles, beams, swipes and interface shapes into indexed triangles appended to
 * one shared set of arrays. Each builder brings its points into place first: level positions go
 * through toCameraSpace, interface units through toClip, and tile corners are taken as given. It
 * then reserves room with grow and writes at the counts grow hands back. beginBatch must run
 * before the first builder, since it empties the arrays and sets the stage count that blended
 * tiles read. The camera is not reset there, so it has to be filled before particles, beams or
 * swipes are built.
 */
#include "render/VertexBatch.h"

#include <algorithm>

#include "core/RandomGenerator.h"
#include "render/InterfaceSpace.h"

namespace {

// Beams jitter on their own stream, reseeded per beam.
const int beamStream = 3;

Vector3 randomUnitVector3(int stream)
{
    // Three statements rather than three constructor arguments: C++ leaves the order in which
    // arguments are evaluated open, and x, y and z must leave the stream in a fixed order for a
    // seed to repeat its jitter.
    const float x = randomRange(-1.0f, 1.0f, stream);
    const float y = randomRange(-1.0f, 1.0f, stream);
    const float z = randomRange(-1.0f, 1.0f, stream);
    Vector3 direction(x, y, z);
    direction.normalize();
    return direction;
}

} // namespace

VertexBatch::VertexBatch(const InterfaceSpace& space) : space(space) {}

// The camera, batchColor, batchAlpha and batchRotation keep their values; the rotation is dropped
// by its flag alone.
void VertexBatch::beginBatch(int stageCount)
{
    batchIndices.clear();
    batchPositions.clear();
    batchNormals.clear();
    batchTexCoords.clear();
    batchVertexColors.clear();
    batchModifiedTexCoords.clear();
    batchColors.clear();
    batchSavedColors.clear();
    for (Array<uint8_t>& stage : batchStageAlphas)
        stage.clear();
    batchShaderTime = 0.0f;
    batchOrigin = Vector3();
    batchEntity = nullptr;
    useBatchRotation = false;
    bakedInstances = false;
    instances.clear();
    // A negative count becomes 0, and addBlendedTileGeometry then writes no blend bytes at all.
    batchStageCount = std::max(0, stageCount);
}

Vector3 VertexBatch::toCameraSpace(const Position3& position) const
{
    // Works on a copy, so the caller's position keeps its level. If either level is negative there
    // is no frame to convert between, and the coordinates are used as they stand.
    Position3 local(position);
    if (camera.level >= 0 && local.level >= 0)
        local.toLevelFrame(camera.level);
    return Vector3(local.x, local.y, local.z);
}

void VertexBatch::grow(int indices, int vertices, bool texCoords, bool colors, bool normals, int& firstVertex,
                       int& firstIndex)
{
    // Both counts are read before the resizing, because they are where the new elements begin.
    // With 4 uncoloured vertices in the batch, a coloured quad gets firstVertex 4 and the colour
    // array grows from 0 to 8, so its entries 4 to 7 still line up with the positions.
    firstIndex = static_cast<int>(batchIndices.size());
    firstVertex = static_cast<int>(batchPositions.size());
    const size_t vertexCount = static_cast<size_t>(firstVertex + vertices);
    batchIndices.resize(static_cast<size_t>(firstIndex + indices));
    batchPositions.resize(vertexCount);
    if (texCoords)
        batchTexCoords.resize(vertexCount);
    if (colors)
        batchVertexColors.resize(vertexCount);
    if (normals)
        batchNormals.resize(vertexCount);
}

Vector3 VertexBatch::toClip(float x, float y) const
{
    Vector3 clip;
    space.uiToClip(x, y, clip.x, clip.y, false);
    return clip;
}

// The caller must have grown indices, positions, texture coordinates and colours already, as this
// writes by index and checks nothing. The texture's (0, 0) falls on a, (0, 1) on b, (1, 1) on c
// and (1, 0) on d.
void VertexBatch::generateQuad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                               const Color& color, float alpha, int firstVertex, int firstIndex)
{
    const size_t f = static_cast<size_t>(firstVertex);
    batchPositions[f] = b;
    batchPositions[f + 1] = c;
    batchPositions[f + 2] = d;
    batchPositions[f + 3] = a;
    batchTexCoords[f] = TexCoords{0.0f, 1.0f};
    batchTexCoords[f + 1] = TexCoords{1.0f, 1.0f};
    batchTexCoords[f + 2] = TexCoords{1.0f, 0.0f};
    batchTexCoords[f + 3] = TexCoords{0.0f, 0.0f};
    const PackedRGBAColor packed = packColor(color, alpha);
    for (size_t k = 0; k < 4; ++k)
        batchVertexColors[f + k] = packed;
    // Offsets into the stored order b, c, d, a, so the triangles are (b, d, c) and (b, a, d),
    // sharing the edge from b to d. For firstVertex 8 the indices are 8, 10, 9, 8, 11, 10.
    const int order[6] = {0, 2, 1, 0, 3, 2};
    for (int k = 0; k < 6; ++k)
        batchIndices[static_cast<size_t>(firstIndex + k)] = firstVertex + order[k];
}

void VertexBatch::generateQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d)
{
    int firstVertex = 0;
    int firstIndex = 0;
    grow(6, 4, true, true, false, firstVertex, firstIndex);
    // The same storage order as the other overload, so one index pattern gives both the same
    // winding.
    const Vertex* corners[4] = {&b, &c, &d, &a};
    for (size_t k = 0; k < 4; ++k) {
        const Vertex& vertex = *corners[k];
        const size_t at = static_cast<size_t>(firstVertex) + k;
        batchPositions[at] = vertex.position;
        batchTexCoords[at] = TexCoords{vertex.u, vertex.v};
        batchVertexColors[at] = packColor(vertex.color, vertex.alpha);
    }
    const int order[6] = {0, 2, 1, 0, 3, 2};
    for (int k = 0; k < 6; ++k)
        batchIndices[static_cast<size_t>(firstIndex + k)] = firstVertex + order[k];
}

void VertexBatch::addTileCorners(const Vector3& corner1, const Vector3& corner2, bool normals, bool hasColor,
                                 const Color& color, float alpha)
{
    int firstVertex = 0;
    int firstIndex = 0;
    grow(6, 4, true, hasColor, normals, firstVertex, firstIndex);
    // z travels with y: the two vertices at corner2.y take corner2.z, the other two corner1.z, so
    // a tile can slope along y but not along x. Corners (0, 0, 0) and (16, 16, 4) give (0, 16, 4),
    // (16, 16, 4), (16, 0, 0) and (0, 0, 0).
    const Vector3 corners[4] = {Vector3(corner1.x, corner2.y, corner2.z), Vector3(corner2.x, corner2.y, corner2.z),
                                Vector3(corner2.x, corner1.y, corner1.z), Vector3(corner1.x, corner1.y, corner1.z)};
    const TexCoords coords[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    const PackedRGBAColor packed = packColor(color, alpha);
    for (size_t k = 0; k < 4; ++k) {
        const size_t at = static_cast<size_t>(firstVertex) + k;
        batchPositions[at] = corners[k];
        batchTexCoords[at] = coords[k];
        // The normal is +z even for a sloping tile. Without the flag the normal array is neither
        // grown nor written.
        if (normals)
            batchNormals[at] = Vector3(0.0f, 0.0f, 1.0f);
        if (hasColor)
            batchVertexColors[at] = packed;
    }
    // Triangles (V0, V2, V1) and (V0, V3, V2).
    const int order[6] = {0, 2, 1, 0, 3, 2};
    for (int k = 0; k < 6; ++k)
        batchIndices[static_cast<size_t>(firstIndex + k)] = firstVertex + order[k];
}

void VertexBatch::addTileGeometry(const Vector3& corner1, const Vector3& corner2, bool normals, bool hasColor,
                                  const Color& color, float alpha)
{
    addTileCorners(corner1, corner2, normals, hasColor, color, alpha);
}

void VertexBatch::addBlendedTileGeometry(const Vector3& corner1, const Vector3& corner2, const TileBlend& blend,
                                         bool normals)
{
    // The tile has to go in first: the vertex count read next includes its four vertices, which
    // are therefore the last four. Passing false for hasColor leaves the vertex colours alone, so
    // the colour and alpha given here reach no vertex.
    addTileCorners(corner1, corner2, normals, false, Color(), 1.0f);
    const size_t vertexCount = batchPositions.size();
    const size_t first = vertexCount - 4;
    const int stages = std::min(batchStageCount, MaxBlendStages);
    for (int stage = 0; stage < stages; ++stage) {
        Array<uint8_t>& bytes = batchStageAlphas[stage];
        // Growing to the full vertex count keeps each stage's bytes in step with the positions,
        // even if earlier geometry wrote none for that stage. cornerBytes follows the vertex order
        // of addTileCorners, so entry 0 belongs to (corner1.x, corner2.y).
        bytes.resize(vertexCount);
        for (size_t corner = 0; corner < 4; ++corner) {
            const Array<uint8_t>& source = blend.cornerBytes[corner];
            // A tile whose data lists fewer stages than its shader has blends nothing there.
            bytes[first + corner] = static_cast<size_t>(stage) < source.size() ? source[stage] : 0;
        }
    }
}

void VertexBatch::addParticleGeometry(const Position3& position, float rotation, float width, float height,
                                      const Color& color, float alpha, float shaderTime, int orientation,
                                      const Matrix3x3& matrix)
{
    const Vector3 p = toCameraSpace(position);
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    // Rows 1 and 2 of this matrix become the quad's width and height directions. Rotation takes
    // part in the flat and camera-facing cases; with orientation 2 the given matrix alone decides.
    Matrix3x3 o;
    if (orientation == 1) {
        o.setFromAngles(0.0f, -90.0f, rotation);
    } else if (orientation == 2) {
        o = matrix;
    } else {
        Matrix3x3 roll;
        roll.setFromAngles(0.0f, 0.0f, rotation);
        o = roll * camera.rotation;
    }
    const Vector3 right = o[1];
    const Vector3 up = o[2];
    int firstVertex = 0;
    int firstIndex = 0;
    grow(6, 4, true, true, false, firstVertex, firstIndex);
    generateQuad(p + right * hw - up * hh, p + right * hw + up * hh, p - right * hw + up * hh,
                 p - right * hw - up * hh, color, alpha, firstVertex, firstIndex);
    // There is one shader time for the whole batch, so the last particle added sets it for those
    // before it too.
    batchShaderTime = shaderTime;
}

void VertexBatch::addBeamGeometry(const Position3& start, const Position3& end, int segments, float middleWidth,
                                  float jitterMin, float jitterMax, float startWidth, float endWidth,
                                  const Color& color, float alpha, uint32_t seed)
{
    if (segments <= 0)
        return;
    // Reseeding before any draw makes the jitter depend on the seed and arguments alone, not on
    // beams built earlier.
    setRandomSeed(beamStream, seed);
    const Vector3 a = toCameraSpace(start);
    const Vector3 b = toCameraSpace(end);
    const Vector3 eye = camera.eye;
    const float n = static_cast<float>(segments);
    int firstVertex = 0;
    int firstIndex = 0;
    // Room for the whole strip is taken once; segment i then owns the 4 vertices from firstVertex
    // + 4 * i and the 6 indices from firstIndex + 6 * i.
    grow(6 * segments, 4 * segments, true, true, false, firstVertex, firstIndex);

    Vector3 nearLow;
    Vector3 nearHigh;
    for (int i = 0; i < segments; ++i) {
        const bool last = i == segments - 1;
        const Vector3 p0 = a + (b - a) * (static_cast<float>(i) / n);
        Vector3 p1 = b;
        // Inner joints alone are jittered, so the strip still begins at start and finishes exactly
        // at end. With 3 segments over a length of 9, the joints at 3 and 6 move and the ends at 0
        // and 9 stay.
        if (!last) {
            p1 = a + (b - a) * (static_cast<float>(i + 1) / n);
            if (jitterMax > 0.0f) {
                const float length = randomRange(jitterMin, jitterMax, beamStream);
                p1 += randomUnitVector3(beamStream) * length;
            }
        }
        // Widths are measured from the centre line to each side, so the strip is twice as wide as
        // the number. A single segment runs from startWidth to endWidth and never uses
        // middleWidth.
        const float w0 = i == 0 ? startWidth : middleWidth;
        const float w1 = last ? endWidth : middleWidth;
        // Perpendicular to both lines of sight, so the segment is widened across the view and
        // shows its face to the eye. From the second segment on, p0 is the joint before jitter and
        // serves this direction only; the corners come from the segment before.
        Vector3 side = crossProduct(p0 - eye, p1 - eye);
        side.normalize();
        if (i == 0) {
            nearLow = p0 - side * w0;
            nearHigh = p0 + side * w0;
        }
        const Vector3 farHigh = p1 + side * w1;
        const Vector3 farLow = p1 - side * w1;
        // In this corner order u runs from 0 to 1 along every segment, so the texture repeats once
        // per segment.
        generateQuad(nearLow, nearHigh, farHigh, farLow, color, alpha, firstVertex + 4 * i, firstIndex + 6 * i);
        // The next segment starts where this one ends: no gaps in the strip.
        nearLow = farLow;
        nearHigh = farHigh;
    }
}

void VertexBatch::addSwipeGeometry(const Array<Line3d*>& lines, const Color& color)
{
    const size_t count = lines.size();
    if (count < 2)
        return;
    // Dividing by the number of samples, not of quads, means u starts at 1 and stops short of 0: 4
    // samples make 3 quads whose edges lie at 1, 0.75, 0.5 and 0.25.
    const float n = static_cast<float>(count);
    for (size_t k = 0; k + 1 < count; ++k) {
        const Line3d& previous = *lines[k];
        const Line3d& current = *lines[k + 1];
        const float nearU = 1.0f - static_cast<float>(k) / n;
        const float farU = 1.0f - static_cast<float>(k + 1) / n;
        auto corner = [&](const Line3d& sample, const Position3& point, float u, float v) {
            Vertex vertex;
            vertex.position = toCameraSpace(point);
            vertex.u = u;
            vertex.v = v;
            vertex.alpha = sample.alpha;
            // The alpha also scales the colour, so a fading sample darkens even under a blend that
            // does not read alpha.
            vertex.color = color * sample.alpha;
            return vertex;
        };
        generateQuad(corner(previous, previous.second, nearU, 0.0f), corner(previous, previous.first, nearU, 1.0f),
                     corner(current, current.first, farU, 1.0f), corner(current, current.second, farU, 0.0f));
    }
}

void VertexBatch::add2DTriangle(const Vertex& a, const Vertex& b, const Vertex& c)
{
    int firstVertex = 0;
    int firstIndex = 0;
    grow(3, 3, true, true, false, firstVertex, firstIndex);
    const Vertex* corners[3] = {&a, &b, &c};
    for (size_t k = 0; k < 3; ++k) {
        const Vertex& vertex = *corners[k];
        const size_t at = static_cast<size_t>(firstVertex) + k;
        // Only x and y are used; the z of an interface vertex is ignored.
        batchPositions[at] = toClip(vertex.position.x, vertex.position.y);
        batchTexCoords[at] = TexCoords{vertex.u, vertex.v};
        batchVertexColors[at] = packColor(vertex.color, vertex.alpha);
    }
    // The last two corners are swapped, the same reversal the quads use, so a triangle and a quad
    // given in the same turning order wind alike.
    batchIndices[static_cast<size_t>(firstIndex)] = firstVertex;
    batchIndices[static_cast<size_t>(firstIndex) + 1] = firstVertex + 2;
    batchIndices[static_cast<size_t>(firstIndex) + 2] = firstVertex + 1;
}

void VertexBatch::add2DRect(float x0, float y0, float x1, float y1, const Color& color, float alpha)
{
    int firstVertex = 0;
    int firstIndex = 0;
    grow(6, 4, true, true, false, firstVertex, firstIndex);
    // Starting at (x0, y1) puts the texture's (0, 0) on that corner and (1, 1) on (x1, y0).
    generateQuad(toClip(x0, y1), toClip(x0, y0), toClip(x1, y0), toClip(x1, y1), color, alpha, firstVertex,
                 firstIndex);
}

void VertexBatch::add2DTexturedRect(float x0, float y0, float x1, float y1, const Color& color, float alpha,
                                    float uA, float vA, float uB, float vB)
{
    auto corner = [&](float x, float y, float u, float v) {
        Vertex vertex;
        vertex.position = toClip(x, y);
        vertex.u = u;
        vertex.v = v;
        vertex.alpha = alpha;
        vertex.color = color;
        return vertex;
    };
    // vA goes with y1 and vB with y0, matching the untextured rectangle: passing 0, 0, 1, 1 gives
    // the same coordinates as add2DRect.
    generateQuad(corner(x0, y1, uA, vA), corner(x0, y0, uA, vB), corner(x1, y0, uB, vB), corner(x1, y1, uB, vA));
}
