// The headless galaxy simulation as a program of its own, for spans too long
// for a test: a galaxy from a seed left to its computer-run covenants for a
// number of calendar days, on the data pack with the null backends. Writes
// the history to a file and prints its digest; the entity count at the end
// and the median update time go to stderr.
//
//     voidwake_simulate <seed> <days> <history file> [step in game seconds]
//
// The data pack is $VOIDWAKE_DATA, else "data" beside the program. The user
// folder is a fresh temporary one, removed at the end, so that no saved
// setting sways the world: the same arguments give the same history.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/App.h"
#include "app/engine/Backends.h"
#include "app/engine/Environment.h"
#include "platform/Engine.h"
#include "server/game/GalaxySimulation.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"

namespace {

bool readSeed(const char* text, uint32_t& out)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || value > 0xFFFFFFFFul)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

// A number above 0 and at most most.
bool readPositive(const char* text, double most, double& out)
{
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(value > 0.0) || value > most)
        return false;
    out = value;
    return true;
}

// The whole text or nothing: a temporary file beside the target takes its
// name once it is complete.
bool writeHistory(const std::string& path, const String& text)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.c_str(), static_cast<std::streamsize>(text.size()));
        if (!out.good())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
        std::filesystem::remove(temporary, error);
    return !error;
}

} // namespace

int main(int argc, char** argv)
{
    GalaxySimulationSettings settings;
    double step = settings.step;
    if ((argc != 4 && argc != 5) || !readSeed(argv[1], settings.seed) ||
        !readPositive(argv[2], 3650.0, settings.days) || (argc == 5 && !readPositive(argv[4], 60.0, step))) {
        std::fprintf(
            stderr,
            "usage: %s <seed> <days (above 0, at most 3650)> <history file> [step (above 0, at most 60)]\n",
            argc > 0 ? argv[0] : "voidwake_simulate");
        return 2;
    }
    settings.step = static_cast<float>(step);
    const std::string output = argv[3];

    std::string userTemplate = (std::filesystem::temp_directory_path() / "voidwake-simulate-XXXXXX").string();
    if (!mkdtemp(userTemplate.data())) {
        std::fprintf(stderr, "no temporary user folder under %s\n", userTemplate.c_str());
        return 1;
    }
    const std::string userFolder = userTemplate;

    bindEngine(nullBackends(), FolderSet::forAssets(foldersFromEnvironment().assets, userFolder.c_str()));
    bool simulated = false;
    int entities = 0;
    String covenantLines;
    GalaxySimulation simulation(settings);
    // The engine's start makes the one server world and its shutdown ends it.
    if (initEngine(nullptr, 0)) {
        simulated = gGame && simulation.run();
        if (gGame) {
            entities = entityTable()->countEntities();
            // Influence and taxes show whether the covenants' crews earned
            // anything over the run.
            for (int i = 0; i < covenantRegistry()->size(); ++i)
                if (const Covenant* covenant = gGame->getCovenants().getCovenant(i))
                    covenantLines += formatString("covenant %d influence %d taxes %d\n", i,
                                                  covenant->getTotalInfluence(), covenant->getTaxes());
        }
    }
    shutdownEngine(false);
    std::error_code error;
    std::filesystem::remove_all(userFolder, error);

    if (!simulated) {
        std::fprintf(stderr, "the simulation did not run; see the log above\n");
        return 1;
    }
    if (!writeHistory(output, simulation.getHistory())) {
        std::fprintf(stderr, "could not write %s\n", output.c_str());
        return 1;
    }
    std::printf("%s\n", simulation.getDigestText().c_str());
    // What the run ended with, for the reader; the digest alone names the run.
    std::fprintf(stderr, "%s", covenantLines.c_str());
    std::fprintf(stderr, "entities %d, median update %.3f ms\n", entities, simulation.getUpdateMedianMilliseconds());
    return 0;
}
