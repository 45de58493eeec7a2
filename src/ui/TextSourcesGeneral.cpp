// The text sources that read only the widget, the user variables, the key
// bindings and the platform, and the network sources. Names other players
// chose pass through plainName before they join a text.
#include "assets/LocalizationSystem.h"
#include "assets/PlainName.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/Systems.h"
#include "core/PlatformSystem.h"
#include "core/Systems.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeys.h"
#include "net/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "net/Systems.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "ui/TextSourceRules.h"
#include "ui/UIMenu.h"
#include "ui/UIWidget.h"

namespace text_sources {

namespace {

// A user variable's text for a help key; secret variables give "".
String helpTopicName()
{
    if (!gUserVarSystem || gUserVarSystem->isSecret("HelpTopic"))
        return String();
    return gUserVarSystem->getStringVar("HelpTopic");
}

// The marker of a player in the local player's level, then the slot's name.
String slotNameWithMarker(int slot)
{
    String text;
    if (!gClient)
        return text;
    const Position own = gClient->getPlayerPosition();
    if (own.level >= 0 && gClient->getPlayerSlotPosition(slot).level == own.level)
        text += "$$QuestTitlePlayerInQuestLevel$$";
    text += plainName(gClient->getPlayerSlotName(slot));
    return text;
}

// The local server runs a game other machines may join.
bool hostsNetworkGame()
{
    return gClient && gClient->getHooks().isLocalServerNetworkGame();
}

} // namespace

String version(UIWidget&, int, const String&)
{
    return gGameRules ? gGameRules->dataVersion : String();
}

String shelfName(UIWidget&, int number, const String&)
{
    return formatString("$$Shelf$$ %d", number + 1);
}

String submenuName(UIWidget& widget, int number, const String&)
{
    UIMenu* menu = widget.getMenu();
    UIMenu* subMenu = menu ? menu->getSubMenu(number) : nullptr;
    return subMenu ? subMenu->name : String();
}

String helpTopic(UIWidget&, int, const String&)
{
    return "$$HelpText" + helpTopicName() + "$$";
}

String helpTopicTitle(UIWidget&, int, const String&)
{
    return "$$HelpTitle" + helpTopicName() + "$$";
}

String virtualKeyRealKeyName(UIWidget&, int, const String& name)
{
    const int key = gVirtualKeys ? gVirtualKeys->findByName(name, true) : -1;
    return key >= 0 ? gVirtualKeys->getKeyText(key) : String();
}

String virtualKeyJoystickButtonName(UIWidget&, int, const String& name)
{
    const int key = gVirtualKeys ? gVirtualKeys->findByName(name, true) : -1;
    return key >= 0 ? gVirtualKeys->getJoystickButtonName(key, false) : String();
}

String hotKey(UIWidget& widget, int, const String& action)
{
    return widget.getHotKeyHint(action);
}

String namedHotKey(UIWidget& widget, int, const String& name)
{
    const int key = UIWidget::parseHotKey(name);
    return key >= 0 ? widget.getHotKeyName(key) : String();
}

String clockTime(UIWidget&, int, const String&)
{
    return gPlatformSystem ? gPlatformSystem->getClockText(false) : String();
}

String gameBlurb(UIWidget&, int, const String&)
{
    return "$$ZarvoBlurb$$$$ZarvoBlurb2$$";
}

String clientName(UIWidget& widget, int, const String&)
{
    return slotNameWithMarker(widget.settings.entityIndex);
}

String clientInfo(UIWidget& widget, int, const String&)
{
    if (!gClient)
        return String();
    const int slot = widget.settings.entityIndex;
    String text = slotNameWithMarker(slot);
    text += " - ";
    text += formatString("$$LevelAbrev$$ %d ", gClient->getPlayerSlotLevel(slot));
    text += "\n$$Location$$: ";
    text += gClient->getPlayerSlotLevelName(slot);
    return text;
}

String networkInfo(UIWidget&, int, const String&)
{
    if (!gClient)
        return String();
    const bool hosting = hostsNetworkGame();
    if (!gClient->isMultiplayerClient() && !hosting)
        return String();
    String text;
    if (hosting)
        text += "$$HostingGame$$\n";
    gClient->appendPlayerList(text);
    text += "\n$$IpAddress$$: ";
    // The address line ends in its own line break; none when the host name
    // does not resolve.
    const String address = gNetworkSystem ? gNetworkSystem->getLocalAddressText() : String();
    if (!address.empty())
        text += address + "\n";
    text += "\n\n$$LeftClickForMultMenu$$";
    return text;
}

String masterServerZoneName(UIWidget&, int, const String&)
{
    const String zone = gMasterServerClient ? gMasterServerClient->getZoneName() : String("Zone_None");
    return "$$" + zone + "$$";
}

String playerNamesAndLocations(UIWidget&, int, const String&)
{
    String text;
    if (gClient)
        gClient->appendPlayerList(text);
    return text;
}

} // namespace text_sources
