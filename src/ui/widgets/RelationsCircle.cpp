/*
 * Builds a small menu of crest, name, ranks and marks per covenant and sets these groups out on a
 * circle round the relations screen's centre. The constructor makes a fixed number of groups once,
 * and a group's place in the list is its covenant's index. For a frame, place gives the crests
 * their textures and positions and refreshGroups their colours; drawGroups then draws the groups
 * of met covenants, and getCovenantWidgetAt finds the crest under the mouse. These methods stop at
 * the smaller of covenant count and group count, so covenants beyond the groups are left out.
 */
#include "ui/widgets/RelationsCircle.h"

#include "assets/Database.h"
#include "assets/Systems.h"
#include "core/Color.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "ui/Systems.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/widgets/RelationsGame.h"
#include "ui/widgets/UICovenantTraitIcon.h"
#include "ui/widgets/UIStatBar.h"

namespace {

const float crestSize = 64.0f;

UITextSource textSource(const char* name)
{
    return getUITextSourceNames().nameToNum(name, true);
}

UICondition condition(const char* name)
{
    return getUIConditionNames().nameToNum(name, true);
}

Color namedColor(const char* name)
{
    return getPaletteColor(colorTypeNameToNum(name));
}

UIWidget* placed(UIWidget* widget, float x, float y, float width, float height, int covenant)
{
    widget->settings.position = Vector2(x, y);
    widget->settings.size = Vector2(width, height);
    widget->settings.entityType = UIEntity::EnemyCovenant;
    widget->settings.entityIndex = covenant;
    return widget;
}

// A mark over the crest that the mouse passes through.
UIWidget* icon(float x, float y, float side, int covenant, const char* texture, const char* show,
               const char* hide, float drawOrder)
{
    UIWidget* widget = placed(new UIWidget, x, y, side, side, covenant);
    if (texture)
        widget->setTexture(texture);
    widget->settings.showCondition = condition(show);
    if (hide)
        widget->settings.hideCondition = condition(hide);
    widget->setDrawOrder(drawOrder);
    widget->settings.blocksMouse = false;
    return widget;
}

UIWidget* rankText(float y, int covenant, const char* source, const char* highlight)
{
    // Starts at x 66, just right of the 64 wide crest; the callers stack the rows 15 apart.
    UIWidget* widget = placed(new UIWidget, 66.0f, y, 50.0f, 15.0f, covenant);
    widget->addTextSource(textSource(source), -1, String());
    widget->setHighlightText(highlight);
    widget->settings.useTextBackdrop = true;
    return widget;
}

const UISettings* uiSettings()
{
    return gUISystem ? &gUISystem->settings : nullptr;
}

} // namespace

RelationsCircle::RelationsCircle(UIMenu& owner) : owner(owner)
{
    build();
}

RelationsCircle::~RelationsCircle()
{
    // A group's menu and its record are deleted here, but not the widget pointers in the record,
    // which point at widgets added to that menu.
    for (CovenantWidget* group : groups) {
        delete group->menu;
        delete group;
    }
}

void RelationsCircle::addCovenantHighlight(UIWidget& widget, const String& hint)
{
    widget.addHighlightTextSource(textSource("CovenantDesc"), -1, String());
    widget.addHighlightTextSource(UITextSource::Text, -1, "\n\n");
    widget.addHighlightTextSource(textSource("RelationWithPlayerCovenant"), -1, String());
    widget.addHighlightTextSource(textSource("RaidingCovenant"), -1, String());
    widget.addHighlightTextSource(textSource("ExtraCovenantInfo"), -1, String());
    if (!hint.empty())
        widget.addHighlightTextSource(UITextSource::Text, -1, hint);
    widget.settings.highlightBackgroundAlpha = 1.0f;
    widget.settings.highlightTextMaxWidth = 400.0f;
}

void RelationsCircle::build()
{
    const String hint =
        getColorCode(8) + "\n$$LeftClickToTalkToCovenant$$" + "\n$$RightClickToSelectDeselectCovenant$$";
    // Looked up once for all groups: the entry decides whether a health bar is made and how far
    // down the trait icons start.
    const bool lifestone = gDatabase && gDatabase->findEntry("ObjectLifestone");
    for (int k = 0; k < groupCount; ++k)
        groups.push_back(makeGroup(k, hint, lifestone));
}

