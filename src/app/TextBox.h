// The text box model: the document text box `tb`, the placement holders and
// the Find dialog's search box.
//
// The text lives here, in a TextDocument: the file's own bytes as they stand
// on disk plus the edits made on top of them, decoded only where it is read.
// Every position and length counts UTF-16 code units (line ends as LF) from
// 0. Find, SelText and select-all work on this text; a platform widget
// shows it from here (textMid, charAt, readSpans) and keeps no copy.
//
// Loading maps the file (FileStore::openBytes) and indexes it: at once and
// whole by default (the headless platform, the tests), or only its first
// kFirstIndexBytes when the index is built in the background (the desktop),
// which then completes it with startIndexScan and applyIndexScan while the
// text grows at its end. Work that needs the whole text (Find, Select all,
// Save, print) completes the index first (ensureIndexed). A save streams the
// text through TextFile in the remembered encoding, byte-order mark and
// line-end style, and the text then rests on the saved file.
//
// The box also knows whether it holds a change the user made (typing, or
// any other edit from the platform's widget) since its text was last set,
// loaded or saved.
#pragma once

#include "app/Controls.h"
#include "app/TextDocument.h"
#include "platform/TextFile.h"
#include "platform/TextSpans.h"

#include <QString>

#include <functional>
#include <limits>
#include <memory>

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
    // Bytes of a file indexed by loadFile when the index is built in the
    // background: enough for the first screens of any text.
    static constexpr qint64 kFirstIndexBytes = 256 * 1024;
    // Bytes indexed per step of ensureIndexed, between two onProgress calls.
    static constexpr qint64 kIndexStepBytes = 4 * 1024 * 1024;
    // No bound on the size of a file loadFile reads.
    static constexpr qint64 kAnySize = std::numeric_limits<qint64>::max();

    // --- The text ---
    // The whole known text as one string, made when asked for and kept
    // until the text next changes (it costs the text's size: widgets read
    // parts instead).
    const QString &text() const;
    qint64 length() const { return doc_.length(); }
    // The code units [pos, pos + n) clipped to the text.
    QString textMid(qint64 pos, qint64 n) const { return doc_.mid(pos, n); }
    // The code unit at pos, 0 <= pos < length().
    QChar charAt(qint64 pos) const { return doc_.charAt(pos); }
    // The code units [pos, pos + n) (clipped) in spans, in order; false
    // when the sink stopped.
    bool readSpans(qint64 pos, qint64 n, const TextSpans::Sink &sink) const { return doc_.read(pos, n, sink); }
    // An immutable copy of [pos, pos + n) (clipped), readable on any thread
    // whatever happens to the text later (TextDocument::snapshot).
    std::shared_ptr<const TextSpans> snapshot(qint64 pos, qint64 n) const { return doc_.snapshot(pos, n); }
    // Bumped whenever the whole text is new (setText, a load, a text
    // decoded anew), not by user edits nor by growth at its end: a view that
    // keeps an index of the text tells from it that the text was replaced.
    quint64 textGeneration() const { return generation_; }
    // The length the text had before it last grew (ChangedGrown): the units
    // [grownFrom(), length()) are new.
    qint64 grownFrom() const { return grownFrom_; }

    // Replaces the whole text; the selection collapses to the start. The
    // box then holds no user change, and no file lies under the text.
    void setText(const QString &t);
    // Appends `more` at the end of the text as a file's index growing
    // would: observers are told ChangedGrown (grownFrom() the length
    // before); the selection, the generation and whether the box holds a
    // user change stay. For tests of what follows a growing text.
    void appendText(const QString &more);
    // A user edit from the platform's widget: the text and selection it now
    // holds. A different text is a user change; the same one (the caret
    // moved) is not.
    void setTextFromUser(const QString &t, qint64 selStart, qint64 selLength);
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
    void replaceFromUser(qint64 pos, qint64 removed, const QString &inserted);
    // The same with a text in spans (an edit undone or redone, a paste of
    // the box's own units): a snapshot goes back in as its pieces, without
    // a copy of its units, and reads as it did; any other text is copied
    // from its spans (TextDocument::replace).
    void replaceFromUser(qint64 pos, qint64 removed, const TextSpans &inserted);
    // The user moved the caret or the selection in the platform's widget
    // (clamped as setSelStart and setSelLength clamp); observers are not told.
    void setSelectionFromUser(qint64 selStart, qint64 selLength);

    qint64 selStart() const { return selStart_; }
    qint64 selLength() const { return selLength_; }
    // Clamped to the text, as a text box does.
    void setSelStart(qint64 s);
    void setSelLength(qint64 l);
    QString selText() const;

    // First match of `what` at or after `start` (0-based; a negative start
    // counts as 0), letter case ignored code unit by code unit, or -1. With
    // options 0 a match becomes the selection; with FindNoHighlight the
    // selection is left alone. An empty `what` matches at `start` when start
    // lies within the text. The index is completed first, and the search
    // reports to onProgress as it goes; -1 when either was cancelled.
    qint64 find(const QString &what, qint64 start = 0, int options = 0);
    // Whether the last find was cancelled rather than finding nothing.
    bool lastFindCancelled() const { return findCancelled_; }

    // --- The index of a loaded file ---
    bool indexComplete() const { return doc_.indexComplete(); }
    qint64 indexedBytes() const { return doc_.indexedBytes(); }
    // The loaded file's size in bytes (0 for a text set whole).
    qint64 totalBytes() const { return doc_.totalBytes(); }
    // Off (the default): loadFile indexes the whole file before it returns.
    // On: it indexes the first kFirstIndexBytes, and the platform completes
    // the index (startIndexScan / applyIndexScan, or ensureIndexed).
    void setIndexInBackground(bool on) { indexInBackground_ = on; }
    bool indexInBackground() const { return indexInBackground_; }
    // A scan of the file's rest, to run on another thread; its parts come
    // back through applyIndexScan on this one.
    std::unique_ptr<TextDocument::Scan> startIndexScan() const { return doc_.startScan(); }
    // Applies a part of a scan: observers are told ChangedGrown (units were
    // added at the end, from grownFrom()) or, when the text was decoded
    // anew, ChangedContent | ChangedValue with textGeneration() bumped and
    // the selection kept within the text. A stale part changes nothing.
    void applyIndexScan(std::unique_ptr<TextDocument::ScanPart> part);
    // Completes the index on this thread in steps of kIndexStepBytes,
    // telling observers after each as applyIndexScan does and calling
    // onProgress (the fraction of the file indexed) between steps. False
    // when onProgress asked to stop; the index then stays as far as it got.
    bool ensureIndexed();
    // Called during long work (ensureIndexed, a save) with the fraction done,
    // from 0 to 1; returning false cancels that work. Unset: never cancels.
    std::function<bool(double fraction)> onProgress;
    // Calls onProgress (true when it is unset); what the box's long work and
    // a widget's waits for the index report through.
    bool reportProgress(double fraction);
    // Whether a report is under way: the platform may be running events
    // inside it, and nothing may then replace the text under the work.
    bool reportingProgress() const { return reportingProgress_; }

    // --- Files ---
    // Replaces the text with the file's from `store` (see above); false,
    // and the text (and whether it holds a user change) stays, when the file
    // cannot be read (missing, not a regular file, unreadable) or is larger
    // than `maxBytes`.
    bool loadFile(FileStore &store, const QString &path, qint64 maxBytes = kAnySize);
    // Writes the text atomically in the remembered form through `store`,
    // streamed (FileStore::replaceFrom) after the index is completed. On
    // success the box holds no user change and the text no longer reads the
    // old file's bytes: it rests on the saved file, opened again and indexed
    // at once (or, when that file reads back as another text, is kept
    // whole). Snapshots taken before (a view's undo steps, the clipboard)
    // keep the old bytes while they live; when the save wrote over those
    // very bytes (in place), the text is new to its views (textGeneration()
    // bumped, ChangedContent | ChangedValue) so that they drop such steps.
    // On failure the old file is left whole and the result says why
    // (TextFile::kWriteCancelled when onProgress stopped it).
    SaveResult saveFile(FileStore &store, const QString &path);
    // Whether the most recent loadFile failed (cleared by a successful load).
    bool lastLoadFailed() const { return lastLoadFailed_; }
    // Whether it failed because the file is larger than the load took.
    bool lastLoadTooLarge() const { return lastLoadFailed_ && lastFailure_ == TextFile::ReadFailure::TooLarge; }
    // A save wrote the text to the file name (Save As, or Save where nothing
    // stood): the failed load no longer guards that name.
    void clearLoadFailure() { lastLoadFailed_ = false; }
    // The path of the file under the text (the last loaded or saved), empty
    // when there is none.
    const QString &sourcePath() const { return sourcePath_; }
    // Whether the file under the text is still as it was opened (true when
    // there is none).
    bool sourceUnchanged() const { return doc_.sourceUnchanged(); }
    // The text stops reading a file that changed: it keeps what the file
    // still holds, in memory (TextDocument::detachSource), with the user's
    // edits. Observers are told ChangedContent | ChangedValue, and
    // textGeneration() is bumped.
    void detachSource();

    // Sends the selected text to the printer, in spans; false when printing
    // fails.
    bool selPrint(Printer &printer) const;

    const FontModel &font() const { return font_; }
    void setFontName(const QString &n);
    void setFontSize(int s);
    void setFontCharset(int c);
    void setFontBold(bool b);

    float rightMargin() const { return rightMargin_; }
    void setRightMargin(float m);

    // The form a save writes: the one the loaded file is read in (decided
    // as its index grows), else a new document's (UTF-8, no BOM, LF).
    const TextFormat &format() const { return doc_.format(); }
    void setFormat(const TextFormat &f) { doc_.setFormat(f); }

    // Key down and mouse up from the platform's widget.
    std::function<void(int keyCode)> onKeyDown;
    std::function<void(int button)> onMouseUp;

