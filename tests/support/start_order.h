// Whether a program took the caller's folder out of the environment before it made its
// application object. Qt's threads start with that object and read the environment, and
// changing it beside them is a race. The test program stands in for the C library's
// unsetenv (start_order.cpp) and notes whether an application object existed when the
// name went.
#pragma once

#include <string>

namespace wv::testsupport {

// Names `folder` in WAVORA_CALLER_FOLDER as the launchers do, and forgets what was noted.
void NameCallerFolder(const std::string& folder);
// "before the application object", "after the application object" or "never".
std::string WhenCallerFolderWasTaken();

}  // namespace wv::testsupport
