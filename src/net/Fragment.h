#pragma once
// Reassembles one peer's long messages from the pieces NetworkSystem::
// sendFragmented makes. A piece is a bit-packed datagram: id 16 (8 bits),
// message number (16, signed), byte offset (24, signed), length (16, signed),
// then `length` bytes of the message. Pieces arrive in any order; those ahead
// of the next expected offset wait in `saved`. A piece shorter than the full
// piece size ends the message.
//
// Everything in a piece comes from the network, so a piece whose header does
// not describe its own bytes, or whose message would outgrow maxMessageBytes,
// is refused with a log line, and a message that would need more saved pieces
// than such a message can have is dropped.
#include <memory>
#include <unordered_map>

#include "core/Containers.h"
#include "core/PackedData.h"

struct SavedFragment {
    // The piece as it arrived, header included (copied whole, which is far
    // cheaper than re-packing its bytes); its bytes start at headerBytes.
    PackedData data;
    int offset = 0;
    int length = 0;
};

class Fragment {
  public:
    // Bytes of message data in a full piece, and the header in front of them.
    static constexpr int pieceBytes = 1300;
    static constexpr int headerBytes = 8;
    static constexpr int pieceId = 16;
    // Far above anything the game sends; bounds memory per peer.
    static constexpr int maxMessageBytes = 4 * 1024 * 1024;
    static constexpr int maxSavedPieces = maxMessageBytes / pieceBytes;

    Fragment() { reset(); }

    // piece's read position is just after its 8-bit id. The caller then tests
    // `complete`, handles `data` as one message from the same sender and
    // calls reset.
    void read(PackedData& piece);
    void reset();

    // Pieces waiting out of turn.
    int savedCount() const { return static_cast<int>(savedByOffset.size()); }

    PackedData data;
    int number = -1;
    int nextOffset = 0;
    bool complete = false;
    Array<std::unique_ptr<SavedFragment>> saved;

  private:
    // Which slot of `saved` holds the piece at an offset, and the emptied
    // slots to reuse: shuffled pieces of a long message stay linear.
    std::unordered_map<int, int> savedByOffset;
    Array<int> freeSlots;

    // Appends the bytes of a piece that starts at nextOffset; completes the
    // message or continues with saved pieces that now fit.
    void accept(PackedData& bytes, int firstByte, int offset, int length);
    void save(PackedData& piece, int offset, int length);
    void finish();
    // Drops the partial message with one log line.
    void refuse(const char* reason, int offset, int length);
};
