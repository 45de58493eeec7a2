/*
 * Encodes painted pictures with Theora and a sound clip with Vorbis, then interleaves the two into
 * one Ogg movie held in memory. Each encoder fills its own StreamPages with copied pages that
 * carry a start time, and encode merges the two lists by that time once both are complete.
 * Pictures pass from a painter as RGB, through Planes as padded luma and chroma, into the encoder
 * one at a time. The intro supplies its own painter and soundtrack, both computed from formulas
 * and the same settings, so picture and sound have the same length.
 */
#include "tools/MovieGenerator.h"

#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

constexpr double twoPi = 6.283185307179586;

// Holds a copy of the page, because an ogg_page only points into its stream's buffers and the next
// call on that stream may overwrite them.
struct Page {
    std::vector<unsigned char> bytes;
    double start = 0.0; // when its first sample or picture plays
};

// One stream's pages: the page that begins it, its other header pages and
// its data pages.
struct StreamPages {
    // Kept apart because Ogg wants the beginning page of every stream ahead of all other pages, so
    // encode has to write both of these before either list of headers.
    Page first;
    std::vector<Page> headers;
    std::vector<Page> data;
};

Page makePage(const ogg_page& page, double start)
{
    Page out;
    out.bytes.assign(page.header, page.header + page.header_len);
    out.bytes.insert(out.bytes.end(), page.body, page.body + page.body_len);
    out.start = start;
    return out;
}

// Rounds to the nearest integer and then clamps, so 254.6 gives 255 and -3.0 gives 0 instead of
// wrapping round.
unsigned char toByte(double value)
{
    return static_cast<unsigned char>(std::clamp(static_cast<int>(std::lround(value)), 0, 255));
}

// The frame's three planes for one picture (studio-range BT.601), the
// picture at its offset and black around it.
struct Planes {
    // The padded size, a multiple of 16 in both directions as encodePictures sets it, so the
    // chroma shifts below divide without a remainder.
    int frameWidth = 0;
    int frameHeight = 0;
    // Shifts from a luma to a chroma coordinate: 0 keeps full resolution, 1 halves it.
    int xShift = 0;
    int yShift = 0;
    std::vector<unsigned char> y, cb, cr;

    // Expects rgb to hold width * height * 3 bytes, and the picture plus its offset to lie inside
    // the frame, since nothing is clipped here. Luma is written per pixel, while chroma is summed
    // per cell and averaged at the end.
    void fill(const std::vector<unsigned char>& rgb, int width, int height, int pictureX, int pictureY)
    {
        const int chromaWidth = frameWidth >> xShift;
        const int chromaHeight = frameHeight >> yShift;
        // Black in studio range is luma 16 with neutral chroma 128; whatever the picture doesn't
        // cover keeps these values.
        y.assign(static_cast<size_t>(frameWidth) * frameHeight, 16);
        cb.assign(static_cast<size_t>(chromaWidth) * chromaHeight, 128);
        cr.assign(static_cast<size_t>(chromaWidth) * chromaHeight, 128);
        std::vector<double> sumCb(cb.size(), 0.0), sumCr(cr.size(), 0.0);
        std::vector<int> count(cb.size(), 0);
        for (int row = 0; row < height; ++row)
            for (int col = 0; col < width; ++col) {
                const unsigned char* p = &rgb[(static_cast<size_t>(row) * width + col) * 3];
                const double r = p[0], g = p[1], b = p[2];
                const int fx = col + pictureX;
                const int fy = row + pictureY;
                // The weights add up to 0.8588, so white (255, 255, 255) gives 16 + 218.99,
                // rounded to 235, the top of the studio range.
                y[static_cast<size_t>(fy) * frameWidth + fx] = toByte(16.0 + 0.2568 * r + 0.5041 * g + 0.0979 * b);
                // With both shifts 1, the pixels at columns 10 and 11 of rows 4 and 5 all fall
                // into the chroma cell at column 5, row 2.
                const size_t c = static_cast<size_t>(fy >> yShift) * chromaWidth + (fx >> xShift);
                sumCb[c] += 128.0 - 0.1482 * r - 0.2910 * g + 0.4392 * b;
                sumCr[c] += 128.0 + 0.4392 * r - 0.3678 * g - 0.0714 * b;
                ++count[c];
            }
        // Dividing by the real count keeps edge cells right when the picture has an odd size and
        // they receive fewer pixels. Cells with no pixel stay neutral, which also avoids a
        // division by zero.
        for (size_t c = 0; c < cb.size(); ++c)
            if (count[c]) {
                cb[c] = toByte(sumCb[c] / count[c]);
                cr[c] = toByte(sumCr[c] / count[c]);
            }
    }
};

