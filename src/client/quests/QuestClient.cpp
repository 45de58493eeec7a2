/*
 * Turns changes in a quest's state into messages and sounds, and answers the shared quest code's
 * NPC questions from the world queries. Each call of think compares the current state with
 * announced and lastProgress, which remember what the player has already been told. All
 * announcements leave through show.
 */
#include "client/quests/QuestClient.h"

#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "client/game/InterfaceSounds.h"
#include "client/game/WorldQueries.h"
#include "core/PackedData.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "shared/game/GameBase.h"

bool QuestClient::readState(PackedData& data)
{
    readPackedData(data, true, false, GameRules::saveVersion);
    return !data.hasFailed();
}

void QuestClient::reset()
{
    announced = false;
    lastProgress = -1;
    read = false;
}

void QuestClient::afterSetUp(bool fromRecord, QuestBase* source, EntityBase* giver, EntityBase* target,
                             DatabaseEntry* entry)
{
    QuestBase::afterSetUp(fromRecord, source, giver, target, entry);
    // Comes after the base call, so it takes the counter as the set-up leaves it.
    lastProgress = progress;
}

GameBase* QuestClient::getGame()
{
    return getClientGameBase();
}

int QuestClient::getNpcCount()
{
    const WorldQueries* world = findWorldQueries();
    return world ? world->countLevelNpcs() : 0;
}

String QuestClient::getNpcName(int npcIndex)
{
    const WorldQueries* world = findWorldQueries();
    return world ? world->getLevelNpcName(npcIndex) : String();
}

int QuestClient::getNpcType(int npcIndex)
{
    const WorldQueries* world = findWorldQueries();
    return world ? world->getLevelNpcType(npcIndex) : 0;
}

bool QuestClient::isNeededItemTarget(const EntityClient* entity) const
{
    // The person is recognised by seed, and the level must match too, so an entity with the same
    // seed elsewhere does not count.
    return entity && questType == QuestTypeNeededItem && entity->randomSeed == nameSeeds[1] &&
           entity->getPosition().level == levelIndex;
}

// ---- Announcements ----

void QuestClient::think()
{
    if (!isValid())
        return;
    // Once set here, completed stays set in think even if the goals later read as unmet.
    if (!failed && !completed && isComplete(true))
        completed = true;
    const bool locatedLater = questType == QuestTypeDeadlyPoison || questType == QuestTypePetrify ||
                              questType == QuestTypeKidnapping || questType == QuestTypeIllness;
    // Until the level is known, messages are held back, not lost: announced and lastProgress are
    // still untouched.
    if (locatedLater && levelIndex == -1 && getLevelIndex(true) == -1)
        return;
    // Failure outranks completion. Both share the announced flag, so a quest already announced as
    // completed stays silent if it fails later.
    const bool done = completed && !failed;
    if (done && !announced)
        announceCompletion();
    else if (failed && !announced)
        announceFailure();

    int value = progress;
    // This type counts in its first goal, not in progress.
    if (questType == QuestTypeMonsterQuest)
        value = goals.empty() ? 0 : goals[0].count;
    // With lastProgress 3 and a value of 4 one line is shown and 4 is stored, so the next call is
    // silent. A completed quest shows no progress line, as the completion message covers it.
    if (value == lastProgress || done)
        return;
    show(getProgressText(false), -1);
    lastProgress = value;
}

void QuestClient::announceCompletion()
{
    show(definition->leadership ? "$$AnnounceLeadershipQuestCompleted$$" : "$$AnnounceQuestCompleted$$",
         InterfaceSounds::QuestComplete);
    announced = true;
}

void QuestClient::announceFailure()
{
    const String title = getTitleText(false, Position(), false, false);
    const char* format = obsolete ? "%s $$AnnounceQuestObsolete$$" : "%s $$AnnounceQuestFailed$$";
    show(formatString(format, title.c_str()), InterfaceSounds::QuestFailed);
    announced = true;
}

void QuestClient::show(const String& text, int sound)
{
    // Text and sound are independent: without a client the text is dropped, but the sound can
    // still play.
    if (!text.empty() && gClient)
        gClient->getHooks().addTextMessage(text, messageX, messageY, messageSeconds, messageKind, true);
    if (sound == -1)
        return;
    if (InterfaceSounds* sounds = findInterfaceSounds())
        sounds->playInterfaceSound(sound, -1, -1);
}
