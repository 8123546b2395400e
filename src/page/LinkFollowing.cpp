#include "page/LinkFollowing.h"

#include "app/MainWindowModel.h"
#include "guide/GuideFormat.h"
#include "page/History.h"

namespace glimmet {

namespace {

// Whether the guide text held in tb contains `reference` anywhere, letter
// case ignored; the selection is left alone.
bool guideHolds(MainWindowModel &w, const QString &reference)
{
    return w.tb.find(reference, 0, TextBox::FindNoHighlight) != -1;
}

bool guideHoldsEitherForm(MainWindowModel &w, const QString &reference)
{
    return guideHolds(w, reference) || guideHolds(w, guide::quotedForm(reference));
}

// Appends `reference`, makes the last entry current and shows it.
void appendAndShow(MainWindowModel &w, const QString &reference)
{
    w.List1.append(reference);
    w.List1.setPosition(w.List1.count() - 1);
    w.ReadSelLink();
}

// The node name of a target with more than a name: the text inside a
// leading pair of double quotes, else the text up to the first blank.
QString bareNodeName(const QString &target)
{
    if (target.startsWith(QLatin1Char('"'))) {
        const qsizetype close = target.indexOf(QLatin1Char('"'), 1);
        if (close > 0)
            return target.mid(1, close - 1);
    }
    const qsizetype blank = target.indexOf(QLatin1Char(' '));
    return blank < 0 ? target : target.left(blank);
}

// A link whose reference the guide text holds in neither form. A target
// naming another file is followed as it stands (the cross-file view checks
// the file); a target that is more than a node name (quoted, or followed by
// a line number, or after more than one blank) is followed by its bare name
// when the guide holds that.
bool followFallback(MainWindowModel &w, const QString &target, const QString &reference)
{
    if (target.contains(QLatin1Char('/'))) {
        appendAndShow(w, reference);
        return true;
    }
    // Blanks between LINK and the target (two or more) come before the name.
    qsizetype start = 0;
    while (start < target.size() && target.at(start) == QLatin1Char(' '))
        ++start;
    const QString name = bareNodeName(target.mid(start));
    if (name.isEmpty() || name == target)
        return false;
    const QString nameReference = QStringLiteral("@NODE ") + name;
    if (!guideHoldsEitherForm(w, nameReference))
        return false;
    appendAndShow(w, nameReference);
    return true;
}

} // namespace

void followLink(MainWindowModel &w, int index)
{
    if (index < 0 || index >= kLinkButtons)
        return;
    const QString target = w.state.linkslots[size_t(index)].target;
    if (target.isEmpty())
        return;
    const QString reference = QStringLiteral("@NODE ") + target;
    if (guideHoldsEitherForm(w, reference)) {
        appendAndShow(w, reference);
        return;
    }
    if (followFallback(w, target, reference))
        return;
    w.platform.messages.show(QStringLiteral("Link does not exist!"));
}

void goMain(MainWindowModel &w)
{
    // With an empty history there is no first entry to copy: that step fails.
    if (w.List1.count() > 0)
        w.List1.append(w.List1.entry(0));
    w.List1.setPosition(w.List1.count() - 1);
    w.ReadSelLink();
}

void goBack(MainWindowModel &w)
{
    if (w.List1.position() > 0)
        w.List1.setPosition(w.List1.position() - 1);
    w.ReadSelLink();
}

void goForward(MainWindowModel &w)
{
    if (w.List1.position() < w.List1.count() - 1)
        w.List1.setPosition(w.List1.position() + 1);
    w.ReadSelLink();
}

} // namespace glimmet
