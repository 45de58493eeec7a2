#pragma once
// Resource: the base of every asset the resource manager loads (models,
// textures, sounds, text...). ResourceHandle: the counted reference to one
// slot of the resource manager, which is how every owner holds an asset.
//
// A resource keeps the file's bytes (data, size) by default and frees them
// through the memory statistics when it goes; one that has built everything
// it needs calls setKeepsFileData(false) inside its processor's load, and the
// loader frees the buffer as soon as load returns.
#include "core/String.h"

class Resource {
  public:
    Resource() = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    virtual ~Resource();

    // Logs what the resource is; the base only says it cannot.
    virtual void printInfo();
    // Kinds that come in variants return their variant number; -1 otherwise.
    virtual int getSubType() const;

    unsigned char* getData() const { return data; }
    int getSize() const { return size; }
    bool getKeepsFileData() const { return keepsFileData; }
    // false: the loader frees the file buffer after load returns, and the
    // resource forgets it.
    void setKeepsFileData(bool keep);
    int getSlotIndex() const { return slotIndex; }
    // The name of this resource's own slot (empty before it is stored).
    String getName() const;

    // Takes ownership of a buffer from MemoryStats::allocate.
    void setFileData(unsigned char* buffer, int length);

  private:
    friend class ResourceSystem;

    unsigned char* data = nullptr;
    int size = 0;
    bool keepsFileData = true;
    int slotIndex = -1;
};

// A plain text file: data and size are the file's bytes (no terminator).
class TextResource : public Resource {
  public:
    TextResource() = default;
    // Takes ownership of a buffer from MemoryStats::allocate (may be null).
    TextResource(unsigned char* buffer, int length) { setFileData(buffer, length); }
};

// A copy of text followed by a zero byte; size is the length plus one.
TextResource* createTextResource(const String& text);

// One slot index, -1 when empty. Copies add a reference; assignment, clear
// and destruction release the old one. Nothing is counted once the resource
// manager is gone.
class ResourceHandle {
  public:
    ResourceHandle() = default;
    ResourceHandle(const ResourceHandle& other);
    ResourceHandle(ResourceHandle&& other) noexcept;
    ResourceHandle& operator=(const ResourceHandle& other);
    ResourceHandle& operator=(ResourceHandle&& other) noexcept;
    ~ResourceHandle();

    int getIndex() const { return index; }
    bool isEmpty() const { return index == -1; }
    // Releases the reference and empties the handle.
    void clear();
    // Releases the old slot and references index (-1 just empties).
    void unsafeSetIndex(int newIndex);
    // Adds a reference to slot newIndex and holds it; the copy operation.
    void loadResource(int newIndex);

    bool operator==(const ResourceHandle& other) const { return index == other.index; }
    bool operator!=(const ResourceHandle& other) const { return index != other.index; }

  private:
    friend class ResourceSystem;

    int index = -1;
};
