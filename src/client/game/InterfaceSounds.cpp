/*
 * Holds the handles of the interface sounds and plays them through the client's sound hooks.
 * loadSettings fills them from the database entry and from fixed file names, release empties them,
 * and the play methods choose one by kind. A refused action plays its sound first and then puts
 * its text on the screen.
 */
#include "client/game/InterfaceSounds.h"

#include "assets/Database.h"
#include "client/Client.h"
#include "client/ClientSoundHooks.h"
#include "core/LogSystem.h"

namespace {

// The order must match the Sound enum: loadSettings uses one index for both the key and the
// handle.
const char* const soundKeys[InterfaceSounds::SoundCount] = {
    "SoundNameItemPickup",    "SoundNameItemRepair",      "SoundNameQuestComplete",
    "SoundNameQuestFailed",   "SoundNameMessageAlert",    "SoundNameChatAlert",
    "SoundNameInvalidAction", "SoundNameLostEffect",      "SoundNameBuyItem",
    "SoundNameSellItem",      "SoundNameUseSlot",         "SoundNameSkillIncrease",
    "SoundNameAttributeIncrease", "SoundNameWonGame",     "SoundNameLostGame",
    "SoundNameTownAttackWarning",
};

const char* const thrusterNames[2] = {"Sounds/Ship/Thrusters_loop.wav", "Sounds/Ship/Thrusters_loop.snd"};
const char* const achievementName = "Sounds/achievementUnlocked.ogg";

void load(const String& name, ResourceHandle& handle)
{
    // Cleared first, so that on a reload an empty name leaves an empty handle and not the earlier
    // sound.
    handle.clear();
    if (!name.empty())
        getClientSoundHooks().loadSound(name, handle);
}

} // namespace

void InterfaceSounds::loadSettings()
{
    // Without a database there is nothing to read (a bare test client).
    if (gDatabase) {
        DatabaseEntry* entry = gDatabase->findEntry("GameSystem");
        // In this case the sixteen handles keep what they held; the fixed sounds below are loaded
        // all the same.
        if (!entry) {
            logError("GameSystem database entry not found!\n");
        } else {
            for (int i = 0; i < SoundCount; ++i)
                load(entry->getString(soundKeys[i]), sounds[i]);
        }
    }
    for (int i = 0; i < 2; ++i)
        load(thrusterNames[i], thrusterSounds[i]);
    load(achievementName, achievementSound);
}

void InterfaceSounds::release()
{
    for (ResourceHandle& sound : sounds)
        sound.clear();
    for (ResourceHandle& sound : thrusterSounds)
        sound.clear();
    achievementSound.clear();
}

void InterfaceSounds::playInterfaceSound(int kind, int entityNumber, int soundId) const
{
    const ResourceHandle* sound = nullptr;
    // The range stops at AttributeIncrease, 12, because kind 13 means the achievement here
    // although WonGame has the same number in the enum. The last three handles are reached through
    // getHandle instead.
    if (kind >= 0 && kind <= AttributeIncrease)
        sound = &sounds[kind];
    else if (kind == achievementKind)
        sound = &achievementSound;
    if (!sound)
        return;
    // Without a client the -1 is passed on to the hooks as it is.
    if (entityNumber == -1 && gClient)
        entityNumber = gClient->getPlayerEntityIndex();
    getClientSoundHooks().playSound(*sound, entityNumber, soundId, false, noSoundPosition(), 0.0f, 0.0f);
}

void InterfaceSounds::showInvalidActionMessage(const String& text, bool silent) const
{
    if (!silent)
        playInterfaceSound(InvalidAction, -1, -1);
    if (gClient)
        gClient->getHooks().addTextMessage(text, centreTextX, centreTextY, invalidActionSeconds, centreTextKind,
                                           true);
}

const ResourceHandle& InterfaceSounds::getHandle(int sound) const
{
    // Static, so that the reference returned for an index out of range stays valid after the call.
    static const ResourceHandle none;
    return sound >= 0 && sound < SoundCount ? sounds[sound] : none;
}

bool InterfaceSounds::isThrusterSound(const ResourceHandle& handle) const
{
    // The empty test comes first because a thruster loop that is not loaded has an empty handle
    // too, and an empty argument must not pass for it.
    return !handle.isEmpty() && (handle == thrusterSounds[0] || handle == thrusterSounds[1]);
}
