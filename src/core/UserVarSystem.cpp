/*
 * Keeps named settings as text together with their int and float readings, fills them from the
 * configuration files and writes the ones marked for saving back to user.cfg. A setter that
 * changes a value ends in markChanged, which records the default and may have the store rewrite
 * the file. setInstance makes a store global and holds ready false while it loads, so that loading
 * cannot overwrite user.cfg. References compare store serials before they touch their cached
 * pointer. UserVarSystem adds the file order, the console commands and the VirtualKey lines, which
 * it hands to a plugged-in table.
 */
#include "core/UserVarSystem.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <strings.h>

#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/SystemPointer.h"
#include "core/Tokenizer.h"

void destroyUserVarSystem()
{
    destroySystem(gUserVarSystem);
}

namespace {

const char* const notSetUpMessage = "Trying to reference a userVar before it has been set up!\n";

// Truncation toward zero that stays defined for values outside int.
int truncateToInt(float value)
{
    // NaN is the one value unequal to itself, and casting it to int would be undefined.
    if (value != value)
        return 0;
    // INT_MAX has no float of its own: the literal rounds up to 2147483648, so the largest value
    // that reaches the cast is 2147483520, the next float down, which fits.
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

// A text shorter than the prefix fails at its terminating zero. An empty prefix compares no
// characters and so matches every text.
bool startsWithNoCase(const String& text, const String& prefix)
{
    return strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// The rest of the current line, unread.
void skipLine(Tokenizer& tokenizer)
{
    String ignored;
    while (tokenizer.readToken(ignored, false)) {
    }
}

} // namespace

// ---- UserVar ----

void UserVar::setText(const String& value, bool suppressSave)
{
    // An empty value on a new variable also returns here, so no default is recorded and the first
    // value set later becomes the default.
    if (value == text)
        return;
    text = value;
    // Both readings take a leading number and give 0 when there is none: "1.9" reads as 1.9 and 1,
    // "12abc" as 12 and 12, "on" as 0 and 0, which getBool takes as false.
    floatValue = static_cast<float>(std::atof(text.c_str()));
    intValue = std::atoi(text.c_str());
    markChanged(suppressSave);
}

void UserVar::setInt(int value, bool suppressSave)
{
    // An empty text already reads as 0; the second test lets setInt(0) through on such a variable,
    // so that its text becomes "0".
    if (value == intValue && !text.empty())
        return;
    intValue = value;
    text = formatString("%d", value);
    floatValue = static_cast<float>(value);
    markChanged(suppressSave);
}

void UserVar::setFloat(float value, bool suppressSave)
{
    if (value == floatValue && !text.empty())
        return;
    floatValue = value;
    // Six decimals are written: 0.5 becomes "0.500000", with an int reading of 0.
    text = formatString("%f", static_cast<double>(value));
    intValue = truncateToInt(value);
    markChanged(suppressSave);
}

// Goes back to the value markChanged recorded first. For a variable marked Save, a real change
// here also rewrites user.cfg.
void UserVar::resetToDefault()
{
    setText(defaultText, false);
}

// The text must be up to date before this call, since the first call copies it as the default. A
// suppressed change is only delayed: the next write puts out the whole store, this value included.
void UserVar::markChanged(bool suppressSave)
{
    changed = true;
    if (!defaultSet) {
        defaultText = text;
        defaultSet = true;
    }
    if (save && !suppressSave && store)
        store->writeUserCfg();
}

// An empty secret is shown as empty, so a listing tells an unset password from a set one.
String UserVar::getShownText() const
{
    return secret && !text.empty() ? String(UserVarSystemBase::secretMask) : text;
}

// ---- UserVarRef ----

void UserVarRef::setup(const String& name, const String& defaultText)
{
    // An existing variable keeps its value; defaultText counts only for one created here. Without
    // a store the serial becomes 0, which matches no store, so the reference stays unusable until
    // setup runs again.
    var = gUserVarSystem ? gUserVarSystem->findOrCreate(name, defaultText, true) : nullptr;
    storeSerial = gUserVarSystem ? gUserVarSystem->getSerial() : 0;
}

bool UserVarRef::isValid(bool report) const
{
    // Only the current store is asked: the variable itself may be freed
    // memory once its store was destroyed (the debug system prints at
    // shutdown after the variables are gone).
    UserVarSystemBase* store = gUserVarSystem;
    // Serials are compared rather than store addresses, because a new store could be placed where
    // the old one was.
    if (var && store && store->getSerial() == storeSerial && store->isReady())
        return true;
    if (report) {
        if (store)
            store->printError(notSetUpMessage);
        else
            logError(notSetUpMessage);
    }
    return false;
}

// Unlike isValid, this neither reports an error nor asks whether the store is ready, so it also
// works while the configuration files are being read.
UserVar* UserVarRef::get() const
{
    return gUserVarSystem && gUserVarSystem->getSerial() == storeSerial ? var : nullptr;
}

// The accessors below call isValid with reporting on: using an unbound reference reports an error
// and yields false, 0 or an empty text, and a write is dropped.
bool UserVarRef::getBool() const
{
    return isValid() && var->getBool();
}
int UserVarRef::getInt() const
{
    return isValid() ? var->getInt() : 0;
}
float UserVarRef::getFloat() const
{
    return isValid() ? var->getFloat() : 0.0f;
}
String UserVarRef::getString() const
{
    return isValid() ? var->getText() : String();
}
String UserVarRef::getName() const
{
    return isValid() ? var->getName() : String();
}

void UserVarRef::setInt(int value, bool suppressSave)
{
    if (isValid())
        var->setInt(value, suppressSave);
}

void UserVarRef::setString(const String& text, bool suppressSave)
{
    if (isValid())
        var->setText(text, suppressSave);
}

void UserVarRef::setSave(bool save)
{
    if (isValid())
        var->setSave(save);
}

void UserVarRef::setSecret(bool secret)
{
    if (isValid())
        var->setSecret(secret);
}

bool UserVarRef::hasChanged() const
{
    return isValid() && var->hasChanged();
}

void UserVarRef::clearChanged()
{
    if (isValid())
        var->clearChanged();
}

// ---- UserVarSystemBase ----

namespace {
// Counted up before use, so the first store gets 1 and 0 stays free for unbound references.
std::atomic<unsigned> lastStoreSerial{0};
}

UserVarSystemBase::UserVarSystemBase() : serial(++lastStoreSerial) {}

void UserVarSystemBase::setInstance(UserVarSystemBase* store)
{
    replaceSystem(gUserVarSystem, store);
    if (!store)
        return;
    // The store is already global here, so code reached from loading can find it. Until ready is
    // set, writeUserCfg returns at once and isValid answers false.
    store->ready = false;
    // Loading is started here and not in the constructor, where a virtual call would not reach the
    // derived class.
    store->loadConfigFiles();
    store->ready = true;
}

UserVar* UserVarSystemBase::find(const String& name) const
{
    auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.get();
}

// The map holds variables by unique_ptr, so a returned pointer stays good while more are added.
// Null comes back only when the name is missing and create is false.
UserVar* UserVarSystemBase::findOrCreate(const String& name, const String& defaultText, bool create)
{
    UserVar* var = find(name);
    if (var || !create)
        return var;
    auto owned = std::make_unique<UserVar>(this, name);
    var = owned.get();
    vars.emplace(name, std::move(owned));
    var->setText(defaultText);
    return var;
}

void UserVarSystemBase::setVar(const String& name, const String& text)
{
    // A new variable takes text as value and default inside findOrCreate, and the second setText
    // then returns at once. An existing one keeps its default.
    findOrCreate(name, text, true)->setText(text);
}

void UserVarSystemBase::setIntVar(const String& name, int value)
{
    // Created empty, so that setInt records the number itself as the default, even 0.
    findOrCreate(name, "", true)->setInt(value);
}

void UserVarSystemBase::toggleVar(const String& name)
{
    // A non-zero int reading turns to 0: "5" gives "0", and the next call "1". A missing variable
    // starts at "0" and so ends at "1".
    UserVar* var = findOrCreate(name, "0", true);
    var->setText(formatString("%d", var->getInt() == 0 ? 1 : 0));
}

bool UserVarSystemBase::getBoolVar(const String& name) const
{
    UserVar* var = find(name);
    return var && var->getBool();
}

int UserVarSystemBase::getIntVar(const String& name) const
{
    UserVar* var = find(name);
    return var ? var->getInt() : 0;
}

float UserVarSystemBase::getFloatVar(const String& name) const
{
    UserVar* var = find(name);
    return var ? var->getFloat() : 0.0f;
}

String UserVarSystemBase::getStringVar(const String& name) const
{
    UserVar* var = find(name);
    return var ? var->getText() : String();
}

bool UserVarSystemBase::isSecret(const String& name) const
{
    UserVar* var = find(name);
    return var && var->isSecret();
}

void UserVarSystemBase::setSecret(const String& name, bool secret)
{
    // Creating a missing variable lets its owner mark it before a value arrives.
    findOrCreate(name, "", true)->setSecret(secret);
}

// ---- Configuration files ----

void UserVarSystemBase::readCfgFile(const String& fileName, bool honourMarkers, bool playerFolder)
{
    if (!gFileSystem)
        return;
    // A name may be found on a later line, so parseCfgEntry has to use up the rest of its own
    // line; a leftover token would be taken for the next name.
    auto parse = [this, honourMarkers](const void* bytes, int length) {
        Tokenizer tokenizer;
        tokenizer.setBuffer(bytes, length, true);
        String name;
        while (tokenizer.readToken(name, true))
            parseCfgEntry(tokenizer, name, honourMarkers);
    };
    if (playerFolder) {
        // The player's own files are written by the safe save, which never
        // writes one empty: an empty or unreadable file gives way to its backup.
        gFileSystem->loadSavedFile(fileName, DirWritableUser, [&parse](PackedData& bytes, const String&) {
            if (bytes.empty())
                return SavedFileCheck::Damaged;
            parse(bytes.getData(), bytes.getSize());
            return SavedFileCheck::Taken;
        });
        return;
    }
    unsigned char* bytes = nullptr;
    int length = 0;
    gFileSystem->readWholeFile(fileName, bytes, length, DirReadOnlyUser);
    // Takes over the array, so that it is released on leaving the method.
    std::unique_ptr<unsigned char[]> buffer(bytes);
    if (buffer && length > 0)
        parse(buffer.get(), length);
}

void UserVarSystemBase::parseCfgEntry(Tokenizer& tokenizer, const String& name, bool honourMarkers)
{
    String value;
    tokenizer.readToken(value, false);
    UserVar* var = findOrCreate(name, value, true);
    // Changes nothing for a variable just created. An existing one takes the file's value, with no
    // rewrite of user.cfg for each line read.
    var->setText(value, true);

    String marker;
    // Markers are read even when they do not count, to use up the line. They only switch flags on,
    // so a later file cannot clear one.
    while (tokenizer.readToken(marker, false)) {
        if (!honourMarkers)
            continue;
        if (marker.compareNoCase("Save") == 0)
            var->setSave(true);
        else if (marker.compareNoCase("vidRestart") == 0)
            var->setVidRestart(true);
        else if (marker.compareNoCase("Secret") == 0)
            var->setSecret(true);
    }
}

String UserVarSystemBase::buildUserCfg()
{
    String text;
    for (const auto& entry : vars) {
        const UserVar& var = *entry.second;
        // A password never reaches the disk in the clear.
        if (!var.getSave() || var.isSecret())
            continue;
        // Both quoted, so that no name or value can end its line early or
        // start another entry.
        text += Tokenizer::quote(var.getName());
        text += ' ';
        text += Tokenizer::quote(var.getText());
        text += '\n';
    }
    // The empty line is harmless to the reader, which looks for the next name across lines.
    text += '\n';
    writeExtraCfgLines(text);
    return text;
}

void UserVarSystemBase::writeUserCfg()
{
    // While the files are read, "user.cfg" holds more than the store knows yet.
    if (!ready || !gFileSystem)
        return;
    gFileSystem->saveFileSafely("user.cfg", DirWritableUser, buildUserCfg());
}

// ---- Completion and listings ----

String UserVarSystemBase::completeVarName(const String& prefix, const String& last) const
{
    // Entries up to and including last are skipped, so repeated calls walk the matches in name
    // order. With r_a, r_b and s_x stored, prefix r_ yields r_a, then r_b, then the empty text; an
    // empty last starts over. A last that is not in the store also yields the empty text.
    bool pastLast = last.empty();
    for (const auto& entry : vars) {
        if (!pastLast) {
            pastLast = entry.first.compareNoCase(last) == 0;
            continue;
        }
        if (startsWithNoCase(entry.first, prefix))
            return entry.first;
    }
    return String();
}

// Appends in name order without clearing out. The store keeps ownership of the variables.
void UserVarSystemBase::collectByPrefix(const String& prefix, std::vector<UserVar*>& out) const
{
    for (const auto& entry : vars)
        if (startsWithNoCase(entry.first, prefix))
            out.push_back(entry.second.get());
}

void UserVarSystemBase::printVars()
{
    print(formatString("%d Vars\n", getVarCount()));
    print("-----------\n");
    for (const auto& entry : vars)
        print(entry.second->getName() + " - " + entry.second->getShownText() + "\n");
}

void UserVarSystemBase::printStats()
{
    print("\nUserVar System Stats\n");
    print("-----------------\n");
    print("-----------------\n");
}

// ---- UserVarSystem ----

void UserVarSystem::loadConfigFiles()
{
    // Later files override earlier ones. This one comes first, so its values become the defaults,
    // and it is the only one whose markers count. If it holds "width 800 Save" and the player's
    // user.cfg "width 1024", the value is 1024, the default stays 800 and the variable is saved.
    readCfgFile("default.cfg", true, false);
    readCfgFile("buildAlt.cfg", false, false);
    readCfgFile("build.cfg", false, false);
    readCfgFile("zones.cfg", false, false);
    readCfgFile("zones.cfg", false, true);
    readCfgFile("user.cfg", false, true);
}

void UserVarSystem::registerCommands()
{
    if (!gCommandSystem)
        return;
    // The handlers capture this store, so they must not run after it is destroyed.
    gCommandSystem->registerCommand(
        "printvars", [this](const CommandArgs&) { printVars(); }, "", "", "Prints out all of the user vars",
        false, 0);
    gCommandSystem->registerCommand(
        "toggleUserVar", [this](const CommandArgs& args) { toggleVar(args[0]); }, "s", "varName",
        "Toggles the user var specified", false, CommandInterface);
    gCommandSystem->registerCommand(
        "setUserVar", [this](const CommandArgs& args) { setVar(args[0], args[1]); }, "ss", "varName varValue",
        "Sets the user var specified to the specified value", false, CommandInterface);
    gCommandSystem->registerCommand(
        "clearUserVar", [this](const CommandArgs& args) { setVar(args[0], ""); }, "s", "varName",
        "Clears the user var specified", false, CommandInterface);
    gCommandSystem->registerCommand(
        "addFloatUserVar",
        [this](const CommandArgs& args) {
            // A missing variable is not created. Adding "0.25" to 1.5 leaves the text "1.750000".
            if (UserVar* var = findOrCreate(args[0], "", false))
                var->setFloat(var->getFloat() + static_cast<float>(std::atof(args[1].c_str())));
        },
        "sf", "varName floatValue", "Addes to the specified var", false, 0);
}

void UserVarSystem::parseCfgEntry(Tokenizer& tokenizer, const String& name, bool honourMarkers)
{
    if (name.compareNoCase("VirtualKey") != 0) {
        UserVarSystemBase::parseCfgEntry(tokenizer, name, honourMarkers);
        return;
    }
    // The table has to be plugged in before setInstance loads the files, or these lines are passed
    // over.
    if (virtualKeys)
        virtualKeys->parseCfgLine(tokenizer);
    // Whatever the line still holds must not be taken for the next entry.
    skipLine(tokenizer);
}

void UserVarSystem::writeExtraCfgLines(String& out)
{
    if (virtualKeys)
        virtualKeys->writeCfgLines(out);
}

void UserVarSystem::printError(const String& text)
{
    logError(text);
}

void UserVarSystem::print(const String& text)
{
    logDeveloper(text);
}
