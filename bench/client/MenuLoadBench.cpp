// Reading the menu files with the textures already resident: every shipped
// menu file, and a generated set of 60 menus of 40 widgets each (the size of
// a full interface) in a temporary pack.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "BenchRun.h"
#include "assets/ResourceManager.h"
#include "core/Color.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/RenderSettings.h"
#include "render/ShaderLoading.h"
#include "support/AssetTestSystems.h"
#include "support/ShaderTestSystems.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

namespace menuloadbench {

const int generatedMenus = 60;
const int widgetsPerMenu = 40;

// Writes the pack that the generated run reads. It has to finish before the engine starts, since
// loadMenus then starts the engine with an empty pack name, which stands for the engine's own data
// folder.
void writeGeneratedPack(const std::string& dataFolder)
{
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(dataFolder) / "UI");
    fs::create_directories(fs::path(dataFolder) / "Textures" / "UI");
    // Every generated widget names this picture, so the pack needs its own copy. With
    // overwrite_existing the copy also succeeds when the file is already there.
    fs::copy_file(fs::path(shippedPack().c_str()) / "Textures" / "UI" / "MenuPanel.tga",
                  fs::path(dataFolder) / "Textures" / "UI" / "MenuPanel.tga",
                  fs::copy_options::overwrite_existing);
    for (int m = 0; m < generatedMenus; ++m) {
        std::ofstream out(fs::path(dataFolder) / "UI" / ("Generated" + std::to_string(m) + ".mnu"));
        out << "name Generated" << m << "\nposition 20 20\nsize 600 440\n"
            << "addShowCommand \"record shown\"\naddHideCommand \"record hidden\"\n";
        // Lays the widgets out eight to a row, 70 apart across and 80 down. The last one, w = 39,
        // gets column 7 and row 4, so position 490 320, and with its size of 64 it still ends
        // inside the 600 by 440 menu.
        for (int w = 0; w < widgetsPerMenu; ++w)
            out << "Widget {\n    internalName Entry" << w << "\n    position " << (w % 8) * 70 << " "
                << (w / 8) * 80 << "\n    size 64 64\n    texture Textures/UI/MenuPanel\n"
                << "    text \"Entry " << w << "\"\n    textAlignment Center\n    canClick 1\n"
                << "    drawOrder " << (w % 3) << "\n    addCommand \"record " << w << "\"\n"
                << "    highlightText \"The entry\\nnumber " << w << "\"\n}\n";
    }
}

void loadMenus(benchmark::State& state, bool generated)
{
    TestEngine engine;
    if (generated)
        writeGeneratedPack(engine.dataFolder().c_str());
    if (!engine.start(TestSystem::Resources | TestSystem::Commands | TestSystem::UserVars,
                      generated ? String() : shippedPack())) {
        state.SkipWithError("no pack");
        return;
    }
    createPalette();
    // As in the program: pictures are shaders, found by name once loaded.
    ShaderManagerScope shaders;
    shaders.start();
    setGraphicsSystem(new NullGraphicsSystem);
    auto* renderer = new GraphicsRenderer(*gGraphicsSystem);
    gGraphicsSystem->setRenderer(renderer);
    renderer->renderSettings().registerUserVars();
    // Resident before the first load, as after the program's start.
    ResourceHandle resident;
    // The handle is held through all passes, so the timed loads find the picture resident instead
    // of reading it from disk. It is cleared before the engine stops.
    loadShaderResource("Textures/UI/MenuPanel", 6, resident);

    size_t menus = 0;
    for (auto _ : state) {
        // Building and destroying the UISystem stay outside the timing. Each pass gets a new one,
        // so its registry starts without the menus of the pass before.
        state.PauseTiming();
        auto ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
        state.ResumeTiming();
        ui->loadMenus(false);
        state.PauseTiming();
        menus = ui->registry.getMenus().size();
        // The global is reset before the object goes, so it never points to a destroyed UISystem.
        // The menu count has to be read before this too.
        gUISystem = nullptr;
        ui.reset();
        state.ResumeTiming();
    }
    state.counters["menus"] = static_cast<double>(menus);
    resident.clear();
    setGraphicsSystem(nullptr);
    engine.stop();
    shaders.stop();
}

void BM_LoadShippedMenus(benchmark::State& state)
{
    loadMenus(state, false);
}

void BM_LoadGeneratedMenus(benchmark::State& state)
{
    loadMenus(state, true);
}

} // namespace menuloadbench

BENCHMARK(menuloadbench::BM_LoadShippedMenus)->MinTime(benchrun::minTime(0.5))->Unit(benchmark::kMillisecond);
BENCHMARK(menuloadbench::BM_LoadGeneratedMenus)
    ->MinTime(benchrun::minTime(1.0))
    ->Unit(benchmark::kMillisecond);
