// Complex scripts in the text box and in print: every line is shaped and
// drawn from a face that has its characters, never as the boxes Qt draws
// for a character no face was found for.
#include "DesktopFixture.h"

#include "platform/qt/TextPrinter.h"
#include "platform/qt/TextView.h"
#include "support/Viewer.h"

#include <QGlyphRun>
#include <QPrinter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace glimmet::qt::test {
namespace {

using glimmet::test::Scratch;

struct ScriptLine {
    const char *script;
    const char *text;
};

// One line of each script that needs shaping or a face of its own.
const ScriptLine kScripts[] = {
    {"Devanagari", "नमस्ते दुनिया, हिन्दी"},
    {"Bengali", "বাংলা ভাষা ক্ষ"},
    {"Tamil", "தமிழ் மொழி க்ஷ"},
    {"Thai", "ภาษาไทย น้ำ"},
    {"Hangul syllables", "한국어 문장"},
    {"Arabic", "العربية لغة"},
    {"Emoji sequences", "👍🏽 👨‍👩‍👧 🇩🇪"},
};

// The glyphs of `runs` that would show as a "missing glyph" box: glyph 0 of
// a face (its .notdef), or any glyph of Qt's box engine, which stands in
// where no face has the character and has no font tables at all.
int missingGlyphs(const QList<QGlyphRun> &runs)
{
    int missing = 0;
    for (const QGlyphRun &run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (run.rawFont().fontTable("cmap").isEmpty()) {
            missing += int(glyphs.size());
            continue;
        }
        missing += int(std::count(glyphs.cbegin(), glyphs.cend(), 0u));
    }
    return missing;
}

int glyphCount(const QList<QGlyphRun> &runs)
{
    int n = 0;
    for (const QGlyphRun &run : runs)
        n += int(run.glyphIndexes().size());
    return n;
}

// Fault guarded: Devanagari (and Bengali, Tamil) showed as boxes in the
// text box, in every one of its font sets, when no installed face had the
// scripts' shaping tables.
TEST(ScriptShaping, EveryScriptIsDrawnFromAFaceThatHasIt)
{
    struct FontSet {
        const char *name;
        bool bold;
        int size;
        int charset;
    };
    const FontSet sets[] = {
        {"Fixedsys", false, 9, 0},
        {"Terminal", true, 9, 255},
        {"System", true, 12, 0},
    };
    Desktop d;
    d.start();
    TextView *view = d.window.textView();
    for (const FontSet &set : sets) {
        d.w.tb.setFontName(QString::fromLatin1(set.name));
        d.w.tb.setFontBold(set.bold);
        d.w.tb.setFontSize(set.size);
        d.w.tb.setFontCharset(set.charset);
        for (const ScriptLine &line : kScripts) {
            SCOPED_TRACE(std::string(set.name) + " " + line.script);
            d.w.tb.setText(QString::fromUtf8(line.text));
            const QTextLayout *layout = view->blockLayout(0);
            ASSERT_NE(layout, nullptr);
            const QList<QGlyphRun> runs = layout->glyphRuns();
            EXPECT_GT(glyphCount(runs), 0);
            EXPECT_EQ(missingGlyphs(runs), 0);
        }
    }
}

// Fault guarded: an emoji sequence was drawn as its parts (a thumb and a
// colour square, three people), each from whichever face the fallback took,
// instead of the one glyph the emoji face has for it.
TEST(ScriptShaping, AnEmojiSequenceIsOneGlyph)
{
    const char *sequences[] = {
        "👍🏽",       // a skin tone
        "👨‍👩‍👧", // a family joined by zero-width joiners
        "🇩🇪",       // a flag of two regional indicators
    };
    Desktop d;
    d.start();
    for (const char *sequence : sequences) {
        SCOPED_TRACE(sequence);
        d.w.tb.setText(QString::fromUtf8(sequence));
        const QList<QGlyphRun> runs = d.window.textView()->blockLayout(0)->glyphRuns();
        EXPECT_EQ(glyphCount(runs), 1);
        EXPECT_EQ(missingGlyphs(runs), 0);
    }
}

// Fault guarded: the printed PDF showed a black bar where a Devanagari line
// stood (the box engine's glyphs filled in).
TEST(ScriptShaping, PrintingShapesEveryScriptFromAFaceThatHasIt)
{
    Scratch scratch;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(scratch.path(QStringLiteral("scripts.pdf")));
    TextPrinter textPrinter(std::move(printer));
    QString text;
    for (const ScriptLine &line : kScripts)
        text += QString::fromUtf8(line.text) + QLatin1Char('\n');
    const std::unique_ptr<QTextDocument> document = textPrinter.layOut(text);
    ASSERT_GT(document->pageCount(), 0); // laid out whole
    int k = 0;
    for (QTextBlock block = document->begin(); block.isValid() && k < int(std::size(kScripts));
         block = block.next(), ++k) {
        SCOPED_TRACE(kScripts[k].script);
        // (A block's own range: its layout's default range finds no runs.)
        const QList<QGlyphRun> runs = block.layout()->glyphRuns(0, block.length());
        EXPECT_GT(glyphCount(runs), 0);
        EXPECT_EQ(missingGlyphs(runs), 0);
    }
    EXPECT_EQ(k, int(std::size(kScripts)));
    EXPECT_TRUE(textPrinter.printText(text));
}

} // namespace
} // namespace glimmet::qt::test
