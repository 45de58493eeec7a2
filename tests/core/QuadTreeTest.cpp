/*
 * Tests a tree that stores keys at points and splits a full cell into four quarter cells, which
 * take over its keys. Most tests fill a 100 by 100 tree and compare the key lists of its cells,
 * whose order depends on how keys move down at a split. Removing and moving need the point at
 * which a key was stored, since the search follows that point to one cell. Range queries return
 * the keys of whole cells, so a caller still has to filter them.
 */
#include "core/QuadTree.h"

#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "core/RandomGenerator.h"

namespace {

using Tree = QuadTree<int>;

// Lists the cell's own leaves without looking into its children, so a cell that has split gives an
// empty result.
std::vector<int> keysOf(const Tree& cell)
{
    std::vector<int> out;
    for (const QuadTreeLeaf<int>* leaf : cell.getLeafList())
        out.push_back(leaf->key);
    return out;
}

// Collects the keys of the whole tree, going through child 0 first and child 3 last.
std::vector<int> allKeys(const Tree& tree)
{
    Array<int> out;
    tree.getAllLeaves(out);
    return std::vector<int>(out.begin(), out.end());
}

// A 100 x 100 tree whose root has split: one key in each child's corner area.
void fillAndSplit(Tree& tree)
{
    tree.setBox(0, 0, 100, 100);
    // The points visit the quadrants in turn: upper left is child 0, upper right 1, lower left 2,
    // lower right 3. Key 9 at (70, 70) is the tenth and causes the split, so it comes first in
    // child 1.
    const Vector2 points[] = {{10, 90}, {90, 90}, {10, 10}, {90, 10}, {20, 80},
                              {80, 80}, {20, 20}, {80, 20}, {30, 70}, {70, 70}};
    for (int i = 0; i < 10; ++i)
        tree.add(i, points[i]);
}

TEST(QuadTreeSplit, TenthKeySplitsTheRootAndMovesEveryKeyDown)
{
    Tree tree;
    tree.setBox(0, 0, 100, 100);
    for (int i = 0; i < 9; ++i)
        tree.add(i, Vector2(10.0f + i, 10.0f + i));
    EXPECT_FALSE(tree.isSplit());
    EXPECT_EQ(tree.getCount(), 9);
    EXPECT_EQ(keysOf(tree), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    tree.add(9, Vector2(10.0f, 10.0f));
    ASSERT_TRUE(tree.isSplit());
    EXPECT_EQ(tree.getCount(), 0);
    EXPECT_TRUE(tree.getLeafList().empty());
    // All ten share quadrant 2; the new key went down first, then the others
    // in their order.
    const Tree* low = tree.getChild(2);
    EXPECT_EQ(low->getDepth(), 1);
    EXPECT_TRUE(low->isSplit());
    EXPECT_EQ(allKeys(tree).size(), 10u);
    std::vector<int> keys = allKeys(tree);
    // A set drops duplicates, so a size of 10 shows that no key was doubled or lost on the way
    // down.
    EXPECT_EQ(std::set<int>(keys.begin(), keys.end()).size(), 10u);
}

TEST(QuadTreeSplit, NewKeyGoesDownBeforeTheListedOnes)
{
    Tree tree;
    tree.setBox(0, 0, 100, 100);
    // Even keys in quadrant 1, odd ones in quadrant 0.
    for (int i = 0; i < 9; ++i)
        tree.add(i, Vector2(i % 2 == 0 ? 60.0f : 40.0f, 60.0f + i));
    tree.add(9, Vector2(70.0f, 90.0f));
    ASSERT_TRUE(tree.isSplit());
    EXPECT_EQ(keysOf(*tree.getChild(1)), (std::vector<int>{9, 0, 2, 4, 6, 8}));
    EXPECT_EQ(keysOf(*tree.getChild(0)), (std::vector<int>{1, 3, 5, 7}));
    EXPECT_EQ(tree.getChild(1)->getCount() + tree.getChild(0)->getCount(), 10);
}

TEST(QuadTreeSplit, ChildrenTakeTheQuartersOfTheBox)
{
    Tree tree;
    fillAndSplit(tree);
    ASSERT_TRUE(tree.isSplit());
    // Each child's keys, in the order they reached it.
    EXPECT_EQ(keysOf(*tree.getChild(0)), (std::vector<int>{0, 4, 8}));
    EXPECT_EQ(keysOf(*tree.getChild(1)), (std::vector<int>{9, 1, 5}));
    EXPECT_EQ(keysOf(*tree.getChild(2)), (std::vector<int>{2, 6}));
    EXPECT_EQ(keysOf(*tree.getChild(3)), (std::vector<int>{3, 7}));
    EXPECT_EQ(allKeys(tree), (std::vector<int>{0, 4, 8, 9, 1, 5, 2, 6, 3, 7}));
    EXPECT_EQ(tree.getChild(4), nullptr);
}

TEST(QuadTreeSplit, DepthLimitStopsSplitting)
{
    Tree flat;
    flat.setBox(0, 0, 100, 100);
    // Depth 0 is the root itself, so it keeps taking keys beyond the usual limit.
    flat.setMaxDepth(0);
    for (int i = 0; i < 50; ++i)
        flat.add(i, Vector2(static_cast<float>(i * 2), 50.0f));
    EXPECT_FALSE(flat.isSplit());
    EXPECT_EQ(flat.getCount(), 50);

    // Keys that share one point split down to the limit and stay there.
    Tree stacked;
    stacked.setBox(0, 0, 100, 100);
    stacked.setMaxDepth(4);
    for (int i = 0; i < 30; ++i)
        stacked.add(i, Vector2(5.0f, 5.0f));
    const Tree* cell = &stacked;
    // A cell at depth 4 is 100 / 16 = 6.25 wide, so (5, 5) lies in child 2 at each step down. The
    // last cell holds 30 keys because the depth limit overrides the leaf limit.
    while (cell->isSplit())
        cell = cell->getChild(2);
    EXPECT_EQ(cell->getDepth(), 4);
    EXPECT_EQ(cell->getCount(), 30);
}

TEST(QuadTreeSplit, PointsOnCentreLinesGoToTheHigherSide)
{
    struct Case {
        Vector2 point;
        int child;
    } cases[] = {
        {{50, 50}, 1},         {{50, 20}, 3},    {{20, 50}, 0},
        {{49.99f, 49.99f}, 2}, {{-500, 500}, 0}, {{500, -500}, 3}, // outside the box: same comparisons
    };
    // x >= 50 picks the right side and y >= 50 the upper one: (50, 20) goes to child 3 and (49.99,
    // 49.99) to child 2. Points outside the box are accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        Tree tree;
        fillAndSplit(tree);
        tree.add(100, c.point);
        std::vector<int> keys = keysOf(*tree.getChild(c.child));
        EXPECT_NE(std::find(keys.begin(), keys.end(), 100), keys.end());
    }
}

TEST(QuadTreeRemove, FindsTheKeyOnlyInTheCellOfThePoint)
{
    Tree tree;
    fillAndSplit(tree);

    // Key 1 sits in child 1; a point in child 2 does not find it.
    EXPECT_EQ(tree.remove(1, Vector2(10, 10), true), nullptr);
    EXPECT_EQ(keysOf(*tree.getChild(1)), (std::vector<int>{9, 1, 5}));

    // With false the removed leaf is returned and the caller must delete it. With true the call
    // returns null whether or not the key was found, so the key list has to show what happened.
    QuadTreeLeaf<int>* leaf = tree.remove(1, Vector2(90, 90), false);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->key, 1);
    EXPECT_EQ(keysOf(*tree.getChild(1)), (std::vector<int>{9, 5}));
    EXPECT_EQ(tree.getChild(1)->getCount(), 2);
    delete leaf;

