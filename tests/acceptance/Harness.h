#pragma once
// The walk-through's harness: the real program on its own virtual screen,
// driven only as a person drives it (mouse and keys through XTest, which SDL
// receives as real events), and checked by what the program says of itself
// (its state trace, its log, the files of its user folder) and by loose
// looks at screenshots. Where to click comes from the pack's menu files,
// read headless by the interface library, and from the trace.
#include <chrono>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

struct _XDisplay;

namespace acceptance {

using Clock = std::chrono::steady_clock;

// A rectangle of the 640 x 480 interface.
struct UiRect {
    float x = 0, y = 0, w = 0, h = 0;
    std::string texture;
    // The widget kind is one the interface builds for real (not a plain
    // stand-in for a kind still to come).
    bool realKind = true;
};

// Every widget of every menu of a pack, by "Menu::Widget", as the
// interface lays them out; with the interface's widescreen rule.
struct MenuGeometry {
    std::map<std::string, UiRect> widgets;
    std::set<std::string> menus;
    bool centreWidescreen = false;
    bool has(const std::string& qualified) const { return widgets.count(qualified) != 0; }
};
// Starts the program headless on the pack (no window, no sound), reads
// the geometry and shuts it down again.
MenuGeometry readMenuGeometry(const std::string& packFolder);

// An interface point in window pixels, as the graphics system maps it.
struct Pixel {
    int x = 0, y = 0;
};
Pixel toWindow(const MenuGeometry& geometry, float x, float y, int width, int height);

// An RGB screenshot of the virtual screen.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool savePng(const std::string& path) const;
    // Mean colour inside a window rectangle.
    void mean(int x, int y, int w, int h, double out[3]) const;
};

// A TGA texture of the pack ("Textures/UI/X" without extension) cut into
// cells x cells: each cell's mean colour over its opaque part, and how much
// of it is opaque (0 to 1); false when it cannot be read.
struct GridCell {
    double rgb[3] = {0, 0, 0};
    double cover = 0;
};
bool textureGrid(const std::string& packFolder, const std::string& texture, int cells, std::vector<GridCell>& out);

// The trace file, read as it grows.
class Trace {
  public:
    explicit Trace(std::string path) : path(std::move(path)) {}
    // New lines since the last call are appended to lines.
    void refresh();
    const std::vector<std::string>& all() { return lines; }
    // The first line from index from on (without the frame number) that
    // matches; -1 when none.
    int find(const std::regex& pattern, size_t from, std::smatch* match = nullptr);
    std::string tail(size_t count);
    const std::string path;

  private:
    std::vector<std::string> lines;
    std::string partial;
    long long offset = 0;
};

// One run of the program with its own display and user folder.
class GameRun {
  public:
    GameRun(std::string name, std::string outputFolder, std::string packFolder, std::string userFolder,
            std::vector<std::string> extraEnvironment = {});
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool startDisplay();
    bool startGame();
    // The program's log, found under the user folder; "" before it exists.
    std::string logPath() const;
    std::string logText() const;
    bool waitForLog(const std::string& text, double seconds);
    // Waits for a trace line matching pattern after the mark (setMark);
    // records a failure with screenshots and tails when it does not come.
    bool waitFor(const std::string& pattern, double seconds, std::smatch* match = nullptr);
    // The same wait, recording nothing when the line does not come: for a
    // step whose failure the test judges itself (a skip, say).
    bool seen(const std::string& pattern, double seconds, std::smatch* match = nullptr);
    // Types text key by key (lower-case letters, digits, '.' and ' ').
    void type(const std::string& text);
    void setMark() { trace.refresh(), mark = trace.all().size(); }
    // Where the next wait starts; a later wait may go back to it, for lines
    // of one frame that come in either order.
    size_t getMark() const { return mark; }
    void setMarkAt(size_t at) { mark = at; }
    // The last trace line matching pattern, or "".
    std::string last(const std::string& pattern);

    // Input.
    void move(Pixel at);
    void click(Pixel at, int button = 1);
    // A press held for a while, as a player keeps a target under fire.
    void press(Pixel at, double seconds, int button = 1);
    void clickWidget(const MenuGeometry& geometry, const std::string& qualified, float dx = -1, float dy = -1);
    void key(const std::string& keysym, bool hold = false, bool release = false);
    Pixel widgetCentre(const MenuGeometry& geometry, const std::string& qualified, float dx = -1, float dy = -1) const;

    Shot shoot();
    // Saves a numbered screenshot into the output folder; returns its path.
    std::string snap(const std::string& label);
    // The widget shows its texture's colours within a tolerance.
    bool probe(const MenuGeometry& geometry, const std::string& qualified, const Shot& shot, std::string& why);

    // Waits, bounded, until the widget's probe passes (the intro movie may
    // still cover the menus); records a failure with screenshots when not.
    bool waitForWidget(const MenuGeometry& geometry, const std::string& qualified, double seconds);

    // Waits for the program to end; its exit status, or -1 when it did not.
    int waitForExit(double seconds);
    bool running() const;
    // What a failure reports: the last screenshot, the tails of the log
    // and of the trace.
    std::string failureReport();

    const std::string name, output, pack, user;
    const int width = 1280, height = 720;
    Trace trace;

  private:
    std::vector<std::string> environment;
    int display = -1;
    int xvfbPid = -1;
    int gamePid = -1;
    int exitStatus = -1;
    _XDisplay* x = nullptr;
    size_t mark = 0;
    int shots = 0;
};

// A run's output folder under the build's acceptance folder, emptied.
std::string freshOutputFolder(const std::string& test);

// Files under a folder with their sizes and change times, to see that a run
// wrote nothing there.
std::map<std::string, std::string> folderState(const std::string& folder);

} // namespace acceptance
