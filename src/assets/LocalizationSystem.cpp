/*
 * Replaces "$$key$$" tokens in texts and file paths, pass after pass until none is left, using
 * tables loaded from the chosen language's folder. A token may carry arguments, as in
 * "$$Hit~<Orc@@5@@>~$$": the builders write that form and replaceToken takes it apart. Paths use
 * the same syntax for "$$lang$$", so the language has to be published before the loaders open
 * their files. The translation table and the language name are shared between threads under the
 * lock, and a translation starts a reload just on the owner thread. Key names and the code page
 * come from the same language folder.
 */
#include "assets/LocalizationSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/CommandSystem.h"
#include "core/CriticalSection.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/SystemPointer.h"
#include "core/Tokenizer.h"

void createLocalizationSystem()
{
    replaceSystem(gLocalizationSystem, new LocalizationSystem);
}
void destroyLocalizationSystem()
{
    destroySystem(gLocalizationSystem);
}

namespace {

// Wide forms of the markers, built once so that the searches need no conversion per call. The
// helpers below spell the same characters as literals, so a changed marker has to be changed in
// both places.
const UCString wideKeyMarker = U"$$";
const UCString wideBlockOpener = U"~<";
const UCString wideBlockCloser = U">~";
const UCString wideArgumentTerminator = U"@@";
const UCString widePlaceholderMark = U"##";
const UCString wideLanguageKey = U"lang";

const size_t npos = UCString::npos;
const int keyCount = 256;
const char* const englishLanguage = "English";
const char* const locRoot = "Loc";

// Locks for one scope; the lock may be absent while the object is built.
class ScopedLock {
  public:
    explicit ScopedLock(CriticalSection* lock) : lock(lock)
    {
        if (lock)
            lock->enter();
    }
    ~ScopedLock()
    {
        if (lock)
            lock->leave();
    }
    // A copy would leave the critical section a second time for a single enter.
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

  private:
    CriticalSection* lock;
};

UCString widen(const String& text)
{
    UCString wide;
    wide.setFromString(text);
    return wide;
}

String narrow(const UCString& text)
{
    String out;
    out.setFromUCString(text);
    return out;
}

inline bool pairAt(const UCString& text, size_t at, char32_t first, char32_t second)
{
    // Written as at + 1 because size() - 1 would wrap around for an empty text.
    return at + 1 < text.size() && text[at] == first && text[at + 1] == second;
}

inline bool openerAt(const UCString& text, size_t at)
{
    return pairAt(text, at, U'~', U'<');
}

inline bool closerAt(const UCString& text, size_t at)
{
    return pairAt(text, at, U'>', U'~');
}

// The ">~" that closes the "~<" at opener, counting the blocks nested in
// it; npos when unbalanced. Linear in the distance walked.
size_t findBlockEnd(const UCString& text, size_t opener)
{
    // depth counts nested openers still waiting for their closer. In "~<a~<b>~c>~" with the opener
    // at 0 it rises to 1 at position 3, falls back to 0 at 6, and the closer at 9 is the result.
    size_t depth = 0;
    // An opener and a closer may share a "~" (">~<"): both are looked for
    // at every position.
    for (size_t at = opener + 2; at + 1 < text.size(); ++at) {
        if (closerAt(text, at)) {
            if (depth == 0)
                return at;
            --depth;
        } else if (openerAt(text, at)) {
            ++depth;
        }
    }
    return npos;
}

// The first "~<" in [from, end), or npos.
size_t findOpener(const UCString& text, size_t from, size_t end)
{
    // Both characters must lie before end, so an opener starting at end - 1 does not count.
    for (size_t at = from; at + 1 < end; ++at)
        if (openerAt(text, at))
            return at;
    return npos;
}

// For one pass over a text: where each "~<" of the text is closed, worked
// out in one walk so that a text of many unbalanced blocks does not make
// every token walk to its end.
class BlockEnds {
  public:
    explicit BlockEnds(const UCString& text)
    {
        // A stack of indexes into openers, not of text positions. In "~<a~<b>~c>~" the closer at 6
        // ends the opener at 3, and the closer at 9 ends the one at 0. A closer that meets an
        // empty stack is skipped; an opener left on the stack keeps npos.
        std::vector<size_t> open;
        for (size_t at = 0; at + 1 < text.size(); ++at) {
            if (closerAt(text, at)) {
                if (!open.empty()) {
                    ends[open.back()] = at;
                    open.pop_back();
                }
            } else if (openerAt(text, at)) {
                open.push_back(openers.size());
                openers.push_back(at);
                ends.push_back(npos);
            }
        }
    }
    // The binary search relies on the constructor appending openers in ascending order. A position
    // that holds no opener gives npos, the same answer as an opener without a closer.
    size_t endOf(size_t opener) const
    {
        auto found = std::lower_bound(openers.begin(), openers.end(), opener);
        if (found == openers.end() || *found != opener)
            return npos;
        return ends[static_cast<size_t>(found - openers.begin())];
    }

