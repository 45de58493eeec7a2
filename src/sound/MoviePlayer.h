#pragma once
// MoviePlayer: full-screen Ogg Theora movies with an Ogg Vorbis soundtrack,
// and the branding splash pictures shown before the intro movies at
// start-up. One object, reached through gMoviePlayer.
//
// A movie plays from a plain file (never an archive member), read 8192
// bytes at a time only when a stream ran out of packets. The soundtrack is
// decoded ahead into an external stream of the sound system and is the
// clock the pictures follow; without sound the timer system's wall clock
// is. A due frame is converted to RGBA (MovieFrame.h), uploaded into one
// texture made per movie and drawn letterboxed; the player swaps the
// buffers itself. While it is busy (isPlaying) the client hands it each
// frame instead of drawing and updating sound, and offers it every key and
// button press first (skip).
//
// A movie whose frame needs a texture larger than the driver's largest is
// refused before anything is allocated for it, like any unaccepted movie.
// A soundtrack whose header the decoder refuses plays the movie silent.
//
// Main thread only.
#include <cstdint>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include "core/String.h"
#include "sound/MovieFrame.h"
#include "sound/Systems.h"

class GenericFile;

class MoviePlayer {
  public:
    static void create();
    static void destroy();

    MoviePlayer();
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // The console command "playMovie".
    void registerCommands();

    bool isPlaying() const { return theoraPresent || vorbisPresent || brandingActive; }
    // An empty name, a missing file, an archive member or a file that is no
    // movie this player shows starts nothing.
    void playMovie(const String& name);
    void stopMovie();
    // Once a frame while playing, seconds since the last frame.
    void update(float seconds);
    // A key or button event; true when it was taken (a press once the
    // movie has begun, or any press during the branding).
    bool skip(bool pressed);

    // ---- Branding and the intro chain ----
    // The end of start-up: the splashes when build_brandingLogos is on,
    // else the intro movies when ui_playIntroMovie is.
    void startBranding();
    void showSplash(const String& name);
    void updateSplash(float seconds);
    void endBranding();
    // "branding/splash<n>.jpg" beside the asset folder, the next n; "" when
    // that file is missing or the branding is off.
    String getNextSplash();
    // The next "IntroMovie" value of the "GameSystem" entry while the chain
    // goes on; "" after the last.
    String getNextIntroMovie();

    // ---- For the tests and the benchmark ----
    const String& getMovieName() const { return movieName; }
    bool hasVorbis() const { return vorbisPresent; }
    bool hasTheora() const { return theoraPresent; }
    int getSoundChannel() const { return soundChannel; }
    double getFrameTime() const { return frameTime; }
    float getCurrentTime() const { return currentTime; }
    int getFramesDrawn() const { return framesDrawn; }
    int getTextureSize() const { return textureSize; }
    // Seconds between two pictures; 0 without pictures.
    double getFrameInterval() const
    {
        return theoraPresent && theoraInfo.fps_numerator ? double(theoraInfo.fps_denominator) / theoraInfo.fps_numerator
                                                         : 0.0;
    }
    const MovieFrame& getFrame() const { return frame; }
    bool isBrandingActive() const { return brandingActive; }
    int getSplashIndex() const { return splashIndex; }
    float getBrightness() const { return brightness; }
    bool isFadingIn() const { return fadingIn; }
    bool isFadingOut() const { return fadingOut; }
    int getSplashTexture() const { return splashTexture; }
    // Decodes the next video packet into the frame and converts it, drawing
    // nothing; false when no packet is left in what was read.
    bool decodeNextFrame();
    // Draws the last decoded frame as update does.
    void drawFrame();

  private:
    bool parseHeaders();
    void queuePage(ogg_page& page);
    // Bytes read into the sync state; 0 at the end of the file.
    int readData();
    void queueReadPages();
    // True when the channel took nothing (full, or no channel).
    bool decodeAudio(ogg_packet& packet);
    double clockSeconds();
    bool frameFits() const;
    void refuseMovie();
    void clearVorbis();
    void drawSplash();

    // ---- The movie ----
    ogg_sync_state sync{};
    bool syncReady = false;
    bool chain = false;
    int introIndex = -1;
    bool theoraPresent = false;
    bool vorbisPresent = false;
    uint32_t startTime = 0;
    double frameTime = 0.0;
    float currentTime = 0.0f;
    int theoraSerial = 0;
    int vorbisSerial = 0;
    th_info theoraInfo{};
    th_comment theoraComment{};
    th_setup_info* theoraSetup = nullptr;
    th_dec_ctx* theoraDecoder = nullptr;
    ogg_stream_state theoraStream{};
    vorbis_info vorbisInfo{};
    vorbis_comment vorbisComment{};
    vorbis_dsp_state vorbisDsp{};
    vorbis_block vorbisBlock{};
    bool vorbisDecoding = false;
    ogg_stream_state vorbisStream{};
    MovieFrame frame;
    int frameTexture = -1;
    int textureSize = 0;
    int soundChannel = -1;
    std::vector<short> samples;
    GenericFile* file = nullptr;
    bool endOfFile = false;
    bool soundtrackDrained = false;
    double drainedAt = 0.0;   // the soundtrack's clock when its last packet was queued
    double drainedWall = 0.0; // the wall clock then
    String movieName;
    int framesDrawn = 0;

    // ---- Branding ----
    bool brandingActive = false;
    int splashIndex = -1;
    float fadeTime = 0.0f;
    float showTime = 0.0f;
    float brightness = 0.0f;
    int splashTexture = -1;
    bool fadingIn = false;
    bool fadingOut = false;
    float splashTimer = 0.0f;
    float splashU = 0.0f;
    float splashV = 0.0f;
};
