/*
 * Reads game data entries from text files into one table and answers key look-ups on them, where
 * an entry can inherit from a Base and be overridden or added to by others. Loading parses each
 * file into a sub-database, appends and indexes its entries and links them to their targets, then
 * cuts links that nest too deep and works out the types. Look-ups follow those links with an
 * explicit stack and limits on depth and steps. Ids, the name index and the sub-databases all
 * refer to positions in the one entry array, so entries are appended and keep their place.
 */
#include "assets/Database.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MemoryStats.h"
#include "core/PlatformSystem.h"
#include "core/SystemPointer.h"
#include "core/Tokenizer.h"

void createDatabase()
{
    // An existing database is kept, so a second call does nothing.
    if (!gDatabase)
        gDatabase = new Database;
}

void destroyDatabase()
{
    destroySystem(gDatabase);
}

namespace {

// Indexed by DatabaseEntryType: getTypeNames gives enum value i the name at place i, so the order
// here must follow the enum. A name left out would shift the later ones and leave a null pointer
// at the end.
const char* const typeNameTable[DbTypeCount] = {"None",
                                                "Item",
                                                "MagicModifier",
                                                "Actor",
                                                "MonsterArchetype",
                                                "MonsterType",
                                                "MonsterEnhancement",
                                                "Stat",
                                                "StatusEffect",
                                                "Skill",
                                                "SkillTree",
                                                "Class",
                                                "Info",
                                                "Projectile",
                                                "BehaviorStack",
                                                "BehaviorData",
                                                "Object",
                                                "Covenant",
                                                "CovenantTrait",
                                                "Money",
                                                "Chest",
                                                "Faction",
                                                "QuestItem",
                                                "Quest",
                                                "Area",
                                                "Trap",
                                                "Attachment",
                                                "NpcChat",
                                                "Adventure",
                                                "Unlock",
                                                "Music",
                                                "WorldModifier",
                                                "SpecialRoom",
                                                "Door",
                                                "Personality",
                                                "Activity",
                                                "Crime",
                                                "Background",
                                                "Hull",
                                                "PlanetType",
                                                "Formation"};

// atoi's reading (blanks, sign, digits, the rest ignored), clamped to int
// instead of overflowing.
int parseIntPrefix(const String& text)
{
    // Where long is wider than int, 3000000000 arrives whole and is cut to INT_MAX below; where
    // the two are equal, strtol itself stops at the limits. Text without leading digits gives 0.
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float parseFloatPrefix(const String& text)
{
    // Text that does not start with a number gives 0, and anything after the number is ignored.
    return std::strtof(text.c_str(), nullptr);
}

// The stack of a walk over overriding and adding entries. Nearly every walk
// stays a few entries deep, so those frames live on the call stack; a deeper
// one spills to the heap instead of recursing.
template <class Frame> class WalkStack {
  public:
    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    // Needs a stack that is not empty. The 17th frame is the first in the heap part: 17 - 1 - 16 =
    // spill[0].
    Frame& back() { return count <= inlineCount ? local[count - 1] : spill[count - 1 - inlineCount]; }
    // Popped frames stay in spill, so a later push reuses their slots before the vector grows.
    // Growing can move the spilled frames: a reference from back() must not be used after a push.
    void push(const Frame& frame)
    {
        if (count < inlineCount)
            local[count] = frame;
        else if (count - inlineCount < spill.size())
            spill[count - inlineCount] = frame;
        else
            spill.push_back(frame);
        ++count;
    }
    void pop() { --count; }

  private:
    static constexpr size_t inlineCount = 16;
    Frame local[inlineCount];
    std::vector<Frame> spill;
    size_t count = 0;
};

// One level of nesting in findKeyValue. The frame is popped when its Base chain runs out.
struct LookupFrame {
    const DatabaseEntry* at; // walks down the Base chain of the frame's first entry
    size_t next;             // the next overrider of at to visit
};

// One level of nesting in gatherValues, which needs to know where the values of the current entry
// began to tell whether an overrider supplied some.
struct GatherFrame {
    const DatabaseEntry* at;
    size_t next;       // the next overrider or adder of at to visit
    size_t before;     // values gathered before at was reached
    bool outWasEmpty;  // nothing was gathered when the frame began
    bool inOverriders; // still visiting overriders (else adders)
};

} // namespace

// ---- DatabaseEntry ----

DatabaseEntry::DatabaseEntry(Database* owner, const String& name)
    : name(name), nameHash(hashStringNoCase(name)), owner(owner)
{
}

// The entry owns its KeyValue objects. Its base and the entries linked to it belong to the
// database and are not touched, not even the base's derivedCount.
DatabaseEntry::~DatabaseEntry()
{
    keys.deleteMembers();
}

// Base, Type and BaseOnly set fields of the entry and are not stored, so a key look-up does not
// find them. Any other key is added even if it is there already: single look-ups then see the
// first value and the list getters see them all.
void DatabaseEntry::setKey(const String& key, const String& value)
{
    if (key == "Base") {
        // The name index holds only entries already appended, so a Base has to come earlier in the
        // load order than the entries that name it.
        DatabaseEntry* found = owner ? owner->findEntry(value) : nullptr;
        if (!found) {
            logError(formatString("Couldn't find base %s referenced in %s\n", value.c_str(), name.c_str()));
            // An unknown name clears the base, while one refused for a loop further down leaves
            // the old base in place.
            setBase(nullptr);
            return;
        }
        // Only an entry already in the table can be reached from elsewhere;
        // one still being parsed cannot close a loop.
        if (found == this || (id != -1 && found->reaches(this))) {
            logError(formatString("Entry %s can't have %s as its Base: it would inherit from itself\n",
                                  name.c_str(), value.c_str()));
            return;
        }
        setBase(found);
        return;
    }
    if (key == "Type") {
        type = Database::getTypeNames().nameToNum(value);
        // Entries derived from this one may inherit its type, so the database has to update the
        // resolved types or mark them stale.
        if (owner)
            owner->typeChanged(this);
        return;
    }
    if (key == "BaseOnly") {
        baseOnly = parseIntPrefix(value) != 0;
        return;
    }
    // A multimap keeps values of one hash in insertion order.
    keys.emplace(hashStringNoCase(key), new KeyValue{key, value});
}

// Keeps derivedCount of the old and the new base in step. typeChanged relies on that count to tell
// a leaf from an entry whose type others may inherit.
void DatabaseEntry::setBase(DatabaseEntry* newBase)
{
    if (base == newBase)
        return;
    if (base)
        base->derivedCount -= 1;
    base = newBase;
    if (base)
        base->derivedCount += 1;
    if (owner)
        owner->typeChanged(this);
}

// Searches the same links a look-up follows, overriders, adders and Base, for target. It is asked
// before a link is made, to refuse one that would close a loop. An entry counts as reaching
// itself; without an owner there are no marks to use and the answer is false.
bool DatabaseEntry::reaches(const DatabaseEntry* target) const
{
    if (!owner)
        return false;
    // A new mark makes those of earlier searches stale, so nothing has to be cleared first.
    unsigned int mark = owner->nextVisitMark();
    Array<const DatabaseEntry*> pending;
    pending.push_back(this);
    visitMark = mark;
    while (!pending.empty()) {
        const DatabaseEntry* at = pending.back();
        pending.pop_back();
        if (at == target)
            return true;
        auto visit = [&](const DatabaseEntry* next) {
            // Marked when queued rather than when taken out, so an entry linked from two sides is
            // queued once.
            if (next && next->visitMark != mark) {
                next->visitMark = mark;
                pending.push_back(next);
            }
        };
        for (const DatabaseEntry* next : at->overriddenBy)
            visit(next);
        for (const DatabaseEntry* next : at->addedBy)
            visit(next);
        visit(at->base);
    }
    return false;
}

const KeyValue* DatabaseEntry::findKeyValue(const String& key) const
{
    return findKeyValue(key, hashStringNoCase(key));
}

// Looks at this entry's own keys only. Different keys can share a hash, so the text is compared as
// well, ignoring case. Of a repeated key the first one set is returned, null if there is none.
const KeyValue* DatabaseEntry::findOwnKeyValue(const String& key, int hash) const
{
    auto range = keys.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->key.size() == key.size() && it->second->key.compareNoCase(key) == 0)
            return it->second;
    return nullptr;
}

