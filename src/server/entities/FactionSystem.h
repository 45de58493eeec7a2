#pragma once
// FactionSystem: who is friend or foe outside the covenants.
//
// Faction reputation: every creature that belongs to no covenant belongs to
// a faction (its monster type names it), and every faction holds a
// reputation from 0 to 100 toward every other, plus a mark that the two are
// at war. Kills change these reputations, quests declare and end faction
// wars, and the relation level of two creatures (0 hate, 1 dislike, 2
// neutral, 3 like, 4 love) is read from them.
//
// NPC relationships: every town character keeps a personal value toward
// other characters and players, with a kind (spouse) and the other's fate.
// Town events change these values; a character whose standing falls low
// enough is put up for a banishment vote.
//
// One system, created with the world's services and reached through
// gFactionSystem; it listens to kill events. It reads its settings from the
// "FactionSystem" entry and its factions from the "Faction" entries, and
// saves both kinds of opinion in the world save. Main thread only.
#include "core/Containers.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "server/Systems.h"
#include "server/entities/GameEventRegistry.h"

class Actor;
class Entity;
class MonsterType;
class PackedData;

// One faction's view of one other faction.
struct ReputationData {
    int faction = -1;
    float value = 50.0f;
    bool atWar = false;
};

class Faction {
  public:
    // The record's value; 100 toward itself; else defaultReputation.
    float getReputation(int other) const;
    // Null when there is none.
    ReputationData* findRecord(int other);
    const ReputationData* findRecord(int other) const;
    // Made (value 50, not at war) when missing.
    ReputationData& getOrMakeRecord(int other);
    void setReputation(int other, float value) { getOrMakeRecord(other).value = value; }

    String name; // its entry name; compared exactly
    String displayName;
    int index = -1;
    Array<ReputationData> reputations;
    bool canGoToWar = true;
    float defaultReputation = 50.0f;
};

// One town character's view of another entity; kept and owned by the actor.
class NpcRelationship {
  public:
    // The value starts at the rules' "DefaultNpcReputation".
    NpcRelationship();

    // Scaled by the rules, kept within 0..100; a fall below the banish level
    // puts the other up for a banishment vote.
    void change(float amount);

    float value = 0.0f;
    int kind = 0; // 1 spouse
    int fate = 0; // 0 present, 1 dead, 2 left the town
    SafePtr<Entity> other;
    unsigned extra = 0;     // kept and saved only
    bool extraFlag = false; // kept and saved only
};

class FactionSystem final : public GameSystem {
  public:
    enum RelationLevel { Hate = 0, Dislike = 1, Neutral = 2, Like = 3, Love = 4 };
    enum RelationshipKind { KindNone = 0, KindSpouse = 1 };
    enum Fate { FatePresent = 0, FateDead = 1, FateLeftTown = 2 };

    // Makes the one system (settings, then factions) unless it exists, and
    // registers it for kill events.
    static void create();
    // Deletes the system and its factions.
    static void destroy();
    ~FactionSystem();
    // Every faction is read again; the settings stay.
    void reload();

    // Kill events: onKill (killer, victim, changePerKill).
    void handleGameEvent(Sentient* killer, Sentient* victim, int kind) override;
    void onKill(Sentient* killer, Sentient* victim, float amount);

    // ---- Factions (indexes; -1 is none) ----
    Faction* findFaction(const String& name) const;
    int getFactionIndex(const String& name) const;
    int getOrCreateFactionIndex(const String& name);
    int getNumFactions() const { return static_cast<int>(factions.size()); }
    Faction* getFaction(int index) const;
    String getFactionName(int index) const;
    String getFactionDisplayName(int index) const;
    // 50 when either is -1 or a is no faction.
    float getReputation(int a, int b) const;
    // 50 when a type is missing.
    float getReputationBetweenTypes(const MonsterType* a, const MonsterType* b) const;
    // Unclamped; the record is made when missing.
    void setReputation(int a, int b, float value);
    // Clamped to 0..100.
    void changeReputation(int a, int b, float amount);
    bool isAtWar(int a, int b) const;
    bool canGoToWar(int a, int b) const;
    // Both ways; records made with 50 where missing.
    void declareWar(int a, int b);
    void makePeace(int a, int b);
    int getRelationLevel(const Entity* entity, const Entity* other) const;
    int getLevelForReputation(float value) const;

    // ---- NPC relationships ----
    NpcRelationship* findNpcRelationship(Actor* actor, const Entity* other, bool create);
    // The default without a record; 0 without actor or other.
    float getNpcRelationshipValue(const Actor* actor, const Entity* other) const;
    // (0, the default) without a record.
    void getNpcRelationship(const Actor* actor, const Entity* other, int& kind, float& value) const;
    void changeNpcRelationship(Actor* actor, const Entity* other, float amount);
    // Every town character but subject and about (within distance of
    // subject when distance > 0) toward subject; scaled by each one's own
    // opinion of about against the default.
    void changeTownRelationships(const Entity* subject, const Entity* about, float amount, float distance,
                                 bool scaled);
    void changeAllTownRelationships(const Entity* subject, float amount);
    // Every town character's record about other, where one exists.
    void setNpcFate(const Entity* other, int fate);
    Entity* getSpouse(const Actor* actor) const;
    bool canMarry(const Entity* entity) const;
    void marry(Actor* a, Actor* b, bool newValues);
    void divorce(Actor* a, Actor* b);

    // ---- Value tests of town chat and activities ----
    static bool isSpouseKind(int kind) { return kind == KindSpouse; }
    static bool excludesAsPartner(int) { return false; }
    bool isSuitor(float value, bool maleA, bool maleB) const;
    bool isGoodFriend(float value) const;
    bool isFriend(float value) const;
    bool isHated(float value) const;
    bool isDisliked(float value) const;
    static float getFriendshipExcess(float value) { return value > 50.0f ? value - 50.0f : 0.0f; }

    // ---- The world save's two blocks ----
    void writeFactions(PackedData& data) const;
    // False, with nothing changed, when the block is damaged. A saved
    // faction the database no longer has is read past.
    bool readFactions(PackedData& data);
    void writeNpcRelationships(PackedData& data) const;
    // False, with nothing changed, when the block is damaged or names an
    // entity number outside the table. Records of an actor that no longer
    // exists are read past.
    bool readNpcRelationships(PackedData& data);

    // Settings, from the "FactionSystem" entry (0 and "" without it).
    float changePerKill = 0.0f;
    float maxHateReputation = 0.0f;
    float maxDislikeReputation = 0.0f;
    float minLikeReputation = 0.0f;
    float minLoveReputation = 0.0f;
    String playerFactionName;
    int playerFaction = -1;
    String npcFactionName;
    int npcFaction = -1;

  private:
    FactionSystem();
    void readSettings();
    void readFactionEntries();
    void clearFactions();
    // The faction a creature counts as: the player faction for players;
    // -1 for anything that is not a creature.
    int getCountedFaction(const Entity* entity) const;

    Array<Faction*> factions;
};
