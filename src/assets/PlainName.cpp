/*
 * Strips text codes from a copy, then localization key markers.
 */
#include "assets/PlainName.h"

#include "assets/LocalizationSystem.h"

String plainName(const String& name)
{
    String text = name;
    stripTextCodes(text);
    return LocalizationSystem::removeKeyMarkers(text);
}
