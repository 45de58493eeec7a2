/*
 * Plays Ogg movies with a Theora picture stream, a Vorbis soundtrack or both. playMovie() opens
 * the file, reads the stream headers and sets up the decoders; after that update() feeds the sound
 * channel, decodes pictures until one is due, draws it and reads more of the file. Bytes go from
 * the file into one ogg sync state, from there as pages into the two stream states, and come out
 * as packets. The clock follows the sound channel when there is one, otherwise the wall.
 * stopMovie() releases what playMovie() built up.
 */
#include "sound/MoviePlayer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/Database.h"
#include "assets/Systems.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/Systems.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "platform/GraphicsSystem.h"
#include "platform/Systems.h"
#include "render/GraphicsRenderer.h"
#include "render/ImageFiles.h"
#include "render/TextureUsage.h"
#include "sound/SoundSystem.h"

namespace {

// Bytes asked of the file per readData(). update() makes at most one such read per call while a
// movie goes on, which spreads the loading over time.
constexpr int readSize = 8192;
const Color white(1.0f, 1.0f, 1.0f);

uint32_t timerNow() { return gTimerSystem ? gTimerSystem->now() : 0; }

// The drawing half, when a window with its context is up.
GraphicsRenderer* liveRenderer()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    return renderer && renderer->getGLApi().live ? renderer : nullptr;
}

// The side of the largest texture the driver makes; without a driver, the
// largest picture the program reads at all.
int largestTextureSide()
{
    GraphicsRenderer* renderer = liveRenderer();
    if (renderer && renderer->getGLApi().getIntegerv) {
        GLint largest = 0;
        renderer->getGLApi().getIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        if (largest > 0)
            return std::min<int>(largest, MaxImageSide);
    }
    return MaxImageSide;
}

} // namespace

void MoviePlayer::create()
{
    if (!gMoviePlayer)
        gMoviePlayer = new MoviePlayer;
}

void MoviePlayer::destroy()
{
    delete gMoviePlayer;
    gMoviePlayer = nullptr;
}

MoviePlayer::MoviePlayer() = default;

MoviePlayer::~MoviePlayer()
{
    stopMovie();
    if (splashTexture != -1 && graphicsRenderer())
        graphicsRenderer()->textureLoader().deleteTexture(splashTexture);
}

void MoviePlayer::registerCommands()
{
    if (!gCommandSystem)
        return;
    gCommandSystem->registerCommand(
        "playMovie",
        [](const CommandArgs& args) {
            if (gMoviePlayer && !args.empty())
                gMoviePlayer->playMovie(args[0]);
        },
        "s", "movieName", "Plays a movie");
}

// ---- Starting ----