private:
    // The text changed: the string made by text() is dropped.
    void noteTextChanged() const;
    // Every edit the user makes goes through here.
    void noteUserEdit();
    // A new whole text (the string of text() already dropped or made): the
    // selection at the start, no user change, a new generation; observers
    // are told.
    void noteNewText();
    // Keeps the selection within the text.
    void clampSelection();
    // What an index step did, told to observers.
    void noteIndexStep(const TextDocument::Step &step);
    // After a save to `path`: the text rests on the saved file when it reads
    // back as the same text, else it is kept whole in memory; either way the
    // old file's bytes are let go.
    void restOnSavedFile(FileStore &store, const QString &path);

    TextDocument doc_;
    mutable QString text_;
    mutable bool textMade_ = true;
    quint64 generation_ = 0;
    qint64 grownFrom_ = 0;
    qint64 selStart_ = 0;
    qint64 selLength_ = 0;
    bool indexInBackground_ = false;
    QString sourcePath_;
    FontModel font_;
    float rightMargin_ = 0;
    bool lastLoadFailed_ = false;
    TextFile::ReadFailure lastFailure_ = TextFile::ReadFailure::Unreadable;
    bool userChange_ = false;
    bool findCancelled_ = false;
    bool reportingProgress_ = false;
};

// Case-insensitive search of `what` in `text` from `start`, comparing each
// code unit's simple upper-case form (foldUpper, guide/LetterCase.h). Returns
// the 0-based position or -1.
qint64 findIgnoringCase(QStringView text, QStringView what, qint64 start);

} // namespace glimmet
