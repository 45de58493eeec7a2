/*
 * Ties the area editor together: it holds the shared state and passes menu, key and frame work on
 * to the document, block panel, painter and view. Commands arrive as calls such as newArea,
 * loadArea and saveArea, which change the document first and then bring the selection, the level
 * and the menu into line with it. Once per frame, update repeats strokes and copies the menu
 * variables into the selected block. The flag document.saved records whether there are changes to
 * keep, and fullLevelBuilt whether the level has been laid out from the present area.
 */
#include "tools/editors/Editor.h"

#include "client/Client.h"
#include "client/Systems.h"
#include "shared/AreaBlockFile.h"
#include "shared/Level.h"
#include "tools/editors/EditorCommands.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UITextureList.h"
#include "ui/WidgetKinds.h"

namespace {

bool editorKeyHandler(int key, bool down, bool /*repeat*/)
{
    // The pointer is checked on each key because the client holds a plain function, not an editor
    // object.
    return gEditor && gEditor->keyPress(key, down);
}

// A list found by name counts only while texture lists exist at all: a
// menu cannot have made one of a kind the factory does not know.
UIWidget* findList(const char* name)
{
    if (!gUISystem || !findWidgetKind("TextureList"))
        return nullptr;
    return gUISystem->findWidget(name);
}

} // namespace

Editor::Editor() : level(std::make_unique<Level>()), blocks(*this), painter(*this), view(*this) {}

Editor::~Editor()
{
    // Leaving comes first: it ends the stroke and hands back the menu and key handler while the
    // painter is still whole.
    leave();
    painter.releaseBrushes();
    document.release();
    level.reset();
}

void Editor::create()
{
    if (!gEditor)
        gEditor = new Editor;
}

void Editor::destroy()
{
    // gEditor still points to the editor while its destructor runs and becomes null only
    // afterwards.
    delete gEditor;
    gEditor = nullptr;
}

void Editor::init()
{
    // The variables are bound first because the steps below already write to them: selectBlock
    // sets the edge names and newArea the file name.
    vars.bind();
    registerEditorCommands(*this);
    view.init();
    view.loadOutline();
    onMenusLoaded();
    blocks.selectBlock(-1);
    // Without its menu the editor holds no area and stays unusable.
    if (menu) {
        setObjectMode();
        newArea();
    }
}

void Editor::onMenusLoaded()
{
    menu = gUISystem ? gUISystem->findMenu("Editor") : nullptr;
    textureList = findList("Editor::TextureList");
    objectList = findList("Editor::ObjectList");
}

void Editor::enter()
{
    if (active)
        return;
    if (gUISystem)
        gUISystem->pushMenuByName("Editor");
    // Set before buildFullLevel; a second enter returns early, so the menu is not pushed twice.
    active = true;
    if (gClient)
        gClient->setKeyHandler(editorKeyHandler);
    // An area made while away is laid out for the whole-level view now.
    if (vars.isFullLevel() && !fullLevelBuilt)
        buildFullLevel();
}

void Editor::leave()
{
    if (!active)
        return;
    painter.endStroke();
    if (gUISystem)
        gUISystem->popMenuByName("Editor");
    active = false;
    if (gClient)
        gClient->clearKeyHandler(editorKeyHandler);
}

void Editor::setTextureMode()
{
    // With either list missing the mode stays as it was, so textureMode agrees with the list on
    // show.
    if (!textureList || !objectList)
        return;
    textureList->setShown(true);
    objectList->setShown(false);
    textureMode = true;
}

void Editor::setObjectMode()
{
    if (!textureList || !objectList)
        return;
    textureList->setShown(false);
    objectList->setShown(true);
    textureMode = false;
}

void Editor::rotateObjects(bool clockwise)
{
    // Directions run from 0 to 7 and wrap: from 7 clockwise gives 0, from 0 counter-clockwise
    // gives 7.
    if (clockwise)
        objectDirection = objectDirection == 7 ? 0 : objectDirection + 1;
    else
        objectDirection = objectDirection == 0 ? 7 : objectDirection - 1;
    // The list shows its models turned the way they will be placed.
    if (auto* list = dynamic_cast<UITextureList*>(objectList))
        list->setModelDirection(Direction(static_cast<SimpleDirection>(objectDirection)));
}

