#pragma once
// The persistent galaxy: a named memory that outlives the worlds played in
// it. It keeps the fallen hardcore heroes with their better gear and their
// killer, one record per covenant definition (appearances, eliminations,
// wins, unrest, unlock points, whether it exists in this galaxy, what it
// remembers of the others) and one record per persistent quest kind. Later
// worlds of the galaxy draw on them: which covenants may start and how
// strong, which are picked for events and pairs, which quest kinds grow
// more likely.
//
// One object for the program's run (gPersistentGalaxy), holding at most one
// galaxy. The file is "chars/<name>.pwl" in the user folder, one bit-packed
// stream opened by the save version; names are cleaned by the one path
// helper, and a name that cleans to nothing is never written. A file that
// cannot be read whole is refused with one log line, left as it is, and not
// overwritten by any later save in this run. The background world of the
// opening screen (the fake game) never has a galaxy.
//
// The rules work on the records whether or not a galaxy is named; every
// draw is on random stream 0. Unlock points change only in worlds generated
// from a random seed.
//
// The picks and the name stay virtual so that a test can script them.
#include <memory>

#include "core/Containers.h"
#include "core/String.h"
#include "server/Systems.h"

class Covenant;
class CovenantDefinition;
class DatabaseEntry;
class Entity;
class Inventory;
class ItemBase;
class MonsterType;
class PackedData;
class Quest;

// One fallen hero.
struct PersistentPlayer {
    PersistentPlayer();
    ~PersistentPlayer();
    PersistentPlayer(const PersistentPlayer&) = delete;
    PersistentPlayer& operator=(const PersistentPlayer&) = delete;

    String name;
    int money = 0;
    int level = 0;
    int monsterLevel = 0;                 // of the level where he fell
    std::unique_ptr<Inventory> inventory; // groups 0 to 5, thinned out
    MonsterType* killer = nullptr;        // not owned; null when no monster killed him
};

// One covenant definition's memory.
struct PersistentCovenant {
    Array<float> relations; // toward each definition, by definition index
    int appearances = 0;
    float winPoints = 0.0f;
    int eliminations = 0;
    int unrest = 0;
    float unlockPoints = 0.0f;
    // Undecided: the definition's "CanStart" stands for the unlock state.
    bool unlockUnset = true;
    bool unlocked = false;
};

// One persistent quest kind.
struct PersistentQuest {
    DatabaseEntry* definition = nullptr; // not owned
    int added = 0;
    int escalations = 0;
};

class PersistentGalaxy {
  public:
    // The version the writer stamps; files up to it are read.
    static constexpr int fileVersion = 150;

    PersistentGalaxy();
    virtual ~PersistentGalaxy();
    PersistentGalaxy(const PersistentGalaxy&) = delete;
    PersistentGalaxy& operator=(const PersistentGalaxy&) = delete;

    // The program's one galaxy object: a second creation is ignored;
    // destroying resets it (nothing is saved) and deletes it.
    static void create();
    static void destroy();

    // ---- The galaxy and its file ----
    // Saves the current galaxy first, then takes "$$NewPersistentWorld$$"
    // (or empty) as a new generated name, "$$LastPersistentWorld$$" as the
    // user variable "LastPersistentWorldName", anything else as the name
    // itself, and remembers it in that variable. In the fake game: none.
    void choose(const String& requested);
    // Resets the records and reads the current galaxy's file; a missing file
    // is an empty galaxy. False when the file was refused.
    bool load();
    // Writes the current galaxy's file by the safe save. True when it was
    // written or there is no galaxy to write; false (with a log line) when
    // the name cannot be a file, the file was refused earlier, or the write
    // failed.
    bool save();
    // Empties every record; the quest records follow the "PersistentQuest"
    // list of the "GameSystem" entry.
    void reset();
    virtual String getName() const { return name; }
    // The file path in the user folder; "" when the name cleans to nothing.
    String getFilePath() const;
    // The file's stream form.
    void writeData(PackedData& data) const;
    // False, with the records reset, when the stream is short, too new or
    // damaged (counts beyond the data, negative tallies, non-finite values).
    bool readData(PackedData& data, const String& fileName);

