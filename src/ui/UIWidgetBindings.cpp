// How a widget binds to the game: its user variable, the entity or covenant
// its entityType names, the colour taken from them, a position that
// follows its parent or a point of the level, the AutoClick, and its lists
// of text sources. Look-ups read the client's state and never create
// anything: a missing entity or covenant gives null or -1.
#include <cctype>
#include <cstdlib>

#include "client/Client.h"
#include "client/ClientPlayer.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/Color.h"
#include "core/Systems.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"
#include "shared/covenants/CovenantBase.h"
#include "ui/BindingKinds.h"
#include "ui/TextSources.h"
#include "ui/UIWidget.h"

namespace {

// ---- Entity choices ----

EntityClient* playerEntity(const UIWidget&)
{
    return gClient ? gClient->getPlayerEntity() : nullptr;
}

EntityClient* localPlayer(const UIWidget&)
{
    ClientPlayer* player = gClient ? gClient->getPlayer() : nullptr;
    return player ? player->getEntity() : nullptr;
}

EntityClient* target(const UIWidget&)
{
    return gClient ? gClient->getPlayerTarget(true) : nullptr;
}

EntityClient* partyMember(const UIWidget& widget)
{
    return gClient ? gClient->getPartyMember(widget.settings.entityIndex) : nullptr;
}

EntityClient* noEntity(const UIWidget&)
{
    return nullptr;
}

int noCovenantIndex(const UIWidget&)
{
    return -1;
}

int playerCovenantIndex(const UIWidget&)
{
    return gClient ? gClient->getPlayerCovenantIndex() : -1;
}

int entityIndexAsCovenant(const UIWidget& widget)
{
    return widget.settings.entityIndex;
}

int knownCovenantIndex(const UIWidget& widget)
{
    return gGameClient ? gGameClient->getKnownCovenantIndex(widget.settings.entityIndex) : -1;
}

CovenantBase* gameCovenant(int index)
{
    return gGameClient ? gGameClient->getCovenant(index, false) : nullptr;
}

CovenantBase* playerCovenantObject(const UIWidget&)
{
    ClientPlayerCovenant* covenant = gClient ? gClient->getPlayerCovenant() : nullptr;
    return dynamic_cast<CovenantBase*>(covenant);
}

CovenantBase* playerCovenantMirror(const UIWidget& widget)
{
    return gameCovenant(playerCovenantIndex(widget));
}

CovenantBase* enemyCovenant(const UIWidget& widget)
{
    return gameCovenant(widget.settings.entityIndex);
}

// Only a covenant the player's covenant has met; the last covenant only when
// the rules make the player's covenant a full one.
CovenantBase* sortedCovenant(const UIWidget& widget)
{
    CovenantBase* covenant = gameCovenant(knownCovenantIndex(widget));
    if (!covenant || !gClient || !covenant->hasMet(gClient->getPlayerCovenantIndex()))
        return nullptr;
    const bool fullCovenant = gGameRules && gGameRules->playerCovenantAFullCovenant;
    if (!fullCovenant && gGameClient && covenant == gGameClient->getLastCovenant())
        return nullptr;
    return covenant;
}

CovenantBase* selectedCovenant(const UIWidget&)
{
    return gGameClient ? gameCovenant(gGameClient->getSelectedCovenant()) : nullptr;
}

const EntityBindingKind entityBindingKinds[] = {
    {0, "PlayerServer", playerEntity, noCovenantIndex, nullptr},
    {1, "PlayerClient", localPlayer, noCovenantIndex, nullptr},
    {2, "Selected", target, noCovenantIndex, nullptr},
    {3, "SelectedRecruit", target, noCovenantIndex, nullptr},
    {4, "PartyMember", partyMember, noCovenantIndex, nullptr},
    {5, "PlayerCovenant", noEntity, playerCovenantIndex, playerCovenantObject},
    {6, "PlayerCovenantServer", noEntity, playerCovenantIndex, playerCovenantMirror},
    {7, "EnemyCovenant", noEntity, entityIndexAsCovenant, enemyCovenant},
    {8, "SortedCovenantByPower", noEntity, knownCovenantIndex, sortedCovenant},
    {9, "Client", noEntity, noCovenantIndex, nullptr},
    {10, "SelectedCovenant", noEntity, noCovenantIndex, selectedCovenant},
};

const int entityBindingKindCount = static_cast<int>(sizeof entityBindingKinds / sizeof entityBindingKinds[0]);

const EntityBindingKind* findEntityBindingKind(UIEntity entity)
{
    const int index = static_cast<int>(entity);
    return index >= 0 && index < entityBindingKindCount ? &entityBindingKinds[index] : nullptr;
}

// ---- Colour sources ----

void noColor(UIWidget&) {}

void classColor(UIWidget& widget)
{
    EntityClient* entity = widget.getEntityClient();
    const CharacterClass* characterClass = entity ? entity->getCharacterClass() : nullptr;
    if (!characterClass)
        return;
    // A player shows the second colour while its power is not rising.
    const bool player = dynamic_cast<PlayerClient*>(entity) != nullptr;
    const bool first = !player || entity->getStat(StatPowerRising) != 0;
    widget.settings.color = characterClass->getPowerColor(first);
}

void covenantColor(UIWidget& widget)
{
    if (CovenantBase* covenant = widget.getCovenant(true))
        widget.settings.color = getPaletteColor(covenant->getColor());
}

const ColorSourceKind colorSourceKinds[] = {
    {0, "None", noColor},
    {1, "EntityClass", classColor},
    {2, "Covenant", covenantColor},
};

const int colorSourceKindCount = static_cast<int>(sizeof colorSourceKinds / sizeof colorSourceKinds[0]);

// ---- Text-source lists ----

// A digit, or a sign followed by a digit.
bool startsLikeNumber(const String& token)
{
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (token.empty())
        return false;
    if (token[0] == '+' || token[0] == '-')
        return token.size() > 1 && digit(token[1]);
    return digit(token[0]);
}

// The next token of the line; "" at its end.
String nextToken(Tokenizer& tokens)
{
    String token;
    if (!tokens.readToken(token, false))
        return String();
    return token;
}

} // namespace

