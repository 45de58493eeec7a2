/*
 * Each export returns false without doing any work, and the page builder returns an empty string.
 */
#include "client/game/OrderExportStandIns.h"

namespace order_exports {

bool exportCharacterHtml()
{
    return false;
}

bool exportCovenantHtml()
{
    return false;
}

bool exportGlobalStatsHtml()
{
    return false;
}

bool exportCharacterForumText()
{
    return false;
}

String buildCharacterHtmlPage()
{
    return String();
}

} // namespace order_exports