// Returns false, with out untouched, when Theora doesn't accept the settings. The header packets
// have to be drained before the first picture goes in, and the encoder has to outlive the last
// takePage, which asks it for times.
bool encodePictures(const MovieGenerator::Settings& settings, const MovieGenerator::Painter& paint,
                    StreamPages& out)
{
    th_info info;
    th_info_init(&info);
    // Theora frames are made of 16 by 16 blocks, so the size is rounded up: 216 becomes 224, while
    // 384 stays as it is.
    info.frame_width = static_cast<ogg_uint32_t>((settings.width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((settings.height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(settings.width);
    info.pic_height = static_cast<ogg_uint32_t>(settings.height);
    // Centres the picture but forces the offset to be even, so that its edge falls on a chroma
    // cell's edge. A width of 250 in a frame of 256 leaves 6, half of that is 3, and the offset
    // becomes 2.
    info.pic_x = ((info.frame_width - info.pic_width) / 2) & ~1u;
    info.pic_y = ((info.frame_height - info.pic_height) / 2) & ~1u;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = static_cast<th_pixel_fmt>(settings.pixelFormat);
    // A bitrate of zero makes the encoder go by the quality value instead.
    info.target_bitrate = 0;
    info.quality = settings.quality;
    info.fps_numerator = static_cast<ogg_uint32_t>(settings.framesPerSecond);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    // The low 6 bits of a granule position count the pictures since the last keyframe, which
    // limits how far apart keyframes can be.
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (!encoder) {
        th_info_clear(&info);
        return false;
    }
    th_comment comment;
    th_comment_init(&comment);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(settings.serial));
    ogg_packet packet;
    ogg_page page;

    // The first header alone on the page that begins the stream.
    th_encode_flushheader(encoder, &comment, &packet);
    ogg_stream_packetin(&stream, &packet);
    // Flushing forces the page out now; pageout would wait for more data and let the next header
    // share the page.
    ogg_stream_flush(&stream, &page);
    out.first = makePage(page, 0.0);
    while (th_encode_flushheader(encoder, &comment, &packet) > 0)
        ogg_stream_packetin(&stream, &packet);
    // Flushed so that the first picture's packet starts on a fresh page, as the Ogg mapping
    // requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        out.headers.push_back(makePage(page, 0.0));

    Planes planes;
    planes.frameWidth = static_cast<int>(info.frame_width);
    planes.frameHeight = static_cast<int>(info.frame_height);
    // 4:4:4 keeps full chroma, 4:2:2 halves only the width, and 4:2:0 halves both directions.
    planes.xShift = settings.pixelFormat == TH_PF_444 ? 0 : 1;
    planes.yShift = settings.pixelFormat == TH_PF_420 ? 1 : 0;
    std::vector<unsigned char> rgb;
    // A page's granule position tells when its last finished picture ends, which is when the next
    // page starts. At 15 pictures a second, a page ending with picture 14 makes the next one start
    // at 1.0. A negative position means that no packet ends on the page, so the time stays as it
    // was.
    double pageStart = 0.0;
    auto takePage = [&](const ogg_page& p) {
        out.data.push_back(makePage(p, pageStart));
        const ogg_int64_t granule = ogg_page_granulepos(&p);
        if (granule >= 0)
            pageStart = th_granule_time(encoder, granule);
    };
    for (int i = 0; i < settings.frames; ++i) {
        // Cleared for each picture, so a painter may leave pixels alone and gets black there, not
        // the picture before.
        rgb.assign(static_cast<size_t>(settings.width) * settings.height * 3, 0);
        paint(i, settings.width, settings.height, rgb);
        planes.fill(rgb, settings.width, settings.height, static_cast<int>(info.pic_x), static_cast<int>(info.pic_y));
        th_ycbcr_buffer buffer;
        // Taken after fill, which may reallocate the planes.
        unsigned char* data[3] = {planes.y.data(), planes.cb.data(), planes.cr.data()};
        for (int p = 0; p < 3; ++p) {
            buffer[p].width = p == 0 ? planes.frameWidth : planes.frameWidth >> planes.xShift;
            buffer[p].height = p == 0 ? planes.frameHeight : planes.frameHeight >> planes.yShift;
            buffer[p].stride = buffer[p].width;
            buffer[p].data = data[p];
        }
        th_encode_ycbcr_in(encoder, buffer);
        // The flag on the last picture marks its packet as the end of the stream. The loop runs
        // until the encoder has no packet left, since one picture isn't bound to give exactly one.
        while (th_encode_packetout(encoder, i + 1 == settings.frames, &packet) > 0) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page) != 0)
                takePage(page);
        }
    }
    // Pageout holds back a page that isn't full yet, so the remaining packets are forced out here,
    // while the encoder still exists for takePage.
    while (ogg_stream_flush(&stream, &page) != 0)
        takePage(page);
    ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    return true;
}

