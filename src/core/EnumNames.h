#pragma once
// Two-way mapping between an enumeration's values (0, 1, 2, ...) and the
// names data files use for them. One table per enumeration, filled once by
// its owner at start-up (setup, then set for every value) and read-only
// afterwards. Lookups are linear and ignore letter case; the tables are
// small and consulted while files load, not per frame.
//
// An unknown name never stops a load: it gives the table's default value and
// an error line naming the table and the word.
#include <vector>

#include "core/LogSystem.h"
#include "core/String.h"

template <class T> class EnumNames {
  public:
    // The type name is what the error line shows; it need not be the C++
    // name. Entries beyond count are dropped, new ones are empty.
    void setup(const String& typeName, int count, T defaultValue)
    {
        this->typeName = typeName;
        names.resize(count < 0 ? 0 : count);
        this->defaultValue = defaultValue;
    }

    // A value outside the table is ignored.
    void set(T value, const String& name)
    {
        int index = static_cast<int>(value);
        if (index < 0 || index >= static_cast<int>(names.size()))
            return;
        names[index] = name;
    }

    // The lowest value whose name equals name ignoring case; otherwise the
    // default, reported unless silent (or the name is empty and
    // emptyIsDefault). An empty name matches the first entry never set.
    T nameToNum(const String& name, bool silent = false, bool emptyIsDefault = false) const
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i].size() == name.size() && names[i].compareNoCase(name) == 0)
                return static_cast<T>(i);
        if (silent || (emptyIsDefault && name.empty()))
            return defaultValue;
        logError(formatString("Unknown %s name %s\n", typeName.c_str(), name.c_str()));
        return defaultValue;
    }

    // The empty text for a value outside the table; as a localization key
    // the name is wrapped in "$$" so the text pipeline translates it.
    String numToName(T value, bool asLocalizationKey = false) const
    {
        int index = static_cast<int>(value);
        if (index < 0 || index >= static_cast<int>(names.size()))
            return String();
        if (asLocalizationKey)
            return "$$" + names[index] + "$$";
        return names[index];
    }

    int getCount() const { return static_cast<int>(names.size()); }
    const String& getTypeName() const { return typeName; }
    T getDefaultValue() const { return defaultValue; }

  private:
    String typeName;
    std::vector<String> names;
    T defaultValue{};
};
