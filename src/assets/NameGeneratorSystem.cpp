/*
 * Trains a character model from a file of example words and makes new words from it, and also
 * joins words from two lists. NameGeneratorSystem keeps one MarkovGenerator per seed file: load
 * reads the parameters, learnWord counts which byte follows each context, and generate walks those
 * counts from the start of a word until it ends. Training and generating both use buildContext, so
 * their keys match. Repeatable names depend on reseeding the stream first and then drawing in a
 * fixed order.
 */
#include "assets/NameGeneratorSystem.h"

#include <cstdlib>

#include "assets/LocalizationSystem.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "core/SystemPointer.h"
#include "core/Tokenizer.h"

namespace {

const int nameStream = 4;
const int defaultMinLength = 3;
const int defaultMaxLength = 8;
const float defaultEndChance = 0.5f;
// Ends whose word is still shorter than the minimum are refused this often
// before a short word is accepted.
const int maxRejectedEnds = 10;
// A context longer than any name only costs memory; a hostile file could ask
// for millions of characters per context.
const int maxOrder = 64;
// Names are a few letters; a seed file whose model almost never ends must
// not make the caller wait for an endless word.
const int maxNameLength = 256;

// A whole asset file as a tokenizer source.
class SourceFile {
  public:
    // The array filled in by readWholeFile belongs to this object and is deleted with it, so a
    // copy would delete it twice.
    SourceFile(const String& path, bool allowMark)
    {
        if (gFileSystem)
            found = gFileSystem->readWholeFile(path, bytes, length, DirAsset);
        tokenizer.setBuffer(bytes, length, allowMark);
    }
    ~SourceFile() { delete[] bytes; }
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    bool found = false;
    Tokenizer tokenizer;

  private:
    unsigned char* bytes = nullptr;
    int length = 0;
};

String toCodePage(const UCString& text)
{
    if (gLocalizationSystem)
        return gLocalizationSystem->toCodePageString(text);
    String narrow;
    narrow.setFromUCString(text);
    return narrow;
}

// Appends to words, so the caller clears the array first. A missing file is logged and adds
// nothing.
void readWordList(const String& listName, bool localized, Array<String>& words)
{
    if (listName.empty())
        return;
    String path;
    if (localized)
        path = formatString("%s%s%s/Names/%s.txt", LocalizationSystem::keyMarker,
                            LocalizationSystem::languageKey, LocalizationSystem::keyMarker, listName.c_str());
    else
        path = formatString("Names/%s.txt", listName.c_str());
    SourceFile file(path, false);
    if (!file.found) {
        logError(formatString("Couldn't find seed file %s!\n", listName.c_str()));
        return;
    }
    String word;
    while (file.tokenizer.readToken(word, true)) {
        word.toLower();
        words.push_back(word);
    }
}

int parseCount(const CommandArgs& args, size_t index)
{
    // A missing count means 1; text that is not a number reads as 0, so nothing is printed.
    return args.size() > index ? std::atoi(args[index].c_str()) : 1;
}

} // namespace

// ---- MarkovGenerator ----

MarkovGenerator::~MarkovGenerator()
{
    table.deleteMembers();
}

void MarkovGenerator::load(const String& seedFileName)
{
    // Set before anything can fail, so that findGenerator recognises this generator next time and
    // a missing file is neither read nor reported twice.
    name = seedFileName;
    String path = FileSystem::ensureExtension("txt", FileSystem::prependDirectory("Names", seedFileName));
    SourceFile file(path, true);
    if (!file.found) {
        logError(formatString("Couldn't find name seed file %s!\n", path.c_str()));
        return;
    }
    Tokenizer& tokens = file.tokenizer;
    if (!tokens.expectToken("parms", true, false)) {
        logError(formatString("Name seed file %s doesn't specify parms!\n", path.c_str()));
        return;
    }
    order = tokens.readInt(false);
    minLength = tokens.readInt(false);
    maxLength = tokens.readInt(false);
    endChance = tokens.readFloat(false);
    // The order must be in range before the first learnWord, because it is the length of every
    // context: 100 becomes 64 and -2 becomes 0.
    if (order < 0 || order > maxOrder) {
        logWarning(formatString("Name seed file %s: order %d is out of range 0 to %d\n", path.c_str(), order,
                                maxOrder));
        order = order < 0 ? 0 : maxOrder;
    }

    UCString wide;
    while (tokens.readWideToken(wide, true)) {
        String word = toCodePage(wide);
        word.toLower();
        learnWord(word);
    }
}