// Returns false, with out untouched, when Vorbis has no mode for the clip's channels and rate.
// Otherwise it follows the same path as the pictures: headers, data pages with start times, then a
// last flush before anything is freed.
bool encodeSoundtrack(const SoundGenerator::Clip& clip, int serial, StreamPages& out)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, clip.channels, clip.rate, 0.1f) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_page page;
    ogg_packet packet;

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    // The identification header has to be alone on the stream's first page; the other two headers
    // may share pages, but are flushed before any audio.
    ogg_stream_flush(&stream, &page);
    out.first = makePage(page, 0.0);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page) != 0)
        out.headers.push_back(makePage(page, 0.0));

    double pageStart = 0.0;
    auto takePage = [&](const ogg_page& p) {
        out.data.push_back(makePage(p, pageStart));
        const ogg_int64_t granule = ogg_page_granulepos(&p);
        if (granule >= 0)
            pageStart = vorbis_granule_time(&dsp, granule);
    };
    // Samples are interleaved, so this counts moments, not values: 176400 values in stereo are
    // 88200 frames, or 4 seconds at 22050 Hz.
    const size_t frames = clip.samples.size() / static_cast<size_t>(clip.channels);
    const size_t chunk = 1024;
    size_t done = 0;
    // Feeds the clip in chunks and drains the encoder after each. 88200 frames make 86 full chunks
    // and one of 136, then a round with n at 0 that ends the stream.
    for (;;) {
        const size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            // Writing zero frames tells the encoder that the input is over, so that it releases
            // the blocks it was holding back.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffers = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < clip.channels; ++c)
                    buffers[c][i] = clip.samples[(done + i) * static_cast<size_t>(clip.channels) + static_cast<size_t>(c)];
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is asked for here because the bitrate manager takes the block and hands
            // out the packets in the loop below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    takePage(page);
            }
        }
        // Left only after the drain above, or the final blocks and the end-of-stream mark would be
        // lost.
        if (n == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        takePage(page);
    ogg_stream_clear(&stream);
    // The block goes before the dsp state it was set up from, and the info goes last because the
    // dsp state refers to it.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

void append(std::vector<unsigned char>& out, const Page& page)
{
    out.insert(out.end(), page.bytes.begin(), page.bytes.end());
}

// The intro's soundtrack: a low drone under two swelling chords, a little
// apart in the two channels, and a shimmer rising at the end.
SoundGenerator::Clip introSoundtrack(double seconds, int rate)
{
    SoundGenerator::Clip clip;
    clip.channels = 2;
    clip.rate = rate;
    const size_t frames = static_cast<size_t>(seconds * rate);
    clip.samples.assign(frames * 2, 0.0f);
    const double chords[2][3] = {{220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}};
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double half = seconds / 2.0;
        const int chord = t < half ? 0 : 1;
        // Time since the current chord began: in a clip of 4 seconds, t = 3 is 1 second into the
        // second chord.
        const double local = t - chord * half;
        // Half a sine wave per chord, zero at both ends and 1 in the middle, so the chords change
        // over in silence without a click.
        const double swell = std::sin(3.14159265 * std::min(local / half, 1.0));
        // Fades in over 0.3 seconds and out over the last 0.4; in a 4 second clip the factor is
        // 0.5 at t = 0.15 and again at t = 3.8.
        const double fade = std::min({1.0, t / 0.3, (seconds - t) / 0.4});
        for (int c = 0; c < 2; ++c) {
            // Only the chord notes use this: 220 Hz on the left is 220.66 Hz on the right, and the
            // slow drift between the two gives width.
            const double detune = c == 0 ? 1.0 : 1.003;
            double v = 0.18 * std::sin(twoPi * 55.0 * t) * (0.6 + 0.4 * std::sin(twoPi * 0.5 * t));
            for (double hz : chords[chord])
                v += 0.09 * swell * std::sin(twoPi * hz * detune * t);
            // Zero for the first 60 percent, then a straight rise to 1 at the end. Over 4 seconds
            // it starts at 2.4 and is 0.5 at 3.2.
            const double shimmer = std::max(0.0, (t - seconds * 0.6) / (seconds * 0.4));
            v += 0.05 * shimmer * std::sin(twoPi * (880.0 + 660.0 * shimmer) * t) * std::sin(twoPi * 6.0 * t);
            // The parts peak at 0.18 + 3 * 0.09 + 0.05 = 0.5 together, so the sum stays well
            // inside the range of -1 to 1.
            clip.samples[i * 2 + static_cast<size_t>(c)] = static_cast<float>(v * std::max(fade, 0.0));
        }
    }
    return clip;
}

