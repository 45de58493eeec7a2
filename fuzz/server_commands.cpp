// Command lines from a client in the game, run the way the server runs the
// lines of its frames: only through the client-to-server table. The input
// is the lines' text, one line per line break (each line ends at a 0 byte
// and is cut to the length a frame carries).
#include "FuzzTarget.h"
#include "FuzzWorld.h"

#include "server/game/GameCommands.h"

namespace {

// One plausible value per argument letter.
String sampleArguments(const char* letters)
{
    String line;
    for (const char* letter = letters; *letter; ++letter) {
        switch (*letter) {
        case 'f':
        case 'F':
            line += " 1.5";
            break;
        case 's':
        case 'S':
            line += " Peer";
            break;
        default:
            line += " 1";
            break;
        }
    }
    return line;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld* world = FuzzWorld::get();
    ClientData* record = world ? world->peerRecord() : nullptr;
    if (!record)
        return 0;
    for (const String& line : fuzzLines(data, size)) {
        // A line may take the peer out of the game.
        record = world->peerRecord();
        if (!record)
            break;
        Array<SavedCommand> lines;
        lines.push_back({line, record->lastExecutedClientFrame + 1});
        world->server().executeClientCommands(*record, record->player, lines);
    }
    world->settle();
    return 0;
}

void writeFuzzSeeds(FuzzSeeds& out)
{
    const Array<GameCommandRow>* topics[] = {&diplomacyCommandRows(), &covertCommandRows(),
                                             &characterCommandRows(), &partyCommandRows()};
    // One seed per topic, each a line of every row in it.
    const char* const names[] = {"diplomacy", "covert", "character", "party"};
    for (size_t topic = 0; topic < 4; ++topic) {
        String lines;
        for (const GameCommandRow& row : *topics[topic])
            lines += String(row.name) + sampleArguments(row.letters) + "\n";
        addFuzzSeed(out, names[topic], lines.c_str(), lines.size());
    }
    // The server's own rows, and lines of the host's own a client may try.
    const String own = "dataRate 20000\nlowBand 1\nkick Peer\nnewWorld 1 Normal Normal 2 1 Other\nquit\n"
                       "exec autoexec.cfg\nsetUserVar PlayerName Thief\n";
    addFuzzSeed(out, "server-own", own.c_str(), own.size());
}
