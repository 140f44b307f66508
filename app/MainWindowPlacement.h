#pragma once

class ClsIni;
class QWidget;

// The main window's place in [frmMain] of the settings file: Left, Top, Width and Height in
// twips and WindowState (0 normal, 2 maximized).
class MainWindowPlacement
{
public:
    // A first start: the middle of the screen, large enough for the project list and one
    // session window with its whole layout where the screen allows.
    static void FirstStart(QWidget *window);
    // Unless the window is maximized now, puts it at the stored place (at least its smallest
    // size, and back in sight when the place lies on no screen); then the stored state. A
    // window that was minimized at exit starts as a normal window: minimized, it would be out
    // of sight.
    static void Restore(QWidget *window, ClsIni &ini);
    // The normal place and size, also of a maximized or minimized window, so that it comes
    // back there when restored.
    static void Save(const QWidget *window, ClsIni &ini);
};
