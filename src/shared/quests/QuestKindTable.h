#pragma once
// A table of quest kind rows keyed by quest type. Rows are filled by the
// families at first use; a type outside the table reads the default row.
#include <vector>

#include "rules/GameEnums.h"

template <class Row> class QuestKindTable {
  public:
    // A fresh row with the defaults for type, replacing the one there.
    Row& add(QuestType type)
    {
        const int at = static_cast<int>(type);
        if (at < 0) {
            fallback = Row();
            return fallback;
        }
        if (at >= static_cast<int>(rows.size())) {
            rows.resize(at + 1);
            present.resize(at + 1, false);
        }
        rows[at] = Row();
        rows[at].type = type;
        present[at] = true;
        return rows[at];
    }

    const Row& find(QuestType type) const
    {
        const int at = static_cast<int>(type);
        if (at < 0 || at >= static_cast<int>(rows.size()) || !present[at])
            return defaults;
        return rows[at];
    }

    bool has(QuestType type) const
    {
        const int at = static_cast<int>(type);
        return at >= 0 && at < static_cast<int>(rows.size()) && present[at];
    }

  private:
    std::vector<Row> rows;
    std::vector<bool> present;
    Row defaults;
    Row fallback;
};
