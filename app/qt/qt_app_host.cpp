#include "app/qt/qt_app_host.h"

#include "app/app_texts.h"
#include "app/qt/icons.h"
#include "app/qt/main_window.h"
#include "platform/qt/command_gate.h"
#include "platform/qt/new_child.h"
#include "platform/qt/scroll_view.h"
#include "platform/qt/window_placement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace wv {

QtAppHost::QtAppHost() : m_profile(apptext::kRegistryKey, apptext::kAppTitle) {}

QtAppHost::~QtAppHost() { delete m_window.data(); }

bool QtAppHost::AcquireSingleInstance() { return m_lock.TryLock(apptext::kAppTitle); }

bool QtAppHost::CreateMainWindow(CMainFrame& frame) {
    if (!m_app) return false;
    m_window = new MainWindow(*m_app, frame);
    return true;
}

void QtAppHost::ShowMainWindow() {
    if (!m_window) return;
    KeepOnScreen(m_window);
    m_window->show();
    // The keyboard belongs to the new window at once (a window manager may give it the
    // focus, a bare display does not), so Alt+F works before any click.
    m_window->raise();
    m_window->activateWindow();
    m_window->RefreshCommandStates();
}

void QtAppHost::DestroyMainWindow() { delete m_window.data(); }

void QtAppHost::MenusChanged() {
    if (m_window && m_app && m_app->GetMainFrame()) m_window->ShowMenu(m_app->GetMainFrame()->CurrentMenuId());
}

bool QtAppHost::OpenWithShell(const std::string& path) {
    const QString p = QString::fromUtf8(path.c_str());
    const QUrl url = p.contains(QStringLiteral("://")) ? QUrl(p) : QUrl::fromLocalFile(p);
    return QDesktopServices::openUrl(url);
}

void QtAppHost::ShowAbout(const std::string& versionLine) {
    // The box and each of its widgets are made whole before they are given their parent
    // (NewChild): one whose making runs out of memory leaves nothing behind in its parent.
    QDialog box;
    box.setParent(m_window, box.windowFlags());
    box.setObjectName(QStringLiteral("about"));
    box.setWindowTitle(QString::fromUtf8(apptext::kAboutCaption));
    auto* icon = NewChild<QLabel>(&box);
    icon->setPixmap(AppIcon().pixmap(32, 32));
    auto* name = NewChild<QLabel>(&box, QString::fromUtf8(apptext::kAppTitle));
    auto* version = NewChild<QLabel>(&box, QString::fromUtf8(versionLine.c_str()));
    version->setObjectName(QStringLiteral("control1000"));
    auto* ok = NewChild<QPushButton>(&box, QStringLiteral("OK"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
    // The box holds its layout from the first step of setLayout on, and the row the
    // texts' from the first step of addLayout.
    box.setLayout(new QHBoxLayout);
    auto* row = static_cast<QHBoxLayout*>(box.layout());
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    row->addLayout(texts, 1);
    texts->addWidget(name);
    texts->addWidget(version);
    row->addWidget(ok, 0, Qt::AlignTop);
    box.exec();
}

void QtAppHost::Quit(int exitCode) {
    m_exitCode = exitCode;
    m_quit = true;
    QTimer::singleShot(0, qApp, [exitCode] { QCoreApplication::exit(exitCode); });
}

bool QtAppHost::ModalWindowOpen() const { return wv::ModalWindowOpen(); }

std::unique_ptr<CView> QtAppHost::CreateView(int) { return std::make_unique<CScrollView>(); }

}  // namespace wv
