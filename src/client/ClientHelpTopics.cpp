// The help topics as the client's hooks answer them for a client without
// the interface (which keeps its own list): read from the "HelpTopics"
// entry at each question, so a reloaded database is seen at once. The entry is mod data: a topic that
// names no follow-on, or a missing entry, simply offers less.
#include "assets/Database.h"
#include "client/ClientHooks.h"

namespace {

DatabaseEntry* helpTopicsEntry()
{
    return gDatabase ? gDatabase->findEntry("HelpTopics") : nullptr;
}

void listTopics(Array<String>& out)
{
    out.clear();
    if (DatabaseEntry* entry = helpTopicsEntry())
        entry->getStringList("HelpTopic", out);
}

} // namespace

int ClientHooks::getHelpTopicCount()
{
    Array<String> topics;
    listTopics(topics);
    return static_cast<int>(topics.size());
}

int ClientHooks::findHelpTopic(const String& name)
{
    if (name.empty())
        return -1;
    Array<String> topics;
    listTopics(topics);
    for (size_t i = 0; i < topics.size(); ++i)
        if (topics[i].compareNoCase(name) == 0)
            return static_cast<int>(i);
    return -1;
}

String ClientHooks::getNextHelpTopic(int index)
{
    Array<String> topics;
    listTopics(topics);
    if (index < 0 || index >= static_cast<int>(topics.size()))
        return String();
    DatabaseEntry* entry = helpTopicsEntry();
    const String key = "NextHelpTopic" + topics[static_cast<size_t>(index)];
    return entry && entry->hasKey(key) ? entry->getString(key) : String();
}

String ClientHooks::getStartHelpTopic()
{
    DatabaseEntry* entry = helpTopicsEntry();
    return entry ? entry->getString("StartHelpTopic") : String();
}
