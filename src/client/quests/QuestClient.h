#pragma once
// QuestClient: the client's copy of one quest of the world's quest list. The
// client game keeps one per quest index and fills it from the quest records
// of the game state (by id, at the program's save version).
//
// Least form: the shared quest state only. The client has no quest NPCs of
// its own yet, so the NPC questions answer none; the client quests issue
// completes the class.
#include "shared/quests/QuestBase.h"

class QuestClient final : public QuestBase {
  public:
    QuestClient() = default;
    // Copies are how a snapshot's quest records are read aside.
    QuestClient(const QuestClient&) = default;
    QuestClient& operator=(const QuestClient&) = default;
    ~QuestClient() = default;

    // A quest record of a snapshot; false when the stream failed (a record
    // the quest refuses leaves it as it was).
    bool readState(PackedData& data);

    GameBase* getGame() override;
    int getNpcCount() override { return 0; }
    String getNpcName(int) override { return String(); }
    int getNpcType(int) override { return 0; }
};