  private:
    std::vector<size_t> openers; // ascending
    std::vector<size_t> ends;
};

// The next "@@" at or after from that is not inside a nested block.
size_t findArgumentEnd(const UCString& text, size_t from)
{
    for (size_t at = from; at + 1 < text.size();) {
        if (pairAt(text, at, U'@', U'@'))
            return at;
        if (openerAt(text, at)) {
            // A nested block is stepped over whole, so its own "@@" does not end the outer
            // argument: from 0 in "a~<b@@>~c@@" the result is 9, not 4. An unclosed block gives
            // npos, which makes replaceToken stop collecting arguments.
            size_t nestedEnd = findBlockEnd(text, at);
            if (nestedEnd == npos)
                return npos;
            at = nestedEnd + 2;
            continue;
        }
        ++at;
    }
    return npos;
}

// The number n of a "##n##" at at (n from 1, written without leading zeros),
// and its length; 0 when there is none.
int placeholderAt(const UCString& text, size_t at, size_t& length)
{
    if (!pairAt(text, at, U'#', U'#'))
        return 0;
    size_t digit = at + 2;
    // At most nine digits are read, which keeps number inside a 32-bit long and the cast to int
    // exact. "##12##" gives 12 with length 6, while "##0##" and "##01##" fail the leading zero
    // test. length is written just on success.
    long number = 0;
    size_t end = digit;
    while (end < text.size() && text[end] >= U'0' && text[end] <= U'9' && end - digit < 9) {
        number = number * 10 + static_cast<long>(text[end] - U'0');
        ++end;
    }
    if (end == digit || text[digit] == U'0' || !pairAt(text, end, U'#', U'#'))
        return 0;
    length = end + 2 - at;
    return static_cast<int>(number);
}

// Appends text to out with every placeholder of an argument put in, in one
// walk; the inserted arguments are not searched again. Stops once out is
// past limit; false then.
bool appendWithArguments(UCString& out, const UCString& text, const std::vector<UCString>& arguments,
                         size_t limit)
{
    // Everything before copied is already in out; the stretch from copied to at is plain text
    // still to be appended. With the arguments "Orc" and "5", "Hit ##1## for ##2##" becomes "Hit
    // Orc for 5". A "##3##" there has no argument and stays as written.
    size_t copied = 0;
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        int number = placeholderAt(text, at, length);
        if (number < 1 || static_cast<size_t>(number) > arguments.size()) {
            ++at;
            continue;
        }
        out.append(text, copied, at - copied);
        if (out.size() > limit)
            return false;
        out += arguments[static_cast<size_t>(number) - 1];
        if (out.size() > limit)
            return false;
        at += length;
        copied = at;
    }
    out.append(text, copied, npos);
    return out.size() <= limit;
}

// lowerAscii must already be in lower case, since just text is folded. Letters outside A to Z have
// to match exactly.
bool equalsNoCase(const UCString& text, const UCString& lowerAscii)
{
    if (text.size() != lowerAscii.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= U'A' && c <= U'Z')
            c = c - U'A' + U'a';
        if (c != lowerAscii[i])
            return false;
    }
    return true;
}

// A language name is one folder name: no separators, no "." or "..", no
// control characters. loc_language comes from the player's configuration.
bool isSafeFolderName(const String& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Where char is signed, bytes from 128 up are negative and would count as control characters;
    // the cast lets names with such bytes through.
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32)
            return false;
    return true;
}

// Format with the arguments; grows past the usual 1024 bytes rather than cut
// the text, because a cut block would lose its closer and spill into the
// text around it.
String formatArguments(const String& format, va_list args)
{
    char buffer[1024];
    // The first vsnprintf uses up the list it is given, so it gets a copy and args stays fresh for
    // the second call. A result of 1023 characters still fits beside its terminator; 1024 takes
    // the larger buffer.
    va_list copy;
    va_copy(copy, args);
    int written = vsnprintf(buffer, sizeof buffer, format.c_str(), copy);
    va_end(copy);
    if (written < 0)
        return String();
    if (written < static_cast<int>(sizeof buffer))
        return String(buffer, written);
    std::vector<char> big(static_cast<size_t>(written) + 1);
    vsnprintf(big.data(), big.size(), format.c_str(), args);
    return String(big.data(), written);
}

String blockFormat(const char* format)
{
    // Each blank ends an argument: "%s %d" becomes "~<%s@@%d@@>~". Two blanks in a row therefore
    // make an empty argument, and a conversion must not contain a blank itself, because "% d"
    // would be split in the middle.
    String block = LocalizationSystem::blockOpener;
    for (const char* c = format; *c; ++c) {
        if (*c == ' ' || *c == '\t')
            block += LocalizationSystem::argumentTerminator;
        else
            block += *c;
    }
    block += LocalizationSystem::argumentTerminator;
    block += LocalizationSystem::blockCloser;
    return block;
}

String vmakeArgs(const char* format, va_list args)
{
    if (!format)
        return String();
    // The blanks turn into terminators before the values are put in, so a value such as "Dark Orc"
    // keeps its space and stays one argument.
    return formatArguments(blockFormat(format), args);
}

