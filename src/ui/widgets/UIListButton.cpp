/*
 * Joins a command to the value of a list's selected row and runs the two as one line.
 */
#include "ui/widgets/UIListButton.h"

#include "core/Tokenizer.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIList.h"

bool UIListButton::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (keyword.compareNoCase("listCommand") == 0) {
        listCommand = tokens.readString(false);
        return false;
    }
    if (keyword.compareNoCase("list") == 0) {
        const String name = tokens.readString(false);
        // The list is looked up while the keyword is read, so it has to exist by then.
        list = gUISystem ? dynamic_cast<UIList*>(gUISystem->findWidget(name)) : nullptr;
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

void UIListButton::copyListButtonFrom(const UIListButton& other)
{
    copyButtonFrom(other);
    // The copy points at the same list.
    list = other.list;
    listCommand = other.listCommand;
}

void UIListButton::activate(int button, bool pressed, int x, int y)
{
    (void)pressed, (void)x, (void)y;
    String value;
    if (button == 0 && list && list->getSelectedValue(value))
        runCommand(listCommand + " " + value);
}