// Scrambles an integer so that neighbouring inputs give unrelated outputs, the same on each run.
// Unsigned overflow wraps by definition, and since every step can be undone, different inputs
// never collide.
uint32_t mix(uint32_t value)
{
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

// The intro's pictures: stars streaming past, a ringed planet growing as
// it comes nearer, and a sun rising behind it; in from black and out to it.
void paintIntro(int frame, int width, int height, std::vector<unsigned char>& rgb, int frames, int fps)
{
    const double t = static_cast<double>(frame) / fps;
    const double length = static_cast<double>(frames) / fps;
    // With 60 pictures at 15 a second, the first is fully black, while the last, at t = 3.93,
    // still shows about 11 percent.
    const double fade = std::clamp(std::min(t / 0.6, (length - t) / 0.6), 0.0, 1.0);
    const double cx = width * 0.5, cy = height * 0.5;
    const double planetX = width * (0.66 - 0.04 * t / length), planetY = height * 0.56;
    const double planetR = height * (0.17 + 0.08 * t / length);
    // The sun starts below the bottom edge, at 1.15 of the height, and climbs to 0.70; its power
    // is zero until 35 percent of the length and full from 85 percent on.
    const double sunX = width * 0.2, sunY = height * (1.15 - 0.45 * t / length);
    const double sunPower = std::clamp((t - length * 0.35) / (length * 0.5), 0.0, 1.0);
    // Kept as doubles without a limit, so light can add up beyond 255 before the fade is applied;
    // the clamp comes once, at the end.
    std::vector<double> image(static_cast<size_t>(width) * height * 3, 0.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double* p = &image[(static_cast<size_t>(y) * width + x) * 3];
            const double sky = static_cast<double>(y) / height;
            p[0] = 4.0 + 10.0 * sky;
            p[1] = 6.0 + 14.0 * sky;
            p[2] = 22.0 + 30.0 * sky;
            const double sd = std::hypot(x - sunX, y - sunY) / height;
            const double glow = sunPower * std::exp(-sd * 4.0);
            p[0] += 255.0 * glow;
            p[1] += 170.0 * glow;
            p[2] += 90.0 * glow;
        }
    // Stars fly outwards from the middle, faster as they come near.
    for (uint32_t s = 0; s < 160; ++s) {
        const double angle = (mix(s * 3u + 1u) % 6283u) / 1000.0;
        const double phase = (mix(s * 3u + 2u) % 1000u) / 1000.0;
        // Wraps at 1, which sends the star back to the middle: a phase of 0.9 is at 0.02 one
        // second later.
        const double distance = std::fmod(phase + t * 0.12, 1.0);
        // The power makes equal steps in time cover more ground further out: distance 0.5 is only
        // about 0.16 of the width from the middle, distance 1 is 0.75.
        const double radius = std::pow(distance, 2.2) * width * 0.75;
        const int sx = static_cast<int>(cx + std::cos(angle) * radius);
        const int sy = static_cast<int>(cy + std::sin(angle) * radius);
        if (sx < 0 || sy < 0 || sx >= width || sy >= height)
            continue;
        const double bright = 120.0 + 135.0 * distance;
        double* p = &image[(static_cast<size_t>(sy) * width + sx) * 3];
        // Takes the larger value, so a star never darkens the sun's glow behind it.
        p[0] = std::max(p[0], bright);
        p[1] = std::max(p[1], bright);
        p[2] = std::max(p[2], bright * 0.9 + 25.0);
    }
    // The planet, lit from the sun's side, with a tilted ring.
    const double lightX = -0.7, lightY = 0.35, lightZ = 0.6;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x - planetX) / planetR, dy = (y - planetY) / planetR;
            double* p = &image[(static_cast<size_t>(y) * width + x) * 3];
            // Undoes the ring's tilt and flattening, so that a plain distance test finds it.
            // Straight below the planet's centre the ring covers 0.378 to 0.532 planet radii,
            // which is in front of the disc.
            const double ringX = dx, ringY = (dy + dx * 0.18) / 0.28;
            const double ringD = std::hypot(ringX, ringY);
            const bool ring = ringD > 1.35 && ringD < 1.9;
            // The lower half of the ring passes in front of the planet; the upper half is hidden
            // wherever the disc covers it.
            const bool ringInFront = ring && ringY > 0.0;
            const double d2 = dx * dx + dy * dy;
            if (d2 <= 1.0 && !ringInFront) {
                // Depth of the sphere's surface at this pixel; (dx, dy, dz) is then its unit
                // normal, and lit is the cosine of the angle to the light.
                const double dz = std::sqrt(1.0 - d2);
                const double lit = std::max(0.0, dx * lightX + dy * lightY + dz * lightZ);
                const double bands = 0.85 + 0.15 * std::sin(dy * 9.0 + dx * 1.5);
                p[0] = 20.0 + 150.0 * lit * bands;
                p[1] = 30.0 + 120.0 * lit * bands;
                p[2] = 50.0 + 90.0 * lit * bands;
            } else if (ring && (ringInFront || d2 > 1.0)) {
                const double shade = 0.55 + 0.45 * std::sin((ringD - 1.35) * 11.0);
                // Lets 30 percent of what was drawn before shine through, so stars and glow remain
                // visible behind the ring.
                p[0] = p[0] * 0.3 + 170.0 * shade;
                p[1] = p[1] * 0.3 + 150.0 * shade;
                p[2] = p[2] * 0.3 + 120.0 * shade;
            }
        }
    // Relies on rgb already having the picture's full size, which encodePictures gives it before
    // each call.
    for (size_t i = 0; i < image.size(); ++i)
        rgb[i] = toByte(image[i] * fade);
}

} // namespace

