#include "guide/PageRenderer.h"

#include "guide/GuideFormat.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace glimmet {

namespace guide {

namespace {

// A 16-bit counter's increment: past 32767 it is not made.
qint16 plusOne(qint16 n)
{
    return n < std::numeric_limits<qint16>::max() ? qint16(n + 1) : n;
}

QStringView chopTrailing(QStringView text, QChar c)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == c)
        --n;
    return text.first(n);
}

// The working values of one rendering. Positions are 1-based, as the line
// rules count them; `at(i)` reads the character at position i.
class NodeRenderer {
public:
    explicit NodeRenderer(float origin) : origin_(origin) {}

    // Steps 2 to 5 for one line read; returns whether the node has ended.
    bool addLine(const QString &read)
    {
        if (isBareEndLine(read)) {
            page_.linecount = plusOne(page_.linecount);
            return true;
        }
        line_ = preparation_.prepare(read);
        makePageLine();
        page_.linecount = plusOne(page_.linecount);
        return beginsEndLine(line_);
    }

    RenderedPage take() { return std::move(page_); }

private:
    qsizetype length() const { return line_.size(); }
    char16_t at(qsizetype i) const { return i >= 1 && i <= length() ? line_[i - 1].unicode() : 0; }
    // `count` characters from position `start`, cut to the line; empty for
    // a negative count.
    QStringView cut(qsizetype start, qsizetype count) const
    {
        if (count <= 0 || start > length())
            return {};
        return line_.mid(start - 1, count);
    }

    void makePageLine()
    {
        copyStart_ = 1;
        measure_ = 0;
        if (line_.isEmpty()) {
            page_.text.append(QLatin1Char('\n'));
            return;
        }
        if (!line_.contains(QLatin1String("@{\""))) {
            page_.text.append(line_);
            page_.text.append(QLatin1Char('\n'));
            return;
        }
        // A copy in front of a command does not move copy start, so each
        // "@{" of a run without "}" copies the text since the last "}" again:
        // a page growing with the square of its line (a 32 KB guide made 128
        // million characters). Those copies together put at most four times
        // the line's length on the page, which no line with its commands
        // closed comes near; the rest is cut. The measure text keeps its full
        // length.
        qsizetype copyRoom = 4 * length();
        for (qsizetype i = 1; i <= length() + 1; ++i) {
            const char16_t c = at(i);
            if (c == '@' && at(i + 1) == '{') {
                commandStart_ = i;
                const qsizetype count = i - 1 - copyStart_;
                if (count > 0) {
                    const qsizetype copied = std::min(count, copyRoom);
                    page_.text.append(cut(copyStart_, copied));
                    copyRoom -= copied;
                    measure_ += count;
                }
            }
            if (foldUpper(c) == 'L' && equalsIgnoringCase(cut(i, 4), u"LINK"))
                actionEnd_ = i - 1;
            if (c == '}')
                makeLink(i);
        }
        page_.text.append(cut(copyStart_, length() - copyStart_ + 1));
        page_.text.append(QLatin1Char('\n'));
    }

    // The label from `@{"` up to the second character before "LINK", then
    // trailing blanks and trailing double quotes removed.
    QString caption() const
    {
        const QStringView text = cut(commandStart_ + 3, actionEnd_ - (commandStart_ + 3));
        return chopTrailing(chopTrailing(text, QLatin1Char(' ')), QLatin1Char('"')).toString();
    }

    // From the fifth character after "LINK" began up to the next "}" after
    // the first character (which is always taken), or to the end of the line.
    QString target() const
    {
        const qsizetype from = actionEnd_ + 6;
        if (from > length())
            return QString();
        qsizetype end = line_.indexOf(QLatin1Char('}'), from); // 0-based: position from + 1 on
        if (end < 0)
            end = length();
        return chopTrailing(line_.mid(from - 1, end - (from - 1)), QLatin1Char(' ')).toString();
    }

    // The "}" at position i.
    void makeLink(qsizetype i)
    {
        if (page_.linkcount < kLinkButtons) {
            const QString label = caption();
            const qsizetype L = label.size();
            PageLink link;
            link.caption = label;
            link.left = float(kCharacterWidth * double(measure_));
            measure_ += L + 2;
            const qsizetype gapStart = page_.text.size();
            page_.text.resize(gapStart + 14 * L / 5 + 1, QLatin1Char(' '));
            page_.gaps.push_back({gapStart, page_.text.size(), measure_});
            link.top = origin_ + kPageLineHeight * float(page_.linecount);
            link.width = float(90 * L + 65);
            link.slotTop = qint32(std::nearbyint(link.top));
            link.target = target();
            page_.links.push_back(std::move(link));
        } else if (commandStart_ >= copyStart_ && actionEnd_ <= i) {
            // No button is left for it: its label stands on the page. Only a
            // label that lies between the previous link's "}" and this one is
            // placed, so the labels of a line never add more than the line's
            // own length: a run of "}" after one label would otherwise repeat
            // it for every "}", a page growing with the square of its line.
            const QString label = caption();
            page_.text.append(label);
            measure_ += label.size();
        }
        page_.linkcount = plusOne(page_.linkcount);
        copyStart_ = i + 1;
    }

    const float origin_;
    RenderedPage page_;
    LinePreparation preparation_;
    // The line being made into a page line: the line read or one of the
    // preparation's working lines, valid while addLine() runs.
    QStringView line_;
    qsizetype copyStart_ = 1;
    qsizetype measure_ = 0; // length of the measure text
    qsizetype commandStart_ = 0;
    qsizetype actionEnd_ = 0;
};

} // namespace

RenderedPage renderNode(TextStream *stream, float origin)
{
    NodeRenderer renderer(origin);
    QString line;
    while (stream && stream->readLine(line)) {
        if (renderer.addLine(line))
            break;
    }
    return renderer.take();
}

} // namespace guide

} // namespace glimmet
