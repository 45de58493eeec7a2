// Sending in pieces and putting the pieces together again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "TransportTestHelpers.h"

namespace {

// Sends patterned messages through a capturing transport, which keeps each datagram for the test,
// then feeds those datagrams to a receiving Fragment in an order the test picks. The sender
// numbers a message from a counter shared across NetworkSystem and cuts it into pieces of at most
// 1300 bytes; the receiver joins pieces of one number by offset and treats a piece shorter than
// 1300 as the end. Later tests swap, repeat, mix or forge pieces. Because one Fragment serves a
// whole test, loops reset it before each case.
struct PieceHeader {
    int number;
    int offset;
    int length;
};

// Reads the fields in wire order: 8 bits of id, then number, offset and length, 64 bits in all.
// The id has to be read first or every later field shifts by a byte. The number is read as signed
// 16 bits, so comparing it with the counter works only while the counter is below 32768.
PieceHeader headerOf(const std::vector<char>& bytes)
{
    PackedData piece = datagramStream(bytes);
    piece.readUnsigned(8);
    PieceHeader header;
    header.number = piece.readInt(16);
    header.offset = piece.readInt(24);
    header.length = piece.readInt(16);
    return header;
}

bool sameBytes(const PackedData& a, const PackedData& b)
{
    // The size test comes first so that std::equal cannot run past the end of b.
    return a.getSize() == b.getSize() && std::equal(a.getData(), a.getData() + a.getSize(), b.getData());
}

class FragmentTest : public CapturingTransport {
  protected:
    // Sends message in pieces and returns them.
    std::vector<std::vector<char>> sendInPieces(PackedData& message)
    {
        EXPECT_TRUE(net->sendFragmented(socket, destination, message));
        // Hands back this sending alone; a second sending of 3000 bytes is expected to give three
        // pieces, not six.
        return takeSent();
    }

