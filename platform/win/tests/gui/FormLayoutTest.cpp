// A window laid out from its table: each control follows the window's size as its anchor rules
// say, captions grow to their texts, and the smallest size is where the rules stop working.
#include "platform/win/formtemplate/FormLayout.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using T = FormTemplate;

struct Panes
{
    QWidget window;
    QFrame *list = nullptr, *side = nullptr, *ok = nullptr, *cancel = nullptr, *half = nullptr,
           *half2 = nullptr;
    FormLayout layout{&window, QSize(400, 300)};

    Panes()
    {
        layout.build({
            T::control(list, "List", nullptr, {10, 10, 200, 200})
                .stretchRight()
                .stretchBottom()
                .smallest(120, 100),
            T::control(side, "Side", nullptr, {220, 10, 170, 200}).keepRight().stretchBottom(),
            T::control(ok, "Ok", nullptr, {310, 260, 80, 25}).keepRight().keepBottom(),
            // Left of Ok, 10 pixels from it.
            T::control(cancel, "Cancel", nullptr, {220, 260, 80, 25}).keepBottom().followX("Ok"),
            // Two halves sharing the growth, the second 10 pixels right of the first.
            T::control(half, "Half", nullptr, {10, 220, 95, 30}).stretchRight(0.5).keepBottom(),
            T::control(half2, "Half2", nullptr, {115, 220, 95, 30})
                .stretchRight(0.5)
                .keepBottom()
                .followX("Half"),
        });
    }
};

} // namespace

TEST(FormLayout, PlacesEachControlByItsRulesAtEverySize)
{
    Panes f;
    const QSize sizes[] = {{400, 300}, {500, 360}, {340, 280}, {320, 200}};
    for (const QSize size : sizes) {
        f.window.resize(size);
        f.layout.apply();
        const int gx = size.width() - 400, gy = size.height() - 300;
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        const struct
        {
            QWidget *control;
            QRect expected;
        } cases[] = {
            {f.list, {10, 10, 200 + gx, 200 + gy}},
            {f.side, {220 + gx, 10, 170, 200 + gy}},
            {f.ok, {310 + gx, 260 + gy, 80, 25}},
            {f.cancel, {220 + gx, 260 + gy, 80, 25}},
            {f.half, {10, 220 + gy, 95 + gx / 2, 30}},
            {f.half2, {115 + gx / 2, 220 + gy, 95 + gx / 2, 30}},
        };
        for (const auto &c : cases)
            EXPECT_EQ(c.control->geometry(), c.expected)
                << c.control->objectName().toStdString() << " at " << at;
        // Worked out without moving anything, the rules give the same places.
        EXPECT_EQ(f.layout.placementFor(size).value(f.half2), f.half2->geometry()) << at;
    }
}

TEST(FormLayout, TheSmallestSizeHoldsTheControlsAtTheirSmallestSizes)
{
    Panes f;
    // The list's smallest size bounds both lengths; nothing else collides before.
    EXPECT_EQ(f.layout.minimumSize(), QSize(320, 200));
    EXPECT_EQ(f.window.minimumSize(), QSize(320, 200));
    EXPECT_EQ(f.layout.sizeHint(), QSize(400, 300));
    f.window.resize(100, 90);
    EXPECT_EQ(f.window.size(), QSize(320, 200));

    // A smallest size found at run time widens it; one the design exceeds raises the size hint.
    f.layout.setSmallest(f.side, QSizeF(0, 260));
    EXPECT_EQ(f.layout.minimumSize(), QSize(320, 360));
    EXPECT_EQ(f.layout.sizeHint(), QSize(400, 360));

    // A control moving left onto a fixed one stops the window first.
    QWidget window;
    QFrame *fixed = nullptr, *moving = nullptr;
    FormLayout layout(&window, QSize(300, 100));
    layout.build({T::control(fixed, "Fixed", nullptr, {10, 10, 100, 20}),
                  T::control(moving, "Moving", nullptr, {200, 10, 90, 20}).keepRight()});
    EXPECT_EQ(layout.minimumSize().width(), 210);
    EXPECT_EQ(layout.minimumSize().height(), 30);
}

