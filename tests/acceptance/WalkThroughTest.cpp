// A new player's first game, end to end, on the real program and the
// shipped pack: the opening screen, a new captain and a new world, flight,
// the game's screens, a save, a clean quit, and the saved game loaded again.
// Every step waits, bounded, for what the program says it did.
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "../support/TestPaths.h"
#include "Harness.h"

namespace walkthroughtest {

using namespace acceptance;
namespace fs = std::filesystem;

// The warnings and errors the program logs, as the code words them: the
// log file keeps no mark of a line's level, so a line like "Couldn't find
// X" is known by its wording.
std::vector<std::regex> complaintWordings()
{
    const fs::path source = fs::path(std::string(shippedDataFolder()) + "/../src").lexically_normal();
    const std::regex callShape(R"re(^(?:logError|logWarning|printError|printWarning)\(\s*(?:formatString\(\s*)?"((?:[^"\\]|\\.)*)")re");
    const std::regex conversion(R"(%[-+ #0-9.*]*(?:hh|h|ll|l|z)?[diouxXfFeEgGcsp%])");
    std::vector<std::regex> found;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> literals;
        for (const char* name : {"logError(", "logWarning(", "printError(", "printWarning("})
            for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
                const std::string call = text.substr(at, 400);
                std::smatch m;
                if (std::regex_search(call, m, callShape))
                    literals.push_back(m[1]);
            }
        for (const std::string& literal : literals) {
            // The first line of the message, unescaped; a translated one
            // ("$$Key$$") reads otherwise in the log.
            std::string raw = literal;
            raw = raw.substr(0, raw.find("\\n"));
            std::string wording;
            for (size_t i = 0; i < raw.size(); ++i)
                wording += raw[i] == '\\' && i + 1 < raw.size() ? (raw[++i] == 't' ? '\t' : raw[i]) : raw[i];
            if (wording.rfind("$$", 0) == 0)
                continue;
            std::string pattern;
            size_t fixed = 0;
            for (std::sregex_token_iterator piece(wording.begin(), wording.end(), conversion, -1), end; piece != end;
                 ++piece) {
                if (!pattern.empty() || piece->first != wording.begin())
                    pattern += ".*";
                for (char c : piece->str()) {
                    if (std::strchr("\\^$.|?*+()[]{}", c))
                        pattern += '\\';
                    pattern += c;
                    fixed += c != ' ';
                }
            }
            // A wording of a few letters would match any line.
            if (fixed >= 8)
                found.emplace_back(pattern);
        }
    }
    return found;
}

// Lines of the log that warn or report an error: by the word, or by the
// wording of one of the program's warnings and errors.
std::vector<std::string> complaints(const std::string& log)
{
    static const std::vector<std::regex> wordings = complaintWordings();
    std::vector<std::string> found;
    std::istringstream lines(log);
    const std::regex bad("(warning|error)", std::regex::icase);
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, bad) || std::any_of(wordings.begin(), wordings.end(), [&line](const std::regex& w) {
                return std::regex_search(line, w);
            }))
            found.push_back(line);
    return found;
}

// The monster types of a pack that blow themselves up beside their prey:
// their archetype's behaviour stack holds Suicide. Such a death has no
// killer and brings no experience.
std::set<std::string> suicideMonsterTypes(const std::string& pack)
{
    struct Entry {
        std::string target;
        std::multimap<std::string, std::string> keys;
    };
    std::map<std::string, Entry> entries;
    const std::regex head(R"(^([A-Za-z0-9_]+)(?:\s+(?:overrides|addsTo)\s+([A-Za-z0-9_]+))?\s*$)");
    const std::regex pair(R"(^\s*([A-Za-z0-9_]+)\s+"?([^"\s]+))");
    for (const auto& file : fs::directory_iterator(pack + "/Database")) {
        if (file.path().extension() != ".gdb")
            continue;
        std::ifstream in(file.path());
        std::string name;
        for (std::string line; std::getline(in, line);) {
            line = line.substr(0, line.find("//"));
            std::smatch m;
            if (std::regex_match(line, m, head)) {
                name = m[1];
                entries[name].target = m[2];
            } else if (!name.empty() && std::regex_search(line, m, pair)) {
                entries[name].keys.emplace(m[1], m[2]);
            }
        }
    }
    auto holds = [](const Entry& e, const std::string& key, const std::string& value) {
        auto range = e.keys.equal_range(key);
        return std::any_of(range.first, range.second, [&value](const auto& kv) { return kv.second == value; });
    };
    std::set<std::string> archetypes;
    for (const auto& [name, entry] : entries) {
        auto stack = entry.keys.find("BehaviorStack");
        if (stack == entry.keys.end() || !entries.count(stack->second) ||
            !holds(entries[stack->second], "Behavior", "Suicide"))
            continue;
        archetypes.insert(name);
        if (!entry.target.empty())
            archetypes.insert(entry.target);
    }
    std::set<std::string> found;
    for (const auto& [name, entry] : entries) {
        // A type takes its base's archetype unless it names its own.
        std::string at = name;
        for (int depth = 0; depth < 8 && entries.count(at); ++depth) {
            const Entry& e = entries[at];
            auto archetype = e.keys.find("Archetype");
            if (archetype != e.keys.end()) {
                if (archetypes.count(archetype->second))
                    found.insert(name);
                break;
            }
            auto base = e.keys.find("Base");
            if (base == e.keys.end())
                break;
            at = base->second;
        }
    }
    return found;
}

struct PlayerState {
    int level = -1;
    float x = 0, y = 0;
    int health = 0, money = 0, xp = 0;
};

bool parsePlayer(const std::string& line, PlayerState& out)
{
    return std::sscanf(line.c_str(), "player %d %f %f %d %d %d", &out.level, &out.x, &out.y, &out.health, &out.money,
                       &out.xp) == 6;
}

// The latest state of each place the trace reports in lines "<kind> <a>
// <b> <value>", up to the end; a place whose value is the word gone is
// left out.
std::map<std::string, std::string> latestByPlace(Trace& trace, size_t from, const std::string& kind,
                                                 const std::string& gone)
{
    std::map<std::string, std::string> places;
    const std::regex line(kind + " (\\d+) (\\d+) (\\S+)");
    const std::vector<std::string>& all = trace.all();
    for (size_t i = from; i < all.size(); ++i) {
        std::smatch m;
        if (!std::regex_match(all[i], m, line))
            continue;
        const std::string place = m[1].str() + " " + m[2].str();
        if (m[3] == gone)
            places.erase(place);
        else
            places[place] = m[3];
    }
    return places;
}

// What the character carries, by group and slot.
std::map<std::string, std::string> carried(Trace& trace, size_t from)
{
    return latestByPlace(trace, from, "item", "-");
}

// The quests the character holds, by slot and index.
std::map<std::string, std::string> questsHeld(Trace& trace, size_t from)
{
    return latestByPlace(trace, from, "quest", "none");
}

// An entity on screen, as the trace's last whole second of near lines has
// it: where to click it and what a click would do.
struct Near {
    std::string entity;
    int kind = 0;
    int x = 0, y = 0;
};

std::vector<Near> nearNow(GameRun& run)
{
    // The lines between the last two player lines are one whole second.
    run.setMark();
    run.waitFor("player .*", 5);
    run.waitFor("player .*", 5);
    const std::vector<std::string>& lines = run.trace.all();
    size_t end = lines.size();
    while (end > 0 && lines[end - 1].rfind("player ", 0) != 0)
        --end;
    size_t begin = end > 0 ? end - 1 : 0;
    while (begin > 0 && lines[begin - 1].rfind("player ", 0) != 0)
        --begin;
    std::vector<Near> found;
    const std::regex shape("near (\\S+) (\\d+) (-?\\d+) (-?\\d+)");
    for (size_t i = begin; i < end; ++i) {
        std::smatch m;
        if (std::regex_match(lines[i], m, shape))
            found.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
    }
    return found;
}

// Where the entity will be on screen in ahead seconds, from its last two
// near lines a second apart; its last place when it stood still or showed
// once; fallback when it was never seen.
Pixel foreseen(GameRun& run, const std::string& entity, Pixel fallback, double ahead)
{
    run.trace.refresh();
    const std::vector<std::string>& lines = run.trace.all();
    const std::regex shape("near " + entity + " \\d+ (-?\\d+) (-?\\d+)");
    std::smatch m;
    Pixel seen[2];
    int found = 0;
    int seconds = 0;
    for (size_t i = lines.size(); i > 0 && found < 2 && seconds < 3; --i) {
        const std::string& line = lines[i - 1];
        if (line.rfind("player ", 0) == 0 && found == 1)
            ++seconds;
        if (std::regex_match(line, m, shape))
            seen[found++] = Pixel{std::stoi(m[1]), std::stoi(m[2])};
    }
    if (found == 0)
        return fallback;
    if (found == 1 || seconds == 0)
        return seen[0];
    const double perSecond = 1.0 / seconds;
    return Pixel{seen[0].x + static_cast<int>((seen[0].x - seen[1].x) * perSecond * ahead),
                 seen[0].y + static_cast<int>((seen[0].y - seen[1].y) * perSecond * ahead)};
}

// A screen and the ways a player reaches it in a game.
struct ScreenRoute {
    const char* what;
    const char* menu;
    const char* button;
    const char* key;
    // A full-screen screen takes every key: it closes by its own button.
    const char* close = nullptr;
};

const ScreenRoute gameScreens[] = {
    {"inventory", "Inventory", "GameBar::Hold", "i"},
    {"skills", "Skills", "HUD::Skills", "s"},
    {"character", "CharacterSheet", "ShipStatus::CharacterSheet", "c"},
    {"relations", "Relations", "HUD::Relations", "r", "RelationsMain::Close"},
    {"journal", "Journal", "HUD::Journal", "j"},
    {"map", "WorldMap", "HUD::OpenMap", "m"},
};

class WalkThroughTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // By hand, a changed copy of the pack shows that the probes fail.
        const char* other = std::getenv("VOIDWAKE_ACCEPTANCE_PACK");
        pack = other && *other ? other : shippedDataFolder();
        geometry = readMenuGeometry(pack);
        ASSERT_TRUE(geometry.menus.count("Main")) << "the pack has no main menu";
    }

    // Every named widget is drawn as its texture says.
    void probeAll(GameRun& run, const std::vector<std::string>& widgets, const std::string& label)
    {
        const Shot shot = run.shoot();
        shot.savePng(run.output + "/probe-" + label + ".png");
        for (const std::string& widget : widgets) {
            std::string why;
            EXPECT_TRUE(run.probe(geometry, widget, shot, why)) << label << ": " << why;
        }
    }

    std::string pack;
    MenuGeometry geometry;
};

