// The text sources of the quest log, the quest dialogs, the conversation
// window and the level and world panels: level names with their marks,
// the world's name and modifiers, planet status, the quests of a level,
// the journal's slots, the offer, leadership and hand-in texts and the most
// urgent timed quests.
//
// The dialogs name their quest by the "SelectedQuest" variable, which menus
// set: it is read as a number (not a number reads 0) and a quest outside
// the list gives the dialog's no-quest text, never a read outside it.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/Position.h"
#include "core/Systems.h"
#include "core/Time.h"
#include "core/UserVarSystem.h"
#include "rules/GameEnums.h"
#include "rules/QuestDefinition.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "shared/covenants/CovenantBase.h"
#include "ui/TextSourceRules.h"
#include "ui/UIWidget.h"
#include "ui/maps/WorldMap.h"

namespace text_sources {

namespace {

using L = LocalizationSystem;

// Used for both timed quest clocks below, so the two treat fractions of a second alike.
constexpr float clockTolerance = 0.05f;
// A leadership quest's time shows whole minutes from five minutes left.
constexpr float leadershipSecondsHiddenFrom = 300.0f;
// Valid slots are 0 to 9. questText and questTitle test this range before they ask the player
// about a slot.
constexpr int questSlotCount = 10;
// A level's quest lines start with this.
const char* const questLinePrefix = "  ";

PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

// Falls back to a default Time without a game, so callers can pass the result on without a test.
Time gameTime()
{
    return gGameClient ? gGameClient->getGameTime() : Time();
}

// -1 stands for no world map. The world modifiers then shrink to those that apply everywhere,
// because no single level matches -1.
int shownMapLevel()
{
    return gWorldMap ? gWorldMap->getShownLevel() : -1;
}

// The name is fetched first and then changed in place by colorByLevelOwners, so without a game
// client it stays uncoloured. The level is passed by the address of this function's own copy,
// which leaves the caller's number untouched.
String recolouredLevelName(int level)
{
    String name = gWorld ? gWorld->getLevelNameOf(&level) : String();
    if (gGameClient)
        gGameClient->colorByLevelOwners(level, name);
    return name;
}

// The marks go in front of the name. They depend on the player, which is why this needs one while
// recolouredLevelName does not.
String markedLevelName(const PlayerClient& player, int level)
{
    String text;
    player.appendLevelMarks(level, text);
    return text + recolouredLevelName(level);
}

// The quest "SelectedQuest" names; null when it is empty or names none.
QuestClient* selectedQuest()
{
    if (!gUserVarSystem || !gGameClient)
        return nullptr;
    const String text = gUserVarSystem->getStringVar("SelectedQuest");
    // Empty text has to be caught before the conversion: it would read as 0, and 0 is a real
    // index, so the first quest would appear with nothing selected.
    if (text.empty())
        return nullptr;
    const int index = text.toInt();
    // Rejects both ends of the range before getQuest is called; with 4 quests, indices 0 to 3 pass
    // and 4 does not.
    if (index < 0 || index >= gGameClient->getQuestCount())
        return nullptr;
    QuestClient* quest = gGameClient->getQuest(index);
    // A place in the list can be empty or hold a quest that is not valid, so being in range is not
    // enough.
    return quest && quest->isValid() ? quest : nullptr;
}

// A computer-run covenant shown by the widget gives quests; the player's
// own covenant does not.
CovenantClient* covenantQuestGiver(UIWidget& widget)
{
    return dynamic_cast<CovenantClient*>(widget.getCovenant(true));
}

EntityClient* playerTarget()
{
    return gClient ? gClient->getPlayerTarget(false) : nullptr;
}

// A level of -1 applies everywhere. With the map on level 3, modifiers for -1 and 3 are shown and
// one for 2 is not. Ids that are unknown or of another entry type are dropped, so a true result
// also means that the database and the entry exist.
bool isWorldModifierShown(int id, int level, int mapLevel)
{
    const DatabaseEntry* entry = gDatabase ? gDatabase->getEntry(id) : nullptr;
    return entry && gDatabase->getEntryType(entry) == DbTypeWorldModifier && (level == -1 || level == mapLevel);
}

// The levels run parallel to worldModifierIds. When that list is the shorter one, the modifiers
// past its end count as applying everywhere. The caller must have checked gGameClient.
int worldModifierLevel(size_t i)
{
    const Array<int>& levels = gGameClient->worldModifierValues;
    return i < levels.size() ? levels[i] : -1;
}

// Calls write for each shown modifier in list order, so names and descriptions come out in the
// same order. gGameClient must be set before the call; gDatabase needs no test here because
// isWorldModifierShown is false without it.
template <class Write> void forEachShownWorldModifier(Write write)
{
    // Read once, so that one pass judges all modifiers against the same map level.
    const int mapLevel = shownMapLevel();
    const Array<int>& ids = gGameClient->worldModifierIds;
    for (size_t i = 0; i < ids.size(); ++i) {
        const int level = worldModifierLevel(i);
        if (isWorldModifierShown(ids[i], level, mapLevel))
            write(*gDatabase->getEntry(ids[i]), level);
    }
}

// The shipped modifiers name their texts by bare localization keys.
String asShownText(const String& text)
{
    return gLocalizationSystem ? gLocalizationSystem->markKeyIfBare(text) : text;
}

// The shipped modifiers keep their text under "Description".
String modifierDesc(const DatabaseEntry& entry)
{
    // "Desc" wins when it has text; "Description" is read only when it is empty.
    const String desc = entry.getString("Desc");
    return asShownText(desc.empty() ? entry.getString("Description") : desc);
}

// Brings its own leading space, so callers append it straight to a name or description; it is
// empty for a modifier that applies everywhere.
String thisSystemOnly(int level)
{
    return level != -1 ? " (" + L::makeKey("ThisSystemOnly") + ")" : String();
}

} // namespace

// ---- Level names ----

String areaName(UIWidget&, int, const String&)
{
    const PlayerClient* player = localPlayer();
    return player ? markedLevelName(*player, player->getPosition().level) : String();
}

String areaNameNoKey(UIWidget&, int, const String&)
{
    const PlayerClient* player = localPlayer();
    return player ? recolouredLevelName(player->getPosition().level) : String();
}

// Names the level the map shows, which can differ from the one the player stands on. The player is
// still needed for the marks.
String worldMapAreaName(UIWidget&, int, const String&)
{
    const PlayerClient* player = localPlayer();
    return player ? markedLevelName(*player, shownMapLevel()) : String();
}

String worldMapAreaNameNoKey(UIWidget&, int, const String&)
{
    // The player adds nothing to this name, but without one the text is empty, in step with
    // worldMapAreaName.
    return localPlayer() ? recolouredLevelName(shownMapLevel()) : String();
}

// ---- The world ----

String worldName(UIWidget&, int, const String&)
{
    // The world's name serves as the database key; the text shown is the "Name" field of the entry
    // found.
    const DatabaseEntry* entry = gWorld && gDatabase ? gDatabase->findEntry(gWorld->getWorldName()) : nullptr;
    return entry ? entry->getString("Name") : String();
}

String persistentWorldName(UIWidget&, int, const String&)
{
    return gGameClient ? gGameClient->persistentWorldName : String();
}

String worldModifierNames(UIWidget&, int, const String&)
{
    // This message is for a world with no modifiers at all. If there are some but none applies to
    // the map's level, the result is empty text.
    if (!gGameClient || gGameClient->worldModifierIds.empty())
        return L::makeKey("NoKnownWorldModifiers");
    String text;
    bool first = true;
    forEachShownWorldModifier([&](const DatabaseEntry& entry, int level) {
        // The line break goes before each entry but the first, so the text neither starts nor ends
        // with one.
        if (!first)
            text += "\n";
        first = false;
        text += asShownText(entry.getString("Name")) + thisSystemOnly(level);
    });
    return text;
}

String worldModifierDescs(UIWidget&, int, const String&)
{
    if (!gGameClient)
        return String();
    String text;
    bool first = true;
    forEachShownWorldModifier([&](const DatabaseEntry& entry, int level) {
        const String desc = modifierDesc(entry);
        // Leaves before the separator is written and before first is cleared, so a modifier
        // without a description makes no gap, even at the top of the list.
        if (desc.empty())
            return;
        if (!first)
            text += "\n\n";
        first = false;
        text += desc + thisSystemOnly(level);
    });
    return text;
}

String planetStatus(UIWidget&, int number, const String&)
{
    return gGameClient ? gGameClient->getPlanetStatusText(number) : String();
}

// Uses the level the player stands on, so it needs a player; availableQuestsOnMapLevel uses the
// map's level and does not.
String availableQuestsOnLevel(UIWidget&, int, const String&)
{
    const PlayerClient* player = localPlayer();
    if (!player || !gGameClient)
        return String();
    return gGameClient->getQuestsInLevelText(player->getPosition().level, questLinePrefix);
}

String availableQuestsOnMapLevel(UIWidget&, int, const String&)
{
    return gGameClient ? gGameClient->getQuestsInLevelText(shownMapLevel(), questLinePrefix) : String();
}

// ---- The quest log ----

String questText(UIWidget& widget, int, const String&)
{
    // Not const, because showing a quest below also marks it as read.
    PlayerClient* player = localPlayer();
    if (!player)
        return String();
    // Tested before the slot, so an empty journal gets its message whatever slot is selected.
    if (player->getNumQuests() == 0)
        return L::makeKey("NoActiveQuests");
    // Text that is not a number reads as 0 and so selects the first slot.
    const int slot = widget.getUserVarValue().toInt();
    if (slot < 0 || slot >= questSlotCount || !player->hasQuestInSlot(slot))
        return String();
    // Building this text has a side effect: the quest counts as read from now on. It comes after
    // the slot checks so that getQuestInSlot is asked only for a filled slot.
    player->getQuestInSlot(slot)->read = true;
    return player->getQuestSlotText(slot);
}

// Takes its slot from the number parameter, so a list can show several titles at once, and unlike
// questText leaves the read mark alone.
String questTitle(UIWidget&, int number, const String&)
{
    const PlayerClient* player = localPlayer();
    if (!player || !gGameClient || number < 0 || number >= questSlotCount || !player->hasQuestInSlot(number))
        return String();
    // A journal slot is not a quest number; the player translates the slot into an index in the
    // game's quest list first.
    return gGameClient->getQuestTitleText(player->getQuestIndexInSlot(number), true);
}

// ---- The quest dialogs ----

String potentialQuestText(UIWidget& widget, int, const String&)
{
    QuestClient* quest = selectedQuest();
    if (!quest)
        return L::makeKey("NoNewQuestsAvailable");
    const PlayerClient* player = localPlayer();
    if (!player)
        return String();
    const EntityClient* shown = widget.getEntityClient();
    // A valid selection alone is not enough: the entity shown must have a quest for the player, or
    // the widget must show a computer-run covenant. Otherwise the dialog says that there are no
    // new quests.
    const bool offered = (shown && shown->hasQuestForPlayer()) || covenantQuestGiver(widget);
    if (!offered)
        return L::makeKey("NoNewQuestsAvailable");
    return quest->getText(player->getStat(StatLevel), gameTime());
}

String potentialLeadershipQuestText(UIWidget&, int, const String&)
{
    QuestClient* quest = selectedQuest();
    if (!quest)
        return L::makeKey("NoNewQuestsAvailable");
    const PlayerClient* player = localPlayer();
    if (!player)
        return String();
    // gGameClient needs no test here, because selectedQuest returns null without it. With no
    // leadership quest counted, even a valid selection shows the no-quest text.
    if (gGameClient->countLeadershipQuests(true, false, false) <= 0)
        return L::makeKey("NoNewQuestsAvailable");
    return quest->getText(player->getStat(StatLevel), gameTime());
}

String solvedQuestText(UIWidget& widget, int, const String&)
{
    QuestClient* quest = selectedQuest();
    if (!quest)
        return L::makeKey("NoCompletedQuests");
    const PlayerClient* player = localPlayer();
    if (!player)
        return String();
    const EntityClient* target = playerTarget();
    // The target must hold this very quest, a stricter test than in potentialQuestText, where any
    // quest for the player will do. A selected quest that fails it shows empty text instead of
    // "NoCompletedQuests".
    const bool handedIn = (target && target->hasQuest(quest->questIndex)) || covenantQuestGiver(widget);
    return handedIn ? quest->getSolvedText(player->getStat(StatLevel)) : String();
}

String solvedQuestTitle(UIWidget& widget, int, const String&)
{
    if (!localPlayer() || !gGameClient)
        return String();
    const EntityClient* target = playerTarget();
    // A target takes precedence, and the covenant is looked at only without one. After the next
    // test exactly one of the two is set, so the loop can use giver whenever target is null.
    const CovenantClient* giver = target ? nullptr : covenantQuestGiver(widget);
    if (!target && !giver)
        return String();
    // Does not read "SelectedQuest": the first complete quest in list order that belongs to the
    // target or covenant gives the title.
    for (int i = 0; i < gGameClient->getQuestCount(); ++i) {
        const QuestClient* quest = gGameClient->getQuest(i);
        if (!quest || !quest->isValid() || !quest->isComplete(false))
            continue;
        // An entity is asked whether it holds quest i, while a covenant is matched by the giver
        // index stored in the quest.
        const bool held = target ? target->hasQuest(i) : quest->giverCovenant == giver->covenantIndex;
        if (held)
            return gGameClient->getQuestTitleText(i, false);
    }
    return String();
}

// ---- Conversation ----

String npcChatText(UIWidget&, int, const String&)
{
    return gGameClient ? gGameClient->serverReports().getNpcChatText() : String();
}

String questQuestion(UIWidget&, int, const String&)
{
    const EntityClient* target = playerTarget();
    return target ? target->getQuestionText() : String();
}

String questAnswer(UIWidget&, int number, const String&)
{
    const EntityClient* target = playerTarget();
    return target ? target->getAnswerText(number) : String();
}

// ---- Timed quests ----

String shortestTimeQuestTitle(UIWidget&, int, const String&)
{
    const PlayerClient* player = localPlayer();
    // The same call picks the quest for shortestTimeQuestTime, so a title and a clock shown side
    // by side belong to the same quest.
    QuestClient* quest = player ? player->getMostUrgentTimedQuest() : nullptr;
    return quest ? quest->getTitleText(true, Position(), true, false) : String();
}

String shortestTimeQuestTime(UIWidget&, int, const String&)
{
    const PlayerClient* player = localPlayer();
    const QuestClient* quest = player ? player->getMostUrgentTimedQuest() : nullptr;
    return quest ? formatSeconds(quest->getTimeLeft(gameTime()), true, clockTolerance, 0.0f) : String();
}

String shortestTimeLeadershipQuestTime(UIWidget&, int, const String&)
{
    // Leadership quests come from the game client, not from the player's journal, so this works
    // without a player.
    const QuestClient* quest = gGameClient ? gGameClient->getMostUrgentLeadershipQuest() : nullptr;
    if (!quest)
        return String();
    // The last argument is what sets this clock apart from shortestTimeQuestTime, which passes
    // 0.0f there; the same time left can therefore look different in the two.
    return formatSeconds(quest->getTimeLeft(gameTime()), true, clockTolerance, leadershipSecondsHiddenFrom);
}

} // namespace text_sources