// The flag sits on the entry that is skipped, so it is logged once however many look-ups run into
// it.
void DatabaseEntry::reportChainCut(const DatabaseEntry* overrider) const
{
    if (overrider->chainCutReported)
        return;
    overrider->chainCutReported = true;
    SubDatabase* sub = owner ? owner->getSubDatabase(overrider) : nullptr;
    logError(
        formatString("Entry %s in %s is deeper than %d chained overrides and addsTo; look-ups stop there\n",
                     overrider->name.c_str(), sub ? sub->name.c_str() : "", Database::maxChainDepth));
}

// Unlike reportChainCut, this flags the entry the look-up started from, since no single link is to
// blame for a long walk.
void DatabaseEntry::reportLongWalk() const
{
    if (longWalkReported)
        return;
    longWalkReported = true;
    SubDatabase* sub = owner ? owner->getSubDatabase(this) : nullptr;
    logError(formatString("Look-ups on entry %s in %s reach more than %d entries; they stop there\n",
                          name.c_str(), sub ? sub->name.c_str() : "", Database::maxChainSteps));
}

// Returns the first value met, or null. For example, if A has Base B and C overrides B, a look-up
// on A asks A, then C with its whole Base chain, and B last. The result points into the entry that
// holds the key.
const KeyValue* DatabaseEntry::findKeyValue(const String& key, int hash) const
{
    // Each frame walks one Base chain, asking every entry's overriders (a
    // frame of their own) before the entry itself. A loop, not recursion:
    // links that would form a cycle are refused when they are made, and
    // nesting is capped at maxChainDepth.
    WalkStack<LookupFrame> stack;
    stack.push({this, 0});
    uint64_t steps = 1;
    const KeyValue* found = nullptr;
    while (!stack.empty()) {
        // The depth limit alone does not bound the work: a base shared by many overriders is
        // walked again for each of them. Past the limit the look-up ends with nothing found.
        if (steps > static_cast<uint64_t>(Database::maxChainSteps)) {
            reportLongWalk();
            break;
        }
        LookupFrame& frame = stack.back();
        const DatabaseEntry* at = frame.at;
        if (frame.next < at->overriddenBy.size()) {
            // Moved on before the push, which may move the frame. When the overrider's frame is
            // popped, this one continues with the next overrider.
            const DatabaseEntry* overrider = at->overriddenBy[frame.next++];
            // The starting frame counts too, so at most maxChainDepth frames are ever open. An
            // overrider beyond that is passed over and the walk goes on with the next.
            if (stack.size() >= static_cast<size_t>(Database::maxChainDepth)) {
                reportChainCut(overrider);
                continue;
            }
            stack.push({overrider, 0});
            ++steps;
            continue;
        }
        found = at->findOwnKeyValue(key, hash);
        if (found)
            break;
        // Nothing found here, so the same frame goes on with the base. A long Base chain therefore
        // costs steps but no nesting.
        frame.at = at->base;
        frame.next = 0;
        if (frame.at)
            ++steps;
        else
            stack.pop();
    }
    // Counted for failed look-ups as well, since they do the same walking.
    if (owner)
        owner->stats.chainSteps += steps;
    return found;
}

// Returns a copy. A missing key and an empty value both give an empty string.
String DatabaseEntry::getString(const String& key) const
{
    const KeyValue* found = findKeyValue(key);
    return found ? found->value : String();
}

// An empty value gives the default like a missing key, but it still ends the look-up: an entry
// that sets the key to nothing hides the value of its base. Text that is not a number gives 0, not
// the default.
int DatabaseEntry::getInt(const String& key, int defaultValue) const
{
    const KeyValue* found = findKeyValue(key);
    if (!found || found->value.empty())
        return defaultValue;
    return parseIntPrefix(found->value);
}

// Follows getInt: the default stands in for a missing or empty value only, and text that is not a
// number gives 0.
float DatabaseEntry::getFloat(const String& key, float defaultValue) const
{
    const KeyValue* found = findKeyValue(key);
    if (!found || found->value.empty())
        return defaultValue;
    return parseFloatPrefix(found->value);
}

