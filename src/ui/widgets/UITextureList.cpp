/*
 * Lists one asset folder, draws the rows that fit and maps a mouse point back to a row. reload
 * fills elements from the sub-folder named by the user variable; onShow calls it, and so does
 * update when that name changes. The scroll bar made in addedToMenu supplies the first row.
 * Drawing, hovering and clicking share firstVisible, lastVisible and the same row spacing, so a
 * change to one of these must keep them in step or clicks will pick a different row from the one
 * drawn.
 */
#include "ui/widgets/UITextureList.h"

#include <algorithm>
#include <vector>

#include "assets/Animation.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "core/FileSystem.h"
#include "core/Systems.h"
#include "core/Tokenizer.h"
#include "platform/GraphicsSystem.h"
#include "platform/Systems.h"
#include "render/Camera.h"
#include "render/GraphicsRenderer.h"
#include "render/TextDrawing.h"
#include "render/shader/ShaderManager.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/FormControlSupport.h"
#include "ui/widgets/UIScrollBar.h"

using namespace formcontrols;

namespace {

// The location kind of the assets.
const int AssetFileType = 0;
// A texture drawn as an ordinary picture.
const int UsageTexture = 1;

} // namespace

UITextureList::UITextureList()
{
    loadPicture("Textures/skillOutline.tga", selectionOutline);
    settings.canClick = true;
}

void UITextureList::copyTextureListFrom(const UITextureList& other)
{
    copyBaseFrom(other);
    directory = other.directory;
    subDirectory = other.subDirectory;
    elements = other.elements;
    elementSize = other.elementSize;
    textureUserVar = other.textureUserVar;
    textureUserVarAlt = other.textureUserVarAlt;
    highlightUserVar = other.highlightUserVar;
    // Until addedToMenu gives the copy its own bar, firstVisible returns 0 and the copy shows its
    // top rows.
    scrollBar = nullptr;
    useModels = other.useModels;
    modelDirection = other.modelDirection;
    selectionOutline = other.selectionOutline;
    autoScaleModelSize = other.autoScaleModelSize;
}

bool UITextureList::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (keyword.compareNoCase("elementSize") == 0)
        elementSize = tokens.readVector2();
    else if (keyword.compareNoCase("textureUserVar") == 0)
        textureUserVar.setup(tokens.readString(false), "");
    else if (keyword.compareNoCase("textureUserVarAlt") == 0)
        textureUserVarAlt.setup(tokens.readString(false), "");
    else if (keyword.compareNoCase("highlightUserVar") == 0)
        highlightUserVar.setup(tokens.readString(false), "");
    else if (keyword.compareNoCase("useModels") == 0)
        useModels = tokens.readBool(false);
    else if (keyword.compareNoCase("autoScaleModelSize") == 0)
        autoScaleModelSize = tokens.readFloat(false);
    else
        return parseBaseParm(keyword, tokens);
    return false;
}

// ---- Geometry ----

int UITextureList::visibleRowCount() const
{
    if (elementSize.y <= 0.0f)
        return 0;
    // The cast drops a row that fits only partly, and the gap counts for the last row too. With
    // elements 46 high each row takes 50, so a height of 200 gives 4 rows and 196 gives 3.
    return static_cast<int>(getSize().y / (elementSize.y + gap));
}

int UITextureList::firstVisible() const
{
    return scrollBar ? scrollBar->getScrollPosition() : 0;
}

int UITextureList::lastVisible() const
{
    // The result is inclusive: first row 3, 4 rows and 5 elements give min(6, 4) = 4. An empty
    // list gives -1, which is below any first row from 0 up, so the drawing loop does not run and
    // elementAt finds nothing.
    return std::min(firstVisible() + visibleRowCount() - 1, static_cast<int>(elements.size()) - 1);
}

