// Hostile content: parsing and typing a 20,000-entry untyped Base chain,
// parsing and answering look-ups on a 30,000-entry overrides chain, and
// translating a text that holds its own token three and four times. The definitions
// are parsed from memory; no files are involved.
#include <benchmark/benchmark.h>

#include <memory>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/String.h"

namespace {

String untypedChain()
{
    String text = "U0 { Type Quest }\n";
    for (int i = 1; i <= 20000; ++i)
        text += formatString("U%d { Base U%d }\n", i, i - 1);
    return text;
}

String overridesChain()
{
    String text = "O0 { Tag root }\n";
    for (int i = 1; i <= 30000; ++i)
        text += formatString("O%d overrides O%d { Tag t%d }\n", i, i - 1, i);
    return text;
}

std::unique_ptr<Database> parsed(const String& text)
{
    std::unique_ptr<Database> db(new Database);
    db->loadSubDatabase("chain.gdb", DbTypeNone, 0, -1);
    db->parseText(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    db->finishLoading();
    return db;
}

// Loading, then listing the chain's type as start-up does.
void BM_UntypedBaseChainLoad(benchmark::State& state)
{
    const String text = untypedChain();
    for (auto _ : state) {
        std::unique_ptr<Database> db = parsed(text);
        int listed = 0;
        for (DatabaseEntry* e = db->getFirstEntryOfType(DbTypeQuest); e; e = db->getNextEntryOfType(e))
            ++listed;
        benchmark::DoNotOptimize(listed);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UntypedBaseChainLoad)->Unit(benchmark::kMillisecond);

// Loading, then one value and one list from every entry of the chain.
void BM_OverridesChainLoadAndLookups(benchmark::State& state)
{
    const String text = overridesChain();
    for (auto _ : state) {
        std::unique_ptr<Database> db = parsed(text);
        size_t found = 0;
        Array<String> list;
        for (int i = 0; i < db->getEntryCount(); ++i) {
            found += db->getEntryAt(i)->getString("Tag").size();
            db->getEntryAt(i)->getStringList("Tag", list);
            found += list.size();
        }
        benchmark::DoNotOptimize(found);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OverridesChainLoadAndLookups)->Unit(benchmark::kMillisecond);

// The argument is how often the text holds its own token.
void BM_SelfRepeatingTokenTranslation(benchmark::State& state)
{
    LocalizationSystem loc;
    UCString text;
    for (int64_t i = 0; i < state.range(0); ++i)
        text += U"$$Echo$$ ";
    loc.addTranslation(U"Echo", text);
    size_t length = 0;
    for (auto _ : state)
        length = loc.translateText("$$Echo$$").size();
    state.counters["length"] = static_cast<double>(length);
}
BENCHMARK(BM_SelfRepeatingTokenTranslation)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
