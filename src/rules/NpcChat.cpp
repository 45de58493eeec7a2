/*
 * Holds the lines NPCs can say and decides which of them fit a given speaker and listener. Loading
 * fills a group through the field table and then derives the hash and normal flag that matching
 * reads, so a group must be loaded before it is matched. Chance and text are computed from the
 * loaded lines on request and change nothing in the group.
 */
#include "rules/NpcChat.h"

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"

namespace {

const EntryField<NpcChat> npcChatFields[] = {
    field::text("DialogType", &NpcChat::dialogType),
    field::real("MinLevel", &NpcChat::minLevel),
    field::real("MaxLevel", &NpcChat::maxLevel),
    field::real("MinReputationLevel", &NpcChat::minReputationLevel),
    field::real("MaxReputationLevel", &NpcChat::maxReputationLevel),
    field::real("DynamicChance", &NpcChat::dynamicChance),
    field::real("DynamicTimeLimit", &NpcChat::dynamicTimeLimit),
    field::real("ChanceEachChat", &NpcChat::chanceEachChat),
    field::list("ChatText", &NpcChat::chatText),
    field::flag("Dynamic", &NpcChat::dynamic),
};

} // namespace

void NpcChat::processDatabaseEntry(DatabaseEntry* entry)
{
    readEntryFields(entry, *this, npcChatFields);
    // Derived after the table has filled dialogType. Without an entry they become 0 and false,
    // whatever dialogType holds.
    dialogTypeHash = entry ? hashStringNoCase(dialogType) : 0;
    normal = entry && dialogType.compareNoCase("Normal") == 0;
}

bool NpcChat::matches(bool anyNormal, const String& type, int typeHash, int level, int reputationLevel) const
{
    // The normal path ignores type and typeHash. On the other path a differing hash rejects
    // cheaply, while equal hashes still need the text compared, since two texts can share one.
    if (anyNormal) {
        if (!normal)
            return false;
    } else if (typeHash != dialogTypeHash || type.compareNoCase(dialogType) != 0) {
        return false;
    }
    float levelValue = static_cast<float>(level);
    float reputationValue = static_cast<float>(reputationLevel);
    return minLevel <= levelValue && levelValue <= maxLevel && minReputationLevel <= reputationValue &&
           reputationValue <= maxReputationLevel;
}

float NpcChat::getChatChance() const
{
    // Four lines at 0.05 each give 0.2. The product is not capped, so 30 such lines give 1.5.
    return static_cast<float>(chatText.size()) * chanceEachChat;
}

String NpcChat::getRandomText() const
{
    if (chatText.empty())
        return String();
    int index = randomInt(static_cast<int>(chatText.size()), 0);
    // An index outside the list falls back to the first line, which exists because the empty case
    // has already returned.
    if (index < 0 || index >= static_cast<int>(chatText.size()))
        index = 0;
    return chatText[index];
}

bool DynamicNpcChat::matches(const SafeClass* entity, const DatabaseEntry* covenantDefinitionEntry, int npcKind,
                             const String& excludedText) const
{
    const SafeClass* about = subject.getSafePtr();
    if (about && about != entity)
        return false;
    if (npcKind != npcType)
        return false;
    if (text.find(excludedText) != std::string::npos)
        return false;
    // Covenant entries are compared by address. A line about a covenant fails when the caller
    // passes null.
    return !covenant || (covenantDefinitionEntry && covenantDefinitionEntry == covenant);
}

NpcChat* GameRules::findNpcChat(const String& name) const
{
    return npcChats.findByName(name);
}