// Order 2 and the word "abc" give two spaces at position 0, a space and "a" at 1, and "bc" at 3.
// The result lies in the member context and lasts until the next call.
void MarkovGenerator::buildContext(const String& word, int position)
{
    context.assign(order, ' ');
    for (int k = 0; k < order; ++k) {
        int at = position - order + k;
        if (at >= 0)
            context[k] = word[at];
    }
}

// Looks up without inserting, so generating never adds entries to the table.
const MarkovData* MarkovGenerator::findContext(const String& key) const
{
    auto it = table.find(key);
    return it == table.end() ? nullptr : it->second;
}

void MarkovGenerator::learnWord(const String& word)
{
    const int length = static_cast<int>(word.size());
    // Runs one step past the last letter to count the end as well. With order 1, "ab" counts a
    // after the space, b after a, and the end after b.
    for (int p = 0; p <= length; ++p) {
        buildContext(word, p);
        MarkovData*& data = table[context];
        if (!data) {
            data = new MarkovData;
            trained = true;
        }
        // Without the unsigned cast, a byte above 127 could become a negative index.
        int symbol = p == length ? MarkovData::endSymbol : static_cast<unsigned char>(word[p]);
        data->counts[symbol] += 1;
        data->counts[MarkovData::totalSlot] += 1;
    }
}

String MarkovGenerator::generateName(uint32_t seed)
{
    setRandomSeed(nameStream, seed);
    String word = generate(defaultMinLength, defaultMaxLength, defaultEndChance);
    if (!word.empty())
        word.toUpper(0);
    return word;
}

String MarkovGenerator::generate(int wantedMinLength, int wantedMaxLength, float wantedEndChance)
{
    String word;
    if (!trained)
        return word;
    const int minimum = minLength > 0 ? minLength : wantedMinLength;
    const int maximum = maxLength > 0 ? maxLength : wantedMaxLength;
    const float chance = endChance > 0.0f ? endChance : wantedEndChance;

    int rejectedEnds = 0;
    while (static_cast<int>(word.size()) < maxNameLength) {
        const int i = static_cast<int>(word.size());
        buildContext(word, i);
        const MarkovData* data = findContext(context);

        int symbol = MarkovData::endSymbol;
        if (data) {
            // A weighted draw: with 3 counts for a, 1 for b and 1 for the end, r runs from 0 to 4.
            // 0 to 2 pick a, 3 picks b, and 4 passes every byte and leaves the end symbol.
            int r = randomInt(data->counts[MarkovData::totalSlot], nameStream);
            int sum = 0;
            for (int b = 0; b < 256; ++b) {
                sum += data->counts[b];
                if (sum > r) {
                    symbol = b;
                    break;
                }
            }
        }

        if (symbol == MarkovData::endSymbol) {
            // A refused end draws again from the same context. The refusals are counted over the
            // whole word, so a context that can only end doesn't hold the loop forever.
            if (rejectedEnds < maxRejectedEnds && i < minimum) {
                ++rejectedEnds;
                continue;
            }
            break;
        }

        word += static_cast<char>(symbol);
        // The maximum is a soft limit. With 8, the eighth letter is the first that a random stop
        // may follow; words can run longer, up to maxNameLength.
        if (i + 1 < maximum)
            continue;
        float x = randomFloat(1.0f, nameStream);
        if (chance > x && (!data || data->counts[MarkovData::endSymbol] > 0))
            break;
    }
    return word;
}

// ---- NameGeneratorSystem ----

NameGeneratorSystem::~NameGeneratorSystem()
{
    generators.deleteMembers();
}

