#pragma once
// QuestClient: the client's copy of one quest, in the client game's quest
// list (one per quest index, filled from the game state's quest records) or
// in one of the local character's ten quest slots. The state is the shared
// quest's; this half shows the player what changes: completion, failure or
// obsolescence announced once, and a line whenever the progress moves. It
// answers the shared half's questions about the levels' resident NPCs from
// the lists the game state carries.
//
// announced, lastProgress and read are the client's own: never sent or saved,
// and cleared with the quest, so a slot that receives another quest
// announces that one afresh.
#include "shared/quests/QuestBase.h"

class EntityClient;

class QuestClient final : public QuestBase {
  public:
    // Where and how long the announcements show, and their text kind (a new
    // one replaces the one on screen).
    static constexpr int messageX = 320;
    static constexpr int messageY = 200;
    static constexpr float messageSeconds = 5.0f;
    static constexpr int messageKind = 1;

    QuestClient() = default;
    // Copies are how a snapshot's quest records are read aside.
    QuestClient(const QuestClient&) = default;
    QuestClient& operator=(const QuestClient&) = default;
    ~QuestClient() = default;

    // A quest record of a snapshot; false when the stream failed (a record
    // the quest refuses leaves it as it was).
    bool readState(PackedData& data);

    void reset() override;
    // A record that set the quest up again: its current counter is no news.
    void afterSetUp(bool fromRecord, QuestBase* source, EntityBase* giver, EntityBase* target,
                    DatabaseEntry* entry) override;
    GameBase* getGame() override;
    int getNpcCount() override;
    String getNpcName(int npcIndex) override;
    int getNpcType(int npcIndex) override;

    // Once per frame: completion from the goals, the announcements, the
    // progress line.
    void think();
    // The entity is the person a NeededItem quest brings the item to.
    bool isNeededItemTarget(const EntityClient* entity) const;

    bool announced = false;
    int32_t lastProgress = -1;
    // Set once the journal has shown the quest's text.
    bool read = false;

  private:
    void announceCompletion();
    void announceFailure();
    // A text message and, when sound is not -1, that interface sound.
    static void show(const String& text, int sound);
};
