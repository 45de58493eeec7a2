#pragma once
// Kinds of the news lines the world sends players.
struct NewsMessageTypes {
    enum MessageType {
        MessageOwnNews = 2,     // about the players' covenant or its allies
        MessageForeignNews = 3, // about other covenants
        MessageRefused = 4,
        MessageRefusedQuiet = 5,
        MessageChat = 7,
        MessageCovenantNews = 8,
    };
};
