#include "viewer/qt/reliefscope_app.h"

#include "platform/files.h"
#include "platform/qt/guarded_application.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/qt_ui.h"
#include "platform/qt/single_instance.h"
#include "platform/qt/window_placement.h"
#include "platform/ui_service.h"
#include "viewer/messages.h"
#include "viewer/qt/main_frame.h"

#include <QApplication>

#include <clocale>
#include <new>

namespace wv {

int ReliefscopeMain(int argc, char** argv, const std::function<void(CMainFrame&)>& started)
{
    // Before the application object starts Qt's threads, which read the environment.
    TakeCallerFolder();
    GuardedApplication app(argc, argv, viewer_text::kAppTitle);
    std::setlocale(LC_NUMERIC, "C");
    InstallQtTranslations();
    SetStartFolder(std::string());

    // One instance per user; a second start ends at once, without a message.
    SingleInstanceLock lock;
    if (!lock.TryLock("Reliefscope")) {
        return 0;
    }
    QtUi ui;
    SetUi(&ui);

    int result = 1;
    {
        CMainFrame frame;
        // The program's messages open over its window.
        ui.SetOwnerWindow(&frame);
        // The file named on the command line, from the folder the user named it in. Qt has
        // taken its own options out of argv; the name's bytes are kept as given.
        bool opened = true;
        if (argc > 1) {
            try {
                opened = frame.OpenFile(AbsoluteFromCaller(argv[1]));
            } catch (const std::bad_alloc&) {
                // As the open command: memory is said, and the window opens without the file.
                ReportOutOfMemory();
            }
        }
        if (opened) {
            KeepOnScreen(&frame);
            frame.show();
            frame.SetVersion(LoadVersionText(StartFolder()));
            // The splash window of the original is made and destroyed before it is ever
            // seen; it is left out.
            if (started) {
                started(frame);
            }
            result = app.exec();
        }
    }
    // The service goes with this scope; nothing may reach it afterwards.
    SetUi(nullptr);
    return result;
}

}  // namespace wv