    Fragment fragment;
};

struct SplitCase {
    int size;
    // Whether the transport would split this size by itself. The test calls sendFragmented either
    // way, so 1300 is false here and still yields two pieces.
    bool needsPieces;
    std::vector<int> lengths;
    int assembledSize;
};

TEST_F(FragmentTest, MessagesSplitAtFullPiecesAndCompleteOnlyOnTheShortOne)
{
    // Sizes sit on both sides of the limit. A multiple of 1300 would end on a full piece, which
    // the receiver cannot tell from a middle one, so a byte is added: 2600 travels as 1300, 1300,
    // 1 and arrives as 2601. 3000 already ends on a short 400 and gains nothing.
    const SplitCase cases[] = {
        {100, false, {100}, 100},
        {1300, false, {1300, 1}, 1301},
        {1301, true, {1300, 1}, 1301},
        {2600, true, {1300, 1300, 1}, 2601},
        {3000, true, {1300, 1300, 400}, 3000},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        PackedData message = patternMessage(c.size);
        EXPECT_EQ(net->needsFragmenting(destination, message), c.needsPieces);
        // Copied before sending, because sendFragmented may lengthen the message it is given.
        const PackedData original = message;
        const int numberBefore = NetworkSystem::getFragmentNumber();
        std::vector<std::vector<char>> pieces = sendInPieces(message);
        EXPECT_EQ(NetworkSystem::getFragmentNumber(), numberBefore + 1);
        ASSERT_EQ(pieces.size(), c.lengths.size());
        int offset = 0;
        fragment.reset();
        for (size_t i = 0; i < pieces.size(); ++i) {
            PieceHeader header = headerOf(pieces[i]);
            EXPECT_EQ(header.number, numberBefore);
            EXPECT_EQ(header.offset, offset);
            EXPECT_EQ(header.length, c.lengths[i]);
            EXPECT_EQ(static_cast<int>(pieces[i].size()), Fragment::headerBytes + c.lengths[i]);
            offset += c.lengths[i];
            // Checked before each feed, so a buffer that called itself complete after a full piece
            // would fail here.
            EXPECT_FALSE(fragment.complete);
            feedPiece(fragment, pieces[i]);
        }
        ASSERT_TRUE(fragment.complete);
        EXPECT_EQ(fragment.data.getSize(), c.assembledSize);
        // The tail of an exact multiple is the one zero byte added to it.
        PackedData expected = original;
        if (c.assembledSize > c.size)
            expected.writeUnsigned(0, 8);
        EXPECT_TRUE(sameBytes(fragment.data, expected));
        EXPECT_EQ(fragment.data.readUnsigned(8), 1u) << "the assembled message reads from its id";
    }
}

TEST_F(FragmentTest, PiecesOutOfOrderAssembleAndASavedCopyIsDropped)
{
    PackedData message = patternMessage(2600);
    const PackedData original = message;
    std::vector<std::vector<char>> pieces = sendInPieces(message); // offsets 0, 1300, 2600
    ASSERT_EQ(pieces.size(), 3u);

    feedPiece(fragment, pieces[0]);
    // Offset 2600 is ahead of the 1300 bytes held, so the piece is saved; the repeat on the next
    // line must not be saved again.
    feedPiece(fragment, pieces[2]);
    feedPiece(fragment, pieces[2]);
    EXPECT_EQ(fragment.savedCount(), 1);
    EXPECT_FALSE(fragment.complete);
    // Fills the gap up to 2600, which lets the saved last piece join without being fed again.
    feedPiece(fragment, pieces[1]);
    ASSERT_TRUE(fragment.complete);
    EXPECT_EQ(fragment.savedCount(), 0);
    // Compares with the message as sent, already one byte longer than the copy taken before
    // sending.
    EXPECT_TRUE(sameBytes(fragment.data, message));
    EXPECT_EQ(fragment.data.getSize(), original.getSize() + 1);
}

TEST_F(FragmentTest, ANewNumberAtALaterOffsetDropsThePartialMessageAndItself)
{
    PackedData first = patternMessage(3000);
    std::vector<std::vector<char>> firstPieces = sendInPieces(first);
    PackedData second = patternMessage(3000, 2);
    std::vector<std::vector<char>> secondPieces = sendInPieces(second);

    feedPiece(fragment, firstPieces[0]);
    // Offset 1300 under another number can neither extend the first message nor start the second,
    // so the buffer goes back to idle, number -1.
    feedPiece(fragment, secondPieces[1]);
    EXPECT_EQ(fragment.number, -1);
    EXPECT_EQ(fragment.data.getSize(), 0);
    // The rest of either message can no longer complete anything.
    feedPiece(fragment, firstPieces[1]);
    feedPiece(fragment, firstPieces[2]);
    feedPiece(fragment, secondPieces[2]);
    EXPECT_FALSE(fragment.complete);
}

TEST_F(FragmentTest, AResendUnderTheSameNumberCompletesFromPiecesOfEitherSending)
{
    // The server reuses the number it recorded; the client lowers the counter.
    const std::vector<std::pair<const char*, std::function<void(int)>>> ways = {
        {"number to reuse", [](int number) { NetworkSystem::setFragmentNumberToReuse(number); }},
        {"lowered counter",
         [](int) { NetworkSystem::setFragmentNumber(NetworkSystem::getFragmentNumber() - 1); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        fragment.reset();
        PackedData message = patternMessage(3000);
        const int number = NetworkSystem::getFragmentNumber();
        std::vector<std::vector<char>> firstSending = sendInPieces(message);
        // Either way the next sending uses the earlier number, and the counter ends at number + 1
        // as if only one message had been sent.
        way.second(number);
        std::vector<std::vector<char>> secondSending = sendInPieces(message);
        EXPECT_EQ(NetworkSystem::getFragmentNumber(), number + 1);
        ASSERT_EQ(secondSending.size(), 3u);
        EXPECT_EQ(headerOf(secondSending[0]).number, number);

        feedPiece(fragment, firstSending[0]);
        feedPiece(fragment, secondSending[0]);
        feedPiece(fragment, secondSending[1]);
        EXPECT_FALSE(fragment.complete);
        // The last piece comes from the first sending; equal number, offsets and bytes make the
        // two sendings interchangeable.
        feedPiece(fragment, firstSending[2]);
        ASSERT_TRUE(fragment.complete);
        EXPECT_TRUE(sameBytes(fragment.data, message));
    }
}

TEST_F(FragmentTest, MessageNumbersWrapInSixteenBits)
{
    // 65535 travels as -1, the number of an idle buffer.
    for (int number : {32767, 32768, 65535, 65536}) {
        SCOPED_TRACE(number);
        NetworkSystem::setFragmentNumber(number);
        fragment.reset();
        PackedData message = patternMessage(3000);
        for (const std::vector<char>& piece : sendInPieces(message))
            feedPiece(fragment, piece);
        ASSERT_TRUE(fragment.complete);
        EXPECT_TRUE(sameBytes(fragment.data, message));
    }
}

TEST_F(FragmentTest, AFailedPieceMakesTheWholeSendFailButTheCounterMovesOn)
{
    // With every send failing, the counter must still move, so the next message does not share a
    // number with this one.
    net->failSends = true;
    PackedData message = patternMessage(3000);
    const int number = NetworkSystem::getFragmentNumber();
    EXPECT_FALSE(net->sendFragmented(socket, destination, message));
    EXPECT_EQ(NetworkSystem::getFragmentNumber(), number + 1);
    EXPECT_GE(engine.log().countContaining("Failed to send network message"), 1);
}

// ---- Pieces from a hostile peer ----

struct HostileCase {
    const char* name;
    // Pieces handed over after the first piece of an honest message.
    std::function<std::vector<std::vector<char>>(int number)> pieces;
};

TEST_F(FragmentTest, HostilePiecesAreRefusedAndTheNextMessageStillArrives)
{
    const HostileCase cases[] = {
        {"header cut short",
         [](int) {
             return std::vector<std::vector<char>>{{16, 1, 0}};
         }},
        {"length longer than the bytes",
         [](int n) { return std::vector<std::vector<char>>{makePiece(n, 1300, 1300, 40)}; }},
        {"length shorter than the bytes",
         [](int n) { return std::vector<std::vector<char>>{makePiece(n, 1300, 10, 40)}; }},
        {"zero length", [](int n) { return std::vector<std::vector<char>>{makePiece(n, 1300, 0, 0)}; }},
        {"over a full piece",
         [](int n) { return std::vector<std::vector<char>>{makePiece(n, 1300, 1301, 1301)}; }},
        {"negative offset",
         [](int n) { return std::vector<std::vector<char>>{makePiece(n, -1300, 1300, 1300)}; }},
        {"offset past the size limit",
         [](int n) {
             // The offset itself is inside the limit, but offset plus length ends 1290 bytes
             // beyond it.
             return std::vector<std::vector<char>>{makePiece(n, Fragment::maxMessageBytes - 10, 1300, 1300)};
         }},
        {"more saved pieces than a message can have",
         [](int n) {
             std::vector<std::vector<char>> out;
             // The bound is inclusive, giving one piece more than may be saved. Each has its own
             // offset beyond the 1300 bytes held, so none is dropped as a copy.
             for (int i = 0; i <= Fragment::maxSavedPieces; ++i)
                 out.push_back(makePiece(n, 2600 + i, 1, 1));
             return out;
         }},
        {"a whole message that is itself a piece",
         [](int n) {
             // At 20 bytes this piece is a whole message by itself, and its content starts with
             // the piece id.
             return std::vector<std::vector<char>>{makePiece(n + 1, 0, 20, 20, Fragment::pieceId)};
         }},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        fragment.reset();
        engine.log().clear();
        const int number = 77;
        // Leaves a partial message in the buffer, so the checks below can see it being dropped.
        feedPiece(fragment, makePiece(number, 0, 1300, 1300));
        for (const std::vector<char>& piece : c.pieces(number))
            feedPiece(fragment, piece);
        EXPECT_FALSE(fragment.complete);
        EXPECT_EQ(fragment.savedCount(), 0);
        EXPECT_EQ(fragment.number, -1) << "the partial message is dropped";
        // Exactly one refusal is expected per case, which is why the log is cleared at the top of
        // the loop.
        EXPECT_EQ(engine.log().countContaining("Fragment refused"), 1);

        PackedData good = patternMessage(2000, 3);
        for (const std::vector<char>& piece : sendInPieces(good))
            feedPiece(fragment, piece);
        ASSERT_TRUE(fragment.complete);
        EXPECT_TRUE(sameBytes(fragment.data, good));
    }
}

TEST_F(FragmentTest, AMessageMadeOfPiecesThatIsItselfAPieceIsDropped)
{
    // Each piece is well formed; only the assembled message, whose first byte is the piece id,
    // gives a reason to refuse it.
    PackedData nested = patternMessage(3000, Fragment::pieceId);
    for (const std::vector<char>& piece : sendInPieces(nested))
        feedPiece(fragment, piece);
    EXPECT_FALSE(fragment.complete);
    EXPECT_EQ(fragment.data.getSize(), 0);
    EXPECT_EQ(engine.log().countContaining("Fragment refused"), 1);
}

} // namespace
