/*
 * Shows one skill of the local player, addressed by a tree and an index, and lets the user use,
 * raise or pick it up. update looks the skill up anew and caches it in skill; visibility, drawing,
 * the numbers and the highlight text all work from that pointer, so they depend on an update
 * having run. The slot behaves in two ways: in full display it places itself in the menu and shows
 * level, cost and links, while otherwise it tints itself by whether the skill can be used,
 * explains refusals and follows the player's basic attack.
 */
#include "ui/widgets/UISkillSlot.h"

#include <cmath>
#include <map>

#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "core/Color.h"
#include "core/Tokenizer.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"
#include "render/StandardResources.h"
#include "render/TextDrawing.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIUseSlot.h"

namespace {

const int UsageInterface = 6;
// A button number no mouse has: presses reach activate, never the commands.
const int NoMouseButton = 99;

using Reader = void (*)(UISkillSlot& w, Tokenizer& t);

// skillIndex takes two integers, the tree first and then the index. outlineShader replaces the
// outline loaded by the constructor.
const struct {
    const char* keyword;
    Reader read;
} skillSlotKeywords[] = {
    {"skillIndex",
     [](UISkillSlot& w, Tokenizer& t) {
         w.tree = t.readInt(false);
         w.index = t.readInt(false);
     }},
    {"canPickup", [](UISkillSlot& w, Tokenizer& t) { w.canPickup = t.readBool(false); }},
    {"minPointsToShow", [](UISkillSlot& w, Tokenizer& t) { w.minPointsToShow = t.readInt(false); }},
    {"maxPointsToShow", [](UISkillSlot& w, Tokenizer& t) { w.maxPointsToShow = t.readInt(false); }},
    {"iconOnly", [](UISkillSlot& w, Tokenizer& t) { w.iconOnly = t.readBool(false); }},
    {"hideNumbers", [](UISkillSlot& w, Tokenizer& t) { w.hideNumbers = t.readBool(false); }},
    {"manaHint", [](UISkillSlot& w, Tokenizer& t) { w.manaHint = t.readBool(false); }},
    {"outlineShader",
     [](UISkillSlot& w, Tokenizer& t) { loadShaderResource(t.readString(false), UsageInterface, w.outlineTexture); }},
    {"fullDisplay", [](UISkillSlot& w, Tokenizer& t) { w.fullDisplay = t.readBool(false); }},
};

Reader findReader(const String& keyword)
{
    // Filled once, on the first lookup, and shared by all slots. Lookups ignore case, and an
    // unknown keyword yields null, which sends parseParm on to the base class.
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        for (const auto& row : skillSlotKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

// White stands in while no palette exists, so callers can pass an index without checking.
Color palette(int index)
{
    return paletteExists() ? getPaletteColor(index) : Color(1.0f, 1.0f, 1.0f);
}

int playerStat(const PlayerClient& player, CharacterStat stat)
{
    return player.getStat(stat);
}

// The skill changes a percentage the "FindCombatPercents" hint explains.
bool affectsFindCombatPercents(const SkillDefinition& definition)
{
    // A change in either table is enough for either stat; 0 counts as no change in both.
    for (int stat : {int(StatItemsChance), int(StatMagicChance)})
        if (definition.statChange.get(stat) != 0 || definition.statMult.get(stat) != 0)
            return true;
    return false;
}

} // namespace

UISkillSlot::UISkillSlot()
{
    settings.canClick = true;
    settings.showHotKey = true;
    setClickButton(NoMouseButton);
    if (gGameRules)
        setFont(gGameRules->getFontName(FontTypeSmallDefault));
    if (GraphicsRenderer* renderer = graphicsRenderer()) {
        // The handles are copied only when the renderer and the texture exist; otherwise the
        // members stay as constructed.
        if (ResourceHandle* black = renderer->standardResources().getStandardTexture(1))
            blackTexture = *black;
        if (ResourceHandle* plus = renderer->standardResources().getStandardTexture(7))
            plusTexture = *plus;
    }
    loadShaderResource("Textures/outline2.tga", UsageInterface, outlineTexture);
}

UISkillSlot::~UISkillSlot()
{
    // updateReadyNotice hands this slot's pointer to the player as a hint, so it is withdrawn
    // here; otherwise the player could be left with a pointer to a destroyed widget.
    if (PlayerClient* player = PlayerClient::getLocal())
        player->removeHint(this);
}

bool UISkillSlot::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (Reader read = findReader(keyword)) {
        read(*this, tokens);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

void UISkillSlot::getSlotRef(int& kind, int& first, int& second)
{
    kind = UseSlotInfo::KindSkill;
    first = tree;
    second = index;
}

// Changes only the address. skill still points at the previous one until the next update, so code
// that needs the new skill at once must look it up itself, as followBasicAttack does.
void UISkillSlot::setSlotRef(int first, int second)
{
    tree = first;
    index = second;
}

// Stricter than skill being set: a skill at level 0 can be shown and described but does not count
// as owned. An index or tree of -1 means the slot is unassigned.
bool UISkillSlot::hasSkill() const
{
    return PlayerClient::getLocal() && tree != -1 && index != -1 && skill && skill->getSkillLevel() > 0;
}

bool UISkillSlot::isVisible(bool checkMenu)
{
    return UIWidget::isVisible(checkMenu) && skill;
}

bool UISkillSlot::showsPassiveSkill()
{
    return skill && skill->getDefinition() && skill->getDefinition()->passive;
}

// The skill's column and row act as fractions of the menu's size, and half the slot is taken off
// to centre it. In a menu of 800 by 600, column 0.5 and row 0.25 put a slot of 40 by 40 at (380,
// 130), relative to the menu. On false, out is untouched and the caller keeps the position it had.
bool UISkillSlot::getLayoutPosition(const SkillClient& of, Vector2& out) const
{
    if (!isFullDisplay() || !menu || (of.getDefinition() && of.getDefinition()->hardCodedLocation))
        return false;
    const Vector2 area = menu->getSize();
    const Vector2 extent = getSize();
    out = Vector2(area.x * of.column - extent.x / 2.0f, area.y * of.row - extent.y / 2.0f);
    return true;
}

void UISkillSlot::update(float elapsedSeconds)
{
    UIWidget::update(elapsedSeconds);
    PlayerClient* player = PlayerClient::getLocal();
    if (!player)
        return;
    // Looked up on each update rather than kept, so a change of address or of the player's skills
    // is picked up here. The steps below rely on it.
    skill = player->getSkill(tree, index);
    lastLevel = skill ? skill->getSkillLevel() : -1;
    Vector2 place;
    if (skill && getLayoutPosition(*skill, place))
        settings.position = place;
    if (!skill) {
        setTexture("Textures/black.tga");
        return;
    }
    setTexture(skill->getTextureName());
    const int power = playerStat(*player, StatPower);
    int colour = 0;
    // In full display only a lack of power tints the icon, and only with manaHint; elsewhere any
    // refusal does, as does a skill not owned. A refusal of 0 means the skill can be used.
    if (isFullDisplay()) {
        if (manaHint && skill->getPowerNeeded() > power)
            colour = 148;
    } else {
        const bool usable = hasSkill() && skill->getUseRefusal(player, player->stats, player->getTarget(true),
                                                                player->getStateBits()) == 0;
        colour = usable ? 0 : 148;
    }
    settings.color = palette(colour);
    updateReadyNotice(*player);
    // Comes last because it may swap skill for another one; the icon and tint set above then catch
    // up on the next update.
    if (!isFullDisplay())
        followBasicAttack(*player);
}

void UISkillSlot::updateReadyNotice(PlayerClient& player)
{
    const SkillDefinition* definition = skill->getDefinition();
    if (!definition || !definition->showSkillHint || !hasSkill())
        return;
    const bool ready = definition->matchesEntityStates(player.getStateBits()) &&
                       playerStat(player, StatPower) >= skill->getPowerNeeded() && skill->getReuseTimeLeft() <= 0.0f;
    // Fires only on the change from not ready to ready, so a skill that stays ready adds one hint,
    // not one per frame. When the reuse time runs from 2 s to 0 with enough power and matching
    // states, the hint comes on the first update that sees 0.
    if (ready && !wasReady)
        player.addHint(this);
    wasReady = ready;
}

void UISkillSlot::followBasicAttack(PlayerClient& player)
{
    const SkillDefinition* definition = skill->getDefinition();
    if (!definition || !definition->basicAttack)
        return;
    int basicTree = 0, basicIndex = 0;
    player.getDefaultAttackSkill(basicTree, basicIndex);
    // Already in step, so nothing is stored. Without this return the hot bar would be written back
    // to the player on each update.
    if (basicTree == tree && basicIndex == index)
        return;
    setSlotRef(basicTree, basicIndex);
    skill = player.getSkill(tree, index);
    // The new address is saved only when the slot sits in a hot bar slot; for another parent, or
    // none, the cast gives null.
    if (auto* hotBarSlot = dynamic_cast<UIUseSlot*>(settings.parentWidget))
        hotBarSlot->storeInPlayer();
}

bool UISkillSlot::isLevelShown() const
{
    const int level = skill ? skill->getSkillLevel() : 0;
    // Both bounds are inclusive and -1 switches one off. With a minimum of 1 and a maximum of 3,
    // levels 1 to 3 are shown and 0 and 4 are not; a missing skill counts as level 0.
    return !(minPointsToShow != -1 && level < minPointsToShow) && !(maxPointsToShow != -1 && level > maxPointsToShow);
}

// Returns -1 when no number should be drawn, which drawNumbers tests for.
int UISkillSlot::getShownLevel() const
{
    const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
    if (!hasSkill() || !isFullDisplay() || iconOnly || hideNumbers || !definition || definition->basicSkill)
        return -1;
    return skill->getSkillLevel();
}

// Gives the price of the next level. cost and colour are meaningful only when true is returned,
// since cost may already be written on a false return.
bool UISkillSlot::getShownCost(int& cost, int& colour) const
{
    const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
    PlayerClient* player = PlayerClient::getLocal();
    if (!player || !definition || !isFullDisplay() || iconOnly || hideNumbers || definition->basicSkill)
        return false;
    const int level = skill->getSkillLevel();
    const int maximum = skill->getMaxLevel();
    // A maximum of 0 means no limit, so only a nonzero one can end the raising.
    if (maximum != 0 && maximum <= level)
        return false;
    cost = skill->getSkillPointCost(level);
    if (cost <= 0)
        return false;
    // Palette index, chosen by whether the points suffice: a cost of 3 with 2 points left gives 1,
    // with 3 left it gives 2.
    colour = playerStat(*player, StatSkillPointsLeft) < cost ? 1 : 2;
    return true;
}

void UISkillSlot::draw()
{
    // isVisible is false without a skill, so everything after this line, drawNumbers included, may
    // use the pointer unchecked.
    if (!isVisible(false) || !PlayerClient::getLocal() || !isLevelShown())
        return;
    UIWidget::draw();
    if (iconOnly)
        return;
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    Draw2D& flat = renderer->draw2D();
    const Vector2 corner = getScreenPosition(false);
    const Vector2 extent = getSize();
    const float fraction = skill->getReuseFraction();
    // Drawn over the icon but under the outline and the numbers, so those stay readable while the
    // skill recharges.
    if (fraction > 0.0f)
        flat.drawPieQuad(blackTexture, corner.x, corner.y, extent.x, extent.y, palette(10), 0.75f, fraction);
    if (hasSkill())
        flat.draw2DQuad(outlineTexture, corner.x, corner.y, corner.x + extent.x, corner.y + extent.y, palette(61),
                        1.0f, false, false, false, false);
    drawNumbers(corner, extent);
}

void UISkillSlot::drawNumbers(const Vector2& corner, const Vector2& extent)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    TextDrawing& text = renderer->textDrawing();
    const int level = getShownLevel();
    if (level != -1) {
        const ResourceHandle* font = renderer->standardResources().getStandardTexture(3);
        const String number = formatString("%d", level);
        float width = 0.0f, height = 0.0f;
        text.getTextSize(*font, number, width, height);
        settings.textAlignment = TextCenter;
        // Sets the number against the lower right corner: a slot at x 100, 40 wide, with text 12
        // wide, starts it at 100 + 40 - 12 - 1 = 127.
        const float x = corner.x + extent.x - width - 1.0f;
        const float y = corner.y + extent.y - height + 1.0f;
        text.drawText(*font, number, x, y, palette(0), true, 1.0f, 0.0f);
        text.drawText(*font, number, x, y, palette(0), false, 1.0f, 0.0f);
    }
    int cost = 0, colour = 0;
    if (getShownCost(cost, colour)) {
        settings.textAlignment = TextBottomLeft;
        drawText(Vector2(corner.x + extent.x + 8.0f, corner.y + 0.35f * extent.y), formatString("%d", cost),
                 palette(colour), true, 0.0f);
    }
    const SkillDefinition* definition = skill->getDefinition();
    const auto* linked = dynamic_cast<const SkillClient*>(skill->getLinkedSkill());
    // Only the skill marked linkedEnd draws the connection, and the menu is needed because both
    // places are relative to it.
    if (!isFullDisplay() || hideNumbers || !definition || !definition->linkedEnd || !linked || !menu)
        return;
    Vector2 a, b;
    // Both places are centred with this slot's size, so the linked slot is taken to be equally
    // large.
    if (!getLayoutPosition(*skill, a) || !getLayoutPosition(*linked, b))
        return;
    // The left slot must come first, because the extent is added to the second point. Slots of 40
    // by 40 at (100, 50) and (200, 50) give a line from (97, 47) to (243, 93), before the menu's
    // offset.
    if (b.x < a.x)
        std::swap(a, b);
    const Vector2 offset = menu->getPosition();
    renderer->draw2D().drawThickLine2D(blackTexture, a + offset - Vector2(3.0f, 3.0f),
                                       b + offset + extent + Vector2(3.0f, 3.0f), 0.5f, palette(0));
}

void UISkillSlot::activate(int button, bool pressed, int x, int y)
{
    (void)x, (void)y;
    if (!pressed)
        return;
    if (button == 1) {
        use(false);
        return;
    }
    if (button != 0)
        return;
    PlayerClient* player = PlayerClient::getLocal();
    // Checked ahead of picking up, so a click in this mode never starts a drag. The level is not
    // changed here: the command asks the server, and update shows whatever level the player's
    // skill then has.
    if (gUISystem && gUISystem->getUIMode() == UIMode::IncreaseSkill) {
        if (player && tree != -1 && index != -1)
            player->sendServerCommand(formatString("increaseSkill %d %d ", tree, index));
        return;
    }
    if (!gUISystem)
        return;
    // A click while a skill slot is held only lets go of it; picking up this one takes another
    // click.
    if (dynamic_cast<UISkillSlot*>(gUISystem->getHeldWidget())) {
        gUISystem->clearHeldWidget(nullptr);
        return;
    }
    if (skill && canPickup)
        gUISystem->setHeldWidget(this);
}

bool UISkillSlot::use(bool)
{
    PlayerClient* player = PlayerClient::getLocal();
    if (tree == -1 || index == -1 || !player)
        return false;
    int mouseX = 0, mouseY = 0;
    player->getMousePoint(mouseX, mouseY);
    // What lies under the mouse wins over the current target, which is used only when nothing is
    // picked.
    EntityClient* target = player->pickEntityAt(mouseX, mouseY, player->getPickingExclusion());
    if (!target)
        target = player->getTarget(false);
    SkillClient* own = player->getSkill(tree, index);
    if (hasSkill() && player->hasEnoughPower(tree, index)) {
        if (target)
            player->useSkillOn(tree, index, target, true, false);
        else
            player->requestSkillUse(tree, index, nullptr);
        const SkillDefinition* definition = own ? own->getDefinition() : nullptr;
        // Skills marked alwaysWorks or self return false even though they were just requested, so
        // a false result does not tell the caller that nothing happened.
        return !(definition && (definition->alwaysWorks || definition->self));
    }
    player->showNotEnoughPower();
    return false;
}

// Skips the mouse and the current target, and fails silently: no message is shown when the power
// is lacking.
bool UISkillSlot::forceUseOn(EntityClient* entity)
{
    PlayerClient* player = PlayerClient::getLocal();
    if (!player || !entity || !hasSkill() || !player->hasEnoughPower(tree, index))
        return false;
    player->useSkillOn(tree, index, entity, true, false);
    return true;
}

void UISkillSlot::addedToHotbar()
{
    const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
    // Only a known skill at level 0 gets the message; an owned one needs none, and without a
    // definition there is no name to show.
    if (hasSkill() || !definition || !gGameClient)
        return;
    gGameClient->showInvalidActionMessage(LocalizationSystem::makeKey("DontHaveXSkill", "%s", PlayerClient::asTextKey(definition->name).c_str()),
                                          false);
}

void UISkillSlot::appendRefusals(PlayerClient& player, String& text) const
{
    const SkillDefinition* definition = skill->getDefinition();
    text += getColorCode(1);
    // Rounded up, so 0.2 s left still reads as one second and 1.2 s as two. Exactly 0 adds no
    // line.
    const int seconds = static_cast<int>(std::ceil(skill->getReuseTimeLeft()));
    if (seconds == 1)
        text += "\n$$CantUseForAnotherSecond$$";
    else if (seconds > 1)
        text += "\n" + LocalizationSystem::makeKey("CantUseForAnotherXSeconds", "%d", seconds);
    if (skill->getPowerNeeded() > playerStat(player, StatPower)) {
        const CharacterClass* characterClass = player.getCharacterClass();
        const String powerName = characterClass ? PlayerClient::asTextKey(characterClass->powerName) : String();
        text += "\n" + LocalizationSystem::makeKey("NotEnoughPower", "%s", powerName.c_str());
    }
    EntityClient* target = player.getActionTarget(true);
    // The reasons are independent, so several lines can appear together. A missing target counts
    // as failing the dead body and lockable object rules, but range is tested only when there is a
    // target to measure to.
    if (definition) {
        if (definition->needsEnemy && !player.isTargetAttackable())
            text += "\n$$NeedAnEnemy$$";
        if (definition->needsDeadBody && (!target || !target->isCorpse()))
            text += "\n$$NeedsDeadBody$$";
        if (definition->needsLockAbleObject && (!target || target->isDead() || !target->isLockable()))
            text += "\n$$NeedsLockableObject$$";
        if (target && !definition->isInRangeAndView(&player, target, skill->getItem()))
            text += "\n$$OutOfRange$$";
    }
    // Ends the colour begun at the top; both codes are added even when no reason was.
    text += getColorCode(145);
}

bool UISkillSlot::getHighlightInfo(int x, int y, String& text, String& secondText)
{
    PlayerClient* player = PlayerClient::getLocal();
    if (!skill || iconOnly || !player)
        return false;
    skill->buildText(player->stats, player->getCharacterClass(), -1, false, text);
    text += "\n" + getHotKeyHint("$$use$$");
    if (!isFullDisplay())
        appendRefusals(*player, text);
    if (const SkillDefinition* definition = skill->getDefinition()) {
        if (affectsFindCombatPercents(*definition))
            player->showHint("FindCombatPercents", false);
        if (skill->causesDistraction() || skill->requiresDistractedEnemy())
            player->showHint("Distractions", false);
        if (definition->requiredEntityStatesOne != 0)
            player->showHint("StateRequirements", false);
    }
    // The base class writes into its own string, so it cannot overwrite the text built so far. Its
    // result decides only whether that string is appended: a slot with a skill reports true either
    // way.
    String own;
    if (UIWidget::getHighlightInfo(x, y, own, secondText))
        text += own;
    return true;
}
