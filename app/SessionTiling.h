#pragma once

class QMdiArea;

// Arranges the session windows of the main window's session area from the Window menu.
class SessionTiling
{
public:
    enum Arrangement { Cascade = 0, TileHorizontal = 1, TileVertical = 2 };

    // Tiling gives each window its share of the area along the tiling direction (one above the
    // other for TileHorizontal, side by side for TileVertical) and the whole area across it,
    // but never less than its smallest size: the area scrolls to what it cannot show.
    static void Arrange(QMdiArea *area, int arrangement);
};