    EXPECT_EQ(tree.remove(5, Vector2(80, 80), true), nullptr);
    EXPECT_EQ(keysOf(*tree.getChild(1)), (std::vector<int>{9}));
    EXPECT_EQ(tree.remove(42, Vector2(80, 80), true), nullptr);

    Tree empty;
    EXPECT_EQ(empty.remove(1, Vector2(0, 0), false), nullptr);
}

TEST(QuadTreeRemove, SplitsAreNeverUndone)
{
    Tree tree;
    fillAndSplit(tree);
    const Vector2 points[] = {{10, 90}, {90, 90}, {10, 10}, {90, 10}, {20, 80},
                              {80, 80}, {20, 20}, {80, 20}, {30, 70}, {70, 70}};
    // The points repeat those in fillAndSplit(), because removal with a point in another cell
    // would miss the key.
    for (int i = 0; i < 10; ++i)
        tree.remove(i, points[i], true);
    EXPECT_TRUE(tree.isSplit());
    EXPECT_TRUE(allKeys(tree).empty());
}

TEST(QuadTreeMove, MovesTheSameLeafOrAddsAMissingKey)
{
    Tree from, to;
    from.setBox(0, 0, 100, 100);
    to.setBox(0, 0, 100, 100);
    from.add(7, Vector2(10, 10));
    const QuadTreeLeaf<int>* leaf = from.getLeafList().front();

    // The leaf object itself changes trees: the pointer taken from the source turns up in the
    // target with its point updated, so pointers to a leaf survive a move.
    to.move(7, from, Vector2(10, 10), Vector2(60, 60));
    EXPECT_TRUE(allKeys(from).empty());
    ASSERT_EQ(to.getLeafList().size(), 1u);
    EXPECT_EQ(to.getLeafList().front(), leaf);
    EXPECT_EQ(leaf->point.x, 60.0f);

    // Not in the source: added at the new point.
    to.move(8, from, Vector2(10, 10), Vector2(20, 30));
    EXPECT_EQ(allKeys(to), (std::vector<int>{7, 8}));
    EXPECT_EQ(to.getLeafList().back()->point.y, 30.0f);

    // Within one tree, across quadrants.
    fillAndSplit(from);
    from.move(0, from, Vector2(10, 90), Vector2(90, 10));
    EXPECT_EQ(keysOf(*from.getChild(0)), (std::vector<int>{4, 8}));
    EXPECT_EQ(keysOf(*from.getChild(3)), (std::vector<int>{3, 7, 0}));
}

