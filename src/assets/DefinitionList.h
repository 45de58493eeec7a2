#pragma once
// DefinitionList: the records of one definition type, one per database entry
// of that type, in database order. The list owns its records; a record's
// address stays the same for the list's life, so other records may keep
// pointers to it. Records answer by index, by database entry and by entry
// name, compared exactly or ignoring letter case as the list was told.
//
// The list reads as an Array<T*> (size, [], range-for, find) and passes as a
// const Array<T*>&; only the list itself adds or removes records.
//
// Main thread only; nothing locks.
#include <memory>
#include <utility>

#include "assets/Database.h"
#include "core/Containers.h"
#include "core/LogSystem.h"
#include "core/String.h"

enum class NameCase { Exact, IgnoreCase };

// Every entry of type in database order (the one place that walks a type).
inline Array<DatabaseEntry*> entriesOfType(const Database* database, DatabaseEntryType type)
{
    Array<DatabaseEntry*> out;
    if (!database)
        return out;
    for (DatabaseEntry* entry = database->getFirstEntryOfType(type); entry; entry = database->getNextEntryOfType(entry))
        out.push_back(entry);
    return out;
}

// The Array<T*> base is the read view; the list alone changes it.
template <class T> class DefinitionList : public Array<T*> {
    using View = Array<T*>;

  public:
    explicit DefinitionList(NameCase nameCase = NameCase::Exact) : nameCase(nameCase) {}
    ~DefinitionList() { clear(); }
    DefinitionList(const DefinitionList&) = delete;
    DefinitionList& operator=(const DefinitionList&) = delete;

    // Makes one record for every entry of type in database order and hands
    // it to read(T& record, DatabaseEntry* entry, int index), index being the
    // place the record takes if kept. A reader that returns false refuses
    // the record: it is logged by entry name and left out, the rest still
    // load. Replaces what the list held; a null database loads nothing.
    template <class Reader> void load(const Database* database, DatabaseEntryType type, Reader read)
    {
        clear();
        for (DatabaseEntry* entry : entriesOfType(database, type)) {
            auto record = std::make_unique<T>();
            if (!read(*record, entry, count())) {
                logDeveloper(formatString("Definition %s left out: it could not be read\n",
                                          entry->getName().c_str()));
                continue;
            }
            add(std::move(record), entry);
        }
    }

    // Takes a record made elsewhere; entry (may be null) names it.
    T* add(std::unique_ptr<T> record, DatabaseEntry* entry = nullptr)
    {
        View::push_back(record.get());
        entries.push_back(entry);
        return record.release();
    }

    // Deletes the records, last first, each after it left the view.
    void clear()
    {
        entries.clear();
        while (!View::empty()) {
            std::unique_ptr<T> record(View::back());
            View::pop_back();
        }
    }

    int count() const { return static_cast<int>(View::size()); }
    // Null outside the list.
    T* get(int index) const { return index < 0 || index >= count() ? nullptr : (*this)[static_cast<size_t>(index)]; }
    using View::find; // place of a record, -1 when none

    DatabaseEntry* getEntry(int index) const
    {
        return index < 0 || index >= count() ? nullptr : entries[static_cast<size_t>(index)];
    }
    // The first record read from entry; -1 / null when none.
    int indexOfEntry(const DatabaseEntry* entry) const
    {
        if (!entry)
            return -1;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == entry)
                return static_cast<int>(i);
        return -1;
    }
    T* findByEntry(const DatabaseEntry* entry) const { return get(indexOfEntry(entry)); }

    // The first record whose entry has the name; "" finds nothing.
    int indexOfName(const String& name) const
    {
        if (name.empty())
            return -1;
        int hash = nameCase == NameCase::IgnoreCase ? hashStringNoCase(name) : 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            const DatabaseEntry* entry = entries[i];
            if (!entry)
                continue;
            if (nameCase == NameCase::Exact) {
                if (entry->getName() == name)
                    return static_cast<int>(i);
            } else if (entry->getNameHash() == hash && entry->getName().compareNoCase(name) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    T* findByName(const String& name) const { return get(indexOfName(name)); }

    NameCase getNameCase() const { return nameCase; }

  private:
    // Only the list changes its view.
    using View::push_back;
    using View::emplace_back;
    using View::insert;
    using View::erase;
    using View::resize;
    using View::assign;
    using View::pop_back;
    using View::swap;
    using View::add;
    using View::addUnique;
    using View::remove;
    using View::removeAtIndex;
    using View::deleteAtIndex;
    using View::deleteMembers;
    using View::push_backUnique;
    using View::push_backArray;

    // The view's pointers are owned (held raw so that a list of a type only
    // declared can be constructed in a header).
    NameCase nameCase;
    Array<DatabaseEntry*> entries; // parallel to the view
};