// Collects pointers to the values of a key, which stay owned by the entries. outWasEmpty tells
// whether the caller's list counts as empty at the start; together with ownFirst it decides how
// far down the Base chain a frame goes. Values already in the array are kept and new ones are
// added behind them.
void DatabaseEntry::gatherValues(const String& key, int hash, bool ownFirst, bool outWasEmpty,
                                 Array<const String*>& values) const
{
    // Per entry of a frame's Base chain: its overriders' values (which, when
    // there are any, replace everything below and end the frame), then its
    // adders', then its own. Overriders and adders get frames of their own.
    WalkStack<GatherFrame> stack;
    stack.push({this, 0, values.size(), outWasEmpty, true});
    uint64_t steps = 1;
    while (!stack.empty()) {
        if (steps > static_cast<uint64_t>(Database::maxChainSteps)) {
            reportLongWalk();
            break;
        }
        GatherFrame& frame = stack.back();
        const DatabaseEntry* at = frame.at;
        // The same loop serves both kinds of link. inOverriders starts true and turns false once
        // the overriders are done, with next set back to 0 for the adders.
        const Array<DatabaseEntry*>& links = frame.inOverriders ? at->overriddenBy : at->addedBy;
        if (frame.next < links.size()) {
            const DatabaseEntry* link = links[frame.next++];
            if (stack.size() >= static_cast<size_t>(Database::maxChainDepth)) {
                reportChainCut(link);
                continue;
            }
            // Whatever is gathered so far counts for the new frame. With ownFirst, a second adder
            // that starts after the first one supplied a value looks at its own entry but does not
            // go on to its base.
            stack.push({link, 0, values.size(), frame.outWasEmpty && values.empty(), true});
            ++steps;
            continue;
        }
        if (frame.inOverriders) {
            // More values than before means that at least one overrider supplied some. Each
            // overrider has had its turn by now, so their values add up here, where findKeyValue
            // takes the first. Overriders without this key leave the entry's own values in force.
            if (!at->overriddenBy.empty() && values.size() > frame.before) {
                stack.pop();
                continue;
            }
            frame.inOverriders = false;
            frame.next = 0;
            continue;
        }
        // The values of a repeated key come out in the order they were set, after those of the
        // adders.
        auto range = at->keys.equal_range(hash);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second->key.size() == key.size() && it->second->key.compareNoCase(key) == 0)
                values.push_back(&it->second->value);
        // Without ownFirst the frame goes on to the top of the Base chain. With it, the frame goes
        // down only while the list is still empty: if A has x and y and its base B has z, the
        // result is x, y instead of x, y, z. If the caller's list held values from the start and
        // is not cleared, the bases are not asked at all.
        if ((ownFirst && !(frame.outWasEmpty && values.empty())) || !at->base) {
            stack.pop();
            continue;
        }
        frame.at = at->base;
        frame.next = 0;
        // Counted anew for the base, or values taken from entries above would look like an
        // overrider's. If A gave two values and B's overrider gives none, 2 is not more than 2 and
        // B's own values are still read.
        frame.before = values.size();
        frame.inOverriders = true;
        ++steps;
    }
    if (owner)
        owner->stats.chainSteps += steps;
}

// A list that is about to be cleared counts as empty whatever it holds now, so ownFirst can still
// fall back to the bases.
void DatabaseEntry::gatherForList(const String& key, bool clear, bool ownFirst, size_t outSize,
                                  Array<const String*>& values) const
{
    gatherValues(key, hashStringNoCase(key), ownFirst, clear || outSize == 0, values);
}

void DatabaseEntry::getStringList(const String& key, Array<String>& out, bool clear, bool ownFirst) const
{
    // These point to the strings inside the entries; only the copies made below go to the caller.
    Array<const String*> values;
    gatherForList(key, clear, ownFirst, out.size(), values);
    if (clear)
        out.clear();
    for (const String* value : values)
        out.push_back(*value);
}

// An empty value or one that is not a number becomes 0 and keeps its place, so the list gets one
// number for each value.
void DatabaseEntry::getIntList(const String& key, Array<int>& out, bool clear, bool ownFirst) const
{
    Array<const String*> values;
    gatherForList(key, clear, ownFirst, out.size(), values);
    if (clear)
        out.clear();
    for (const String* value : values)
        out.push_back(parseIntPrefix(*value));
}

// Converts like getIntList, one number for each value, with 0 for text that is not a number.
void DatabaseEntry::getFloatList(const String& key, Array<float>& out, bool clear, bool ownFirst) const
{
    Array<const String*> values;
    gatherForList(key, clear, ownFirst, out.size(), values);
    if (clear)
        out.clear();
    for (const String* value : values)
        out.push_back(parseFloatPrefix(*value));
}

// The value is read as an integer: "1" and "-1" are true, while "0", an empty value and a word
// such as "true" are false.
void DatabaseEntry::getBoolList(const String& key, Array<bool>& out, bool clear, bool ownFirst) const
{
    Array<const String*> values;
    gatherForList(key, clear, ownFirst, out.size(), values);
    if (clear)
        out.clear();
    for (const String* value : values)
        out.push_back(parseIntPrefix(*value) != 0);
}

// A name that finds no entry adds a null, which keeps the list in step with the values. Callers
// have to check each element.
void DatabaseEntry::getEntryList(const String& key, Array<DatabaseEntry*>& out, bool clear,
                                 bool ownFirst) const
{
    Array<const String*> values;
    gatherForList(key, clear, ownFirst, out.size(), values);
    if (clear)
        out.clear();
    for (const String* value : values)
        out.push_back(owner ? owner->findEntry(*value) : nullptr);
}

// Follows Base links only, not overriders or adders. An entry is not derived from itself.
bool DatabaseEntry::isDerivedFrom(const DatabaseEntry* other) const
{
    if (!other)
        return false;
    for (const DatabaseEntry* at = base; at; at = at->base)
        if (at == other)
            return true;
    return false;
}

// Returns the last entry on the Base chain before stop. For A with Base B and B with Base C, stop
// C gives B; a stop that is null or not on the chain gives C. The result is not null.
const DatabaseEntry* DatabaseEntry::getRootBelow(const DatabaseEntry* stop) const
{
    const DatabaseEntry* at = this;
    while (at->base && at->base != stop)
        at = at->base;
    return at;
}

