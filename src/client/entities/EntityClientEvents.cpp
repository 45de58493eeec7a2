// The entity mirror's animation events: the models' client commands become
// events of the "EntityClient" class, whose fifteen kinds play sounds and
// start or stop effects bound to the entity. One row per kind: its name, how
// many arguments it needs and what it does.
#include <cmath>
#include <cstdlib>

#include "assets/Animation.h"
#include "assets/Database.h"
#include "assets/Model.h"
#include "client/ClientEffectHooks.h"
#include "client/ClientSoundHooks.h"
#include "client/entities/EntityClient.h"
#include "core/ClassInfo.h"
#include "core/EventSystem.h"
#include "rules/GameEnums.h"

namespace entity_client_events {

using Args = Array<String>;
using Handler = void (*)(EntityClient& entity, const Args& args);

void playSoundFile(EntityClient& entity, const String& file, int soundId, bool looped)
{
    ClientSoundHooks& sounds = getClientSoundHooks();
    ResourceHandle handle;
    sounds.loadSound("Sounds/" + file, handle);
    sounds.playSound(handle, entity.getEntityNumber(), soundId, looped, noSoundPosition(), 0.0f, 0.0f);
    // The sound system keeps its own reference while the sound plays.
    handle.clear();
}

bool isLocalPlayer(const EntityClient& entity)
{
    return entity.getEntityNumber() == getEntityClientHost().getPlayerEntityIndex();
}

// The C conversion, except that a text that is no finite number (nan, inf)
// counts as no scale at all.
float scaleArgument(const Args& args, size_t at)
{
    if (args.size() <= at)
        return 1.0f;
    const float value = std::strtof(args[at].c_str(), nullptr);
    return std::isfinite(value) ? value : 1.0f;
}

// An equipment location by name; a name that is none (which a model may
// carry) means no slot, without a log line.
int bodySlot(const String& name)
{
    for (int i = 0; i < EquipedLocationCount; ++i)
        if (name.compareNoCase(equipedLocationNumToName(i)) == 0)
            return i;
    return EquipSlotNone;
}

void sound(EntityClient& e, const Args& a)
{
    playSoundFile(e, a[0], 0, false);
}
void loopSound(EntityClient& e, const Args& a)
{
    if (!isLocalPlayer(e))
        playSoundFile(e, a[0], -1, true);
}
void stopLoopSound(EntityClient& e, const Args&)
{
    if (!isLocalPlayer(e))
        getClientSoundHooks().stopSound(e.getEntityNumber(), -1);
}
void playDatabaseSound(EntityClient& e, const Args& a)
{
    e.playDatabaseSound(a[0]);
}
void startEffect(EntityClient& e, const Args& a)
{
    getClientEffectHooks().startEffect(e, a[0], a[1], scaleArgument(a, 2));
}
void stopEffect(EntityClient& e, const Args& a)
{
    getClientEffectHooks().stopEffect(e, a[0], a[1]);
}
void spawnEffect(EntityClient& e, const Args& a)
{
    getClientEffectHooks().spawnEffect(e, a[0], a[1], scaleArgument(a, 2));
}
void startBeam(EntityClient& e, const Args& a)
{
    getClientEffectHooks().startBeam(e, a[0], a[1]);
}
void stopBeam(EntityClient& e, const Args& a)
{
    getClientEffectHooks().stopBeam(e, a[0], a[1]);
}
void startSwipe(EntityClient& e, const Args& a)
{
    getClientEffectHooks().startSwipe(e, a[0], a[1], a[2], EquipSlotNone);
}
void stopSwipe(EntityClient& e, const Args& a)
{
    getClientEffectHooks().stopSwipe(e, a[0], a[1], a[2], EquipSlotNone);
}
// The body slot comes second in the command and last in the call.
void startClientModelSwipe(EntityClient& e, const Args& a)
{
    getClientEffectHooks().startSwipe(e, a[0], a[2], a[3], bodySlot(a[1]));
}
void stopClientModelSwipe(EntityClient& e, const Args& a)
{
    getClientEffectHooks().stopSwipe(e, a[0], a[2], a[3], bodySlot(a[1]));
}
// The attachment tag comes second in the command and last in the call.
void startAttachedSwipe(EntityClient& e, const Args& a)
{
    getClientEffectHooks().startAttachedSwipe(e, a[0], a[2], a[3], a[1]);
}
void stopAttachedSwipe(EntityClient& e, const Args& a)
{
    getClientEffectHooks().stopAttachedSwipe(e, a[0], a[2], a[3], a[1]);
}

struct Row {
    const char* name;
    size_t requiredArguments;
    Handler handler;
};

const Row rows[] = {
    {"sound", 1, sound},
    {"loopSound", 1, loopSound},
    {"stopLoopSound", 0, stopLoopSound},
    {"playDatabaseSound", 1, playDatabaseSound},
    {"startEffect", 2, startEffect},
    {"stopEffect", 2, stopEffect},
    {"spawnEffect", 2, spawnEffect},
    {"startBeam", 2, startBeam},
    {"stopBeam", 2, stopBeam},
    {"startSwipe", 3, startSwipe},
    {"stopSwipe", 3, stopSwipe},
    {"startClientModelSwipe", 4, startClientModelSwipe},
    {"stopClientModelSwipe", 4, stopClientModelSwipe},
    {"startAttachedSwipe", 4, startAttachedSwipe},
    {"stopAttachedSwipe", 4, stopAttachedSwipe},
};
constexpr int rowCount = static_cast<int>(sizeof(rows) / sizeof(rows[0]));

// The event type of each row, for the class record they were made for.
struct RowTypes {
    Event* types[rowCount] = {};
    ClassInfo* madeFor = nullptr;
};
RowTypes rowTypes;

// The row of a command name; -1 for a name that is none of ours.
int findRow(const String& name)
{
    for (int i = 0; i < rowCount; ++i)
        if (name.compareNoCase(rows[i].name) == 0)
            return i;
    return -1;
}

int findRowOfType(int id)
{
    if (rowTypes.madeFor != EntityClient::classInfo)
        return -1;
    for (int i = 0; i < rowCount; ++i)
        if (rowTypes.types[i] && rowTypes.types[i]->getId() == id)
            return i;
    return -1;
}

} // namespace entity_client_events

