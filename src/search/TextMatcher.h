#pragma once

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

// Finds a search text in the editor's bytes, counting positions in characters the way the editor
// pane counts them: a valid UTF-8 sequence is one character, every byte of an invalid sequence is a
// character of its own, and CR LF is two. Case-insensitive matching folds letters of every script;
// whole-word matching treats letters, digits, combining marks and "_" of every script as word
// characters.
class TextMatcher
{
public:
    // Option bits, as the dialog passes them: 2 whole words only, 4 match case.
    enum Option { WholeWord = 2, MatchCase = 4 };

    // A range of characters: its start and its length.
    using Range = QPair<int, int>;

    // The text is read in place: it must stay unchanged while the matcher is in use.
    TextMatcher(QByteArrayView text, const QString& needle, int options);

    // The search text's length in characters.
    int needleLength() const { return int(m_needle.size()); }

    // The start of the first match at or after the character position from, or -1. An empty
    // search text finds nothing.
    int find(int from) const;

    // What replacing the range first by the replacement text and then every later match does,
    // as the ranges of the present text to replace: first, then each match met when every search
    // starts after the text just put in. A match never starts inside inserted text, so the list
    // always ends; a whole-word test at the start of a match sees the inserted text before it.
    QList<Range> replaceAllRanges(const Range& first, const QString& replacement) const;

private:
    struct Cursor
    {
        int byte = 0;
        int character = 0;
    };

    // The character at a byte offset and its width in bytes, as the editor steps over it.
    char32_t decodeAt(int byte, int* width) const;
    char32_t fold(char32_t c) const;
    // The cursor at a character position, walking from the start; stops at the end of the text.
    Cursor seek(int character, char32_t* before) const;
    // Searches on from a cursor; before is the character in front of it (0 at the start). On a
    // match returns true with the cursor at the match, before the character in front of the match
    // and *end just after it.
    bool scan(Cursor& at, char32_t& before, Cursor* end) const;
    // True when the needle matches at byte; sets *end after the match and *last to its last character.
    bool matchesAt(int byte, Cursor* end, char32_t* last) const;

    const QByteArrayView m_text;
    QVector<char32_t> m_needle;
    bool m_matchCase;
    bool m_wholeWord;
};
