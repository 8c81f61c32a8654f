// A fresh game window on the offscreen platform per test, with the error box captured.
#pragma once

#include "ControlTable.h"
#include "QtPrinting.h"
#include "TApplication.h"
#include "Unit1.h"

#include <QTest>
#include <QTransform>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zelp::test {

constexpr QPoint AsQPoint(Point p) {
    return {p.x, p.y};
}

constexpr QRect AsQRect(Box b) {
    return {b.x, b.y, b.w, b.h};
}

struct ShownError {
    QString caption;
    QString text;
};

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        errors.clear();
        TApplication::setErrorBox([this](const QString& caption, const QString& text) {
            errors.push_back({caption, text});
        });
        openWindow();
    }

    void TearDown() override { closeWindow(); }

    // A fresh window over an all-gold board, as at program start, with the pointer entered.
    void openWindow() {
        FeldState = {};
        form = std::make_unique<TForm1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        enterWindowAt(kAwayFromControls);
    }

    // The window goes, and with it the global that names it, as when the program ends.
    void closeWindow() {
        form.reset();
        Form1 = nullptr;
    }

    // Where the pointer is routed at p, by name; the form itself where no control is.
    QString controlAt(QPoint p) const {
        QWidget* child = form->childAt(p);
        return child ? child->objectName() : form->objectName();
    }

    // A real press and release at p, routed through the window as the platform would.
    void clickAt(QPoint p) {
        QTest::mouseMove(form->windowHandle(), p);
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, p);
        QCoreApplication::processEvents();
    }

    // The pointer arrives over the window from outside, as a window system reports it first.
    void enterWindowAt(QPoint p) {
        QEnterEvent enter(p, p, form->mapToGlobal(p));
        QCoreApplication::sendEvent(form->windowHandle(), &enter);
        moveTo(p);
    }

    void moveTo(QPoint p) {
        QTest::mouseMove(form->windowHandle(), p);
        QCoreApplication::processEvents();
    }

    static constexpr QPoint targetCentre(int k) { return AsQPoint(Centre(TargetBox(k))); }

    void clickField(int k) { clickAt(targetCentre(k)); }

    // The window as a compositor receives it with the key cut out by alpha, at ratio device
    // pixels per window pixel; whatever the form leaves unpainted stays a non-transparent red.
    QImage framedByAlpha(qreal ratio) const {
        form->setKeyByAlpha(true);
        QImage image(form->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(0xFFFF0000);
        form->render(&image, {}, {},
                     QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
        form->setKeyByAlpha(false);
        return image.convertToFormat(QImage::Format_ARGB32);
    }

    // Every device pixel of withAlpha is fully transparent outside the form's shape and, inside
    // it, fully opaque and the same as the shaped window shows there.
    void expectSameAsShaped(const QImage& withAlpha, const QImage& shaped) const {
        ASSERT_EQ(withAlpha.size(), shaped.size());
        // The shape in device pixels, mapped there as the window's shape is.
        const qreal ratio = qreal(withAlpha.width()) / form->width();
        const QRegion shape = QTransform::fromScale(ratio, ratio).map(form->mask());
        for (int y = 0; y < shaped.height(); ++y) {
            for (int x = 0; x < shaped.width(); ++x) {
                const QRgb p = withAlpha.pixel(x, y);
                if (shape.contains(QPoint(x, y)))
                    ASSERT_EQ(p, shaped.pixel(x, y) | 0xFF000000) << x << "," << y;
                else
                    ASSERT_EQ(p, 0u) << x << "," << y << " " << std::hex << p;
            }
        }
    }

    // Between the panel and the board and below the panel, where no control lies.
    static constexpr QPoint kAwayFromControls{(kPanelBox.x + kPanelBox.w + kBoardBox.x) / 2,
                                              kPanelBox.y + kPanelBox.h + 64};

    static constexpr QPoint kFirstButton = AsQPoint(kFirstButtonAt);
    static constexpr QPoint kSecondButton = AsQPoint(kSecondButtonAt);
    static constexpr QPoint kThirdButton = AsQPoint(kThirdButtonAt);
    static constexpr QPoint kBackLink = AsQPoint(kBackLinkAt);

    std::unique_ptr<TForm1> form;
    std::vector<ShownError> errors;
};

} // namespace zelp::test
