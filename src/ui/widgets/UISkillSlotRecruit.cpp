/*
 * Shows one skill of the recruit that the game client reports as the target. update repeats the
 * whole lookup each time, from the recruit's skill id through the name of the database entry to
 * the skill definition, and leaves definition and level behind for draw. While the definition is
 * null, nothing is drawn and no tip is given. The slot's index serves two lookups, the recruit's
 * skill id and the statistic that holds the level.
 */
#include "ui/widgets/UISkillSlotRecruit.h"

#include "assets/Database.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/RecruitClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "core/Color.h"
#include "core/Tokenizer.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"
#include "render/TextDrawing.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"
#include "shared/skills/SkillBase.h"

namespace {

const int UsageInterface = 6;
// A recruit's skills sit in the first tree's places.
const int RecruitSkillPlaces = 20;

Color palette(int index)
{
    return paletteExists() ? getPaletteColor(index) : Color(1.0f, 1.0f, 1.0f);
}

} // namespace

UISkillSlotRecruit::UISkillSlotRecruit()
{
    loadShaderResource("Textures/outline.tga", UsageInterface, outlineTexture);
}

bool UISkillSlotRecruit::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (keyword.compareNoCase("skillIndex") == 0) {
        skillIndex = tokens.readInt(false);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

int UISkillSlotRecruit::getLevelStat() const
{
    // Index 0 gives StatSkill1 and index 19 gives StatSkill1 + 19; an unset index of -1, or 20 and
    // above, gives -1.
    return skillIndex >= 0 && skillIndex < RecruitSkillPlaces ? StatSkill1 + skillIndex : -1;
}

void UISkillSlotRecruit::update(float elapsedSeconds)
{
    UIWidget::update(elapsedSeconds);
    // Both results are cleared before the lookup, so a lost or changed target leaves no earlier
    // skill on show.
    definition = nullptr;
    level = -1;
    const RecruitClient* recruit = gGameClient ? gGameClient->getTargetRecruit() : nullptr;
    const int entryId = recruit ? recruit->getSkillId(skillIndex) : -1;
    const DatabaseEntry* entry = entryId != -1 && gDatabase ? gDatabase->getEntry(entryId) : nullptr;
    if (entry && gGameRules)
        definition = gGameRules->findSkillDefinition(entry->getName());
    // The recruit is not null here: a definition is only reached through an id that the recruit
    // supplied.
    if (definition && getLevelStat() != -1)
        level = recruit->stats.get(getLevelStat());
    setTexture(definition ? definition->textureName : String("Textures/black.tga"));
}

void UISkillSlotRecruit::draw()
{
    if (!definition)
        return;
    UIWidget::draw();
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer || !isVisible(false))
        return;
    const Vector2 corner = getScreenPosition(false);
    const Vector2 extent = getSize();
    // Only a level above 0 gets the outline, while the number below is drawn for level 0 too.
    if (level > 0)
        renderer->draw2D().draw2DQuad(outlineTexture, corner.x, corner.y, corner.x + extent.x, corner.y + extent.y,
                                      palette(61), 1.0f, false, false, false, false);
    // Centred on the middle of the bottom edge, standing on it.
    const String number = formatString("%d", level);
    float width = 0.0f, height = 0.0f;
    renderer->textDrawing().getTextSize(settings.font, number, width, height);
    // A slot 40 wide with a number 10 wide starts the text 15 from the left edge.
    renderer->textDrawing().drawText(settings.font, number, corner.x + (extent.x - width) / 2.0f,
                                     corner.y + extent.y - height, palette(0), true, 1.0f, 0.0f);
}

bool UISkillSlotRecruit::getHighlightInfo(int, int, String& text, String&)
{
    const RecruitClient* recruit = gGameClient ? gGameClient->getTargetRecruit() : nullptr;
    if (!recruit || !definition || !gGameClient || getLevelStat() == -1)
        return false;
    // The description needs the character class, which comes from the recruit's entity, so a
    // recruit without one gets no tip.
    const EntityClient* entity = recruit->entityIndex != -1 ? gGameClient->getEntity(recruit->entityIndex) : nullptr;
    if (!entity)
        return false;
    buildSkillText(definition, recruit->stats, entity->getCharacterClass(), getLevelStat(), true, -1, false, nullptr,
                   text);
    return true;
}
