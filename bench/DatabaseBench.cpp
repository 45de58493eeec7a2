// Text database speed: loading a generated database of about 20 MB, the
// tokenizer alone over the same text, and name lookups.
//
// The generated pack is written to /tmp/voidwake_db_bench (its "Database"
// folder, plus all.txt holding every definition file end to end, for
// comparing with `wc -w`).
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "core/Tokenizer.h"

#include "../tests/support/TestEngine.h"

namespace {

// Builds one set of definition texts in memory and times several stages of the database on it.
// pack() generates the texts on first use and hands the same object to every benchmark, so the
// byte rates can be compared. Only the load benchmark goes through installPack(), which copies the
// texts to disk and returns the data folder for its engine; the others feed them straight from
// memory. Where each iteration builds a database, freeing it is kept out of the measured time.
const char* const benchRoot = "/tmp/voidwake_db_bench";
const int fileCount = 20;
const int stream = 3;

struct GeneratedPack {
    std::vector<String> files; // definition texts, in list order
    std::vector<String> names; // every entry name
    size_t bytes = 0;
};

class Generator {
  public:
    explicit Generator(uint32_t seed) { random.setSeed(stream, seed); }
    // Drops the low 8 bits and takes the remainder, giving 0 to n - 1: a draw of 74565 becomes
    // 291, and below(20) gives 11. n must be above zero.
    int below(int n) { return static_cast<int>((random.next(stream) >> 8) % static_cast<uint32_t>(n)); }

  private:
    RandomGenerator random{0u};
};

// Entries of several types; most inherit from an earlier entry (chains a few
// deep), some override or add to an earlier one; values are numbers, words
// and quoted texts, with repeated keys forming lists.
const GeneratedPack& pack()
{
    // A static local, so the lambda runs once per process and the references and text pointers
    // taken from it stay valid for every benchmark.
    static GeneratedPack generated = [] {
        GeneratedPack out;
        Generator gen(12345u);
        const char* types[] = {"Item", "MonsterType", "Skill", "StatusEffect", "Quest"};
        const char* keys[] = {"Damage", "Armor", "Weight",      "Price",  "Level", "Icon",
                              "Mesh",   "Sound", "Description", "Rarity", "Speed", "Range"};
        const size_t perFile = 1024 * 1024;
        // Counts on across files, so no two entries share a name.
        int serial = 0;
        for (int f = 0; f < fileCount; ++f) {
            // Written in place: GCC's bounds check misreads a move of the finished text.
            String& text = out.files.emplace_back();
            text += formatString("// Generated definitions, file %d\n\n", f);
            const char* type = types[f % 5];
            // The size is checked before each entry, so the last one carries the file to 1 MiB or
            // a little over.
            while (text.size() < perFile) {
                String name = formatString("%s_%06d", type, serial++);
                // Of 20 values, 0 overrides, 1 adds, 2 to 5 state their type and 6 to 19 take a
                // base. The very first entry has no earlier name to refer to, so unless it draws 2
                // to 5 it stays a plain block.
                int kind = gen.below(20);
                if (kind == 0 && !out.names.empty())
                    text += name + " overrides " + out.names[gen.below(static_cast<int>(out.names.size()))] +
                            "\n{\n";
                else if (kind == 1 && !out.names.empty())
                    text += name + " addsTo " + out.names[gen.below(static_cast<int>(out.names.size()))] +
                            "\n{\n";
                else
                    text += name + "\n{\n";
                if (kind >= 2 && kind < 6)
                    text += formatString("    Type %s\n    BaseOnly 1\n", type);
                else if (!out.names.empty() && kind >= 6) {
                    // A base among the recent entries: chains stay a few deep.
                    int back = 1 + gen.below(std::min<int>(50, static_cast<int>(out.names.size())));
                    text += "    Base " + out.names[out.names.size() - back] + "\n";
                }
                // 6 to 13 pairs from 12 keys: 13 pairs must repeat a key, and fewer often do.
                int pairs = 6 + gen.below(8);
                for (int k = 0; k < pairs; ++k) {
                    const char* key = keys[gen.below(12)];
                    switch (gen.below(3)) {
                    case 0:
                        text += formatString("    %s %d\n", key, gen.below(100000));
                        break;
                    case 1:
                        text += formatString("    %s %d.%02d\n", key, gen.below(1000), gen.below(100));
                        break;
                    default:
                        // serial has already moved on, so the text inside Item_000000 says entry
                        // 1.
                        text += formatString("    %s \"Words of entry %d and key %d\"  // note\n", key,
                                             serial, k);
                        break;
                    }
                }
                text += "}\n\n";
                // Added only after the body is written, so an entry can't override, extend or
                // inherit from itself.
                out.names.push_back(name);
            }
            out.bytes += text.size();
        }
        return out;
    }();
    return generated;
}

// Writes the pack once; the file system of the engine reads it.
String installPack()
{
    // Starts false in each run, so files left by an earlier run are written over; further calls in
    // the same process just return the path.
    static bool written = false;
    const GeneratedPack& p = pack();
    if (!written) {
        String folder = String(benchRoot) + "/data/Database";
        std::filesystem::create_directories(folder.c_str());
        std::ofstream list((folder + "/database.dbl").c_str(), std::ios::binary);
        std::ofstream all((String(benchRoot) + "/all.txt").c_str(), std::ios::binary);
        // Must keep the order used in pack(), since both pick by f % 5: gen07.gdb is listed as
        // Skill and holds Skill_ names.
        const char* types[] = {"Item", "MonsterType", "Skill", "StatusEffect", "Quest"};
        for (int f = 0; f < fileCount; ++f) {
            String name = formatString("gen%02d.gdb", f);
            list << name << " " << types[f % 5] << " " << f << "\n";
            // This temporary stream closes at the end of the statement; list and all close with
            // the enclosing block, so all are flushed before the path is returned.
            std::ofstream((folder + "/" + name).c_str(), std::ios::binary) << p.files[f];
            all << p.files[f];
        }
        std::ofstream((folder + "/databaseExp1.dbl").c_str(), std::ios::binary) << "\n";
        written = true;
    }
    return String(benchRoot) + "/data";
}

void BM_DatabaseLoad(benchmark::State& state)
{
    TestEngine engine;
    if (!engine.start(TestSystem::FileSystem, installPack())) {
        state.SkipWithError("no file system on the generated pack");
        return;
    }
    for (auto _ : state) {
        createDatabase();
        gDatabase->load();
        benchmark::DoNotOptimize(gDatabase->getEntryCount());
        state.PauseTiming();
        destroyDatabase();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pack().bytes));
}
BENCHMARK(BM_DatabaseLoad)->Unit(benchmark::kMillisecond)->MinTime(benchrun::minTime(3.0));

