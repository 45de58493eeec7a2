/*
 * Binds the sound system's life to the engine's phases: made and connected to its hooks first, its
 * file processors registered next, the device opened with the game data, and everything undone at
 * shutdown. The hook objects sit in one static here and are lent by address to both the sound
 * system and the client.
 */
#include "app/client/SoundSteps.h"

#include "app/client/AppSoundHooks.h"
#include "core/LogSystem.h"
#include "platform/Engine.h"
#include "sound/OpenALDriver.h"
#include "sound/SoundSystem.h"

namespace {

// What the sound steps lend the sound system and the client.
struct SoundProviders {
    AppClientSoundHooks clientSoundHooks;
    AppSoundGameHooks soundGameHooks;
};
SoundProviders soundProviders;

} // namespace

void startSoundSystem()
{
    if (gSoundSystem && !gSoundSystem->init(new OpenALDriver))
        logError("Sound system failed to initialize!  See User/log.txt for more info.\n");
}

void bindSoundSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "soundSystem", [] {
        SoundSystem::create();
        gSoundSystem->setHooks(&soundProviders.soundGameHooks);
        setClientSoundHooks(&soundProviders.clientSoundHooks);
    });
    bindEngineStep(P::SafeInit, "soundCommands", [] { SoundSystem::registerFileProcessors(); });
    bindEngineStep(P::SafeInit, "musicSystem", [] { SoundSystem::registerMusicProcessor(); });
    // Without a usable device the game goes on silent, as with s_initSound 0.
    bindEngineStep(P::DataInit, "soundSystem", [] { startSoundSystem(); });
    bindEngineStep(P::Shutdown, "soundShutdown", [] {
        if (gSoundSystem)
            gSoundSystem->shutdown();
    });
    bindEngineStep(P::Shutdown, "musicSystem", [] {});
    bindEngineStep(P::Shutdown, "soundSystem", [] {
        // Hooks that someone else has set since are left alone. Ours are withdrawn before the
        // sound system goes, so that the client does not call into a destroyed one.
        if (&getClientSoundHooks() == &soundProviders.clientSoundHooks)
            setClientSoundHooks(nullptr);
        SoundSystem::destroy();
    });
}
