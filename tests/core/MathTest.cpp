/*
 * Checks the core geometry and angle code: angles in degrees, 2D and 3D vectors, the eight compass
 * directions, matrices, planes, quaternions, bounds, range forcing, integer powers and random
 * shapes. Many tests walk a table of inputs and expected results, streaming the input into the
 * failure message so that a broken row can be told from its neighbours. Related representations
 * are also played against one another: angles against vectors, yaw matrices against directions and
 * quaternions, and seeded random points against a second generator. Exact comparison is kept for
 * results that must come out bit for bit, while rotations and other rounded results get a
 * tolerance. The grid values and the random generator are global state, so the tests that use them
 * set them up first and reset or destroy them afterwards.
 */
#include <climits>
#include <cmath>
#include <set>
#include <type_traits>

#include <gtest/gtest.h>

#include "core/Angles.h"
#include "core/Bounds2.h"
#include "core/Direction.h"
#include "core/MathUtil.h"
#include "core/Matrix3x3.h"
#include "core/Matrix4x4.h"
#include "core/Plane.h"
#include "core/Quaternion.h"
#include "core/RandomGenerator.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

namespace {
// An absolute tolerance, so it suits values of about unit size; a float near 1000 already has
// steps coarser than this.
const float kTolerance = 1e-5f;

// Compares axis by axis, so a failure names the component that is off as well as the label passed
// in what.
void expectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

void expectNear(const Matrix3x3& actual, const Matrix3x3& expected, const char* what)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(actual.get(i, j), expected.get(i, j), kTolerance)
                << what << " element " << i << "," << j;
}

// Sets the identity explicitly, so callers need not rely on what a freshly constructed matrix
// holds.
Matrix3x3 identity3()
{
    Matrix3x3 m;
    m.setIdentity();
    return m;
}

// ---------------------------------------------------------------- angles