int getEntityBindingKindCount()
{
    return entityBindingKindCount;
}

const EntityBindingKind& getEntityBindingKind(int index)
{
    return entityBindingKinds[index];
}

int getColorSourceKindCount()
{
    return colorSourceKindCount;
}

const ColorSourceKind& getColorSourceKind(int index)
{
    return colorSourceKinds[index];
}

// ---- User variable ----

void UIWidget::setUserVarValue(const String& value)
{
    if (settings.userVar.isValid(false))
        settings.userVar.setString(value);
}

String UIWidget::getUserVarValue() const
{
    return settings.userVar.isValid(false) ? settings.userVar.getString() : String();
}

// ---- Entity and covenant ----

EntityClient* UIWidget::getEntityClient() const
{
    const EntityBindingKind* kind = findEntityBindingKind(settings.entityType);
    return kind ? kind->entity(*this) : nullptr;
}

int UIWidget::getCovenantIndex() const
{
    const EntityBindingKind* kind = findEntityBindingKind(settings.entityType);
    return kind ? kind->covenantIndex(*this) : -1;
}

CovenantBase* UIWidget::getCovenant(bool throughEntity) const
{
    const EntityBindingKind* kind = findEntityBindingKind(settings.entityType);
    if (!kind)
        return nullptr;
    if (kind->covenant)
        return kind->covenant(*this);
    if (!throughEntity)
        return nullptr;
    EntityClient* entity = kind->entity(*this);
    return entity ? gameCovenant(entity->getCovenantIndex()) : nullptr;
}

int UIWidget::getEntityLevel() const
{
    EntityClient* entity = getEntityClient();
    return entity ? entity->getDisplayLevel() : 0;
}

int UIWidget::getLevelDifference() const
{
    ClientPlayer* player = gClient ? gClient->getPlayer() : nullptr;
    EntityClient* own = player ? player->getEntity() : nullptr;
    return own ? getEntityLevel() - own->getStat(StatLevel) : 0;
}

// ---- Each frame ----

void UIWidget::applyColorSource()
{
    const int index = static_cast<int>(settings.colorSource);
    if (index > 0 && index < colorSourceKindCount)
        colorSourceKinds[index].apply(*this);
}

void UIWidget::updatePosition()
{
    if (settings.parentLinked && settings.parentWidget) {
        // Stored positions: the parent's own offsets are not added twice.
        settings.position = settings.parentWidget->settings.position + settings.parentLinkOffset;
        return;
    }
    if (!settings.autoPositionTowardsLevelCenter || !gClient || !gClient->getPlayer() || !gGameRules)
        return;
    const Position player = gClient->getPlayerPosition();
    Vector2 toCenter(gGameRules->halfLevelWidth - player.x, gGameRules->halfLevelHeight - player.y);
    toCenter.normalize();
    const Position point(player.level,
                         Vector2(player.x, player.y) + toCenter * settings.autoPositionDistance);
    settings.position = gClient->worldToScreen(point, true, false) - getSize() * 0.5f;
}

void UIWidget::updateAutoClick(float elapsedSeconds)
{
    if (settings.autoClickVar.empty() || !isVisible(false) || !gUserVarSystem ||
        !gUserVarSystem->getBoolVar(settings.autoClickVar))
        return;
    // Not reloaded after a click: showing the menu again reloads it.
    autoClickTimer -= elapsedSeconds;
    if (autoClickTimer > 0.0f)
        return;
    clickAtCenter(0, true);
    clickAtCenter(0, false);
}

// ---- Text sources ----

void UIWidget::parseTextSources(Tokenizer& tokens, Array<TextSourceData>& list)
{
    const EnumNames<UITextSource>& names = getUITextSourceNames();
    String token = nextToken(tokens);
    while (!token.empty()) {
        TextSourceData entry;
        entry.source = names.nameToNum(token);
        token = nextToken(tokens);
        const TextSourceKind* kind = findTextSourceKind(entry.source);
        if (!token.empty() && kind && kind->param == TextSourceParam::Text) {
            entry.stringParam = token;
            token = nextToken(tokens);
        } else if (startsLikeNumber(token)) {
            entry.intParam = std::atoi(token.c_str());
            token = nextToken(tokens);
        }
        list.push_back(entry);
    }
}

UITextSource UIWidget::getMainTextSource() const
{
    return settings.textSources.empty() ? UITextSource::None : settings.textSources[0].source;
}

bool UIWidget::hasHighlightTextSource() const
{
    return !settings.highlightTextSources.empty() &&
           settings.highlightTextSources[0].source != UITextSource::None;
}

String UIWidget::getTextSourceString() const
{
    return settings.textSources.empty() ? String() : settings.textSources[0].stringParam;
}

void UIWidget::addTextSource(UITextSource source, int intParam, const String& stringParam)
{
    settings.textSources.push_back(TextSourceData{source, intParam, stringParam});
}

void UIWidget::addHighlightTextSource(UITextSource source, int intParam, const String& stringParam)
{
    settings.highlightTextSources.push_back(TextSourceData{source, intParam, stringParam});
}
