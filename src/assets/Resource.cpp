/*
 * Holds the file bytes of an asset and counts references to its slot. A resource frees its bytes
 * only while keepsFileData is set; otherwise that is left to the loader. Handles add references
 * through loadResource and give them up through clear, while moves pass an index on uncounted.
 */
#include "assets/Resource.h"

#include <cstring>

#include "assets/ResourceManager.h"
#include "core/LogSystem.h"
#include "core/MemoryStats.h"

Resource::~Resource()
{
    if (keepsFileData)
        gMemoryStats.free(data);
}

void Resource::printInfo()
{
    logPrint("This type doesn't support printInfo yet (ask a programmer if really needed)");
}

int Resource::getSubType() const
{
    return -1;
}

void Resource::setKeepsFileData(bool keep)
{
    keepsFileData = keep;
    // The loader frees the buffer; holding on to it would leave a dangling pointer.
    if (!keep) {
        data = nullptr;
        size = 0;
    }
}

String Resource::getName() const
{
    return gResourceSystem ? gResourceSystem->getSlotName(slotIndex) : String();
}

void Resource::setFileData(unsigned char* buffer, int length)
{
    // Setting the same buffer again must not free it.
    if (data != buffer && keepsFileData)
        gMemoryStats.free(data);
    data = buffer;
    size = buffer ? length : 0;
}

TextResource* createTextResource(const String& text)
{
    const size_t length = text.size() + 1;
    auto* buffer = static_cast<unsigned char*>(gMemoryStats.allocate(length, MemoryGeneral));
    // A failed allocation gives an empty resource, not null.
    if (!buffer)
        return new TextResource();
    std::memcpy(buffer, text.c_str(), length);
    return new TextResource(buffer, static_cast<int>(length));
}

// ---- ResourceHandle ----

ResourceHandle::ResourceHandle(const ResourceHandle& other)
{
    loadResource(other.index);
}

ResourceHandle::ResourceHandle(ResourceHandle&& other) noexcept : index(other.index)
{
    // The reference moves with the index; emptying other keeps its destructor from releasing it.
    other.index = -1;
}

ResourceHandle& ResourceHandle::operator=(const ResourceHandle& other)
{
    // Skipped for the same slot, whose last reference could otherwise be dropped before the new
    // one is added.
    if (other.index != index)
        unsafeSetIndex(other.index);
    return *this;
}

ResourceHandle& ResourceHandle::operator=(ResourceHandle&& other) noexcept
{
    if (this != &other) {
        clear();
        index = other.index;
        other.index = -1;
    }
    return *this;
}

ResourceHandle::~ResourceHandle()
{
    clear();
}

void ResourceHandle::clear()
{
    // Must come before the index is reset, since the call gets the slot from this handle.
    if (index != -1 && gResourceSystem)
        gResourceSystem->releaseResource(*this);
    index = -1;
}

void ResourceHandle::unsafeSetIndex(int newIndex)
{
    clear();
    loadResource(newIndex);
}

void ResourceHandle::loadResource(int newIndex)
{
    if (index != -1)
        clear();
    index = newIndex;
    if (index != -1 && gResourceSystem)
        gResourceSystem->addReference(*this);
}
