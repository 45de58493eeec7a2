/*
 * Turns the slots selected in the crew list into one Raid command and queues it for the server.
 * find has to run before startRaid for a crew to be included, since it sets the list pointer that
 * startRaid reads.
 */
#include "ui/widgets/RelationsRaidList.h"

#include <cerrno>
#include <cstdlib>

#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/widgets/RelationsGame.h"
#include "ui/widgets/UIList.h"

namespace {

// A whole decimal number that fits an int; false for anything else.
bool readSlot(const String& text, int& out)
{
    // strtol would read an empty text as 0 without an error, which would pass for slot 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // errno catches numbers too big for a long, the upper bound those that fit a long but not an
    // int, and the end pointer trailing text such as "12a".
    if (errno != 0 || !end || *end != '\0' || value < 0 || value > 0x7fffffff)
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

void RelationsRaidList::find()
{
    UIWidget* widget = gUISystem ? gUISystem->findWidget("RelationsRaid::RaidNpcList") : nullptr;
    list = dynamic_cast<UIList*>(widget);
}

String RelationsRaidList::buildRaidLine(int targetCovenant, const Array<String>& selectedValues,
                                        const PlayerCovenantClient* own)
{
    String line = formatString("Raid %d", targetCovenant);
    int crew = 0;
    for (const String& value : selectedValues) {
        // Only recruits added to the line count towards the limit, so dropped slots take no place.
        // For target 2 and values "3", "x", "5", with entities 41 and 57 in slots 3 and 5, the
        // line is "Raid 2 41 57".
        if (crew == maxCrew || !own)
            break;
        int slot = -1;
        const RecruitClient* recruit = readSlot(value, slot) ? own->getRecruit(slot) : nullptr;
        if (!recruit || recruit->entityIndex < 0)
            continue;
        line += formatString(" %d", recruit->entityIndex);
        ++crew;
    }
    return line;
}

void RelationsRaidList::startRaid(int targetCovenant) const
{
    Array<String> values;
    if (list)
        list->getSelectedValues(values);
    if (gClient)
        gClient->addServerCommand(buildRaidLine(targetCovenant, values, relations::playerCovenant()));
}
