#pragma once
// User variables: every setting of the program is a named value held as text
// with its int and float readings. Code registers the variables it uses with
// a default, the configuration files set them at start-up, menus and the
// console change them, and the ones marked Save in "default.cfg" are written
// back to the player's "user.cfg" whenever one of them changes.
//
// The default of a variable is the first value it ever takes: normally its
// line in "default.cfg", which is read before any code runs, else the default
// of the first code that asks for it.
//
// Hot code holds a UserVarRef (one pointer, a changed flag) and never looks a
// name up. A reference outlives its store only as an unusable one: once the
// store it was bound in is gone it reads as unbound, never freed memory.
// Names compare without regard to letter case.
//
// Secret variables (passwords) are never written to "user.cfg" and are shown
// masked; a variable is secret when "default.cfg" marks it Secret or when its
// owner calls setSecret.
#include <map>
#include <memory>
#include <vector>

#include "core/String.h"
#include "core/Systems.h"

class Tokenizer;
class UserVarSystemBase;

class UserVar {
  public:
    UserVar(UserVarSystemBase* store, const String& name) : name(name), store(store) {}

    // Each returns at once when the value is already the current one.
    // suppressSave keeps the change out of "user.cfg" for now.
    void setText(const String& text, bool suppressSave = false);
    void setInt(int value, bool suppressSave = false);
    void setFloat(float value, bool suppressSave = false);
    void resetToDefault();
    void markChanged(bool suppressSave = false);

    const String& getText() const { return text; }
    float getFloat() const { return floatValue; }
    int getInt() const { return intValue; }
    bool getBool() const { return intValue != 0; }
    const String& getName() const { return name; }
    const String& getDefaultText() const { return defaultText; }
    bool hasChanged() const { return changed; }
    void clearChanged() { changed = false; }
    bool getSave() const { return save; }
    void setSave(bool value) { save = value; }
    bool needsVidRestart() const { return vidRestart; }
    void setVidRestart(bool value) { vidRestart = value; }
    bool isSecret() const { return secret; }
    void setSecret(bool value) { secret = value; }
    UserVarSystemBase* getStore() const { return store; }

    // The text as it may be shown or logged: masked for a secret.
    String getShownText() const;

  private:
    String text;
    float floatValue = 0.0f;
    int intValue = 0;
    bool defaultSet = false;
    String defaultText;
    bool changed = false;
    bool save = false;
    bool vidRestart = false;
    bool secret = false;
    String name; // as first written
    UserVarSystemBase* store;
};

// A cached handle on one variable. Unbound until setup.
class UserVarRef {
  public:
    // Binds to the variable, creating it with defaultText when missing.
    void setup(const String& name, const String& defaultText);
    // Bound, the store it was bound in is still the current one, and that
    // store is ready; otherwise false, and with report an error line.
    bool isValid(bool report = true) const;

    bool getBool() const;
    int getInt() const;
    float getFloat() const;
    String getString() const;
    String getName() const;
    void setInt(int value, bool suppressSave = false);
    void setString(const String& text, bool suppressSave = false);
    void setSave(bool save);
    void setSecret(bool secret);
    bool hasChanged() const;
    void clearChanged();

    // Null once the store it was bound in is gone.
    UserVar* get() const;

  private:
    UserVar* var = nullptr;
    unsigned storeSerial = 0; // of the store var belongs to
};

// The store of all variables and the reader/writer of the configuration files.
class UserVarSystemBase {
  public:
    static constexpr const char* secretMask = "********";

    UserVarSystemBase();
    virtual ~UserVarSystemBase() = default;
    UserVarSystemBase(const UserVarSystemBase&) = delete;
    UserVarSystemBase& operator=(const UserVarSystemBase&) = delete;

    // Makes store the global one (deleting the previous), then reads the
    // configuration files before anything else can ask for a variable.
    static void setInstance(UserVarSystemBase* store);

    virtual void loadConfigFiles() {}
    virtual void registerCommands() {}
    // One entry of a configuration file; name is its first token.
    virtual void parseCfgEntry(Tokenizer& tokenizer, const String& name, bool honourMarkers);
    // Lines appended to "user.cfg" after the variables.
    virtual void writeExtraCfgLines(String& out) { (void)out; }
    virtual void printError(const String& text) { (void)text; }
    virtual void print(const String& text) { (void)text; }

    UserVar* findOrCreate(const String& name, const String& defaultText, bool create);
    void setVar(const String& name, const String& text);
    void setIntVar(const String& name, int value);
    void toggleVar(const String& name);
    // Never create the variable: false, 0, 0.0 or "" when it is missing.
    bool getBoolVar(const String& name) const;
    int getIntVar(const String& name) const;
    float getFloatVar(const String& name) const;
    String getStringVar(const String& name) const;

    // A missing or empty file is skipped silently. playerFolder picks the
    // writable user folder (kind 4) over the read-only one (kind 3).
    void readCfgFile(const String& fileName, bool honourMarkers, bool playerFolder);
    // Rewrites the player's "user.cfg" through the safe save. Does nothing
    // while the configuration files are still being read.
    void writeUserCfg();
    // The text "user.cfg" gets.
    String buildUserCfg();

    String completeVarName(const String& prefix, const String& last) const;
    void collectByPrefix(const String& prefix, std::vector<UserVar*>& out) const;
    void printVars();
    void printStats();

    bool isReady() const { return ready; }
    void setReady(bool value) { ready = value; }
    // False for a variable that does not exist.
    bool isSecret(const String& name) const;
    void setSecret(const String& name, bool secret);
    int getVarCount() const { return static_cast<int>(vars.size()); }
    // Unique to this store among all stores ever made (never 0).
    unsigned getSerial() const { return serial; }

  private:
    UserVar* find(const String& name) const;

    unsigned serial;
    bool ready = false;
    std::map<String, std::unique_ptr<UserVar>, NonCaseStringCompare> vars;
};

// The configuration lines of the virtual-key table, which shares the
// configuration files. The table plugs itself in with setVirtualKeyLines.
class VirtualKeyCfgLines {
  public:
    virtual ~VirtualKeyCfgLines() = default;
    // The tokenizer stands after the word VirtualKey.
    virtual void parseCfgLine(Tokenizer& tokenizer) = 0;
    virtual void writeCfgLines(String& out) = 0;
};

class UserVarSystem : public UserVarSystemBase {
  public:
    // "default.cfg", "buildAlt.cfg", "build.cfg", "zones.cfg" beside the
    // program, then "zones.cfg" and "user.cfg" of the player.
    void loadConfigFiles() override;
    // printvars, toggleUserVar, setUserVar, clearUserVar, addFloatUserVar.
    void registerCommands() override;
    void parseCfgEntry(Tokenizer& tokenizer, const String& name, bool honourMarkers) override;
    void writeExtraCfgLines(String& out) override;
    void printError(const String& text) override;
    void print(const String& text) override;

    // Not owned; null leaves VirtualKey lines unread and unwritten.
    void setVirtualKeyLines(VirtualKeyCfgLines* lines) { virtualKeys = lines; }

  private:
    VirtualKeyCfgLines* virtualKeys = nullptr;
};

void destroyUserVarSystem();
