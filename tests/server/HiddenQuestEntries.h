#pragma once
// Hides quest entries of the loaded pack for one test: the game looks quest
// definitions up by name and takes only entries of type Quest, so retyping
// an entry makes it missing to the game while every other entry stays. The
// entries are retyped back as quests when the scope ends.
//
//     HiddenQuestEntries hidden({"QuestPlanetKnowledge"});
//     ASSERT_TRUE(hidden.allHidden());
#include <initializer_list>
#include <vector>

#include "assets/Database.h"

class HiddenQuestEntries {
  public:
    explicit HiddenQuestEntries(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(name, String(), DbTypeQuest) : nullptr;
            if (!entry || gDatabase->getEntryType(entry) != DbTypeQuest) {
                missing = true;
                continue;
            }
            entry->setKey("Type", "Info");
            hidden.push_back(entry);
        }
    }
    ~HiddenQuestEntries()
    {
        for (DatabaseEntry* entry : hidden)
            entry->setKey("Type", "Quest");
    }
    HiddenQuestEntries(const HiddenQuestEntries&) = delete;
    HiddenQuestEntries& operator=(const HiddenQuestEntries&) = delete;

    // Every name was a quest of the pack, and none is one any more.
    bool allHidden() const
    {
        if (missing)
            return false;
        for (DatabaseEntry* entry : hidden)
            if (gDatabase->getEntryType(entry) == DbTypeQuest)
                return false;
        return true;
    }

  private:
    std::vector<DatabaseEntry*> hidden;
    bool missing = false;
};