void MoviePlayer::playMovie(const String& name)
{
    // Set again at the very end, so a movie that cannot start also ends the chain of intro movies.
    // The empty name that getNextIntroMovie() returns after the last one ends it the same way.
    chain = false;
    // A movie that still plays gives way to the new one.
    if (file || syncReady)
        stopMovie();
    movieName = name;
    if (name.empty() || !gFileSystem)
        return;
    file = gFileSystem->openFileForRead(name);
    if (!file)
        return;
    // Pictures are read as the clock asks for them, so the bytes must come
    // from a plain file, never from inside an archive.
    if (gFileSystem->isArchiveMember(file)) {
        gFileSystem->closeFile(file);
        file = nullptr;
        return;
    }
    endOfFile = false;
    ogg_sync_init(&sync);
    syncReady = true;
    th_info_init(&theoraInfo);
    th_comment_init(&theoraComment);
    vorbis_info_init(&vorbisInfo);
    vorbis_comment_init(&vorbisComment);

    bool accepted = parseHeaders();
    if (accepted && theoraPresent) {
        // Size and format are checked before the decoder is made, because it allocates by the size
        // given in the headers.
        const int format = theoraInfo.pixel_fmt;
        accepted = (format == MovieChroma420 || format == MovieChroma422 || format == MovieChroma444) && frameFits();
    }
    if (accepted && theoraPresent) {
        theoraDecoder = th_decode_alloc(&theoraInfo, theoraSetup);
        accepted = theoraDecoder != nullptr;
    }
    // The decoder does not need the setup data once it is made. Nulling the pointer keeps
    // stopMovie() from freeing it twice.
    th_setup_free(theoraSetup);
    theoraSetup = nullptr;
    // Stricter than frameFits(), because the side is rounded up: a frame 3000 wide needs 4096 and
    // is refused where the limit is 3500.
    if (accepted && theoraPresent)
        accepted = frame.allocate(moviePowerOfTwo(std::max<int>(theoraInfo.frame_width, theoraInfo.frame_height)),
                                  largestTextureSide());
    // parseHeaders() also succeeds on a file with neither stream, so that case is refused here.
    if (!accepted || (!theoraPresent && !vorbisPresent)) {
        refuseMovie();
        return;
    }
    textureSize = theoraPresent ? frame.getTextureSize() : 1;
    // Uploads the zeroed buffer to give the texture its full size; drawFrame() then overwrites
    // part of it.
    if (GraphicsRenderer* renderer = graphicsRenderer(); renderer && theoraPresent)
        frameTexture = renderer->textureLoader().uploadTexture(frame.pixels(), textureSize, textureSize, GL_RGBA, 1,
                                                               static_cast<int>(TextureUsage::Interface));
    if (vorbisPresent) {
        if (vorbis_synthesis_init(&vorbisDsp, &vorbisInfo) == 0) {
            vorbis_block_init(&vorbisDsp, &vorbisBlock);
            vorbisDecoding = true;
        } else {
            clearVorbis();
        }
    }
    soundChannel = -1;
    // parseHeaders() stops as soon as the headers are complete, possibly with whole pages still in
    // the sync state.
    queueReadPages();
    // Taken after the set-up work, so the time spent on it does not make the first pictures late.
    startTime = timerNow();
    frameTime = 0.0;
    currentTime = 0.0f;
    framesDrawn = 0;
    soundtrackDrained = false;
    chain = true;
    if (gGraphicsSystem)
        gGraphicsSystem->hideCursor();
}

bool MoviePlayer::frameFits() const
{
    const int side = std::max<int>(theoraInfo.frame_width, theoraInfo.frame_height);
    return side >= 1 && side <= largestTextureSide();
}