std::vector<unsigned char> MovieGenerator::encode(const Settings& settings, const Painter& paint,
                                                  const SoundGenerator::Clip* soundtrack)
{
    std::vector<unsigned char> out;
    if (settings.width < 1 || settings.height < 1 || settings.frames < 1 || settings.framesPerSecond < 1)
        return out;
    StreamPages pictures;
    if (!encodePictures(settings, paint, pictures))
        return out;
    StreamPages sound;
    bool withSound = false;
    if (settings.sound) {
        const double seconds = static_cast<double>(settings.frames) / settings.framesPerSecond;
        const SoundGenerator::Clip clip =
            soundtrack ? *soundtrack
                       : SoundGenerator::tone(static_cast<float>(seconds), 440.0f, 0.4f, settings.soundRate,
                                              settings.soundChannels);
        // The serial has to differ from the pictures' one, since it is how a reader tells the two
        // streams' pages apart.
        withSound = encodeSoundtrack(clip, static_cast<int>(settings.serial + 1), sound);
    }
    // Every stream's first page, then the other headers, then the data in
    // the order it plays.
    append(out, pictures.first);
    if (withSound)
        append(out, sound.first);
    for (const Page& page : pictures.headers)
        append(out, page);
    if (withSound)
        for (const Page& page : sound.headers)
            append(out, page);
    // Merges two lists that are each in playing order already. On equal start times the picture
    // page goes first, and once one list runs out the rest of the other follows.
    size_t p = 0, s = 0;
    while (p < pictures.data.size() || (withSound && s < sound.data.size())) {
        const bool takeSound =
            withSound && s < sound.data.size() &&
            (p >= pictures.data.size() || sound.data[s].start < pictures.data[p].start);
        append(out, takeSound ? sound.data[s++] : pictures.data[p++]);
    }
    return out;
}

