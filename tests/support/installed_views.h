// InstallViews (app/qt/install_views.h) sets hooks for the whole process that hold on to
// the program object it was given: a test that made that object for itself takes them
// away again when the object goes, so that no later test of the process reaches a program
// that is gone through them.
#pragma once

#include "app/qt/main_window.h"
#include "calcview/tyd_view.h"
#include "project/digitizer_port.h"

namespace wv::testsupport {

inline void ForgetInstalledViews() {
    SetDigitizerProfile(nullptr);
    MainWindow::SetChildBodyFactory(nullptr);
    CTydView::SetDialogRunner(nullptr);
    SetTydSaveDialog(nullptr);
    SetTydSaveAsHook(nullptr);
}

}  // namespace wv::testsupport
