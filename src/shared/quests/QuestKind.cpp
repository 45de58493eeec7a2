// The shared quest kind table, filled by the families on first use.
#include "shared/quests/QuestKind.h"

namespace {

QuestKindRows& table()
{
    static QuestKindRows rows;
    static bool filled = false;
    if (!filled) {
        filled = true;
        addHuntQuestKinds(rows);
        addThreatQuestKinds(rows);
        addErrandQuestKinds(rows);
        addPeopleQuestKinds(rows);
        addEventQuestKinds(rows);
        addCovenantQuestKinds(rows);
    }
    return rows;
}

} // namespace

const QuestKind& questKind(QuestType type)
{
    return table().find(type);
}

QuestKind& addQuestKind(QuestType type, const String& name)
{
    addQuestTypeName(type, name);
    return table().add(type);
}
