#pragma once
// A point quadtree of keys for range queries: each key sits at a 2D point,
// and a query gives the keys of every leaf cell that meets a square around a
// centre. The answer is a superset of the keys in the square (whole cells,
// no per-point test), so callers test the distance of the candidates
// themselves. The server keeps one tree of entity indices per level.
//
// A cell either lists its leaves (a leaf cell) or has four children (a split
// cell). Adding the max-leaves-th key to a leaf cell splits it, unless it is
// at max depth; a split is never undone. Points outside the root's box are
// accepted and follow the same comparisons.
//
// Children of a split cell, around the centre of its box (a point on a
// centre line goes to the higher side):
//   0: low x, high y    1: high x, high y
//   2: low x, low y     3: high x, low y
#include "core/Containers.h"
#include "core/Vector2.h"

template <class T> struct QuadTreeLeaf {
    QuadTreeLeaf(const T& key, const Vector2& point) : key(key), point(point) {}
    T key;
    Vector2 point;
};

template <class T> class QuadTree {
  public:
    using Leaf = QuadTreeLeaf<T>;

    QuadTree() = default;
    // A deep copy: each tree owns its own cells and leaves.
    QuadTree(const QuadTree& other) { copyFrom(other); }
    QuadTree& operator=(const QuadTree& other)
    {
        if (this != &other) {
            clear();
            copyFrom(other);
        }
        return *this;
    }
    ~QuadTree() { clear(); }

    // Set by the owner before the first add.
    void setBox(float left, float bottom, float right, float top)
    {
        minX = left;
        minY = bottom;
        maxX = right;
        maxY = top;
    }
    void setMaxLeaves(int n) { maxLeaves = n; }
    void setMaxDepth(int n) { maxDepth = n; }

    void add(const T& key, const Vector2& point) { addLeaf(new Leaf(key, point)); }

    // Finds the first leaf with the key in the cell that holds the point; the
    // point must be the one the key was added or last moved with. Returns the
    // leaf when deleteLeaf is false (the caller owns it then), otherwise
    // deletes it and returns null. Null when not found.
    Leaf* remove(const T& key, const Vector2& point, bool deleteLeaf)
    {
        if (count < 1) {
            if (!isSplit())
                return nullptr;
            return children[quadrant(point)]->remove(key, point, deleteLeaf);
        }
        for (auto it = leaves.begin(); it != leaves.end(); ++it) {
            if ((*it)->key == key) {
                Leaf* leaf = *it;
                leaves.erase(it);
                --count;
                if (deleteLeaf) {
                    delete leaf;
                    return nullptr;
                }
                return leaf;
            }
        }
        return nullptr;
    }

    // Called on the destination tree (which may be from itself): moves the
    // key's leaf from the old point in from to the new point here, or adds
    // the key at the new point when from does not hold it.
    void move(const T& key, QuadTree& from, const Vector2& oldPoint, const Vector2& newPoint)
    {
        Leaf* leaf = from.remove(key, oldPoint, false);
        if (!leaf) {
            add(key, newPoint);
            return;
        }
        leaf->point = newPoint;
        addLeaf(leaf);
    }

    // Appends the keys of every leaf cell whose box meets the square of
    // half-size radius around centre; out is not cleared first.
    void getLeaves(const Vector2& centre, float radius, Array<T>& out) const
    {
        // A child's box lies inside its parent's, so a split cell the square
        // misses has no cell below it that meets the square.
        if (minX > centre.x + radius || minY > centre.y + radius || centre.x - radius > maxX ||
            centre.y - radius > maxY)
            return;
        if (isSplit()) {
            for (const QuadTree* child : children)
                child->getLeaves(centre, radius, out);
            return;
        }
        for (const Leaf* leaf : leaves)
            out.push_back(leaf->key);
    }

    void getAllLeaves(Array<T>& out) const
    {
        if (isSplit()) {
            for (const QuadTree* child : children)
                child->getAllLeaves(out);
            return;
        }
        for (const Leaf* leaf : leaves)
            out.push_back(leaf->key);
    }

    bool isSplit() const { return children[0] != nullptr; }
    // Null for a leaf cell or an index outside 0..3.
    const QuadTree* getChild(int index) const { return index >= 0 && index < 4 ? children[index] : nullptr; }
    // Leaves listed in this cell itself (0 for a split cell).
    int getCount() const { return count; }
    int getDepth() const { return depth; }
    const Array<Leaf*>& getLeafList() const { return leaves; }

  private:
    // Index of the child whose quadrant holds the point.
    int quadrant(const Vector2& point) const
    {
        float midX = (minX + maxX) * 0.5f;
        float midY = (minY + maxY) * 0.5f;
        if (point.x < midX)
            return point.y < midY ? 2 : 0;
        return point.y < midY ? 3 : 1;
    }

    void addLeaf(Leaf* leaf)
    {
        if (!isSplit()) {
            if (count + 1 < maxLeaves || depth >= maxDepth) {
                leaves.push_back(leaf);
                ++count;
                return;
            }
            split();
        }
        children[quadrant(leaf->point)]->addLeaf(leaf);
        if (count > 0) {
            Array<Leaf*> moving;
            moving.swap(leaves);
            count = 0;
            for (Leaf* old : moving)
                children[quadrant(old->point)]->addLeaf(old);
        }
    }

    void split()
    {
        float midX = (minX + maxX) * 0.5f;
        float midY = (minY + maxY) * 0.5f;
        const float boxes[4][4] = {{minX, midY, midX, maxY},
                                   {midX, midY, maxX, maxY},
                                   {minX, minY, midX, midY},
                                   {midX, minY, maxX, midY}};
        for (int i = 0; i < 4; ++i) {
            QuadTree* child = new QuadTree;
            child->setBox(boxes[i][0], boxes[i][1], boxes[i][2], boxes[i][3]);
            child->maxLeaves = maxLeaves;
            child->maxDepth = maxDepth;
            child->depth = depth + 1;
            children[i] = child;
        }
    }

    void clear()
    {
        for (QuadTree*& child : children) {
            delete child;
            child = nullptr;
        }
        leaves.deleteMembers();
        count = 0;
    }

    void copyFrom(const QuadTree& other)
    {
        setBox(other.minX, other.minY, other.maxX, other.maxY);
        maxLeaves = other.maxLeaves;
        maxDepth = other.maxDepth;
        depth = other.depth;
        for (int i = 0; i < 4; ++i)
            children[i] = other.children[i] ? new QuadTree(*other.children[i]) : nullptr;
        for (const Leaf* leaf : other.leaves)
            leaves.push_back(new Leaf(*leaf));
        count = other.count;
    }

    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    QuadTree* children[4] = {nullptr, nullptr, nullptr, nullptr};
    // In the order they came; a vector, as every query walks it.
    Array<Leaf*> leaves;
    int count = 0;
    int maxLeaves = 10;
    int depth = 0;
    int maxDepth = 10;
};