int UITextureList::elementAt(int x, int y) const
{
    (void)x;
    if (elementSize.y <= 0.0f)
        return -1;
    const float dy = static_cast<float>(y) - getScreenPosition(false).y;
    // Tested before the cast, which rounds toward zero and would turn a point slightly above the
    // list into the first row.
    if (dy < 0.0f)
        return -1;
    // The gap below a picture belongs to that picture. With rows of 50 and the list scrolled to 3,
    // a point 120 below the top gives 2 + 3 = 5.
    const int index = static_cast<int>(dy / (elementSize.y + gap)) + firstVisible();
    return index > lastVisible() ? -1 : index;
}

String UITextureList::elementResourceName(int index) const
{
    if (index < 0 || index >= static_cast<int>(elements.size()) || !gResourceSystem)
        return String();
    return gResourceSystem->getResourceName(elements[static_cast<size_t>(index)].handle);
}

// ---- Building ----

void UITextureList::reload()
{
    elements.clear();
    // Remembered even when the folder turns out to hold nothing, because update compares the
    // variable with it and would otherwise rebuild on every frame.
    subDirectory = settings.userVar.isValid(false) ? settings.userVar.getString() : String();
    // No slash is put between the root folder and the variable's value, so the value has to start
    // with one: "/Skins/" gives "Textures/Skins".
    directory = FileSystem::removeTrailingSlash(String(useModels ? "Models" : "Textures") + subDirectory);
    std::vector<String> names;
    if (gFileSystem)
        gFileSystem->findFiles(directory, useModels ? "mdl" : "ctx", names, AssetFileType, false, false, true);
    if (!useModels && gShaderManager) {
        Array<String> defined;
        gShaderManager->getShaderNamesInFolder(directory, defined);
        names.insert(names.end(), defined.begin(), defined.end());
    }
    // Sorted after the shader names are added, so files and defined shaders form one order. Names
    // that differ only in case keep the order in which they were found, files first.
    std::stable_sort(names.begin(), names.end(), NonCaseStringCompare());
    for (const String& name : names) {
        TextureListElement element;
        const String path = FileSystem::addTrailingSlash(directory) + name;
        if (useModels) {
            if (gResourceSystem)
                gResourceSystem->requestResource(path, element.handle);
        } else if (gShaderManager) {
            gShaderManager->loadShader(path, element.handle, UsageTexture);
        }
        // The row is added whether or not a handle could be requested, so the row count follows
        // the names and not the loading.
        element.name = name;
        elements.push_back(element);
    }
    // The bar's range is set nowhere else in this class, so code that changes elements by another
    // route must set it too.
    if (scrollBar)
        scrollBar->setRange(static_cast<int>(elements.size()), visibleRowCount());
}

void UITextureList::onShow(bool firstTime)
{
    // The base applies the menu file's first value of the variable, which
    // the listing below reads.
    UIWidget::onShow(firstTime);
    reload();
}

void UITextureList::addedToMenu()
{
    // Without a menu no bar is made and the list stays at its top rows. The new bar has no range
    // from here; the next reload sets it.
    if (!menu)
        return;
    scrollBar = new UIScrollBar;
    scrollBar->ownedByWidget = true;
    scrollBar->fitTo(settings.position, getSize());
    scrollBar->settings.drawOrder = settings.drawOrder + 1.0f;
    scrollBar->hideIfNotNeeded = true;
    scrollBar->settings.parentWidget = this;
    menu->addWidget(scrollBar);
}

void UITextureList::setShown(bool value)
{
    UIWidget::setShown(value);
    if (scrollBar)
        scrollBar->setShown(value);
}

void UITextureList::update(float elapsedSeconds)
{
    (void)elapsedSeconds;
    const String wanted = settings.userVar.isValid(false) ? settings.userVar.getString() : String();
    if (wanted != subDirectory)
        reload();
    // Nothing clears the highlight variable when the pointer leaves, so it keeps the name of the
    // last picture hovered.
    if (!highlightUserVar.isValid(false) || !isVisible(false))
        return;
    int mouseX = 0, mouseY = 0;
    getMouse(mouseX, mouseY);
    if (!containsPoint(mouseX, mouseY))
        return;
    const int index = elementAt(mouseX, mouseY);
    if (index != -1)
        highlightUserVar.setString(elementResourceName(index));
}