// Both sides give what getRootBelow would return for the entry itself. Two entries whose Base is
// stop itself are therefore their own roots and do not match, while with a null stop they share
// the top of the chain and do.
bool DatabaseEntry::hasSameRootBelow(const DatabaseEntry* other, const DatabaseEntry* stop) const
{
    if (!other)
        return false;
    const DatabaseEntry* mine = this;
    if (mine->base && mine->base != stop)
        mine = mine->base->getRootBelow(stop);
    const DatabaseEntry* theirs = other;
    if (theirs->base && theirs->base != stop)
        theirs = theirs->base->getRootBelow(stop);
    return mine == theirs;
}

// Climbs the Base chain as long as the base is in the same sub-database or its companion. An entry
// outside the table, or one without an owner, is its own group root.
const DatabaseEntry* DatabaseEntry::getGroupRoot(bool tight) const
{
    const DatabaseEntry* at = this;
    while (at->base && owner && owner->isSameSubDatabase(at->base, at)) {
        // getInt looks through the Base chain, so an entry that sets no index has its base's and
        // stays in the group. The tight group ends where an entry sets a different one; no index
        // anywhere counts as 0.
        if (tight && at->base->getInt("TightGroupIndex", 0) != at->getInt("TightGroupIndex", 0))
            break;
        at = at->base;
    }
    return at;
}

// ---- Database ----

namespace {

// Bytes outside A to Z stay as they are, so accented letters in a name have to match exactly.
inline unsigned char lowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

} // namespace

// Has to fold case just as findSlot and indexName do, or a name stored in one spelling would not
// be found in another.
uint64_t Database::hashName(const char* text, size_t length)
{
    // FNV-1a over the lower-cased bytes (ASCII letters only, like the
    // stored name hash).
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < length; ++i) {
        hash ^= lowerAscii(static_cast<unsigned char>(text[i]));
        hash *= 1099511628211ull;
    }
    return hash;
}