void NameGeneratorSystem::init()
{
    if (!gCommandSystem)
        return;
    gCommandSystem->registerCommand(
        "generateNames",
        [this](const CommandArgs& args) {
            generateNamesCommand(args.empty() ? String() : args[0], parseCount(args, 1));
        },
        "sI", "seedFile numNames", "Generates random names");
    gCommandSystem->registerCommand(
        "monsterNames",
        [this](const CommandArgs& args) {
            monsterNamesCommand(args.size() > 0 ? args[0] : String("prefix"),
                                args.size() > 1 ? args[1] : String("suffix"), parseCount(args, 2));
        },
        "SSI", "prefixFile suffixFile numNames", "Generates random monster names");
}

String NameGeneratorSystem::generateName(const String& seedFile, uint32_t seed)
{
    // Callers pass the empty name of a definition without a seed file.
    if (seedFile.empty())
        return String();
    return findGenerator(seedFile, true)->generateName(seed);
}

MarkovGenerator* NameGeneratorSystem::findGenerator(const String& seedFile, bool create)
{
    for (MarkovGenerator* generator : generators)
        if (generator->getName().compareNoCase(seedFile) == 0)
            return generator;
    if (!create)
        return nullptr;
    MarkovGenerator* generator = new MarkovGenerator;
    // The array holds pointers, so generators returned earlier stay valid as it grows.
    generators.push_back(generator);
    generator->load(seedFile);
    return generator;
}

String NameGeneratorSystem::makeCompoundName(const String& prefixList, const String& suffixList,
                                             uint32_t seed, bool localized)
{
    // The prefix is drawn before the suffix, and swapping the two would change the name a seed
    // gives. An empty prefix list takes no draw, so the suffix then gets the first one.
    setRandomSeed(nameStream, seed);
    loadWordLists(prefixList, suffixList, localized);
    String name;
    if (!prefixes.empty())
        name += prefixes[randomInt(static_cast<int>(prefixes.size()), nameStream)];
    if (!suffixes.empty())
        name += suffixes[randomInt(static_cast<int>(suffixes.size()), nameStream)];
    name.toLower();
    name.toUpper(0);
    return name;
}

void NameGeneratorSystem::loadWordLists(const String& prefixList, const String& suffixList, bool localized)
{
    // The same names in the other folder are other lists.
    if (prefixList == prefixFile && suffixList == suffixFile && localized == listsLocalized)
        return;
    // readWordList appends, so the old words go first. The list names are stored even when a file
    // is missing, so repeated calls don't search for it again.
    prefixes.clear();
    suffixes.clear();
    prefixFile = prefixList;
    suffixFile = suffixList;
    listsLocalized = localized;
    readWordList(prefixFile, localized, prefixes);
    readWordList(suffixFile, localized, suffixes);
}

void NameGeneratorSystem::generateNamesCommand(const String& seedFile, int count)
{
    MarkovGenerator* generator = findGenerator(seedFile, true);
    // Seeds come from stream 0 because generateName reseeds its own stream each time; a seed drawn
    // from that stream would follow from the seed before it.
    for (int n = 0; n < count; ++n)
        logPrint(formatString("%s\n", generator->generateName(randomNext(0)).c_str()));
}

void NameGeneratorSystem::monsterNamesCommand(const String& prefixList, const String& suffixList, int count)
{
    loadWordLists(prefixList, suffixList, false);
    for (int n = 0; n < count; ++n) {
        if (prefixes.empty() || suffixes.empty())
            continue;
        // Draws from stream 0 without reseeding it, so a repeated command goes on in the sequence.
        // The words stay in lower case, as readWordList stored them.
        const String& prefix = prefixes[randomInt(static_cast<int>(prefixes.size()), 0)];
        const String& suffix = suffixes[randomInt(static_cast<int>(suffixes.size()), 0)];
        logPrint(formatString("%s\n", (prefix + suffix).c_str()));
    }
}

// ---- The global ----

void createNameGeneratorSystem()
{
    // An existing system is kept, together with its trained generators and word lists.
    if (!gNameGeneratorSystem)
        replaceSystem(gNameGeneratorSystem, new NameGeneratorSystem);
}

void destroyNameGeneratorSystem()
{
    destroySystem(gNameGeneratorSystem);
}