AreaBlock* Editor::getCurrentBlock()
{
    AreaResource* area = getArea();
    return area ? area->getBlock(blocks.getCurrentBlock()) : nullptr;
}

void Editor::newArea()
{
    // The old area must go first, since createNew overwrites the owned pointer without freeing it.
    document.release();
    document.createNew(getAreaBlockTileWidth(), getAreaBlockTileHeight());
    vars.areaFileName.setString("");
    blocks.selectBlock(-1);
    refreshMenu();
    AreaResource* area = getArea();
    // The level never keeps presenting an area that is gone.
    level->setEditorBlock(area, -1);
    fullLevelBuilt = false;
    // These names must exist before buildFullLevel, because createDefaultBlocks looks up
    // "levelEdgeClosed" for the outer edges.
    for (const char* name : {"open", "levelEdgeClosed", "levelBottleneck", "levelEdgeOpen"})
        area->addConnectionKind(name);
    if (active)
        buildFullLevel();
    document.saved = true;
}

void Editor::loadArea()
{
    const String name = vars.areaFileName.getString();
    // Checked before anything is released, so a refused name leaves the current area and selection
    // untouched.
    if (!EditorDocument::isAcceptableName(name)) {
        logWarning(formatString("Refused the area name %s\n", name.c_str()));
        return;
    }
    document.release();
    blocks.selectBlock(-1);
    if (!document.load(name)) {
        // Nothing half-loaded stays: the editor goes on with an empty area.
        logWarning(formatString("Couldn't load area %s\n", EditorDocument::getAreaPath(name).c_str()));
        newArea();
        return;
    }
    level->setEditorBlock(getArea(), -1);
    fullLevelBuilt = false;
    buildFullLevel();
    refreshMenu();
    level->clearTiles();
    document.saved = true;
}

void Editor::saveArea()
{
    const String name = vars.areaFileName.getString();
    if (name.empty()) {
        showMenu("EditorSaveAs");
        return;
    }
    if (!EditorDocument::isAcceptableName(name)) {
        logWarning(
            formatString("Refused the area name %s: areas are saved as Levels/<name>.ara\n", name.c_str()));
        showMenu("EditorSaveAs");
        return;
    }
    // A failed write leaves saved false, so the commands that check it still ask.
    if (getArea())
        document.saved = document.save(name);
}

void Editor::buildFullLevel()
{
    AreaResource* area = getArea();
    // Returning here leaves fullLevelBuilt as it is, so enter can still build later once the
    // full-level view is on.
    if (!vars.isFullLevel() || !area)
        return;
    if (area->getBlockCount() == 0) {
        blocks.createDefaultBlocks();
        // The default blocks are changes to keep: leaving must ask first.
        document.saved = false;
    }
    level->setEditorResource(area);
    fullLevelBuilt = true;
}

void Editor::update()
{
    // Puts the handler back when the client has none; a handler set by someone else is left in
    // place.
    if (gClient && !gClient->hasKeyHandler())
        gClient->setKeyHandler(editorKeyHandler);
    painter.repeatStroke();
    // The change mark is cleared even when the view was switched off and nothing was built;
    // otherwise the test would succeed again every frame.
    if (vars.fullLevel.hasChanged()) {
        buildFullLevel();
        vars.fullLevel.clearChanged();
    }
    if (blocks.getCurrentBlock() != -1)
        blocks.updateProperties();
    view.updateHighlight();
}

void Editor::reloadGroundDetail()
{
    if (level)
        level->reloadGroundDetail();
}

void Editor::showMenu(const char* name)
{
    if (gUISystem)
        gUISystem->pushMenuByName(name);
}

void Editor::refreshMenu()
{
    if (menu)
        menu->refreshWidgets();
}