namespace ev = entity_client_events;

void EntityClient::registerEvents()
{
    if (!classInfo || !gEventSystem || ev::rowTypes.madeFor == classInfo)
        return;
    for (int i = 0; i < ev::rowCount; ++i)
        ev::rowTypes.types[i] = gEventSystem->registerEvent(ev::rows[i].name);
    ev::rowTypes.madeFor = classInfo;
    clearWithRegistry(&ev::rowTypes.madeFor);
}

void EntityClient::registerEventHandlers()
{
    if (!classInfo || ev::rowTypes.madeFor != classInfo)
        return;
    for (int i = 0; i < ev::rowCount; ++i)
        classInfo->addEventHandler(ev::rowTypes.types[i],
                                   EventHandler<Listener>(&EntityClient::onTableEvent));
}

void EntityClient::onTableEvent(Event* event)
{
    const int row = event ? ev::findRowOfType(event->getId()) : -1;
    if (row < 0)
        return;
    ev::Args args;
    while (event->getRemainingSize() > 0)
        args.push_back(event->readString());
    // A command short of what its kind needs does nothing.
    if (args.size() < ev::rows[row].requiredArguments)
        return;
    ev::rows[row].handler(*this, args);
}

void EntityClient::onAnimationEvent(int animation, int kind, int frame)
{
    if (!gEventSystem || ev::rowTypes.madeFor != classInfo || !classInfo)
        return;
    const ModelResource* model = getModel();
    const Animation* played = model ? model->getAnimation(animation) : nullptr;
    if (!played)
        return;
    for (int i = played->findNextCommand(kind, frame, -1, true); i != -1;
         i = played->findNextCommand(kind, frame, i, true)) {
        const AnimationCommand* command = played->getCommand(i, true);
        // Only our fifteen names; anything else a model carries is ignored.
        const int row = command ? ev::findRow(command->name) : -1;
        if (row < 0 || !ev::rowTypes.types[row])
            continue;
        Event* event = gEventSystem->createEvent(ev::rowTypes.types[row]);
        for (const String& argument : command->arguments)
            event->writeString(argument);
        processEvent(event, true);
    }
}

void EntityClient::playDatabaseSound(const String& key)
{
    const int type = getDatabaseEntryType();
    if (type != DbTypeItem && type != DbTypeMoney && type != DbTypeQuestItem)
        return;
    const DatabaseEntry* entry = getDatabaseEntry();
    const String file = entry ? entry->getString(key) : String();
    if (!file.empty())
        ev::playSoundFile(*this, file, 0, false);
}
