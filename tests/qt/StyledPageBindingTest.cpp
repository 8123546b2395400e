// The styled guide page in the desktop window: the view standing in place
// of the plain page, the navigation bar's eight buttons, links, Retrace by
// key and side button, the Find match shown selected, the checkable item.
#include "DesktopFixture.h"
#include "support/Viewer.h"

#include "app/StyledCommands.h"
#include "platform/qt/ButtonView.h"
#include "platform/qt/NavigationBar.h"
#include "platform/qt/PageLabel.h"
#include "platform/qt/ScrollBarView.h"
#include "platform/qt/StyledPageView.h"
#include "platform/qt/TextView.h"
#include "tools/ToolWindows.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

using namespace glimmet;
using namespace glimmet::qt;
using glimmet::qt::test::Desktop;
using glimmet::test::Scratch;

namespace {

class StyledDesktop : public ::testing::Test {
protected:
    StyledDesktop()
    {
        a = docs.write(QStringLiteral("a.gde"), "@database a\n@node Main \"Front\"\nfront\n"
                                                "@{\"to b\" link \"b.guide/Deep\"}\n@endnode\n");
        b = docs.write(QStringLiteral("b.guide"),
                       "@database b\n@node Main\nb main\n@endnode\n@node Deep\nx\ny needle\n@endnode\n");
    }

    // Styled pages on (read from a setting file in a scratch folder), then `path` dropped.
    void startWith(const QString &path)
    {
        d.start();
        app.write(kStyledSettingFile, "1");
        d.w.vars.AppPath = app.folder() + QLatin1Char('/');
        restoreStyledSetting(d.w);
        d.w.fileDropped(path);
        Desktop::settle();
    }
    StyledPageView *view() const { return d.window.styledPage(); }
    QString shownFile() const { return view()->page() ? view()->page()->file : QString(); }

    Scratch docs, app;
    QString a, b;
    Desktop d;
};

TEST_F(StyledDesktop, TheViewStandsInPlaceOfThePlainPageBelowTheNavigationBar)
{
    startWith(b);
    ASSERT_TRUE(view()->isVisible());
    const QWidget *area = d.window.clientArea();
    EXPECT_EQ(view()->geometry(), QRect(0, 32, area->width(), area->height() - 32)); // 485 twips
    EXPECT_TRUE(d.window.navigationBar()->isVisible());
    // The plain guide page is there, unseen.
    EXPECT_TRUE(d.w.Label1.visible());
    for (QWidget *plain : {static_cast<QWidget *>(d.window.pageLabel()), static_cast<QWidget *>(d.window.scrollBar()),
                           static_cast<QWidget *>(d.window.textView()),
                           static_cast<QWidget *>(d.window.mainButton()),
                           static_cast<QWidget *>(d.window.backButton())})
        EXPECT_FALSE(plain->isVisible()) << plain->metaObject()->className();
    for (int i = 0; i < kLinkButtons; ++i)
        EXPECT_FALSE(d.window.linkButton(i)->isVisible());

    const char *captions[] = {"Contents", "Index", "Help", "Retrace", "Browse <", "Browse >", "Main", "Forward"};
    for (int i = 0; i < kStyledNavButtons; ++i) {
        ButtonView *button = d.window.styledButton(StyledNavButton(i));
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->text(), QLatin1String(captions[i]));
    }
    EXPECT_FALSE(d.window.styledButton(StyledNavButton::Index)->isEnabled());
    EXPECT_TRUE(d.window.styledButton(StyledNavButton::Next)->isEnabled());

    // A text ends the styled page: the plain widgets show as their models say.
    const QString text = docs.write(QStringLiteral("t.txt"), "plain\n");
    d.w.fileDropped(text);
    Desktop::settle();
    EXPECT_FALSE(view()->isVisible());
    EXPECT_TRUE(d.window.textView()->isVisible());
    EXPECT_FALSE(d.window.styledButton(StyledNavButton::Main)->isVisible());
}

TEST_F(StyledDesktop, ALinkIntoAnotherGuideAndBackByKeyAndSideButton)
{
    startWith(a);
    ASSERT_EQ(shownFile(), a);
    emit view()->linkActivated(0);
    Desktop::settle();
    EXPECT_EQ(shownFile(), b);
    EXPECT_EQ(view()->page()->node, QStringLiteral("Deep"));

    QTest::keyClick(view(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(shownFile(), a);
    QTest::keyClick(view(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(shownFile(), b);

    // The side button over the navigation bar, away from the view.
    QWidget *bar = d.window.navigationBar();
    QTest::mouseClick(bar, Qt::BackButton, {}, QPoint(bar->width() - 5, 5));
    EXPECT_EQ(shownFile(), a);
    d.window.styledButton(StyledNavButton::Forward)->click();
    EXPECT_EQ(shownFile(), b);

    // Alt+Home, with the focus on a button of the bar: b's Main.
    d.window.styledButton(StyledNavButton::Contents)->setFocus();
    QTest::keyClick(d.window.styledButton(StyledNavButton::Contents), Qt::Key_Home, Qt::AltModifier);
    EXPECT_EQ(view()->page()->node, QStringLiteral("Main"));
    EXPECT_EQ(shownFile(), b);
}

TEST_F(StyledDesktop, AFindMatchShowsSelectedInTheView)
{
    startWith(b);
    d.w.editMenuClick(EditItem::Find);
    d.w.findDialog.searchbox.setText(QStringLiteral("needle"));
    d.w.findButtonClick();
    Desktop::settle();
    EXPECT_EQ(view()->page()->node, QStringLiteral("Deep"));
    EXPECT_EQ(view()->selectionStart(), 4);
    EXPECT_EQ(view()->selectedText(), QStringLiteral("needle"));

    // A selection the user makes is the one Copy as text copies.
    view()->selectAll();
    emit view()->selectionChanged(0, 1);
    d.w.editMenuClick(EditItem::CopyAsText);
    EXPECT_EQ(d.w.styled.view.selectionLength(), 1);
}

TEST_F(StyledDesktop, TheMenuItemIsCheckableAndShowsTheSetting)
{
    startWith(a);
    QAction *item = d.window.action(OptionsItem::StyledPages);
    EXPECT_EQ(item->text(), QStringLiteral("Styled guide pages"));
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    d.w.mnuOptions.item(OptionsItem::StyledPages).setChecked(false);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
}

} // namespace
