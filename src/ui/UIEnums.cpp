// The names of the binding vocabularies as menu files write them. The
// conditions, text sources, entity choices and colour sources take theirs
// from their kinds' rows; a value is its row's number, so the order is
// fixed.
#include "ui/UIEnums.h"

#include "ui/BindingKinds.h"
#include "ui/TextSources.h"
#include "ui/WidgetConditions.h"

namespace {

const char* const kUIModeNames[] = {
    "Normal",
    "IncreaseSkill",
};

template <class T, size_t N> EnumNames<T> fromNames(const char* typeName, const char* const (&names)[N])
{
    EnumNames<T> table;
    table.setup(typeName, static_cast<int>(N), static_cast<T>(0));
    for (size_t i = 0; i < N; ++i)
        table.set(static_cast<T>(i), names[i]);
    return table;
}

// A table whose names come from its kinds' rows (each row's number and name).
template <class T, class Row> EnumNames<T> fromRows(const char* typeName, int count, const Row& (*row)(int))
{
    EnumNames<T> table;
    table.setup(typeName, count, static_cast<T>(0));
    for (int i = 0; i < count; ++i)
        table.set(static_cast<T>(row(i).number), row(i).name);
    return table;
}

} // namespace

const EnumNames<UICondition>& getUIConditionNames()
{
    static const EnumNames<UICondition> table =
        fromRows<UICondition>("UICondition", getConditionKindCount(), getConditionKind);
    return table;
}

const EnumNames<UIEntity>& getUIEntityNames()
{
    static const EnumNames<UIEntity> table =
        fromRows<UIEntity>("UIEntity", getEntityBindingKindCount(), getEntityBindingKind);
    return table;
}

const EnumNames<UITextSource>& getUITextSourceNames()
{
    static const EnumNames<UITextSource> table =
        fromRows<UITextSource>("UITextSource", getTextSourceKindCount(), getTextSourceKind);
    return table;
}

const EnumNames<UIColorSource>& getUIColorSourceNames()
{
    static const EnumNames<UIColorSource> table =
        fromRows<UIColorSource>("UIColorSource", getColorSourceKindCount(), getColorSourceKind);
    return table;
}

const EnumNames<UIMode>& getUIModeNames()
{
    static const EnumNames<UIMode> table = fromNames<UIMode>("UIMode", kUIModeNames);
    return table;
}