TEST(FormLayout, CaptionsGrowToTheirTextsAndTheirFollowersMove)
{
    QWidget window;
    QLabel *label = nullptr, *wrapped = nullptr;
    QLineEdit *edit = nullptr;
    QPushButton *button = nullptr;
    FormLayout layout(&window, QSize(300, 160));
    const struct
    {
        const char *label;
        const char *button;
    } captions[] = {{"Name:", "OK"}, {"比较项目的名称：", "确定并且关闭窗口"}};
    layout.build({
        T::control(label, "Label", "x", {10, 10, 20, 10}),
        T::control(edit, "Edit", nullptr, {40, 10, 150, 20}).followX("Label").stretchRight(),
        T::control(wrapped, "Wrapped", nullptr, {10, 40, 100, 10}),
        T::control(button, "Button", "x", {250, 130, 40, 20}).keepRight().keepBottom(),
    });
    wrapped->setWordWrap(true);
    for (const auto &c : captions) {
        SCOPED_TRACE(c.label);
        label->setText(QString::fromUtf8(c.label));
        button->setText(QString::fromUtf8(c.button));
        wrapped->setText(QString::fromUtf8(c.label).repeated(6));
        layout.fitCaptions();
        window.resize(layout.sizeHint());
        layout.apply();
        EXPECT_EQ(label->size(), label->sizeHint().expandedTo(QSize(20, 10)));
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_EQ(edit->x(), label->x() + label->width() + 10);
        // Kept at the window's corner, the button grows leftwards and upwards.
        EXPECT_EQ(button->width(), std::max(40, button->sizeHint().width()));
        EXPECT_EQ(button->x() + button->width(), window.width() - 10);
        EXPECT_EQ(button->y() + button->height(), window.height() - 10);
        // A wrapped caption keeps its width and takes its lines.
        EXPECT_EQ(wrapped->width(), 100);
        EXPECT_GE(wrapped->height(), wrapped->heightForWidth(100));
    }
    // The edit box cannot be squeezed onto the grown label: the window stays wide enough.
    window.resize(10, 10);
    EXPECT_GE(edit->x(), label->x() + label->width());
}

TEST(FormLayout, AFramesControlsStandBelowItsCaption)
{
    QWidget window;
    QGroupBox *frame = nullptr;
    QFrame *inside = nullptr;
    FormLayout layout(&window, QSize(300, 200));
    layout.build({T::control(frame, "Frame", "框", {10, 10, 200, 60}),
                  T::control(inside, "Inside", nullptr, {10, 2, 50, 50}, "Frame")});
    QFont big = frame->font();
    big.setPixelSize(40);
    frame->setFont(big);
    layout.fitCaptions();
    EXPECT_GT(inside->y(), QFontMetrics(big).height() / 2);
    EXPECT_GE(frame->height(), inside->y() + inside->height());
}

TEST(FormLayout, ASiblingMayComeLaterButMustBeKnownAndNotACircle)
{
    QWidget window;
    QFrame *a = nullptr, *b = nullptr;
    FormLayout later(&window, QSize(100, 100));
    later.build({T::control(a, "A", nullptr, {0, 0, 10, 10}).keepRight().followX("B"),
                 T::control(b, "B", nullptr, {20, 0, 10, 10}).keepRight()});
    window.resize(150, 100);
    later.apply();
    EXPECT_EQ(a->x(), 50);

    QWidget other;
    FormLayout unknown(&other, QSize(100, 100));
    EXPECT_THROW(unknown.build({T::control(a, "A", nullptr, {0, 0, 10, 10}).followX("C")}),
                 std::logic_error);
    QWidget third;
    FormLayout circle(&third, QSize(100, 100));
    EXPECT_THROW(circle.build({T::control(a, "A", nullptr, {0, 0, 10, 10}).followX("B"),
                               T::control(b, "B", nullptr, {20, 0, 10, 10}).followX("A")}),
                 std::logic_error);
}