// Works in two stages: the pages that open streams are sorted first, then header packets are
// consumed until both decoders have what they need. Packets are peeked at before they are taken,
// so the first data packet, which ends a stream's headers, stays queued for update(). Returns
// false on a bad Theora header or when the file ends too early.
bool MoviePlayer::parseHeaders()
{
    theoraPresent = false;
    vorbisPresent = false;
    ogg_page page;
    ogg_packet packet;
    bool theoraPending = false;
    bool vorbisPending = false;
    int vorbisHeaderCount = 0;

    // The pages that begin streams: one Theora and one Vorbis stream are
    // kept, any other stream is dropped.
    bool searching = true;
    while (searching && readData() > 0) {
        while (ogg_sync_pageout(&sync, &page) > 0) {
            if (!ogg_page_bos(&page)) {
                // The first page that opens no stream ends the search. It may already carry
                // headers of a kept stream, so it is queued rather than lost.
                queuePage(page);
                searching = false;
                break;
            }
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&page));
            ogg_stream_pagein(&test, &page);
            if (ogg_stream_packetpeek(&test, &packet) == 1) {
                if (!theoraPresent && th_decode_headerin(&theoraInfo, &theoraComment, &theoraSetup, &packet) > 0) {
                    // The copy takes over the buffers test points to, so test must not be cleared:
                    // continue skips the ogg_stream_clear() below. The same goes for the Vorbis
                    // copy.
                    std::memcpy(&theoraStream, &test, sizeof test);
                    theoraSerial = ogg_page_serialno(&page);
                    ogg_stream_packetout(&theoraStream, &packet);
                    theoraPresent = theoraPending = true;
                    continue;
                }
                if (!vorbisPresent && vorbis_synthesis_headerin(&vorbisInfo, &vorbisComment, &packet) == 0) {
                    std::memcpy(&vorbisStream, &test, sizeof test);
                    vorbisSerial = ogg_page_serialno(&page);
                    ogg_stream_packetout(&vorbisStream, &packet);
                    vorbisPresent = vorbisPending = true;
                    vorbisHeaderCount = 1;
                    continue;
                }
            }
            ogg_stream_clear(&test);
        }
    }

    // The rest of each stream's headers.
    for (;;) {
        while (theoraPending) {
            const int peeked = ogg_stream_packetpeek(&theoraStream, &packet);
            if (peeked == 0)
                break;
            if (peeked < 0)
                continue;
            const int result = th_decode_headerin(&theoraInfo, &theoraComment, &theoraSetup, &packet);
            if (result < 0)
                return false;
            if (result == 0)
                theoraPending = false;
            else
                ogg_stream_packetout(&theoraStream, &packet);
        }
        while (vorbisPending) {
            const int peeked = ogg_stream_packetpeek(&vorbisStream, &packet);
            if (peeked == 0)
                break;
            if (peeked < 0)
                continue;
            const int result = vorbis_synthesis_headerin(&vorbisInfo, &vorbisComment, &packet);
            if (result == 0) {
                ogg_stream_packetout(&vorbisStream, &packet);
                ++vorbisHeaderCount;
            } else if (result == OV_ENOTVORBIS && vorbisHeaderCount >= 3) {
                // Three headers were read and this packet is not one, so the sound data begins
                // here.
                vorbisPending = false;
            } else {
                // A header the decoder refuses would be offered again for
                // ever: the movie goes on without its soundtrack.
                clearVorbis();
                vorbisPending = false;
            }
        }
        if (!theoraPending && !vorbisPending)
            return true;
        if (ogg_sync_pageout(&sync, &page) > 0)
            queuePage(page);
        else if (readData() == 0)
            return false;
    }
}

// Pages of a dropped stream match neither serial and vanish here. That includes a soundtrack given
// up by clearVorbis(), which resets vorbisPresent.
void MoviePlayer::queuePage(ogg_page& page)
{
    const int serial = ogg_page_serialno(&page);
    if (theoraPresent && serial == theoraSerial)
        ogg_stream_pagein(&theoraStream, &page);
    else if (vorbisPresent && serial == vorbisSerial)
        ogg_stream_pagein(&vorbisStream, &page);
}

// An end or an error sets endOfFile, which stays until the next playMovie(), so later calls return
// 0 without touching the file.
int MoviePlayer::readData()
{
    if (!file || !syncReady || endOfFile)
        return 0;
    char* buffer = ogg_sync_buffer(&sync, readSize);
    const int count = buffer ? gFileSystem->readFile(file, buffer, readSize) : 0;
    if (count <= 0) {
        endOfFile = true;
        return 0;
    }
    ogg_sync_wrote(&sync, count);
    return count;
}

void MoviePlayer::queueReadPages()
{
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) > 0)
        queuePage(page);
}

// ---- Playing ----

double MoviePlayer::clockSeconds()
{
    const double wall = static_cast<double>(gTimerSystem ? gTimerSystem->elapsed(startTime, timerNow()) : 0u) / 1000.0;
    if (soundChannel == -1 || !gSoundSystem)
        return wall;
    // Once the whole soundtrack is queued its channel may run dry and stop
    // reporting a position: the last pictures follow the wall clock from
    // where the sound was.
    if (soundtrackDrained)
        return drainedAt + (wall - drainedWall);
    return gSoundSystem->getExternalStreamPosition(soundChannel);
}