void sortNoCase(Array<String>& names)
{
    std::sort(names.begin(), names.end(), NonCaseStringCompare());
}

// A whole file as a tokenizer source; false (nothing read) when missing.
class FileText {
  public:
    // With read false no file is touched and found() is false, which lets loadLayout treat a
    // refused name like a missing file. The object owns the bytes and frees them at its end, so it
    // has to stay alive for as long as tokens are read from it.
    explicit FileText(const String& path, bool read = true)
    {
        if (read && gFileSystem)
            gFileSystem->readWholeFile(path, bytes, length, DirAsset);
        if (bytes)
            tokenizer.setBuffer(bytes, length, true);
    }
    ~FileText() { delete[] bytes; }
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    bool found() const { return bytes != nullptr; }
    Tokenizer tokenizer;

  private:
    unsigned char* bytes = nullptr;
    int length = 0;
};

} // namespace

LocalizationSystem::LocalizationSystem()
    : lock(CriticalSection::create()), ownerThread(std::this_thread::get_id())
{
}

LocalizationSystem::~LocalizationSystem()
{
    // The hooks point at this object; the log and the file system outlive it.
    if (hooksInstalled) {
        if (gDebugSystem)
            gDebugSystem->setTranslateHook(nullptr);
        if (gFileSystem)
            gFileSystem->setPathTranslator(nullptr);
    }
    // Comes after the hooks are cleared, because a translation arriving through them would enter
    // this lock.
    delete lock;
}

// ---- Loading ----

void LocalizationSystem::init()
{
    // Set again here because the object may have been built on another thread. The thread that
    // calls init is the one whose translations may reload tables.
    ownerThread = std::this_thread::get_id();
    languageVar.setup("loc_language", englishLanguage);
    translateVar.setup("loc_translate", "1");
    keyboardTypeVar.setup("loc_keyboardType", "0");
    translateEnabled = translateVar.isValid(false) ? translateVar.getBool() : true;

    // The loaders below open their files through the path hook. A line
    // printed while the log holds its lock is translated with the
    // tables as they are: reloading there would read files (the file
    // system's lock) under the log's lock, the reverse of the order the
    // loader thread takes them in. The next other translation reloads.
    if (gDebugSystem)
        gDebugSystem->setTranslateHook(
            [this](const String& line) { return narrow(runPasses(widen(line), Mode::Normal, false)); });
    if (gFileSystem)
        gFileSystem->setPathTranslator([this](const String& path) {
            String resolved(path);
            translatePath(resolved);
            return resolved;
        });
    hooksInstalled = gDebugSystem || gFileSystem;

    // The order matters. loadLayout publishes the language and fills the file lists,
    // loadTranslations and loadKeyboardMapping work from those lists, and loadKeyNames converts
    // its names with the table loadCodePage has read.
    loadLayout();
    TranslationBlock loaded;
    loadTranslations(loaded);
    {
        // The lock covers the swap and not the loading, so lookups on other threads do not wait
        // for files. The old table is freed when loaded goes out of scope, after the lock has been
        // left.
        ScopedLock guard(lock);
        translations.swap(loaded);
    }
    loadCodePage();
    loadKeyNames();
    loadKeyboardMapping(keyboardTypeVar.isValid(false) ? keyboardTypeVar.getInt() : 0);

    if (gCommandSystem) {
        gCommandSystem->registerCommand(
            "reloadTranslations", [this](const CommandArgs&) { reloadTranslations(); }, "", "",
            "Reloads all of the translations");
        gCommandSystem->registerInfoProc("getSupportedLanguages",
                                         [this](std::vector<Info>& out) { getSupportedLanguages(out); });
    }
}

// Belongs on the owner thread: the file lists and grammar switches that loadLayout rewrites are
// not covered by the lock.
void LocalizationSystem::reloadTranslations()
{
    supportedLanguages.clear();
    // Build the new table aside; translations on other threads keep using
    // the old one until it is swapped in.
    loadLayout();
    TranslationBlock loaded;
    loadTranslations(loaded);
    {
        ScopedLock guard(lock);
        translations.swap(loaded);
    }
    // Called after the swap, so that texts the hook translates come from the new table.
    if (reloadTextResources)
        reloadTextResources();
}

void LocalizationSystem::setReloadTextResourcesHook(std::function<void()> hook)
{
    reloadTextResources = std::move(hook);
}

// "ui.trn" gives "$$lang$$/ui.trn". The language is filled in when the path is translated, so the
// result follows whatever language is published at that moment.
String LocalizationSystem::languagePath(const String& name)
{
    return formatString("%s%s%s/%s", keyMarker, languageKey, keyMarker, name.c_str());
}

void LocalizationSystem::listLanguageFiles(const String& folder, Array<String>& out)
{
    out.clear();
    if (!gFileSystem)
        return;
    std::vector<String> found;
    gFileSystem->findFiles(folder, "trn", found, DirAsset);
    // Repeated names are dropped, and sorting makes the load order independent of the order of the
    // directory listing. That order counts, because the first file to define a key wins.
    for (const String& name : found)
        out.push_backUnique(name);
    sortNoCase(out);
}

