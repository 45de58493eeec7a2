// The names of the binding vocabularies as menu files write them. The
// conditions, text sources, entity choices and colour sources take theirs
// from their kinds' rows; a value is its row's number, so the order is
// fixed.
#include "ui/UIEnums.h"

#include "ui/BindingKinds.h"
#include "ui/WidgetConditions.h"
#include "ui/TextSources.h"

namespace {

const char* const kUIModeNames[] = {
    "Normal",
    "IncreaseSkill",
};

template <class T, size_t N>
void fill(EnumNames<T>& table, const char* typeName, const char* const (&names)[N])
{
    table.setup(typeName, static_cast<int>(N), static_cast<T>(0));
    for (size_t i = 0; i < N; ++i)
        table.set(static_cast<T>(i), names[i]);
}

// A table whose names come from its kinds' rows (each row's number and name).
template <class T, class Row>
void fillFromRows(EnumNames<T>& table, const char* typeName, int count, const Row& (*row)(int))
{
    table.setup(typeName, count, static_cast<T>(0));
    for (int i = 0; i < count; ++i)
        table.set(static_cast<T>(row(i).number), row(i).name);
}

} // namespace

EnumNames<UICondition>& getUIConditionNames()
{
    static EnumNames<UICondition> table;
    return table;
}

EnumNames<UIEntity>& getUIEntityNames()
{
    static EnumNames<UIEntity> table;
    return table;
}

EnumNames<UITextSource>& getUITextSourceNames()
{
    static EnumNames<UITextSource> table;
    return table;
}

EnumNames<UIColorSource>& getUIColorSourceNames()
{
    static EnumNames<UIColorSource> table;
    return table;
}

EnumNames<UIMode>& getUIModeNames()
{
    static EnumNames<UIMode> table;
    return table;
}

void fillUIEnumNames()
{
    fillFromRows(getUIConditionNames(), "UICondition", getConditionKindCount(), getConditionKind);
    fillFromRows(getUIEntityNames(), "UIEntity", getEntityBindingKindCount(), getEntityBindingKind);
    fillFromRows(getUITextSourceNames(), "UITextSource", getTextSourceKindCount(), getTextSourceKind);
    fillFromRows(getUIColorSourceNames(), "UIColorSource", getColorSourceKindCount(), getColorSourceKind);
    fill(getUIModeNames(), "UIMode", kUIModeNames);
}
