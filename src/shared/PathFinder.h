#pragma once
// PathFinder: the one A* search of the program, on two graphs.
//
// - The grid: a CollisionMap of 51 x 51 cells around a mover. findPath says
//   whether the mover can get from where it stands to a place (or within
//   reach of a target entity), which eight-way steps take it there, and which
//   reachable place came closest. A change of direction costs 0.1 on top of
//   the step, so of two equally long paths the straighter one wins.
// - The level graph: findLevelRoute gives the cheapest chain of levels from
//   one level to another through the levels' connectors (the World's route
//   cache asks it).
//
// Both take nodes from one fixed pool and allocate nothing while they
// search. A search that would need more nodes than the pool holds, or whose
// path would not fit the step buffer of its callers (250 grid steps, 254
// levels), fails like a search that found nothing: false, with the closest
// place still given.
//
// One instance (gPathFinder), created at start-up; main thread only, and a
// search must not start another.
#include <cstdint>

#include "core/Containers.h"
#include "core/Position.h"
#include "shared/CollisionMap.h"
#include "shared/Systems.h"

class EntityBase;

class PathFinder {
  public:
    static constexpr int defaultPoolSize = CollisionMap::cellCount;
    static constexpr int maxSteps = 16000;
    static constexpr int maxGridPathSteps = 250;
    static constexpr int maxLevelRouteSteps = 254;
    // Connectors past the eighth of a level are not followed.
    static constexpr int maxLevelConnectors = 8;
    static constexpr float straightCost = 1.0f;
    static constexpr float diagonalCost = 1.4142135f;
    static constexpr float turnPenalty = 0.1f;
    // The goal counts as reached within this many cells in reach mode.
    static constexpr float reachCells = 1.9f;

    // How the open list gives up its best node. Both take the same node (the
    // lowest f; among equal ones the newest), so paths are the same; the heap
    // is the fast one, the scan the plain one it is checked against.
    enum class OpenList { Heap, Scan };

    explicit PathFinder(int poolSize = defaultPoolSize);
    PathFinder(const PathFinder&) = delete;
    PathFinder& operator=(const PathFinder&) = delete;

    static void createPathFinder();
    static void destroyPathFinder();

    // Grid search for mover from from to to. path (optional) receives
    // {n, 0, direction 1, ..., direction n}; closest (optional) the best
    // place seen, level -1 when none. flags is the mover's movement class
    // (0: nothing blocks it), passed on to its obstacle collection.
    bool findPath(EntityBase* mover, const Position& from, const Position& to, EntityBase* target, int flags,
                  Array<int>* path, Position* closest);
    // True without searching when the rules do not use path finding.
    bool canReach(EntityBase* mover, const Position& from, const Position& to, EntityBase* target, int flags);
    // Level search from start's level to goal's level. path (optional)
    // receives {n, 0, level 1, ..., goal's level}.
    bool findLevelRoute(const Position& start, const Position& goal, Array<int>* path);

    void setOpenList(OpenList kind) { openKind = kind; }
    OpenList getOpenList() const { return openKind; }
    // Nodes taken from the open list by the last search.
    int getSteps() const { return steps; }
    // The grid of the last grid search.
    const CollisionMap& getMap() const { return map; }
    int getPoolSize() const { return static_cast<int>(pool.size()); }
    int getFreeNodeCount() const;

  private:
    enum NodeState : uint8_t { NodeUnused, NodeOpen, NodeClosed };

    // What the search touches most comes first, within one cache line.
    struct Node {
        float f = 0.0f;
        float g = 0.0f;
        float h = 0.0f;
        uint32_t order = 0; // insertion count: the newest wins ties
        int heapIndex = -1;
        NodeState state = NodeUnused;
        int column = 0;
        int row = 0;
        int level = -1;
        Node* parent = nullptr;
        Node* next = nullptr; // free list or open list
        Node* children[8] = {};
    };

    // The heap keeps each node's keys beside it, so ordering does not have
    // to reach into the nodes.
    struct HeapEntry {
        float f;
        uint32_t order;
        Node* node;
    };

    // ---- Pool and lists ----
    Node* takeNode();
    void releaseAll();
    bool isOpenEmpty() const;
    void pushOpen(Node* node);
    Node* popBestOpen();
    // After the node's f changed while it is open.
    void reorderOpen(Node* node);
    static bool comesFirst(const HeapEntry& a, const HeapEntry& b);
    void placeInHeap(int i, const HeapEntry& entry);
    void siftUp(int i);
    void siftDown(int i);

    // ---- The search ----
    // Runs the loop from the start node; the goal node, or null on failure.
    Node* search(Node* startNode);
    bool isGoal(Node* node);
    bool isGridGoal(const Node* node);
    // Reach mode's goal test of a cell, without noting the closest place.
    bool isWithinReach(int column, int row);
    // Whether no goal cell can be reached from any cell the search has
    // touched: a flood from the goal cells over the cells the search may
    // still find open that ends within budget cells without meeting one.
    // False when it cannot tell. It judges no cell, so the search goes on
    // over the same map it would have had without it.
    bool isGoalCutOff(int budget);
    bool expand(Node* node);
    bool expandGrid(Node* node);
    bool expandLevels(Node* node);
    // A neighbour reached from current through slot at cost g: updates the
    // node already there or makes a new one. False when the pool is empty.
    bool offerNeighbour(Node* current, int slot, Node*& existing, float g, int column, int row, int level);
    // Passes a lower cost of node on to the nodes reached from it.
    void propagate(Node* node, int depth);
    float stepCost(const Node* from, int slot, const Node* to) const;
    float levelStepCost(const Node* from, int toLevel) const;
    Node*& lookup(int column, int row, int level);
    // Writes the steps from the start to node; false when they do not fit.
    bool writePath(const Node* node, Array<int>* path) const;
    bool isGoalEnclosed(int column, int row);
    void noteClosest(const Position& position);

    Array<Node> pool;
    Node* freeNodes = nullptr;
    Array<Node*> inUse;
    Node* openList = nullptr;  // scan form: newest first
    Array<HeapEntry> openHeap; // heap form
    OpenList openKind = OpenList::Heap;
    uint32_t insertions = 0;
    bool poolExhausted = false;
    bool propagationFailed = false;
    // The node of each grid cell and of each level in the current search.
    Array<Node*> cellNodes;
    Array<Node*> levelNodes;

    int steps = 0;
    // A grid search asks isGoalCutOff at this step, then at twice as many.
    int nextCutOffTest = 0;
    // The flood's cells: a cell is in it when its mark is the flood's.
    Array<uint32_t> floodMarks;
    uint32_t floodMark = 0;
    Array<int> floodCells;
    CollisionMap map;
    Position start;
    Position goal;
    Position closest;
    float closestDistance = -1.0f;
    bool trackClosest = false;
    float reachRadius = 0.0f;
    bool exactGoal = true;
    bool levelMode = false;
    int searchFlags = 0;
    int goalColumn = 0;
    int goalRow = 0;
};
