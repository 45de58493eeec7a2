/*
 * Turns a running client's state into trace lines. Installing opens the log and wraps two frame
 * hooks: the first notes when the frame began, the second does the writing. At each frame's end a
 * new snapshot is compared with the last one, the queued messages are written out, the character
 * file is checked, and about once a second the player, nearby entities, map blips and item labels
 * are listed. All of this shares one Observer, whose frame number goes with every line.
 */
#include "app/client/TraceObserver.h"

#include <algorithm>
#include <chrono>
#include <sys/stat.h>

#include "app/TraceLines.h"
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/PlainName.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/game/MessageDisplay.h"
#include "client/items/InventoryClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/Systems.h"
#include "platform/Engine.h"
#include "platform/GraphicsSystem.h"
#include "shared/items/ItemBase.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/maps/MapBlip.h"
#include "ui/maps/MiniMap.h"
#include "ui/widgets/UIHelp.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Observer {
    TraceLog log;
    String userFolder;
    TraceSnapshot last;
    // Counted up before anything is written, so the first lines carry frame 1.
    unsigned frame = 0;
    Clock::time_point frameStart;
    // Means nothing until started is true; the first frame's end sets both.
    Clock::time_point lastSecond;
    bool started = false;
    // The character file last seen and its change time.
    String savedFile;
    // In nanoseconds as fileStamp gives it, with 0 for a file that could not be read.
    long long savedStamp = 0;
    // Messages shown since the last frame's lines.
    std::vector<String> messages;
};

// Made by the first install; the frame hooks that read it are installed
// with it.
Observer& observer()
{
    static Observer instance;
    return instance;
}

String entryName(DatabaseEntry* entry)
{
    return entry ? entry->getName() : String();
}

PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

// The order decides when several hold: a quest both failed and complete reads "failed".
String questState(const QuestClient& quest)
{
    if (quest.failed)
        return "failed";
    if (quest.obsolete)
        return "obsolete";
    if (quest.isComplete(false))
        return "complete";
    return "active";
}

// Declared ahead because the snapshot names its living monsters with it.
String entityWord(int index, EntityClient& entity);

TraceSnapshot takeSnapshot()
{
    TraceSnapshot now;
    if (gUISystem)
        for (UIMenu* menu : gUISystem->registry.getMenus())
            if (menu && menu->isVisible())
                now.menus.insert(menu->name);
    // Outside a game only the menus are filled in. Leaving a game therefore compares the last full
    // snapshot with one that has no items, quests or entities.
    if (!gClient || !gClient->isGameStarted())
        return now;
    now.inGame = true;
    now.level = gClient->getCurrentLevel();
    // The opening screen's game gets a fixed word of its own, whatever WorldName holds at that
    // time.
    now.world = gClient->isOpeningScreenRunning()
                    ? String("WorldOpeningScreen")
                    : (gUserVarSystem ? gUserVarSystem->getStringVar("WorldName") : String());
    if (now.world.empty())
        now.world = "World";
    if (PlayerClient* player = localPlayer()) {
        // Keyed by group and slot. An empty slot gets no key at all, so an item moved from one
        // slot to another shows as one key gone and another added.
        if (InventoryClient* inventory = player->getClientInventory())
            for (int group = 0; group < inventory->getNumInventories(); ++group)
                for (int slot = 0; slot < inventory->getInventorySize(group); ++slot)
                    if (ItemBase* item = inventory->getItem(group, slot))
                        now.items[{group, slot}] = entryName(item->getDatabaseEntry());
        for (int slot = 0; slot < PlayerClient::questSlotCount; ++slot)
            if (QuestClient* quest = player->getQuestInSlot(slot); quest && quest->isValid())
                now.quests[slot] = {quest->questIndex, questState(*quest)};
    }
    // Indices from firstLocalIndex up are left out, here and in the other entity walks below.
    if (gGameClient)
        for (int index = 0; index < EntityClient::firstLocalIndex; ++index) {
            EntityClient* entity = gGameClient->getEntity(index);
            if (!entity)
                continue;
            // Dead entities and those that are no monsters count as present too. A monster that
            // dies thus leaves the living map while its index can stay in this set.
            now.present.insert(index);
            if (entity->isMonsterType() && !entity->isDead())
                now.living[index] = {entityWord(index, *entity), entryName(entity->getDatabaseEntry())};
        }
    return now;
}

// An interface point (640 by 480) in window pixels, centred on a wide
// window as the graphics system draws the interface.
void toWindow(float x, float y, int& outX, int& outY)
{
    const float width = gGraphicsSystem ? static_cast<float>(gGraphicsSystem->width) : 640.0f;
    const float height = gGraphicsSystem ? static_cast<float>(gGraphicsSystem->height) : 480.0f;
    float halfWidth = 320.0f;
    const bool centred = gUserVarSystem && gUserVarSystem->getBoolVar("ui_centerWidescreenUI");
    // The ratio test is multiplied out: wider than 4 to 3. At 1920 by 1080, 5760 > 4320 holds and
    // halfWidth becomes about 426.7, so x 0 lands near pixel 240 and x 640 near 1680. Otherwise
    // halfWidth stays 320 and the interface spans the whole width. The height test also keeps the
    // division from meeting a zero.
    if (centred && height > 0.0f && width * 3.0f > height * 4.0f)
        halfWidth = 240.0f * width / height;
    outX = static_cast<int>(width * 0.5f + (x - 320.0f) / halfWidth * width * 0.5f);
    outY = static_cast<int>(y / 480.0f * height);
}