// Linear probing: returns the slot that holds the name, or the free slot where it would go. The
// table must not be empty, its size must be a power of two for the mask to work, and it needs a
// free slot or the loop would not end; indexName sees to the last two.
size_t Database::findSlot(const char* text, size_t length, uint64_t hash) const
{
    size_t mask = nameTable.size() - 1;
    for (size_t at = static_cast<size_t>(hash) & mask;; at = (at + 1) & mask) {
        const NameSlot& slot = nameTable[at];
        if (slot.position < 0)
            return at;
        // Comparing the full hash and the length first leaves the byte comparison for slots that
        // almost surely match.
        if (slot.hash != hash || slot.nameLength != length)
            continue;
        const char* stored = namePool.data() + slot.nameOffset;
        size_t i = 0;
        // The pool holds names already in lower case, so only the text asked for is converted.
        while (i < length &&
               static_cast<unsigned char>(stored[i]) == lowerAscii(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == length)
            return at;
    }
}

void Database::indexName(DatabaseEntry* entry, int position)
{
    // At most half the slots are used: in a table of 1024 the 512th name still fits, and the 513th
    // makes it 2048. Growing comes before findSlot, as it would invalidate the slot reference
    // taken below.
    if (static_cast<size_t>(namesUsed + 1) * 2 > nameTable.size()) {
        Array<NameSlot> old;
        old.swap(nameTable);
        nameTable.assign(old.empty() ? 1024 : old.size() * 2, NameSlot());
        size_t mask = nameTable.size() - 1;
        for (const NameSlot& slot : old) {
            if (slot.position < 0)
                continue;
            // The names in the old table all differ, so the first free slot will do and no text is
            // compared. The slots keep their pool offsets and duplicate lists.
            size_t at = static_cast<size_t>(slot.hash) & mask;
            while (nameTable[at].position >= 0)
                at = (at + 1) & mask;
            nameTable[at] = slot;
        }
    }
    const String& name = entry->name;
    uint64_t hash = hashName(name.data(), name.size());
    NameSlot& slot = nameTable[findSlot(name.data(), name.size(), hash)];
    // The first entry of this name fills the slot itself. The text is kept as an offset, because
    // the pool may move when it grows.
    if (slot.position < 0) {
        slot.hash = hash;
        slot.position = position;
        slot.id = entry->id;
        slot.nameOffset = static_cast<uint32_t>(namePool.size());
        slot.nameLength = static_cast<uint32_t>(name.size());
        for (unsigned char c : name)
            namePool.push_back(static_cast<char>(lowerAscii(c)));
        ++namesUsed;
        return;
    }
    // From the second entry on, a list takes over, beginning with the position in the slot.
    // Entries at 5, 40 and 90 give {5, 40} and then {5, 40, 90}. Positions come in rising order,
    // which the binary search in findByFullName depends on.
    if (slot.more < 0) {
        slot.more = static_cast<int>(duplicatePositions.size());
        duplicatePositions.push_back(Array<int>{slot.position});
    }
    duplicatePositions[slot.more].push_back(position);
}

// Built on the first call and shared from then on.
const EnumNames<DatabaseEntryType>& Database::getTypeNames()
{
    static const EnumNames<DatabaseEntryType> names = [] {
        EnumNames<DatabaseEntryType> table;
        table.setup("DatabaseEntryType", DbTypeCount, DbTypeNone);
        for (int i = 0; i < DbTypeCount; ++i)
            table.set(static_cast<DatabaseEntryType>(i), typeNameTable[i]);
        return table;
    }();
    return names;
}

Database::Database() = default;

Database::~Database()
{
    // Deleting an entry reads no other entry and no sub-database, so the order of these two does
    // not matter.
    entries.deleteMembers();
    subDatabases.deleteMembers();
    current = nullptr;
}

// Hands out a number for one search in reaches. 0 is skipped, as it is the value a cleared mark
// has.
unsigned int Database::nextVisitMark()
{
    if (++visitCounter == 0) {
        // Wrapped: clear every mark so that an old one cannot match.
        for (DatabaseEntry* entry : entries)
            entry->visitMark = 0;
        visitCounter = 1;
    }
    return visitCounter;
}

void Database::load()
{
    // While the types are marked stale, typeChanged returns at once, so parsing does no typing and
    // finishLoading does it in one pass.
    typesDirty = true;
    Array<String> loadedNames;
    readListFile("Database/database.dbl", loadedNames);
    readListFile("Database/databaseExp1.dbl", loadedNames);

    if (!gFileSystem)
        return;
    std::vector<String> found;
    gFileSystem->findFiles("Database", "gdb", found, DirAsset, false, false, true);
    // Unlisted files get the next free index one after the other, and the index is part of every
    // entry id. Sorting keeps the ids independent of the order in which the file system returns
    // the names.
    std::stable_sort(found.begin(), found.end(), NonCaseStringCompare());
    for (const String& name : found) {
        if (loadedNames.find(name) != -1)
            continue;
        loadedNames.push_back(name);
        // -1 asks for the next free index, and the second one means no companion.
        loadSubDatabase(name, DbTypeNone, -1, -1);
    }
    finishLoading();
}

// Each line holds a file name, then its type, index and companion index. An index left out reads
// as 0 and a companion left out as -1, which means none. The names are added to loadedNames so
// that load does not take the files again.
void Database::readListFile(const String& path, Array<String>& loadedNames)
{
    unsigned char* buffer = nullptr;
    int length = 0;
    // A list that can't be read is passed over; its files can still come in as unlisted ones. The
    // buffer is released here too, and deleting a null one does nothing.
    if (!gFileSystem || !gFileSystem->readWholeFile(path, buffer, length, DirAsset) || !buffer) {
        delete[] buffer;
        logDeveloper(formatString("Couldn't find %s!\n", path.c_str()));
        return;
    }

    Tokenizer tokenizer;
    tokenizer.setBuffer(buffer, length, false);
    String fileName;
    while (tokenizer.readToken(fileName, true)) {
        String typeName = tokenizer.readString(false);
        DatabaseEntryType type = getTypeNames().nameToNum(typeName);
        // Read clamped: a number past int must not wrap into a valid index.
        String number;
        int index = 0;
        if (tokenizer.readToken(number, false))
            index = parseIntPrefix(number);
        int companion = -1;
        if (tokenizer.readToken(number, false))
            companion = parseIntPrefix(number);
        // A refused file counts as loaded, so that it does not come back
        // among the unlisted files under an index of its own.
        loadedNames.push_back(fileName);
        // loadSubDatabase makes the same check, but here the message can also name the list.
        String problem = checkIndices(fileName, index, companion);
        if (!problem.empty()) {
            logError(formatString("%s: %s; the file is not loaded\n", path.c_str(), problem.c_str()));
            continue;
        }
        loadSubDatabase(fileName, type, index, companion);
    }
    delete[] buffer;
}

// Returns an empty string if the indices can be used, otherwise the reason they can't. An index of
// -1 asks for the next free one, a companion of -1 means none. Nothing is changed, so a refused
// file leaves no half-made sub-database behind.
String Database::checkIndices(const String& name, int index, int companion) const
{
    // Listed indices may leave gaps. A null in the array is such a gap and is as free as an index
    // past the end.
    auto taken = [this](int at) { return at < static_cast<int>(subDatabases.size()) && subDatabases[at]; };
    if (index < -1 || index >= maxSubDatabases)
        return formatString("SubDatabase %s index %d out of range", name.c_str(), index);
    if (companion < -1 || companion >= maxSubDatabases)
        return formatString("SubDatabase %s companion index %d out of range", name.c_str(), companion);
    if (companion != -1 && companion == index)
        return formatString("SubDatabase %s names its own index %d as its companion", name.c_str(), index);
    if (companion != -1 && taken(companion))
        return formatString("SubDatabase %s has a duplicate index %d", name.c_str(), companion);
    if (index != -1 && taken(index))
        return formatString("SubDatabase %s has a duplicate index %d", name.c_str(), index);
    // This has to agree with how loadSubDatabase picks the index. With 3 sub-databases and
    // companion 5 the array first grows to 6, so the file gets index 6: max(3, 5 + 1).
    if (index == -1) {
        // The next free index, after the companion has taken its place.
        int next = std::max(static_cast<int>(subDatabases.size()), companion + 1);
        if (next >= maxSubDatabases)
            return formatString("SubDatabase %s index %d out of range", name.c_str(), next);
    }
    return String();
}

// Makes an empty sub-database at a given index, or logs and returns null. The index must be a real
// one here: -1, which checkIndices accepts, is refused. The companion is stored as given, so the
// caller has to check it.
SubDatabase* Database::addSubDatabase(const String& name, DatabaseEntryType type, int index, int companion)
{
    String problem = checkIndices(name, index, -1);
    if (index == -1)
        problem = formatString("SubDatabase %s index %d out of range", name.c_str(), index);
    if (!problem.empty()) {
        logError(problem + "\n");
        return nullptr;
    }
    // The indices skipped by growing stay null until a file takes them.
    if (index >= static_cast<int>(subDatabases.size()))
        subDatabases.resize(index + 1, nullptr);
    SubDatabase* sub = new SubDatabase;
    sub->name = name;
    sub->index = index;
    sub->companionIndex = companion;
    // Stays -1 until the first entry is appended.
    sub->firstIndex = -1;
    sub->count = 0;
    sub->type = type;
    subDatabases[index] = sub;
    return sub;
}

// Returns false only when the sub-database can't be made. A file that is missing, empty or can't
// be read into memory still leaves an empty sub-database at its index and returns true. The new
// one stays current, so a later parseText goes on filling it.
bool Database::loadSubDatabase(const String& name, DatabaseEntryType type, int index, int companion)
{
    current = nullptr;
    String problem = checkIndices(name, index, companion);
    if (!problem.empty()) {
        logError(problem + "; the file is not loaded\n");
        return false;
    }
    // The companion starts out empty and without a type; createRuntimeEntry fills it. It has to be
    // made before an index of -1 is resolved, because that takes the size of the array as it is
    // afterwards.
    if (companion != -1)
        addSubDatabase(name, DbTypeNone, companion, -1);
    if (index == -1)
        index = static_cast<int>(subDatabases.size());
    current = addSubDatabase(name, type, index, companion);
    if (!current)
        return false;

    if (!gFileSystem)
        return true;
    GenericFile* file = gFileSystem->openFileForRead("Database/" + name, DirAsset, false);
    if (!file)
        return true;
    int size = gFileSystem->getFileSize(file);
    if (size <= 0) {
        gFileSystem->closeFile(file);
        return true;
    }
    unsigned char* buffer = static_cast<unsigned char*>(gMemoryStats.allocate(size, MemoryGeneral));
    if (!buffer) {
        gFileSystem->closeFile(file);
        return true;
    }
    int length = gFileSystem->readFile(file, buffer, size);
    gFileSystem->closeFile(file);
    parseText(buffer, length);
    // The entries hold their own copies of the names and values, so the text is no longer needed.
    gMemoryStats.free(buffer);
    return true;
}

// Parses entries into the current sub-database. If there is none, a nameless one is made at the
// next index, so text can be parsed without a file.
void Database::parseText(const unsigned char* text, int length)
{
    if (!current)
        current = addSubDatabase("", DbTypeNone, static_cast<int>(subDatabases.size()), -1);
    if (!current)
        return;
    Tokenizer tokenizer;
    tokenizer.setBuffer(text, length, false);
    String name;
    while (tokenizer.readToken(name, true))
        parseEntry(tokenizer, name);
}

// Reads one entry: after the name an optional overrides or addsTo with its target, a brace, then
// keys with their values up to the closing brace or the end of the text. Links are made at the
// end, once the entry is in the table.
void Database::parseEntry(Tokenizer& tokenizer, const String& name)
{
    String token;
    String overridesTarget;
    String addsToTarget;
    bool overrides = false;
    bool addsTo = false;
    tokenizer.readToken(token, true);
    if (token.size() == 9 && token.compareNoCase("overrides") == 0) {
        overrides = true;
        tokenizer.readToken(overridesTarget, false);
        tokenizer.readToken(token, true); // the opening brace
    } else if (token.size() == 6 && token.compareNoCase("addsTo") == 0) {
        addsTo = true;
        tokenizer.readToken(addsToTarget, false);
        tokenizer.readToken(token, true);
    }
    // Otherwise the token just read was the opening brace, whatever it says.

    DatabaseEntry* entry = new DatabaseEntry(this, name);
    String key;
    String value;
    while (tokenizer.readToken(key, true)) {
        if (key.empty() || key == "}")
            break;
        if (!tokenizer.readToken(value, false))
            break; // a key alone on its line ends the entry and is dropped
        entry->setKey(key, value);
    }

    // The entry joins the table only after its keys are read. A Base with the entry's own name has
    // therefore found an earlier entry of that name, not this one.
    if (!appendEntry(entry, current)) {
        logError(formatString("SubDatabase %s holds too many entries; %s dropped\n", current->name.c_str(),
                              name.c_str()));
        // Takes back the derivedCount this entry added to its base, which the destructor does not
        // do. Otherwise the base would count as having a derived entry for good.
        entry->setBase(nullptr);
        delete entry;
        return;
    }

    if (overrides || addsTo) {
        const String& targetName = overrides ? overridesTarget : addsToTarget;
        DatabaseEntry* target = findEntry(targetName);
        // The entry stays in the table as an ordinary one and can still be found by its own name.
        if (!target)
            return;
        // Lookups on the target visit this entry; a target this entry
        // already leads to would make them loop forever.
        if (target == entry || entry->reaches(target)) {
            // Base counts as a link here, so an entry whose Base is the target, directly or
            // further up, can't also override it or add to it.
            logError(formatString("Entry %s can't %s %s: it would refer back to itself\n", name.c_str(),
                                  overrides ? "override" : "add to", targetName.c_str()));
            return;
        }
        // Links are visited in the order they are added, so of two overriders with the same key
        // the one loaded first wins in findKeyValue.
        if (overrides)
            target->overriddenBy.push_back(entry);
        else
            target->addedBy.push_back(entry);
    }
}

// On success the table owns the entry. On failure the entry is unchanged and still belongs to the
// caller.
bool Database::appendEntry(DatabaseEntry* entry, SubDatabase* sub)
{
    if (!sub || sub->count >= maxEntriesPerSubDatabase)
        return false;
    // The index goes in the upper 16 bits and the ordinal in the lower ones: the sixth entry of
    // sub-database 2 gets 2 * 65536 + 5 = 131077. More than 65536 entries in one sub-database
    // would run into the next one's ids, which is why the count is limited.
    entry->id = (sub->index << 16) + sub->count;
    int position = static_cast<int>(entries.size());
    if (sub->firstIndex == -1)
        sub->firstIndex = position;
    // While a sub-database's entries lie in a row, firstIndex plus the ordinal is enough and
    // positions stays empty. The first entry out of line writes the whole list: with firstIndex
    // 10, 3 entries and a new one at 20 it becomes 10, 11, 12, 20.
    if (sub->positions.empty() && position != sub->firstIndex + sub->count)
        for (int ordinal = 0; ordinal < sub->count; ++ordinal)
            sub->positions.push_back(sub->firstIndex + ordinal);
    if (!sub->positions.empty())
        sub->positions.push_back(position);
    sub->count += 1;
    entry->position = position;
    entries.push_back(entry);
    // An entry without a name can be reached by id or position only.
    if (!entry->name.empty())
        indexName(entry, position);
    return true;
}

// The prefix is put straight in front of the name, with nothing between them.
DatabaseEntry* Database::findEntry(const String& name, const String& prefix, DatabaseEntryType type)
{
    if (prefix.empty())
        return findByFullName(name, type);
    return findByFullName(prefix + name, type);
}

// The type does not filter the result: it only chooses where the search begins when several
// entries share the name. A single entry is returned whatever its type. Each hit is remembered in
// lastHitId and so affects later calls that give no type.
DatabaseEntry* Database::findByFullName(const String& full, DatabaseEntryType type)
{
    if (full.empty())
        return nullptr;
    if (nameTable.empty())
        return nullptr;
    const NameSlot& slot = nameTable[findSlot(full.data(), full.size(), hashName(full.data(), full.size()))];
    if (slot.position < 0)
        return nullptr;
    if (slot.more < 0) {
        lastHitId = slot.id;
        return entries[slot.position];
    }
    // Among entries of one name, the first met scanning from the start
    // position onwards and wrapping round.
    int start = 0;
    if (type != DbTypeNone) {
        start = getFirstIndexOfType(type);
    } else if (lastHitId != -1) {
        if (SubDatabase* sub = getSubDatabaseAt(lastHitId >> 16))
            start = sub->firstIndex;
    }
    const Array<int>& positions = duplicatePositions[slot.more];
    // With positions {5, 40, 90}, a start of 30 gives 40, and a start of 95 wraps round to 5.
    auto at = std::lower_bound(positions.begin(), positions.end(), start);
    DatabaseEntry* entry = entries[at != positions.end() ? *at : positions.front()];
    lastHitId = entry->id;
    return entry;
}

// Returns null for an index out of range and also for a gap, so callers have to check the result.
SubDatabase* Database::getSubDatabaseAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(subDatabases.size()))
        return nullptr;
    return subDatabases[index];
}

