#pragma once

#include "platform/win/formtemplate/FormTemplate.h"

#include <QHash>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <functional>
#include <vector>

class QWidget;

// Places a window's controls from their design rectangles and the anchor rules of its table:
// captions grow to what the font needs, a frame's controls move below a caption taller than
// designed, and each control follows its parent's size as its rules say. The window's size hint
// and its smallest size come from the same rules: the smallest size is the least at which every
// control keeps its smallest size, stays inside its parent and covers no sibling it did not
// cover in the design.
class FormLayout
{
public:
    // The design unit: twips in the program's windows, pixels in Setup's.
    struct Units
    {
        std::function<int(double)> toPixels;
        std::function<double(int)> fromPixels;
    };
    static Units pixels();

    // The design's client size is in the design unit.
    FormLayout(QWidget *window, QSize designClient, Units units = pixels());

    // Where a parent's controls are measured from (a page designed relative to its tab
    // control), in the design unit; the default is the parent's own corner.
    using Origin = std::function<QPoint(const QString &parent)>;

    // Builds the table's controls (FormTemplate::build) and takes those with a rectangle into
    // the layout. The captions are fitted and the controls placed for the window's size.
    void build(const std::vector<FormTemplate::Control> &controls,
               const FormTemplate::Made &made = {}, const Origin &origin = {});

    // Fits the captions to their texts again (after a language switch), makes the smallest
    // size the window's minimum and places the controls.
    void fitCaptions();
    // Places every control for the window's current client size.
    void apply();

    // Whether the window's minimum size is kept at the smallest size (on by default; a window
    // of a fixed size turns it off).
    void setHoldsMinimum(bool on) { m_holdMinimum = on; }

    // A smallest size found at run time (a list that shows three rows), in the design unit.
    void setSmallest(QWidget *control, QSizeF smallest);

    // Client sizes in pixels: the design size, grown to the smallest size.
    QSize sizeHint() const;
    QSize minimumSize() const;

    // Where the rules put each control for a client size (pixels), relative to its parent.
    QHash<QWidget *, QRect> placementFor(QSize client) const;

    // The design unit's length of a pixel length, as the window's converter gives it.
    double fromPixels(int pixels) const { return m_units.fromPixels(pixels); }
    int toPixels(double length) const { return m_units.toPixels(length); }

private:
    struct Item
    {
        QWidget *widget = nullptr;
        int parent = -1; // an item, or -1: the window, or -2: a parent the layout does not size
        int followX = -1;
        int followY = -1;
        bool beforeX = false; // stands left of the sibling it follows
        bool beforeY = false; // stands above it
        QRectF design;
        QRectF base; // the design rectangle with the caption fitted
        FormTemplate::Anchor anchor;
        QSizeF runtimeSmallest{0, 0};
    };

    std::vector<QRectF> place(QSizeF client) const;
    // Whether every control works at that client size, along one axis.
    bool works(QSize client, bool horizontal) const;
    void fitBases();

    QWidget *m_window;
    QSizeF m_designClient;
    Units m_units;
    std::vector<Item> m_items;
    std::vector<size_t> m_order; // placing order: parents and followed siblings first
    bool m_holdMinimum = true;
};
