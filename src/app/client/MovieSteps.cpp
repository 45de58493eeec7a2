#include "app/client/MovieSteps.h"

#include "platform/Engine.h"
#include "sound/MoviePlayer.h"

void bindMovieSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "moviePlayer", [] { MoviePlayer::create(); });
    bindEngineStep(P::DataInit, "movieCommands", [] { gMoviePlayer->registerCommands(); });
    bindEngineStep(P::DataInit, "branding", [] { gMoviePlayer->startBranding(); });
    bindEngineStep(P::Shutdown, "moviePlayer", [] { MoviePlayer::destroy(); });
    // While a movie or splash plays the tick does not idle in the background.
    frameHooks().moviePlaying = [] { return gMoviePlayer && gMoviePlayer->isPlaying(); };
}