// Splits an id the way appendEntry put it together: 131077 gives sub-database 2 and ordinal 5.
// Returns -1 for an id that names no entry.
int Database::getEntryIndex(int id) const
{
    if (id < 0)
        return -1;
    SubDatabase* sub = getSubDatabaseAt(static_cast<int16_t>(id >> 16));
    if (!sub || sub->firstIndex < 0)
        return -1;
    int ordinal = id & 0xFFFF;
    // Ids come from saves and the network: an ordinal the file never gave
    // out would name an entry of another file.
    if (ordinal >= sub->count)
        return -1;
    // An empty positions list means the entries lie in a row from firstIndex.
    int position = sub->positions.empty() ? sub->firstIndex + ordinal : sub->positions[ordinal];
    if (position >= static_cast<int>(entries.size()))
        return -1;
    return position;
}

DatabaseEntry* Database::getEntry(int id) const
{
    int position = getEntryIndex(id);
    return position < 0 ? nullptr : entries[position];
}

DatabaseEntry* Database::getEntryAt(int position) const
{
    if (position < 0 || position >= static_cast<int>(entries.size()))
        return nullptr;
    return entries[position];
}

// An entry that has not been appended has a negative id and so no sub-database.
SubDatabase* Database::getSubDatabase(const DatabaseEntry* entry) const
{
    if (!entry || entry->id < 0)
        return nullptr;
    return getSubDatabaseAt(entry->id >> 16);
}