// "index:name", the name falling back to the entry's; a captain's ship goes
// by its captain's name.
String entityWord(int index, EntityClient& entity)
{
    String name = gClient && gClient->isHumanPlayerEntity(index) ? plainName(gClient->getPlayerNameByEntity(index))
                                                                 : String();
    if (name.empty())
        name = entity.getEntityName();
    if (name.empty())
        name = entryName(entity.getDatabaseEntry());
    return formatString("%d:%s", index, name.c_str());
}

// A blip names its entity when its target is one standing at its place; a
// captain out of sight is marked by the slot's place and name alone.
String blipEntity(const MapBlip& blip)
{
    // A player's blip is matched by name, since its text is the captain's name; the entity index
    // is then taken from the matching slot. An empty text never matches, or it would pair with an
    // unnamed slot.
    if (blip.kind == MapBlipKind::PlayerBlip && gClient)
        for (int slot = 0; slot < gClient->getNumPlayerSlots(); ++slot)
            if (plainName(gClient->getPlayerSlotName(slot)) == blip.text && !blip.text.empty())
                return formatString("%d:%s", gClient->getPlayerSlotEntityIndex(slot), blip.text.c_str());
    if (blip.target < 0 || blip.target >= EntityClient::firstLocalIndex || !gGameClient)
        return String();
    EntityClient* entity = gGameClient->getEntity(blip.target);
    if (!entity)
        return String();
    const Position at = entity->getPosition();
    // The match is exact: a blip placed before its target moved gets no name.
    if (at.level != blip.place.level || at.x != blip.place.x || at.y != blip.place.y)
        return String();
    return entityWord(blip.target, *entity);
}

// The marker kind's name; the player's own ship reads "Own" and a creature
// the player would attack "Hostile", so a test can steer toward a fight.
String blipKindWord(const MapBlip& blip)
{
    if (blip.kind == MapBlipKind::EntityBlip && gGameClient && blip.target >= 0 &&
        blip.target < EntityClient::firstLocalIndex)
        if (EntityClient* entity = gGameClient->getEntity(blip.target)) {
            // Tested before the monster check, so the player's own entity cannot read as hostile.
            if (gClient && blip.target == gClient->getPlayerEntityIndex())
                return "Own";
            if (entity->isMonsterType() && !entity->isDead() && entity->getCursorType(true, 0, false) == 2)
                return "Hostile";
        }
    return mapblip::row(blip.kind).name;
}

// The mini-map draws in the world's projection over the whole window.
void writeBlipLines(Observer& o)
{
    if (!gMiniMap || !gGraphicsSystem)
        return;
    const Array<MapBlip>& blips = gMiniMap->getBlips();
    const std::vector<Vector2>& points = gMiniMap->getBlipScreenPoints();
    const float width = static_cast<float>(gGraphicsSystem->width);
    const float height = static_cast<float>(gGraphicsSystem->height);
    // Blips and points are parallel lists, and the loop ends with the shorter one. The scaling has
    // no centring, unlike toWindow: at 1920 by 1080 a point at 160, 240 becomes pixel 480, 540.
    for (size_t i = 0; i < blips.size() && i < points.size(); ++i)
        o.log.write(o.frame, traceBlipLine(blipEntity(blips[i]), blipKindWord(blips[i]),
                                           static_cast<int>(points[i].x / 640.0f * width),
                                           static_cast<int>(points[i].y / 480.0f * height)));
}

// The labels the help panel placed in its last lay-out, while it shows them.
void writeLabelLines(Observer& o)
{
    auto* help = gUISystem ? dynamic_cast<UIHelp*>(gUISystem->helpBottomWidget) : nullptr;
    if (!help || !gGameClient || !help->showingItemLabels())
        return;
    // The three lists run in parallel, so only the indices present in all of them are used.
    const size_t count = std::min({help->labelTopLeft.size(), help->labelBottomRight.size(), help->labelEntities.size()});
    for (size_t i = 0; i < count; ++i) {
        EntityClient* entity = gGameClient->getEntity(help->labelEntities[i]);
        if (!entity)
            continue;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        toWindow(help->labelTopLeft[i].x, help->labelTopLeft[i].y, x1, y1);
        toWindow(help->labelBottomRight[i].x, help->labelBottomRight[i].y, x2, y2);
        // Both corners are converted first and the size is taken from the results, so width and
        // height are in window pixels too.
        o.log.write(o.frame, traceLabelLine(entityWord(help->labelEntities[i], *entity), x1, y1, x2 - x1, y2 - y1));
    }
}