void MoviePlayer::update(float seconds)
{
    if (brandingActive) {
        updateSplash(seconds);
        return;
    }
    if (!theoraPresent && !vorbisPresent)
        return;
    ogg_packet packet;
    bool needData = false;

    bool full = false;
    // Feeds packets until the channel is full or the stream runs dry. A channel of -1 is let in as
    // well, since decodeAudio() opens the channel with the first samples.
    while (vorbisPresent && !full &&
           (soundChannel == -1 || (gSoundSystem && gSoundSystem->canAddExternalStreamData(soundChannel)))) {
        const int got = ogg_stream_packetout(&vorbisStream, &packet);
        if (got < 0)
            continue;
        if (got == 0) {
            needData = true;
            if (endOfFile && !soundtrackDrained) {
                // The flag is set last because clockSeconds() must still answer from the channel
                // here. If the sound stood at 60.0 s while the wall clock read 60.3, a wall time
                // of 60.8 later gives 60.5.
                drainedAt = clockSeconds();
                drainedWall = static_cast<double>(gTimerSystem ? gTimerSystem->elapsed(startTime, timerNow()) : 0u) /
                              1000.0;
                soundtrackDrained = true;
            }
            break;
        }
        full = decodeAudio(packet);
    }

    bool frameReady = false;
    // The clock is read again on each pass because decoding itself takes time.
    while (theoraPresent && !frameReady) {
        currentTime = static_cast<float>(clockSeconds());
        // The last decoded picture is still ahead of the clock, so no new one is needed. At 25
        // pictures a second, with frameTime 0.04 and the clock at 0.19, the pictures stamped 0.08,
        // 0.12 and 0.16 are decoded and dropped, and 0.20 is drawn.
        if (frameTime > currentTime)
            break;
        const int got = ogg_stream_packetout(&theoraStream, &packet);
        if (got == 0) {
            needData = true;
            break;
        }
        if (got < 0)
            continue;
        ogg_int64_t granule = -1;
        if (th_decode_packetin(theoraDecoder, &packet, &granule) >= 0) {
            frameTime = th_granule_time(theoraDecoder, granule);
            // A late frame is decoded, so the next ones can be, and dropped.
            frameReady = frameTime >= currentTime;
        }
    }

    if (gSoundSystem)
        gSoundSystem->update();

    // Pictures still waiting in the stream are shown before the end, even
    // when the soundtrack ran ahead to the end of the file.
    const bool picturesLeft = theoraPresent && ogg_stream_packetpeek(&theoraStream, nullptr) != 0;
    // Leftover sound holds the end back just for a movie without pictures; otherwise the pictures
    // decide.
    const bool soundLeft = !theoraPresent && vorbisPresent && ogg_stream_packetpeek(&vorbisStream, nullptr) != 0;
    if (frameReady || !endOfFile || picturesLeft || soundLeft) {
        if (needData) {
            readData();
            queueReadPages();
        }
        if (frameReady)
            drawFrame();
        return;
    }
    stopMovie();
    // stopMovie() leaves chain as it was, and the argument is worked out before playMovie() clears
    // it.
    if (chain)
        playMovie(getNextIntroMovie());
}

