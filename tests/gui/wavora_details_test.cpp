// Small things a user reads: the main window's title (as X has it) with a maximised
// document window, the project filter in the program's own open dialog, and the toolbar's
// name (the title of a floating toolbar) with no menu of its own.
// The engine's headers go before Qt's, whose "slots" keyword they use as a name.
#include "calcview/qt/tyd_scroll_view.h"

#include "gui/wavora_run.h"

#include "app/qt/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMdiArea>
#include <QStyle>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace wv::gui {
namespace {

// The title as the window manager gets it, once it is `wanted` (or the wait gave up).
QString Title(WavoraRun& r, const QString& wanted) {
    QString t;
    WaitFor([&] { return (t = XWindowTitle(r.Window())) == wanted; });
    return t;
}

TEST(WavoraDetails, MaximisedWindowNamesItsDocumentOnceInTheTitle) {
    RunWavoraScript({}, [](WavoraRun& r) {
        ASSERT_TRUE(r.OpenBayProject());
        QMdiSubWindow* calc = r.OpenFromTree("BAY1.TYD");
        ASSERT_NE(calc, nullptr);
        r.CloseTree();
        EXPECT_EQ(Title(r, "Wavora - BAY1.TYD"), QStringLiteral("Wavora - BAY1.TYD"));
        ClickTitleBarButton(calc, QStyle::SC_TitleBarMaxButton);
        ASSERT_TRUE(WaitFor([calc] { return calc->isMaximized(); }));
        EXPECT_EQ(Title(r, "Wavora - [BAY1.TYD]"), QStringLiteral("Wavora - [BAY1.TYD]"));
        Shot(QStringLiteral("wavora-maximised"));
        // Another document comes to the front, maximised as well: its name alone.
        ASSERT_TRUE(r.Choose({QStringLiteral("ウィンドウ(&W)"), QStringLiteral("&1 BAY.TIK")}));
        ASSERT_TRUE(WaitFor([&] { return r.Window()->MdiArea()->activeSubWindow() == r.WindowOf("BAY.TIK"); }));
        EXPECT_EQ(Title(r, "Wavora - [BAY.TIK]"), QStringLiteral("Wavora - [BAY.TIK]"));
        // Restored: the plain form again.
        r.Window()->MdiArea()->activeSubWindow()->showNormal();
        EXPECT_EQ(Title(r, "Wavora - BAY.TIK"), QStringLiteral("Wavora - BAY.TIK"));
    });
}

TEST(WavoraDetails, ProjectFilterShowsItsPatternOnce) {
    WavoraOptions options;
    options.scriptedUi = false;
    RunWavoraScript(options, [](WavoraRun& r) {
        QStringList shown;
        r.Modals().OnTitle(QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄを開く"), [&shown](QWidget* w) {
            if (auto* types = w->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < types->count(); ++i) shown << types->itemText(i);
            QTest::keyClick(w, Qt::Key_Escape);
        }, 1);
        ASSERT_TRUE(r.Choose({QStringLiteral("ファイル(&F)"), QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄを開く(&W)...")}));
        ASSERT_TRUE(WaitFor([&] { return !shown.isEmpty(); }));
        EXPECT_EQ(shown, QStringList{QStringLiteral("ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙ(*.TIK)")});
    });
}

// Counts the menus that show, however briefly (the answerer escapes a stray one).
struct MenusShown : QObject {
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched)) ++count;
        return false;
    }
};

TEST(WavoraDetails, TheToolbarHasAJapaneseNameAndNoMenuOfItsOwn) {
    RunWavoraScript({}, [](WavoraRun& r) {
        auto* bar = r.Window()->findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->windowTitle(), QStringLiteral("ツール バー"));
        MenusShown shown;
        qApp->installEventFilter(&shown);
        // What the window system makes of a right click there.
        const QPoint at(bar->width() - 4, bar->height() / 2);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &rightClick);
        SettleWindows();
        qApp->removeEventFilter(&shown);
        EXPECT_EQ(shown.count, 0);
    });
}

}  // namespace
}  // namespace wv::gui
