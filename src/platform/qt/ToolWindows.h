// The secondary windows on the desktop: the Find dialog, the About window
// and the Help window. Each is made when it opens and discarded when it
// closes; the models in MainWindow keep what outlives them. All are
// modeless top-level windows with the program's icon, centred on the screen
// when they open.
#pragma once

#include "app/Controls.h"
#include "app/TextBox.h"

#include <QLineEdit>
#include <QWidget>

class QLabel;
class QPushButton;

namespace glimmet {
class MainWindow;
}

namespace glimmet::qt {

// The Find dialog's search box, bound to `findDialog.searchbox`: the typed
// text goes to the model, and every key pressed in it to the model's
// key-down callback (Enter 13 runs Find). The box keeps the keys it gets:
// Esc typed in it does not reach the dialog.
class SearchBox : public QLineEdit {
    Q_OBJECT
public:
    SearchBox(TextBox &model, QWidget *parent);
    ~SearchBox() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void modelChanged(unsigned flags);

    TextBox &model_;
    int syncing_ = 0;
};

// "Glimmet v1.0 - Find:": fixed 4155 x 1050 twips inside, its controls at
// their design places; "Find" runs FindFromTop, "Cancel" closes it. A key
// that reaches the dialog window itself (none of its controls has the
// focus) goes to the dialog's key-down handler, where Esc closes it. The
// close box reports the closing to the viewer.
class FindWindow : public QWidget {
    Q_OBJECT
public:
    explicit FindWindow(MainWindow &w);
    ~FindWindow() override;

    SearchBox *searchBox() const { return searchBox_; }
    QPushButton *findButton() const { return findButton_; }
    QPushButton *cancelButton() const { return cancelButton_; }
    // Closes the window for the viewer, which already knows.
    void dismiss();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    MainWindow &w_;
    SearchBox *searchBox_;
    QPushButton *findButton_;
    QPushButton *cancelButton_;
    bool dismissed_ = false;
};

// "About Glimmet:": resizable, 2715 x 525 twips inside, the version line
// (bound to `aboutWindow.versionLine`) and the credit line.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(MainWindow &w);
    ~AboutWindow() override;
    QString versionText() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    MainWindow &w_;
    QLabel *version_;
};

// "You need help because...... ?": fixed 4530 x 645 twips inside, one line
// of 24-point bold text wider than the window, cut off by its right edge.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(MainWindow &w);
    ~HelpWindow() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    MainWindow &w_;
};

// Moves a window that is about to open to the centre of its screen.
void centreOnScreen(QWidget *window);

// Shows a secondary window, or brings an open one to the front: a
// minimised window is restored (keeping whether it was maximised), raised
// above the others and given the keys.
void bringToFront(QWidget *window);

} // namespace glimmet::qt