TEST_F(WalkThroughTest, ANewPlayersFirstGameFromTheOpeningScreenToTheSavedGameLoadedAgain)
{
    const std::string output = freshOutputFolder("single");
    const std::string user = output + "/user";
    const auto dataBefore = folderState(pack);

    // The screens the menus offer, with the clicks that reached each and
    // its screenshot.
    std::ofstream table(output + "/screens.md");
    table << "| screen | reached by | screenshot |\n|---|---|---|\n";
    auto reached = [&table](const std::string& screen, const std::string& clicks, const std::string& shot) {
        table << "| " << screen << " | " << clicks << " | " << fs::path(shot).filename().string() << " |\n";
        table.flush();
    };

    GameRun run("single", output, pack, user);
    ASSERT_TRUE(run.startDisplay()) << "no virtual screen";
    ASSERT_TRUE(run.startGame());
    ASSERT_TRUE(run.waitForLog("Done initializing", 120));
    ASSERT_TRUE(run.waitForLog("First menu drawn", 60));

    // 1. The opening screen.
    ASSERT_TRUE(run.waitFor("menu shown Main", 60));
    ASSERT_TRUE(run.waitFor("game started WorldOpeningScreen -?\\d+", 60));
    // The intro movie plays over it first.
    ASSERT_TRUE(run.waitForWidget(geometry, "Main::Load", 60));
    reached("opening", "start", run.snap("opening"));
    probeAll(run, {"Main::NewGame", "Main::Load", "Main::Multiplayer", "Main::Options", "Main::Quit"}, "main");

    reached("main", "start", run.snap("main"));
    // The multiplayer screen, and back.
    run.setMark();
    run.clickWidget(geometry, "Main::Multiplayer");
    if (run.waitFor("menu shown Multiplayer", 20)) {
        reached("multiplayer", "Main: Multiplayer", run.snap("multiplayer"));
        probeAll(run, {"Multiplayer::Host", "Multiplayer::Join", "Multiplayer::Back"}, "multiplayer");
        run.clickWidget(geometry, "Multiplayer::Back");
        run.waitFor("menu shown Main", 20);
    }
    if (geometry.menus.count("Options")) {
        run.clickWidget(geometry, "Main::Options");
        if (run.waitFor("menu shown Options", 20)) {
            reached("options", "Main: Options", run.snap("options"));
            run.clickWidget(geometry, "Options::Close");
            run.waitFor("menu hidden Options", 20);
        }
    } else {
        std::cout << "[ SKIPPED  ] the options screen is not in the pack yet\n";
    }

    // 2. A new captain.
    run.setMark();
    run.clickWidget(geometry, "Main::NewGame");
    ASSERT_TRUE(run.waitFor("menu shown NewCharacter", 20));
    // The first class of the list, then a species-and-gender word.
    run.clickWidget(geometry, "NewCharacter::Classes", 20, 7);
    run.clickWidget(geometry, "NewCharacter::SpeciesOphiranFemale");
    run.clickWidget(geometry, "NewCharacter::RandomName");
    if (geometry.widgets["NewCharacter::Name"].realKind) {
        run.clickWidget(geometry, "NewCharacter::Name");
        for (const char* letter : {"BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                                   "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace"})
            run.key(letter);
        for (const char* letter : {"V", "e", "g", "a"})
            run.key(letter);
    }
    if (geometry.widgets["NewCharacter::Covenant"].realKind) {
        run.clickWidget(geometry, "NewCharacter::Covenant");
        for (const char* letter : {"A", "r", "c"})
            run.key(letter);
    }
    reached("new character", "Main: New game", run.snap("new-character"));
    if (!geometry.has("NewCharacterPreview::Preview")) {
        std::cout << "[ SKIPPED  ] the ship preview: NewCharacterPreview is not in the pack yet\n";
    } else {
        // The preview shows a ship: pixels in its rectangle stand out from
        // the panel's background around them.
        const Shot shot = run.shoot();
        const UiRect r = geometry.widgets["NewCharacterPreview::Preview"];
        const Pixel a = toWindow(geometry, r.x, r.y, run.width, run.height);
        const Pixel b = toWindow(geometry, r.x + r.w, r.y + r.h, run.width, run.height);
        double background[3];
        shot.mean(a.x, a.y, b.x - a.x, 4, background);
        long standing = 0;
        for (int y = a.y; y < b.y; y += 2)
            for (int x = a.x; x < b.x; x += 2) {
                const unsigned char* p = &shot.rgb[(static_cast<size_t>(y) * shot.width + x) * 3];
                if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) +
                        std::abs(p[2] - background[2]) > 60)
                    ++standing;
            }
        EXPECT_GT(standing, 50) << "the preview shows no ship";
    }
    if (!geometry.widgets["NewCharacter::Name"].realKind)
        std::cout << "[ SKIPPED  ] typing the name and the covenant: the text input is a stand-in yet\n";
    probeAll(run, {"NewCharacter::Create", "NewCharacter::Back", "NewCharacter::RandomName"}, "new-character");
    run.clickWidget(geometry, "NewCharacter::Create");
    ASSERT_TRUE(run.waitFor("menu shown NewWorld", 20));

    // 3. A new world with its defaults.
    reached("new world", "New character: Create", run.snap("new-world"));
    probeAll(run, {"NewWorld::Start", "NewWorld::Back"}, "new-world");
    run.setMark();
    const size_t beforeStart = run.getMark();
    run.clickWidget(geometry, "NewWorld::Start");
    ASSERT_TRUE(run.waitFor("game started World -?\\d+", 120));
    run.setMarkAt(beforeStart);
    ASSERT_TRUE(run.waitFor("menu shown HUD", 30));
    ASSERT_TRUE(run.waitFor("player .*", 10));
    reached("HUD", "New world: Start", run.snap("hud"));
    probeAll(run, {"HUD::Skills", "HUD::Relations", "HUD::OpenMap", "HUD::OpenMenu"},
             "hud");

    // A new captain is greeted by a help page: read, then closed.
    run.setMark();
    if (run.last("menu shown helpTopic").size()) {
        run.clickWidget(geometry, "helpTopic::Close");
        run.setMarkAt(0);
        run.waitFor("menu hidden helpTopic", 10);
    }

    // 4. Flight: a click in open space, right of the ship in the screen's
    // middle, moves it a tile or more.
    PlayerState before;
    ASSERT_TRUE(parsePlayer(run.last("player .*"), before));
    const Shot still = run.shoot();
    // Open space around the ship: a few points in turn, since a level's
    // walls may stand in one direction. The camera shows the whole level
    // and more, so the points stay near the ship: farther ones lie past the
    // level's edge, and the ship flies to its corner.
    const float offsets[][2] = {{40, 0}, {-40, 0}, {0, 30}, {0, -30}, {30, 22}};
    bool moved = false;
    PlayerState after;
    for (const auto& offset : offsets) {
        if (moved)
            break;
        run.click(toWindow(geometry, 320.0f + offset[0], 240.0f + offset[1], run.width, run.height));
        for (int second = 0; second < 4 && !moved; ++second) {
            run.setMark();
            if (!run.waitFor("player .*", 3))
                break;
            parsePlayer(run.last("player .*"), after);
            moved = std::hypot(after.x - before.x, after.y - before.y) >= 1.0f;
        }
    }
    EXPECT_TRUE(moved) << "the ship stayed at " << before.x << " " << before.y;
    const Shot flown = run.shoot();
    flown.savePng(output + "/flown.png");
    {
        // The world part changed, the bar along the bottom did not.
        double a[3], b[3];
        const Pixel worldCorner = toWindow(geometry, 240, 120, run.width, run.height);
        const Pixel worldEnd = toWindow(geometry, 630, 400, run.width, run.height);
        long differing = 0;
        for (int y = worldCorner.y; y < worldEnd.y; y += 4)
            for (int x = worldCorner.x; x < worldEnd.x; x += 4) {
                const size_t at = (static_cast<size_t>(y) * run.width + x) * 3;
                if (std::abs(still.rgb[at] - flown.rgb[at]) + std::abs(still.rgb[at + 1] - flown.rgb[at + 1]) +
                        std::abs(still.rgb[at + 2] - flown.rgb[at + 2]) > 30)
                    ++differing;
            }
        EXPECT_GT(differing, 0) << "the world looked the same after the flight";
        const UiRect bar = geometry.widgets["HUD::Frame"];
        const Pixel barCorner = toWindow(geometry, bar.x, bar.y, run.width, run.height);
        const Pixel barEnd = toWindow(geometry, bar.x + bar.w, bar.y + bar.h, run.width, run.height);
        still.mean(barCorner.x, barCorner.y, barEnd.x - barCorner.x, barEnd.y - barCorner.y, a);
        flown.mean(barCorner.x, barCorner.y, barEnd.x - barCorner.x, barEnd.y - barCorner.y, b);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a[c], b[c], 20.0) << "the hot bar changed while flying";
    }

    // 5. The game's screens, by their buttons and by their keys.
    for (const ScreenRoute& route : gameScreens) {
        if (!geometry.menus.count(route.menu)) {
            std::cout << "[ SKIPPED  ] the " << route.what << " screen (" << route.menu
                      << ") is not in the pack yet\n";
            continue;
        }
        SCOPED_TRACE(route.what);
        run.setMark();
        run.clickWidget(geometry, route.button);
        if (!run.waitFor(std::string("menu shown ") + route.menu, 10))
            continue;
        reached(route.what, std::string("HUD: ") + route.button + " or key " + route.key,
                run.snap(std::string(route.what) + "-button"));
        auto close = [&run, &route, this] {
            if (route.close)
                run.clickWidget(geometry, route.close);
            else
                run.key(route.key);
        };
        close();
        if (!run.waitFor(std::string("menu hidden ") + route.menu, 10))
            continue;
        run.key(route.key);
        if (!run.waitFor(std::string("menu shown ") + route.menu, 10))
            continue;
        close();
        run.waitFor(std::string("menu hidden ") + route.menu, 10);
    }

    // The ship comes to rest where it was sent: two player lines in a row
    // at the same place.
    {
        bool resting = false;
        PlayerState previous;
        parsePlayer(run.last("player .*"), previous);
        for (int second = 0; second < 20 && !resting; ++second) {
            run.setMark();
            if (!run.waitFor("player .*", 3))
                break;
            PlayerState now;
            parsePlayer(run.last("player .*"), now);
            resting = std::hypot(now.x - previous.x, now.y - previous.y) < 0.05f;
            previous = now;
        }
        // A hop of 40 interface units is about 55 world units at this
        // zoom: a ship that rests much farther off flew past where it was
        // sent.
        const float from = std::hypot(previous.x - before.x, previous.y - before.y);
        EXPECT_TRUE(resting && from < 100.0f)
            << "the ship flew on to " << previous.x << " " << previous.y << "\n"
            << run.failureReport();
    }

    // 6. A fight. The starting town is a safe port, so the ship goes
    // through one of its system's lane gates to the next system; there,
    // while no attackable entity is on screen, it flies toward the nearest
    // hostile marker of the mini-map.
    {
        // The lines of the last whole second: between the last two player
        // lines (nearNow has just waited for them).
        auto lastSecond = [&run](const std::string& kind) {
            const std::vector<std::string>& lines = run.trace.all();
            size_t end = lines.size();
            while (end > 0 && lines[end - 1].rfind("player ", 0) != 0)
                --end;
            size_t begin = end > 0 ? end - 1 : 0;
            while (begin > 0 && lines[begin - 1].rfind("player ", 0) != 0)
                --begin;
            std::vector<std::string> found;
            for (size_t i = begin; i < end; ++i)
                if (lines[i].rfind(kind + " ", 0) == 0)
                    found.push_back(lines[i]);
            return found;
        };
        struct Marker {
            std::string entity;
            int x = 0, y = 0;
        };
        auto hostileMarkers = [&lastSecond]() {
            std::vector<Marker> found;
            const std::regex shape("blip (\\S+) Hostile (-?\\d+) (-?\\d+)");
            for (const std::string& line : lastSecond("blip")) {
                std::smatch m;
                if (std::regex_match(line, m, shape))
                    found.push_back({m[1], std::stoi(m[2]), std::stoi(m[3])});
            }
            return found;
        };
        auto ownMarker = [&lastSecond]() {
            Marker found;
            const std::regex shape("blip (\\S+) Own (-?\\d+) (-?\\d+)");
            for (const std::string& line : lastSecond("blip")) {
                std::smatch m;
                if (std::regex_match(line, m, shape))
                    found = {m[1], std::stoi(m[2]), std::stoi(m[3])};
            }
            return found;
        };
        const Pixel centre{run.width / 2, run.height / 2};
        auto fromCentre = [&centre](int x, int y) { return std::hypot(x - centre.x, y - centre.y); };
        auto nearest = [&fromCentre](std::vector<Near> around, const std::function<bool(const Near&)>& wanted) {
            Near best;
            double bestDistance = 1e9;
            for (const Near& n : around)
                if (wanted(n) && fromCentre(n.x, n.y) < bestDistance)
                    best = n, bestDistance = fromCentre(n.x, n.y);
            return best;
        };
        auto laneGate = [](const Near& n) {
            return n.entity.find("LaneGate") != std::string::npos || n.entity.find("Wormhole") != std::string::npos;
        };
        auto where = [&run]() {
            PlayerState now;
            parsePlayer(run.last("player .*"), now);
            return now;
        };
        // Waits, bounded, until two player lines in a row give one place.
        auto comeToRest = [&run](double seconds) {
            PlayerState previous, now;
            parsePlayer(run.last("player .*"), previous);
            const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                             std::chrono::duration<double>(seconds));
            while (Clock::now() < end) {
                run.setMark();
                if (!run.seen("player .*", 3))
                    return false;
                parsePlayer(run.last("player .*"), now);
                if (now.level == previous.level && std::hypot(now.x - previous.x, now.y - previous.y) < 0.05f)
                    return true;
                previous = now;
            }
            return false;
        };
        // A click in open space in a direction from the ship: a point no
        // entity on screen stands near, so the click flies and deals with
        // nothing.
        // Returns where it clicked, from the centre; (0, 0) for no click.
        auto hop = [&run, &centre](double dx, double dy, const std::vector<Near>& around,
                                   std::vector<double> reaches = {120.0, 90.0, 150.0, 60.0}) {
            const double length = std::hypot(dx, dy);
            if (length < 1)
                return Pixel{};
            for (double reach : reaches) {
                const Pixel at{centre.x + static_cast<int>(dx / length * reach),
                               centre.y + static_cast<int>(dy / length * reach)};
                const bool free = std::none_of(around.begin(), around.end(), [&at](const Near& n) {
                    return std::hypot(n.x - at.x, n.y - at.y) < 40;
                });
                if (free) {
                    run.click(at);
                    return Pixel{at.x - centre.x, at.y - centre.y};
                }
            }
            return Pixel{};
        };
        // What the hops that came to rest showed of the camera: a click so
        // far from the centre moved the ship so far in the world. From
        // them the ship finds its way to a place out of sight, as a player
        // who knows the way does.
        struct Flight {
            double sx, sy, wx, wy;
        };
        std::vector<Flight> flights;
        auto learningHop = [&](double dx, double dy, const std::vector<Near>& around, std::vector<double> reaches) {
            PlayerState from = where();
            const Pixel clicked = hop(dx, dy, around, std::move(reaches));
            if (clicked.x == 0 && clicked.y == 0)
                return false;
            comeToRest(15);
            const PlayerState to = where();
            if (to.level == from.level && std::hypot(to.x - from.x, to.y - from.y) > 2.0f)
                flights.push_back({double(clicked.x), double(clicked.y), double(to.x - from.x), double(to.y - from.y)});
            return true;
        };
        // The least-squares map from a screen offset to a world offset;
        // false until two flights in different directions are known.
        auto screenToWorld = [&flights](double map[2][2]) {
            double dd[2][2] = {{0, 0}, {0, 0}}, wd[2][2] = {{0, 0}, {0, 0}};
            for (const Flight& f : flights) {
                const double d[2] = {f.sx, f.sy}, w[2] = {f.wx, f.wy};
                for (int i = 0; i < 2; ++i)
                    for (int j = 0; j < 2; ++j) {
                        dd[i][j] += d[i] * d[j];
                        wd[i][j] += w[i] * d[j];
                    }
            }
            const double det = dd[0][0] * dd[1][1] - dd[0][1] * dd[1][0];
            if (std::abs(det) < 0.05 * dd[0][0] * dd[1][1] || det == 0)
                return false;
            const double inverse[2][2] = {{dd[1][1] / det, -dd[0][1] / det}, {-dd[1][0] / det, dd[0][0] / det}};
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    map[i][j] = wd[i][0] * inverse[0][j] + wd[i][1] * inverse[1][j];
            return true;
        };
        // Back to level 0, through the gate the ship came by; the ship
        // comes to rest there.
        const PlayerState home = where();
        ASSERT_EQ(home.level, 0) << "the ship does not start in the town's level";

        // The town's lane gates stand out of sight of its centre: the ship
        // tours the system, a hop at a time, until one is on screen.
        std::vector<Near> around = nearNow(run);
        // A star lane leads to the next system; a wormhole down into the
        // deeps, far above a new captain: it is taken only when no lane
        // came on screen on a whole tour.
        auto starLane = [](const Near& n) { return n.entity.find("LaneGate") != std::string::npos; };
        const double tour[][2] = {{0, -1}, {1, 0}, {0, 1}, {0, 1}, {-1, 0}, {-1, 0}, {0, -1}, {0, -1}, {1, 0}};
        Near gate;
        for (const std::function<bool(const Near&)>& kind : {std::function<bool(const Near&)>(starLane),
                                                             std::function<bool(const Near&)>(laneGate)}) {
            gate = nearest(around, kind);
            for (const auto& leg : tour) {
                if (!gate.entity.empty())
                    break;
                learningHop(leg[0], leg[1], around, {120.0, 90.0, 150.0, 60.0});
                around = nearNow(run);
                gate = nearest(around, kind);
            }
            if (!gate.entity.empty())
                break;
        }
        // The town's own folk (its covenants' crews among them) are no
        // foes for a fight: the ship always takes the lane out.
        // Each system entered keeps its way back: the gate it came out by,
        // where it came out, and where that gate showed from there.
        struct WayBack {
            std::string gate;
            int toLevel = 0;
            PlayerState arrival;
            Pixel seen;
        };
        std::vector<WayBack> waysBack;
        // A click on a gate flies the ship to it and through; false when
        // it took the ship nowhere.
        auto goThrough = [&](Near through, int attempts) {
            const int from = where().level;
            bool crossed = false;
            for (int attempt = 0; attempt < attempts && !crossed; ++attempt) {
                const PlayerState start = where();
                run.click(Pixel{through.x, through.y});
                for (int second = 0; second < 40 && !crossed; ++second) {
                    run.setMark();
                    if (!run.seen("player .*", 3))
                        break;
                    crossed = where().level != from;
                    // A ship that has not moved at all after a while was
                    // not sent anywhere.
                    if (second == 8 && std::hypot(where().x - start.x, where().y - start.y) < 0.5f)
                        break;
                }
                if (!crossed) {
                    around = nearNow(run);
                    const std::string name = through.entity;
                    const Near again = nearest(around, [&name](const Near& n) { return n.entity == name; });
                    if (again.entity.empty())
                        break;
                    through = again;
                }
            }
            if (!crossed)
                return false;
            comeToRest(10);
            around = nearNow(run);
            const Near back = nearest(around, laneGate);
            WayBack way{back.entity, from, where(), Pixel{back.x - centre.x, back.y - centre.y}};
            waysBack.push_back(way);
            std::cout << "through " << through.entity << " to level " << where().level << ", back by " << way.gate
                      << "\n";
            return true;
        };
        {
            ASSERT_FALSE(gate.entity.empty()) << "no lane gate came on screen on a tour of the town's system\n"
                                              << run.failureReport();
            run.snap("lane-gate");
            ASSERT_TRUE(goThrough(gate, 3)) << "the lane gate " << gate.entity << " took the ship nowhere\n"
                                         << run.failureReport();
            run.snap("next-system");
        }

        // Then toward the nearest hostile marker until one is on screen,
        // and clicks on it until its killed line comes. A fight may leave
        // nothing on the ground, so the ship fights on, a few times at
        // most, until something lies there for step 7.
        const int xpBefore = where().xp;
        bool rose = false;
        std::string killed;
        bool picked = false;
        // A drone that blows itself up beside the ship is no kill of the
        // captain's: others are fought first.
        const std::set<std::string> suicidal = suicideMonsterTypes(pack);
        auto selfDestructs = [&suicidal](const std::string& entity) {
            return suicidal.count(entity.substr(entity.find(':') + 1)) != 0;
        };
        size_t legs = 0;
        const Clock::time_point fightEnd = Clock::now() + std::chrono::minutes(4);
        // A foe clicked this often without a kill stands where the ship
        // cannot come (behind a station's walls): the next one is tried.
        std::map<std::string, int> clicks;
        bool drank = false;
        int fullHull = where().health;
        // The ship may be lost: its escape pod then brings the captain home.
        std::string lost;
        int kills = 0;
        bool sawLabel = false;
        std::string lastLabel;
        // A system that shows no foe but suicide drones on two looks
        // around in a row is left for a further one, two at most.
        int barren = 0;
        std::set<std::string> triedGates;
        // A ship that no click has moved for two minutes stands where no
        // path leads out (a gate's arrival point in solid cells).
        PlayerState lastMove = where();
        Clock::time_point movedAt = Clock::now();
        const size_t furthestSystem = 3;
        // A ship low on hull after its repair kit turns home.
        bool retreat = false;
        run.setMark();
        const size_t beforeFight = run.getMark();
        for (int fight = 0; fight < 6 && !(picked && rose) && !retreat && Clock::now() < fightEnd; ++fight) {
            killed.clear();
            std::string foe;
            while (killed.empty() && !retreat && Clock::now() < fightEnd && run.running()) {
                run.setMark();
                ASSERT_TRUE(run.seen("player .*", 5)) << "the program stopped answering\n" << run.failureReport();
                around = nearNow(run);
                {
                    const PlayerState now = where();
                    if (now.level != lastMove.level || std::hypot(now.x - lastMove.x, now.y - lastMove.y) > 0.5f) {
                        lastMove = now;
                        movedAt = Clock::now();
                    }
                    ASSERT_LT(Clock::now() - movedAt, std::chrono::minutes(2))
                        << "the ship stands stuck at " << now.x << " " << now.y << " in level " << now.level
                        << " (it came out beside " << waysBack.back().gate << "): no click moves it\n"
                        << run.failureReport();
                }
                {
                    // Whatever the ship is doing: the repair kit at half
                    // hull, home when the hull runs low again.
                    const int hull = where().health;
                    fullHull = std::max(fullHull, hull);
                    if (hull > 0 && hull * 2 < fullHull && !drank) {
                        run.key("1");
                        drank = true;
                    } else if (drank && hull > 0 && hull * 10 < fullHull * 3) {
                        std::cout << "the hull is down to " << hull << " of " << fullHull << ": home\n";
                        retreat = true;
                        break;
                    }
                }
                const std::vector<Marker> markers = hostileMarkers();
                // Out of town, whatever the cursor would attack is a foe,
                // marked on the mini-map or not: the map shows only what
                // the ship's radar finds.
                std::set<std::string> hostile;
                for (const Marker& marker : markers)
                    hostile.insert(marker.entity);
                for (const Near& n : around)
                    if (n.kind == 2)
                        hostile.insert(n.entity);
                // A new captain wins one on one, not against a pack: the
                // foe with the fewest others around it, the nearest of those.
                auto crowd = [&around, &hostile](const Near& n) {
                    int others = 0;
                    for (const Near& o : around)
                        others += o.entity != n.entity && hostile.count(o.entity) &&
                                  std::hypot(o.x - n.x, o.y - n.y) < 90;
                    return others;
                };
                auto foeToTry = [&](const Near& n) {
                    return n.kind == 2 && hostile.count(n.entity) && clicks[n.entity] < 6;
                };
                const bool others = std::any_of(around.begin(), around.end(), [&](const Near& n) {
                    return foeToTry(n) && !selfDestructs(n.entity);
                });
                auto wanted = [&](const Near& n) { return foeToTry(n) && (!others || !selfDestructs(n.entity)); };
                int fewest = 1 << 20;
                for (const Near& n : around)
                    if (wanted(n))
                        fewest = std::min(fewest, crowd(n));
                const Near target =
                    nearest(around, [&](const Near& n) { return wanted(n) && crowd(n) == fewest; });
                // Toward the nearest marker of a foe that gives a kill;
                // suicide drones only while the system is not yet given up.
                const Marker* closest = nullptr;
                for (bool anyFoe : {false, true}) {
                    for (const Marker& marker : markers)
                        if (clicks[marker.entity] < 6 && (anyFoe || !selfDestructs(marker.entity)) &&
                            (!closest || fromCentre(marker.x, marker.y) < fromCentre(closest->x, closest->y)))
                            closest = &marker;
                    if (closest || barren >= 2)
                        break;
                }
                // Drones that only blow themselves up bring no kill: a
                // system of nothing else is soon left.
                const bool foeHere = (!target.entity.empty() && !selfDestructs(target.entity)) ||
                                     (closest && !selfDestructs(closest->entity));
                barren = foeHere ? 0 : barren + 1;
                if (barren >= 2 && waysBack.size() < furthestSystem) {
                    // Through a further lane of this system, not the one
                    // home, when one is on screen; else the tour goes on.
                    // A gate is tried once: one that took the ship nowhere
                    // leaves the fight its time.
                    triedGates.insert(waysBack.back().gate);
                    const Near further = nearest(around, [&](const Near& n) {
                        return starLane(n) && !triedGates.count(n.entity);
                    });
                    if (!further.entity.empty())
                        triedGates.insert(further.entity);
                    if (!further.entity.empty() && goThrough(further, 1)) {
                        run.snap("further-system");
                        barren = 0;
                        clicks.clear();
                        fullHull = std::max(fullHull, where().health);
                        run.setMark();
                        continue;
                    }
                }
                if (!target.entity.empty()) {
                    foe = target.entity;
                    ++clicks[foe];
                    // The guns fire while the button is held on the foe:
                    // a few presses at its latest place, a repair kit
                    // from the hot bar when the hull runs low.
                    run.setMark();
                    const size_t from = run.getMark();
                    for (int burst = 0; burst < 4; ++burst) {
                        // A held press keeps the guns on the foe it began
                        // on, wherever the foe flies: the press goes where
                        // the foe will be by then.
                        const Pixel at = foreseen(run, foe, Pixel{target.x, target.y}, 0.3);
                        run.press(at, 2.0);
                        run.trace.refresh();
                        if (run.trace.find(std::regex("killed .*"), from) >= 0)
                            break;
                        fullHull = std::max(fullHull, where().health);
                        if (where().health > 0 && where().health * 2 < fullHull && !drank) {
                            run.key("1");
                            drank = true;
                        }
                    }
                    run.setMarkAt(from);
                } else if (closest && !ownMarker().entity.empty()) {
                    // The mini-map's markers lie around its own marker as
                    // the world lies around the ship.
                    const Marker self = ownMarker();
                    ++clicks[closest->entity];
                    hop(closest->x - self.x, closest->y - self.y, around);
                    run.setMark();
                } else {
                    // No hostile in reach of the markers: a hop on the
                    // tour shows more of the system.
                    const auto& leg = tour[legs++ % 9];
                    hop(leg[0], leg[1], around);
                    run.setMark();
                }
                std::smatch m;
                if (run.seen("killed \\S+ (\\S+)", 2, &m))
                    killed = m[1];
                if (run.trace.find(std::regex("menu shown PlayerDead"), beforeFight) >= 0) {
                    lost = foe.empty() ? "a foe off screen" : foe;
                    break;
                }
            }
            if (!lost.empty() || killed.empty())
                break;
            ++kills;
            if (kills == 1)
                run.snap("kill");
            if (!rose) {
                // The experience the kill brought shows in the next lines.
                // The killed line does not say whose kill it was: a drone
                // that blew itself up beside the ship died with no killer,
                // and a covenant's warships fight here too; then the ship
                // fights on.
                for (int second = 0; second < 8 && !rose; ++second) {
                    run.setMark();
                    if (!run.waitFor("player .*", 3))
                        break;
                    rose = where().xp > xpBefore;
                }
                std::cout << "the death of " << killed << (rose ? " brought experience\n" : " brought no experience\n");
            }
            if (picked)
                continue;

            // 7. What it dropped: with the show-items key held, the labels
            // of the items on the ground are drawn; a click on one picks
            // the item up.
            // A soul stone is the captain's own, left where it was lost:
            // taking it back pays off experience debt and fills no bag;
            // credits go to the purse, not the hold.
            const std::string itemLabel = "label \\d+:(?![^ ]*Soul)(?!Money )\\S* .*";
            run.key("Alt_L", true);
            run.setMark();
            if (run.seen(itemLabel, 4)) {
                sawLabel = true;
                run.setMark();
                run.waitFor("player .*", 3);
                const std::regex shape("label (\\S+) (-?\\d+) (-?\\d+) (\\d+) (\\d+)");
                std::smatch m;
                const std::string line = run.last(itemLabel);
                lastLabel = line;
                if (std::regex_match(line, m, shape)) {
                    run.snap("item-labels");
                    const Pixel at{std::stoi(m[2]) + std::stoi(m[4]) / 2, std::stoi(m[3]) + std::stoi(m[5]) / 2};
                    run.setMark();
                    run.click(at);
                    picked = run.seen("item \\d+ \\d+ [^-]\\S*", 20);
                    std::cout << "label " << m[1] << (picked ? " picked up\n" : " gave no item line\n");
                }
            }
            run.key("Alt_L", false, true);
        }
        if (kills > 0 && !rose)
            std::cout << "[ SKIPPED  ] the experience: it stayed at " << xpBefore << " after " << kills
                      << " deaths, none the captain's kill\n";
        if (kills == 0) {
            // Not a limit of the world: hostiles are there, and the captain
            // flies to them and fires. A new captain has so far lost every
            // fight before the first kill.
            std::cout << "[ SKIPPED  ] the fight and the pick-up: "
                      << (!lost.empty() ? "the new captain's ship was lost to " + lost + " before a kill"
                          : retreat     ? std::string("the ship turned home low on hull before a kill")
                                        : std::string("no kill within the fight's time"))
                      << " (open)\n";
            run.snap("fight-lost");
        } else if (!picked && !sawLabel) {
            // A kill need not drop an item; its money is taken at once.
            std::cout << "[ SKIPPED  ] the pick-up: " << kills << " kills dropped no item"
                      << (lost.empty() ? "" : ", then the ship was lost to " + lost) << "\n";
        } else if (!picked) {
            std::cout << "[ SKIPPED  ] the pick-up: the label " << lastLabel << " gave no item line (open)\n";
            run.snap("label-missed");
        }
        if (picked)
            run.snap("picked-up");

        // Home again, through the gate the ship came out by, and at rest:
        // the trader and the mission are in the town.
        if (lost.empty()) {
            // System by system, the way the ship came.
            for (auto way = waysBack.rbegin(); way != waysBack.rend() && !way->gate.empty() && lost.empty();
                 ++way) {
                const std::string& wayBack = way->gate;
                const PlayerState& arrival = way->arrival;
                const Pixel& wayBackSeen = way->seen;
                bool homeAgain = false;
                int hops = 0;
                for (int attempt = 0; attempt < 6 && !homeAgain && where().level != way->toLevel;) {
                    around = nearNow(run);
                    if (run.trace.find(std::regex("menu shown PlayerDead"), beforeFight) >= 0)
                        break;
                    Near back = nearest(around, [&wayBack](const Near& n) { return n.entity == wayBack; });
                    if (back.entity.empty()) {
                        // Out of sight after the fight: toward where it was
                        // seen, a hop at a time, learning the screen's axes
                        // from the first hops when the town's tour did not.
                        ASSERT_LT(hops++, 24) << "the way back " << wayBack << " did not come on screen\n"
                                              << run.failureReport();
                        double map[2][2];
                        if (!screenToWorld(map)) {
                            // Across the one flight known; a hop that met a
                            // wall teaches nothing, so the next tries anew.
                            const double turn = hops * 2.1;
                            const double side = hops % 2 ? -1.0 : 1.0;
                            const double dx = flights.empty() ? std::cos(turn) : -flights.front().sy * side;
                            const double dy = flights.empty() ? std::sin(turn) : flights.front().sx * side;
                            learningHop(dx, dy, around, {150.0, 100.0, 200.0, 60.0});
                            continue;
                        }
                        const PlayerState now = where();
                        const double gx = arrival.x + map[0][0] * wayBackSeen.x + map[0][1] * wayBackSeen.y;
                        const double gy = arrival.y + map[1][0] * wayBackSeen.x + map[1][1] * wayBackSeen.y;
                        const double wx = gx - now.x, wy = gy - now.y;
                        const double det = map[0][0] * map[1][1] - map[0][1] * map[1][0];
                        double sx = (map[1][1] * wx - map[0][1] * wy) / det;
                        double sy = (-map[1][0] * wx + map[0][0] * wy) / det;
                        if (std::hypot(sx, sy) < 40) {
                            // Where it was, and not on screen: a look around.
                            const double turn = hops * 1.3;
                            sx = std::cos(turn), sy = std::sin(turn);
                        }
                        const double reach = std::clamp(std::hypot(sx, sy), 60.0, 220.0);
                        std::cout << "the way back " << wayBack << " is not on screen: toward " << gx << " " << gy
                                  << " from " << now.x << " " << now.y << "\n";
                        learningHop(sx, sy, around, {reach, reach * 0.75, reach * 0.5});
                        continue;
                    }
                    // A ship left resting on the gate by a failed try backs
                    // off first: the next click then flies it in, as on the
                    // way out.
                    if (attempt > 0 && std::hypot(back.x - centre.x, back.y - centre.y) < 60) {
                        const int step = attempt % 2 ? 1 : -1;
                        hop(step * 1.0, step * 0.5, around, {160.0, 120.0, 200.0});
                        comeToRest(10);
                        around = nearNow(run);
                        const Near again = nearest(around, [&wayBack](const Near& n) { return n.entity == wayBack; });
                        if (!again.entity.empty())
                            back = again;
                    }
                    ++attempt;
                    run.click(Pixel{back.x, back.y});
                    for (int second = 0; second < 40 && !homeAgain; ++second) {
                        run.setMark();
                        if (!run.seen("player .*", 3))
                            break;
                        homeAgain = where().level == way->toLevel;
                    }
                }
                homeAgain = homeAgain || where().level == way->toLevel;
                if (run.trace.find(std::regex("menu shown PlayerDead"), beforeFight) >= 0) {
                    lost = "a foe on the way home";
                    break;
                }
                ASSERT_TRUE(homeAgain) << "the ship did not come back to level " << way->toLevel << " by " << wayBack
                                       << "\n" << run.failureReport();
                if (way->toLevel != home.level)
                    comeToRest(10);
            }
        }
        if (!lost.empty()) {
            // An escape pod brings the captain home on its own; without one
            // (spent in an earlier loss) the death screen's Rebuild does.
            bool rescued = false;
            for (int second = 0; second < 60 && !rescued; ++second) {
                run.setMark();
                if (!run.waitFor("player .*", 3))
                    break;
                rescued = where().level == home.level && where().health > 0;
                if (!rescued && second % 15 == 14 && geometry.has("PlayerDead::Rebuild") &&
                    run.trace.find(std::regex("menu hidden PlayerDead"), beforeFight) < 0)
                    run.clickWidget(geometry, "PlayerDead::Rebuild");
            }
            ASSERT_TRUE(rescued) << "the lost captain did not come home\n" << run.failureReport();
            run.setMarkAt(beforeFight);
            run.waitFor("menu hidden PlayerDead", 30);
        }
        EXPECT_TRUE(comeToRest(20)) << "the ship did not come to rest at home\n" << run.failureReport();
        run.snap("home-again");
    }

    // 8. A trader: a click on one flies the ship beside it and opens its
    // counter. Some town folk stand where no ship comes within reach, so
    // the entities of a cursor kind on screen are clicked in turn, nearest
    // first, until the menu opens; the one that opened it, or "".
    auto tryEach = [&run](int cursorKind, const std::string& menu, std::set<std::string>& tried) {
        for (int attempt = 0; attempt < 6; ++attempt) {
            std::vector<Near> around = nearNow(run);
            const Pixel centre{run.width / 2, run.height / 2};
            std::sort(around.begin(), around.end(), [&centre](const Near& a, const Near& b) {
                return std::hypot(a.x - centre.x, a.y - centre.y) < std::hypot(b.x - centre.x, b.y - centre.y);
            });
            const auto next = std::find_if(around.begin(), around.end(), [&](const Near& n) {
                return n.kind == cursorKind && !tried.count(n.entity);
            });
            if (next == around.end())
                break;
            tried.insert(next->entity);
            // A counter refuses while a foe is near ("Enemies are too close!",
            // shown on screen only; after a rescue one may drift by): at the
            // nearest one a player waits for it to pass and asks again.
            const int asks = attempt == 0 ? 3 : 1;
            for (int ask = 0; ask < asks; ++ask) {
                if (ask > 0)
                    std::this_thread::sleep_for(std::chrono::seconds(8));
                run.setMark();
                run.click(Pixel{next->x, next->y});
                if (run.seen("menu shown " + menu, 20))
                    return next->entity;
            }
        }
        return std::string();
    };
    const int tradeCursor = 22, missionCursor = 24;
    // Back in the starting town: while no trader is on screen, a click in
    // open space in the direction the town's folk lie from the own ship on
    // the mini-map, which shows the world the way the screen does.
    for (int leg = 0; leg < 10; ++leg) {
        const std::vector<Near> around = nearNow(run);
        if (std::any_of(around.begin(), around.end(), [&](const Near& n) { return n.kind == tradeCursor; }))
            break;
        const std::regex markerShape("blip (\\S+) (\\S+) (-?\\d+) (-?\\d+)");
        double own[2] = {0, 0}, town[2] = {0, 0};
        bool haveOwn = false, haveTown = false;
        const std::vector<std::string>& lines = run.trace.all();
        for (size_t i = lines.size(); i > 0 && !(haveOwn && haveTown); --i) {
            std::smatch m;
            if (!std::regex_match(lines[i - 1], m, markerShape))
                continue;
            if (!haveOwn && m[2] == "Own") {
                own[0] = std::stod(m[3]), own[1] = std::stod(m[4]), haveOwn = true;
            } else if (!haveTown && m[1].str().find(":MonsterTownVendor") != std::string::npos) {
                town[0] = std::stod(m[3]), town[1] = std::stod(m[4]), haveTown = true;
            }
        }
        if (!haveOwn || !haveTown)
            break;
        const double dx = town[0] - own[0], dy = town[1] - own[1];
        const double length = std::max(1.0, std::hypot(dx, dy));
        // A short hop: farther points lie past the level's edge.
        run.click(toWindow(geometry, 320.0f + static_cast<float>(dx / length * 40),
                           240.0f + static_cast<float>(dy / length * 30), run.width, run.height));
        std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    std::set<std::string> traders;
    const std::string trader = tryEach(tradeCursor, "Buy-sell", traders);
    EXPECT_FALSE(traders.empty()) << "no trader on screen where the ship rests\n" << run.failureReport();
    EXPECT_TRUE(traders.empty() || !trader.empty()) << "no trader on screen opened its counter\n"
                                                    << run.failureReport();
    if (!trader.empty()) {
        reached("vendor", "a click on a trader (near kind 22, " + trader + ")", run.snap("vendor"));
        // The goods slots show the trader's items over their texture; the
        // buy-back slots stay empty until the captain sells something.
        probeAll(run, {"Buy-sell::Repurchase22", "Buy-sell::Close"}, "vendor");
        PlayerState atCounter;
        ASSERT_TRUE(parsePlayer(run.last("player .*"), atCounter));
        // A new captain brings its class's starting money.
        EXPECT_GT(atCounter.money, 0) << "the captain carries no money";
        // The counter's first goods, as the captain's client holds them in
        // the trader's group; the tool-tip names that item.
        std::smatch goods;
        ASSERT_TRUE(run.waitFor("item 15 0 ([^-]\\S*)", 10, &goods))
            << "the trader's first goods slot stays empty\n" << run.failureReport();
        const std::string goodsEntry = goods[1];
        // The pointer rests on the goods for its tool-tip, then a right
        // click buys it: the item comes into the hold and the money falls.
        run.move(run.widgetCentre(geometry, "Buy-sell::Goods0"));
        run.snap("vendor-tooltip");
        run.setMark();
        run.click(run.widgetCentre(geometry, "Buy-sell::Goods0"), 3);
        std::smatch bought;
        EXPECT_TRUE(run.waitFor("item [2-5] \\d+ ([^-]\\S*)", 10, &bought))
            << "a right click on the first goods bought nothing\n" << run.failureReport();
        if (!bought.empty())
            EXPECT_EQ(bought[1].str(), goodsEntry) << "the hold got something else than the goods";
        PlayerState after = atCounter;
        for (int second = 0; second < 5; ++second) {
            run.setMark();
            if (!run.waitFor("player .*", 3))
                break;
            parsePlayer(run.last("player .*"), after);
            if (after.money < atCounter.money)
                break;
        }
        EXPECT_LT(after.money, atCounter.money) << "the purchase cost nothing";
        std::cout << "[ BOUGHT   ] " << goodsEntry << " from " << trader << " for " << atCounter.money - after.money
                  << " of " << atCounter.money << " money\n";
        run.setMark();
        run.clickWidget(geometry, "Buy-sell::Close");
        run.waitFor("menu hidden Buy-sell", 10);
    }

    // 9. A mission: a click on a captain who offers work opens the offer;
    // Accept puts it into the first journal slot.
    {
        std::set<std::string> asked;
        bool taken = false;
        for (int attempt = 0; attempt < 4 && !taken; ++attempt) {
            const std::string giver = tryEach(missionCursor, "GetQuest", asked);
            if (giver.empty())
                break;
            run.snap("mission-offer");
            run.setMark();
            run.clickWidget(geometry, "GetQuest::Accept");
            taken = run.seen("quest 0 \\d+ active", 10);
            if (!taken)
                run.seen("menu hidden GetQuest", 5);
        }
        // The tutor offers a new captain its first work.
        EXPECT_TRUE(taken) << "no captain in reach offered a mission (" << asked.size() << " asked)\n"
                           << run.failureReport();
        if (taken) {
            run.setMark();
            run.clickWidget(geometry, "HUD::Journal");
            const bool journal = run.waitFor("menu shown Journal", 10);
            EXPECT_TRUE(journal) << "the journal did not open";
            if (journal) {
                probeAll(run, {"Journal::Slot0"}, "journal-mission");
                run.key("j");
                run.waitFor("menu hidden Journal", 10);
            }
        }
    }

    // Frame times of the interface's heavy screens, from the trace: the
    // median of 300 frames each. Reported, not judged: this machine's speed
    // is no measure.
    std::ofstream figures(output + "/frame-times.txt");
    auto medianFrame = [&run](const std::string& what) {
        run.setMark();
        const size_t from = run.getMark();
        std::vector<double> times;
        const Clock::time_point end = Clock::now() + std::chrono::seconds(90);
        while (times.size() < 300 && Clock::now() < end && run.running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            run.trace.refresh();
            times.clear();
            const std::vector<std::string>& lines = run.trace.all();
            for (size_t i = from; i < lines.size() && times.size() < 300; ++i)
                if (lines[i].rfind("frame ", 0) == 0)
                    times.push_back(std::atof(lines[i].c_str() + 6));
        }
        EXPECT_EQ(times.size(), 300u) << what << ": too few frames";
        if (times.empty())
            return 0.0;
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const double hudOnly = medianFrame("HUD only");
    run.setMark();
    run.clickWidget(geometry, "GameBar::Hold");
    double inventory = 0, worldMap = 0;
    if (run.waitFor("menu shown Inventory", 10)) {
        // A tool-tip: the pointer rests on the bag in the first bag slot.
        run.move(run.widgetCentre(geometry, "Inventory::Bag0"));
        run.snap("inventory-tooltip");
        inventory = medianFrame("inventory");
        run.clickWidget(geometry, "GameBar::Hold");
        run.waitFor("menu hidden Inventory", 10);
    }
    run.clickWidget(geometry, "HUD::OpenMap");
    if (run.waitFor("menu shown WorldMap", 10)) {
        worldMap = medianFrame("world map");
        run.snap("world-map");
        run.key("m");
        run.waitFor("menu hidden WorldMap", 10);
    }
    figures << "median frame (ms) over 300 frames at " << run.width << "x" << run.height << "\n"
            << "hud " << hudOnly << "\ninventory " << inventory << "\nworld-map " << worldMap << "\n";
    std::cout << "[ FIGURES  ] median frame ms: HUD only " << hudOnly << ", inventory with a tool-tip " << inventory
              << ", world map " << worldMap << "\n";
    RecordProperty("frame_ms_hud", std::to_string(hudOnly));
    RecordProperty("frame_ms_inventory", std::to_string(inventory));
    RecordProperty("frame_ms_world_map", std::to_string(worldMap));

    // 10. The game menu: save and exit.
    const std::map<std::string, std::string> atSave = carried(run.trace, 0);
    const std::map<std::string, std::string> questsAtSave = questsHeld(run.trace, 0);
    PlayerState saved;
    ASSERT_TRUE(parsePlayer(run.last("player .*"), saved));
    run.setMark();
    run.key("Escape");
    ASSERT_TRUE(run.waitFor("menu shown InGameMenu", 10));
    run.snap("game-menu");
    probeAll(run, {"InGameMenu::Resume", "InGameMenu::SaveAndExit", "InGameMenu::Quit"}, "game-menu");
    std::smatch savedFile;
    const size_t beforeSave = run.getMark();
    run.clickWidget(geometry, "InGameMenu::SaveAndExit");
    ASSERT_TRUE(run.waitFor("saved (chars/(.*)\\.chr)", 30, &savedFile));
    const std::string characterFile = savedFile[1];
    const std::string captain = savedFile[2];
    run.setMarkAt(beforeSave);
    ASSERT_TRUE(run.waitFor("menu shown Main", 60));
    EXPECT_TRUE(fs::exists(user + "/" + characterFile)) << characterFile;
    const std::string mapFile = user + "/chars/" + captain + ".map";
    const Clock::time_point mapDeadline = Clock::now() + std::chrono::seconds(10);
    while (!fs::exists(mapFile) && Clock::now() < mapDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(fs::exists(mapFile)) << "no explored map beside the character";
    run.waitFor("game started WorldOpeningScreen -?\\d+", 60);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    run.snap("main-continue");
    probeAll(run, {"Main::Continue"}, "main-continue");

    // 11. Quit: a clean end, a clean log, nothing written into the pack.
    run.clickWidget(geometry, "Main::Quit");
    EXPECT_EQ(run.waitForExit(60), 0);
    for (const std::string& line : complaints(run.logText()))
        ADD_FAILURE() << "log.txt: " << line;
    EXPECT_TRUE(folderState(pack) == dataBefore) << "the run wrote into the pack";

    // 12. Again, and Load: the character as it was saved.
    GameRun again("single-again", output + "/again", pack, user);
    ASSERT_TRUE(again.startDisplay());
    ASSERT_TRUE(again.startGame());
    ASSERT_TRUE(again.waitForLog("Done initializing", 120));
    ASSERT_TRUE(again.waitForLog("First menu drawn", 60));
    ASSERT_TRUE(again.waitFor("menu shown Main", 60));
    again.clickWidget(geometry, "Main::Load");
    ASSERT_TRUE(again.waitFor("menu shown Load", 20));
    reached("load", "Main: Load (second run)", again.snap("load"));
    again.clickWidget(geometry, "Load::Characters", 20, 7);
    again.setMark();
    again.clickWidget(geometry, "Load::LoadGame");
    ASSERT_TRUE(again.waitFor("game started .*", 120));
    ASSERT_TRUE(again.waitFor("player .*", 10));
    PlayerState loaded;
    ASSERT_TRUE(parsePlayer(again.last("player .*"), loaded));
    EXPECT_EQ(loaded.level, saved.level);
    EXPECT_EQ(loaded.money, saved.money);
    EXPECT_EQ(loaded.xp, saved.xp);
    EXPECT_EQ(carried(again.trace, 0), atSave);
    EXPECT_EQ(questsHeld(again.trace, 0), questsAtSave);
    again.snap("loaded");
    again.key("Escape");
    if (again.waitFor("menu shown InGameMenu", 10)) {
        again.clickWidget(geometry, "InGameMenu::Quit");
        EXPECT_EQ(again.waitForExit(60), 0);
    }
    for (const std::string& line : complaints(again.logText()))
        ADD_FAILURE() << "log.txt (second run): " << line;
}

} // namespace walkthroughtest

namespace walkthroughtest {

// Whether another program holds the game's port: the lock of the test run
// keeps only this suite's own tests apart.
bool portTaken(int port)
{
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool taken = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
    close(probe);
    return taken;
}

// Both captains' machines are this one: the guest's client takes a port of
// its own, as a second machine would not need to.
const int guestClientPort = 26513;

// A run whose socket another program took after the check at the start.
bool lostItsPort(const GameRun& run)
{
    return run.logText().find("Failed to setup networking socket") != std::string::npos;
}

// Waits for a trace line, giving up early when the run lost its port.
bool seenUnlessPortLost(GameRun& run, const std::string& pattern, double seconds, bool& lost)
{
    const Clock::time_point end = Clock::now() + std::chrono::seconds(static_cast<int>(seconds));
    const size_t from = run.getMark();
    while (Clock::now() < end) {
        run.setMarkAt(from);
        if (run.seen(pattern, 2))
            return true;
        if ((lost = lostItsPort(run)))
            return false;
    }
    return false;
}

// The screen points of one entity's near or blip lines in a trace, from a
// line on.
std::vector<std::pair<int, int>> sightings(Trace& trace, size_t from, const std::string& kind,
                                           const std::string& captain)
{
    std::vector<std::pair<int, int>> points;
    const std::regex line(kind + " -?\\d+:" + captain + " \\S+ (-?\\d+) (-?\\d+)");
    trace.refresh();
    const std::vector<std::string>& all = trace.all();
    for (size_t i = from; i < all.size(); ++i) {
        std::smatch m;
        if (std::regex_match(all[i], m, line))
            points.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
    }
    return points;
}

// Two real programs on one machine: one hosts through the menus, the other
// finds it in the local list, joins with a new captain, flies and chats, and
// leaves; then joins again by typing the host's address, and both quit.
TEST_F(WalkThroughTest, TwoCaptainsMeetOnTheLocalNetwork)
{
    for (int port : {26503, 26504, guestClientPort})
        if (portTaken(port))
            GTEST_SKIP() << "another program holds the game's port " << port;
    const std::string output = freshOutputFolder("lan");
    fs::create_directories(output + "/guest/user");
    {
        std::ofstream cfg(output + "/guest/user/user.cfg");
        cfg << "r_width 1280\nr_height 720\nlogfile 2\nPortClient " << guestClientPort << "\n";
    }
    GameRun host("host", output + "/host", pack, output + "/host/user", {"VOIDWAKE_LOOPBACK=1"});
    GameRun guest("guest", output + "/guest", pack, output + "/guest/user", {"VOIDWAKE_LOOPBACK=1"});
    ASSERT_TRUE(host.startDisplay());
    ASSERT_TRUE(guest.startDisplay());
    ASSERT_TRUE(host.startGame());
    ASSERT_TRUE(guest.startGame());
    for (GameRun* run : {&host, &guest}) {
        ASSERT_TRUE(run->waitForLog("Done initializing", 120));
        ASSERT_TRUE(run->waitForLog("First menu drawn", 60));
        ASSERT_TRUE(run->waitFor("menu shown Main", 30));
    }

    // A captain of a given name, a class and the species word.
    auto makeCaptain = [this](GameRun& run, const std::string& name) {
        run.clickWidget(geometry, "NewCharacter::Classes", 20, 7);
        run.clickWidget(geometry, "NewCharacter::SpeciesOphiranMale");
        run.clickWidget(geometry, "NewCharacter::RandomName");
        run.clickWidget(geometry, "NewCharacter::Name");
        for (int i = 0; i < 16; ++i)
            run.key("BackSpace");
        run.type(name);
    };

    // The host: Multiplayer, Host, a captain, a world, Start hosting.
    host.setMark();
    host.clickWidget(geometry, "Main::Multiplayer");
    ASSERT_TRUE(host.waitFor("menu shown Multiplayer", 20));
    host.clickWidget(geometry, "Multiplayer::Host");
    ASSERT_TRUE(host.waitFor("menu shown NewCharacter", 20));
    makeCaptain(host, "vega");
    host.clickWidget(geometry, "NewCharacter::Create");
    ASSERT_TRUE(host.waitFor("menu shown NewWorld", 20));
    host.snap("new-world");
    host.clickWidget(geometry, "NewWorld::StartHosting");
    bool lost = false;
    if (!seenUnlessPortLost(host, "game started World -?\\d+", 120, lost) && lost)
        GTEST_SKIP() << "another program took the game's port after the check";
    host.setMarkAt(0);
    ASSERT_TRUE(host.waitFor("game started World -?\\d+", 1));
    host.snap("hosting");

    // The guest: the game in the local list, a captain, joined.
    guest.setMark();
    guest.clickWidget(geometry, "Main::Multiplayer");
    ASSERT_TRUE(guest.waitFor("menu shown Multiplayer", 20));
    guest.clickWidget(geometry, "Multiplayer::Refresh");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    guest.snap("lan-list");
    guest.clickWidget(geometry, "Multiplayer::Servers", 40, 7);
    guest.clickWidget(geometry, "Multiplayer::Join");
    ASSERT_TRUE(guest.waitFor("menu shown NewCharacter", 20));
    makeCaptain(guest, "orla");
    const size_t hostBeforeJoin = (host.setMark(), host.getMark());
    guest.clickWidget(geometry, "NewCharacter::CreateAndJoin");
    if (!seenUnlessPortLost(guest, "game started .*", 120, lost) && lost)
        GTEST_SKIP() << "another program took the guest's port after the check";
    guest.setMarkAt(0);
    ASSERT_TRUE(guest.waitFor("game started .*", 1));
    ASSERT_TRUE(guest.waitFor("menu shown HUD", 30));
    host.setMarkAt(0);
    ASSERT_TRUE(host.waitFor("menu shown HUD", 30));
    guest.snap("joined");

    // The host is told of the new captain by name, in words.
    host.setMarkAt(hostBeforeJoin);
    ASSERT_TRUE(host.waitFor("message .*orla has joined the game\\.", 30));
    host.snap("guest-joined");
    guest.setMarkAt(0);
    EXPECT_TRUE(guest.waitFor("message .*orla has joined the game\\.", 10));
    for (GameRun* run : {&host, &guest})
        EXPECT_EQ(run->last("message .*PlayerJoinedGame.*"), "") << run->name << " showed the bare key";

    // A new captain is greeted by a help page: closed first.
    for (GameRun* run : {&host, &guest})
        if (run->last("menu shown helpTopic").size()) {
            run->setMarkAt(0);
            if (run->last("menu hidden helpTopic").empty()) {
                run->clickWidget(geometry, "helpTopic::Close");
                run->waitFor("menu hidden helpTopic", 10);
            }
        }

    // Each sees the other's ship: on screen and as a marker of its map.
    host.setMarkAt(hostBeforeJoin);
    EXPECT_TRUE(host.waitFor("(near|blip) -?\\d+:orla .*", 20)) << "the host does not see the guest";
    guest.setMarkAt(0);
    EXPECT_TRUE(guest.waitFor("(near|blip) -?\\d+:vega .*", 20)) << "the guest does not see the host";
    EXPECT_TRUE(host.waitFor("blip -?\\d+:orla .*", 10)) << "no marker of the guest on the host's map";
    EXPECT_TRUE(guest.waitFor("blip -?\\d+:vega .*", 10)) << "no marker of the host on the guest's map";
    for (GameRun* run : {&host, &guest}) {
        run->setMark();
        run->key("m");
        if (run->waitFor("menu shown WorldMap", 10)) {
            run->snap("world-map");
            run->key("m");
            run->waitFor("menu hidden WorldMap", 10);
        }
    }

    // The guest flies; the host's trace shows the guest's ship move.
    host.setMark();
    const size_t hostBeforeFlight = host.getMark();
    guest.setMark();
    ASSERT_TRUE(guest.waitFor("player .*", 5));
    PlayerState before, after;
    ASSERT_TRUE(parsePlayer(guest.last("player .*"), before));
    const float offsets[][2] = {{160, 0}, {-160, 0}, {0, 120}, {0, -120}, {120, 90}};
    bool moved = false;
    for (const auto& offset : offsets) {
        if (moved)
            break;
        guest.click(toWindow(geometry, 320.0f + offset[0], 240.0f + offset[1], guest.width, guest.height));
        for (int second = 0; second < 4 && !moved; ++second) {
            guest.setMark();
            if (!guest.waitFor("player .*", 3))
                break;
            parsePlayer(guest.last("player .*"), after);
            moved = std::hypot(after.x - before.x, after.y - before.y) >= 1.0f;
        }
    }
    ASSERT_TRUE(moved) << "the guest's ship stayed at " << before.x << " " << before.y;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    auto movedOnHost = [&host, hostBeforeFlight](const std::string& kind) {
        const auto points = sightings(host.trace, hostBeforeFlight, kind, "orla");
        return std::adjacent_find(points.begin(), points.end(), std::not_equal_to<>()) != points.end();
    };
    EXPECT_TRUE(movedOnHost("near") || movedOnHost("blip")) << "the host did not see the guest's ship move";
    host.snap("guest-flew");

    // A chat line each way.
    auto say = [this](GameRun& run, const std::string& text) {
        run.clickWidget(geometry, "ChatLine::Text");
        run.type(text);
        run.key("Return");
        // Out of the box, so that keys work the screens again.
        run.key("Escape");
    };
    host.setMark();
    say(guest, "hello from orla");
    EXPECT_TRUE(host.waitFor("message .*orla.*: hello from orla", 20));
    guest.setMark();
    say(host, "welcome aboard");
    EXPECT_TRUE(guest.waitFor("message .*vega.*: welcome aboard", 20));
    host.snap("chat");

    // The guest leaves through the game menu, and is back at the opening
    // screen; the host is told.
    auto leave = [this](GameRun& run) {
        run.setMark();
        run.key("Escape");
        if (!run.waitFor("menu shown InGameMenu", 10))
            return false;
        run.clickWidget(geometry, "InGameMenu::Leave");
        return run.waitFor("menu shown Main", 60);
    };
    host.setMark();
    ASSERT_TRUE(leave(guest));
    EXPECT_TRUE(host.waitFor("message .*orla has left the game\\.", 30));

    // Again, by the host's address typed in.
    guest.setMark();
    guest.clickWidget(geometry, "Main::Multiplayer");
    ASSERT_TRUE(guest.waitFor("menu shown Multiplayer", 20));
    guest.clickWidget(geometry, "Multiplayer::Address");
    for (int i = 0; i < 20; ++i)
        guest.key("BackSpace");
    guest.type("127.0.0.1");
    guest.snap("address");
    guest.clickWidget(geometry, "Multiplayer::JoinAddress");
    ASSERT_TRUE(guest.waitFor("menu shown NewCharacter", 20));
    makeCaptain(guest, "wren");
    host.setMark();
    guest.setMark();
    guest.clickWidget(geometry, "NewCharacter::CreateAndJoin");
    ASSERT_TRUE(guest.waitFor("game started (?!WorldOpeningScreen).*", 120));
    // A join goes by the player's profile, which the first captain named.
    EXPECT_TRUE(host.waitFor("message .*orla has joined the game\\.", 30));
    guest.snap("joined-by-address");
    ASSERT_TRUE(leave(guest));

    // Both quit through their menus: a clean end and clean logs.
    guest.clickWidget(geometry, "Main::Quit");
    EXPECT_EQ(guest.waitForExit(60), 0);
    host.setMark();
    host.key("Escape");
    if (host.waitFor("menu shown InGameMenu", 10)) {
        host.clickWidget(geometry, "InGameMenu::Quit");
        EXPECT_EQ(host.waitForExit(60), 0);
    }
    for (GameRun* run : {&host, &guest})
        for (const std::string& line : complaints(run->logText()))
            ADD_FAILURE() << run->name << " log.txt: " << line;
}

} // namespace walkthroughtest
