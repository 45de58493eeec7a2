#include "net/Fragment.h"

#include "core/LogSystem.h"

void Fragment::reset()
{
    data.clear();
    data.bitMode = true;
    number = -1;
    nextOffset = 0;
    complete = false;
    saved.clear();
    savedByOffset.clear();
    freeSlots.clear();
}

void Fragment::refuse(const char* reason, int offset, int length)
{
    logWarning(formatString("Fragment refused (%s): number %d offset %d length %d\n", reason, number, offset,
                            length));
    reset();
}

void Fragment::read(PackedData& piece)
{
    const int pieceNumber = piece.readInt(16);
    const int offset = piece.readInt(24);
    const int length = piece.readInt(16);
    // The header must describe exactly the bytes that follow it, and the
    // message must stay within what this buffer is willing to hold.
    if (piece.hasFailed() || length < 1 || length > pieceBytes || length != piece.getSize() - headerBytes) {
        refuse("length", offset, length);
        return;
    }
    if (offset < 0 || offset + length > maxMessageBytes) {
        refuse("offset", offset, length);
        return;
    }

    // Numbers wrap through -1, the value of an idle buffer: with nothing
    // assembled yet every piece starts a message of its own number.
    if (pieceNumber != number || nextOffset == 0) {
        reset();
        // Without its first piece a message cannot be assembled.
        if (offset != 0)
            return;
        number = pieceNumber;
        accept(piece, headerBytes, offset, length);
        return;
    }
    if (offset != 0 && offset == nextOffset) {
        accept(piece, headerBytes, offset, length);
        return;
    }
    save(piece, offset, length);
}

void Fragment::save(PackedData& piece, int offset, int length)
{
    if (savedByOffset.count(offset))
        return; // a copy of a piece already waiting
    if (savedCount() >= maxSavedPieces) {
        refuse("too many pieces", offset, length);
        return;
    }
    auto kept = std::make_unique<SavedFragment>();
    kept->data = piece;
    kept->offset = offset;
    kept->length = length;
    int slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
        saved[slot] = std::move(kept);
    } else {
        slot = static_cast<int>(saved.size());
        saved.push_back(std::move(kept));
    }
    savedByOffset[offset] = slot;
}

void Fragment::accept(PackedData& bytes, int firstByte, int offset, int length)
{
    data.bitMode = true;
    data.appendData(bytes, firstByte, -1);
    nextOffset = offset + length;
    // Saved pieces may continue the chain; each one used frees its slot.
    while (length >= pieceBytes) {
        auto found = savedByOffset.find(nextOffset);
        if (found == savedByOffset.end())
            return;
        const int slot = found->second;
        savedByOffset.erase(found);
        freeSlots.push_back(slot);
        std::unique_ptr<SavedFragment> next = std::move(saved[slot]);
        data.appendData(next->data, headerBytes, -1);
        nextOffset = next->offset + next->length;
        length = next->length;
    }
    finish();
}

void Fragment::finish()
{
    complete = true;
    saved.clear();
    savedByOffset.clear();
    freeSlots.clear();
    // A message made of pieces is never itself a piece: that would let a
    // peer nest reassembly.
    if (data.getSize() > 0 && static_cast<unsigned char>(data.getData()[0]) == pieceId) {
        refuse("nested piece", 0, data.getSize());
        return;
    }
    data.resetPosition();
}