CovenantWidget* RelationsCircle::makeGroup(int k, const String& hint, bool lifestone)
{
    auto* group = new CovenantWidget;
    group->covenantIndex = k;
    auto* menu = new UIMenu;
    menu->name = formatString("RelationsCovenant%d", k);
    // Drawn and fed by the relations screen only, never as a menu of its own.
    menu->subMenu = true;
    menu->setParent(&owner);
    menu->setVisible(true, false);
    group->menu = menu;

    // Read at build time only, so a later change to these settings does not add or remove rows in
    // groups already made.
    const bool useInfluence = gGameRules && gGameRules->useInfluence;
    const bool useTaxes = gGameRules && gGameRules->useTaxes;
    const bool showRank = uiSettings() && uiSettings()->showRankWidget;

    UIWidget* main = placed(new UIWidget, 0.0f, 0.0f, crestSize, crestSize, k);
    addCovenantHighlight(*main, hint);
    menu->addWidget(main);
    group->mainWidget = main;

    UIWidget* name = placed(new UIWidget, 0.0f, -12.0f, crestSize, 10.0f, k);
    name->addTextSource(textSource("ColoredCovenantName"), -1, String());
    name->settings.textAlignment = TextCenter;
    name->settings.useTextBackdrop = true;
    menu->addWidget(name);

    UIWidget* eliminated = placed(new UIWidget, 0.0f, 0.0f, crestSize, crestSize, k);
    eliminated->addTextSource(textSource("EliminatedBy"), -1, String());
    eliminated->setDrawOrder(1.0f);
    eliminated->settings.useTextBackdrop = true;
    eliminated->settings.textAlignment = TextCenter;
    if (gGameRules)
        eliminated->setFont(gGameRules->getFontName(2));
    menu->addWidget(eliminated);
    group->eliminatedWidget = eliminated;

    // Influence, power and taxes have fixed rows at 0, 15 and 30, so a row left out leaves a gap
    // instead of moving the others.
    if (useInfluence)
        menu->addWidget(rankText(0.0f, k, "CovenantInfluenceRank", "$$CovenantInfluenceRank$$"));
    if (showRank) {
        group->powerRankWidget = rankText(15.0f, k, "CovenantPowerRank", "$$CovenantPowerRank$$");
        menu->addWidget(group->powerRankWidget);
    }
    if (useTaxes) {
        UIWidget* taxes = rankText(30.0f, k, "CovenantTaxes", "$$CovenantTaxes$$");
        taxes->addHighlightTextSource(textSource("CovenantTaxesVerbose"), -1, String());
        menu->addWidget(taxes);
    }
    if (lifestone) {
        auto* bar = new UIStatBar;
        placed(bar, 0.0f, 66.0f, crestSize, 5.0f, k);
        bar->setTexture("Textures/UI/gradiant_green.tga");
        bar->settings.color = namedColor("Green");
        bar->setStat("Other", "CovenantHealth", "CovenantMaxHealth");
        bar->setHighlightText("$$CovenantLifestoneHealth$$\n");
        menu->addWidget(bar);
    }

    // This mark and the next end at 40 + 24 = 64, flush with the crest's lower right corner. A
    // solved quest hides the available one, so the two do not cover each other.
    menu->addWidget(icon(40.0f, 40.0f, 24.0f, k, "Textures/Icons/questCompleted.tga", "HasSolvedQuest", nullptr, 1.5f));
    menu->addWidget(
        icon(40.0f, 40.0f, 24.0f, k, "Textures/Icons/questAvailable.tga", "HasQuestAvailable", "HasSolvedQuest", 1.5f));
    UIWidget* marker = icon(56.0f, 56.0f, 24.0f, k, nullptr, "HasQuestAvailableInSystem", "HasSolvedQuest", 2.0f);
    marker->setText("^c002*");
    marker->setFont("Gentium20");
    menu->addWidget(marker);
    menu->addWidget(icon(40.0f, 0.0f, 24.0f, k, "Textures/Icons/betterItem.tga", "HasPurchaseDesire", nullptr, 1.5f));
    menu->addWidget(
        icon(0.0f, 0.0f, 24.0f, k, "Textures/Icons/diplomacyRequest.tga", "AreIgnoringCovenant", nullptr, 1.5f));
    // Has the same condition as the mark before it, so the two appear together, this 16 wide one
    // inside the other's 24 wide square.
    menu->addWidget(icon(2.0f, 4.0f, 16.0f, k, "Textures/Icons/notMetYet.tga", "AreIgnoringCovenant", nullptr, 2.0f));

    // The health bar fills y 66 to 71, so the traits move down to 73 when there is one.
    const float traitY = lifestone ? 73.0f : 66.0f;
    // The slots do not run from left to right: 0, 2, 1 and 3 start at 7, 24, 41 and 58, which
    // keeps a gap of 1 between the 16 wide icons.
    const float traitX[] = {7.0f, 41.0f, 24.0f, 58.0f};
    for (int slot = 0; slot < 4; ++slot) {
        auto* trait = new UICovenantTraitIcon;
        placed(trait, traitX[slot], traitY, 16.0f, 16.0f, k);
        trait->traitSlot = slot;
        menu->addWidget(trait);
    }
    return group;
}

