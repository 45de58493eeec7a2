#pragma once
// LevelBlockLayout: fills a level's block slots with blocks of its block file
// whose edges fit their neighbours and the level's own edges. Level::layout
// runs it right after reseeding random stream 2 from the level's seed, so
// every draw here (the start column, and pickBlock's weighted picks) comes
// from that stream and a seed always gives the same layout.
//
// Two layouts:
// - scan (open levels): every usable slot in index order, row by row;
// - growth (caves, dungeons): breadth first from a random start slot in the
//   bottom row, with retries of dead ends ("MaxBlockFailures"), restarts of
//   the whole pass ("MaxLevelFailures"), a closed-block fallback for slots no
//   block fits, and a reachability check over the blocks' open edges that
//   redoes the layout while fewer than "MinBlocks" slots are reachable.
//
// The redo is bounded by maxGrowthPasses: a level type whose blocks can
// never reach "MinBlocks" keeps its last layout and says so in the log.
#include "core/Containers.h"
#include "shared/AreaBlockFile.h"

class Level;
struct LevelLoadedData;

class LevelBlockLayout {
  public:
    // Passes of the growth layout before it keeps what it has.
    static constexpr int maxGrowthPasses = 16;

    // level must have loaded data.
    LevelBlockLayout(Level& level, const AreaResource& file);

    void layoutByScan();
    // attempt 0 for a fresh layout; later passes are run from here.
    void layoutByGrowth(int attempt);

  private:
    struct Index2 {
        int column;
        int row;
    };
    enum QueueMode { Growth, Connectivity };

    // One pass; returns the reachable count.
    int growOnePass();
    void placeFromQueue();
    int countReachable();
    bool queueNeighbor(Index2 slot, int edge, QueueMode mode);
    void clearBlocks();
    int slotIndex(Index2 slot) const;

    Level& level;
    const AreaResource& file;
    LevelLoadedData& data;
    int columns; // the whole grid
    int rows;
    int minBlocks;
    int maxBlockFailures;
    int maxLevelFailures;

    // Growth state.
    LinkedList<Index2> queue;
    int startColumn = 0;
    bool started = false;
    int restarts = 1;
    int placed = 0;
    int retries = 0;
};
