#include "ui/screen_fit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace hiltmark::ui {

namespace {

// What a window may take of its screen: the title bar, the border and the
// desktop's panel need the rest.
constexpr int frameWidth = 16;
constexpr int frameHeight = 80;

} // namespace

QSize screenRoom(const QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    const QSize available = screen->availableGeometry().size();
    return QSize(available.width() - frameWidth, available.height() - frameHeight);
}

namespace {

// Asks for all of its content, and takes whatever it is given: the content
// scrolls when that is less.
class FittingScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override {
        const QWidget* content = widget();
        if (content == nullptr) {
            return QScrollArea::sizeHint();
        }
        const QSize wanted = content->sizeHint().expandedTo(content->minimumSizeHint());
        const QSize room = screenRoom(window());
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // Where one direction scrolls, its bar takes room from the other.
        QSize hint = wanted;
        if (wanted.height() > room.height()) {
            hint.rwidth() += bar;
        }
        if (wanted.width() > room.width()) {
            hint.rheight() += bar;
        }
        return hint;
    }

    QSize minimumSizeHint() const override {
        const int line = fontMetrics().lineSpacing();
        return QSize(qMin(widget() ? widget()->minimumSizeHint().width() : 0, 20 * line), 8 * line);
    }
};

// The window's first size: its own, unless the screen is smaller.
class OpenWithinTheScreen : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            const QSize room = screenRoom(window);
            if (window->width() > room.width() || window->height() > room.height() ||
                !window->property(shownProperty).toBool()) {
                window->setProperty(shownProperty, true);
                window->resize(
                    window->sizeHint().boundedTo(room).expandedTo(window->minimumSizeHint()));
            }
        }
        return false;
    }

private:
    static constexpr const char* shownProperty = "openedWithinTheScreen";
};

// A window whose content grows (a table filled, a note added) grows with
// it while the screen has room, as it would without the scroll area.
class GrowWithTheContent : public QObject {
public:
    GrowWithTheContent(QWidget* window, QWidget* area, QObject* parent)
        : QObject(parent), m_window(window), m_area(area) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::LayoutRequest) {
            return false;
        }
        // The scroll area asks for the content's size: the window's layout
        // hears of it only so.
        m_area->updateGeometry();
        if (m_window->isVisible() && !m_pending) {
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                const QSize wanted = m_window->sizeHint().boundedTo(screenRoom(m_window));
                if (wanted.width() > m_window->width() || wanted.height() > m_window->height()) {
                    m_window->resize(m_window->size().expandedTo(wanted));
                }
            });
        }
        (void)watched;
        return false;
    }

private:
    QWidget* m_window;
    QWidget* m_area;
    bool m_pending = false;
};

void reparent(QLayoutItem* item, QWidget* parent, std::vector<QWidget*>& shown) {
    if (QWidget* w = item->widget()) {
        if (!w->isHidden()) {
            shown.push_back(w);
        }
        w->setParent(parent);
    } else if (QLayout* inner = item->layout()) {
        for (int i = 0; i < inner->count(); ++i) {
            reparent(inner->itemAt(i), parent, shown);
        }
    }
}

} // namespace

void scrollWhenLargerThanTheScreen(QWidget* window, int firstItem) {
    auto* outer = qobject_cast<QBoxLayout*>(window->layout());
    if (outer == nullptr || outer->count() < firstItem + 2) {
        return;
    }
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(outer->spacing());
    std::vector<QWidget*> shown;
    while (outer->count() > firstItem + 1) {
        QLayoutItem* item = outer->takeAt(firstItem);
        reparent(item, content, shown);
        if (QLayout* layout = item->layout()) {
            layout->setParent(nullptr);
            inner->addLayout(layout);
        } else {
            inner->addItem(item);
        }
    }
    for (QWidget* w : shown) {
        w->show();
    }
    auto* area = new FittingScrollArea(window);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(content);
    outer->insertWidget(firstItem, area, 1);
    window->installEventFilter(new OpenWithinTheScreen(window));
    content->installEventFilter(new GrowWithTheContent(window, area, content));
}

} // namespace hiltmark::ui
