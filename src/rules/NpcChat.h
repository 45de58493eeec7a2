#pragma once
// What town NPCs say. An NpcChat is one group of chat lines of a dialog type
// ("Normal" for plain greetings, otherwise the event it answers), valid for
// players within a level and reputation range; the game rules build one per
// NpcChat entry and own it. A DynamicNpcChat is a line an event made topical:
// the server world keeps an array of them and counts their time down.
#include "core/Containers.h"
#include "core/SafePtr.h"
#include "core/SimpleData.h"
#include "core/String.h"

class DatabaseEntry;
class SafeClass;

class NpcChat : public SimpleData {
  public:
    NpcChat() = default;

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // With anyNormal, true for every normal group; otherwise the dialog type
    // must match (hash first, then the text ignoring case). Either way level
    // and reputation must lie within the group's inclusive ranges.
    bool matches(bool anyNormal, const String& type, int typeHash, int level, int reputationLevel) const;
    // The number of lines times "ChanceEachChat".
    float getChatChance() const;
    // One line drawn uniformly on stream 0; "" when there are none.
    String getRandomText() const;

    String dialogType;          // "DialogType"
    int dialogTypeHash = 0;     // hashStringNoCase of dialogType
    bool normal = false;        // dialogType is "Normal", any letter case
    float minLevel = 0.0f;      // "MinLevel"
    float maxLevel = 0.0f;      // "MaxLevel"
    float minReputationLevel = 0.0f; // "MinReputationLevel"
    float maxReputationLevel = 0.0f; // "MaxReputationLevel"
    float dynamicChance = 0.0f;      // "DynamicChance": a used line may become gossip
    float dynamicTimeLimit = 0.0f;   // "DynamicTimeLimit": seconds that gossip lasts
    float chanceEachChat = 0.0f;     // "ChanceEachChat"
    Array<String> chatText;          // "ChatText"
    bool dynamic = false;            // "Dynamic": the line is used as written
};

// A plain copyable value. Entities are safe classes, so the subject is held
// as one: the rules library sits below the entity code. The covenant is the
// database entry of the covenant's definition, which is what two covenants
// are compared by.
class DynamicNpcChat {
  public:
    bool isActive() const { return timeLeft > 0.0f; }
    void update(float seconds) { timeLeft -= seconds; }
    void setSubject(SafeClass* entity) { subject = entity; }
    // Null for a line about no covenant in particular.
    void setCovenant(DatabaseEntry* covenantDefinitionEntry) { covenant = covenantDefinitionEntry; }

    // True when the line is about nobody or about entity, is told by NPCs of
    // npcKind, does not contain excludedText (every text contains "", so an
    // empty excludedText never matches) and is about no covenant or about
    // the given one.
    bool matches(const SafeClass* entity, const DatabaseEntry* covenantDefinitionEntry, int npcKind,
                 const String& excludedText) const;

    int npcType = 0; // NpcType of the NPCs who may tell it
    String text;
    float timeLeft = 0.0f;
    SafePtr<SafeClass> subject;
    DatabaseEntry* covenant = nullptr;
};
