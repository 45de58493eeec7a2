#pragma once
// Invented names for generated things: planets, galaxies, ships, people,
// monsters.
//
// The main generator is a character-level Markov model trained from a seed
// file of example names ("Names/<name>.txt"): given a seed it produces a
// repeatable word in the style of the examples, so server and client make
// the same name from the same seed. The second generator joins a random word
// of a prefix list to a random word of a suffix list. Both draw only on
// random stream 4, which they reseed before every name.
//
// A seed file starts with "parms" followed on the same line by the context
// order, the minimum and maximum length and the end chance (0 or less: the
// caller's value); every further token is one example word. It may be 8-bit
// text or UTF-16 little-endian with the mark FF FE. A seed file is read the
// first time a name is asked of it and kept for the rest of the run, even
// when it is missing. Main thread only.
#include <cstdint>

#include "assets/Systems.h"
#include "core/Containers.h"
#include "core/String.h"

// The counts of what followed one context: counts[0..255] per byte value,
// counts[endSymbol] for the end of the word, counts[totalSlot] for all.
struct MarkovData {
    static constexpr int endSymbol = 256;
    static constexpr int totalSlot = 257;
    int counts[258] = {};
};

class MarkovGenerator {
  public:
    using Table = AssociativeUniqueMap<String, MarkovData*>;

    MarkovGenerator() = default;
    ~MarkovGenerator();
    MarkovGenerator(const MarkovGenerator&) = delete;
    MarkovGenerator& operator=(const MarkovGenerator&) = delete;

    // Reads "Names/<name>.txt" and learns its words. A missing file or one
    // without "parms" is logged and leaves the model untrained.
    void load(const String& seedFileName);
    // Reseeds stream 4 with seed and generates; the first letter is
    // upper-cased. Empty for an untrained model.
    String generateName(uint32_t seed);
    // One word from the current state of stream 4 (lower case); the file's
    // parameters replace these where they are above 0.
    String generate(int minLength, int maxLength, float endChance);

    const String& getName() const { return name; }
    int getOrder() const { return order; }
    bool isTrained() const { return trained; }
    const Table& getTable() const { return table; }

  private:
    void learnWord(const String& word);
    // The order characters before position of word; a space for each
    // position before the start.
    void buildContext(const String& word, int position);
    const MarkovData* findContext(const String& key) const;

    String name;
    int order = 0;
    int minLength = 0;
    int maxLength = 0;
    float endChance = 0.0f;
    Table table;
    String context;
    bool trained = false;
};

class NameGeneratorSystem {
  public:
    NameGeneratorSystem() = default;
    ~NameGeneratorSystem();
    NameGeneratorSystem(const NameGeneratorSystem&) = delete;
    NameGeneratorSystem& operator=(const NameGeneratorSystem&) = delete;

    // Registers the console commands generateNames and monsterNames.
    void init();

    // A Markov name from seedFile; the same file and seed give the same
    // name. Empty when the file yields no model or no file is named.
    String generateName(const String& seedFile, uint32_t seed);
    // The generator of seedFile (ignoring case); with create, a new one is
    // loaded when there is none yet. Null otherwise.
    MarkovGenerator* findGenerator(const String& seedFile, bool create);
    // A random prefix word joined to a random suffix word, lower-cased with a
    // capital first letter. An empty or missing list contributes nothing.
    // localized reads the lists from the player's language folder.
    String makeCompoundName(const String& prefixFile, const String& suffixFile, uint32_t seed,
                            bool localized);
    // Replaces both word lists unless these are the lists loaded already
    // (same names, same folder).
    void loadWordLists(const String& prefixFile, const String& suffixFile, bool localized);

    const Array<String>& getPrefixes() const { return prefixes; }
    const Array<String>& getSuffixes() const { return suffixes; }
    int getGeneratorCount() const { return static_cast<int>(generators.size()); }

  private:
    void generateNamesCommand(const String& seedFile, int count);
    void monsterNamesCommand(const String& prefixFile, const String& suffixFile, int count);

    String prefixFile;
    String suffixFile;
    bool listsLocalized = false; // which folder the loaded lists came from
    Array<String> prefixes;
    Array<String> suffixes;
    Array<MarkovGenerator*> generators;
};

// Creates the system unless it exists already.
void createNameGeneratorSystem();
void destroyNameGeneratorSystem();