TEST(QuadTreeQuery, BoxTestAtLeafCellsOnly)
{
    Tree tree;
    fillAndSplit(tree); // children cover 0..50 and 50..100
    struct Case {
        const char* name;
        Vector2 centre;
        float radius;
        std::vector<int> expected;
    } cases[] = {
        {"misses every cell", {300, 300}, 10, {}},
        {"touches child 0's left edge", {-10, 75}, 10, {0, 4, 8}},
        {"touches child 2's bottom edge", {25, -5}, 5, {2, 6}},
        {"just short of child 2's bottom edge", {25, -5}, 4.99f, {}},
        {"whole cell though far from its keys", {48, 48}, 1, {2, 6}},
        {"centre line meets all four", {50, 50}, 0, {0, 4, 8, 9, 1, 5, 2, 6, 3, 7}},
    };
    // The query box is compared with each cell's box, edges included, not with the points. A box
    // from 47 to 49 returns keys 2 and 6 at (10, 10) and (20, 20), while radius 4.99 from y = -5
    // ends at -0.01 and returns nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Array<int> out;
        out.push_back(-1); // appended to, never cleared
        tree.getLeaves(c.centre, c.radius, out);
        std::vector<int> expected = {-1};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(std::vector<int>(out.begin(), out.end()), expected);
    }

    // An unsplit root counts as a leaf cell, so touching its corner is enough to return key 1 from
    // (10, 10).
    Tree unsplit;
    unsplit.setBox(0, 0, 100, 100);
    unsplit.add(1, Vector2(10, 10));
    Array<int> out;
    unsplit.getLeaves(Vector2(100, 100), 0, out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(QuadTreeQuery, CandidatesHoldExactlyTheKeysInRange)
{
    // The server's settings: level box, 10 leaves per cell, depth 4.
    RandomGenerator random(0);
    random.setSeed(3, 20240611u);
    const float width = 1000.0f, height = 600.0f;
    Tree tree;
    tree.setBox(0, 0, width, height);
    tree.setMaxDepth(4);
    std::vector<Vector2> points;
    for (int i = 0; i < 600; ++i) {
        Vector2 point(random.nextFloat(3) * width, random.nextFloat(3) * height);
        points.push_back(point);
        tree.add(i, point);
    }
    ASSERT_EQ(allKeys(tree).size(), points.size());

    for (int query = 0; query < 200; ++query) {
        // Scaling by 1.2 and shifting back by a tenth lets centres fall outside the box, so
        // queries that hang over an edge are tried too.
        Vector2 centre(random.nextFloat(3) * width * 1.2f - width * 0.1f,
                       random.nextFloat(3) * height * 1.2f - height * 0.1f);
        float radius = random.nextFloat(3) * 150.0f;
        SCOPED_TRACE(testing::Message() << "query " << query);

        std::set<int> brute;
        for (int i = 0; i < static_cast<int>(points.size()); ++i)
            if (std::abs(points[i].x - centre.x) <= radius && std::abs(points[i].y - centre.y) <= radius)
                brute.insert(i);

        Array<int> candidates;
        tree.getLeaves(centre, radius, candidates);
        std::set<int> unique(candidates.begin(), candidates.end());
        ASSERT_EQ(unique.size(), candidates.size()) << "a key came back twice";
        std::set<int> inRange;
        for (int key : candidates)
            if (std::abs(points[key].x - centre.x) <= radius && std::abs(points[key].y - centre.y) <= radius)
                inRange.insert(key);
        // Candidates may include keys out of range, hence the filtering before the comparison. A
        // key the tree failed to return would be in brute but not in inRange.
        ASSERT_EQ(inRange, brute);
    }
}

TEST(QuadTreeCopy, CopiesAreIndependent)
{
    Tree empty;
    empty.setBox(0, 0, 100, 100);
    empty.setMaxLeaves(3);
    Tree settings(empty);
    // With a limit of 3 the third key causes the split, as the tenth does by default.
    for (int i = 0; i < 3; ++i)
        settings.add(i, Vector2(10.0f * i, 10.0f));
    EXPECT_TRUE(settings.isSplit()); // the limit came along
    EXPECT_FALSE(empty.isSplit());

    Tree filled;
    fillAndSplit(filled);
    {
        // The inner scope destroys both copies before filled is read again, which would expose
        // leaves or children shared between the trees.
        Tree copy(filled);
        copy.remove(0, Vector2(10, 90), true);
        Tree assigned;
        assigned = filled;
        assigned.add(50, Vector2(1, 1));
        EXPECT_EQ(allKeys(assigned).size(), 11u);
        EXPECT_EQ(allKeys(copy).size(), 9u);
    }
    EXPECT_EQ(allKeys(filled), (std::vector<int>{0, 4, 8, 9, 1, 5, 2, 6, 3, 7}));
}

} // namespace