CovenantWidget* RelationsCircle::getGroup(int index) const
{
    return index >= 0 && index < static_cast<int>(groups.size()) ? groups[index] : nullptr;
}

// The player's covenant has slot 0; another takes 1 plus the number of met covenants before it,
// the player's not counted. With own index 2, and 0 and 3 met but 1 not, 0 gets slot 1 and 3 gets
// slot 2. An unmet covenant comes out with the slot of the next met one, but its group is not
// drawn.
int RelationsCircle::getCircleSlot(int index) const
{
    const int own = relations::playerCovenantIndex();
    if (index == own)
        return 0;
    int slot = 1;
    for (int i = 0; i < index && i < relations::covenantCount(); ++i) {
        const CovenantClient* covenant = relations::covenantAt(i);
        if (covenant && i != own && relations::hasMetPlayer(covenant))
            ++slot;
    }
    return slot;
}

Vector2 RelationsCircle::getCirclePosition(int slot, int count) const
{
    // No covenant met yet: the player's own place alone.
    const float steps = count > 0 ? static_cast<float>(count) : 1.0f;
    // Slot 0 lies at -90 and the others follow in equal steps: with a count of 4, slot 1 is at
    // -180 and slot 2 at -270. Slot 4 would fall on slot 0 again, so the count has to include the
    // player's own place.
    const float angle = (-360.0f / steps) * static_cast<float>(slot) - 90.0f;
    Vector2 direction;
    direction.setFromAngle(angle);
    const UISettings* s = uiSettings();
    const Vector2 center = s ? s->relationsCenter : Vector2();
    const float radius = s ? s->relationsRadius : 0.0f;
    return center + direction * radius;
}

// Where crests overlap, the one with the lowest index wins. Unmet covenants are passed over
// because their groups are placed but not drawn.
CovenantWidget* RelationsCircle::getCovenantWidgetAt(int x, int y) const
{
    const int count = relations::covenantCount();
    for (int i = 0; i < count && i < groupCount; ++i) {
        const CovenantClient* covenant = relations::covenantAt(i);
        if (covenant && !relations::hasMetPlayer(covenant))
            continue;
        if (groups[i]->mainWidget->containsPoint(x, y))
            return groups[i];
    }
    return nullptr;
}

void RelationsCircle::place(int metCount)
{
    const int count = relations::covenantCount();
    for (int k = 0; k < count && k < groupCount; ++k) {
        CovenantWidget* group = groups[k];
        const CovenantClient* covenant = relations::covenantAt(k);
        const CovenantDefinition* definition = covenant ? covenant->getDefinition() : nullptr;
        group->mainWidget->setTexture(definition ? definition->getCrestName(false) : String());
        // The circle position is meant for the crest's centre, so half its size, 32, is taken off
        // both ways to get the menu's corner.
        group->menu->setPosition(getCirclePosition(getCircleSlot(k), metCount) -
                                 Vector2(crestSize / 2.0f, crestSize / 2.0f));
    }
}

void RelationsCircle::refreshGroups()
{
    const Color white = namedColor("White");
    const Color grey = namedColor("Grey");
    const int count = relations::covenantCount();
    for (int i = 0; i < count && i < groupCount; ++i) {
        const CovenantClient* covenant = relations::covenantAt(i);
        if (!relations::hasMetPlayer(covenant))
            continue;
        CovenantWidget* group = groups[i];
        const bool destroyed = covenant->destroyed;
        // A destroyed covenant is grey even when selected, and its elimination text is shown in
        // place of the power rank.
        group->mainWidget->settings.color = group->selected && !destroyed ? white : grey;
        group->eliminatedWidget->setShown(destroyed);
        if (group->powerRankWidget)
            group->powerRankWidget->setShown(!destroyed);
    }
}

void RelationsCircle::drawGroups()
{
    const int count = relations::covenantCount();
    for (int i = 0; i < count && i < groupCount; ++i) {
        if (!relations::hasMetPlayer(relations::covenantAt(i)))
            continue;
        groups[i]->menu->update(0.0f);
        groups[i]->menu->draw();
    }
}

// Groups of unmet covenants are marked too, so one met later is already selected.
void RelationsCircle::selectAll()
{
    for (CovenantWidget* group : groups)
        group->selected = true;
}