    // ---- Records ----
    // Null for an index outside the definitions; past the list's end null
    // unless create, which first grows the list to every definition.
    PersistentCovenant* getCovenantRecord(int definitionIndex, bool create);
    PersistentCovenant* getCovenantRecordOf(const Covenant* covenant, bool create);
    PersistentQuest* findQuestRecord(const DatabaseEntry* definition);
    String getPlayerName(int index) const;
    MonsterType* getPlayerKiller(int index) const;
    int getNumPlayers() const { return static_cast<int>(players.size()); }
    PersistentPlayer* getPlayer(int index) const;

    // ---- Fallen heroes ----
    // A hardcore hero's record: inventory groups 0 to 5 copied, the common
    // items of groups 1 to 5 dropped, the killer's monster type when an
    // actor killed him. Anyone else is ignored.
    void addFallenHero(const Entity& hero, const Entity* killer);
    // Up to count distinct items of groups 1 to 36 of that hero, drawn at
    // random, appended to out. With remove the caller owns them; otherwise
    // the record keeps them.
    void takeHeroItems(int index, int count, bool remove, Array<ItemBase*>& out);
    // A random hero whose monster level lies in [lowest, highest] and who
    // has an item to take; -1 when none.
    int findHeroInLevelRange(int lowest, int highest);

    // ---- Covenant records ----
    void onCovenantSetUp(const Covenant* covenant, bool arrivedDuringPlay);
    void onCovenantEliminated(const Covenant* covenant);
    // Win kinds are the GameEndKind codes (38 to 42).
    void onGameWon(const Covenant* covenant, int winKind);
    // Whether a covenant of the definition may start in a new world here.
    bool isCovenantAvailable(const CovenantDefinition* definition);
    bool isEndangered(const Covenant* covenant, const PersistentCovenant* record) const;
    // The starting power factor among the world's covenants.
    float getCovenantPowerMult(const Covenant* covenant, const Array<Covenant*>& covenants);
    float getUnrestWeight(const Covenant* covenant);
    // Each answers a covenant of the list or null.
    virtual Covenant* pickCovenant(const Array<Covenant*>& covenants);
    virtual Covenant* pickRival(const Array<Covenant*>& covenants);
    // Both outputs start null; they stay null when nothing weighs.
    virtual void pickPairByHighMemory(const Array<Covenant*>& covenants, Covenant*& first, Covenant*& second);
    virtual void pickPairByLowMemory(const Array<Covenant*>& covenants, Covenant*& first, Covenant*& second);
    // By the world's covenant indices.
    void rememberRelationChange(int covenantIndex, int otherIndex, float change);
    float getRememberedRelation(int covenantIndex, int otherIndex);
    float getRememberedRelationByDefinition(int definitionIndex, int otherDefinitionIndex);

    // ---- Quest records ----
    void onQuestAdded(const Quest& quest);
    // A quest spawned a follow-up by its chance. questCovenant is the
    // covenant the quest is about (its race's covenant), which gains unrest
    // when the definition weighs by persistent unrest; may be null.
    void onQuestEscalated(const Quest& quest, const Covenant* questCovenant);
    // Quest kinds that escalated more than they were added become quest and
    // event candidates of the server world.
    void applyQuestEscalation();

    // ---- State ----
    String name;
    Array<std::unique_ptr<PersistentPlayer>> players;
    Array<PersistentCovenant> covenants; // by covenant definition index
    Array<PersistentQuest> quests;       // in "PersistentQuest" order

  private:
    bool isFakeGame() const;
    bool isCandidate(const Covenant* covenant) const;
    void addUnlockPoints(PersistentCovenant& record, const Covenant& covenant, float points);
    float getScoreWeight(const Covenant* covenant);
    // relations[other] of definition's record times a fresh effect draw; 0
    // when either index has no remembered value.
    float rememberedRelation(int definition, int otherDefinition);
    Covenant* pickWeighted(const Array<Covenant*>& covenants, const Array<float>& weights) const;
    void pickPair(const Array<Covenant*>& covenants, bool highMemory, Covenant*& first, Covenant*& second);
    void refuse(const String& path, const String& reason);

    // Files refused in this run (cleaned paths, lower case): never written.
    Array<String> refusedFiles;
};

// The running world's galaxy record; null while no server world runs or it keeps none.
PersistentGalaxy* persistentGalaxy();