void LocalizationSystem::loadLayout()
{
    translationFiles.clear();
    keyboardNames.clear();
    keyboardFiles.clear();
    // The switches belong to the layout being read: a language that says
    // nothing about them must not inherit the previous language's.
    addRankEndings = addPluralEnding = addAOrAn = true;
    String wanted = languageVar.isValid(false) ? languageVar.getString() : String(englishLanguage);
    bool safe = isSafeFolderName(wanted);
    // Has to happen before the first path with "$$lang$$" is translated. runPasses compares the
    // variable with the published name and reloads when they differ, so opening the layout first
    // would lead back into reloadTranslations and from there into this method.
    if (safe)
        publishLanguage(wanted);

    // A name that is no plain folder name is treated as a missing language.
    String path = formatString("%s%s%s/layoutMac.loc", keyMarker, languageKey, keyMarker);
    FileText file(safe ? path : String(), safe);
    if (!file.found()) {
        String shown = safe ? path : formatString("loc/%s/layoutMac.loc", wanted.c_str());
        if (safe)
            translatePath(shown);
        logError(formatString("Couldn't find translation file %s!\n", shown.c_str()));
        // The variable is set to English before the nested call, so a missing English layout fails
        // this comparison and the recursion ends after one level. The nested call publishes
        // English itself.
        if (wanted.compareNoCase(englishLanguage) != 0 && languageVar.isValid(false)) {
            languageVar.setString(englishLanguage);
            loadLayout();
        } else if (!safe) {
            publishLanguage(englishLanguage);
        }
        return;
    }

    Tokenizer& tokens = file.tokenizer;
    String key;
    while (tokens.readToken(key, true)) {
        if (key.compareNoCase("TranslationFile") == 0) {
            String name = tokens.readString(false);
            if (!name.empty())
                translationFiles.push_back(name);
        } else if (key.compareNoCase("KeyboardMappingFile") == 0) {
            String display = tokens.readString(false);
            String name = tokens.readString(false);
            // The two arrays are filled in step, because a keyboard type is one index into both. A
            // line lacking either part is dropped whole.
            if (!display.empty() && !name.empty()) {
                keyboardNames.push_back(display);
                keyboardFiles.push_back(name);
            }
        } else if (key.compareNoCase("AddRankEndings") == 0) {
            tokens.readBool(addRankEndings, false);
        } else if (key.compareNoCase("AddPluralEnding") == 0) {
            tokens.readBool(addPluralEnding, false);
        } else if (key.compareNoCase("AddAOrAn") == 0) {
            tokens.readBool(addAOrAn, false);
        }
    }

    // Files the layout does not name go first, in reverse name order.
    String folder = formatString("%s%s%s", keyMarker, languageKey, keyMarker);
    translatePath(folder);
    Array<String> unnamed;
    listLanguageFiles(folder, unnamed);
    // Inserting at the front turns a, b, c into c, b, a. Since the first text for a key is kept, a
    // file the layout does not name overrides the ones it does.
    for (const String& name : unnamed)
        if (translationFiles.find(name) == -1)
            translationFiles.insert(translationFiles.begin(), name);
}

void LocalizationSystem::loadTranslations(TranslationBlock& into)
{
    // A missing file is logged and the rest are still loaded, so one absent name costs just its
    // own texts.
    for (const String& name : translationFiles)
        if (!loadTranslationFile(languagePath(name), into))
            logError(formatString("Couldn't find translation file %s!\n", name.c_str()));

    // English fills in whatever the language lacks.
    if (publishedLanguage().compareNoCase(englishLanguage) == 0)
        return;
    String folder = formatString("%s/%s", locRoot, englishLanguage);
    Array<String> english;
    listLanguageFiles(folder, english);
    // Loaded last so that these texts fill gaps without replacing anything. A file missing here is
    // not logged.
    for (const String& name : english)
        loadTranslationFile(folder + "/" + name, into);
}

bool LocalizationSystem::loadTranslationFile(const String& path, TranslationBlock& into)
{
    FileText file(path);
    if (!file.found())
        return false;
    UCString key;
    UCString text;
    while (file.tokenizer.readWideToken(key, true)) {
        // A key without a text is stored with an empty one. It still occupies its place, so
        // English does not fill it in; runPasses then shows the key itself, although
        // hasTranslation reports it as present.
        if (!file.tokenizer.readWideToken(text, false))
            text.clear();
        // emplace leaves an existing key alone, which is what gives earlier files priority over
        // later ones and over English.
        into.emplace(key, text);
    }
    return true;
}

void LocalizationSystem::loadCodePage()
{
    unicodeToCodePage.clear();
    FileText file(formatString("%s%s%s/codePageToUnicode.map", keyMarker, languageKey, keyMarker));
    if (!file.found())
        return;
    int code = 0;
    while (file.tokenizer.readInt(code, true)) {
        int character = 0;
        if (!file.tokenizer.readInt(character, false))
            continue;
        if (code < 0 || code > 65535 || character < 0 || character > 65535)
            continue;
        // The table is indexed by character and grows to the largest one seen, with -1 in the
        // gaps. The pair 128 8364 makes it 8365 long and stores 128 at 8364. The range test above
        // limits it to 65536 places; for a character listed twice the later pair stays.
        if (static_cast<int>(unicodeToCodePage.size()) <= character)
            unicodeToCodePage.resize(character + 1, -1);
        unicodeToCodePage[character] = code;
    }
}

