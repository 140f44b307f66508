#include "app/MainWindowPlacement.h"

#include "core/ClsIni.h"
#include "core/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace {
const QString kSection = QStringLiteral("frmMain");
}

void MainWindowPlacement::FirstStart(QWidget *window)
{
    QRect available(0, 0, 1024, 768);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        available = screen->availableGeometry();
    const QSize size(std::min(Twips::toPixels(15300), available.width()),
                     std::min(Twips::toPixels(11100), available.height()));
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
}

void MainWindowPlacement::Restore(QWidget *window, ClsIni &ini)
{
    if (!(window->windowState() & Qt::WindowMaximized)) {
        const QRect now = window->geometry();
        const int left = ini.ReadNum(kSection, QStringLiteral("Left"), Twips::fromPixels(now.x()));
        const int top = ini.ReadNum(kSection, QStringLiteral("Top"), Twips::fromPixels(now.y()));
        const int width =
            ini.ReadNum(kSection, QStringLiteral("Width"), Twips::fromPixels(now.width()));
        const int height =
            ini.ReadNum(kSection, QStringLiteral("Height"), Twips::fromPixels(now.height()));
        const QSize least = window->minimumSizeHint();
        QRect wanted(Twips::toPixels(left), Twips::toPixels(top),
                     std::max(Twips::toPixels(width), least.width()),
                     std::max(Twips::toPixels(height), least.height()));
        // A stored place on a screen that is gone would leave the window out of reach.
        bool onScreen = false;
        for (const QScreen *screen : QGuiApplication::screens())
            if (screen->availableGeometry().intersects(wanted)) onScreen = true;
        if (!onScreen) wanted.moveCenter(now.center());
        window->setGeometry(wanted);
    }
    const int current = (window->windowState() & Qt::WindowMaximized) ? 2 : 0;
    if (ini.ReadNum(kSection, QStringLiteral("WindowState"), current) == 2)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    else
        window->setWindowState(window->windowState() &
                               ~(Qt::WindowMaximized | Qt::WindowMinimized));
}

void MainWindowPlacement::Save(const QWidget *window, ClsIni &ini)
{
    QRect g = window->geometry();
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) {
        const QRect normal = window->normalGeometry();
        if (normal.isValid() && !normal.isEmpty()) g = normal;
    }
    ini.WriteNum(kSection, QStringLiteral("Left"), Twips::fromPixels(g.x()));
    ini.WriteNum(kSection, QStringLiteral("Top"), Twips::fromPixels(g.y()));
    ini.WriteNum(kSection, QStringLiteral("Width"), Twips::fromPixels(g.width()));
    ini.WriteNum(kSection, QStringLiteral("Height"), Twips::fromPixels(g.height()));
    ini.WriteNum(kSection, QStringLiteral("WindowState"),
                 (window->windowState() & Qt::WindowMaximized) ? 2 : 0);
}