// Goes by the type a sub-database was listed with, not by the types of its entries. An empty one
// gives 0, the start of the table, as does a type that no sub-database has.
int Database::getFirstIndexOfType(DatabaseEntryType type) const
{
    for (const SubDatabase* sub : subDatabases)
        if (sub && sub->type == type)
            return sub->firstIndex < 0 ? 0 : sub->firstIndex;
    return 0;
}

// A sub-database and its companion count as one, so run-time entries belong with the file of their
// template. A companionIndex of -1 matches nothing, as indices start at 0.
bool Database::isSameSubDatabase(const DatabaseEntry* a, const DatabaseEntry* b) const
{
    SubDatabase* first = getSubDatabase(a);
    SubDatabase* second = getSubDatabase(b);
    if (!first || !second)
        return false;
    return first == second || first->index == second->companionIndex ||
           second->index == first->companionIndex;
}

// Has to be called after a change to an entry's type or base, to keep resolvedType right.
void Database::typeChanged(DatabaseEntry* entry)
{
    // A full pass is due anyway and will cover this entry.
    if (typesDirty)
        return;
    // Entries below this one inherit its type: the next query types every
    // entry again. A leaf (the usual case: an entry being parsed, a run-time
    // variant) is typed on the spot.
    if (entry->derivedCount > 0) {
        typesDirty = true;
        return;
    }
    // The entry's own type wins over the inherited one. The base's resolvedType can be used as it
    // is, because the types are not stale at this point.
    entry->resolvedType = entry->type != DbTypeNone ? entry->type
                          : entry->base             ? entry->base->resolvedType
                                                    : static_cast<int>(DbTypeNone);
    stats.typeResolutions += 1;
}

// With A on B on C and only C typed, the walk from A gives all three that type, and B and C are
// skipped when their turn comes. A chain without a type gives DbTypeNone. Overriders and adders
// play no part.
void Database::resolveTypes() const
{
    // Each entry is typed once: a walk up the Base chain stops at the first
    // entry already typed, and everything it passed takes that type.
    const int unknown = -1;
    for (DatabaseEntry* entry : entries)
        entry->resolvedType = unknown;
    Array<DatabaseEntry*> path;
    for (DatabaseEntry* entry : entries) {
        if (entry->resolvedType != unknown)
            continue;
        path.clear();
        int resolved = DbTypeNone;
        for (DatabaseEntry* at = entry; at; at = at->base) {
            if (at->resolvedType != unknown) {
                resolved = at->resolvedType;
                break;
            }
            path.push_back(at);
            if (at->type != DbTypeNone) {
                resolved = at->type;
                break;
            }
            if (path.size() > entries.size())
                break; // a loop, which setting a Base refuses
        }
        for (DatabaseEntry* at : path)
            at->resolvedType = resolved;
        stats.typeResolutions += path.size();
    }
    typesDirty = false;
}