// Returns true when feeding should stop for this update(), either because the channel takes no
// more or because there is no channel, and false when the samples are used up and another packet
// may follow.
bool MoviePlayer::decodeAudio(ogg_packet& packet)
{
    if (vorbis_synthesis(&vorbisBlock, &packet) == 0)
        vorbis_synthesis_blockin(&vorbisDsp, &vorbisBlock);
    float** pcm = nullptr;
    for (;;) {
        const int count = vorbis_synthesis_pcmout(&vorbisDsp, &pcm);
        if (count <= 0)
            return false;
        const int channels = vorbisInfo.channels;
        samples.resize(static_cast<size_t>(count) * static_cast<size_t>(channels));
        short* out = samples.data();
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c) {
                // Rounds to the nearest step and clips: 0.5 becomes 16384, and 1.0 or louder
                // becomes 32767.
                const int v = static_cast<int>(std::floor(pcm[c][i] * 32767.0f + 0.5f));
                *out++ = static_cast<short>(v < -32767 ? -32768 : (v >= 32767 ? 32767 : v));
            }
        if (soundChannel == -1 && gSoundSystem)
            soundChannel = gSoundSystem->startExternalStream(channels, static_cast<int>(vorbisInfo.rate));
        if (soundChannel == -1 || !gSoundSystem) {
            // Decoded but not heard: the pictures keep the wall clock.
            vorbis_synthesis_read(&vorbisDsp, count);
            return true;
        }
        const int taken = gSoundSystem->addExternalStreamData(soundChannel, samples.data(), count);
        // Marks as read just what the channel took, so the next pass offers the rest; a channel
        // that takes nothing ends the loop.
        vorbis_synthesis_read(&vorbisDsp, taken);
        if (taken == 0)
            return true;
    }
}

// Decodes the next picture whatever the clock says, reading as much of the file as that takes. It
// sets frameTime but draws nothing. False means there is no picture stream, the file ended or the
// packet did not decode.
bool MoviePlayer::decodeNextFrame()
{
    if (!theoraPresent)
        return false;
    ogg_packet packet;
    for (;;) {
        const int got = ogg_stream_packetout(&theoraStream, &packet);
        if (got < 0)
            continue;
        if (got > 0)
            break;
        if (readData() == 0)
            return false;
        queueReadPages();
    }
    ogg_int64_t granule = -1;
    if (th_decode_packetin(theoraDecoder, &packet, &granule) < 0)
        return false;
    frameTime = th_granule_time(theoraDecoder, granule);
    return true;
}

void MoviePlayer::drawFrame()
{
    th_ycbcr_buffer buffer;
    if (!theoraDecoder || th_decode_ycbcr_out(theoraDecoder, buffer) != 0)
        return;
    MoviePlane planes[3];
    for (int p = 0; p < 3; ++p)
        planes[p] = {buffer[p].data, buffer[p].width, buffer[p].height, buffer[p].stride};
    // The whole coded frame is converted; the texture coordinates below pick out the visible
    // picture.
    if (!frame.convert(planes, theoraInfo.pixel_fmt))
        return;
    ++framesDrawn;
    GraphicsRenderer* renderer = liveRenderer();
    if (!renderer || frameTexture == -1)
        return;
    GraphicsSystem& window = renderer->getWindow();
    // Past this point there must be no early return, or the context stays locked.
    window.lockContext(false);
    renderer->renderQueue().clearRenderSurfaces();
    InterfaceSpace& space = renderer->interfaceSpace();
    space.begin2D();
    space.set2DRenderState();
    // The bars around the picture are black, not what the last frame left.
    space.clearBuffers();
    renderer->textureNames().bindTexture(frameTexture);
    const GLApi& gl = renderer->getGLApi();
    if (gl.texSubImage2D)
        gl.texSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.getWidth(), frame.getHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                         frame.pixels());
    const int pictureWidth = static_cast<int>(theoraInfo.pic_width);
    const int pictureHeight = static_cast<int>(theoraInfo.pic_height);
    const MovieRect rect = letterboxRect(pictureWidth, pictureHeight, window.width, window.height);
    const float size = static_cast<float>(textureSize);
    // For a 640 x 360 picture at offset 0, 4 in a 1024 texture, u runs from 0 to 0.625, vMin is
    // 364 / 1024 = 0.355 and vMax is 4 / 1024 = 0.004. vMin is the lower edge of the picture, the
    // reverse of the splash call, which also passes false as the last argument where this one
    // passes true.
    const float uMin = static_cast<float>(theoraInfo.pic_x) / size;
    const float uMax = static_cast<float>(theoraInfo.pic_x + theoraInfo.pic_width) / size;
    const float vMin = static_cast<float>(theoraInfo.pic_y + theoraInfo.pic_height) / size;
    const float vMax = static_cast<float>(theoraInfo.pic_y) / size;
    renderer->draw2D().drawImmediateQuad2D(frameTexture, rect.x1, rect.y1, rect.x2, rect.y2, white, 1.0f, true, false,
                                           uMin, vMin, uMax, vMax, true);
    renderer->textureNames().bindTexture(0);
    if (window.hasContext())
        window.swapBuffers();
    window.unlockContext();
}

