#pragma once
// Every text meant for the player travels through the program as a
// language-neutral token string and becomes the player's language only when
// it is shown. A token is "$$" + key + "$$"; a key may carry an argument
// block "~<" arg "@@" arg "@@" ">~" whose arguments replace ##1##, ##2##, ...
// in the key's stored text. Stored texts and arguments may hold tokens of
// their own, so translation runs in passes (at most maxPasses) until no token
// is left. A pass is linear in its text, and its result is cut (with
// cutMarker) at maxTranslatedLength: a text that holds its own token several
// times would otherwise grow exponentially, and the log translates its lines
// under its lock.
//
// The same object resolves the language folder in paths ("path mode": the
// token $$lang$$ becomes "loc/<language>"), holds the language switches
// (ordinal and plural endings, "a"/"an"), the key names and keyboard mapping
// of the language, and the table from 16-bit characters to the 8-bit code
// page that texts are drawn in. Its files live in "Loc/<language>/".
//
// Threads: translation and path mode also run on the resource loader thread
// (every file it opens, every line it logs). The translation table and the
// language name are guarded by a lock, and a reload builds the new table
// first and swaps it in under the lock. Only the thread that created the
// object reads the user variables and reloads; other threads use what that
// thread last published, so a language change is picked up by the main
// thread's next translation. Everything else (key names, keyboard mapping,
// code page) is main-thread only.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "assets/Systems.h"
#include "core/Containers.h"
#include "core/String.h"
#include "core/UserVarSystem.h"

class CriticalSection;
struct Info;

// Key to stored text, compared exactly; the first text stored for a key stays.
using TranslationBlock = AssociativeUniqueMap<UCString, UCString>;

// One key code's display name and the characters it types, in the
// language's 8-bit code page.
struct KeyName {
    String name;
    String normal;
    String shifted;
};

class LocalizationSystem {
  public:
    static constexpr const char* keyMarker = "$$";
    static constexpr const char* blockOpener = "~<";
    static constexpr const char* blockCloser = ">~";
    static constexpr const char* argumentTerminator = "@@";
    static constexpr const char* placeholderMark = "##";
    static constexpr const char* languageKey = "lang";
    static constexpr const char* thousandsSeparator = ",";
    static constexpr const char* minusSign = "-";
    static constexpr int maxPasses = 10;
    static constexpr size_t maxTranslatedLength = 65536;
    static constexpr const char* cutMarker = "[...]";

    // Work counters, for tests and benchmarks (any thread adds to them).
    struct Stats {
        uint64_t charactersWritten = 0; // by all passes together
        uint64_t linesCut = 0;
    };

    LocalizationSystem();
    ~LocalizationSystem();
    LocalizationSystem(const LocalizationSystem&) = delete;
    LocalizationSystem& operator=(const LocalizationSystem&) = delete;

    // Binds loc_language, loc_translate and loc_keyboardType, loads the
    // language, registers its command and list provider, and installs the
    // log's translation hook and the file system's path hook.
    void init();
    // Reloads the layout and translations of the current loc_language.
    void reloadTranslations();
    // Called after a reload so that text resources (whose contents depend on
    // the language) are read again; the resource manager installs it.
    void setReloadTextResourcesHook(std::function<void()> hook);

    // ---- Builders ----
    // "$$" key [block] "$$". Each blank of format separates two arguments;
    // blanks inside argument values stay inside their argument.
    static String makeKey(const String& key, const char* format = nullptr, ...)
        __attribute__((format(printf, 2, 3)));
    // The argument block alone; "" for a null format.
    static String makeArgs(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static String makeKeyWithArgs(const String& key, const String& block);
    static String removeKeyMarkers(const String& text);
    // A data field may hold a text key or the text itself: a bare key this
    // language translates comes back as its token, anything else as it is.
    String markKeyIfBare(const String& text) const;

    // ---- Translation ----
    UCString translate(const UCString& text);
    UCString translateText(const String& text);
    void translatePath(String& path);
    // The stored text of a key; empty when absent.
    UCString lookup(const UCString& key) const;
    bool hasTranslation(const UCString& key) const;
    bool hasTranslation(const String& key) const;
    // Stores the pair unless the key is present already.
    void addTranslation(const UCString& key, const UCString& text);
    // The replacement of one token's inner text: the key's stored text (or the
    // key itself) with the block's arguments put in.
    UCString lookupWithArguments(const UCString& inner) const;
    Stats getStats() const;

    // ---- Language helpers ----
    String getRankEnding(int n) const;
    String getPluralEnding(int count) const;
    String getAOrAn(const String& text);
    static String getPossessiveEnding(const String& name);
    static String formatNumber(int n);
    static String formatFloat(float value, int decimals);
    static String getRomanNumeral(int n);

    // ---- Keyboard and code page ----
    int mapKey(int rawKey);
    int getNumKeyboardTypes() const;
    String getKeyboardTypeName(int index) const;
    String getKeyName(int keyCode) const;
    // -1 (or 2 with fallback) for an empty or unknown name.
    int getKeyFromName(const String& name, bool fallback) const;
    // The first byte of the key's character (0..255); 0 when it has none.
    int getKeyChar(int keyCode, bool shifted) const;
    int toCodePage(int character) const;
    String toCodePageString(const UCString& text) const;

    // Fills out with one entry per language folder that holds "layout.loc".
    void getSupportedLanguages(std::vector<Info>& out);

  private:
    enum class Mode { Normal, Path };

    UCString runPasses(const UCString& text, Mode mode, bool allowReload);
    // lookupWithArguments writing at most limit + 1 characters; false when
    // it stopped there.
    bool replaceToken(const UCString& inner, size_t limit, UCString& out) const;
    bool onOwnerThread() const;
    String publishedLanguage() const;
    void publishLanguage(const String& name);

    void loadLayout();
    void loadTranslations(TranslationBlock& into);
    bool loadTranslationFile(const String& path, TranslationBlock& into);
    void loadCodePage();
    void loadKeyNames();
    void loadKeyboardMapping(int index);
    String languagePath(const String& name);
    void listLanguageFiles(const String& folder, Array<String>& out);

    // Guards translations and language (read from any thread).
    CriticalSection* lock = nullptr;
    TranslationBlock translations;
    String language;

    UserVarRef languageVar;
    UserVarRef translateVar;
    UserVarRef keyboardTypeVar;
    // loc_translate as the owner thread last read it, for other threads.
    std::atomic<bool> translateEnabled{true};
    std::thread::id ownerThread;

    Array<int> unicodeToCodePage;
    Array<String> translationFiles;
    Array<String> keyboardNames;
    Array<String> keyboardFiles;
    bool addRankEndings = true;
    bool addPluralEnding = true;
    bool addAOrAn = true;
    Array<KeyName> keyNames;
    int currentKeyboard = -1;
    Array<int> keyMap;
    Array<String> supportedLanguages;

    std::atomic<uint64_t> charactersWritten{0};
    std::atomic<uint64_t> linesCut{0};

    std::function<void()> reloadTextResources;
    bool hooksInstalled = false;
};

// Creates the system (empty until init) and makes it the global one.
void createLocalizationSystem();
void destroyLocalizationSystem();