void LocalizationSystem::loadKeyNames()
{
    // Filled with empty names first, so a missing file or an unlisted code still leaves 256 valid
    // entries.
    keyNames.assign(keyCount, KeyName());
    String path = formatString("%s%s%s/keyNames.loc", keyMarker, languageKey, keyMarker);
    FileText file(path);
    if (!file.found()) {
        translatePath(path);
        logError(formatString("Couldn't find keynames file %s!\n", path.c_str()));
        return;
    }
    int code = 0;
    while (file.tokenizer.readInt(code, true)) {
        // All three names are read before the code is tested; skipping them for a bad code would
        // make the next readInt start on a name.
        UCString name = file.tokenizer.readWideString(false);
        UCString normal = file.tokenizer.readWideString(false);
        UCString shifted = file.tokenizer.readWideString(false);
        if (code < 0 || code >= keyCount)
            continue;
        keyNames[code].name = toCodePageString(name);
        keyNames[code].normal = toCodePageString(normal);
        keyNames[code].shifted = toCodePageString(shifted);
    }
}

void LocalizationSystem::loadKeyboardMapping(int index)
{
    int count = getNumKeyboardTypes();
    if (count == 0)
        return;
    if (index < 0 || index >= count) {
        // The variable is corrected as well as the index. mapKey compares it with currentKeyboard
        // and would otherwise load the mapping again at each key.
        if (keyboardTypeVar.isValid(false))
            keyboardTypeVar.setString("0");
        index = 0;
    }
    // Recorded before the file is opened, so a mapping file that is missing is not tried and
    // logged again by mapKey.
    currentKeyboard = index;
    keyMap.resize(keyCount);
    // Each key starts out mapped to itself; the file needs to list just the keys that differ, and
    // without a file the mapping changes nothing.
    for (int i = 0; i < keyCount; ++i)
        keyMap[i] = i;
    FileText file(languagePath(keyboardFiles[index]));
    if (!file.found()) {
        logError(formatString("Couldn't find keyboard mappings file %s!\n", keyboardFiles[index].c_str()));
        return;
    }
    int raw = 0;
    while (file.tokenizer.readInt(raw, true)) {
        int game = 0;
        if (file.tokenizer.readInt(game, false) && raw >= 0 && raw < keyCount)
            keyMap[raw] = game;
    }
}

void LocalizationSystem::getSupportedLanguages(std::vector<Info>& out)
{
    // The directory scan runs while the list is empty, and reloadTranslations clears it to force a
    // new one. Results are appended to out, which is not emptied here.
    if (supportedLanguages.empty() && gFileSystem) {
        std::vector<String> folders;
        gFileSystem->listDirectories(locRoot, folders, DirAsset);
        for (String name : folders) {
            if (!name.empty() && name.back() == '/')
                name.pop_back();
            if (name.empty() || supportedLanguages.find(name) != -1)
                continue;
            if (gFileSystem->fileExists(formatString("%s/%s/layout.loc", locRoot, name.c_str())))
                supportedLanguages.push_back(name);
        }
    }
    for (const String& name : supportedLanguages) {
        Info entry;
        // The shown text is a token, so a folder name can have a translation of its own; value
        // keeps the plain name.
        entry.text = formatString("%s%s%s", keyMarker, name.c_str(), keyMarker);
        entry.value = name;
        out.push_back(entry);
    }
}

// ---- Builders ----

String LocalizationSystem::makeKey(const String& key, const char* format, ...)
{
    // makeKey("Hit", "%s %d", "Orc", 5) gives "$$Hit~<Orc@@5@@>~$$". A null format leaves the
    // block empty and gives plain "$$Hit$$".
    String block;
    if (format) {
        va_list args;
        va_start(args, format);
        block = vmakeArgs(format, args);
        va_end(args);
    }
    return makeKeyWithArgs(key, block);
}

String LocalizationSystem::makeArgs(const char* format, ...)
{
    if (!format)
        return String();
    va_list args;
    va_start(args, format);
    String block = vmakeArgs(format, args);
    va_end(args);
    return block;
}

// block is put in as it stands, so it has to be empty or in the form makeArgs returns.
String LocalizationSystem::makeKeyWithArgs(const String& key, const String& block)
{
    String token = keyMarker;
    token += key;
    token += block;
    token += keyMarker;
    return token;
}

String LocalizationSystem::markKeyIfBare(const String& text) const
{
    // A text that already holds a marker is returned unchanged, since a second pair around it
    // would be split at the wrong places.
    if (text.empty() || text.find(keyMarker) != String::npos || !hasTranslation(text))
        return text;
    return makeKey(text);
}

