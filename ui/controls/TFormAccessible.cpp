// The accessible face of the window, and the watch that tells readers what came into sight.
#include "TFormAccessible.h"

#include "QtWorkarounds.h"
#include "TForm.h"
#include "TImage.h"
#include "TLabel.h"

#include <QEvent>

#include <algorithm>
#include <vector>

namespace {

bool hasNode(const QObject* object) {
    const auto* w = qobject_cast<const QWidget*>(object);
    if (!w || w->isWindow() || dynamic_cast<const TImage*>(w))
        return false;
    const auto* label = qobject_cast<const TLabel*>(w);
    return !label || label->accessibleRole() != QAccessible::NoRole;
}

// Follows every control of the window being shown and hidden, and once the handler that did
// it is done, tells readers of each node that came into or went out of sight.
class SightWatch : public QObject {
public:
    explicit SightWatch(TForm* form) : QObject(form), form_(form) {
        form->installEventFilter(this);
        for (QObject* child : form->children())
            watch(child);
        remember();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == form_ && e->type() == QEvent::ChildAdded)
            watch(static_cast<QChildEvent*>(e)->child());
        if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && !pending_) {
            pending_ = true;
            const auto tellAll = [this] { tell(); };
            QMetaObject::invokeMethod(this, tellAll, Qt::QueuedConnection);
        }
        return false;
    }

private:
    struct Sight {
        QWidget* control;
        bool seen;
        bool visible;
        bool operator==(const Sight&) const = default;
    };

    void watch(QObject* child) {
        if (child->isWidgetType())
            child->installEventFilter(this);
    }

    void remember() {
        last_.clear();
        for (QObject* child : form_->children()) {
            if (hasNode(child)) {
                auto* w = static_cast<QWidget*>(child);
                last_.push_back({w, TFormAccessible::seen(w), w->isVisible()});
            }
        }
    }

    void tell() {
        pending_ = false;
        const std::vector<Sight> before = last_;
        remember();
        for (const Sight& now : last_) {
            // Qt (6.4, 6.8 and 6.11) signals "showing" itself whenever a control's own visibility
            // flips, which is not always what is seen; then the last word is ours.
            if (std::find(before.begin(), before.end(), now) != before.end())
                continue;
            // The window holds only what is seen: a reader walking its children (Orca's object
            // navigation) meets no control that is not, whatever its states say.
            const auto was = std::find_if(before.begin(), before.end(), [&](const Sight& old) {
                return old.control == now.control;
            });
            const bool joins = now.seen && (was == before.end() || !was->seen);
            const bool leaves = !now.seen && was != before.end() && was->seen;
            if (joins)
                tellChildren(now.control, QAccessible::ObjectCreated);
            QAccessibleEvent shown(now.control,
                                   now.seen ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            QAccessible::updateAccessibility(&shown);
            qtworkarounds::TellReadersVisible(now.control, now.seen);
            if (leaves)
                tellChildren(now.control, QAccessible::ObjectDestroyed);
        }
    }

    // Qt's bridge tells of a child that joins or leaves the window as it would of one made or
    // destroyed: a change of the window's children, the child itself going on.
    static void tellChildren(QWidget* control, QAccessible::Event change) {
        QAccessibleEvent told(control, change);
        QAccessible::updateAccessibility(&told);
    }

    TForm* form_;
    std::vector<Sight> last_;
    bool pending_ = false;
};

} // namespace

TFormAccessible::TFormAccessible(TForm* form) : QAccessibleWidget(form, QAccessible::Window) {
    // Readers learn of changes in sight only once one of them has looked at the window.
    const QObjectList& children = form->children();
    if (std::none_of(children.begin(), children.end(),
                     [](const QObject* c) { return dynamic_cast<const SightWatch*>(c); }))
        new SightWatch(form);
}

QAccessible::Role TFormAccessible::role() const {
    return QAccessible::Window;
}

QList<QWidget*> TFormAccessible::nodes() const {
    QList<QWidget*> result;
    const QObjectList& children = widget()->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (hasNode(*it) && seen(static_cast<QWidget*>(*it)))
            result.append(static_cast<QWidget*>(*it));
    }
    return result;
}

int TFormAccessible::childCount() const {
    return static_cast<int>(nodes().size());
}

QAccessibleInterface* TFormAccessible::child(int index) const {
    const QList<QWidget*> all = nodes();
    if (index < 0 || index >= all.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(all.at(index));
}

int TFormAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child)
        return -1;
    return static_cast<int>(nodes().indexOf(qobject_cast<QWidget*>(child->object())));
}

QAccessibleInterface* TFormAccessible::childAt(int x, int y) const {
    for (QWidget* node : nodes()) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(node);
        if (seen(node) && face && face->rect().contains(x, y))
            return face;
    }
    return nullptr;
}

bool TFormAccessible::seen(const QWidget* control) {
    if (!control->isVisible())
        return false;
    if (const auto* label = qobject_cast<const TLabel*>(control)) {
        if (label->seenWith() && label->seenWith()->isHidden())
            return false;
        // A target that a click at its middle cannot reach, under the banner, is not offered.
        if (label->onClick && !label->takesPointerAtMiddle())
            return false;
    }
    const QWidget* parent = control->parentWidget();
    if (!parent)
        return true;
    const QObjectList& siblings = parent->children();
    QRegion uncovered(control->geometry());
    for (qsizetype i = siblings.indexOf(control) + 1; i < siblings.size(); ++i) {
        const auto* picture = dynamic_cast<const TImage*>(siblings.at(i));
        if (picture && !picture->isHidden() && picture->coversOpaquely())
            uncovered -= picture->geometry();
    }
    return !uncovered.isEmpty();
}
