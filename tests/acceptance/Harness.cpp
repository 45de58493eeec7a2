/*
 * Runs the game on a private Xvfb display, sends it X events and judges it by its trace, its log
 * and its pixels. On a GameRun, startDisplay() comes before startGame(), because the game's
 * DISPLAY is the number picked there; the destructor ends both child processes. Trace waits poll
 * from a shared mark and move it past each match, so successive waits take lines in order.
 * readMenuGeometry() loads the pack inside the test process to learn widget rectangles, and
 * toWindow() turns them into the pixels that clicks and screenshot probes use.
 */
#include "Harness.h"
#include "XSession.h"

#include <png.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <typeinfo>
#include <unistd.h>

#include <gtest/gtest.h>

#include "../support/LogCapture.h"
#include "app/App.h"
#include "app/client/ClientSteps.h"
#include "app/engine/Backends.h"
#include "core/Systems.h"
#include "core/UserVarSystem.h"
#include "platform/Engine.h"
#include "platform/posix/PosixFileSystem.h"
#include "render/texture/TextureFileImage.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

namespace fs = std::filesystem;

namespace acceptance {

namespace {

Clock::time_point secondsFromNow(double seconds)
{
    // A duration in double seconds does not convert to the clock's integer ticks by itself, hence
    // the cast.
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

void pause(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Steps back over lines + 1 newlines, since a closing newline uses up one step, and returns the
// text from the last one found. With lines = 1, "a\nb\nc\n" stops at index 3 and gives "\nc\n": a
// cut text starts with a newline. Text with too few newlines comes back whole.
std::string tailOf(const std::string& text, size_t lines)
{
    size_t at = text.size();
    for (size_t n = 0; n <= lines && at > 0; ++n) {
        const size_t found = text.rfind('\n', at - 1);
        if (found == std::string::npos)
            return text;
        at = found;
    }
    return text.substr(at);
}

// Returns the child's pid to the caller, or -1 when fork fails. The child never returns from here:
// a folder it cannot enter ends it with status 126, a program it cannot start with 127.
int spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& folder,
          const std::string& outputFile)
{
    const int pid = fork();
    if (pid != 0)
        return pid;
    // The folder changes before the output file is opened, so a relative outputFile is taken from
    // inside folder.
    if (!folder.empty() && chdir(folder.c_str()) != 0)
        _exit(126);
    const int out = open(outputFile.empty() ? "/dev/null" : outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
        dup2(out, 1);
        dup2(out, 2);
    }
    // putenv keeps the pointer it is given instead of copying, so each pair needs a copy that is
    // not freed. A name that occurs twice in env ends with its last value.
    for (const std::string& pair : env)
        putenv(strdup(pair.c_str()));
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(strdup(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and the stdio buffers the
    // child inherited from the test process.
    _exit(127);
}

} // namespace

// ---- Menu geometry ----

MenuGeometry readMenuGeometry(const std::string& packFolder)
{
    MenuGeometry geometry;
    // mkdtemp writes the final name into this array, so it must be writable; from then on pattern
    // is the folder's path.
    char pattern[] = "/tmp/vwgeometryXXXXXX";
    if (!mkdtemp(pattern))
        return geometry;
    {
        // The inner block makes the log capture and the backends go away before the temporary
        // folder is removed.
        const Backends backends = nullBackends();
        bindEngine(backends, FolderSet::forAssets(packFolder.c_str(), pattern));
        bindClientSteps(backends);
        // Declared outside the two steps because one creates the capture and the other destroys
        // it, both through a reference to this pointer.
        std::unique_ptr<LogCapture> log;
        bindEngineStep(EnginePhase::Create, "debugSystem", [&log] { log = std::make_unique<LogCapture>(); });
        bindEngineStep(EnginePhase::Shutdown, "debugSystem", [&log] {
            if (gDebugSystem)
                gDebugSystem->shutdown();
            log.reset();
        });
        // A failed start leaves the geometry empty, but the shutdown and the clearing of the
        // bindings below still run.
        if (initEngine(nullptr, 0) && gUISystem) {
            geometry.centreWidescreen = gUserVarSystem && gUserVarSystem->getBoolVar("ui_centerWidescreenUI");
            for (UIMenu* menu : gUISystem->registry.getMenus()) {
                if (!menu)
                    continue;
                geometry.menus.insert(menu->name);
                for (UIWidget* widget : menu->getWidgets()) {
                    // A widget without an internal name has no "Menu::Widget" key to be found by,
                    // so it is left out.
                    if (!widget || widget->settings.internalName.empty())
                        continue;
                    UiRect rect;
                    // A widget's position is relative to its menu, so the menu's position is added
                    // to get interface coordinates.
                    const Vector2 at = widget->settings.position + menu->getPosition() + widget->settings.offset;
                    rect.x = at.x;
                    rect.y = at.y;
                    rect.w = widget->settings.size.x;
                    rect.h = widget->settings.size.y;
                    rect.texture = widget->settings.textureName;
                    // Compares the exact dynamic type: a plain UIWidget gives false, any class
                    // derived from it gives true.
                    rect.realKind = typeid(*widget) != typeid(UIWidget);
                    // Two widgets of one menu with the same name share a key, and the later one's
                    // rectangle stays.
                    geometry.widgets[menu->name + "::" + widget->settings.internalName] = rect;
                }
            }
        }
        shutdownEngine(false);
        // The bound steps hold a reference to log, which dies with this block, so they must not
        // stay bound beyond it.
        clearEngineBindings();
    }
    std::error_code error;
    fs::remove_all(pattern, error);
    return geometry;
}

// Scales x around the interface's centre, 320, and y straight from 480 units to the window's
// height. In a 1280 x 720 window with centring, halfWidth is 240 * 1280 / 720 = 426.7, so x = 0
// lands on pixel 160 and x = 640 on 1120. Without centring the same points land on 0 and 1280.
Pixel toWindow(const MenuGeometry& geometry, float x, float y, int width, int height)
{
    float halfWidth = 320.0f;
    // Only windows wider than 4:3 are centred; 1280 x 720 qualifies because 3840 > 2880.
    if (geometry.centreWidescreen && width * 3 > height * 4)
        halfWidth = 240.0f * static_cast<float>(width) / static_cast<float>(height);
    Pixel p;
    p.x = static_cast<int>(width * 0.5f + (x - 320.0f) / halfWidth * width * 0.5f);
    p.y = static_cast<int>(y / 480.0f * height);
    return p;
}

// ---- Screenshots ----

bool Shot::savePng(const std::string& path) const
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in any call below also
    // ends in this branch, which frees the structs and closes the file. A Shot without pixels
    // comes here too, as libpng refuses a width of 0.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<size_t>(row) * width * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

void Shot::mean(int x, int y, int w, int h, double out[3]) const
{
    out[0] = out[1] = out[2] = 0.0;
    long count = 0;
    // The rectangle is clipped to the picture, so a widget partly outside the window is averaged
    // over its visible part.
    for (int row = std::max(0, y); row < std::min(height, y + h); ++row)
        for (int column = std::max(0, x); column < std::min(width, x + w); ++column) {
            const unsigned char* p = &rgb[(static_cast<size_t>(row) * width + column) * 3];
            for (int c = 0; c < 3; ++c)
                out[c] += p[c];
            ++count;
        }
    // A rectangle with no pixel inside the picture keeps the zeros set above, which a caller
    // cannot tell from black.
    if (count)
        for (int c = 0; c < 3; ++c)
            out[c] /= count;
}

bool textureGrid(const std::string& packFolder, const std::string& texture, int cells, std::vector<GridCell>& out)
{
    const std::string data = readFile(packFolder + "/" + texture + ".tga");
    if (data.empty() || cells <= 0)
        return false;
    std::vector<unsigned char> bytes(data.begin(), data.end());
    TextureFileImage image;
    if (!TextureFileImage::readTga(texture.c_str(), bytes.data(), static_cast<int>(bytes.size()), image))
        return false;
    // Any format other than Rgba is read as three bytes per pixel and counted as fully opaque.
    const int channels = image.format == TextureLevelFormat::Rgba ? 4 : 3;
    const int width = image.getWidth(), height = image.getHeight();
    if (width <= 0 || height <= 0)
        return false;
    // Whatever out held before is replaced; cells are stored row by row.
    out.assign(static_cast<size_t>(cells) * cells, GridCell());
    std::vector<double> pixels(out.size(), 0.0);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned char* p = image.levels + (static_cast<long>(row) * width + column) * channels;
            const double alpha = channels == 4 ? p[3] / 255.0 : 1.0;
            // Multiplying before dividing spreads the pixels over the cells even when the size is
            // no multiple of cells. With 4 cells and an image of 64 x 64, row 10 gives 0 and
            // column 40 gives 160 / 64 = 2, so cell 2.
            const size_t cell = static_cast<size_t>(row * cells / height) * cells + column * cells / width;
            // Weighting by alpha keeps the hidden colour of transparent pixels out of the mean.
            for (int c = 0; c < 3; ++c)
                out[cell].rgb[c] += p[c] * alpha;
            out[cell].cover += alpha;
            pixels[cell] += 1.0;
        }
    for (size_t i = 0; i < out.size(); ++i) {
        // The colour is divided while cover is still the sum of alphas; only afterwards does cover
        // become a share of the cell's pixels. A cell of 100 pixels, half of them opaque, divides
        // its colours by 50 and ends with cover 0.5.
        if (out[i].cover > 0)
            for (int c = 0; c < 3; ++c)
                out[i].rgb[c] /= out[i].cover;
        // An image smaller than the grid leaves some cells without pixels; these get cover 0.
        out[i].cover = pixels[i] > 0 ? out[i].cover / pixels[i] : 0.0;
    }
    return true;
}

// ---- The trace ----

void Trace::refresh()
{
    std::ifstream in(path, std::ios::binary);
    // The game may not have created the trace yet. Nothing changes then, and the next call tries
    // again.
    if (!in)
        return;
    in.seekg(offset);
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The offset counts every byte read, including those of an unfinished line, which wait in
    // partial and are not read again.
    offset += static_cast<long long>(chunk.size());
    partial += chunk;
    size_t start = 0;
    // Only lines closed by a newline are taken. If one read ends in "12 menu ma" and the next
    // brings "in\n", the single line "menu main" is stored.
    for (size_t end; (end = partial.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = partial.substr(start, end - start);
        // Without the frame number.
        const size_t blank = line.find(' ');
        lines.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
    }
    // Keeps the unfinished rest for the next call.
    partial.erase(0, start);
}

// The pattern must match the whole line, not a part of it. A filled match points into the stored
// line, so read it before the next refresh().
int Trace::find(const std::regex& pattern, size_t from, std::smatch* match)
{
    for (size_t i = from; i < lines.size(); ++i) {
        std::smatch local;
        if (std::regex_match(lines[i], match ? *match : local, pattern))
            return static_cast<int>(i);
    }
    return -1;
}

std::string Trace::tail(size_t count)
{
    std::string text;
    size_t shown = 0;
    // The frame lines would hide everything else.
    for (size_t i = lines.size(); i > 0 && shown < count; --i) {
        if (lines[i - 1].rfind("frame ", 0) == 0)
            continue;
        text = lines[i - 1] + "\n" + text;
        ++shown;
    }
    return text;
}

// ---- A run ----

GameRun::GameRun(std::string name, std::string outputFolder, std::string packFolder, std::string userFolder,
                 std::vector<std::string> extraEnvironment)
    : name(std::move(name)), output(std::move(outputFolder)), pack(std::move(packFolder)), user(std::move(userFolder)),
      trace(output + "/trace.txt"), environment(std::move(extraEnvironment))
{
    // The game is started with this folder as its working directory, and the output files of both
    // child processes are opened in it, so it must exist before either starts.
    fs::create_directories(output);
    fs::create_directories(user);
    // A fresh user folder gets the window's size, and a log written line by
    // line, so that the harness reads it as it grows; a later run keeps its
    // own.
    if (!fs::exists(user + "/user.cfg")) {
        std::ofstream cfg(user + "/user.cfg");
        cfg << "r_width " << width << "\nr_height " << height << "\nlogfile 2\n";
    }
}

GameRun::~GameRun()
{
    // running() collects a game that has already ended, so the signal only goes to a pid that is
    // still this run's child.
    if (running()) {
        kill(gamePid, SIGKILL);
        waitpid(gamePid, nullptr, 0);
    }
    // The connection is closed before its server is stopped, since Xlib's default answer to a lost
    // server is to end the calling process.
    xsession::close(x);
    if (xvfbPid > 0) {
        kill(xvfbPid, SIGTERM);
        waitpid(xvfbPid, nullptr, 0);
    }
}

bool GameRun::startDisplay()
{
    std::random_device seed;
    std::mt19937 pick(seed());
    for (int attempt = 0; attempt < 20 && !x; ++attempt) {
        // Numbers run from 200 to 899, picked at random so that test processes running side by
        // side seldom try the same one.
        const int number = 200 + static_cast<int>(pick() % 700);
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        // A socket or a lock file means that another server holds this number; connecting would
        // reach that server's screen.
        if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            continue;
        xvfbPid = spawn({"Xvfb", ":" + std::to_string(number), "-screen", "0",
                         std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                        {}, "", output + "/xvfb.txt");
        const std::string name = ":" + std::to_string(number);
        // Up to 100 tries of 0.05 s, about 5 s for each server. The socket's appearance alone is
        // not enough: opening is repeated until it succeeds.
        for (int i = 0; i < 100 && !x; ++i) {
            pause(0.05);
            if (fs::exists(socket))
                x = xsession::open(name);
        }
        if (!x) {
            kill(xvfbPid, SIGTERM);
            waitpid(xvfbPid, nullptr, 0);
            // The process has been collected, so its pid is forgotten; otherwise the destructor
            // would signal it again.
            xvfbPid = -1;
            continue;
        }
        display = number;
    }
    return x != nullptr;
}

bool GameRun::startGame()
{
    // The null sound driver and software rendering let the game run on a machine without a sound
    // card or GPU.
    std::vector<std::string> env = {"DISPLAY=:" + std::to_string(display), "VOIDWAKE_DATA=" + pack,
                                    "VOIDWAKE_USER=" + user, "XDG_DATA_HOME=" + user + "/xdg",
                                    "ALSOFT_DRIVERS=null", "LIBGL_ALWAYS_SOFTWARE=1",
                                    "VOIDWAKE_TRACE=" + trace.path};
    // The extra pairs come last, so they override the defaults above where the names agree.
    env.insert(env.end(), environment.begin(), environment.end());
    // The waits read this run's log, not the one a run before left.
    for (std::string old = logPath(); !old.empty(); old = logPath())
        fs::rename(old, old + ".before");
    // The number of screenshots taken so far names the file: a restart after a snap() gets a new
    // one, a restart without one overwrites the last.
    gamePid = spawn({VOIDWAKE_GAME}, env, output, output + "/stdout-" + std::to_string(shots) + ".txt");
    // running() takes any value but -1 as the end of the game, so a second start must clear the
    // status of the first.
    exitStatus = -1;
    // Tells only that the fork succeeded. A program that could not be executed shows up later as
    // exit status 127.
    return gamePid > 0;
}

std::string GameRun::logPath() const
{
    // With an error code, a folder that is missing or changes during the walk ends the search
    // instead of throwing.
    std::error_code error;
    for (fs::recursive_directory_iterator it(user, error), end; it != end; it.increment(error))
        if (error)
            break;
        else if (it->is_regular_file() && strcasecmp(it->path().filename().c_str(), "log.txt") == 0)
            return it->path().string();
    return std::string();
}

std::string GameRun::logText() const
{
    const std::string path = logPath();
    return path.empty() ? std::string() : readFile(path);
}

// Searches the whole log on each pass and has no mark, so text logged before the call also counts.
bool GameRun::waitForLog(const std::string& text, double seconds)
{
    const Clock::time_point end = secondsFromNow(seconds);
    while (Clock::now() < end) {
        if (logText().find(text) != std::string::npos)
            return true;
        if (!running())
            break;
        pause(0.2);
    }
    ADD_FAILURE() << name << ": no \"" << text << "\" in log.txt\n" << failureReport();
    return false;
}

bool GameRun::waitFor(const std::string& pattern, double seconds, std::smatch* match)
{
    if (seen(pattern, seconds, match))
        return true;
    ADD_FAILURE() << name << ": no trace line \"" << pattern << "\" within " << seconds << " s\n" << failureReport();
    return false;
}

// Looks at the trace at least once, even with 0 seconds, and gives up early when the game has
// ended.
bool GameRun::seen(const std::string& pattern, double seconds, std::smatch* match)
{
    const std::regex wanted(pattern);
    const Clock::time_point end = secondsFromNow(seconds);
    for (;;) {
        trace.refresh();
        const int found = trace.find(wanted, mark, match);
        if (found >= 0) {
            // The next wait starts behind this line: a match at index 7 sets the mark to 8.
            // Without a match the mark stays, so the same lines can be searched again.
            mark = static_cast<size_t>(found) + 1;
            return true;
        }
        if (Clock::now() >= end || !running())
            break;
        pause(0.1);
    }
    return false;
}

void GameRun::type(const std::string& text)
{
    for (char c : text) {
        // X names these two keys by words; a letter or a digit is its own key name.
        if (c == '.')
            key("period");
        else if (c == ' ')
            key("space");
        else
            key(std::string(1, c));
    }
}

// Ignores the mark and searches backwards through all lines read so far.
std::string GameRun::last(const std::string& pattern)
{
    trace.refresh();
    const std::regex wanted(pattern);
    const std::vector<std::string>& lines = trace.all();
    for (size_t i = lines.size(); i > 0; --i)
        if (std::regex_match(lines[i - 1], wanted))
            return lines[i - 1];
    return std::string();
}

void GameRun::move(Pixel at)
{
    xsession::motion(x, at.x, at.y);
    pause(0.15);
}

void GameRun::click(Pixel at, int button)
{
    move(at);
    xsession::button(x, button, true);
    // Held for 0.12 s, so that a game drawing at least ten frames a second gets press and release
    // in different frames.
    pause(0.12);
    xsession::button(x, button, false);
    pause(0.3);
}

void GameRun::press(Pixel at, double seconds, int button)
{
    move(at);
    xsession::button(x, button, true);
    pause(seconds);
    xsession::button(x, button, false);
    pause(0.1);
}

// A negative dx or dy means the middle on that axis; otherwise it is a distance from the left or
// top edge in interface units. For x = 100 and w = 80, dx = -1 gives 140 and dx = 10 gives 110. An
// unknown widget gives the window's middle.
Pixel GameRun::widgetCentre(const MenuGeometry& geometry, const std::string& qualified, float dx, float dy) const
{
    auto found = geometry.widgets.find(qualified);
    if (found == geometry.widgets.end())
        return Pixel{width / 2, height / 2};
    const UiRect& r = found->second;
    return toWindow(geometry, r.x + (dx < 0 ? r.w * 0.5f : dx), r.y + (dy < 0 ? r.h * 0.5f : dy), width, height);
}

void GameRun::clickWidget(const MenuGeometry& geometry, const std::string& qualified, float dx, float dy)
{
    // EXPECT_TRUE records the failure but does not stop, so the click still happens, in the
    // window's middle.
    EXPECT_TRUE(geometry.has(qualified)) << "the pack has no widget " << qualified;
    click(widgetCentre(geometry, qualified, dx, dy));
}

// Without flags the key is tapped. hold sends only the press and release only the release, so a
// held key needs a second call with release set; both flags together send nothing.
void GameRun::key(const std::string& keysym, bool hold, bool release)
{
    if (!release) {
        xsession::key(x, keysym, true);
        pause(0.12);
    }
    if (!hold) {
        xsession::key(x, keysym, false);
        pause(0.3);
    }
}

Shot GameRun::shoot()
{
    Shot shot;
    if (!x)
        return shot;
    // When the grab fails, width and height stay 0, and mean() then reads the Shot as black.
    if (xsession::grab(x, width, height, shot.rgb)) {
        shot.width = width;
        shot.height = height;
    }
    return shot;
}

std::string GameRun::snap(const std::string& label)
{
    char number[16];
    std::snprintf(number, sizeof number, "%02d", ++shots);
    const std::string path = output + "/" + number + "-" + label + ".png";
    shoot().savePng(path);
    // The path is returned whether or not the picture could be written.
    return path;
}

bool GameRun::probe(const MenuGeometry& geometry, const std::string& qualified, const Shot& shot, std::string& why)
{
    auto found = geometry.widgets.find(qualified);
    if (found == geometry.widgets.end()) {
        why = "the pack has no widget " + qualified;
        return false;
    }
    // Both corners go through toWindow(), so the compared area follows the same widescreen rule as
    // the clicks.
    const UiRect& r = found->second;
    const Pixel a = toWindow(geometry, r.x, r.y, width, height);
    const Pixel b = toWindow(geometry, r.x + r.w, r.y + r.h, width, height);
    // A grid, not one mean: a background of the button's average colour
    // (a dark movie behind a missing button) must not pass for it.
    const int cells = 4;
    std::vector<GridCell> expected;
    if (r.texture.empty() || !textureGrid(pack, r.texture, cells, expected)) {
        // No picture to compare with: something must be drawn there.
        double seen[3];
        shot.mean(a.x, a.y, b.x - a.x, b.y - a.y, seen);
        const double light = seen[0] + seen[1] + seen[2];
        why = qualified + " draws nothing (mean " + std::to_string(light / 3) + ")";
        // The sum of three channel means must exceed 6, an average above 2 out of 255, so plain
        // black fails.
        return light > 6.0;
    }
    // Loose: text and hover tint are drawn over the picture. The file's
    // rows may run either way up, so the better of the two counts.
    const double tolerance = 70.0;
    const int w = b.x - a.x, h = b.y - a.y;
    int bestMatched = -1, compared = 0;
    std::string worst;
    for (int flip = 0; flip < 2; ++flip) {
        int matched = 0, count = 0;
        std::string miss;
        for (int row = 0; row < cells; ++row)
            for (int column = 0; column < cells; ++column) {
                // The second pass reads the texture's rows from the bottom: with 4 cells, screen
                // row 0 is compared with texture row 3.
                const GridCell& want = expected[static_cast<size_t>(flip ? cells - 1 - row : row) * cells + column];
                // A see-through cell shows whatever is behind it.
                if (want.cover < 0.5)
                    continue;
                double seen[3];
                shot.mean(a.x + column * w / cells, a.y + row * h / cells, w / cells, h / cells, seen);
                ++count;
                bool close = true;
                // Each channel must be within the tolerance by itself. Where the texture has 200,
                // a seen 140 passes and 125 fails.
                for (int c = 0; c < 3; ++c)
                    close = close && std::abs(seen[c] - want.rgb[c]) <= tolerance;
                if (close) {
                    ++matched;
                } else if (miss.empty()) {
                    char text[200];
                    std::snprintf(text, sizeof text, "cell %d,%d shows %.0f %.0f %.0f where its texture has %.0f %.0f %.0f",
                                  column, row, seen[0], seen[1], seen[2], want.rgb[0], want.rgb[1], want.rgb[2]);
                    miss = text;
                }
            }
        // Starting from -1 makes the first pass count even with no match. Both passes compare the
        // same number of cells, because flipping only reorders them.
        if (matched > bestMatched)
            bestMatched = matched, compared = count, worst = miss;
    }
    // A texture with no cell at least half opaque gives nothing to compare, so the widget passes,
    // with the reason left in why.
    if (compared == 0) {
        why = qualified + "'s texture is see-through";
        return true;
    }
    // Three quarters of the compared cells must match: of 16, 12 pass (48 >= 48) and 11 do not (44
    // < 48).
    if (bestMatched * 4 >= compared * 3)
        return true;
    why = qualified + ": " + std::to_string(bestMatched) + " of " + std::to_string(compared) +
          " cells look like its texture; " + worst;
    return false;
}

bool GameRun::waitForWidget(const MenuGeometry& geometry, const std::string& qualified, double seconds)
{
    const Clock::time_point end = secondsFromNow(seconds);
    std::string why;
    for (;;) {
        // Each round takes a new screenshot; why keeps the reason of the latest failed probe for
        // the report.
        if (probe(geometry, qualified, shoot(), why))
            return true;
        if (Clock::now() >= end || !running())
            break;
        pause(0.25);
    }
    ADD_FAILURE() << name << ": " << why << " within " << seconds << " s\n" << failureReport();
    return false;
}

// Also collects the game once it has ended. waitpid hands out a child's status only once, so it is
// stored in exitStatus and later calls answer from there.
bool GameRun::running() const
{
    if (gamePid <= 0 || exitStatus != -1)
        return false;
    int status = 0;
    const int done = waitpid(gamePid, &status, WNOHANG);
    if (done == gamePid) {
        // A game killed by a signal gets 128 plus the signal's number, as shells report it:
        // SIGSEGV, 11, gives 139. The cast is needed because this method is const.
        const_cast<GameRun*>(this)->exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

int GameRun::waitForExit(double seconds)
{
    const Clock::time_point end = secondsFromNow(seconds);
    while (running() && Clock::now() < end)
        pause(0.1);
    // Asks running() once more, so a game that ended during the last pause still gives its status.
    return running() ? -1 : exitStatus;
}

std::string GameRun::failureReport()
{
    // The screenshot comes first, to show the screen as close to the failure as possible.
    const std::string shot = snap("failure");
    trace.refresh();
    // The log's heading has no newline of its own, because a text cut by tailOf() starts with one.
    return "screenshot: " + shot + "\n--- log.txt (tail) ---" + tailOf(logText(), 25) + "\n--- trace (tail) ---\n" +
           trace.tail(25);
}

std::string freshOutputFolder(const std::string& test)
{
    const std::string folder = std::string(VOIDWAKE_ACCEPTANCE_OUTPUT) + "/" + test;
    std::error_code error;
    // The error code is not looked at, so a folder that cannot be fully removed does not stop the
    // test here; a failure to create it throws.
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    return folder;
}

std::map<std::string, std::string> folderState(const std::string& folder)
{
    std::map<std::string, std::string> state;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; it != end; it.increment(error)) {
        if (error)
            break;
        // Folders are recorded as well as files, so a file added or deleted also shows in its
        // folder's change time.
        struct stat info {};
        if (stat(it->path().c_str(), &info) == 0)
            state[it->path().string()] =
                std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
                std::to_string(info.st_mtim.tv_nsec);
    }
    return state;
}

} // namespace acceptance
