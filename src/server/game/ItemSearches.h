#pragma once
// ItemSearches: the paid searches a player asks for the item or the enemy
// of a quest, and the background scan of the entity table for vendors that
// stock a searched item. The queue itself is the WorldState's; the scan
// works on the oldest search only and looks at a bounded number of things
// per frame, so a scan of the whole table never stalls one. The Game owns
// the part and links it to the parts it reads.
class CovenantRelations;
class DatabaseEntry;
class Entity;
class EntityTable;
class Player;
class QuestBoard;
class WorldNews;
struct WorldState;

struct ItemSearchLinks {
    WorldState& state;
    EntityTable& entities;
    QuestBoard& quests;
    WorldNews& news;
    CovenantRelations& relations;
};

class ItemSearches {
  public:
    explicit ItemSearches(const ItemSearchLinks& links) : links(links) {}
    ItemSearches(const ItemSearches&) = delete;
    ItemSearches& operator=(const ItemSearches&) = delete;

    // Both act only on a quest the player holds, and charge the quest's
    // price only when the search takes place.
    void searchForItem(Player* player, int questIndex);
    void searchForEnemy(Player* player, int questIndex);
    // Queued once per searcher, item and level; place gives where a
    // stocking planet is looked for.
    void addItemSearch(Entity* searcher, DatabaseEntry* itemEntry, int minItemLevel, const Entity* place);
    // Every frame: works on the oldest search within the per-frame budget.
    void updateItemSearches();

  private:
    ItemSearchLinks links;
};

// The running world's item searches; null while no world runs.
ItemSearches* itemSearches();