// Needs a started game and a local player. The player's own line comes first; without the game
// client the entities, blips and labels are left out.
void writeSecondLines(Observer& o)
{
    PlayerClient* player = localPlayer();
    if (!gClient || !gClient->isGameStarted() || !player)
        return;
    const Position at = gClient->getPlayerPosition();
    o.log.write(o.frame, tracePlayerLine(at.level, at.x, at.y, player->getHealth(), player->getStat(StatMoney),
                                         player->getStat(StatXp)));
    if (!gGameClient)
        return;
    EntityClient* self = player->getEntity();
    for (int index = 0; index < EntityClient::firstLocalIndex; ++index) {
        EntityClient* entity = gGameClient->getEntity(index);
        if (!entity || entity == self || entity->isDead())
            continue;
        const int kind = entity->getCursorType(true, 0, false);
        // Another captain's ship offers no cursor, yet a test follows it.
        const bool captain = gClient->isHumanPlayerEntity(index);
        Vector2 topLeft, bottomRight;
        // The cursor test comes first, so the screen box is only worked out for entities that
        // offer a cursor or are captains.
        if ((kind == 0 && !captain) || !gClient->getEntityScreenBox(*entity, topLeft, bottomRight))
            continue;
        int x = 0, y = 0;
        // The line gives the middle of the entity's box, a point to aim the mouse at.
        toWindow((topLeft.x + bottomRight.x) * 0.5f, (topLeft.y + bottomRight.y) * 0.5f, x, y);
        o.log.write(o.frame, traceNearLine(entityWord(index, *entity), kind, x, y));
    }
    writeBlipLines(o);
    writeLabelLines(o);
}

// A message as the player reads it: its keys in the player's language.
String shownText(const String& text)
{
    if (!gLocalizationSystem)
        return text;
    String shown;
    shown.setFromUCString(gLocalizationSystem->translateText(text));
    return shown;
}

// The change time as one number of nanoseconds: 2 seconds and 5 nanoseconds give 2000000005. Zero
// stands for a file that cannot be examined.
long long fileStamp(const String& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
}

// The file of the character last played is watched even after the player
// has gone: saving and leaving a game happen in one frame.
void checkSaved(Observer& o)
{
    if (!o.savedFile.empty()) {
        const long long stamp = fileStamp(o.userFolder + "/" + o.savedFile);
        // A missing file is not reported, but its zero is remembered. A file that is absent when
        // watching begins, or vanishes for a while, therefore counts as saved once it appears.
        if (stamp != 0 && stamp != o.savedStamp)
            o.log.write(o.frame, traceSavedLine(o.savedFile));
        o.savedStamp = stamp;
    }
    PlayerClient* player = localPlayer();
    if (!player || player->getFileName().empty())
        return;
    const String file = "chars/" + player->getFileName() + ".chr";
    if (file == o.savedFile)
        return;
    o.savedFile = file;
    // The present stamp is the starting point, so merely loading an existing character writes no
    // "saved" line.
    o.savedStamp = fileStamp(o.userFolder + "/" + file);
}

void beginFrame()
{
    observer().frameStart = Clock::now();
}

void endFrame()
{
    Observer& o = observer();
    // Taken before any tracing work, so the frame's length leaves out the cost of this function.
    const Clock::time_point now = Clock::now();
    ++o.frame;
    TraceSnapshot snapshot = takeSnapshot();
    for (const String& line : traceDifferences(o.last, snapshot))
        o.log.write(o.frame, line);
    // Only after the comparison, because the move empties the snapshot.
    o.last = std::move(snapshot);
    for (const String& text : o.messages)
        o.log.write(o.frame, traceMessageLine(shownText(text)));
    o.messages.clear();
    checkSaved(o);
    // The clock restarts from this frame instead of advancing by a whole second, so the gaps are
    // never shorter than a second but can be longer. With frames of 0.6 seconds the lines come at
    // 0, 1.2 and 2.4.
    if (!o.started || now - o.lastSecond >= std::chrono::seconds(1)) {
        o.started = true;
        o.lastSecond = now;
        writeSecondLines(o);
    }
    o.log.write(o.frame, traceFrameLine(std::chrono::duration<double, std::milli>(now - o.frameStart).count()));
}

} // namespace

// Meant to be called once: a second call would wrap the wrappers, and each frame would then be
// counted and written twice.
bool installTraceObserver(const String& traceFile, const String& userFolder)
{
    Observer& instance = observer();
    if (!instance.log.open(traceFile))
        return false;
    instance.userFolder = userFolder;
    // Messages are only queued here; endFrame translates and writes them, so they carry the number
    // of the frame in which they were shown.
    setShownMessageListener([](const String& text) { observer().messages.push_back(text); });
    FrameHooks& hooks = frameHooks();
    // The earlier hook is copied into the new one and still runs. A hook assigned after this would
    // replace the wrapper and silence the trace.
    auto begin = hooks.profilerBeginFrame;
    hooks.profilerBeginFrame = [begin] {
        beginFrame();
        if (begin)
            begin();
    };
    // The frame wait is asked for after the frame is drawn and swapped.
    auto wait = hooks.frameWait;
    hooks.frameWait = [wait] {
        endFrame();
        // The earlier hook's wait is passed on unchanged; without one the answer is 0.
        return wait ? wait() : 0;
    };
    return true;
}