void Database::cutDeepChains()
{
    // depth: the most frames a look-up starting at the entry nests (1 for
    // an entry no overrider or adder reaches); below: the deepest overrider
    // or adder met along its Base chain; reach: the entries a walk from it
    // visits at most (kept just past the limit). Worked out children first,
    // by an explicit depth-first walk over Base, overriders and adders.
    size_t count = entries.size();
    std::vector<int> depth(count, 0);
    std::vector<int> below(count, 0);
    std::vector<int> reach(count, 0);
    // Open entries have been entered but still have children to visit; only the figures of Done
    // entries can be used.
    enum : unsigned char { Unseen, Open, Done };
    std::vector<unsigned char> state(count, Unseen);
    struct Visit {
        int position;
        size_t child; // 0: Base, then overriders, then adders
    };
    std::vector<Visit> stack;
    // 0 stands for no entry, one outside the table or one not finished; a finished entry has a
    // depth of at least 1.
    auto doneDepth = [&](const DatabaseEntry* entry) {
        return entry && entry->position >= 0 && state[entry->position] == Done ? depth[entry->position] : 0;
    };

    for (size_t root = 0; root < count; ++root) {
        if (state[root] != Unseen)
            continue;
        state[root] = Open;
        stack.push_back({static_cast<int>(root), 0});
        while (!stack.empty()) {
            Visit& visit = stack.back();
            DatabaseEntry* entry = entries[visit.position];
            size_t overriders = entry->overriddenBy.size();
            // Child numbers run through Base, overriders and adders in turn: with two overriders
            // and one adder, 0 is the Base, 1 and 2 the overriders and 3 the adder.
            if (visit.child < 1 + overriders + entry->addedBy.size()) {
                DatabaseEntry* child = visit.child == 0 ? entry->base
                                       : visit.child <= overriders
                                           ? entry->overriddenBy[visit.child - 1]
                                           : entry->addedBy[visit.child - 1 - overriders];
                // Has to come before the push, which may move the stack and leave visit dangling.
                ++visit.child;
                if (child && child->position >= 0 && state[child->position] == Unseen) {
                    state[child->position] = Open;
                    stack.push_back({child->position, 0});
                }
                continue;
            }
            // The children have been visited, so their figures are ready. Links are cut only from
            // here on, because erasing one earlier would shift the child numbers.
            int position = visit.position;
            const DatabaseEntry* base = entry->base;
            bool baseDone = base && base->position >= 0 && state[base->position] == Done;
            int deepest = 0;
            // The entry itself and everything its base reaches are counted first, since a walk
            // goes on down the base whatever happens to the links.
            int reached = 1 + (baseDone ? reach[base->position] : 0);
            auto cut = [&](Array<DatabaseEntry*>& links) {
                for (size_t i = 0; i < links.size();) {
                    const DatabaseEntry* link = links[i];
                    int linkDepth = doneDepth(link);
                    int linkReach = linkDepth > 0 ? reach[link->position] : 0;
                    String why;
                    // A link already at the limit would make this entry one level deeper than
                    // allowed.
                    if (linkDepth >= maxChainDepth)
                        why = formatString("is deeper than %d chained overrides and addsTo", maxChainDepth);
                    else if (reached + linkReach > maxChainSteps)
                        why = formatString("would make look-ups visit more than %d entries", maxChainSteps);
                    if (why.empty()) {
                        deepest = std::max(deepest, linkDepth);
                        reached += linkReach;
                        ++i;
                        continue;
                    }
                    SubDatabase* sub = getSubDatabase(link);
                    logError(formatString("Entry %s in %s %s; its link to %s is cut\n", link->name.c_str(),
                                          sub ? sub->name.c_str() : "", why.c_str(), entry->name.c_str()));
                    // The next link moves into place i, so i is not advanced.
                    links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
                    stats.chainsCut += 1;
                }
            };
            // Overriders come first and so have the first claim on the steps that are left.
            cut(entry->overriddenBy);
            cut(entry->addedBy);
            // The cap keeps the sums small, while a value just past the limit still shows that the
            // limit is exceeded.
            reach[position] = std::min(reached, maxChainSteps + 1);
            // The base is walked in the same frame, so what counts is the depth below it and not
            // its own. If the base's deepest overrider has depth 2, an entry without links gets
            // below 2 and depth 3.
            int baseBelow = baseDone ? below[base->position] : 0;
            below[position] = std::max(deepest, baseBelow);
            depth[position] = 1 + below[position];
            state[position] = Done;
            stack.pop_back();
        }
    }
}

// Types follow Base links only and cutDeepChains leaves those alone, so neither pass depends on
// the other.
void Database::finishLoading()
{
    cutDeepChains();
    resolveTypes();
}

// A null entry has DbTypeNone.
DatabaseEntryType Database::getEntryType(const DatabaseEntry* entry) const
{
    if (!entry)
        return DbTypeNone;
    if (entry->position < 0) {
        // Not in the table yet (still being parsed): not typed by the pass.
        for (const DatabaseEntry* at = entry; at; at = at->base)
            if (at->type != DbTypeNone)
                return static_cast<DatabaseEntryType>(at->type);
        return DbTypeNone;
    }
    // Even this const query may rewrite the resolvedType of every entry in the table.
    if (typesDirty)
        resolveTypes();
    return static_cast<DatabaseEntryType>(entry->resolvedType);
}

// Starts a walk in table order that getNextEntryOfType continues. Entries marked BaseOnly are
// passed over, and inherited types count like an entry's own.
DatabaseEntry* Database::getFirstEntryOfType(DatabaseEntryType type) const
{
    if (typesDirty)
        resolveTypes();
    for (DatabaseEntry* entry : entries)
        if (!entry->baseOnly && entry->resolvedType == type)
            return entry;
    return nullptr;
}

DatabaseEntry* Database::getNextEntryOfType(const DatabaseEntry* entry) const
{
    if (!entry)
        return nullptr;
    int position = entry->position;
    if (position < 0)
        return nullptr;
    // getEntryType also brings stale types up to date, so the loop below can read resolvedType
    // directly.
    DatabaseEntryType type = getEntryType(entry);
    for (size_t at = position + 1; at < entries.size(); ++at)
        if (!entries[at]->baseOnly && entries[at]->resolvedType == type)
            return entries[at];
    return nullptr;
}

// An unknown entry and a missing key both give an empty string.
String Database::getString(const String& entryName, const String& key, const String& prefix)
{
    DatabaseEntry* entry = findEntry(entryName, prefix, DbTypeNone);
    return entry ? entry->getString(key) : String();
}

// Adds an entry without keys to the companion of the template's sub-database. The template only
// chooses the place: neither its keys nor a Base are set here. Returns null if the template is
// null or not in the table, if there is no companion, or if the companion is full; otherwise the
// database owns the entry.
DatabaseEntry* Database::createRuntimeEntry(const String& name, const DatabaseEntry* templateEntry)
{
    SubDatabase* sub = getSubDatabase(templateEntry);
    if (!sub || sub->companionIndex == -1)
        return nullptr;
    SubDatabase* companion = getSubDatabaseAt(sub->companionIndex);
    if (!companion)
        return nullptr;
    DatabaseEntry* entry = new DatabaseEntry(this, name);
    entry->runtimeCreated = true;
    // Entries of several companions can alternate in the table; appendEntry then keeps a list of
    // positions for each.
    if (!appendEntry(entry, companion)) {
        logError(formatString("SubDatabase %s holds too many entries; %s dropped\n", companion->name.c_str(),
                              name.c_str()));
        // No base has been set yet, so unlike in parseEntry there is no derivedCount to take back.
        delete entry;
        return nullptr;
    }
    return entry;
}
