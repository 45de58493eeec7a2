/*
 * Holds the editor's one area in either of two ways: a new area is owned through a plain pointer,
 * a loaded one is reached through a resource handle. The flag areaIsResource says which is in
 * force, and getArea hides the difference from callers. Both createNew and load overwrite what was
 * held, so release must be called before them.
 */
#include "tools/editors/EditorDocument.h"

#include <strings.h>

#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Systems.h"
#include "shared/AreaBlockFile.h"

AreaResource* EditorDocument::getArea()
{
    if (!areaIsResource)
        return ownedArea;
    if (areaHandle.isEmpty() || !gResourceSystem)
        return nullptr;
    // The cast gives null when the resource is of another type, and callers treat that as having
    // no area.
    return dynamic_cast<AreaResource*>(gResourceSystem->getResource(areaHandle));
}

void EditorDocument::release()
{
    if (areaIsResource) {
        // Undoes the acquire made in load, and must come while the handle can still find the area.
        if (AreaResource* area = getArea())
            area->release();
        if (gResourceSystem && !areaHandle.isEmpty())
            gResourceSystem->releaseResource(areaHandle);
        areaHandle = ResourceHandle();
    } else {
        delete ownedArea;
        ownedArea = nullptr;
    }
}

void EditorDocument::createNew(int blockWidth, int blockHeight)
{
    ownedArea = new AreaResource(blockWidth, blockHeight);
    areaIsResource = false;
}

bool EditorDocument::load(const String& name)
{
    const String path = getAreaPath(name);
    // The resource manager treats a missing file as fatal: look first.
    if (!gResourceSystem || !gFileSystem || !gFileSystem->fileExists(path))
        return false;
    gResourceSystem->requestResource(path, areaHandle);
    // Set before getArea, which would otherwise return the owned pointer instead of the requested
    // resource.
    areaIsResource = true;
    AreaResource* area = getArea();
    if (!area) {
        // A damaged file never became an area: keep no handle to it.
        if (!areaHandle.isEmpty())
            gResourceSystem->releaseResource(areaHandle);
        areaHandle = ResourceHandle();
        // Back to the owned form, whose pointer is null after release, so getArea reports no area.
        areaIsResource = false;
        return false;
    }
    area->acquire();
    return true;
}

bool EditorDocument::save(const String& name)
{
    AreaResource* area = getArea();
    if (!area || !gFileSystem)
        return false;
    const String path = getAreaPath(name);
    // Pruning works on the area being edited and comes before writeText, so the file holds the
    // pruned state.
    area->pruneEntries();
    if (gFileSystem->saveFileSafely(path, DirAssetUserWritable, area->writeText()))
        return true;
    if (gDebugSystem)
        gDebugSystem->playBeep();
    logWarning(formatString("%s not saved correctly\n", path.c_str()));
    return false;
}

bool EditorDocument::isAcceptableName(const String& name)
{
    const String extension = ".ara";
    // Something must stand before the extension: ".ara" alone is refused, "a.ara" passes.
    if (name.size() <= extension.size() || !FileSystem::checkRelativeName(name))
        return false;
    // Upper and lower case are equal here, so "CAVE.ARA" is accepted too.
    if (strcasecmp(name.c_str() + name.size() - extension.size(), extension.c_str()) != 0)
        return false;
    const String path = FileSystem::fixSlashes(name);
    if (path[0] == '/')
        return false;
    size_t start = 0;
    // Checks the path part by part. "caves/a.ara" gives "caves" and "a.ara" and passes;
    // "caves/../a.ara" stops at "..", and "caves//a.ara" at the empty part. After the last part
    // start lies beyond the end, which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == String::npos)
            end = path.size();
        const String part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}
