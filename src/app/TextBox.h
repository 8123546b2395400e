// The text box model: the document text box `tb`, the placement holders and
// the Find dialog's search box.
//
// The text lives here, as UTF-16 code units with LF line ends; every
// position and length counts code units from 0. Find, SelText and select-all
// work on this text; a platform widget shows it from here and keeps no copy.
// The text is held with an edit gap at the place of the last user edit, so
// that typing into a long text moves nothing but the gap; text() closes the
// gap (one move of the text behind it) and hands out the whole string.
// LoadFile and SaveFile read and write plain-text files through TextFile and
// the platform's file store, remembering the encoding, byte-order mark and
// line-end style a file was read with so that a save writes the document
// back in the same form.
//
// The box also knows whether it holds a change the user made (typing, or
// any other edit from the platform's widget) since its text was last set,
// loaded or saved.
#pragma once

#include "app/Controls.h"
#include "platform/TextFile.h"

#include <QString>

namespace glimmet {

class Printer;

// A right margin (twips) at or above which no line of the text box wraps.
constexpr float kNoWrapMargin = 2000000.0f;

struct FontModel {
    QString name;
    int size = 0;     // points (16-bit)
    int charset = 0;  // Windows character-set number: 0 Windows, 255 DOS
    bool bold = false;
    bool operator==(const FontModel &o) const
    {
        return name == o.name && size == o.size && charset == o.charset && bold == o.bold;
    }
};

class TextBox : public Control {
public:
    // Find options: no highlight leaves the selection alone.
    static constexpr int FindNoHighlight = 8;

    // The whole text as one string. The reference and its contents stay
    // valid until the text changes or its edit gap moves (setText, a user
    // edit, prepareEditAt).
    const QString &text() const;
    // Length of the text in code units (no gap closed).
    qsizetype length() const { return text_.size() - gapLength_; }
    // The code units [pos, pos + n) clipped to the text (no gap closed).
    QString textMid(qsizetype pos, qsizetype n) const;
    // The code unit at pos, 0 <= pos < length().
    QChar charAt(qsizetype pos) const
    {
        return text_.at(pos < gapStart_ ? pos : pos + gapLength_);
    }
    // Bumped by every setText (not by user edits): a view that keeps an
    // index of the text tells from it that the whole text was replaced.
    quint64 textGeneration() const { return generation_; }

    // Replaces the whole text; the selection collapses to the start. The
    // box then holds no user change.
    void setText(const QString &t);
    // Appends `more` at the end of the text, as a text that is still being
    // read grows: observers are told ChangedGrown (grownFrom() the length
    // before), the selection and whether the box holds a user change stay.
    void appendText(const QString &more);
    // The length the text had before it last grew (ChangedGrown).
    qint64 grownFrom() const { return grownFrom_; }
    // A user edit from the platform's widget: the text and selection it now
    // holds. A different text is a user change; the same one (the caret
    // moved) is not.
    void setTextFromUser(const QString &t, int selStart, int selLength);
    // The user types `typed`: it replaces the selection and the caret
    // follows it, with nothing selected. A user change.
    void typeText(const QString &typed);
    // Whether the text holds a change the user made since it was last set,
    // loaded or saved.
    bool hasUserChange() const { return userChange_; }
    // A user edit from the platform's widget: the `removed` code units at
    // `pos` (clipped to the text) become `inserted`; the selection collapses
    // to the end of the inserted text. Observers are not told: the widget
    // that made the edit shows it.
    void replaceFromUser(qsizetype pos, qsizetype removed, const QString &inserted);
    // The user is about to edit at pos: the edit gap moves there now (the
    // text stays as it is), so that the first key typed there moves no text.
    // A widget calls it when the caret has rested; it costs one move of the
    // text between the old place and the new.
    void prepareEditAt(qsizetype pos);
    // The user moved the caret or the selection in the platform's widget
    // (clamped as setSelStart and setSelLength clamp); observers are not told.
    void setSelectionFromUser(qsizetype selStart, qsizetype selLength);

    int selStart() const { return selStart_; }
    int selLength() const { return selLength_; }
    // Clamped to the text, as a text box does.
    void setSelStart(qint64 s);
    void setSelLength(qint64 l);
    QString selText() const;

    // First match of `what` at or after `start` (0-based; a negative start
    // counts as 0), letter case ignored code unit by code unit, or -1. With
    // options 0 a match becomes the selection; with FindNoHighlight the
    // selection is left alone. An empty `what` matches at `start` when start
    // lies within the text.
    qint64 find(const QString &what, qint64 start = 0, int options = 0);

    // Replaces the text with the file's from `store`; false, and the text
    // (and whether it holds a user change) stays, when the file cannot be
    // read (missing, not a regular file, unreadable).
    bool loadFile(FileStore &store, const QString &path);
    // Writes the text atomically in the remembered form through `store`. On
    // success the box holds no user change; on failure the old file is left
    // whole and the result says why.
    SaveResult saveFile(FileStore &store, const QString &path);
    // Whether the most recent loadFile failed (cleared by a successful load).
    bool lastLoadFailed() const { return lastLoadFailed_; }
    // Whether it failed because the file is larger than the box reads
    // (TextFile::kMaxTextBytes).
    bool lastLoadTooLarge() const { return lastLoadFailed_ && lastFailure_ == TextFile::ReadFailure::TooLarge; }
    // A save wrote the text to the file name (Save As, or Save where nothing
    // stood): the failed load no longer guards that name.
    void clearLoadFailure() { lastLoadFailed_ = false; }

    // Sends the selected text to the printer; false when printing fails.
    bool selPrint(Printer &printer) const;

    const FontModel &font() const { return font_; }
    void setFontName(const QString &n);
    void setFontSize(int s);
    void setFontCharset(int c);
    void setFontBold(bool b);

    float rightMargin() const { return rightMargin_; }
    void setRightMargin(float m);

    // The form a save writes: the one the last successful load read, else a
    // new document's (UTF-8, no BOM, LF).
    const TextFormat &format() const { return format_; }
    void setFormat(const TextFormat &f) { format_ = f; }

    // Key down and mouse up from the platform's widget.
    std::function<void(int keyCode)> onKeyDown;
    std::function<void(int button)> onMouseUp;

private:
    // Every edit the user makes goes through here.
    void noteUserEdit();
    // Moves the edit gap to `at` with room for at least `room` code units.
    void moveGap(qsizetype at, qsizetype room) const;

    // The text with the edit gap, [gapStart_, gapStart_ + gapLength_), in it.
    mutable QString text_;
    mutable qsizetype gapStart_ = 0;
    mutable qsizetype gapLength_ = 0;
    quint64 generation_ = 0;
    qint64 grownFrom_ = 0;
    int selStart_ = 0;
    int selLength_ = 0;
    FontModel font_;
    float rightMargin_ = 0;
    TextFormat format_;
    bool lastLoadFailed_ = false;
    TextFile::ReadFailure lastFailure_ = TextFile::ReadFailure::Unreadable;
    bool userChange_ = false;
};

// Case-insensitive search of `what` in `text` from `start`, comparing each
// code unit's simple upper-case form (foldUpper, guide/LetterCase.h). Returns
// the 0-based position or -1.
qint64 findIgnoringCase(QStringView text, QStringView what, qint64 start);

} // namespace glimmet
