// The client's movie hooks answered by the movie player: it takes the frame
// while it plays, and every key and button press is offered to it first.
#include "app/client/InterfaceHooks.h"
#include "sound/MoviePlayer.h"

bool InterfaceClientHooks::isMoviePlaying() { return gMoviePlayer && gMoviePlayer->isPlaying(); }

void InterfaceClientHooks::advanceMovie(float seconds)
{
    if (gMoviePlayer && gMoviePlayer->isPlaying())
        gMoviePlayer->update(seconds);
}

bool InterfaceClientHooks::movieHandleKey(int key, bool down)
{
    (void)key;
    return gMoviePlayer && gMoviePlayer->skip(down);
}

bool InterfaceClientHooks::movieHandleButton(int button, bool down)
{
    (void)button;
    return gMoviePlayer && gMoviePlayer->skip(down);
}
