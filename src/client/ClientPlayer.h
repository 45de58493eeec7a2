#pragma once
// The local player character and the player's covenant as the client object
// owns and reaches them: making, loading and saving the character, the
// preview player of the character-creation screens, the input the player
// takes last and the values the menus show.
//
// PlayerClient (client/player) implements ClientPlayer, and
// PlayerCovenantClient (client/covenants) ClientPlayerCovenant; the
// ClientPlayerCovenant defaults (no covenant) read and write nothing.
#include "core/Position.h"
#include "core/String.h"

class EntityClient;
class InventoryBase;
class PackedData;
class Stats;
struct TradeOffer;

// What reading a character file came to.
enum class CharacterLoad {
    Loaded,
    // No file of that name: the start goes on with a new character.
    Missing,
    // The file exists but cannot be used (newer than the program, damaged):
    // it must stay as it is.
    Refused,
};

// Which enemies the mouse wheel steps through.
enum class EnemyChoice {
    InReach,
    // Within 500 units and revealed on the map.
    RevealedNearby,
};

class ClientPlayerCovenant {
  public:
    virtual ~ClientPlayerCovenant() = default;
    // -1 while the server has given it none.
    virtual int getIndex() { return -1; }
    virtual void setName(const String& name) { (void)name; }
    // "Chars/global.cov".
    virtual void loadSharedFile() {}
    // The character's own covenant files (a resumed game).
    virtual void loadCharacterFiles(const String& playerName) { (void)playerName; }
    // "Chars/global.cov" and the character's history file.
    virtual void saveFiles(const String& playerName) { (void)playerName; }
    // The covenant it adventures together with; -1 for none (the character
    // file then keeps no raid gate).
    virtual int getAdventurePartner() { return -1; }
    // The covenant's part of the character file: nothing until the player
    // covenant exists.
    virtual void writeCharacterPart(PackedData& data) { (void)data; }
    // Reads the part aside; false refuses the character file. The part
    // takes effect with applyCharacterPart, once the whole file is read.
    virtual bool readCharacterPart(PackedData& data, int version) { return (void)data, (void)version, true; }
    virtual void applyCharacterPart() {}
    // The recruit slots the covenant screens select from; a slot may be
    // empty.
    virtual int getRecruitSlotCount() { return 0; }
    virtual bool isRecruitSlotEmpty(int slot) { return (void)slot, true; }
    // The recruit slot whose recruit is that entity; -1 when none.
    virtual int findRecruitIndex(int entityIndex) { return (void)entityIndex, -1; }
    // The entity of the slot's recruit; -1 for an empty slot or none.
    virtual int getRecruitEntityIndex(int slot) { return (void)slot, -1; }
    // The slot's recruit's inventory and name; null and "" for an empty slot.
    virtual InventoryBase* getRecruitInventory(int slot) { return (void)slot, nullptr; }
    virtual String getRecruitName(int slot) { return (void)slot, String(); }
    // The incoming offer kept from that covenant; null when none (the base
    // keeps none; the player's covenant answers from its offers).
    virtual const TradeOffer* getTradeOffer(int covenantIndex) { return (void)covenantIndex, nullptr; }
    // The covenant's part of the connect message.
    virtual void writeCovenantJoinData(PackedData& data) { (void)data; }
};

class ClientPlayer {
  public:
    virtual ~ClientPlayer() = default;

    // A preview player of the character-creation screens: never saved.
    bool savingDisabled = false;

    // ---- As an entity ----
    // The player itself as an entity of the client game; null without one.
    virtual EntityClient* getEntity() { return nullptr; }
    // Entity indexes; -1 when none.
    virtual int getPartyMember(int n) { return (void)n, -1; }
    virtual int getTargetIndex(bool useLast) { return (void)useLast, -1; }
    // What picking under the mouse passes over: the player itself, or null.
    virtual EntityClient* getPickingExclusion() { return getEntity(); }
    // Picking may then take dead bodies.
    virtual bool hasLearnedSkillNeedingDeadBody() const { return false; }
    // Named apart from EntityBase::isDead, which PlayerClient also has.
    virtual bool isCharacterDead() { return false; }
    // Hardcore or semi-hardcore.
    virtual bool isChallengeCharacter() { return false; }
    virtual String getLocationText() { return String(); }
    // The server moved the ship: it stands there at once.
    virtual void warpTo(const Position& position) { (void)position; }

    // ---- Character ----
    virtual String getName() { return String(); }
    // The name the character's files are kept under: the one it was loaded
    // or made with, whatever the server calls it since.
    virtual String getFileName() { return getName(); }
    // The character statistics and the second block (the tallies); null
    // while the character has none.
    // EntityBase's signature: PlayerClient's one override serves both.
    virtual Stats* getStats() const { return nullptr; }
    virtual Stats* getTallies() { return nullptr; }
    virtual void setClass(int classIndex) { (void)classIndex; }
    // Skills and statistics recomputed for the class.
    virtual void updateSkills() {}

    // ---- Files ----
    // placePlayer: the saved position and facing are taken (a resumed game).
    virtual CharacterLoad loadCharacter(const String& name, ClientPlayerCovenant* covenant, bool placePlayer)
    {
        return (void)name, (void)covenant, (void)placePlayer, CharacterLoad::Missing;
    }
    virtual void saveCharacter(ClientPlayerCovenant* covenant) { (void)covenant; }
    virtual void loadSharedStash() {}
    virtual void saveSharedStash() {}
    virtual void exportCharacter() {}
    virtual void writeLogFile() {}

    // ---- Each frame and input ----
    virtual void updateInterface() {}
    virtual bool handleThrusterKey(int key, bool down, bool repeat)
    {
        return (void)key, (void)down, (void)repeat, false;
    }
    virtual bool handleMouseButton(int button, bool down, int x, int y)
    {
        return (void)button, (void)down, (void)x, (void)y, false;
    }
    virtual void selectNextEnemy(EnemyChoice choice) { (void)choice; }
    virtual void selectPreviousEnemy(EnemyChoice choice) { (void)choice; }
};
