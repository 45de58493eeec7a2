#include "app/client/SoundSteps.h"

#include "app/client/AppSoundHooks.h"
#include "core/LogSystem.h"
#include "platform/Engine.h"
#include "sound/OpenALDriver.h"
#include "sound/SoundSystem.h"

namespace {

AppClientSoundHooks clientSoundHooks;
AppSoundGameHooks soundGameHooks;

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
        gSoundSystem->setHooks(&soundGameHooks);
        setClientSoundHooks(&clientSoundHooks);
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
        if (&getClientSoundHooks() == &clientSoundHooks)
            setClientSoundHooks(nullptr);
        SoundSystem::destroy();
    });
}