TEST(MathAngles, WrapAngle360)
{
    struct Case {
        float in;
        float out;
    };
    // The result lies in 0 up to but not including 360: 360 itself becomes 0, and -730 needs three
    // full turns added, -730 + 1080 = 350.
    const Case cases[] = {{0.0f, 0.0f},    {360.0f, 0.0f},    {370.0f, 10.0f}, {-10.0f, 350.0f},
                          {-360.0f, 0.0f}, {-730.0f, 350.0f}, {719.5f, 359.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(wrapAngle360(c.in), c.out) << c.in;
}

TEST(MathAngles, DegreeRadianConversionUsesSinglePrecisionPi)
{
    // Exact equality on purpose: both directions of the conversion must round to these very
    // floats, which a mix of float and double constants could miss.
    EXPECT_EQ(degreesToRadians(180.0f), kPi);
    EXPECT_EQ(radiansToDegrees(kPi), 180.0f);
}

TEST(MathAngles, VectorToAngles)
{
    struct Case {
        Vector3 v;
        float yaw;
        float pitch;
    };
    // Pitch is negative when looking up and stays in the range above -360 up to 0, so 45 degrees
    // down reads -315 rather than 45. With no horizontal part yaw is 0, and pitch is -90 only when
    // z is positive; the zero vector therefore shares -270 with straight down.
    const Case cases[] = {
        {Vector3(0, 0, 1), 0.0f, -90.0f},   {Vector3(0, 0, -1), 0.0f, -270.0f},
        {Vector3(0, 0, 0), 0.0f, -270.0f},  {Vector3(1, 1, 0), 45.0f, 0.0f},
        {Vector3(0, -1, 0), 270.0f, 0.0f},  {Vector3(1, 0, 1), 0.0f, -45.0f},
        {Vector3(1, 0, -1), 0.0f, -315.0f},
    };
    for (const Case& c : cases) {
        // Non-zero starting values show which fields the call writes: yaw and pitch must be
        // replaced, roll must survive.
        Angles angles(5.0f, 6.0f, 7.0f);
        vectorToAngles(c.v, angles);
        EXPECT_NEAR(angles.yaw, c.yaw, 1e-4f) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_NEAR(angles.pitch, c.pitch, 1e-4f) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_EQ(angles.roll, 7.0f) << "roll is left as it was";
    }
    // The level heading comes out as negative zero.
    Angles flat = vectorToAngles(Vector3(1, 1, 0));
    EXPECT_EQ(flat.pitch, 0.0f);
    // The sign bit needs its own check because 0.0f == -0.0f, so the equality above passes for
    // either zero.
    EXPECT_TRUE(std::signbit(flat.pitch));
}

TEST(MathAngles, AnglesToVectorInvertsVectorToAngles)
{
    // Unit vectors, because angles carry no length and the round trip can only give back a
    // direction.
    const Vector3 directions[] = {Vector3(1, 0, 0), Vector3(0.6f, 0.8f, 0), Vector3(-0.6f, 0, 0.8f),
                                  Vector3(0, -0.6f, -0.8f)};
    for (const Vector3& d : directions)
        expectNear(anglesToVector(vectorToAngles(d)), d, "round trip");
}

TEST(MathAngles, TurnToward)
{
    struct Case {
        float current;
        float target;
        float step;
        float expected;
    };
    // The turn takes the shorter way round and stops at the target. From 350 to 10 the gap is 20:
    // a step of 5 gives 355, a step of 30 gives 10 without overshoot. At exactly 180 apart the
    // angle increases, so 0 goes to 10.
    const Case cases[] = {
        {350.0f, 10.0f, 5.0f, 355.0f},  {350.0f, 10.0f, 30.0f, 10.0f},  {10.0f, 350.0f, 5.0f, 5.0f},
        {10.0f, 350.0f, 30.0f, 350.0f}, {90.0f, 180.0f, 30.0f, 120.0f}, {-30.0f, 30.0f, 100.0f, 30.0f},
        {0.0f, 180.0f, 10.0f, 10.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(turnToward(c.current, c.target, c.step), c.expected)
            << c.current << " -> " << c.target << " by " << c.step;
}

TEST(MathAngles, TurnAnglesTowardCopiesPitchAndRoll)
{
    Angles a(350.0f, 1.0f, 2.0f);
    // The step limits yaw alone: it moves 5 degrees through the short arc, while pitch jumps from
    // 1 to 30 and roll from 2 to 40 in one call.
    turnAnglesToward(a, Angles(10.0f, 30.0f, 40.0f), 5.0f);
    EXPECT_FLOAT_EQ(a.yaw, 355.0f);
    EXPECT_EQ(a.pitch, 30.0f);
    EXPECT_EQ(a.roll, 40.0f);
}

TEST(MathAngles, AngleDifferences)
{
    struct Case {
        float a;
        float b;
        float signedDifference;
    };
    // The sign tells which way to turn from a to b: 350 to 10 is +20, the reverse is -20. Half a
    // turn can come out with either sign, 180 for 0 to 180 but -180 for -90 to 90, so callers must
    // not rely on the sign there.
    const Case cases[] = {{350.0f, 10.0f, 20.0f},   {10.0f, 350.0f, -20.0f}, {0.0f, 180.0f, 180.0f},
                          {-90.0f, 90.0f, -180.0f}, {720.0f, 45.0f, 45.0f},  {30.0f, 30.0f, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(getSignedAngleDifference(c.a, c.b), c.signedDifference) << c.a << " " << c.b;
        EXPECT_FLOAT_EQ(getAngleDifference(c.a, c.b), std::fabs(c.signedDifference)) << c.a << " " << c.b;
    }
}

// ---------------------------------------------------------------- Vector2

TEST(MathVector2, LengthAndNormalize)
{
    Vector2 v(3.0f, 4.0f);
    EXPECT_EQ(v.length(), 5.0f);
    // normalize returns the length from before scaling, so one call yields both the distance and
    // the direction.
    EXPECT_EQ(v.normalize(), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    Vector2 zero;
    // A zero vector has no direction; it stays zero and reports length 0 instead of dividing by it
    // and filling with NaN.
    EXPECT_EQ(zero.normalize(), 0.0f);
    EXPECT_EQ(zero, Vector2(0.0f, 0.0f));
    EXPECT_EQ(Vector2(6.0f, -2.0f) / 2.0f, Vector2(3.0f, -1.0f));
}

TEST(MathVector2, GetAngle)
{
    struct Case {
        Vector2 v;
        float angle;
    };
    // Angles run from above -180 up to 180. The row with y = -0.0f matters because a plain atan2
    // gives -180 degrees for a negative zero y and negative x, while 180 is required here.
    const Case cases[] = {{Vector2(0, 0), 0.0f},     {Vector2(1, 0), 0.0f},        {Vector2(0, 2), 90.0f},
                          {Vector2(-1, 0), 180.0f},  {Vector2(-1, -0.0f), 180.0f}, {Vector2(0, -1), -90.0f},
                          {Vector2(-1, -1), -135.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.v.getAngle(), c.angle) << c.v.x << "," << c.v.y;
}

TEST(MathVector2, RotateKeepsLength)
{
    Vector2 v(2.0f, 0.0f);
    // Positive angles turn counter-clockwise, from +x towards +y; getPerpendicular below is the
    // same quarter turn, taking (0, 3) to (-3, 0).
    v.rotate(90.0f);
    EXPECT_NEAR(v.x, 0.0f, kTolerance);
    EXPECT_NEAR(v.y, 2.0f, kTolerance);

    Vector2 p = Vector2(0.0f, 3.0f).getPerpendicular();
    EXPECT_NEAR(p.x, -3.0f, kTolerance);
    EXPECT_NEAR(p.y, 0.0f, kTolerance);

    Vector2 u;
    u.setFromAngle(-90.0f);
    EXPECT_NEAR(u.x, 0.0f, kTolerance);
    EXPECT_NEAR(u.y, -1.0f, kTolerance);

    Vector2 zero;
    zero.rotate(45.0f);
    EXPECT_EQ(zero.length(), 0.0f);
}

TEST(MathVector2, GetDirection)
{
    EXPECT_EQ(Vector2(0, 1).getDirection(), Direction(North));
    EXPECT_EQ(Vector2(-1, -1).getDirection(), Direction(SouthWest));
    // The vector need not be unit length or lie on an axis: (5, 0.1) is about 1.1 degrees, well
    // inside the sector around East.
    EXPECT_EQ(Vector2(5, 0.1f).getDirection(), Direction(East));
}

// ---------------------------------------------------------------- Direction

TEST(MathDirection, TableOfSteps)
{
    // Unequal cell sizes for x and y make a swapped axis visible in the grid offsets below. These
    // values are global.
    setGridValues(2.0f, 3.0f, 0.5f);
    struct Case {
        int value;
        int stepX;
        int stepY;
        float angle;
    };
    // Steps are whole cells, so diagonals are (1, 1) and not unit length. Values past the eight
    // named directions, here 8 and 15, mean no movement: zero step and angle 0.
    const Case cases[] = {{North, 0, 1, 90.0f},   {NorthEast, 1, 1, 45.0f},
                          {East, 1, 0, 0.0f},     {SouthEast, 1, -1, -45.0f},
                          {South, 0, -1, -90.0f}, {SouthWest, -1, -1, -135.0f},
                          {West, -1, 0, 180.0f},  {NorthWest, -1, 1, 135.0f},
                          {8, 0, 0, 0.0f},        {15, 0, 0, 0.0f}};
    for (const Case& c : cases) {
        Direction d(static_cast<SimpleDirection>(c.value));
        EXPECT_EQ(d.getStep(), Vector2(c.stepX, c.stepY)) << c.value;
        EXPECT_EQ(d.getStep3(), Vector3(c.stepX, c.stepY, 0)) << c.value;
        EXPECT_EQ(d.getAngle(), c.angle) << c.value;
        EXPECT_EQ(getDirectionAngle(c.value), c.angle) << c.value;
        EXPECT_EQ(d.getGridOffset(), Vector2(c.stepX * 2.0f, c.stepY * 3.0f)) << c.value;
        // Starting away from zero proves that applyStep adds to the coordinates rather than
        // overwriting them.
        int x = 10, y = 20;
        d.applyStep(x, y);
        EXPECT_EQ(x, 10 + c.stepX) << c.value;
        EXPECT_EQ(y, 20 + c.stepY) << c.value;
    }
    EXPECT_EQ(getDirectionAngle(-1), 0.0f);
    EXPECT_EQ(gGridOffset, 0.5f);
    // Puts the global grid back to unit cells for whatever runs next. The checks above are EXPECT,
    // which do not leave the test on failure, so this line is still reached.
    setGridValues(1.0f, 1.0f, 0.0f);
}

TEST(MathDirection, AngleToDirectionBoundaries)
{
    struct Case {
        float angle;
        SimpleDirection expected;
    };
    // Sectors are 45 degrees wide, centred on their direction, and own their lower edge: 22.5 is
    // already NorthEast while -22.5 is still East. Input outside one turn is wrapped first, so 450
    // counts as 90 and 337.5 as -22.5.
    const Case cases[] = {
        {22.5f, NorthEast},   {-22.5f, East},  {22.4f, East},    {67.5f, North},
        {112.5f, NorthWest},  {157.5f, West},  {180.0f, West},   {-180.0f, West},
        {-157.5f, SouthWest}, {-157.6f, West}, {-112.5f, South}, {-67.5f, SouthEast},
        {-67.6f, South},      {337.5f, East},  {450.0f, North},  {-450.0f, South},
    };
    for (const Case& c : cases)
        EXPECT_EQ(angleToDirection(c.angle).value, c.expected) << c.angle;
}

TEST(MathDirection, NextAndPreviousWrap)
{
    // next runs clockwise, North to NorthEast to East, and both ends of the cycle must join up;
    // eight steps come back to the start.
    EXPECT_EQ(Direction(NorthWest).next(), Direction(North));
    EXPECT_EQ(Direction(North).previous(), Direction(NorthWest));
    EXPECT_EQ(Direction(East).next(), Direction(SouthEast));
    EXPECT_EQ(Direction(East).previous(), Direction(NorthEast));
    Direction d(South);
    for (int i = 0; i < 8; ++i)
        d = d.next();
    EXPECT_EQ(d, Direction(South));
}

// ---------------------------------------------------------------- Vector3

TEST(MathVector3, CrossLerpAndNearPoint)
{
    // Pins the right-handed convention, x cross y = z; swapping the operands flips the sign. The
    // matrix and plane tests depend on this handedness.
    EXPECT_EQ(crossProduct(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
    EXPECT_EQ(crossProduct(Vector3(0, 1, 0), Vector3(1, 0, 0)), Vector3(0, 0, -1));
    EXPECT_EQ(Vector3::lerp(Vector3(0, 2, 4), Vector3(2, 4, 8), 0.25f), Vector3(0.5f, 2.5f, 5.0f));

    Vector3 v(0, 3, 4);
    EXPECT_EQ(v.normalize(), 5.0f);
    EXPECT_EQ(v.length(), 1.0f);
    Vector3 zero;
    EXPECT_EQ(zero.normalize(), 0.0f);
    EXPECT_EQ(zero, Vector3());

    // The tolerance is strict on every axis.
    EXPECT_TRUE(isNearPoint(Vector3(1.0f, 1.0f, 1.0f), Vector3(1.5f, 0.5f, 1.0f), 0.75f));
    EXPECT_FALSE(isNearPoint(Vector3(1.0f, 1.0f, 1.0f), Vector3(1.5f, 1.0f, 1.0f), 0.5f));
    EXPECT_FALSE(isNearPoint(Vector3(1.0f, 1.0f, 3.0f), Vector3(1.0f, 1.0f, 1.0f), 1.0f));
}

TEST(MathValues, FreshValuesAreZero)
{
    Plane plane;
    EXPECT_EQ(plane.normal, Vector3());
    EXPECT_EQ(plane.distance, 0.0f);
    // A fresh quaternion is all zero, w included, so it is not the identity rotation (0, 0, 0, 1)
    // and must be set before use.
    Quaternion q;
    EXPECT_EQ(q.x + q.y + q.z + q.w, 0.0f);
    EXPECT_EQ(q.w, 0.0f);
    // Extending a Vector3 supplies w = 1, which lets the translation part of a 4x4 matrix act on
    // it as a point.
    Vector4 point(Vector3(1, 2, 3));
    EXPECT_EQ(point, Vector4(1, 2, 3, 1));
}

// ---------------------------------------------------------------- Matrix3x3

TEST(MathMatrix3x3, ProductsAndTranspose)
{
    Matrix3x3 a(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 10));
    Matrix3x3 b(Vector3(0, 1, 0), Vector3(-1, 0, 0), Vector3(0, 0, 2));
    Matrix3x3 ab = a * b;
    // Row 0 of the product is 1 * (0, 1, 0) + 2 * (-1, 0, 0) + 3 * (0, 0, 2) = (-2, 1, 6). Since b
    // * a differs, this also fixes the operand order.
    expectNear(ab, Matrix3x3(Vector3(-2, 1, 6), Vector3(-5, 4, 12), Vector3(-8, 7, 20)), "a*b");
    EXPECT_EQ(a.trace(), 16.0f);

    Vector3 v(1, -1, 2);
    // The plain form dots v with the rows, 1 - 2 + 6 = 5 for the first; the transposed form dots
    // it with the columns, 1 - 4 + 14 = 11.
    EXPECT_EQ(a.multiplyVector(v), Vector3(5, 11, 19));
    EXPECT_EQ(a.multiplyVectorTransposed(v), Vector3(11, 13, 17));

    Matrix3x3 t = a;
    t.transpose();
    EXPECT_EQ(t.multiplyVector(v), a.multiplyVectorTransposed(v));
    EXPECT_EQ(t.get(0, 2), 7.0f);

    Vector3 r0, r2;
    // A null pointer skips that row, so callers can ask for just the vectors they need.
    a.getVectors(&r0, nullptr, &r2);
    EXPECT_EQ(r0, Vector3(1, 2, 3));
    EXPECT_EQ(r2, Vector3(7, 8, 10));
}

TEST(MathMatrix3x3, SetFromAnglesMatchesHeading)
{
    struct Case {
        float yaw;
        float pitch;
        float roll;
    };
    const Case cases[] = {{0, 0, 0}, {90, 0, 0}, {30, 20, 0}, {200, -40, 15}, {45, 60, 90}};
    for (const Case& c : cases) {
        Matrix3x3 m;
        m.setFromAngles(c.yaw, c.pitch, c.roll);
        // Row 0 is the forward heading.
        expectNear(m[0], anglesToVector(Angles(c.yaw, c.pitch, c.roll)), "forward row");
        // A rotation: orthonormal rows, right-handed.
        Matrix3x3 t = m;
        t.transpose();
        expectNear(m * t, identity3(), "m * transpose");
        // Orthonormal rows alone would also admit a mirrored matrix; the cross product rules that
        // out.
        expectNear(crossProduct(m[0], m[1]), m[2], "row 2 = row 0 x row 1");
    }
    Matrix3x3 m;
    m.setFromAngles(0, 0, 0);
    expectNear(m, identity3(), "zero angles");
}

TEST(MathMatrix3x3, SetFromYawAndDirection)
{
    Matrix3x3 yaw;
    yaw.setFromYaw(90.0f);
    expectNear(yaw[0], Vector3(0, 1, 0), "yaw 90 forward");
    expectNear(yaw[2], Vector3(0, 0, 1), "yaw keeps up");

    Matrix3x3 north;
    north.setFromDirection(Direction(North));
    // Two separate entry points must agree, which ties the compass to yaw: North is +y and yaw 90.
    expectNear(north, yaw, "north equals yaw 90");

    Matrix3x3 southWest;
    southWest.setFromDirection(Direction(SouthWest));
    expectNear(southWest[0], Vector3(-0.70710677f, -0.70710677f, 0), "south-west forward");
}

TEST(MathMatrix3x3, SetFromForward)
{
    Matrix3x3 m;
    m.setFromForward(Vector3(0, 2, 0));
    // The forward vector is stored as given, not normalized. The side is a unit vector, so up =
    // forward x side takes on the length 2: (0, 2, 0) x (-1, 0, 0) = (0, 0, 2).
    EXPECT_EQ(m[0], Vector3(0, 2, 0));
    expectNear(m[1], Vector3(-1, 0, 0), "side");
    expectNear(m[2], Vector3(0, 0, 2), "up");

    // Straight up or down has no horizontal heading: side falls back to +x.
    m.setFromForward(Vector3(0, 0, -1));
    EXPECT_EQ(m[1], Vector3(1, 0, 0));
    expectNear(m[2], Vector3(0, -1, 0), "up of a downward forward");
}

TEST(MathMatrix3x3, Orthonormalize)
{
    // Row 0 keeps its direction and the later rows adapt. (1, 3, 0) loses its part along x,
    // leaving (0, 3, 0), which scales to (0, 1, 0). Starting from row 1 would not end at the
    // identity.
    Matrix3x3 m(Vector3(2, 0, 0), Vector3(1, 3, 0), Vector3(0, 0, 9));
    m.orthonormalize();
    expectNear(m, identity3(), "orthonormalized");
}

// ---------------------------------------------------------------- Matrix4x4

Matrix4x4 sampleMatrix()
{
    Matrix4x4 m;
    // Not symmetric, so mixed-up rows and columns show, and with a determinant of 2, far above the
    // limit used for the inverse.
    const float values[4][4] = {{2, 0, 1, 3}, {1, 1, 0, 2}, {0, 4, 1, 1}, {3, 1, 2, 5}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m.set(i, j, values[i][j]);
    return m;
}

TEST(MathMatrix4x4, InverseTimesMatrixIsIdentity)
{
    Matrix4x4 m = sampleMatrix();
    Matrix4x4 inv = m.getInverse(1e-6f);
    Matrix4x4 identity;
    identity.setIdentity();
    // Multiplies in both orders, since the inverse has to undo the matrix from either side.
    for (const Matrix4x4& product : {Matrix4x4::multiply(m, inv), Matrix4x4::multiply(inv, m)})
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_NEAR(product.get(i, j), identity.get(i, j), 1e-5f) << i << "," << j;
}

TEST(MathMatrix4x4, SingularInverseIsZero)
{
    Matrix4x4 m = sampleMatrix();
    // Row 3 = row 0 + row 1.
    for (int j = 0; j < 4; ++j)
        m.set(3, j, m.get(0, j) + m.get(1, j));
    // Failure is signalled through the returned matrix, with no separate flag: one row being the
    // sum of two others makes the determinant 0, and the result equals a default-constructed
    // matrix.
    EXPECT_EQ(m.getInverse(1e-6f), Matrix4x4());
    EXPECT_EQ(Matrix4x4().getInverse(0.0f), Matrix4x4());
    // The limit is inclusive: a determinant of exactly the limit is refused.
    Matrix4x4 scaled;
    scaled.setIdentity();
    scaled.set(0, 0, 0.5f);
    EXPECT_EQ(scaled.getInverse(0.5f), Matrix4x4());
    // With the limit below the determinant of 0.5 the inverse goes through, and its first element
    // is 1 / 0.5 = 2.
    EXPECT_EQ(scaled.getInverse(0.25f).get(0, 0), 2.0f);
}

TEST(MathMatrix4x4, TransposeAndRowVectorProduct)
{
    Matrix4x4 m = sampleMatrix();
    Vector4 v(1, 2, 3, 1);
    // v M: component j is v . column j.
    EXPECT_EQ(m.multiplyVectorTransposed(v), Vector4(7, 15, 6, 15));
    Matrix4x4 t = m;
    t.transpose();
    EXPECT_EQ(t.get(0, 3), 3.0f);
    EXPECT_EQ(t.get(3, 0), 3.0f);
    // The sample holds 3 at both (0, 3) and (3, 0), so this is the element that shows the
    // exchange: 0 before, 4 after.
    EXPECT_EQ(t.get(1, 2), 4.0f);
    t.transpose();
    EXPECT_EQ(t, m);
}

TEST(MathMatrix4x4, BuiltFromRowsAndFromARotation)
{
    const Matrix4x4 rows(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12),
                         Vector4(13, 14, 15, 16));
    EXPECT_EQ(rows.get(0, 3), 4.0f);
    EXPECT_EQ(rows.get(2, 1), 10.0f);
    EXPECT_EQ(rows.get(3, 0), 13.0f);

    const Matrix3x3 rotation(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9));
    // Starts from a filled matrix so that anything the assignment fails to overwrite in the last
    // row or column would show up.
    Matrix4x4 m = rows;
    m = rotation;
    // Written transposed; the last row and column are those of the identity.
    const Matrix4x4 expected(Vector4(1, 4, 7, 0), Vector4(2, 5, 8, 0), Vector4(3, 6, 9, 0), Vector4(0, 0, 0, 1));
    EXPECT_EQ(m, expected);
}

// ---------------------------------------------------------------- Planes

TEST(MathPlane, BuiltFromPointsAndVectors)
{
    Plane plane;
    // The order of the points decides which way the normal faces: these run clockwise when seen
    // from the side it points to. The distance is the normal dotted with a point of the plane,
    // here 0.1.
    plane.buildFromPoints(Vector3(1, 0, 0.1f), Vector3(0, 0, 0.1f), Vector3(0, 1, 0.1f));
    EXPECT_EQ(plane.normal, Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(plane.distance, 0.1f);

    // Parallel vectors give no normal, and so distance 0.
    plane.buildFromVectors(Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(5, 5, 5));
    EXPECT_EQ(plane.normal, Vector3(0, 0, 0));
    EXPECT_EQ(plane.distance, 0.0f);
}

TEST(MathPlane, CullBoxOnlyWhenEveryCornerIsOnThePositiveSide)
{
    const Plane plane(Vector3(0, 0, 1), 1.0f); // positive above z = 1
    const struct {
        Vector3 min;
        Vector3 max;
        bool culled;
    } cases[] = {
        {Vector3(0, 0, 2), Vector3(1, 1, 3), true},
        {Vector3(0, 0, 1), Vector3(1, 1, 3), false}, // a face on the plane
        {Vector3(0, 0, 0), Vector3(1, 1, 3), false}, // straddles
        {Vector3(-1, -1, -3), Vector3(1, 1, 0), false},
    };
    // A box lying wholly on the negative side is kept, and so is one that merely touches the
    // plane. Only a box whose lowest corner is strictly above z = 1 is culled.
    for (const auto& c : cases)
        EXPECT_EQ(plane.cullBox(c.min, c.max), c.culled) << c.min.z << " " << c.max.z;

    // One corner exactly on a tilted plane keeps the box.
    Plane tilted;
    tilted.buildFromVectors(Vector3(0, 1, 0), Vector3(-1, 0, 1), Vector3(1, 0, 0)); // x + z = 1
    // Checks the facing first, because with the opposite normal the culling results below would
    // mean something else.
    EXPECT_GT(tilted.normal.x, 0.0f);
    EXPECT_FALSE(tilted.cullBox(Vector3(1, 0, 0), Vector3(2, 1, 1)));
    // The corner nearest the plane has x + z = 1.5 + 0.5 = 2, greater than 1, so all corners are
    // outside.
    EXPECT_TRUE(tilted.cullBox(Vector3(1.5f, 0, 0.5f), Vector3(2, 1, 1)));
}

// ---------------------------------------------------------------- Quaternion

TEST(MathQuaternion, HamiltonProduct)
{
    // The constructor takes x, y, z, w, with the scalar part last. Then i * j = k and j * i = -k,
    // so the order of the factors matters.
    Quaternion i(1, 0, 0, 0), j(0, 1, 0, 0);
    Quaternion k = Quaternion::multiply(i, j);
    EXPECT_EQ(k.z, 1.0f);
    EXPECT_EQ(k.x + k.y + k.w, 0.0f);
    Quaternion minusK = Quaternion::multiply(j, i);
    EXPECT_EQ(minusK.z, -1.0f);
}

TEST(MathQuaternion, MatrixRoundTrip)
{
    // Angles chosen so that each branch of the conversion runs: positive
    // trace, and each of the three diagonal elements largest.
    const Quaternion cases[] = {
        Quaternion(0.1f, 0.2f, 0.3f, 0.9273618f),
        Quaternion(0.9f, 0.3f, 0.1f, 0.3f),
        Quaternion(0.2f, 0.95f, 0.1f, 0.2121320f),
        Quaternion(-0.1f, 0.2f, 0.97f, 0.0866025f),
    };
    for (Quaternion q : cases) {
        // The literals are only roughly unit length; the third has a squared length of about
        // 0.9975. Without scaling, the round trip would miss the 1e-5 tolerance. For a unit
        // quaternion the trace is 4w² - 1, so w = 0.927 takes the positive branch and w = 0.3 does
        // not.
        float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        q = Quaternion(q.x / n, q.y / n, q.z / n, q.w / n);
        Quaternion back;
        back.setFromMatrix(q.toMatrix());
        // q and -q are the same rotation.
        float sign = back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(back.x * sign, q.x, 1e-5f);
        EXPECT_NEAR(back.y * sign, q.y, 1e-5f);
        EXPECT_NEAR(back.z * sign, q.z, 1e-5f);
        EXPECT_NEAR(back.w * sign, q.w, 1e-5f);
    }
}

TEST(MathQuaternion, ToMatrixOfYawMatchesSetFromYaw)
{
    // 90 degrees about z.
    Quaternion q(0, 0, 0.70710677f, 0.70710677f);
    Matrix3x3 yaw;
    yaw.setFromYaw(90.0f);
    // The rotation matrix maps columns; the yaw matrix is its transpose.
    Matrix3x3 m = q.toMatrix();
    m.transpose();
    expectNear(m, yaw, "quaternion 90 about z");
}

TEST(MathQuaternion, Slerp)
{
    Quaternion a(0.1f, 0.2f, 0.3f, 0.9273618f);
    // Equal ends have an angle of 0 between them, and the usual slerp weights divide by its sine;
    // the result must still be the input, not NaN.
    Quaternion same = Quaternion::slerp(a, a, 0.37f);
    EXPECT_FLOAT_EQ(same.x, a.x);
    EXPECT_FLOAT_EQ(same.y, a.y);
    EXPECT_FLOAT_EQ(same.z, a.z);
    EXPECT_FLOAT_EQ(same.w, a.w);

    // Halfway from identity to 90 degrees about z is 45 degrees about z.
    Quaternion identity(0, 0, 0, 1);
    Quaternion quarter(0, 0, 0.70710677f, 0.70710677f);
    Quaternion half = Quaternion::slerp(identity, quarter, 0.5f);
    // A quaternion stores half the rotation angle, so 45 degrees about z is sin 22.5 = 0.3827 in z
    // and cos 22.5 = 0.9239 in w.
    EXPECT_NEAR(half.z, 0.38268343f, 1e-6f);
    EXPECT_NEAR(half.w, 0.92387953f, 1e-6f);

    // The negated end is the same rotation: the shorter arc is taken.
    Quaternion negated(0, 0, -0.70710677f, -0.70710677f);
    Quaternion viaNegated = Quaternion::slerp(identity, negated, 0.5f);
    // Compared without a sign correction: the result must have the signs of the first end, not
    // just describe the same rotation.
    EXPECT_NEAR(viaNegated.z, half.z, 1e-6f);
    EXPECT_NEAR(viaNegated.w, half.w, 1e-6f);
}

// ---------------------------------------------------------------- 2D tests

TEST(Math2D, InitBoundsPutsBothCornersOnThePoint)
{
    Bounds2 bounds(-5, -5, 5, 5);
    // The old box is discarded, not extended: afterwards it is a single point, ready to grow from
    // there.
    bounds.initBounds(Vector2(3, -2));
    EXPECT_EQ(bounds.minX, 3.0f);
    EXPECT_EQ(bounds.maxX, 3.0f);
    EXPECT_EQ(bounds.minY, -2.0f);
    EXPECT_EQ(bounds.maxY, -2.0f);
    EXPECT_EQ(Bounds2().maxX, 0.0f);
}

TEST(Math2D, RectanglesOverlap)
{
    struct Case {
        Bounds2 a;
        Bounds2 b;
        bool overlap;
    };
    const Case cases[] = {
        {Bounds2(0, 0, 2, 2), Bounds2(1, 1, 3, 3), true},
        {Bounds2(0, 0, 2, 2), Bounds2(2, 0, 4, 2), true}, // touching edge
        {Bounds2(0, 0, 2, 2), Bounds2(2, 2, 4, 4), true}, // touching corner
        {Bounds2(0, 0, 2, 2), Bounds2(2.1f, 0, 4, 2), false},
        {Bounds2(0, 0, 2, 2), Bounds2(0, -3, 2, -0.1f), false},
        {Bounds2(0, 0, 10, 10), Bounds2(4, 4, 5, 5), true}, // contained
    };
    // Edges count as part of the rectangle, so touching is overlap. Both argument orders and the
    // corner-based function must agree with the method.
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.intersects(c.b), c.overlap);
        EXPECT_EQ(c.b.intersects(c.a), c.overlap);
        EXPECT_EQ(rectanglesOverlap(Vector2(c.a.minX, c.a.minY), Vector2(c.a.maxX, c.a.maxY),
                                    Vector2(c.b.minX, c.b.minY), Vector2(c.b.maxX, c.b.maxY)),
                  c.overlap);
    }
}

TEST(Math2D, DistanceToSegment)
{
    struct Case {
        Vector2 a;
        Vector2 b;
        Vector2 p;
        float distance;
    };
    // The nearest point is held between the ends: for (-3, 4) that is a itself, and the distance
    // is sqrt(9 + 16) = 5. With a = b there is no direction to project onto, so the distance to
    // that one point is expected.
    const Case cases[] = {
        {Vector2(0, 0), Vector2(10, 0), Vector2(5, 3), 3.0f},   // beside the middle
        {Vector2(0, 0), Vector2(10, 0), Vector2(-3, 4), 5.0f},  // before a
        {Vector2(0, 0), Vector2(10, 0), Vector2(13, -4), 5.0f}, // beyond b
        {Vector2(2, 2), Vector2(2, 2), Vector2(5, 6), 5.0f},    // a = b
        {Vector2(0, 0), Vector2(0, 4), Vector2(0, 2), 0.0f},    // on the segment
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(distanceToSegment(c.a, c.b, c.p), c.distance) << c.p.x << "," << c.p.y;
}

// ---------------------------------------------------------------- Math::

// The int and the float form of forceRange take the same table.
template <class T> struct ForceRangeCase {
    T min;
    T max;
    // True limits the value to the nearer end of the range; false wraps it round instead.
    bool clamp;
    T value;
    T expected;
};

template <class T, size_t N> void expectForceRange(const ForceRangeCase<T> (&cases)[N])
{
    for (const ForceRangeCase<T>& c : cases) {
        const auto where = ::testing::Message()
                           << c.min << ".." << c.max << " clamp " << c.clamp << " value " << c.value;
        // EXPECT_FLOAT_EQ converts to float, where INT_MAX and INT_MAX - 1 become the same number,
        // so integers need the exact comparison.
        if constexpr (std::is_floating_point_v<T>)
            EXPECT_FLOAT_EQ(Math::forceRange(c.min, c.max, c.clamp, c.value), c.expected) << where;
        else
            EXPECT_EQ(Math::forceRange(c.min, c.max, c.clamp, c.value), c.expected) << where;
    }
}

TEST(MathForceRange, IntForm)
{
    // Both ends belong to the range, so wrapping is modulo max + 1: with max 7, 9 gives 1 and -17
    // gives -17 + 24 = 7. Without clamp a non-zero min yields 0, even for 7 in 5..10. In the last
    // row the modulus is INT_MAX, and INT_MIN + 2 * INT_MAX = INT_MAX - 1.
    const ForceRangeCase<int> cases[] = {
        {0, 7, false, 9, 1}, {0, 7, false, -1, 7},  {0, 7, false, 3, 3},
        {0, 7, false, 8, 0}, {0, 7, false, -17, 7}, {5, 10, false, 7, 0},
        {0, 0, false, 3, 0}, {0, 7, true, 9, 7},    {0, 7, true, -1, 0},
        {5, 10, true, 7, 7}, {-5, 5, true, -9, -5}, {0, INT_MAX - 1, false, INT_MIN, INT_MAX - 1},
    };
    expectForceRange(cases);
}

TEST(MathForceRange, FloatFormWrapsModuloMax)
{
    // Unlike the int form the modulus is max itself, so 370 gives 10. A value equal to max is in
    // range and stays 360, whereas 720 wraps to 0.
    const ForceRangeCase<float> cases[] = {
        {0, 360, false, 370, 10}, {0, 360, false, -10, 350}, {0, 360, false, 360, 360},
        {0, 360, false, 720, 0},  {5, 10, false, 7, 0},      {0, 1, true, 1.5f, 1},
        {0, 1, true, -0.5f, 0},   {-2, 2, true, 0.5f, 0.5f},
    };
    expectForceRange(cases);
}

TEST(MathPow, RoundsToNearestAndSaturates)
{
    struct Case {
        int base;
        int exponent;
        int expected;
    };
    // 2 to the power -1 is 0.5 and rounds up to 1. Results beyond int stop at the limit of
    // matching sign: INT_MAX for 2^40, INT_MIN for (-2)^41.
    const Case cases[] = {{2, 10, 1024}, {3, 0, 1},        {-3, 3, -27},     {10, 5, 100000},
                          {2, -1, 1},    {2, 40, INT_MAX}, {-2, 41, INT_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(Math::pow(c.base, c.exponent), c.expected) << c.base << "^" << c.exponent;
}

// ---------------------------------------------------------------- random geometry

class MathRandomGeometry : public ::testing::Test {
  protected:
    // The random helpers draw from a global generator, so it is created before each test and
    // destroyed after it; no test inherits another's position in the sequence.
    void SetUp() override { createRandomGenerator(); }
    void TearDown() override { destroyRandomGenerator(); }
};

TEST_F(MathRandomGeometry, ShapesAndRanges)
{
    // A fixed seed makes the 500 rounds repeatable, including the demand further down that all
    // eight directions turn up.
    setRandomSeed(2, 1234);
    std::set<int> directions;
    for (int i = 0; i < 500; ++i) {
        EXPECT_NEAR(randomUnitVector2(2).length(), 1.0f, 1e-5f);
        EXPECT_NEAR(randomUnitVector3(2).length(), 1.0f, 1e-5f);
        Vector2 s = randomVector2InSquare(3.0f, 2);
        EXPECT_LE(std::fabs(s.x), 3.0f);
        EXPECT_LE(std::fabs(s.y), 3.0f);
        directions.insert(randomDirectionIndex(2));

        Vector2 p = randomPointInTriangle(Vector2(1, 1), Vector2(5, 1), Vector2(1, 3), 2);
        // Inside: x >= 1, y >= 1, and on the inner side of the hypotenuse.
        EXPECT_GE(p.x, 1.0f - kTolerance);
        EXPECT_GE(p.y, 1.0f - kTolerance);
        // Measured along the two legs, 4 and 2 long, a point inside has fractions adding up to at
        // most 1: (3, 2) gives 0.5 + 0.5, right on the hypotenuse.
        EXPECT_LE((p.x - 1.0f) / 4.0f + (p.y - 1.0f) / 2.0f, 1.0f + kTolerance);
    }
    EXPECT_EQ(directions.size(), 8u);
    EXPECT_EQ(*directions.begin(), 0);
    // Eight distinct integers with smallest 0 and largest 7 can only be 0 to 7, each present.
    EXPECT_EQ(*directions.rbegin(), 7);
}

TEST_F(MathRandomGeometry, TrianglePointDrawsUThenV)
{
    // Two draws in order; a pair summing to 1 or more folds back inside.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // A separate generator given the same seed predicts the draws without using up numbers
        // from the global one.
        RandomGenerator reference(0);
        reference.setSeed(2, seed);
        float u = reference.nextFloat(2);
        float v = reference.nextFloat(2);
        // Mirrors the point back into the triangle: u = 0.8, v = 0.6 becomes 0.2 and 0.4. The
        // comparison includes a sum of exactly 1, which must match the function for the results to
        // be equal.
        if (u + v >= 1.0f) {
            u = 1.0f - u;
            v = 1.0f - v;
        }
        setRandomSeed(2, seed);
        // With corners at the origin and the two unit points, the result is (u, v) itself, so
        // exact equality exposes the draw order; drawing v first would swap the coordinates.
        Vector2 p = randomPointInTriangle(Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), 2);
        EXPECT_EQ(p, Vector2(u, v)) << seed;
    }
}
} // namespace