void UITextureList::activate(int button, bool pressed, int x, int y)
{
    if (!pressed || !isVisible(false))
        return;
    const int index = elementAt(x, y);
    if (index == -1)
        return;
    // Each button writes only to its own variable; a button whose variable is not valid does
    // nothing.
    if (button == 0 && textureUserVar.isValid(false))
        textureUserVar.setString(elementResourceName(index));
    else if (button == 1 && textureUserVarAlt.isValid(false))
        textureUserVarAlt.setString(elementResourceName(index));
}

// ---- Drawing ----

float UITextureList::getModelYaw() const
{
    return getDirectionAngle(modelDirection.value);
}

float UITextureList::getModelScale(const TextureListElement& element) const
{
    // A model still loading counts as scale 1, so it can change size once its resource has
    // arrived.
    if (autoScaleModelSize <= 0.0f || !gResourceSystem || !gResourceSystem->isLoaded(element.handle))
        return 1.0f;
    const auto* model = dynamic_cast<const ModelResource*>(gResourceSystem->getResource(element.handle));
    const Animation* animation = model ? model->getAnimation(0) : nullptr;
    if (!animation)
        return 1.0f;
    // An animation without its file has no bounds: the default radius.
    const AnimationResource* frames = animation->getAnimationResource();
    const float radius = frames ? frames->getFrameRadius(0) : 30.0f;
    // Written as a negated test so that a radius that is not a number also ends here, as zero and
    // negative ones do.
    if (!(radius > 0.0f))
        return 1.0f;
    // Models are shrunk but never enlarged: a limit of 30 gives 0.5 for a radius of 60 and 1 for a
    // radius of 20.
    return autoScaleModelSize < radius ? autoScaleModelSize / radius : 1.0f;
}

void UITextureList::draw()
{
    if (!isVisible(false))
        return;
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    int mouseX = 0, mouseY = 0;
    getMouse(mouseX, mouseY);
    // containsPoint supplies the horizontal test that elementAt leaves out.
    const int hovered = containsPoint(mouseX, mouseY) ? elementAt(mouseX, mouseY) : -1;
    const Vector2 at = getScreenPosition(false);
    float y = at.y;
    const int last = lastVisible();
    for (int i = firstVisible(); i <= last; ++i, y += elementSize.y + gap) {
        const TextureListElement& element = elements[static_cast<size_t>(i)];
        if (!useModels) {
            drawQuad(element.handle, at.x, y, at.x + elementSize.x, y + elementSize.y, getPaletteColor(0));
            if (i == hovered)
                drawQuad(selectionOutline, at.x, y, at.x + elementSize.x, y + elementSize.y, getPaletteColor(0));
            continue;
        }
        Vector2 place(at.x, y);
        if (gUISystem && gUISystem->isWidescreenCentered() && gGraphicsSystem && gGraphicsSystem->height > 0) {
            const float aspect = static_cast<float>(gGraphicsSystem->width) / static_cast<float>(gGraphicsSystem->height);
            // Pulls the preview toward the centre at x 320 by the ratio of the screen's aspect to
            // 4:3. On a 16:9 screen the ratio is about 1.333, so x 80 becomes -240 / 1.333 + 320 =
            // 140. Only the preview's place is changed; the label below still uses at.x.
            place.x = (place.x - 320.0f) / (aspect / 1.3333334f) + 320.0f;
        }
        renderer->camera().drawModelPreview(element.handle, place, elementSize, getModelYaw(),
                                            getModelScale(element));
        renderer->textDrawing().drawText(settings.font, element.name, at.x, y,
                                         getPaletteColor(i == hovered ? 2 : 0), false, 1.0f, 0.0f);
    }
}