String LocalizationSystem::removeKeyMarkers(const String& text)
{
    String out(text);
    out.replaceAll(keyMarker, "");
    return out;
}

// ---- Translation ----

bool LocalizationSystem::onOwnerThread() const
{
    return std::this_thread::get_id() == ownerThread;
}

String LocalizationSystem::publishedLanguage() const
{
    ScopedLock guard(lock);
    return language;
}

void LocalizationSystem::publishLanguage(const String& name)
{
    ScopedLock guard(lock);
    language = name;
}

UCString LocalizationSystem::translate(const UCString& text)
{
    return runPasses(text, Mode::Normal, true);
}

UCString LocalizationSystem::translateText(const String& text)
{
    return runPasses(widen(text), Mode::Normal, true);
}

void LocalizationSystem::translatePath(String& path)
{
    // Nearly free for paths without a marker, which matters because the file system hook sends its
    // paths through here.
    if (path.find(keyMarker) == String::npos)
        return;
    path = narrow(runPasses(widen(path), Mode::Path, true));
}

// Each pass replaces the tokens of the text as it stands, and the result is searched again,
// because a stored text or an argument may hold tokens itself. It ends when a pass finds no
// complete token or at maxPasses, which stops texts that refer to each other in a circle.
// Mode::Path fills in just the language and works even with translation switched off.
UCString LocalizationSystem::runPasses(const UCString& input, Mode mode, bool allowReload)
{
    UCString text(input);
    if (text.find(wideKeyMarker, 0) == npos)
        return text;
    bool cutReported = false;

    for (int pass = 0;; ++pass) {
        if (pass >= maxPasses) {
            // Only the first character: the log translates its lines too.
            String first(1, static_cast<char>(text.empty() ? 0 : text[0] & 0xFF));
            logError(formatString("Too many translation passes on %s!\n", first.c_str()));
            return text;
        }
        // The variables are read on the owner thread alone; other threads use the last
        // translateEnabled it stored and do not reload. The test is repeated for each pass, so a
        // language change is seen before any token of that pass is looked up.
        if (onOwnerThread() && translateVar.isValid(false)) {
            translateEnabled = translateVar.getBool();
            if (mode == Mode::Normal && !translateEnabled)
                return text;
            if (allowReload && languageVar.isValid(false) && languageVar.getString() != publishedLanguage())
                reloadTranslations();
        } else if (mode == Mode::Normal && !translateEnabled) {
            return text;
        }

        // Copied once per pass, after a possible reload, so that the path names the language in
        // force and the lock is not taken for each token.
        String pathLanguage = mode == Mode::Path ? publishedLanguage() : String();
        // Every search below starts where the last one ended, and the
        // block ends come from one walk: the pass is linear in the text.
        BlockEnds blockEnds(text);
        UCString out;
        bool found = false;
        bool cut = false;
        UCString cutKey;
        size_t position = 0;
        for (;;) {
            size_t open = text.find(wideKeyMarker, position);
            if (open == npos)
                break;
            size_t close = text.find(wideKeyMarker, open + 2);
            if (close == npos)
                break;
            size_t block = findOpener(text, open + 2, close);
            // The first "$$" after the opening one may belong to an argument. In
            // "$$Key~<$$Other$$@@>~$$" close is first 7, the block opens at 5 and ends at 18, so
            // the search resumes at 20 and finds the real end there. "$$Other$$" goes in as an
            // argument and is translated by the next pass.
            if (block != npos) {
                size_t blockEnd = blockEnds.endOf(block);
                if (blockEnd != npos && blockEnd > close) {
                    close = text.find(wideKeyMarker, blockEnd + 2);
                    if (close == npos)
                        break;
                }
            }
            out.append(text, position, open - position);
            // Tested before replaceToken is called, so that the subtraction for its limit cannot
            // wrap below zero.
            if (out.size() > maxTranslatedLength) {
                cut = true;
                break;
            }
            UCString inner = text.substr(open + 2, close - open - 2);
            UCString replacement;
            bool whole = true;
            if (mode == Mode::Normal)
                whole = replaceToken(inner, maxTranslatedLength - out.size(), replacement);
            else if (equalsNoCase(inner, wideLanguageKey))
                replacement = widen(formatString("loc/%s", pathLanguage.c_str()));
            // A key without a text is shown as its own name without the markers; in path mode the
            // same happens to any key but the language.
            out += replacement.empty() ? inner : replacement;
            position = close + 2;
            found = true;
            if (!whole || out.size() > maxTranslatedLength) {
                cut = true;
                // The name stops at the argument block and at 64 characters. Without a block find
                // gives npos, and the minimum is 64.
                cutKey = inner.substr(0, std::min<size_t>(inner.find(wideBlockOpener, 0), 64));
                break;
            }
        }
        if (!found && !cut)
            return text;
        if (!cut) {
            out.append(text, position, npos);
            cut = out.size() > maxTranslatedLength;
        }
        if (cut) {
            // out is longer than the limit whenever cut is set, also after a failed replaceToken,
            // which hands back one character too many. The resize therefore shortens and does not
            // pad.
            out.resize(maxTranslatedLength);
            out += widen(cutMarker);
            linesCut.fetch_add(1, std::memory_order_relaxed);
            if (!cutReported) {
                // The key, not the text: the text is what grew too long.
                cutReported = true;
                String key = cutKey.empty() ? String() : " at key " + narrow(cutKey);
                logError(formatString("Translated text longer than %zu characters cut%s\n",
                                      maxTranslatedLength, key.c_str()));
            }
        }
        // Counted per pass, so a text that takes two replacing passes adds the length of both
        // results.
        charactersWritten.fetch_add(out.size(), std::memory_order_relaxed);
        text.swap(out);
    }
}

