#pragma once
// QuestQueries: what the client game answers about the quests its mirrors
// hold: which concern a level, an entity or a covenant, which block a win,
// which count as leadership, following or ancient things, whether the town
// is threatened, which timed leadership quest is most urgent, and the
// texts the quest and world screens show (a level's quest list, a quest's
// description, an entity's quest lines).
//
// An open quest is valid, not failed and not complete. A quest given by a
// covenant the player has not met stays out of what the player is shown.
// Part of the client game object, which keeps the operation names and
// forwards here. Indices outside the list answer false, -1, null or "".
#include "core/Containers.h"
#include "core/String.h"

class EntityClient;
class GameClient;
class QuestClient;

class QuestQueries {
  public:
    explicit QuestQueries(GameClient& game) : game(game) {}

    bool hasQuestInLevel(int level) const;
    bool hasQuestForEntity(const EntityClient* entity) const;
    bool isQuestTarget(const EntityClient* entity, const EntityClient* target) const;
    // Win kinds 38 to 42.
    bool preventsWin(int kind) const;
    int countLeadershipQuests(bool notHeld, bool notComplete, bool notWinBlocking) const;
    int countFollowingQuests() const;
    int countAncientThings() const;
    // The first complete quest listed; -1 when none.
    int findQuestForCovenant(const Array<int>& covenantQuests) const;
    int findQuestForNpc(const EntityClient* entity) const;
    bool hasCompleteQuestAmong(const Array<int>& questIndices) const;

    // ---- Quest screens ----
    String getQuestsInLevelText(int level, const String& prefix) const;
    String getQuestDescriptionText(int questIndex) const;
    bool isTownThreatened(bool townAttack, bool siege, bool raiders, bool skipQuiet) const;
    // Null when no timed leadership quest is open.
    QuestClient* getMostUrgentLeadershipQuest() const;
    void appendQuestLinesForEntity(const EntityClient* entity, const String& key, int playerLevel,
                                   String& text) const;

  private:
    // The quest's giver is none or has met the player's covenant.
    bool isGiverKnown(const QuestClient& quest) const;
    static bool isOpen(const QuestClient& quest);
    static bool isNeededItemSource(QuestClient& quest, const EntityClient& entity);

    GameClient& game;
};

// The running client game's quest questions; null without a client game.
const QuestQueries* findQuestQueries();