void MovieGenerator::paintQuadrants(int frame, int width, int height, std::vector<unsigned char>& rgb)
{
    (void)frame;
    static const unsigned char colours[4][3] = {{230, 30, 30}, {30, 200, 40}, {40, 50, 230}, {235, 235, 235}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Doubling avoids rounding the middle: in a width of 5, column 2 is still left (4 < 5)
            // and column 3 is right.
            const int quadrant = (y * 2 >= height ? 2 : 0) + (x * 2 >= width ? 1 : 0);
            std::copy(colours[quadrant], colours[quadrant] + 3, &rgb[(static_cast<size_t>(y) * width + x) * 3]);
        }
}

// 60 pictures at 15 a second last 4 seconds. Fields not set here keep the defaults of Settings.
MovieGenerator::Settings MovieGenerator::introSettings()
{
    Settings settings;
    settings.width = 384;
    settings.height = 216;
    settings.framesPerSecond = 15;
    settings.frames = 60;
    settings.quality = 32;
    settings.soundRate = 22050;
    settings.soundChannels = 2;
    settings.serial = 0x1e7e0;
    return settings;
}

std::vector<unsigned char> MovieGenerator::intro()
{
    const Settings settings = introSettings();
    const SoundGenerator::Clip soundtrack =
        introSoundtrack(static_cast<double>(settings.frames) / settings.framesPerSecond, settings.soundRate);
    return encode(
        settings,
        [&settings](int frame, int width, int height, std::vector<unsigned char>& rgb) {
            paintIntro(frame, width, height, rgb, settings.frames, settings.framesPerSecond);
        },
        &soundtrack);
}

bool MovieGenerator::writeAll(const String& dataFolder) const
{
    const std::vector<unsigned char> bytes = intro();
    if (bytes.empty())
        return false;
    std::error_code error;
    const std::filesystem::path path = std::filesystem::path(dataFolder.c_str()) / introName();
    // An error here isn't checked separately: without the folder the file can't be opened, and the
    // stream's state reports that below.
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closed before the state is tested, so that a failure while flushing the last bytes also
    // makes the result false.
    out.close();
    return static_cast<bool>(out);
}
