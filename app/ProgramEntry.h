#pragma once

#include <QString>

class CompareViewSeam;
class frmMain;

// The entry routines of the main program, beside the rest of ModMain (app/ModMain.h) because
// they make the main window, which uses ModMain itself.
namespace ModMain {

// The entry routine: takes the program folder (a "/" is appended when missing) and the command
// line (the program's arguments joined by blanks), reads the settings file, and loads and shows
// the main window. Returns the main window, which deletes itself when closed; the caller runs
// the event loop. A detail run shows its pairs in the view (none: it shows nothing).
frmMain *Main(const QString &programFolder, const QString &commandLine,
              CompareViewSeam *view = nullptr);

// The difference view of the program, for Main, made once: its session options button opens
// the session options dialog, and its windows scroll together through the pairing library.
CompareViewSeam *InstallDifferenceView();

} // namespace ModMain
