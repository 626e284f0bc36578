#include "bidi.h"

namespace Bidi {
namespace {

bool opensIsolate(char16_t c)
{
    return c >= 0x2066 && c <= 0x2068; // LRI, RLI, FSI
}

// One paragraph of the value between `opener` and a closing mark. The value's
// own isolates are balanced inside it: a stray closing mark of its own would
// end the wrapper early and set the rest of the value loose in the sentence,
// and one left open would draw the rest of the sentence into the value.
// Embeddings and overrides (U+202A to U+202E) need nothing: the closing mark
// ends them with the isolate.
void appendWrapped(QString &out, char16_t opener, QStringView paragraph)
{
    out.append(QChar(opener));
    int open = 0;
    for (const QChar c : paragraph) {
        if (opensIsolate(c.unicode())) {
            ++open;
        } else if (c.unicode() == kPopIsolate) {
            if (open == 0)
                continue;
            --open;
        }
        out.append(c);
    }
    out.append(QString(open, QChar(kPopIsolate)));
    out.append(QChar(kPopIsolate));
}

// Whether a piece of text can change the order of what is around it or be
// reordered itself: right-to-left letters, Arabic digits, direction controls.
bool hasOwnDirection(QStringView piece)
{
    for (const QChar c : piece) {
        switch (c.direction()) {
        case QChar::DirL:
        case QChar::DirEN:
        case QChar::DirES:
        case QChar::DirET:
        case QChar::DirCS:
        case QChar::DirWS:
        case QChar::DirON:
        case QChar::DirBN:
        case QChar::DirNSM:
        case QChar::DirS:
            break;
        default:
            return true;
        }
    }
    return false;
}

// Each paragraph of `text` through `wrapParagraph`: a paragraph separator ends
// every isolate and embedding, so each paragraph is wrapped on its own.
template <class Wrap> QString byParagraph(const QString &text, Wrap wrapParagraph)
{
    if (text.isEmpty())
        return text;
    QString out;
    out.reserve(text.size() + 8);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).direction() != QChar::DirB)
            continue;
        wrapParagraph(out, QStringView(text).sliced(start, i - start));
        out.append(text.at(i));
        start = i + 1;
    }
    wrapParagraph(out, QStringView(text).sliced(start));
    return out;
}

} // namespace

QString isolate(const QString &text)
{
    return byParagraph(text, [](QString &out, QStringView paragraph) {
        appendWrapped(out, kFirstStrongIsolate, paragraph);
    });
}

QString path(const QString &path)
{
    // Inside the left-to-right unit, a folder or file name with letters of
    // its own direction is isolated too: two Arabic names on either side of
    // a "/" would otherwise read as one right-to-left phrase, in reverse.
    return byParagraph(path, [](QString &out, QStringView paragraph) {
        out.append(QChar(kLeftToRightIsolate));
        qsizetype start = 0;
        for (qsizetype i = 0; i <= paragraph.size(); ++i) {
            if (i < paragraph.size() && paragraph.at(i) != u'/' && paragraph.at(i) != u'\\')
                continue;
            const QStringView piece = paragraph.sliced(start, i - start);
            if (hasOwnDirection(piece))
                appendWrapped(out, kLeftToRightIsolate, piece);
            else
                out.append(piece);
            if (i < paragraph.size())
                out.append(paragraph.at(i));
            start = i + 1;
        }
        out.append(QChar(kPopIsolate));
    });
}

} // namespace Bidi
