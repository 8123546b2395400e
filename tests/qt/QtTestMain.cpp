// The binding tests need a QApplication, the tests of the text view's
// layout parts (built with GLIMMET_TEST_GUI_ONLY) a QGuiApplication and no
// widget; they run on the offscreen platform unless another one is asked for.
#ifdef GLIMMET_TEST_GUI_ONLY
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
