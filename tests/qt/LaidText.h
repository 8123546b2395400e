// A text laid out as the text view lays it out, without a widget: the
// model's text, the layout cache over it in the box's fixed-pitch face, and
// the editing rules over both.
#pragma once

#include "app/TextBox.h"
#include "platform/qt/TextEditRules.h"
#include "platform/qt/TextLayoutCache.h"

namespace glimmet::qt::test {

struct LaidText {
    TextBox tb;
    TextLayoutCache layout{tb};
    TextEditRules rules{tb, layout};

    // `lineWidth` in pixels, 0: no wrap; charset 255 shows DOS glyphs.
    explicit LaidText(const QString &text, int lineWidth = 0, int charset = 0)
    {
        tb.setText(text);
        layout.rebuild();
        layout.setFont(FontModel{QStringLiteral("Fixedsys"), 10, charset, false});
        layout.setLineWidth(lineWidth);
    }
    // Lays out every block, so that the rows are all counted.
    void layOutAll()
    {
        for (int b = 0; b < layout.blockCount(); ++b)
            layout.layoutOf(b);
    }
};

} // namespace glimmet::qt::test
