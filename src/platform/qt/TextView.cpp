#include "platform/qt/TextView.h"

#include "platform/qt/ControlBinding.h"
#include "platform/qt/DosGlyphs.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/KeyCodes.h"
#include "platform/qt/Twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace glimmet::qt {

namespace {

// The rich-text box's default tab stops: every 720 twips.
constexpr int kTabPixels = 48;

// The plain text layout wraps its lines at the width its view gives it,
// always the viewport's; the member that sets it, setTextWidth, is private
// to the layout and its view. An explicit instantiation may name a private
// member (access is not checked there), so this one hands the member's
// address to layoutWidthSetter().
using LayoutWidthSetter = void (QPlainTextDocumentLayout::*)(qreal);
LayoutWidthSetter layoutWidthSetter();

template <LayoutWidthSetter setter>
struct LayoutWidthAccess {
    friend LayoutWidthSetter layoutWidthSetter() { return setter; }
};
template struct LayoutWidthAccess<&QPlainTextDocumentLayout::setTextWidth>;

} // namespace

TextView::TextView(TextBox &model, QWidget *parent) : QPlainTextEdit(parent), model_(model)
{
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    // A drop never goes into the text: it goes on to the main window.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabStopDistance(kTabPixels);
    connect(document(), &QTextDocument::contentsChange, this, &TextView::documentChanged);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TextView::cursorMoved);
    connect(this, &QPlainTextEdit::selectionChanged, this, &TextView::cursorMoved);
    model_.setObserver([this](unsigned flags) { modelChanged(flags); });
    modelChanged(kAllControlFlags | ChangedContent | ChangedValue);
}

TextView::~TextView()
{
    model_.setObserver({});
}

void TextView::modelChanged(unsigned flags)
{
    if (flags & ChangedContent) {
        applyFont(); // may switch the DOS glyphs on or off, which shows the text anew
        applyMargin();
        if (!model_.text().isSharedWith(shown_))
            pushText();
    }
    if (flags & (ChangedContent | ChangedValue))
        pushSelection();
    applyControl(model_, this, flags);
    if ((flags & ChangedVisible) && isVisible()) {
        // The text view is back: it takes the keys again unless another
        // shown control holds them.
        const QWidget *focus = window()->focusWidget();
        if (!focus || !focus->isVisible())
            setFocus();
    }
}

void TextView::pushText()
{
    shown_ = model_.text();
    if (isVisible()) {
        fillDocument();
        return;
    }
    // A hidden box fills its document when it shows, so the document takes
    // the text once, in the font and wrap width set by then: a wrap width
    // set after the text gives every paragraph a layout of its own (most of
    // a second and half a gigabyte on a text of 100 MB).
    textPending_ = true;
    ++syncing_;
    document()->clear();
    --syncing_;
}

void TextView::fillDocument()
{
    textPending_ = false;
    ++syncing_;
    shown_ = model_.text();
    // The document takes the text as it is: the widget's own setPlainText
    // would then give every character the insertion format, a second pass
    // over the whole text. Clearing the document clears the undo history.
    document()->setPlainText(dos_ ? toDosGlyphs(shown_) : shown_);
    setTextCursor(QTextCursor(document())); // the caret and the view at the top
    --syncing_;
}

void TextView::pushSelection()
{
    if (textPending_)
        return; // fillDocument pushes it
    const int end = document()->characterCount() - 1;
    const int start = std::clamp(model_.selStart(), 0, end);
    const int stop = std::clamp(model_.selStart() + model_.selLength(), start, end);
    QTextCursor c = textCursor();
    if (c.selectionStart() == start && c.selectionEnd() == stop)
        return;
    ++syncing_;
    // The caret goes to the selection's start. Placing the cursor lays out
    // only the blocks it lands in, and showing the caret only the blocks
    // around it, however long the selection.
    c.setPosition(stop);
    c.setPosition(start, QTextCursor::KeepAnchor);
    setTextCursor(c);
    --syncing_;
}

void TextView::applyFont()
{
    const FontModel &f = model_.font();
    if (fontApplied_ && f == font_)
        return;
    fontApplied_ = true;
    font_ = f;
    setFont(textBoxFont(f));
    setTabStopDistance(kTabPixels);
    const bool dos = showsDosGlyphs(f);
    if (dos != dos_) {
        dos_ = dos;
        pushText();
    }
}