// ---- Stopping ----

void MoviePlayer::clearVorbis()
{
    // A soundtrack can be given up before its decoder exists, so this part depends on
    // vorbisDecoding. The block goes before the dsp state it was made from.
    if (vorbisDecoding) {
        vorbis_block_clear(&vorbisBlock);
        vorbis_dsp_clear(&vorbisDsp);
        vorbisDecoding = false;
    }
    if (vorbisPresent)
        ogg_stream_clear(&vorbisStream);
    vorbisPresent = false;
    vorbis_comment_clear(&vorbisComment);
    vorbis_info_clear(&vorbisInfo);
    // Both stay usable (empty) for the next movie's headers.
    vorbis_info_init(&vorbisInfo);
    vorbis_comment_init(&vorbisComment);
}

void MoviePlayer::refuseMovie()
{
    stopMovie();
}

void MoviePlayer::stopMovie()
{
    // With neither a file nor a sync state nothing was set up, and the clear calls below would run
    // on structures not yet initialised.
    if (!file && !syncReady)
        return;
    if (gSoundSystem && soundChannel != -1)
        gSoundSystem->stopExternalStream(soundChannel);
    soundChannel = -1;
    if (theoraPresent)
        ogg_stream_clear(&theoraStream);
    if (theoraDecoder)
        th_decode_free(theoraDecoder);
    theoraDecoder = nullptr;
    th_setup_free(theoraSetup);
    theoraSetup = nullptr;
    th_comment_clear(&theoraComment);
    th_info_clear(&theoraInfo);
    clearVorbis();
    // clearVorbis() has just initialised both again for reuse, so they are cleared a second time.
    vorbis_comment_clear(&vorbisComment);
    vorbis_info_clear(&vorbisInfo);
    if (syncReady)
        ogg_sync_clear(&sync);
    syncReady = false;
    if (file && gFileSystem)
        gFileSystem->closeFile(file);
    file = nullptr;
    if (frameTexture != -1 && graphicsRenderer())
        graphicsRenderer()->textureLoader().deleteTexture(frameTexture);
    frameTexture = -1;
    frame.release();
    textureSize = 0;
    theoraPresent = false;
    vorbisPresent = false;
    if (gGraphicsSystem)
        gGraphicsSystem->showCursor();
}

// Returns true when the press ended something. Skipping a movie starts no other, as stopMovie()
// does not look at the chain; skipping the splashes goes on to the intro movies through
// endBranding().
bool MoviePlayer::skip(bool pressed)
{
    if (!isPlaying() || !pressed)
        return false;
    // A press in the movie's very first frame (a key still held from
    // before) does not end it.
    if ((theoraPresent || vorbisPresent) && (frameTime > 0.0 || currentTime > 0.0f)) {
        stopMovie();
        return true;
    }
    if (brandingActive) {
        endBranding();
        return true;
    }
    return false;
}

// Steps introIndex on and returns that entry of the IntroMovie list. startBranding() sets the
// index to -1, so the next call gives entry 0. Past the end the name is empty, and playMovie()
// then starts nothing.
String MoviePlayer::getNextIntroMovie()
{
    if (!chain || !gDatabase)
        return String();
    DatabaseEntry* entry = gDatabase->findEntry("GameSystem");
    if (!entry)
        return String();
    Array<String> names;
    entry->getStringList("IntroMovie", names);
    ++introIndex;
    if (introIndex < static_cast<int>(names.size()))
        return names[static_cast<size_t>(introIndex)];
    return String();
}
