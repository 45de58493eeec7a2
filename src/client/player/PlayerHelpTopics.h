#pragma once
// The local player's help topics: which ones the player has read (saved
// with the character) and the offering of hints, the small buttons through
// which the interface lets the player open a topic. The interface owns the
// list of topics and the buttons (reached through the client's hooks); this
// part decides when a topic is offered.
//
// A hint is offered only in a real game that has begun taking in snapshots;
// a topic already read offers its unread follow-on instead. The offers the
// part makes on the player's behalf (follow-ons of a read topic, the start
// topic, the hints for a new entity) go through the player's own showHint,
// so whatever the player does with a hint applies to them too.
#include "core/Containers.h"
#include "core/String.h"

class EntityClient;
class PlayerClient;

class PlayerHelpTopics {
  public:
    // One bit per topic of the interface, in its order; set = read.
    BitArray shownHints;

    // As many clear bits as the interface has topics.
    void sizeToTopics();
    // Offers the topic, or the first unread topic of its follow-on chain;
    // openTopic also opens its text at once.
    void showHint(const String& name, bool openTopic) const;
    // False outside shownHints.
    bool isHelpTopicRead(int index) const;
    // -1 and an index outside shownHints change nothing; otherwise the topic
    // is read and its follow-on offered.
    void readHelpTopic(PlayerClient& player, int index);
    void readAllHelpTopics();
    // Every topic unread again, then the start topic offered opened.
    void resetAllHelpTopics(PlayerClient& player);
    void showStartHint(PlayerClient& player) const;
    // The hints a newly seen entity offers (by its kind, its covenant and
    // whether it can be used or fought); nothing for null or an entity
    // without a database entry.
    void showEntityHints(PlayerClient& player, const EntityClient* entity) const;
    // The same hints, by name, in the order they are offered.
    static void collectEntityHints(const PlayerClient& player, const EntityClient& entity, Array<String>& out);
};