LocalizationSystem::Stats LocalizationSystem::getStats() const
{
    // The two counters are read separately and need not belong to the same moment.
    Stats stats;
    stats.charactersWritten = charactersWritten.load(std::memory_order_relaxed);
    stats.linesCut = linesCut.load(std::memory_order_relaxed);
    return stats;
}

UCString LocalizationSystem::lookupWithArguments(const UCString& inner) const
{
    UCString out;
    // npos - 1 is in effect no limit, and it keeps the limit + 1 in replaceToken from wrapping to
    // 0. An unknown key without a block gives an empty text here, as the fallback to the key lies
    // in runPasses.
    replaceToken(inner, npos - 1, out);
    return out;
}

// Takes the inside of one token, without its markers. False means the result passed limit; out
// then holds limit + 1 characters, which is never empty, so the caller neither takes it for a
// missing text nor counts it as fitting.
bool LocalizationSystem::replaceToken(const UCString& inner, size_t limit, UCString& out) const
{
    size_t opener = inner.find(wideBlockOpener, 0);
    if (opener == npos) {
        out = lookup(inner);
        if (out.size() <= limit)
            return true;
        out.resize(limit + 1);
        return false;
    }

    UCString key = inner.substr(0, opener);
    UCString stored = lookup(key);
    // The key itself serves as the text, so a key such as "Hit ##1##" still gets its arguments
    // without a translation.
    if (stored.empty())
        stored = key;

    size_t blockEnd = findBlockEnd(inner, opener);
    if (blockEnd == npos)
        blockEnd = inner.size();
    std::vector<UCString> arguments;
    size_t position = opener + 2;
    // For "Hit~<Orc@@5@@>~" position starts at 5, "@@" at 8 gives "Orc", and "@@" at 11 gives "5".
    // Text after the last "@@" of the block is no argument, nor is a "@@" beyond the block's end.
    for (;;) {
        size_t end = findArgumentEnd(inner, position);
        if (end == npos || end > blockEnd)
            break;
        arguments.push_back(inner.substr(position, end - position));
        position = end + 2;
    }
    out.clear();
    if (appendWithArguments(out, stored, arguments, limit))
        return true;
    out.resize(limit + 1);
    return false;
}

// Returns a copy, because a reference into the table could be left dangling by a reload once the
// lock is left.
UCString LocalizationSystem::lookup(const UCString& key) const
{
    ScopedLock guard(lock);
    auto found = translations.find(key);
    return found == translations.end() ? UCString() : found->second;
}

bool LocalizationSystem::hasTranslation(const UCString& key) const
{
    ScopedLock guard(lock);
    return translations.count(key) != 0;
}

bool LocalizationSystem::hasTranslation(const String& key) const
{
    return hasTranslation(widen(key));
}

// An existing text is kept. The entry lasts until the next reload, which swaps in a table built
// from the files.
void LocalizationSystem::addTranslation(const UCString& key, const UCString& text)
{
    ScopedLock guard(lock);
    translations.emplace(key, text);
}

// ---- Language helpers ----

String LocalizationSystem::getRankEnding(int n) const
{
    if (!addRankEndings)
        return String();
    // Tested before the last digit, so that 11, 12 and 13 take "th" while 21 takes "st".
    if (n / 10 == 1)
        return "th";
    switch (n % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

String LocalizationSystem::getPluralEnding(int count) const
{
    // Zero takes the ending as well; 1 alone goes without.
    return addPluralEnding && count != 1 ? String("s") : String();
}

String LocalizationSystem::getAOrAn(const String& text)
{
    if (!addAOrAn)
        return String();
    // The article follows the translated word, not the key, so the text is translated first. That
    // may trigger a reload on the owner thread, which is why this method is not const.
    String translated = narrow(translateText(text));
    return !translated.empty() && isVowel(static_cast<unsigned char>(translated[0])) ? String("an")
                                                                                     : String("a");
}

String LocalizationSystem::getPossessiveEnding(const String& name)
{
    if (name.empty())
        return String();
    char last = name.back();
    return last == 's' || last == 'S' ? String("'") : String("'s");
}

String LocalizationSystem::formatNumber(int n)
{
    // Widened before the sign is turned, since the positive of INT_MIN does not fit in an int.
    long long value = n;
    bool negative = value < 0;
    if (negative)
        value = -value;
    String digits = std::to_string(value);
    String out;
    // lead is the size of the short first group. "1234567" has lead 1, so separators go before
    // digits 1 and 4; "123456" has lead 0, and the test on i keeps one from going in front.
    int lead = static_cast<int>(digits.size()) % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (static_cast<int>(i) - lead) % 3 == 0)
            out += thousandsSeparator;
        out += digits[i];
    }
    if (negative)
        out.insert(0, minusSign);
    return out;
}