void TextView::applyMargin()
{
    const float m = model_.rightMargin();
    if (m == margin_)
        return;
    margin_ = m;
    if (m >= kNoWrapMargin) {
        wrapPixels_ = 0;
        setLineWrapMode(QPlainTextEdit::NoWrap);
        return;
    }
    wrapPixels_ = m <= 0 ? 0 : std::max(1, toPixels(m));
    setLineWrapMode(QPlainTextEdit::WidgetWidth); // lays out at the viewport's width
    applyWrapWidth(); // also when the mode was already set, from another margin
}

// Lays the lines out at the margin's width (or the viewport's, for margin 0).
// The plain text edit sets the viewport's width whenever it lays the text
// out anew: when the wrap mode changes (applyMargin) and when the viewport's
// width changes (resizeEvent keeps that from it under a margin's width).
void TextView::applyWrapWidth()
{
    if (lineWrapMode() == QPlainTextEdit::NoWrap)
        return;
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(document()->documentLayout());
    if (!layout)
        return;
    const int width = wrapPixels_ > 0 ? wrapPixels_ : viewport()->width();
    (layout->*layoutWidthSetter())(width);
    // Setting the width tells no one: the scroll bars take their ranges
    // from the document's size when the layout reports it.
    emit layout->documentSizeChanged(layout->documentSize());
}

void TextView::resizeEvent(QResizeEvent *e)
{
    if (wrapPixels_ == 0) {
        QPlainTextEdit::resizeEvent(e);
        return;
    }
    // The lines wrap at the margin's width whatever the box's. Told of a new
    // width, the plain text edit would lay the whole text out anew at the
    // viewport's; told of the height alone, it only fits its scroll bars.
    QResizeEvent sameWidth(e->size(), QSize(e->size().width(), e->oldSize().height()));
    QPlainTextEdit::resizeEvent(&sameWidth);
}

void TextView::showEvent(QShowEvent *e)
{
    QPlainTextEdit::showEvent(e);
    if (textPending_) {
        fillDocument();
        pushSelection();
    }
}

void TextView::documentChanged(int position, int removed, int added)
{
    if (syncing_)
        return;
    // Positions in the document are positions in the text: each paragraph
    // end stands for one line feed. The document's own last paragraph end
    // is not part of the text, and Qt counts it in some changes: clamp.
    const int end = document()->characterCount() - 1;
    QString text = model_.text();
    const int from = std::clamp(position, 0, int(text.size()));
    QTextCursor c(document());
    c.setPosition(std::clamp(position, 0, end));
    c.setPosition(std::clamp(position + added, 0, end), QTextCursor::KeepAnchor);
    QString inserted = c.selectedText();
    inserted.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (dos_)
        inserted = fromDosGlyphs(inserted);
    text.replace(from, std::min<qsizetype>(removed, text.size() - from), inserted);
    if (text.size() != end) {
        // The change did not add up: take the whole text from the widget.
        text = toPlainText();
        if (dos_)
            text = fromDosGlyphs(text);
    }
    shown_ = text;
    const QTextCursor cur = textCursor();
    model_.setTextFromUser(text, cur.selectionStart(), cur.selectionEnd() - cur.selectionStart());
}

void TextView::cursorMoved()
{
    if (syncing_)
        return;
    const QTextCursor cur = textCursor();
    model_.setTextFromUser(model_.text(), cur.selectionStart(), cur.selectionEnd() - cur.selectionStart());
}

bool TextView::isMenuKey(const QKeyEvent *event) const
{
    const QKeySequence pressed(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    return menuKeys_.contains(pressed);
}

bool TextView::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(e);
        if (key->key() == Qt::Key_F3) {
            key->accept(); // the box's own key: FindNext runs from its key down
            return true;
        }
        if (isMenuKey(key)) {
            key->ignore(); // the menu's shortcut runs the viewer's command
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void TextView::keyPressEvent(QKeyEvent *e)
{
    const int code = windowsKeyCode(e->key());
    if (code && model_.onKeyDown) {
        const QPointer<TextView> self(this);
        model_.onKeyDown(code);
        if (!self)
            return;
    }
    // F3 is the box's own key; a menu's key that reaches the box (its item
    // hidden) is not the widget's to act on either.
    if (e->key() == Qt::Key_F3 || isMenuKey(e)) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextView::mouseReleaseEvent(QMouseEvent *e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    const int code = windowsButtonCode(e->button());
    if (code && model_.onMouseUp)
        model_.onMouseUp(code);
}

} // namespace glimmet::qt
