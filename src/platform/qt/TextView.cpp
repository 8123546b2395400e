#include "platform/qt/TextView.h"

#include "platform/qt/ControlBinding.h"
#include "platform/qt/DosGlyphs.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/KeyCodes.h"
#include "platform/qt/Twips.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace glimmet::qt {

namespace {

constexpr float kNoWrapMargin = 2000000.0f;

// The rich-text box's default tab stops: every 720 twips.
constexpr int kTabPixels = 48;

} // namespace

TextView::TextView(TextBox &model, QWidget *parent) : QTextEdit(parent), model_(model)
{
    setAcceptRichText(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabStopDistance(kTabPixels);
    connect(document(), &QTextDocument::contentsChange, this, &TextView::documentChanged);
    connect(this, &QTextEdit::cursorPositionChanged, this, &TextView::cursorMoved);
    connect(this, &QTextEdit::selectionChanged, this, &TextView::cursorMoved);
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
    ++syncing_;
    shown_ = model_.text();
    setPlainText(dos_ ? toDosGlyphs(shown_) : shown_);
    --syncing_;
}

void TextView::pushSelection()
{
    const int end = document()->characterCount() - 1;
    const int start = std::clamp(model_.selStart(), 0, end);
    const int stop = std::clamp(model_.selStart() + model_.selLength(), start, end);
    QTextCursor c = textCursor();
    if (c.selectionStart() == start && c.selectionEnd() == stop)
        return;
    ++syncing_;
    // Inside an edit block the cursor skips measuring its x position, which
    // would lay out the document up to the selection's end (seconds on a
    // large text); the caret goes to the selection's start, so showing it
    // needs no layout further down either.
    c.beginEditBlock();
    c.setPosition(stop);
    c.setPosition(start, QTextCursor::KeepAnchor);
    c.endEditBlock();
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
        setLineWrapMode(QTextEdit::NoWrap);
    } else if (m <= 0) {
        setLineWrapMode(QTextEdit::WidgetWidth);
    } else {
        setLineWrapMode(QTextEdit::FixedPixelWidth);
        setLineWrapColumnOrWidth(std::max(1, toPixels(m)));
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
    return QTextEdit::event(e);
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
    QTextEdit::keyPressEvent(e);
}

void TextView::mouseReleaseEvent(QMouseEvent *e)
{
    QTextEdit::mouseReleaseEvent(e);
    const int code = windowsButtonCode(e->button());
    if (code && model_.onMouseUp)
        model_.onMouseUp(code);
}

} // namespace glimmet::qt