String LocalizationSystem::formatFloat(float value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    double power = std::pow(10.0, decimals);
    // Halves round upward: without decimals 2.5 gives 3 and -2.5 gives -2.
    double rounded = std::floor(static_cast<double>(value) * power + 0.5) / power;
    // Cut toward zero for both signs, so that the fraction is measured from the printed whole
    // part: -3.25 splits into -3 and 25. The clamp below keeps the cast to int within its range.
    double whole = rounded >= 0 ? std::floor(rounded) : std::ceil(rounded);
    whole = std::max(static_cast<double>(INT_MIN), std::min(static_cast<double>(INT_MAX), whole));

    String out;
    // For -0.5 the whole part is 0 and formatNumber writes no sign, so it is added here. From -1
    // down formatNumber supplies it.
    if (rounded < 0 && rounded > -1)
        out += minusSign;
    out += formatNumber(static_cast<int>(whole));
    if (decimals > 0) {
        double fraction = std::fabs(rounded - whole) * power;
        // Padded with zeros to the number of decimals, so that 1.05 with two decimals ends in "05"
        // and not "5".
        out.appendFormatted(".%0*.0f", decimals, fraction);
    }
    return out;
}

String LocalizationSystem::getRomanNumeral(int n)
{
    static const char* const numerals[] = {"I",    "II",  "III",  "IV",    "V",   "VI",   "VII",
                                           "VIII", "IX",  "X",    "XI",    "XII", "XIII", "XIV",
                                           "XV",   "XVI", "XVII", "XVIII", "XIX", "XX",   "XXI"};
    const int count = static_cast<int>(sizeof numerals / sizeof numerals[0]);
    // The table covers 1 to 21; 0 and 22 both give "?".
    return n >= 1 && n <= count ? String(numerals[n - 1]) : String("?");
}

// ---- Keyboard and code page ----

int LocalizationSystem::mapKey(int rawKey)
{
    // Also covers the time before a mapping is loaded: keyMap is then empty and each key is
    // returned as it came.
    if (rawKey < 0 || rawKey >= static_cast<int>(keyMap.size()))
        return rawKey;
    // A changed keyboard variable takes effect at the next key, without a separate notification.
    if (keyboardTypeVar.isValid(false) && keyboardTypeVar.getInt() != currentKeyboard)
        loadKeyboardMapping(keyboardTypeVar.getInt());
    return keyMap[rawKey];
}

int LocalizationSystem::getNumKeyboardTypes() const
{
    return static_cast<int>(keyboardNames.size());
}

String LocalizationSystem::getKeyboardTypeName(int index) const
{
    if (index < 0 || index >= getNumKeyboardTypes())
        return String();
    return keyboardNames[index];
}

String LocalizationSystem::getKeyName(int keyCode) const
{
    if (keyCode < 0 || keyCode >= static_cast<int>(keyNames.size()))
        return String();
    return keyNames[keyCode].name;
}

int LocalizationSystem::getKeyFromName(const String& name, bool fallback) const
{
    if (!name.empty())
        for (size_t i = 0; i < keyNames.size(); ++i)
            if (keyNames[i].name.compareNoCase(name) == 0)
                return static_cast<int>(i);
    // Without a match the result is -1, or 2 when the caller asks for a fallback. The first of
    // several equal names wins.
    return fallback ? 2 : -1;
}

int LocalizationSystem::getKeyChar(int keyCode, bool shifted) const
{
    if (keyCode < 0 || keyCode >= static_cast<int>(keyNames.size()))
        return 0;
    const String& character = shifted ? keyNames[keyCode].shifted : keyNames[keyCode].normal;
    // Read as unsigned, so that code page bytes from 128 up do not come out negative; 0 stands for
    // no character.
    return character.empty() ? 0 : static_cast<unsigned char>(character[0]);
}

int LocalizationSystem::toCodePage(int character) const
{
    // Just the low 16 bits are looked up, in line with the limit of 65535 that loadCodePage sets
    // for characters.
    character &= 0xFFFF;
    if (unicodeToCodePage.empty())
        return character;
    if (character >= static_cast<int>(unicodeToCodePage.size()))
        return -1;
    int code = unicodeToCodePage[character];
    // A gap in the table below 256 stands for the character itself, so a map file need not list
    // the unchanged ones. Higher gaps return -1.
    if (code == -1 && character < 256)
        return character;
    return code;
}

String LocalizationSystem::toCodePageString(const UCString& text) const
{
    String out;
    out.reserve(text.size());
    // A character the code page lacks becomes '?': byte 255 would end the text.
    for (char32_t c : text) {
        const int code = toCodePage(static_cast<int>(c));
        out += code < 0 || code == 255 ? '?' : static_cast<char>(code);
    }
    return out;
}