// Parsing from memory: the load without the file reads.
void BM_DatabaseParseText(benchmark::State& state)
{
    const GeneratedPack& p = pack();
    for (auto _ : state) {
        std::unique_ptr<Database> db(new Database);
        for (int f = 0; f < fileCount; ++f) {
            db->loadSubDatabase(formatString("mem%02d.gdb", f), DbTypeNone, f, -1);
            db->parseText(reinterpret_cast<const unsigned char*>(p.files[f].data()),
                          static_cast<int>(p.files[f].size()));
        }
        benchmark::DoNotOptimize(db->getEntryCount());
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(p.bytes));
}
BENCHMARK(BM_DatabaseParseText)->Unit(benchmark::kMillisecond)->MinTime(benchrun::minTime(3.0));

void BM_TokenizeOnly(benchmark::State& state)
{
    const GeneratedPack& p = pack();
    // Summed over all iterations; the division at the end gives the tokens of one pass, as every
    // pass reads the same texts.
    int64_t tokens = 0;
    for (auto _ : state) {
        for (const String& text : p.files) {
            Tokenizer tokenizer;
            tokenizer.setBuffer(text.data(), static_cast<int>(text.size()), false);
            String token;
            while (tokenizer.readToken(token, true))
                ++tokens;
        }
    }
    benchmark::DoNotOptimize(tokens);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(p.bytes));
    state.counters["tokens"] = static_cast<double>(tokens / state.iterations());
}
BENCHMARK(BM_TokenizeOnly)->Unit(benchmark::kMillisecond)->MinTime(benchrun::minTime(3.0));

// One million lookups by name, mixed case, some with a type hint, some
// missing.
void BM_FindEntryMillion(benchmark::State& state)
{
    const GeneratedPack& p = pack();
    Database db;
    for (int f = 0; f < fileCount; ++f) {
        db.loadSubDatabase(formatString("mem%02d.gdb", f), f % 2 ? DbTypeItem : DbTypeNone, f, -1);
        db.parseText(reinterpret_cast<const unsigned char*>(p.files[f].data()),
                     static_cast<int>(p.files[f].size()));
    }
    Generator gen(777u);
    std::vector<String> queries;
    for (int i = 0; i < 4096; ++i) {
        String name = p.names[gen.below(static_cast<int>(p.names.size()))];
        if (i % 3 == 0)
            name.toUpper();
        // Independent of the upper-casing: query 17 only gets the suffix, query 51 gets both. In
        // all 241 of the 4096 names are made to miss.
        if (i % 17 == 0)
            name += "_missing";
        queries.push_back(name);
    }
    // A million lookups go round the 4096 queries 244 times and 576 further. 5 doesn't divide
    // 4096, so the type hint falls on different queries each round.
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < 1000000; ++i)
            found +=
                db.findEntry(queries[i & 4095], String(), i % 5 == 0 ? DbTypeItem : DbTypeNone) != nullptr;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindEntryMillion)->Unit(benchmark::kMillisecond)->MinTime(benchrun::minTime(2.0));

} // namespace
